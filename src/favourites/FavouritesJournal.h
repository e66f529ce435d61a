// The journal of a save of several favourites files: which temporary file
// takes which file's place, and the hard link that keeps each old file. It is
// written and flushed to disk before the first rename and removed after the
// last, so that a program killed between the renames leaves behind what the
// next start needs to bring the files back in step: every temporary file
// still there takes its place (each was whole before the journal was
// written), or, where one is missing, the files already replaced get their
// old text back from the kept links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tracelon {

struct JournalEntry {
  std::string target;   // the file, links resolved
  std::string temp;     // its new text
  std::string backup;   // a hard link to the old file; empty: none
  bool existed = true;  // whether there was an old file
  // The temporary file's identity, which the file has once renamed.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Writes the journal at `path` and flushes it and the directories of the
// entries' files to disk. Raises EWriteError, with a Russian sentence that
// names it and gives the reason, when it cannot; no journal is left then.
void WriteFavouritesJournal(const std::string& path, const std::vector<JournalEntry>& entries);

// What the start-up did with a journal found.
struct JournalRecovery {
  enum class Outcome {
    None,        // no journal, or nothing was left to do
    Completed,   // the temporary files left took their places
    RolledBack,  // the files replaced got their old text back
    Failed,      // the files could not be brought back in step
  };
  Outcome outcome = Outcome::None;
  std::string failure;  // Failed: which file and why
};

// Deals with the journal at `path`, if there is one, for a save of files
// among `targets` (links resolved): completes the save, or rolls it back,
// then removes the journal, the kept links and the temporary files it names.
// A journal that is cut short (the program ended while writing it, before
// any rename) or names other files is removed and changes nothing. When the
// files cannot be brought in step, the journal and what it names are left
// for the next start.
JournalRecovery RecoverFavouritesJournal(const std::string& path,
                                         const std::vector<std::string>& targets);

}  // namespace tracelon
