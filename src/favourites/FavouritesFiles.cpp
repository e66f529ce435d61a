/*
 * Keeps three favourites lists in step with their files over one run of the program. At start-up
 * Recover settles an interrupted save and clears leftovers, then ReadAll hands the lists over;
 * after that Changed marks lists, and WriteChanged gives the marked ones to one FavouritesSave and
 * clears the marks once its Commit returns. A failed recovery or read sets kept_ through
 * KeepAsTheyAre; from then on WriteChanged returns at once, while TakeNotice gives the stored
 * reason a single time. Nothing here resets kept_, so it holds for the object's life.
 */
#include "favourites/FavouritesFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "favourites/FavouritesFile.h"
#include "favourites/FavouritesJournal.h"
#include "favourites/FavouritesSave.h"
#include "files/FileSystem.h"
#include "numeric/Failures.h"

namespace tracelon {

namespace {

// If form1.sdd cannot be read, the loader has by then been given the other two lists.
constexpr FavouritesList ReadOrder[] = {FavouritesList::form, FavouritesList::commin,
                                        FavouritesList::form1};
// The order in which changed files are added to a save; Recover and RemoveLeftovers go through the
// files in the same order.
constexpr FavouritesList WriteOrder[] = {FavouritesList::form, FavouritesList::form1,
                                         FavouritesList::commin};

// The enumerators have no explicit values, so form, form1 and commin give 0, 1 and 2, their places
// in changed_. Another list would need a larger array.
std::size_t IndexOf(FavouritesList list) { return static_cast<std::size_t>(list); }

// The process that left a temporary file or a kept link, from the end of its
// name after ".form.sdd.": "<pid>-<n>.tmp" or "<pid>-<n>.old"; 0 for a name
// of another kind.
std::int64_t LeftoverProcess(std::string_view rest) {
  // "4321-7.tmp" loses its suffix, leaving "4321-7" with the dash at 4, and gives 4321; "-7.tmp"
  // and "4321-.old" give 0.
  for (std::string_view suffix : {".tmp", ".old"}) {
    if (rest.size() <= suffix.size() || rest.substr(rest.size() - suffix.size()) != suffix)
      continue;
    const std::string_view number = rest.substr(0, rest.size() - suffix.size());
    const std::size_t dash = number.find('-');
    // Up to 18 digits fit in a signed 64-bit number, so the sum below cannot overflow. The part
    // after the dash must be digits alone, which also rules out a second dash.
    if (dash == 0 || dash == std::string_view::npos || dash > 18 || dash + 1 == number.size() ||
        number.find_first_not_of("0123456789", dash + 1) != std::string_view::npos ||
        number.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
      return 0;
    std::int64_t pid = 0;
    for (char c : number.substr(0, dash)) pid = pid * 10 + (c - '0');
    return pid;
  }
  return 0;
}

// Whether a process of that number runs (also one this program may not
// signal).
bool ProcessRunning(std::int64_t pid) {
  // Signal 0 delivers nothing and just checks whether the process exists. EPERM means that it
  // does, but under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Ends a failure text with a full stop unless it has one, so that another sentence can follow; an
// empty text stays empty.
std::string Sentence(std::string text) {
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string UnreadText(const std::string& path, const std::string& failure) {
  return "Избранное в этот раз не будет сохранено. При запуске не удалось прочитать файл \"" +
         path + "\": " + Sentence(failure) +
         " Чтобы не потерять того, что в нём есть, и не развести строки трёх файлов, ни один "
         "из файлов избранного не перезаписывается, пока программа работает.";
}

// `noneReplaced` adds that the old files are intact, so it must be true just when the save left no
// file replaced. `last` chooses between saying that unsaved changes are lost and that the program
// will try again.
std::string NotSavedText(const std::string& failure, bool noneReplaced, bool last) {
  std::string text = "Избранное не сохранено. " + failure;
  if (noneReplaced) text += " Файлы избранного остались прежними.";
  text += last ? " Изменения избранного, не попавшие в файлы, потеряны."
               : " Записи остаются в окне «Избранное»: программа попробует сохранить их снова "
                 "при следующем изменении и при выходе.";
  return text;
}

}  // namespace

std::string HeldByAnotherProgramText(const std::string& dir, std::int64_t pid,
                                     const std::string& lock) {
  // A pid of 0 leaves the process out of the brackets, which then name the lock file alone.
  const std::string process = pid > 0 ? "процесс " + std::to_string(pid) + ", " : "";
  return "Избранное в этот раз не будет сохранено: файлы избранного в папке \"" + dir +
         "\" держит другая запущенная программа Tracelon (" + process + "файл блокировки \"" +
         lock + "\")" +
         ". Чтобы не затереть её записи, эта программа их не перезаписывает: то, что вы добавите "
         "или удалите здесь, останется только до её закрытия.";
}

std::string LockIsAFolderText(const std::string& lock) {
  return "Избранное в этот раз не будет сохранено: на месте файла блокировки \"" + lock +
         "\" стоит папка с файлами, и программа не может отметить, что файлы избранного держит "
         "она. Удалите или переименуйте эту папку; то, что вы добавите или удалите здесь, "
         "останется только до закрытия программы.";
}

std::string NoWorkingDirectoryText(const std::string& reason) {
  return "Не удалось узнать рабочую папку программы, в которой хранятся файлы избранного (" +
         reason + "): избранное не прочитано.";
}

std::string NoWorkingDirectoryNotice(const std::string& reason) {
  return "Избранное в этот раз не будет сохранено: при запуске не удалось узнать рабочую папку "
         "программы, в которой хранятся файлы избранного (" +
         reason +
         "). То, что вы добавите или удалите здесь, останется только до закрытия "
         "программы.";
}

FavouritesFiles::FavouritesFiles(std::string dir) : dir_(std::move(dir)) {}

const char* FavouritesFiles::FileName(FavouritesList list) {
  switch (list) {
    case FavouritesList::form:
      return "form.sdd";
    case FavouritesList::form1:
      return "form1.sdd";
    case FavouritesList::commin:
      return "comm.sdd";
  }
  // Reached for a value outside the enumeration. The switch has no default, so a compiler can warn
  // about an enumerator without a case.
  return "form.sdd";
}

const std::string& FavouritesFiles::Dir() const { return dir_; }

std::string FavouritesFiles::InDir(const char* name) const {
  std::string path = dir_;
  // "/" gives "/form.sdd" without a doubled slash, and an empty directory gives the bare name,
  // relative to the working directory.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

std::string FavouritesFiles::JournalPath() const { return InDir(JournalName); }

FavouritesFiles::RecoveryNotice FavouritesFiles::Recover() {
  std::vector<std::string> targets;
  // The journal's targets are compared with these as plain strings, so both must be spelled alike:
  // a journal naming another spelling of the same path would be discarded.
  for (FavouritesList list : WriteOrder) targets.push_back(ResolvedPath(PathOf(list)));
  const JournalRecovery recovery = RecoverFavouritesJournal(JournalPath(), targets);
  const std::string interrupted =
      "Прошлый запуск Tracelon был прерван посреди сохранения избранного в папке \"" + dir_ + "\"";
  RecoveryNotice notice;
  switch (recovery.outcome) {
    case JournalRecovery::Outcome::None:
      break;
    case JournalRecovery::Outcome::Completed:
      notice.text = interrupted +
                    ". Сохранение доведено до конца: три файла избранного снова согласованы и "
                    "содержат последнее изменение.";
      break;
    case JournalRecovery::Outcome::RolledBack:
      notice.text = interrupted +
                    ", и часть нового сохранения пропала. Файлы избранного возвращены к виду до "
                    "этого сохранения и снова согласованы; последнее изменение в них не попало.";
      notice.warning = true;
      break;
    case JournalRecovery::Outcome::Failed:
      notice.text = interrupted +
                    ", и согласовать файлы избранного не удалось: " + recovery.failure +
                    ". Избранное в этот раз не будет сохранено; при следующем запуске программа "
                    "попробует снова.";
      notice.warning = true;
      // This case returns before RemoveLeftovers: the temporary files and kept links are what the
      // next start needs to try again.
      KeepAsTheyAre("Избранное в этот раз не будет сохранено: файлы избранного в папке \"" + dir_ +
                    "\" не согласованы после прерванного сохранения (" + recovery.failure +
                    "). То, что вы добавите или удалите здесь, останется только до закрытия "
                    "программы.");
      return notice;
  }
  RemoveLeftovers();
  return notice;
}

void FavouritesFiles::RemoveLeftovers() const {
  for (FavouritesList list : WriteOrder) {
    const std::string target = ResolvedPath(PathOf(list));
    const std::string dir = DirectoryOf(target);
    // The dot after the name keeps the lists apart: ".form.sdd." does not match a leftover of
    // form1.sdd.
    const std::string prefix = "." + NameOf(target) + ".";
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) continue;
    // Names are gathered first and the files removed after the folder is closed, because removing
    // entries while reading a directory may change what readdir returns.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
      if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix)
        names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : names) {
      const std::int64_t pid = LeftoverProcess(name.substr(prefix.size()));
      // Another running copy may still be writing its temporary file, so its leftovers stay, as do
      // this process's own. If an ended process's number is in use again, the file waits for a
      // later start.
      if (pid <= 0 || pid == ::getpid() || ProcessRunning(pid)) continue;
      const std::string path = dir + "/" + name;
      struct stat info {};
      // lstat looks at the name itself, so a link or a folder with a matching name is left alone.
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
  }
}

std::string FavouritesFiles::PathOf(FavouritesList list) const { return InDir(FileName(list)); }

void FavouritesFiles::ReadAll(const Loader& load) {
  for (FavouritesList list : ReadOrder) {
    const std::string path = PathOf(list);
    FavouritesItems items;
    try {
      items = ReadFavouritesItems(path);
    } catch (const std::exception& failure) {
      // Writing is barred before the exception leaves, so a caller that catches it and goes on
      // cannot replace the unread file through WriteChanged.
      KeepAsTheyAre(UnreadText(path, failure.what()));
      throw;
    }
    load(list, std::move(items));
  }
}

void FavouritesFiles::KeepAsTheyAre(std::string notice) {
  if (kept_) return;
  kept_ = true;
  notice_ = std::move(notice);
}

bool FavouritesFiles::KeptAsTheyAre() const { return kept_; }

void FavouritesFiles::Changed(FavouritesList list) { changed_[IndexOf(list)] = true; }

bool FavouritesFiles::HasChanged(FavouritesList list) const { return changed_[IndexOf(list)]; }

std::string FavouritesFiles::TakeNotice() {
  bool anyChanged = false;
  for (bool changed : changed_) anyChanged = anyChanged || changed;
  // Asking before a list has changed gives an empty text and does not use the notice up.
  if (!kept_ || noticeGiven_ || !anyChanged) return {};
  noticeGiven_ = true;
  return notice_;
}

void FavouritesFiles::WriteChanged(const Source& items, bool last) {
  if (kept_) return;
  // Declared outside the try so that the handler can still ask it which files were left replaced.
  FavouritesSave save(JournalPath());
  bool any = false;
  try {
    for (FavouritesList list : WriteOrder) {
      if (!HasChanged(list)) continue;
      save.Add(PathOf(list), items(list));
      any = true;
    }
    if (!any) return;
    save.Commit();
  } catch (const Exception& failure) {
    throw EWriteError(NotSavedText(failure.what(), save.LeftReplaced().empty(), last));
  }
  // Reached only after Commit returned; an exception leaves the marks, so the next call takes the
  // same lists again.
  changed_ = {};
}

}  // namespace tracelon
