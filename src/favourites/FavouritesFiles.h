// The three favourites files of a directory: "form.sdd" (formula F1 of every
// entry), "form1.sdd" (formula F2) and "comm.sdd" (the comment), line i of
// each making entry i. They are written as one: a file whose list changed is
// replaced only together with every other file whose list changed, or none
// is, and a journal beside them lets the next start finish or undo a save
// that a killed program left half done. When the three cannot be kept in
// step this run (one of them could not be read, or another program holds
// them), none is written at all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "favourites/FavouritesItems.h"

namespace tracelon {

enum class FavouritesList { form, form1, commin };

class FavouritesFiles {
 public:
  // `dir`: the directory, without a trailing "/" except for the root.
  explicit FavouritesFiles(std::string dir);

  static const char* FileName(FavouritesList list);
  const std::string& Dir() const;
  std::string PathOf(FavouritesList list) const;

  // The journal of a save of several files (FavouritesJournal), beside them.
  static constexpr const char* JournalName = ".favourites.journal";
  std::string JournalPath() const;

  // At start-up, while this program holds the directory's lock and before
  // ReadAll: a save that an ended program left half done (its journal) is
  // completed or rolled back, then the temporary files and kept links that
  // ended programs left beside the files are removed. What was done is for
  // the user to be told, once; an empty text when there was nothing to do.
  // When the files cannot be brought back in step, none is written while
  // this object lives.
  struct RecoveryNotice {
    std::string text;
    bool warning = false;  // else for information
  };
  RecoveryNotice Recover();

  // Reads "form.sdd", "comm.sdd" and "form1.sdd", in this order, handing each
  // list to `load` as it is read; a missing file is created empty. The first
  // failure ends the reading and is raised: the files after it are not read,
  // and none of the three is written while this object lives (a file that
  // was not read must keep what it holds, and the others must stay in step
  // with it).
  using Loader = std::function<void(FavouritesList, FavouritesItems)>;
  void ReadAll(const Loader& load);

  // None of the files is written from now on. `notice`: what the first change
  // of the lists tells the user (TakeNotice); the first reason given stays.
  void KeepAsTheyAre(std::string notice);
  bool KeptAsTheyAre() const;

  // The list differs from its file: it changed since it was read or last
  // written.
  void Changed(FavouritesList list);
  bool HasChanged(FavouritesList list) const;

  // Once a list has changed while the files are kept as they are: the notice
  // KeepAsTheyAre was given, the first time only. Empty otherwise.
  std::string TakeNotice();

  // Writes the files whose lists changed, as one (FavouritesSave), with the
  // items `items` gives for each; a file whose list did not change keeps its
  // bytes. On success no list counts as changed any more. On failure none of
  // the files is replaced, the lists still count as changed (the next write
  // tries again), and EWriteError says in Russian which file failed, why,
  // and what happens to the entries; `last`: whether there is no next write
  // (the program ends). Does nothing while the files are kept as they are.
  // The lists `items` gives are read in place: they must outlive the call.
  using Source = std::function<const FavouritesItems&(FavouritesList)>;
  void WriteChanged(const Source& items, bool last = false);

 private:
  std::string InDir(const char* name) const;
  void RemoveLeftovers() const;

  std::string dir_;
  std::array<bool, 3> changed_{};
  bool kept_ = false;
  std::string notice_;
  bool noticeGiven_ = false;
};

// The notice when the files of `dir` are held by another running program,
// `pid` its process (0: not known), by the lock file `lock`.
std::string HeldByAnotherProgramText(const std::string& dir, std::int64_t pid,
                                     const std::string& lock);
// The notice when a folder with files stands where the lock file `lock`
// belongs.
std::string LockIsAFolderText(const std::string& lock);

// When the working directory, where the favourites files are, cannot be told
// at start-up (it was deleted); `reason`: the system's words. The report at
// start-up, and the notice at the first change.
std::string NoWorkingDirectoryText(const std::string& reason);
std::string NoWorkingDirectoryNotice(const std::string& reason);

}  // namespace tracelon
