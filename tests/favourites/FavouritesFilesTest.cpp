// The favourites files on real files in a temporary directory: their text,
// their lines, reading, creating and writing, and the failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FavouritesTestDirectory.h"
#include "favourites/Cp1251Text.h"
#include "favourites/FavouritesFile.h"
#include "favourites/FavouritesFiles.h"
#include "favourites/FavouritesSave.h"
#include "favourites/FavouritesText.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// --- text ---

struct Conversion {
  // Each pair is checked in both directions, so only text that survives the way there and back
  // belongs here; what is lost on the way goes into Unencodable.
  const char* utf8;
  const char* cp1251;
};

// The plain tests below share this name without a clash, because the parameterized ones are
// registered under the prefix "Characters/".
class Cp1251Test : public testing::TestWithParam<Conversion> {};

TEST_P(Cp1251Test, ConvertsBothWays) {
  EXPECT_EQ(Utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
  EXPECT_EQ(Cp1251ToUtf8(GetParam().cp1251), GetParam().utf8);
}

// In CP1251 the letters А to я run from C0 to FF without a gap, but Ё and ё stand apart at A8 and
// B8, and €, №, « and » lie elsewhere again, so one fixed offset would not do. Line ends and tabs
// pass through unchanged; splitting into lines is a separate step.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1251Test,
    testing::Values(Conversion{"", ""}, Conversion{"sin(x)+cos(x)", "sin(x)+cos(x)"},
                    Conversion{"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"}, Conversion{"Ёё", "\xA8\xB8"},
                    Conversion{"АЯая", "\xC0\xDF\xE0\xFF"}, Conversion{"€№«»", "\x88\xB9\xAB\xBB"},
                    Conversion{"парабола x^2 № 1", "\xEF\xE0\xF0\xE0\xE1\xEE\xEB\xE0 x^2 \xB9 1"},
                    Conversion{"a\r\nb\tc", "a\r\nb\tc"}));

// These go one way only: a question mark in the file no longer tells which character stood there.
struct Unencodable {
  const char* utf8;
  const char* cp1251;
};

class Cp1251QuestionMarkTest : public testing::TestWithParam<Unencodable> {};

TEST_P(Cp1251QuestionMarkTest, WritesQuestionMarkForWhatItCannotHold) {
  EXPECT_EQ(Utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
}

// A well-formed character becomes one "?" however many bytes it has, but malformed input gives one
// "?" a byte: the cut-off E2 82 gives two, and so does the overlong C0 AF. In "café" the é is
// U+00E9, whose number equals the CP1251 byte of й; passing it on by value would write a wrong
// letter.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1251QuestionMarkTest,
    testing::Values(Unencodable{"中", "?"}, Unencodable{"a中b", "a?b"},
                    Unencodable{"\xF0\x9F\x98\x80", "?"},  // one character of four bytes
                    Unencodable{"café", "caf?"}, Unencodable{"Ж中Ж", "\xC6?\xC6"},
                    Unencodable{"x\xFFy", "x?y"},     // not UTF-8
                    Unencodable{"x\xE2\x82", "x??"},  // cut short at the end
                    Unencodable{"\xC0\xAF", "??"}));  // overlong

// CP1251 assigns no character to 98, yet that byte has to come back as well, or reading and saving
// a file would alter it. NUL is left out, as it ends the text of a file.
TEST(Cp1251Test, EveryByteComesBackUnchanged) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
}

// Five bytes of UTF-8 become two bytes each time, 100000 times over, so input and output positions
// drift far apart.
TEST(Cp1251Test, LongTextWithManyUnencodableCharacters) {
  std::string utf8;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    utf8 += "Я中";
    expected += "\xDF?";
  }
  EXPECT_EQ(Utf8ToCp1251(utf8), expected);
}

// The text is a std::string because some cases contain a NUL, at which a plain literal would end.
// The name becomes the test's name, so it may hold letters, digits and underscores only.
struct Split {
  const char* name;
  std::string text;
  Items items;
};

class SplitLinesTest : public testing::TestWithParam<Split> {};

TEST_P(SplitLinesTest, SplitsAtEveryLineEnd) {
  EXPECT_EQ(SplitFavouritesLines(GetParam().text), GetParam().items);
}

// CR LF is one line end, and so is a CR or an LF alone. LF CR therefore counts as two and leaves
// an empty item between, as does the first CR of CR CR LF. A line end closes an item and opens
// none, so "a\r\nb" and "a\r\nb\r\n" give the same two. The text stops at the first NUL: "b"
// before it is kept as an open last line, "c" after it is not read. The lengths given with these
// literals keep the NUL in the string.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitLinesTest,
    testing::Values(Split{"Empty", "", {}}, Split{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                    Split{"LastWithoutEnd", "a\r\nb", {"a", "b"}},
                    Split{"OnlyLineEnd", "\r\n", {""}}, Split{"LoneCr", "a\rb\r", {"a", "b"}},
                    Split{"LoneLf", "a\nb\n", {"a", "b"}},
                    Split{"EmptyLines", "a\r\n\r\n\nb\r\n\r\n", {"a", "", "", "b", ""}},
                    Split{"LfCr", "a\n\rb", {"a", "", "b"}},
                    Split{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                    Split{"Blanks", " a \r\n  \r\n", {" a ", "  "}},
                    Split{"NulEndsText", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
                    Split{"NulFirst", std::string("\0a\r\n", 4), {}},
                    Split{"NulAfterLineEnd", std::string("a\r\n\0b", 5), {"a"}}),
    [](const testing::TestParamInfo<Split>& info) { return info.param.name; });

// The reverse of Split: items on one side, the exact text of the file on the other.
struct Join {
  const char* name;
  Items items;
  std::string text;
};

class JoinLinesTest : public testing::TestWithParam<Join> {};

TEST_P(JoinLinesTest, EndsEveryItemWithCrLf) {
  EXPECT_EQ(JoinFavouritesLines(GetParam().items), GetParam().text);
}

// A CR, LF or NUL inside an item becomes one space each, so "a\r\nb" turns into "a", two spaces,
// "b". Left as they are, they would split the item or cut the file short. One empty item still
// writes its CR LF, which sets it apart from an empty list.
INSTANTIATE_TEST_SUITE_P(
    Items, JoinLinesTest,
    testing::Values(Join{"NoItems", {}, ""}, Join{"OneEmpty", {""}, "\r\n"},
                    Join{"Several", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
                    Join{"LineBreaksInItem", {"a\r\nb", "c\nd\re"}, "a  b\r\nc d e\r\n"},
                    Join{"NulInItem", {std::string("a\0b", 3)}, "a b\r\n"}),
    [](const testing::TestParamInfo<Join>& info) { return info.param.name; });

TEST(JoinLinesTest, ItemsWithLineBreaksReadBackAsTheSameNumberOfItems) {
  // Five items, three of them with characters that would otherwise split a line or end the text.
  // The count must hold because the lines of the three files belong together by position.
  Items items = {"x\r\ny", "", "\n", std::string("\0", 1), "z"};
  EXPECT_EQ(SplitFavouritesLines(JoinFavouritesLines(items)).size(), items.size());
}

// --- files ---

TEST_F(FavouritesFileTest, RoundTripKeepsRussianTextsAndEmptyItems) {
  const Items items = {"Ёлка и ёж: sin(x)", "", "x^2-1", "", "комментарий № 3 «в кавычках»"};
  WriteFavouritesFile(PathText("comm.sdd"), items);
  EXPECT_EQ(ReadFavouritesFile(PathText("comm.sdd")), items);
  // The raw bytes are compared too: a mistake made alike in writing and in reading would cancel
  // out in the round trip above.
  EXPECT_EQ(ReadBytes(Path("comm.sdd")),
            "\xA8\xEB\xEA\xE0 \xE8 \xB8\xE6: sin(x)\r\n\r\nx^2-1\r\n\r\n"
            "\xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9 \xB9 3 \xAB\xE2 "
            "\xEA\xE0\xE2\xFB\xF7\xEA\xE0\xF5\xBB\r\n");
}

TEST_F(FavouritesFileTest, ListsOfEmptyItems) {
  // Each empty item takes just its CR LF, so n of them make 2n bytes. No items give an empty file
  // and one empty item a file of two bytes, and the reader has to tell these apart.
  for (const Items& items : {Items{}, Items{""}, Items{"", "", ""}}) {
    WriteFavouritesFile(PathText("form.sdd"), items);
    EXPECT_EQ(ReadBytes(Path("form.sdd")).size(), 2 * items.size());
    EXPECT_EQ(ReadFavouritesFile(PathText("form.sdd")), items);
  }
}

TEST_F(FavouritesFileTest, ReadsLineEndVariantsAndStopsAtNul) {
  // The explicit length of 33 carries the NUL and the junk after it into the file; taken as a
  // plain literal, the text would end at the NUL.
  WriteBytes(Path("form.sdd"),
             std::string("sin(x)\rcos(x)\n\xCF\xF0\xE8\r\n\r\ntg(x)\0junk\r\n", 33));
  EXPECT_EQ(ReadFavouritesFile(PathText("form.sdd")),
            (Items{"sin(x)", "cos(x)", "При", "", "tg(x)"}));
}

TEST_F(FavouritesFileTest, HandEditedFileWithoutLastLineEndReadsTheSameItems) {
  WriteBytes(Path("form.sdd"), "a\r\nb");
  Items items = ReadFavouritesFile(PathText("form.sdd"));
  EXPECT_EQ(items, (Items{"a", "b"}));
  // Saving puts the text into its usual form: the last line now has its CR LF, and the items are
  // the same as before.
  WriteFavouritesFile(PathText("form.sdd"), items);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "a\r\nb\r\n");
}

TEST_F(FavouritesFileTest, MissingFileIsCreatedEmpty) {
  // A missing file is no failure for the reader: it gives an empty list and leaves a file of no
  // bytes in its place.
  EXPECT_EQ(ReadFavouritesFile(PathText("form1.sdd")), Items{});
  ASSERT_TRUE(fs::is_regular_file(Path("form1.sdd")));
  EXPECT_EQ(fs::file_size(Path("form1.sdd")), 0u);
}

TEST_F(FavouritesFileTest, MissingFileInMissingDirectoryCannotBeCreated) {
  std::string path = (dir_ / "gone" / "form.sdd").string();
  // Caught by hand because the message is checked as well as the type, with FAIL for the case
  // where nothing is thrown.
  try {
    ReadFavouritesFile(path);
    FAIL() << "no failure";
  } catch (const EFCreateError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Cannot create file \"" + path + "\". No such file or directory");
  }
  // The reader makes the file when it is missing, but not the folder around it.
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(FavouritesFileTest, DirectoryOfThatNameCannotBeOpened) {
  fs::create_directory(Path("form.sdd"));
  // A file inside shows afterwards that the directory was neither emptied nor replaced. Since the
  // name exists, the failure is one of opening, not of creating.
  WriteBytes(Path("form.sdd") / "inside", "kept");
  try {
    ReadFavouritesFile(PathText("form.sdd"));
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Cannot open file \"" + PathText("form.sdd") + "\". Is a directory");
  }
  EXPECT_EQ(ReadBytes(Path("form.sdd") / "inside"), "kept");
}

TEST_F(FavouritesFileTest, PipeOfThatNameIsRefusedWithoutWaiting) {
  // Opening a pipe for reading normally waits until someone writes to it, so without a refusal
  // this test would hang instead of failing.
  ASSERT_EQ(::mkfifo(PathText("form.sdd").c_str(), 0600), 0);
  EXPECT_THROW(ReadFavouritesFile(PathText("form.sdd")), EFOpenError);
  EXPECT_TRUE(fs::is_fifo(Path("form.sdd")));
}

TEST_F(FavouritesFileTest, FileWithoutReadPermissionCannotBeOpened) {
  // Permissions do not hold the superuser back, so the file would open and the expected failure
  // would not come.
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which reads any file whatever its permissions; the "
                    "directory case covers a file that cannot be opened";
  WriteBytes(Path("form.sdd"), "a\r\n");
  fs::permissions(Path("form.sdd"), fs::perms::none);
  EXPECT_THROW(ReadFavouritesFile(PathText("form.sdd")), EFOpenError);
  // Gives the read permission back so that the test itself can look at the bytes.
  fs::permissions(Path("form.sdd"), fs::perms::owner_read);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "a\r\n");
}

TEST_F(FavouritesFileTest, MillionLinesAndBinaryBytes) {
  std::string text;
  // Every third line is empty with CR LF, then "x" with a CR, then й with an LF. The order
  // matters: after "x\r" comes a letter and not an LF, which would merge with the CR into one line
  // end and spoil the count of a million.
  for (int i = 0; i < 1000000; ++i) text += (i % 3 == 0) ? "\r\n" : (i % 3 == 1) ? "x\r" : "\xE9\n";
  WriteBytes(Path("form.sdd"), text);
  Items items = ReadFavouritesFile(PathText("form.sdd"));
  ASSERT_EQ(items.size(), 1000000u);
  EXPECT_EQ(items[0], "");
  EXPECT_EQ(items[1], "x");
  EXPECT_EQ(items[2], "й");

  // Bytes of every value but the line ends and NUL, then a NUL and lines
  // that must not be read.
  std::string binary;
  for (int i = 0; i < 4000000; ++i) {
    // 7919 and 255 have no common factor, so the remainders run through all of 0 to 254 and the
    // bytes through 1 to 255. The product reaches about 3,2E10, beyond 32 bits, hence the LL.
    char c = static_cast<char>(1 + (i * 7919LL) % 255);
    // A line end would split the one long item in two, so both kinds are replaced by a letter.
    binary += c == '\r' || c == '\n' ? 'q' : c;
  }
  WriteBytes(Path("form1.sdd"), binary + std::string(1, '\0') + "\r\nmore\r\n");
  Items read = ReadFavouritesFile(PathText("form1.sdd"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(Utf8ToCp1251(read[0]) == binary);  // too long to print
}

// Texts the program never writes, too large to hold as lists: refused like a
// file that cannot be opened, and left as they are. The limits count the text
// before a NUL, and every kind of line end.
TEST_F(FavouritesFileTest, TooLargeTextIsRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A single line, so that the limit on bytes is passed while the one on lines is far from
  // reached.
  const std::string oneLine(MaxFavouritesBytes + 1, 'x');
  // One line past the limit in three forms: closed by LF, with an open last line after the allowed
  // number of CRs, and with CR LF, which must count once and not twice. The last case has the
  // extra byte before its NUL, so that stopping at the NUL does not bring the text back under the
  // limit.
  const Case cases[] = {
      {"one line too many, ended", std::string(MaxFavouritesItems + 1, '\n')},
      {"one line too many, the last one open", std::string(MaxFavouritesItems, '\r') + "x"},
      {"one line too many, CR LF",
       [] {
         std::string text;
         for (std::size_t i = 0; i <= MaxFavouritesItems; ++i) text += "\r\n";
         return text;
       }()},
      {"one byte too many", oneLine},
      {"one byte too many before a NUL", oneLine + std::string(1, '\0') + "x"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the file of the one before, and the bytes are compared after the
    // refusal to show that reading changed nothing.
    WriteBytes(Path("form.sdd"), c.bytes);
    try {
      ReadFavouritesFile(PathText("form.sdd"));
      ADD_FAILURE() << c.name << ": read";
    } catch (const EFOpenError& failure) {
      EXPECT_EQ(failure.what(), FavouritesTooLargeText(PathText("form.sdd"))) << c.name;
    }
    EXPECT_TRUE(ReadBytes(Path("form.sdd")) == c.bytes) << c.name;  // too long to print
  }
}

TEST_F(FavouritesFileTest, TextAtTheLimitsIsRead) {
  // One line end fewer than the limit plus an open last line makes exactly the limit, one less
  // than the cases refused above.
  WriteBytes(Path("form.sdd"), std::string(MaxFavouritesItems - 1, '\n') + "last");
  Items items = ReadFavouritesFile(PathText("form.sdd"));
  ASSERT_EQ(items.size(), MaxFavouritesItems);
  EXPECT_EQ(items.back(), "last");

  // Whatever follows a NUL is not counted.
  WriteBytes(Path("form.sdd"),
             std::string(MaxFavouritesBytes, 'x') + std::string(1, '\0') + std::string(4096, '\n'));
  items = ReadFavouritesFile(PathText("form.sdd"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].size(), MaxFavouritesBytes);
}

TEST_F(FavouritesFileTest, WriteReplacesTheFileAndLeavesNothingBeside) {
  WriteBytes(Path("form.sdd"), "old\r\nold\r\nold\r\n");
  WriteFavouritesFile(PathText("form.sdd"), {"new"});
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "new\r\n");
  // The new text goes through a temporary file in the same folder; none of it may remain after a
  // successful write.
  EXPECT_EQ(Names(), std::vector<std::string>{"form.sdd"});
}

TEST_F(FavouritesFileTest, ReplacedFileKeepsItsPermissions) {
  WriteBytes(Path("form.sdd"), "old\r\n");
  // Permissions of 0640, an unusual set for a new file: the written file is a different one put in
  // the old one's place, so they must be carried over on purpose.
  fs::permissions(Path("form.sdd"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFavouritesFile(PathText("form.sdd"), {"new"});
  EXPECT_EQ(fs::status(Path("form.sdd")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FavouritesFileTest, LinkKeepsPointingAtTheWrittenFile) {
  fs::create_directory(Path("store"));
  WriteBytes(Path("store") / "form.sdd", "old\r\n");
  fs::create_symlink(Path("store") / "form.sdd", Path("form.sdd"));
  // Putting a new file in place of the link's own name would turn the link into a plain file and
  // leave the old text in "store". The write has to go to the file the link points at.
  WriteFavouritesFile(PathText("form.sdd"), {"new"});
  EXPECT_TRUE(fs::is_symlink(Path("form.sdd")));
  EXPECT_EQ(ReadBytes(Path("store") / "form.sdd"), "new\r\n");
}

TEST_F(FavouritesFileTest, WriteIntoMissingDirectoryFails) {
  std::string path = (dir_ / "gone" / "form.sdd").string();
  // The writer does not make a missing folder either, and reports it as a failure to create.
  EXPECT_THROW(WriteFavouritesFile(path, {"a"}), EFCreateError);
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// What may not be replaced is kept, whoever runs the program: a file without
// any write permission (which the superuser could replace all the same), and
// a directory or a pipe put in the file's place while the program ran.
TEST_F(FavouritesFileTest, WhatMayNotBeReplacedIsKept) {
  // The function pointer puts the obstacle in the file's place just before the write; lambdas
  // without a capture convert to it.
  struct Case {
    const char* name;
    std::string why;
    void (*make)(const fs::path&);
  };
  // Replacing a file by renaming needs write permission on its folder, not on the file, so the
  // system alone would let a 0444 file be replaced. The refusal therefore depends on a check of
  // the mode, which works for the superuser too. The type of what stands there is looked at in the
  // same way.
  const Case cases[] = {
      {"form.sdd", "он только для чтения (права 0444)",
       [](const fs::path& path) {
         WriteBytes(path, "old\r\n");
         fs::permissions(path,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"form1.sdd", "на его месте папка", [](const fs::path& path) { fs::create_directory(path); }},
      {"comm.sdd", "на его месте не обычный файл",
       [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    c.make(Path(c.name));
    try {
      WriteFavouritesFile(PathText(c.name), {"new"});
      ADD_FAILURE() << c.name << ": replaced";
    } catch (const EWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "Файл \"" + PathText(c.name) + "\" не перезаписан: " + c.why + ".");
    }
  }
  // All three obstacles share one directory, so they can be checked together at the end, and the
  // list of names shows that no temporary file was left by any of them.
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "old\r\n");
  EXPECT_EQ(fs::status(Path("form.sdd")).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(fs::is_directory(Path("form1.sdd")));
  EXPECT_TRUE(fs::is_fifo(Path("comm.sdd")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
}

// The temporary file beside the file cannot be made: the message names it,
// not the file it was to replace, which stays as it was.
void ExpectTemporaryFileNotMade(const fs::path& path, const std::string& temp,
                                const std::string& reason) {
  WriteBytes(path, "old\r\n");
  // The expected type is the one for a failed creation, although form.sdd itself exists: what
  // could not be created is the temporary file.
  try {
    WriteFavouritesFile(path.string(), {"new"});
    ADD_FAILURE() << "replaced";
  } catch (const EFCreateError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Файл \"" + path.string() +
                  "\" не перезаписан: не удалось создать рядом с ним временный файл \"" + temp +
                  "\" (" + reason + ").");
  }
  EXPECT_EQ(ReadBytes(path), "old\r\n");
}

TEST_F(FavouritesFileTest, FolderWhereNoFileCanBeMadeKeepsTheFile) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which makes files in any folder; "
                    "PathTooLongForTheTemporaryFileKeepsTheFile covers the failure";
  WriteBytes(Path("form.sdd"), "old\r\n");
  // A folder that can be read and entered but not written: the file in it is still reachable,
  // while no new name can be added.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectTemporaryFileNotMade(Path("form.sdd"), TempText("form.sdd"), "Permission denied");
  // Given back so that the folder can be listed below and removed when the test is over.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Names(), std::vector<std::string>{"form.sdd"});
}

// A folder so deep that the file's path fits the system's limit and the
// temporary file's longer one does not: no new file can be made there, even
// by the superuser.
TEST_F(FavouritesFileTest, PathTooLongForTheTemporaryFileKeepsTheFile) {
  fs::path deep = dir_;
  const std::size_t fileLength = std::string("/form.sdd").size();
  // PATH_MAX counts the closing NUL, so the longest usable path has PATH_MAX − 1 characters;
  // "/form.sdd" takes 9 of them and the rest is left for the folder.
  const std::size_t length = PATH_MAX - 1 - fileLength;
  while (deep.string().size() < length) {
    const std::size_t left = length - deep.string().size();
    // One character goes to the separator, and 200 keeps each part below the usual limit of 255
    // for a single name.
    std::size_t name = std::min<std::size_t>(left - 1, 200);
    // If one character remained, nothing could be added, since a part needs at least two. With
    // left = 202 the name would be 200 long and leave 1; shortened to 199 it leaves 2, just enough
    // for "/d".
    if (left - 1 - name == 1) --name;  // a part takes a separator and a name
    deep /= std::string(name, 'd');
  }
  // Stops here if the sum is off, as a shorter path would leave room for the temporary name and a
  // longer one could not be created at all.
  ASSERT_EQ(deep.string().size() + fileLength, std::size_t(PATH_MAX - 1));
  fs::create_directories(deep);
  const fs::path path = deep / "form.sdd";
  // The temporary name is a dot, the file's name, the process id, a counter and ".tmp". It is
  // longer than "form.sdd", which is what takes it over the limit.
  const std::string temp = deep.string() + "/.form.sdd." + std::to_string(::getpid()) + "-0.tmp";
  ExpectTemporaryFileNotMade(path, temp, "File name too long");
  // Counted with an iterator in the deep folder itself: the one entry is form.sdd.
  EXPECT_EQ(std::distance(fs::directory_iterator(deep), fs::directory_iterator()), 1);
}

// The text is written a piece of about a megabyte at a time: the failure may
// come in the first piece or in a later one.
TEST_F(FavouritesFileTest, FailedWriteLeavesTheOldFileWhole) {
  struct Case {
    rlim_t limit;
    std::size_t items;
  };
  // An item is 29 letters, so 31 bytes with its CR LF. 2000 of them make 62000 bytes and pass the
  // 4096 in the first piece. 100000 make about 3,1 MB: the first piece of a megabyte fits below
  // 1,5 MB, and the failure comes in the second.
  for (const Case& c : {Case{4096, 2000}, Case{1536 * 1024, 100000}}) {
    const std::string old = "sin(x)\r\n\xEF\xF0\xE8\xEC\xE5\xF0\r\n";
    WriteBytes(Path("comm.sdd"), old);
    Items many(c.items, "длинный комментарий к формуле");
    {
      // Held in a block of its own, so the limit is lifted before the checks and before the next
      // case writes its files.
      FileSizeLimit limit(c.limit);
      try {
        WriteFavouritesFile(PathText("comm.sdd"), many);
        ADD_FAILURE() << c.limit << ": no failure";
      } catch (const EWriteError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Файл \"" + PathText("comm.sdd") +
                      "\" не перезаписан: не удалось записать временный файл \"" +
                      TempText("comm.sdd") + "\" (File too large).");
      }
    }
    EXPECT_EQ(ReadBytes(Path("comm.sdd")), old) << c.limit;
    // The half-written temporary file has to be gone as well, not just the old file kept.
    EXPECT_EQ(Names(), std::vector<std::string>{"comm.sdd"}) << c.limit;
  }
}

// Several pieces of text, their ends between items of two-byte letters,
// characters without a byte and line ends inside items.
TEST_F(FavouritesFileTest, TextOfSeveralPiecesIsWrittenWhole) {
  FavouritesItems items;
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    const std::string n = std::to_string(i);
    // The CR at the end of the item must become a space and not pair up with the line end that
    // follows; 中 has no byte in CP1251 and becomes "?". Numbers of different length shift the ends
    // of the pieces against the items.
    items.Append("Ёж中 " + n + "\r");
    expected += "\xA8\xE6? " + n + " \r\n";
  }
  // Makes sure that the text is longer than two pieces, so that at least two borders between
  // pieces are crossed.
  ASSERT_GT(items.TextSize(), 2u * 1024 * 1024);
  WriteFavouritesItems(PathText("form.sdd"), items);
  EXPECT_TRUE(ReadBytes(Path("form.sdd")) == expected);  // too long to print
}

// An add is taken where the reader reads back the file it makes, to the last
// line and the last byte the limits allow, and not one more: a letter of two
// bytes in the list counts one in the file.
TEST_F(FavouritesFileTest, AppendFitsWhereTheReaderReadsTheFileBack) {
  struct Case {
    const char* name;
    // A function and not a list, so the very large lists are built one at a time and freed after
    // their case.
    FavouritesItems (*items)();
    std::string item;
    bool fits;
  };
  // Two items and the one added, each with its CR LF, fill the limit exactly
  // with a one-byte item; the letters alone put the list's UTF-8 past it.
  constexpr std::size_t Letters = 16 * 1024 * 1024;
  // The 6 are three CR LF and the last 1 is the byte of the added "я". Together Ascii + 2 +
  // Letters + 2 + 1 + 2 is MaxFavouritesBytes, so adding "яя" goes one byte over.
  constexpr std::size_t Ascii = MaxFavouritesBytes - 6 - Letters - 1;
  const auto full = [] {
    std::string letters;
    // Two bytes a letter in UTF-8; taking the room at once spares a new allocation at each
    // doubling below.
    letters.reserve(2 * Letters);
    while (letters.size() < 2 * Letters) letters += letters.empty() ? "я" : letters;
    letters.resize(2 * Letters);
    return FavouritesItems{std::string(Ascii, 'x'), letters};
  };
  // i + 1 < MaxFavouritesItems leaves the list one short of the limit, so the item added fills the
  // last line.
  const auto lines = [] {
    FavouritesItems items;
    for (std::size_t i = 0; i + 1 < MaxFavouritesItems; ++i) items.Append("");
    return items;
  };
  const Case cases[] = {
      {"the last line", lines, "", true},
      {"a line too many",
       [] {
         FavouritesItems items;
         for (std::size_t i = 0; i < MaxFavouritesItems; ++i) items.Append("");
         return items;
       },
       "", false},
      {"the last byte", full, "я", true},
      {"a byte too many", full, "яя", false},
  };
  for (const Case& c : cases) {
    FavouritesItems items = c.items();
    // Asked before the item is added; the real outcome is then made and compared with the answer.
    EXPECT_EQ(FitsAfterAppend(items, c.item), c.fits) << c.name;
    // Neither Append nor the write below holds to the limits. That lets the test make the file
    // that is one too large and see the reader refuse it, so the check before an add is what keeps
    // a saved list readable.
    items.Append(c.item);
    WriteFavouritesItems(PathText("form.sdd"), items);
    if (c.fits) {
      EXPECT_EQ(ReadFavouritesItems(PathText("form.sdd")).Size(), items.Size()) << c.name;
    } else {
      EXPECT_THROW(ReadFavouritesItems(PathText("form.sdd")), EFOpenError) << c.name;
    }
  }
}

// The file is read 64 KB at a time: a CR LF split between two reads is one
// line end, so that a file of as many lines as the limit allows is read.
TEST_F(FavouritesFileTest, CrLfAcrossTwoReadsEndsOneLine) {
  // 65535 letters make the CR the last byte of the first read and the LF the first byte of the
  // second.
  const std::string first(64 * 1024 - 1, 'a');
  // The long line and the remaining LFs make exactly the allowed number of lines. Were the split
  // CR LF taken as two ends, there would be one line more and the file would be refused.
  WriteBytes(Path("form.sdd"), first + "\r\n" + std::string(MaxFavouritesItems - 1, '\n'));
  Items items = ReadFavouritesFile(PathText("form.sdd"));
  ASSERT_EQ(items.size(), MaxFavouritesItems);
  EXPECT_TRUE(items[0] == first);  // too long to print
  EXPECT_EQ(items[1], "");
}

// --- the three files ---

class FavouritesFilesTest : public FavouritesFileTest {
 protected:
  // Reads with `files`, recording the lists in the order they come.
  std::vector<std::pair<FavouritesList, Items>> ReadAll(FavouritesFiles& files) {
    std::vector<std::pair<FavouritesList, Items>> read;
    files.ReadAll([&](FavouritesList list, FavouritesItems items) {
      // Turned into a plain vector so that the tests can compare and count the items directly.
      read.emplace_back(list, items.ToVector());
    });
    return read;
  }
};

// The list commin is kept in comm.sdd, a name that differs from its own. For the root directory
// the path must not get a second slash.
TEST(FavouritesFilesPathTest, JoinsDirectoryAndFileName) {
  struct Case {
    const char* dir;
    FavouritesList list;
    const char* path;
  };
  for (const Case& c : {Case{"/home/user", FavouritesList::form, "/home/user/form.sdd"},
                        Case{"/home/user", FavouritesList::form1, "/home/user/form1.sdd"},
                        Case{"/home/user", FavouritesList::commin, "/home/user/comm.sdd"},
                        Case{"/", FavouritesList::form, "/form.sdd"}}) {
    EXPECT_EQ(FavouritesFiles(c.dir).PathOf(c.list), c.path) << c.dir;
  }
}

TEST_F(FavouritesFilesTest, FirstStartCreatesTheThreeFilesEmptyInReadingOrder) {
  FavouritesFiles files(dir_.string());
  auto read = ReadAll(files);
  // The order form, commin, form1 is part of what is promised: it decides which lists have been
  // handed over when a later file cannot be read.
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].first, FavouritesList::form);
  EXPECT_EQ(read[1].first, FavouritesList::commin);
  EXPECT_EQ(read[2].first, FavouritesList::form1);
  // Files just created give empty lists, and each list is still handed over, so the receiver hears
  // of all three.
  for (const auto& [list, items] : read) EXPECT_TRUE(items.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
  for (const char* name : {"comm.sdd", "form.sdd", "form1.sdd"})
    EXPECT_EQ(fs::file_size(Path(name)), 0u) << name;
}

// Three lists of their own, one for each file.
struct ThreeLists {
  FavouritesItems form;
  FavouritesItems form1;
  FavouritesItems commin;

  // Lets the struct be passed to WriteChanged as the function that returns the current list for a
  // file.
  const FavouritesItems& operator()(FavouritesList list) const {
    switch (list) {
      case FavouritesList::form:
        return form;
      case FavouritesList::form1:
        return form1;
      case FavouritesList::commin:
        return commin;
    }
    return form;
  }
};

// Marks the lists as changed without writing anything; the files are touched when WriteChanged is
// called.
void ChangeAll(FavouritesFiles& files) {
  for (FavouritesList list : {FavouritesList::form, FavouritesList::form1, FavouritesList::commin})
    files.Changed(list);
}

TEST_F(FavouritesFilesTest, WritesEachFileWithItsOwnList) {
  FavouritesFiles files(dir_.string());
  ReadAll(files);
  // Three different contents, so that a list written into another list's file would be noticed.
  const ThreeLists lists{{"sin(x)", "x"}, {"cos(x)", ""}, {"волна", ""}};
  ChangeAll(files);
  files.WriteChanged(lists);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "sin(x)\r\nx\r\n");
  EXPECT_EQ(ReadBytes(Path("form1.sdd")), "cos(x)\r\n\r\n");
  EXPECT_EQ(ReadBytes(Path("comm.sdd")), "\xE2\xEE\xEB\xED\xE0\r\n\r\n");
  // A successful write clears the marks, so the next call has nothing to do for these lists.
  for (FavouritesList list : {FavouritesList::form, FavouritesList::form1, FavouritesList::commin})
    EXPECT_FALSE(files.HasChanged(list));
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
}

// A file is rewritten only when its list changed: the others keep their bytes
// (LF line ends, what follows a NUL), their inode and their link.
TEST_F(FavouritesFilesTest, OnlyTheFilesOfChangedListsAreRewritten) {
  const std::string form = std::string("sin(x)\nx\n\0junk\r\n", 15);
  fs::create_directory(Path("store"));
  // LF line ends here and in the other files: a rewrite would make them CR LF, so even a save of
  // the same items would show in the bytes.
  WriteBytes(Path("store") / "form1.sdd", "cos(x)\n1\n");
  fs::create_symlink(Path("store") / "form1.sdd", Path("form1.sdd"));
  WriteBytes(Path("form.sdd"), form);
  WriteBytes(Path("comm.sdd"), "a\nb\n");
  // The inode tells a file that was left alone from one replaced by another with equal bytes, as a
  // replacement brings a new inode. stat follows links, so the linked file is asked for by its own
  // path.
  auto inode = [](const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  };
  const auto formInode = inode(Path("form.sdd"));
  const auto form1Inode = inode(Path("store") / "form1.sdd");

  FavouritesFiles files(dir_.string());
  ReadAll(files);
  // form and form1 hold what was read from their files; commin has lost its "b" and is the one
  // with something to save.
  const ThreeLists lists{{"sin(x)", "x"}, {"cos(x)", "1"}, {"a"}};
  files.WriteChanged(lists);  // nothing changed: nothing written
  files.Changed(FavouritesList::commin);
  files.WriteChanged(lists);
  files.WriteChanged(lists);  // written already

  EXPECT_TRUE(ReadBytes(Path("form.sdd")) == form);
  EXPECT_EQ(inode(Path("form.sdd")), formInode);
  // Unchanged lists must leave the link and its target as they were; the write through the link is
  // tested separately below.
  EXPECT_TRUE(fs::is_symlink(Path("form1.sdd")));
  EXPECT_EQ(ReadBytes(Path("store") / "form1.sdd"), "cos(x)\n1\n");
  EXPECT_EQ(inode(Path("store") / "form1.sdd"), form1Inode);
  EXPECT_EQ(ReadBytes(Path("comm.sdd")), "a\r\n");

  // A changed list behind a link: the link stays, its file is rewritten.
  files.Changed(FavouritesList::form1);
  files.WriteChanged(lists);
  EXPECT_TRUE(fs::is_symlink(Path("form1.sdd")));
  // Now CR LF: the target was rewritten although its items are the same, since the mark decides
  // and not a comparison of the text.
  EXPECT_EQ(ReadBytes(Path("store") / "form1.sdd"), "cos(x)\r\n1\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd", "store"}));
}

// A file that cannot be read stops the reading; none of the three is written
// while the files are held, and the first change brings a notice, once, that
// names the file and why.
struct UnreadableCase {
  // Becomes the last part of the test's name.
  const char* name;
  const char* blocked;               // made a directory
  std::vector<FavouritesList> read;  // what is read before the failure
};

// The fixture already derives from GoogleTest's Test, so the parameter is added through the
// interface alone; TestWithParam would bring in a second Test base.
class UnreadableFileTest : public FavouritesFilesTest,
                           public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, StopsReadingAndNoneIsWritten) {
  // The blocked file becomes a directory with something in it, the other two get a text that names
  // them, so both a loss and a mix-up would be seen.
  for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"}) {
    if (std::string(name) == GetParam().blocked) {
      fs::create_directory(Path(name));
      WriteBytes(Path(name) / "inside", "kept");
    } else {
      WriteBytes(Path(name), std::string("old ") + name + "\r\n");
    }
  }
  FavouritesFiles files(dir_.string());
  std::vector<FavouritesList> read;
  // The function given gets a list only after its file was read, so what it has collected shows
  // how far the reading came.
  EXPECT_THROW(files.ReadAll([&](FavouritesList list, FavouritesItems) { read.push_back(list); }),
               EFOpenError);
  EXPECT_EQ(read, GetParam().read);
  // The failed reading alone brings this state about; the test does not ask for it.
  EXPECT_TRUE(files.KeptAsTheyAre());

  EXPECT_EQ(files.TakeNotice(), "");  // nothing changed yet
  ChangeAll(files);
  const std::string path = PathText(GetParam().blocked);
  // The notice was held back until a change was made, and it gives the reader's own message for
  // the blocked file.
  EXPECT_EQ(files.TakeNotice(),
            "Избранное в этот раз не будет сохранено. При запуске не удалось прочитать файл \"" +
                path + "\": Cannot open file \"" + path +
                "\". Is a directory. Чтобы не потерять того, что в нём есть, и не развести строки "
                "трёх файлов, ни один из файлов избранного не перезаписывается, пока программа "
                "работает.");
  // Taking the notice uses it up: a second request gives nothing although the state has not
  // changed.
  EXPECT_EQ(files.TakeNotice(), "");
  const ThreeLists lists{{"new"}, {"new"}, {"new"}};
  files.WriteChanged(lists);
  // The second argument marks the last write before the program ends; not even that one may touch
  // the files.
  files.WriteChanged(lists, true);
  for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"}) {
    if (std::string(name) == GetParam().blocked)
      EXPECT_EQ(ReadBytes(Path(name) / "inside"), "kept");
    else
      EXPECT_EQ(ReadBytes(Path(name)), std::string("old ") + name + "\r\n") << name;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
}

// The reading order is form, commin, form1, so blocking the first, second or third file leaves
// none, one or two lists read.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    testing::Values(UnreadableCase{"Form", "form.sdd", {}},
                    UnreadableCase{"Comm", "comm.sdd", {FavouritesList::form}},
                    UnreadableCase{
                        "Form1", "form1.sdd", {FavouritesList::form, FavouritesList::commin}}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

TEST_F(FavouritesFilesTest, FileAfterAFailedCreationIsNeitherCreatedNorWritten) {
  // The folder itself is missing, so creating form.sdd, the first in order, fails and the other
  // two are not tried.
  fs::path gone = dir_ / "gone";
  FavouritesFiles files(gone.string());
  EXPECT_THROW(ReadAll(files), EFCreateError);
  ChangeAll(files);
  EXPECT_NE(files.TakeNotice().find("\"" + (gone / "form.sdd").string() + "\""), std::string::npos);
  // All lists are marked as changed at this point, yet nothing is written and the folder is not
  // made by the writer either.
  files.WriteChanged(ThreeLists{{"new"}, {"new"}, {"new"}});
  EXPECT_FALSE(fs::exists(gone));
}

TEST_F(FavouritesFilesTest, TooLargeFileKeepsAllThreeAsTheyAre) {
  // One line over the limit, in the second file of the reading order, so form.sdd has already been
  // read and created by then.
  const std::string tooMany(MaxFavouritesItems + 1, '\n');
  WriteBytes(Path("comm.sdd"), tooMany);
  FavouritesFiles files(dir_.string());
  std::vector<std::pair<FavouritesList, Items>> read;
  EXPECT_THROW(files.ReadAll([&](FavouritesList list, FavouritesItems items) {
    read.emplace_back(list, items.ToVector());
  }),
               EFOpenError);
  ASSERT_EQ(read.size(), 1u);  // form.sdd, created empty; form1.sdd is not read
  ChangeAll(files);
  EXPECT_NE(files.TakeNotice().find(FavouritesTooLargeText(PathText("comm.sdd"))),
            std::string::npos);
  files.WriteChanged(ThreeLists{{"new"}, {"new"}, {"new"}});
  // form.sdd was read without trouble but stays empty like the others: writing it alone would put
  // the lines of the three files out of step.
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "");
  EXPECT_TRUE(ReadBytes(Path("comm.sdd")) == tooMany);
  EXPECT_FALSE(fs::exists(Path("form1.sdd")));
}

TEST_F(FavouritesFilesTest, HeldByAnotherProgramNoneIsWritten) {
  WriteBytes(Path("form.sdd"), "f1\r\n");
  FavouritesFiles files(dir_.string());
  const std::string lock = PathText(".favourites.lock");
  // Called before the reading, as when the lock is found taken at the start. The files are still
  // read and can be shown; only writing is off.
  files.KeepAsTheyAre(HeldByAnotherProgramText(dir_.string(), 4321, lock));
  ReadAll(files);
  files.Changed(FavouritesList::form);
  EXPECT_EQ(files.TakeNotice(),
            "Избранное в этот раз не будет сохранено: файлы избранного в папке \"" + dir_.string() +
                "\" держит другая запущенная программа Tracelon (процесс 4321, файл блокировки \"" +
                lock +
                "\"). Чтобы не затереть её записи, эта программа их не перезаписывает: то, что вы "
                "добавите или удалите здесь, останется только до её закрытия.");
  // With process number 0 the text leaves out the bracket that names the process.
  EXPECT_EQ(HeldByAnotherProgramText(dir_.string(), 0, lock).find("(процесс"), std::string::npos);
  files.WriteChanged(ThreeLists{{"new"}, {"new"}, {"new"}});
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "f1\r\n");
  // This notice too comes once and not again after the refused write.
  EXPECT_EQ(files.TakeNotice(), "");
}

// One file that cannot be replaced replaces none: the three files keep their
// lines in step. The message names the file that failed and why; the lists
// still count as changed, and the next write, once the cause is gone,
// writes all three.
TEST_F(FavouritesFilesTest, AFileThatFailsReplacesNone) {
  struct Case {
    const char* name;
    // Puts the obstacle in place after the files were read, as if it came up while the program
    // ran; unblock takes it away so that the same object can try again.
    void (*block)(const fs::path& form1);
    void (*unblock)(const fs::path& form1);
    rlim_t sizeLimit;  // 0: none
    std::string why;   // with the paths of form1.sdd and its temporary file
  };
  const std::string form1 = PathText("form1.sdd");
  const std::string temp = TempText("form1.sdd");
  // form1.sdd is blocked in each case, and the lists are changed in all three files, so a writer
  // that replaced one file after another could leave the others with new lines and this one with
  // old.
  const Case cases[] = {
      {"directory",
       [](const fs::path& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       [](const fs::path& path) {
         fs::remove(path);
         WriteBytes(path, "");
       },
       0, "на его месте папка"},
      {"read-only", [](const fs::path& path) { fs::permissions(path, fs::perms::owner_read); },
       [](const fs::path& path) { fs::permissions(path, fs::perms::owner_all); }, 0,
       "он только для чтения (права 0400)"},
      // form.sdd's text fits, form1.sdd's does not, as on a disk with 8 KB
      // free; comm.sdd would fit again.
      {"full disk", [](const fs::path&) {}, [](const fs::path&) {}, 8192,
       "не удалось записать временный файл \"" + temp + "\" (File too large)"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("form.sdd"), "f1\r\n");
    WriteBytes(Path("form1.sdd"), "f2\r\n");
    WriteBytes(Path("comm.sdd"), "c\r\n");
    FavouritesFiles files(dir_.string());
    ReadAll(files);
    ThreeLists lists{{"f1", "new"}, {"f2", "new"}, {"c", "new"}};
    // A thousand lines of about 21 bytes make some 20 KB, well over the limit of 8192 in the last
    // case, while the texts of form and commin take a few bytes.
    for (int i = 0; i < 1000; ++i) lists.form1.Append("long formula F2 " + std::to_string(i));
    ChangeAll(files);
    c.block(Path("form1.sdd"));
    try {
      // Lives inside the try block, so it is destroyed before the handler runs and the limit no
      // longer applies to the checks and the second write.
      std::optional<FileSizeLimit> limit;
      if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
      files.WriteChanged(lists);
      ADD_FAILURE() << c.name << ": written";
    } catch (const EWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "Избранное не сохранено. Файл \"" + form1 + "\" не перезаписан: " + c.why +
                    ". Файлы избранного остались прежними. Записи остаются в окне «Избранное»: "
                    "программа попробует сохранить их снова при следующем изменении и при выходе.")
          << c.name;
    }
    // form.sdd and comm.sdd have nothing wrong with them and must be unchanged all the same.
    EXPECT_EQ(ReadBytes(Path("form.sdd")), "f1\r\n") << c.name;
    EXPECT_EQ(ReadBytes(Path("comm.sdd")), "c\r\n") << c.name;
    EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"})) << c.name;
    // The marks stay on after a failure; without them the next write would find nothing to do and
    // the additions would be lost.
    for (FavouritesList list :
         {FavouritesList::form, FavouritesList::form1, FavouritesList::commin})
      EXPECT_TRUE(files.HasChanged(list)) << c.name;

    c.unblock(Path("form1.sdd"));
    // Changed is not called again: the marks kept from the failed write are enough to save all
    // three lists.
    files.WriteChanged(lists);
    EXPECT_EQ(ReadBytes(Path("form.sdd")), "f1\r\nnew\r\n") << c.name;
    // Just the first 9 bytes, the two short lines with their ends; the thousand long lines follow.
    EXPECT_EQ(ReadBytes(Path("form1.sdd")).substr(0, 9), "f2\r\nnew\r\n") << c.name;
    EXPECT_EQ(ReadBytes(Path("comm.sdd")), "c\r\nnew\r\n") << c.name;
    EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"})) << c.name;
  }
}

TEST_F(FavouritesFilesTest, FailureAtTheEndSaysTheChangesAreLost) {
  WriteBytes(Path("form.sdd"), "f1\r\n");
  FavouritesFiles files(dir_.string());
  ReadAll(files);
  // Only form is marked, so the empty lists passed for the other two below are not used.
  files.Changed(FavouritesList::form);
  fs::permissions(Path("form.sdd"), fs::perms::owner_read);
  try {
    // With true the write is the last one, so the message can promise no further try and says that
    // the changes are lost.
    files.WriteChanged(ThreeLists{{"new"}, {}, {}}, true);
    FAIL() << "written";
  } catch (const EWriteError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Избранное не сохранено. Файл \"" + PathText("form.sdd") +
                  "\" не перезаписан: он только для чтения (права 0400). Файлы избранного "
                  "остались прежними. Изменения избранного, не попавшие в файлы, потеряны.");
  }
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "f1\r\n");
}

// --- several files saved as one ---

// Nothing is touched before Commit(): the new texts wait beside the files.
// A save dropped without Commit() leaves nothing behind.
TEST_F(FavouritesFileTest, SaveTouchesNoFileBeforeCommit) {
  for (const char* name : {"form.sdd", "form1.sdd"}) WriteBytes(Path(name), "old\r\n");
  {
    // The block ends the life of this save without Commit, which is what has to remove its
    // temporary files.
    FavouritesSave save;
    save.Add(PathText("form.sdd"), {"new"});
    save.Add(PathText("form1.sdd"), {"new"});
    EXPECT_EQ(ReadBytes(Path("form.sdd")), "old\r\n");
    // The whole new text is already on the disk beside the file, so a lack of space shows up in
    // Add, while every old file is still in place.
    EXPECT_EQ(ReadBytes(TempText("form.sdd")), "new\r\n");
    // Two files and a temporary one for each.
    EXPECT_EQ(Names().size(), 4u);
  }
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "old\r\n");
  EXPECT_EQ(ReadBytes(Path("form1.sdd")), "old\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"form.sdd", "form1.sdd"}));

  FavouritesSave save;
  // The two texts differ so that files swapped in Commit would be noticed.
  save.Add(PathText("form.sdd"), {"new"});
  save.Add(PathText("form1.sdd"), {"newer"});
  save.Commit();
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "new\r\n");
  EXPECT_EQ(ReadBytes(Path("form1.sdd")), "newer\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"form.sdd", "form1.sdd"}));
}

// A file that cannot take its new text during Commit() (here it became a
// directory after its text was written) puts back the file replaced before
// it, from a hard link to the old one; where that link could not be made
// (every name for it taken) the message says the file holds its new text.
TEST_F(FavouritesFileTest, CommitThatFailsHalfwayPutsBackWhatItReplaced) {
  for (bool backupPossible : {true, false}) {
    for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"})
      WriteBytes(Path(name), "old\r\n");
    std::vector<std::string> taken;
    if (!backupPossible) {
      // The backup names are numbered from 0 and these files take the first hundred, so the old
      // form.sdd cannot be linked under any of them and there is nothing to put back.
      for (int i = 0; i < 100; ++i) {
        taken.push_back(".form.sdd." + std::to_string(::getpid()) + "-" + std::to_string(i) +
                        ".old");
        WriteBytes(dir_ / taken.back(), "");
      }
    }
    FavouritesSave save;
    // Commit replaces in the order of Add: form.sdd goes through, form1.sdd fails, and comm.sdd is
    // not reached.
    for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"})
      save.Add(PathText(name), {"new"});
    // Done after Add, because a directory already standing there would be refused earlier and the
    // failure halfway through Commit would not happen.
    fs::remove(Path("form1.sdd"));
    fs::create_directory(Path("form1.sdd"));
    WriteBytes(Path("form1.sdd") / "inside", "kept");
    std::string expected = "Файл \"" + PathText("form1.sdd") +
                           "\" не перезаписан: временный файл \"" + TempText("form1.sdd") +
                           "\" не удалось поставить на его место (Is a directory).";
    // The message has to admit what the folder now holds: without a backup form.sdd keeps its new
    // text.
    if (!backupPossible)
      expected +=
          " Файл \"" + PathText("form.sdd") + "\" уже заменён новым: вернуть прежний не удалось.";
    try {
      save.Commit();
      ADD_FAILURE() << "committed";
    } catch (const EWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()), expected);
    }
    // This is where the two passes part: put back from its link, or left with the new text.
    EXPECT_EQ(ReadBytes(Path("form.sdd")), backupPossible ? "old\r\n" : "new\r\n");
    // The same fact in a form for the caller, who cannot take the files as unchanged when a path
    // is listed here.
    EXPECT_EQ(save.LeftReplaced(), backupPossible ? std::vector<std::string>{}
                                                  : std::vector<std::string>{PathText("form.sdd")});
    EXPECT_EQ(ReadBytes(Path("form1.sdd") / "inside"), "kept");
    EXPECT_EQ(ReadBytes(Path("comm.sdd")), "old\r\n");
    // These files are the test's own; with them gone, any other leftover in the folder belongs to
    // the save.
    for (const std::string& name : taken) fs::remove(dir_ / name);
    EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
    // The next pass writes form1.sdd as a plain file again, which a directory of that name would
    // prevent.
    fs::remove_all(Path("form1.sdd"));
  }
}

}  // namespace
}  // namespace tracelon
