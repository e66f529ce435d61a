/*
 * Records a save of several files and, from that record, settles one that was cut short.
 * WriteFavouritesJournal stores the paths of each file together with the device and inode of its
 * temporary file; RecoverFavouritesJournal reads them back through ParseJournal, which refuses a
 * cut-off text or targets it was not given. Because a rename keeps the inode, comparing it shows
 * which files already hold their new text. Recovery then finishes the remaining renames or, if a
 * new text is lost or a rename fails, has RollBack restore the old ones. The journal is removed
 * last, and stays if rolling back fails.
 */
#include "favourites/FavouritesJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "files/FileDescriptor.h"
#include "files/FileSystem.h"
#include "numeric/Failures.h"

namespace tracelon {

namespace {

// ParseJournal takes a text only if it starts with exactly these bytes, so a change to the fields
// needs another header, or old journals would be misread.
constexpr std::string_view Header = "Tracelon favourites journal 1\n";
// Written last: a journal cut off while being written lacks it and is refused.
constexpr std::string_view End = "end\n";
// Target, temporary file, kept link, whether the target existed, device and inode: the number and
// order must agree in JournalText and ParseJournal.
constexpr std::size_t Fields = 6;
// Three entries of paths as long as the system allows, and more.
constexpr std::size_t MaxJournalBytes = 64 * 1024;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string text(Header);
  for (const JournalEntry& entry : entries) {
    // Each field ends with a NUL, which no path can contain, so spaces and line ends in paths need
    // no escaping. An empty backup still writes its NUL and keeps the count at six.
    for (const std::string& field :
         {entry.target, entry.temp, entry.backup, std::string(entry.existed ? "1" : "0"),
          std::to_string(entry.device), std::to_string(entry.inode)}) {
      text += field;
      text += '\0';
    }
  }
  text += End;
  return text;
}

// The file's bytes, up to MaxJournalBytes; nullopt when it cannot be read
// or is longer.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe of that name would wait for a writer before fstat could
  // refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // One byte more than allowed: filling it shows that the file is too long, without trusting the
  // size fstat gave.
  std::string text(MaxJournalBytes + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t put = ::read(fd, text.data() + got, text.size() - got);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return std::nullopt;
    if (put == 0) break;
    got += static_cast<std::size_t>(put);
  }
  if (got > MaxJournalBytes) return std::nullopt;
  text.resize(got);
  return text;
}

bool ParseNumber(const std::string& text, std::uint64_t& number) {
  // The largest 64-bit number, 18446744073709551615, has 20 digits. On false, `number` may hold a
  // partial value.
  if (text.empty() || text.size() > 20) return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Whether `name` is a temporary file or kept link of this program's kind
// beside `target`: ".NAME.<pid>-<n><suffix>" in its directory.
bool BesideTarget(const std::string& name, const std::string& target, std::string_view suffix) {
  if (DirectoryOf(name) != DirectoryOf(target)) return false;
  const std::string prefix = "." + NameOf(target) + ".";
  const std::string own = NameOf(name);
  // The length test leaves at least one character between prefix and suffix, so the two cannot
  // overlap and the lengths subtracted below do not wrap.
  if (own.size() <= prefix.size() + suffix.size() || own.compare(0, prefix.size(), prefix) != 0 ||
      own.compare(own.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string_view number(own.data() + prefix.size(),
                                own.size() - prefix.size() - suffix.size());
  // For the target "form.sdd", ".form.sdd.4321-7.tmp" leaves "4321-7", which passes; "-7", "4321-"
  // and "4321-7-2" do not.
  const std::size_t dash = number.find('-');
  return dash != std::string_view::npos && dash > 0 && dash + 1 < number.size() &&
         number.find_first_not_of("0123456789-") == std::string_view::npos &&
         number.find('-', dash + 1) == std::string_view::npos;
}

// The entries of a journal's text, when it is whole and names only
// temporary files and kept links beside files among `targets`.
std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view text,
                                                      const std::vector<std::string>& targets) {
  // The length is tested before the end is looked at; in a shorter text, the subtraction in the
  // last test would wrap.
  if (text.substr(0, Header.size()) != Header || text.size() < Header.size() + End.size() ||
      text.substr(text.size() - End.size()) != End)
    return std::nullopt;
  text = text.substr(Header.size(), text.size() - Header.size() - End.size());
  std::vector<std::string> fields;
  while (!text.empty()) {
    const std::size_t nul = text.find('\0');
    // Text after the last NUL means a broken field, so the whole journal is refused rather than
    // used in part.
    if (nul == std::string_view::npos) return std::nullopt;
    fields.emplace_back(text.substr(0, nul));
    text.remove_prefix(nul + 1);
  }
  if (fields.empty() || fields.size() % Fields != 0) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < fields.size(); i += Fields) {
    JournalEntry entry{fields[i], fields[i + 1], fields[i + 2], fields[i + 3] == "1"};
    // Recovery renames and deletes the paths it finds here, so one bad field refuses the whole
    // journal. An empty backup is accepted: there may be no kept link.
    if ((fields[i + 3] != "0" && fields[i + 3] != "1") ||
        !ParseNumber(fields[i + 4], entry.device) || !ParseNumber(fields[i + 5], entry.inode) ||
        std::find(targets.begin(), targets.end(), entry.target) == targets.end() ||
        !BesideTarget(entry.temp, entry.target, ".tmp") ||
        (!entry.backup.empty() && !BesideTarget(entry.backup, entry.target, ".old")))
      return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Whether the file at `path` is the temporary file of `entry`.
bool IsTheTemporaryFile(const std::string& path, const JournalEntry& entry) {
  // The name alone proves nothing, as the target had a file before the save too. Device and inode
  // survive a rename, so a match at the target means that the rename took place, and a match at
  // the temporary name that it is still to do.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         static_cast<std::uint64_t>(info.st_dev) == entry.device &&
         static_cast<std::uint64_t>(info.st_ino) == entry.inode;
}

// Targets can lie outside the journal's directory when links were resolved, so each distinct
// directory is flushed once.
void SyncDirectoriesOf(const std::string& journal, const std::vector<JournalEntry>& entries) {
  std::vector<std::string> dirs{DirectoryOf(journal)};
  for (const JournalEntry& entry : entries) {
    const std::string dir = DirectoryOf(entry.target);
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  for (const std::string& dir : dirs) SyncDirectory(dir);
}

// Puts the old text back in every file that holds its new one; false, with
// `failure`, when one cannot be.
bool RollBack(const std::vector<JournalEntry>& entries, std::string& failure) {
  // A failure does not stop the loop: the remaining files are still put back. With several
  // failures, the last one's text is reported.
  bool all = true;
  for (const JournalEntry& entry : entries) {
    if (!IsTheTemporaryFile(entry.target, entry)) continue;  // still the old file
    // There was no file before the save, so going back means removing the new one.
    if (!entry.existed) {
      if (::unlink(entry.target.c_str()) != 0) {
        failure = "новый файл " + Quoted(entry.target) + " не удалось убрать (" +
                  SystemReason(errno) + ")";
        all = false;
      }
    } else if (entry.backup.empty()) {
      failure = "прежний текст файла " + Quoted(entry.target) + " не сохранился";
      all = false;
    } else if (::rename(entry.backup.c_str(), entry.target.c_str()) != 0) {
      failure = "прежний текст файла " + Quoted(entry.target) + " не удалось вернуть (" +
                SystemReason(errno) + ")";
      all = false;
    }
  }
  return all;
}

}  // namespace

void WriteFavouritesJournal(const std::string& path, const std::vector<JournalEntry>& entries) {
  // `error` is a copy of errno taken before the unlink here can change it. The unlink removes a
  // half-written journal.
  const auto fail = [&](int error) {
    ::unlink(path.c_str());
    return EWriteError("Не удалось записать журнал сохранения " + Quoted(path) + " (" +
                       SystemReason(error) + ").");
  };
  // A journal left by a save that never began its renames goes.
  ::unlink(path.c_str());
  // O_EXCL makes a new file or fails, so a file or link put there since the unlink is not written
  // through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw fail(errno);
  FileDescriptor file(fd);
  int error = 0;
  if (!WriteAll(fd, JournalText(entries), error)) throw fail(error);
  // The bytes are flushed before the directories: a name that reached the disk ahead of its
  // contents could leave an empty journal after a power cut.
  if (::fsync(fd) != 0) throw fail(errno);
  if (const int closeError = file.Close(); closeError != 0) throw fail(closeError);
  // The targets' directories are flushed as well, since the temporary files and kept links named
  // in the journal lie there.
  SyncDirectoriesOf(path, entries);
}

JournalRecovery RecoverFavouritesJournal(const std::string& path,
                                         const std::vector<std::string>& targets) {
  JournalRecovery recovery;
  const std::optional<std::string> text = ReadSmallFile(path);
  if (!text) {
    // A missing journal is the usual case and nothing is done. An unreadable or overlong regular
    // file is removed; a folder or a link of that name stays.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    return recovery;
  }
  const std::optional<std::vector<JournalEntry>> entries = ParseJournal(*text, targets);
  if (!entries) {
    ::unlink(path.c_str());
    return recovery;
  }

  // A file whose temporary file is gone and which does not hold it either
  // has lost its new text: the save cannot be completed.
  bool complete = true;
  // Tells a save with renames still to do from one that had made them all and lacked just the
  // cleanup; the latter is reported as None.
  bool pending = false;
  for (const JournalEntry& entry : *entries) {
    // With two files of which the first was renamed, the first matches at its target and the
    // second at its temporary name: `complete` stays true, `pending` becomes true, and the second
    // rename finishes the save.
    if (IsTheTemporaryFile(entry.temp, entry)) {
      pending = true;
    } else if (!IsTheTemporaryFile(entry.target, entry)) {
      complete = false;
    }
  }
  if (complete) {
    for (const JournalEntry& entry : *entries) {
      if (!IsTheTemporaryFile(entry.temp, entry)) continue;
      if (::rename(entry.temp.c_str(), entry.target.c_str()) != 0) {
        recovery.failure = "файл " + Quoted(entry.target) + " не удалось заменить новым (" +
                           SystemReason(errno) + ")";
        complete = false;
        // The renames made so far, now and before the interruption, are undone by RollBack below.
        break;
      }
    }
    if (complete)
      recovery.outcome =
          pending ? JournalRecovery::Outcome::Completed : JournalRecovery::Outcome::None;
  }
  if (!complete) {
    std::string failure;
    // On failure it returns before the cleanup, so the journal, temporary files and kept links
    // stay for another try at the next start.
    if (!RollBack(*entries, failure)) {
      recovery.outcome = JournalRecovery::Outcome::Failed;
      recovery.failure = recovery.failure.empty() ? failure : recovery.failure + "; " + failure;
      return recovery;
    }
    recovery.outcome = JournalRecovery::Outcome::RolledBack;
    // A failed rename may have left its reason here, but the files agree again.
    recovery.failure.clear();
  }
  // The renames are flushed before the kept links go; otherwise a power cut could lose both a
  // rename and the old text needed to undo it.
  SyncDirectoriesOf(path, *entries);
  for (const JournalEntry& entry : *entries) {
    // The inode is checked again so that another file under this name is not removed. A kept link
    // that RollBack moved back is gone, and its failed unlink is ignored.
    if (IsTheTemporaryFile(entry.temp, entry)) ::unlink(entry.temp.c_str());
    if (!entry.backup.empty()) ::unlink(entry.backup.c_str());
  }
  ::unlink(path.c_str());
  // The journal's name goes after the other leftovers, so a stop during the cleanup leaves it for
  // the next start to work through again.
  SyncDirectory(DirectoryOf(path));
  return recovery;
}

}  // namespace tracelon
