// The favourites files on real files in a temporary directory: their text,
// their lines, reading, creating and writing, and the failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fav_unit/Cp1251Text.h"
#include "fav_unit/FavouritesFile.h"
#include "fav_unit/FavouritesFiles.h"
#include "fav_unit/FavouritesText.h"
#include "platform/Failures.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// --- text ---

struct Conversion {
  // Both members are C strings, so no row can hold a NUL.
  const char* utf8;
  const char* cp1251;
};

// The fixture holds no state; it exists to carry the parameter type. The plain TEST cases below
// that share its name do not derive from it and cannot call GetParam().
class Cp1251Test : public testing::TestWithParam<Conversion> {};

// Each pair is checked in both directions, so only texts that convert without loss belong in the
// table. Lossy ones go with Cp1251QuestionMarkTest.
TEST_P(Cp1251Test, ConvertsBothWays) {
  EXPECT_EQ(Utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
  EXPECT_EQ(Cp1251ToUtf8(GetParam().cp1251), GetParam().utf8);
}

// The rows pick the edges of the code page. А, Я, а and я are the ends of the block 0xC0 to 0xFF,
// Ё and ё lie outside it at 0xA8 and 0xB8, and the euro sign sits at 0x88. Line ends and tabs pass
// through as they are.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1251Test,
    testing::Values(Conversion{"", ""}, Conversion{"sin(x)+cos(x)", "sin(x)+cos(x)"},
                    Conversion{"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"}, Conversion{"Ёё", "\xA8\xB8"},
                    Conversion{"АЯая", "\xC0\xDF\xE0\xFF"}, Conversion{"€№«»", "\x88\xB9\xAB\xBB"},
                    Conversion{"парабола x^2 № 1", "\xEF\xE0\xF0\xE0\xE1\xEE\xEB\xE0 x^2 \xB9 1"},
                    Conversion{"a\r\nb\tc", "a\r\nb\tc"}));

// Pairs for one direction only: once a character has become a question mark, nothing in the byte
// tells which character it was.
struct Unencodable {
  const char* utf8;
  const char* cp1251;
};

class Cp1251QuestionMarkTest : public testing::TestWithParam<Unencodable> {};

TEST_P(Cp1251QuestionMarkTest, WritesQuestionMarkForWhatItCannotHold) {
  EXPECT_EQ(Utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1251QuestionMarkTest,
    testing::Values(Unencodable{"中", "?"}, Unencodable{"a中b", "a?b"},
                    Unencodable{"\xF0\x9F\x98\x80", "?"},  // one character of four bytes
                    Unencodable{"café", "caf?"}, Unencodable{"Ж中Ж", "\xC6?\xC6"},
                    Unencodable{"x\xFFy", "x?y"},     // not UTF-8
                    Unencodable{"x\xE2\x82", "x??"},  // cut short at the end
                    Unencodable{"\xC0\xAF", "??"}));  // overlong

// Every byte value from 1 to 255 must have a character of its own, even 0x98, which Windows-1251
// leaves unassigned. If two bytes shared a character, or one had none, the way back would give a
// different string.
TEST(Cp1251Test, EveryByteComesBackUnchanged) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
}

// The text shrinks from five bytes a round (two for Я, three for 中) to two, so 500000 bytes become
// 200000. A converter that sized its output by the input, or stopped at the first character it
// cannot hold, would show here.
TEST(Cp1251Test, LongTextWithManyUnencodableCharacters) {
  std::string utf8;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    utf8 += "Я中";
    expected += "\xDF?";
  }
  EXPECT_EQ(Utf8ToCp1251(utf8), expected);
}

struct Split {
  // Becomes part of the test's name, so it must be unique in the table and consist of letters and
  // digits.
  const char* name;
  // A std::string and not a C string, because some rows have a NUL inside the text and give their
  // length explicitly.
  std::string text;
  Items items;
};

class SplitLinesTest : public testing::TestWithParam<Split> {};

// The items are compared whole, so a lost empty line or a stray CR left on an item fails as
// clearly as a wrong count.
TEST_P(SplitLinesTest, SplitsAtEveryLineEnd) {
  EXPECT_EQ(SplitFavouritesLines(GetParam().text), GetParam().items);
}

// CR LF is one line end; a CR or an LF elsewhere is one by itself. Hence "a\n\rb" has two ends and
// an empty item between them, and "a\r\r\nb" splits as CR, then CR LF. A last line without an end
// counts only if it has text: "b" before a NUL is an item, while a NUL right after a line end adds
// none.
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

// The reverse of Split: here the items are given and the text is expected.
struct Join {
  const char* name;
  Items items;
  std::string text;
};

class JoinLinesTest : public testing::TestWithParam<Join> {};

// The last item gets its CR LF too, which is what tells a list of one empty item (two bytes) from
// a list without items (no bytes).
TEST_P(JoinLinesTest, EndsEveryItemWithCrLf) {
  EXPECT_EQ(JoinFavouritesLines(GetParam().items), GetParam().text);
}

// Each CR, LF or NUL inside an item turns into one space, so "a\r\nb" is written as "a  b" with
// two spaces. Left as they were, they would split the item or end the text when it is read back.
INSTANTIATE_TEST_SUITE_P(
    Items, JoinLinesTest,
    testing::Values(Join{"NoItems", {}, ""}, Join{"OneEmpty", {""}, "\r\n"},
                    Join{"Several", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
                    Join{"LineBreaksInItem", {"a\r\nb", "c\nd\re"}, "a  b\r\nc d e\r\n"},
                    Join{"NulInItem", {std::string("a\0b", 3)}, "a b\r\n"}),
    [](const testing::TestParamInfo<Join>& info) { return info.param.name; });

// Only the count is compared, because the texts do change: "\n" comes back as a single space. The
// count is what must hold for items to stay at their positions.
TEST(JoinLinesTest, ItemsWithLineBreaksReadBackAsTheSameNumberOfItems) {
  Items items = {"x\r\ny", "", "\n", std::string("\0", 1), "z"};
  EXPECT_EQ(SplitFavouritesLines(JoinFavouritesLines(items)).size(), items.size());
}

// --- files ---

std::string ReadBytes(const fs::path& path) {
  // Binary mode keeps CR, LF and NUL as they are on disk. A path that cannot be opened gives an
  // empty string, so an empty result alone does not prove that the file exists.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Creates or empties the file, but not a missing directory. The stream is closed on return, so
  // the bytes are in the file before the code under test opens it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh directory for each test, removed with everything in it.
class FavouritesFileTest : public testing::Test {
 protected:
  // mkdtemp() writes the chosen name over the X's in place, which is why it gets the string's own
  // buffer. dir_ is set only once the directory exists.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "favourites-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Tests take permissions away, and a subdirectory that cannot be listed could not be emptied.
  // The iterator hands out a directory before it enters it, so the rights are back in time.
  void TearDown() override {
    for (const fs::path& path : fs::recursive_directory_iterator(dir_))
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // Only builds the path; nothing needs to exist there.
  fs::path Path(const char* name) const { return dir_ / name; }
  std::string PathText(const char* name) const { return Path(name).string(); }

  // Names in the directory, so that no stray file goes unnoticed.
  std::vector<std::string> Names() const {
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    // Subdirectories are listed but not entered, and names that begin with a dot are included, so
    // a leftover temporary file shows up.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Set by SetUp() and removed by TearDown() with its contents, so tests keep whatever they make
  // below it.
  fs::path dir_;
};

// The round trip alone would pass with any encoding used both ways; the byte comparison pins the
// file to Windows-1251 with CR LF after each item.
TEST_F(FavouritesFileTest, RoundTripKeepsRussianTextsAndEmptyItems) {
  const Items items = {"Ёлка и ёж: sin(x)", "", "x^2-1", "", "комментарий № 3 «в кавычках»"};
  WriteFavouritesFile(PathText("comm.sdd"), items);
  EXPECT_EQ(ReadFavouritesFile(PathText("comm.sdd")), items);
  EXPECT_EQ(ReadBytes(Path("comm.sdd")),
            "\xA8\xEB\xEA\xE0 \xE8 \xB8\xE6: sin(x)\r\n\r\nx^2-1\r\n\r\n"
            "\xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9 \xB9 3 \xAB\xE2 "
            "\xEA\xE0\xE2\xFB\xF7\xEA\xE0\xF5\xBB\r\n");
}

// An empty item takes just its CR LF, so the three lists take 0, 2 and 6 bytes. Each pass writes
// over the file of the pass before, so old bytes must not survive either.
TEST_F(FavouritesFileTest, ListsOfEmptyItems) {
  for (const Items& items : {Items{}, Items{""}, Items{"", "", ""}}) {
    WriteFavouritesFile(PathText("form.sdd"), items);
    EXPECT_EQ(ReadBytes(Path("form.sdd")).size(), 2 * items.size());
    EXPECT_EQ(ReadFavouritesFile(PathText("form.sdd")), items);
  }
}

// The explicit length 33 carries the text past its NUL, which a plain literal would stop at. The
// item right before the NUL, "tg(x)", has no line end and still counts.
TEST_F(FavouritesFileTest, ReadsLineEndVariantsAndStopsAtNul) {
  WriteBytes(Path("form.sdd"),
             std::string("sin(x)\rcos(x)\n\xCF\xF0\xE8\r\n\r\ntg(x)\0junk\r\n", 33));
  EXPECT_EQ(ReadFavouritesFile(PathText("form.sdd")),
            (Items{"sin(x)", "cos(x)", "При", "", "tg(x)"}));
}

// Reading accepts the open last line, and writing closes it: four bytes become six while the items
// stay the same.
TEST_F(FavouritesFileTest, HandEditedFileWithoutLastLineEndReadsTheSameItems) {
  WriteBytes(Path("form.sdd"), "a\r\nb");
  Items items = ReadFavouritesFile(PathText("form.sdd"));
  EXPECT_EQ(items, (Items{"a", "b"}));
  WriteFavouritesFile(PathText("form.sdd"), items);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "a\r\nb\r\n");
}

// Reading has a side effect: a missing file comes into being with no bytes. The ASSERT comes first
// because fs::file_size() throws on a missing path.
TEST_F(FavouritesFileTest, MissingFileIsCreatedEmpty) {
  EXPECT_EQ(ReadFavouritesFile(PathText("form1.sdd")), Items{});
  ASSERT_TRUE(fs::is_regular_file(Path("form1.sdd")));
  EXPECT_EQ(fs::file_size(Path("form1.sdd")), 0u);
}

// The file is missing, so the failure is that of the creation step, EFCreateError and not
// EFOpenError. The missing directory must not be made on the way.
TEST_F(FavouritesFileTest, MissingFileInMissingDirectoryCannotBeCreated) {
  std::string path = (dir_ / "gone" / "form.sdd").string();
  try {
    ReadFavouritesFile(path);
    FAIL() << "no failure";
  } catch (const EFCreateError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Cannot create file \"" + path + "\". No such file or directory");
  }
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// A directory is an obstacle, not a missing file, so nothing is created in its place. The file
// inside shows that the directory was not swapped for an empty one.
TEST_F(FavouritesFileTest, DirectoryOfThatNameCannotBeOpened) {
  fs::create_directory(Path("form.sdd"));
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

// Opening a pipe for reading normally waits until someone opens it for writing. Nobody does here,
// so code that waited would hang the test instead of failing it.
TEST_F(FavouritesFileTest, PipeOfThatNameIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(PathText("form.sdd").c_str(), 0600), 0);
  EXPECT_THROW(ReadFavouritesFile(PathText("form.sdd")), EFOpenError);
  EXPECT_TRUE(fs::is_fifo(Path("form.sdd")));
}

TEST_F(FavouritesFileTest, FileWithoutReadPermissionCannotBeOpened) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which reads any file whatever its permissions; the "
                    "directory case covers a file that cannot be opened";
  WriteBytes(Path("form.sdd"), "a\r\n");
  fs::permissions(Path("form.sdd"), fs::perms::none);
  EXPECT_THROW(ReadFavouritesFile(PathText("form.sdd")), EFOpenError);
  // The right to read is given back only so that the test itself can look at the bytes.
  fs::permissions(Path("form.sdd"), fs::perms::owner_read);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "a\r\n");
}

TEST_F(FavouritesFileTest, MillionLinesAndBinaryBytes) {
  std::string text;
  // The three line ends take turns: items 0, 1 and 2 are "", "x" and "й" (byte 0xE9). No lone CR
  // is followed directly by an LF, so each round ends exactly one line and the count stays a
  // million.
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
    // 7919 shares no factor with 255, so the remainders run through all 255 values before
    // repeating: i = 0 gives byte 1, i = 1 gives 15. The LL is needed because the product reaches
    // about 31.7 billion, more than a 32-bit int holds.
    char c = static_cast<char>(1 + (i * 7919LL) % 255);
    binary += c == '\r' || c == '\n' ? 'q' : c;
  }
  WriteBytes(Path("form1.sdd"), binary + std::string(1, '\0') + "\r\nmore\r\n");
  Items read = ReadFavouritesFile(PathText("form1.sdd"));
  // No line end stands before the NUL, so four million bytes make a single item. They must also
  // fit within MaxFavouritesBytes.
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
  // One byte over the limit and without a line end, so that only the byte limit can refuse it.
  const std::string oneLine(MaxFavouritesBytes + 1, 'x');
  // With a limit of N items, N + 1 line ends make N + 1 items, and so do N line ends followed by
  // "x": the open last line counts. The NUL row is over the limit before its NUL, so the NUL does
  // not rescue it.
  const Case cases[] = {
      {"one line too many, ended", std::string(MaxFavouritesItems + 1, '\n')},
      {"one line too many, the last one open", std::string(MaxFavouritesItems, '\r') + "x"},
      {"one line too many, CR LF",
       [] {
         std::string text;
         // The <= is deliberate: it makes one pair more than the limit.
         for (std::size_t i = 0; i <= MaxFavouritesItems; ++i) text += "\r\n";
         return text;
       }()},
      {"one byte too many", oneLine},
      {"one byte too many before a NUL", oneLine + std::string(1, '\0') + "x"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("form.sdd"), c.bytes);
    try {
      ReadFavouritesFile(PathText("form.sdd"));
      // ADD_FAILURE and not FAIL, so that the remaining cases still run.
      ADD_FAILURE() << c.name << ": read";
    } catch (const EFOpenError& failure) {
      EXPECT_EQ(failure.what(), FavouritesTooLargeText(PathText("form.sdd"))) << c.name;
    }
    EXPECT_TRUE(ReadBytes(Path("form.sdd")) == c.bytes) << c.name;  // too long to print
  }
}

// The counterpart of the test above: exactly at each limit the text must be read. N - 1 line ends
// and an open last line make N items.
TEST_F(FavouritesFileTest, TextAtTheLimitsIsRead) {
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

// The old text is 15 bytes and the new one 5, so a write that did not shorten the file would leave
// an old tail behind.
TEST_F(FavouritesFileTest, WriteReplacesTheFileAndLeavesNothingBeside) {
  WriteBytes(Path("form.sdd"), "old\r\nold\r\nold\r\n");
  WriteFavouritesFile(PathText("form.sdd"), {"new"});
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"form.sdd"});
}

// The mode is 0640, which differs from what a new file commonly gets, so a replacement that did
// not take over the old file's permissions would be noticed.
TEST_F(FavouritesFileTest, ReplacedFileKeepsItsPermissions) {
  WriteBytes(Path("form.sdd"), "old\r\n");
  fs::permissions(Path("form.sdd"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFavouritesFile(PathText("form.sdd"), {"new"});
  EXPECT_EQ(fs::status(Path("form.sdd")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Replacing the path itself would turn the link into a plain file and leave the file in "store"
// old. Both halves are checked.
TEST_F(FavouritesFileTest, LinkKeepsPointingAtTheWrittenFile) {
  fs::create_directory(Path("store"));
  WriteBytes(Path("store") / "form.sdd", "old\r\n");
  fs::create_symlink(Path("store") / "form.sdd", Path("form.sdd"));
  WriteFavouritesFile(PathText("form.sdd"), {"new"});
  EXPECT_TRUE(fs::is_symlink(Path("form.sdd")));
  EXPECT_EQ(ReadBytes(Path("store") / "form.sdd"), "new\r\n");
}

TEST_F(FavouritesFileTest, WriteIntoMissingDirectoryFails) {
  std::string path = (dir_ / "gone" / "form.sdd").string();
  EXPECT_THROW(WriteFavouritesFile(path, {"a"}), EFCreateError);
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// Files may grow no larger than a limit while it is in force, as on a full
// disk: a write past it fails instead of ending the program.
class FileSizeLimit {
 public:
  // SIGXFSZ ends the process by default, so it is ignored before the limit is lowered; a write
  // past the limit then fails with "File too large". Only the soft limit moves, since an
  // unprivileged process could not raise the hard one again.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The reverse order of the constructor: the limit goes back first, so the default signal action
  // is never in force together with the low limit.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

// The text is written a piece of about a megabyte at a time: the failure may
// come in the first piece or in a later one.
TEST_F(FavouritesFileTest, FailedWriteLeavesTheOldFileWhole) {
  struct Case {
    rlim_t limit;
    std::size_t items;
  };
  // Each item is 29 bytes and a CR LF, 31 in all. 2000 items make 62000 bytes, which pass 4096 in
  // the first piece; 100000 make 3100000, and the limit of 1572864 lets the first piece through
  // and stops a later one.
  for (const Case& c : {Case{4096, 2000}, Case{1536 * 1024, 100000}}) {
    const std::string old = "sin(x)\r\n\xEF\xF0\xE8\xEC\xE5\xF0\r\n";
    WriteBytes(Path("comm.sdd"), old);
    Items many(c.items, "длинный комментарий к формуле");
    {
      // The limit holds for the whole process, so its scope covers only the write and ends before
      // the checks and the next round's WriteBytes().
      FileSizeLimit limit(c.limit);
      try {
        WriteFavouritesFile(PathText("comm.sdd"), many);
        ADD_FAILURE() << c.limit << ": no failure";
      } catch (const EWriteError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Cannot write file \"" + PathText("comm.sdd") + "\". File too large");
      }
    }
    EXPECT_EQ(ReadBytes(Path("comm.sdd")), old) << c.limit;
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
    // Each round holds a two-byte letter pair, a character that becomes "?" and a CR that becomes
    // a space, so a piece cut at a wrong place would show in the bytes.
    items.Append("Ёж中 " + n + "\r");
    expected += "\xA8\xE6? " + n + " \r\n";
  }
  // Guards the test itself: with less text there might be no boundary between pieces to check.
  ASSERT_GT(items.TextSize(), 2u * 1024 * 1024);
  WriteFavouritesItems(PathText("form.sdd"), items);
  EXPECT_TRUE(ReadBytes(Path("form.sdd")) == expected);  // too long to print
}

// The file is read 64 KB at a time: a CR LF split between two reads is one
// line end, so that a file of as many lines as the limit allows is read.
TEST_F(FavouritesFileTest, CrLfAcrossTwoReadsEndsOneLine) {
  // 65535 letters make the CR the last byte of the first read and the LF the first byte of the
  // second. Counted as two line ends they would make one item more than the limit, and the file
  // would be refused.
  const std::string first(64 * 1024 - 1, 'a');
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
    // If the reading throws, the record is lost with this variable. Tests that need what came
    // before a failure call files.ReadAll() with a vector of their own.
    std::vector<std::pair<FavouritesList, Items>> read;
    files.ReadAll([&](FavouritesList list, FavouritesItems items) {
      read.emplace_back(list, items.ToVector());
    });
    return read;
  }
};

// The same list of one item, "new", for every file.
const FavouritesItems& NewEverywhere(FavouritesList) {
  // Static, because the function returns a reference that must stay valid after the call.
  static const FavouritesItems items{"new"};
  return items;
}

TEST(FavouritesFilesPathTest, JoinsDirectoryAndFileName) {
  struct Case {
    const char* dir;
    FavouritesList list;
    const char* path;
  };
  // The root directory already ends in a slash and must not get a second one. The list commin goes
  // to comm.sdd, so the file name cannot be derived from the enumerator.
  for (const Case& c : {Case{"/home/user", FavouritesList::form, "/home/user/form.sdd"},
                        Case{"/home/user", FavouritesList::form1, "/home/user/form1.sdd"},
                        Case{"/home/user", FavouritesList::commin, "/home/user/comm.sdd"},
                        Case{"/", FavouritesList::form, "/form.sdd"}}) {
    EXPECT_EQ(FavouritesFiles(c.dir).PathOf(c.list), c.path) << c.dir;
  }
}

// The lists come as form, commin, form1, which is neither the order of the names on disk nor the
// order in which they are written.
TEST_F(FavouritesFilesTest, FirstStartCreatesTheThreeFilesEmptyInReadingOrder) {
  FavouritesFiles files(dir_.string());
  auto read = ReadAll(files);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].first, FavouritesList::form);
  EXPECT_EQ(read[1].first, FavouritesList::commin);
  EXPECT_EQ(read[2].first, FavouritesList::form1);
  for (const auto& [list, items] : read) EXPECT_TRUE(items.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
  for (const char* name : {"comm.sdd", "form.sdd", "form1.sdd"})
    EXPECT_EQ(fs::file_size(Path(name)), 0u) << name;
}

TEST_F(FavouritesFilesTest, WritesEachFileWithItsOwnList) {
  FavouritesFiles files(dir_.string());
  // WriteAll() skips files that were not read, so the reading must come first even though its
  // result is not used.
  ReadAll(files);
  const FavouritesItems form{"sin(x)", "x"};
  const FavouritesItems form1{"cos(x)", ""};
  const FavouritesItems commin{"волна", ""};
  // The return type is spelled out because a lambda would otherwise deduce a value and hand back a
  // copy instead of a reference to the list.
  files.WriteAll([&](FavouritesList list) -> const FavouritesItems& {
    switch (list) {
      case FavouritesList::form:
        return form;
      case FavouritesList::form1:
        return form1;
      case FavouritesList::commin:
        return commin;
    }
    return form;
  });
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "sin(x)\r\nx\r\n");
  EXPECT_EQ(ReadBytes(Path("form1.sdd")), "cos(x)\r\n\r\n");
  EXPECT_EQ(ReadBytes(Path("comm.sdd")), "\xE2\xEE\xEB\xED\xE0\r\n\r\n");
}

// A file that cannot be opened stops the reading; it and the files after it
// are not written at the end, whatever the lists then hold.
struct UnreadableCase {
  const char* name;
  const char* blocked;               // made a directory
  // In reading order, up to but not including the blocked file.
  std::vector<FavouritesList> read;  // what is read before the failure
};

// WithParamInterface adds only GetParam(); TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class UnreadableFileTest : public FavouritesFilesTest,
                           public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, StopsReadingAndIsLeftUntouched) {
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
  // The callback records into a local vector, so the lists delivered before the exception remain
  // known.
  EXPECT_THROW(files.ReadAll([&](FavouritesList list, FavouritesItems) { read.push_back(list); }),
               EFOpenError);
  EXPECT_EQ(read, GetParam().read);

  // Must not throw, although one of the three paths is still a directory.
  files.WriteAll(NewEverywhere);
  for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"}) {
    FavouritesList list = std::string(name) == "form.sdd"    ? FavouritesList::form
                          : std::string(name) == "form1.sdd" ? FavouritesList::form1
                                                             : FavouritesList::commin;
    // What was read decides what is written. With comm.sdd blocked, form.sdd becomes "new", while
    // form1.sdd, which comes after it in reading order, keeps its old line.
    bool wasRead = std::find(read.begin(), read.end(), list) != read.end();
    EXPECT_EQ(files.WasRead(list), wasRead) << name;
    if (std::string(name) == GetParam().blocked)
      EXPECT_EQ(ReadBytes(Path(name) / "inside"), "kept");
    else
      EXPECT_EQ(ReadBytes(Path(name)), wasRead ? "new\r\n" : std::string("old ") + name + "\r\n")
          << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    testing::Values(UnreadableCase{"Form", "form.sdd", {}},
                    UnreadableCase{"Comm", "comm.sdd", {FavouritesList::form}},
                    UnreadableCase{
                        "Form1", "form1.sdd", {FavouritesList::form, FavouritesList::commin}}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// The first file already fails, so no list counts as read, and the later write has nothing to do
// and throws nothing.
TEST_F(FavouritesFilesTest, FileAfterAFailedCreationIsNeitherCreatedNorWritten) {
  fs::path gone = dir_ / "gone";
  FavouritesFiles files(gone.string());
  EXPECT_THROW(ReadAll(files), EFCreateError);
  files.WriteAll(NewEverywhere);
  EXPECT_FALSE(fs::exists(gone));
}

// A file refused for its size counts as unread, like one that cannot be opened. form.sdd was read
// before it and is written; form1.sdd comes after it and is not even created.
TEST_F(FavouritesFilesTest, TooLargeFileIsNeitherKeptNorReplaced) {
  const std::string tooMany(MaxFavouritesItems + 1, '\n');
  WriteBytes(Path("comm.sdd"), tooMany);
  FavouritesFiles files(dir_.string());
  std::vector<std::pair<FavouritesList, Items>> read;
  EXPECT_THROW(files.ReadAll([&](FavouritesList list, FavouritesItems items) {
    read.emplace_back(list, items.ToVector());
  }),
               EFOpenError);
  ASSERT_EQ(read.size(), 1u);  // form.sdd, created empty; form1.sdd is not read
  EXPECT_FALSE(files.WasRead(FavouritesList::commin));
  files.WriteAll(NewEverywhere);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "new\r\n");
  EXPECT_TRUE(ReadBytes(Path("comm.sdd")) == tooMany);
  EXPECT_FALSE(fs::exists(Path("form1.sdd")));
}

TEST_F(FavouritesFilesTest, WriteFailureLeavesTheFilesAfterItAsTheyWere) {
  WriteBytes(Path("form.sdd"), "f1\r\n");
  WriteBytes(Path("form1.sdd"), "f2\r\n");
  WriteBytes(Path("comm.sdd"), "c\r\n");
  FavouritesFiles files(dir_.string());
  ReadAll(files);
  // form1.sdd turns into a directory while the program runs.
  fs::remove(Path("form1.sdd"));
  // The file was readable at the start, so it still counts as read and the write is attempted.
  // Writing goes form, form1, comm, unlike reading, so form.sdd is already new when form1.sdd
  // fails and comm.sdd is not reached.
  fs::create_directory(Path("form1.sdd"));
  EXPECT_THROW(files.WriteAll(NewEverywhere), EWriteError);
  EXPECT_EQ(ReadBytes(Path("form.sdd")), "new\r\n");
  EXPECT_TRUE(fs::is_directory(Path("form1.sdd")));
  EXPECT_EQ(ReadBytes(Path("comm.sdd")), "c\r\n");
  // The list also shows that the failed write left no temporary file.
  EXPECT_EQ(Names(), (std::vector<std::string>{"comm.sdd", "form.sdd", "form1.sdd"}));
}

}  // namespace
}  // namespace tracelon
