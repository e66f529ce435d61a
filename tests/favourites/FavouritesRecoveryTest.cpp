// A save of several favourites files that a program did not live to finish,
// and what ended programs leave beside the files: the journal of a save is on
// disk from before its first rename to after its last, and the next start
// completes the save or rolls it back, so that the three files always hold
// the same entries; then it removes the temporary files and kept links of
// programs that no longer run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DirectoryEvents.h"
#include "FavouritesTestDirectory.h"
#include "FileFailures.h"
#include "favourites/FavouritesFiles.h"
#include "favourites/FavouritesJournal.h"
#include "favourites/FavouritesSave.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

const char* const Files[] = {"form.sdd", "form1.sdd", "comm.sdd"};  // in the order of renames

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class FavouritesRecoveryTest : public FavouritesFileTest {
 protected:
  std::string Old(const char* name) const { return std::string("old ") + name + "\r\n"; }
  std::string New(const char* name) const { return std::string("new ") + name + "\r\n"; }
  std::string Leftover(const char* name, pid_t pid, const char* suffix) const {
    return "." + std::string(name) + "." + std::to_string(pid) + "-0" + suffix;
  }

  // The three files as a save of a new entry into all three leaves them when
  // its program, `pid`, is killed after `renamed` of its renames: each new
  // text in a temporary file, each old file kept by a hard link, the journal
  // on disk, the first `renamed` files replaced.
  void InterruptSave(int renamed, pid_t pid) {
    std::vector<JournalEntry> entries;
    for (const char* name : Files) {
      WriteBytes(Path(name), Old(name));
      JournalEntry entry{PathText(name), (dir_ / Leftover(name, pid, ".tmp")).string(),
                         (dir_ / Leftover(name, pid, ".old")).string()};
      WriteBytes(entry.temp, New(name));
      ASSERT_EQ(::link(entry.target.c_str(), entry.backup.c_str()), 0);
      struct stat info {};
      ASSERT_EQ(::stat(entry.temp.c_str(), &info), 0);
      entry.device = info.st_dev;
      entry.inode = info.st_ino;
      entries.push_back(entry);
    }
    WriteFavouritesJournal(Journal(), entries);
    for (int i = 0; i < renamed; ++i)
      ASSERT_EQ(::rename(entries[i].temp.c_str(), entries[i].target.c_str()), 0);
  }

  std::string Journal() const { return PathText(FavouritesFiles::JournalName); }

  // The texts of the three files: all old, or all new.
  void ExpectInStep(bool renewed, const std::string& what) const {
    for (const char* name : Files)
      EXPECT_EQ(ReadBytes(Path(name)), renewed ? New(name) : Old(name)) << what << ": " << name;
  }

  std::string Interrupted() const {
    return "Прошлый запуск Tracelon был прерван посреди сохранения избранного в папке \"" +
           dir_.string() + "\"";
  }
};

// Written before the first rename, removed after the last; the old files'
// links go after the journal. A save of one file needs none: its rename is
// the whole change.
TEST_F(FavouritesRecoveryTest, JournalIsOnDiskFromBeforeTheFirstRenameToAfterTheLast) {
  for (const char* name : Files) WriteBytes(Path(name), Old(name));
  DirectoryEvents events(dir_.string());
  ASSERT_TRUE(events.Watching());
  FavouritesFiles files(dir_.string());
  FavouritesItems items{"new"};
  for (FavouritesList list : {FavouritesList::form, FavouritesList::form1, FavouritesList::commin})
    files.Changed(list);
  files.WriteChanged([&](FavouritesList) -> const FavouritesItems& { return items; });

  std::vector<std::string> seen;
  for (const std::string& event : events.Take()) {
    if (event.find(".tmp") == std::string::npos && event.find(".old") == std::string::npos)
      seen.push_back(event);
  }
  EXPECT_EQ(seen,
            (Texts{"create .favourites.journal", "written .favourites.journal", "renamed form.sdd",
                   "renamed form1.sdd", "renamed comm.sdd", "removed .favourites.journal"}));
  EXPECT_EQ(Names(), (Texts{"comm.sdd", "form.sdd", "form1.sdd"}));

  files.Changed(FavouritesList::commin);
  files.WriteChanged([&](FavouritesList) -> const FavouritesItems& { return items; });
  for (const std::string& event : events.Take())
    EXPECT_EQ(event.find(FavouritesFiles::JournalName), std::string::npos) << event;
}

// Killed after 0, 1, 2 or 3 renames: every temporary file left takes its
// place, and the user is told so where one did; the journal, the links and
// the temporary files go.
TEST_F(FavouritesRecoveryTest, SaveInterruptedBetweenRenamesIsCompleted) {
  const pid_t ended = EndedProcess();
  for (int renamed = 0; renamed <= 3; ++renamed) {
    InterruptSave(renamed, ended);
    FavouritesFiles files(dir_.string());
    const FavouritesFiles::RecoveryNotice notice = files.Recover();
    const std::string what = std::to_string(renamed) + " renamed";
    ExpectInStep(true, what);
    EXPECT_EQ(notice.text, renamed == 3 ? ""
                                        : Interrupted() +
                                              ". Сохранение доведено до конца: три файла "
                                              "избранного снова согласованы и содержат "
                                              "последнее изменение.")
        << what;
    EXPECT_FALSE(notice.warning) << what;
    EXPECT_FALSE(files.KeptAsTheyAre()) << what;
    EXPECT_EQ(Names(), (Texts{"comm.sdd", "form.sdd", "form1.sdd"})) << what;
  }
}

// A temporary file gone (removed by hand, lost with a disk): the save cannot
// be completed, and the file already replaced gets its old text back.
TEST_F(FavouritesRecoveryTest, SaveWithATemporaryFileMissingIsRolledBack) {
  const pid_t ended = EndedProcess();
  InterruptSave(1, ended);
  fs::remove(dir_ / Leftover("comm.sdd", ended, ".tmp"));
  FavouritesFiles files(dir_.string());
  const FavouritesFiles::RecoveryNotice notice = files.Recover();
  ExpectInStep(false, "rolled back");
  EXPECT_EQ(notice.text, Interrupted() +
                             ", и часть нового сохранения пропала. Файлы избранного возвращены к "
                             "виду до этого сохранения и снова согласованы; последнее изменение "
                             "в них не попало.");
  EXPECT_TRUE(notice.warning);
  EXPECT_EQ(Names(), (Texts{"comm.sdd", "form.sdd", "form1.sdd"}));
}

// A journal cut short was being written when the program ended: no rename
// had begun. A journal that names other files is none of this program's.
// Either is removed, and the files stay as they are.
TEST_F(FavouritesRecoveryTest, JournalCutShortOrNamingOtherFilesChangesNothing) {
  const pid_t ended = EndedProcess();
  struct Case {
    const char* name;
    void (*spoil)(const std::string& journal, const fs::path& dir);
  };
  const Case cases[] = {
      {"cut short", [](const std::string& journal,
                       const fs::path&) { fs::resize_file(journal, fs::file_size(journal) - 2); }},
      {"another target",
       [](const std::string& journal, const fs::path& dir) {
         std::string text = ReadBytes(journal);
         const std::string form = (dir / "form.sdd").string();
         text.replace(text.find(form), form.size(), (dir / "other.sdd").string());
         WriteBytes(journal, text);
       }},
      {"empty", [](const std::string& journal, const fs::path&) { WriteBytes(journal, ""); }},
  };
  for (const Case& c : cases) {
    InterruptSave(0, ended);
    c.spoil(Journal(), dir_);
    FavouritesFiles files(dir_.string());
    EXPECT_EQ(files.Recover().text, "") << c.name;
    ExpectInStep(false, c.name);
    // The leftovers of the ended program go all the same.
    EXPECT_EQ(Names(), (Texts{"comm.sdd", "form.sdd", "form1.sdd"})) << c.name;
  }
}

// The files cannot be brought in step (here a rename onto an append-only
// file fails): with the file already replaced put back, the save is rolled
// back; where that fails too, the journal and what it names stay for the
// next start, which finishes the roll-back, and nothing is written this run.
TEST_F(FavouritesRecoveryTest, RecoveryThatCannotRenameRollsBackOrKeepsTheJournal) {
  const pid_t ended = EndedProcess();
  InterruptSave(1, ended);
  {
    AppendOnlyFile comm(PathText("comm.sdd"));
    if (!comm.Set()) GTEST_SKIP() << comm.Why();
    FavouritesFiles files(dir_.string());
    EXPECT_TRUE(files.Recover().warning);
  }
  ExpectInStep(false, "rolled back");
  // The link to the append-only file could not be removed with it; the next
  // start removes it.
  EXPECT_EQ(FavouritesFiles(dir_.string()).Recover().text, "");
  EXPECT_EQ(Names(), (Texts{"comm.sdd", "form.sdd", "form1.sdd"}));

  InterruptSave(1, ended);
  {
    AppendOnlyFile comm(PathText("comm.sdd"));
    AppendOnlyFile form(PathText("form.sdd"));
    FavouritesFiles files(dir_.string());
    const FavouritesFiles::RecoveryNotice notice = files.Recover();
    EXPECT_EQ(notice.text,
              Interrupted() + ", и согласовать файлы избранного не удалось: файл \"" +
                  PathText("comm.sdd") +
                  "\" не удалось заменить новым (Operation not permitted); прежний текст файла \"" +
                  PathText("form.sdd") +
                  "\" не удалось вернуть (Operation not permitted). Избранное в этот раз не будет "
                  "сохранено; при следующем запуске программа попробует снова.");
    EXPECT_TRUE(files.KeptAsTheyAre());
    EXPECT_TRUE(fs::exists(Journal()));
    EXPECT_TRUE(fs::exists(dir_ / Leftover("form.sdd", ended, ".old")));
  }
  // Once the cause is gone, the next start puts back what it could not.
  FavouritesFiles files(dir_.string());
  EXPECT_TRUE(files.Recover().warning);
  ExpectInStep(false, "rolled back at the next start");
  EXPECT_EQ(Names(), (Texts{"comm.sdd", "form.sdd", "form1.sdd"}));
}

// Temporary files and kept links of programs that have ended go, beside a
// link's file too; those of running programs (this one, its parent), other
// names and folders stay.
TEST_F(FavouritesRecoveryTest, LeftoversOfEndedProgramsAreRemoved) {
  const pid_t ended = EndedProcess();
  fs::create_directory(Path("store"));
  WriteBytes(Path("store") / "form1.sdd", "");
  fs::create_symlink(Path("store") / "form1.sdd", Path("form1.sdd"));
  WriteBytes(Path("form.sdd"), "");
  WriteBytes(Path("comm.sdd"), "");
  const Texts gone = {Leftover("form.sdd", ended, ".tmp"), Leftover("form.sdd", ended, ".old"),
                      Leftover("comm.sdd", ended, ".tmp")};
  const Texts kept = {Leftover("form.sdd", ::getpid(), ".tmp"),
                      Leftover("comm.sdd", ::getppid(), ".old"), ".form.sdd.notes",
                      ".form.sdd.12-x.tmp", ".other.sdd." + std::to_string(ended) + "-0.tmp"};
  for (const std::string& name : gone) WriteBytes(dir_ / name, "left");
  for (const std::string& name : kept) WriteBytes(dir_ / name, "kept");
  const std::string linked = Leftover("form1.sdd", ended, ".tmp");
  WriteBytes(Path("store") / linked, "left");
  fs::create_directory(dir_ / Leftover("comm.sdd", ended, ".old"));

  FavouritesFiles files(dir_.string());
  EXPECT_EQ(files.Recover().text, "");
  Texts expected = kept;
  for (const char* name : {"comm.sdd", "form.sdd", "form1.sdd", "store"})
    expected.emplace_back(name);
  expected.push_back(Leftover("comm.sdd", ended, ".old"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  EXPECT_FALSE(fs::exists(Path("store") / linked));
}

}  // namespace
}  // namespace tracelon
