// A save of one or more favourites files as one. Add() writes each file's new
// text into a temporary file beside it (beside the file a link points to, so
// that the link stays a link) and flushes it to disk; Commit() then puts every
// temporary file in its file's place. Until Commit() no file is touched, so a
// failure of any Add() replaces none of them; a failure during Commit() puts
// back the files it had already replaced. Temporary files that do not take a
// file's place are removed, also when the save is dropped without Commit().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "favourites/FavouritesItems.h"

namespace tracelon {

class FavouritesSave {
 public:
  // `journal`: where Commit() of more than one file keeps its journal
  // (FavouritesJournal) while it renames; empty: none.
  explicit FavouritesSave(std::string journal = {});
  ~FavouritesSave();
  FavouritesSave(const FavouritesSave&) = delete;
  FavouritesSave& operator=(const FavouritesSave&) = delete;

  // Writes `items` as the new text of the file at `path`: every item followed
  // by CR LF, in Windows-1251, a piece at a time. A file that is replaced
  // keeps its permission bits (and its owner where the system allows it).
  // Raises, with a Russian message that names the file and the reason:
  // EWriteError when the file is read-only (no write permission for this
  // program, or none for anybody), is a directory or no regular file, or when
  // writing the temporary file fails; EFCreateError when the temporary file
  // cannot be made. The temporary file is then gone and the file untouched.
  void Add(const std::string& path, const FavouritesItems& items);

  // Puts every temporary file in its file's place and flushes the directory.
  // With more than one file and a journal, the journal is on disk from before
  // the first rename to after the last. Raises EWriteError when the journal
  // cannot be written (no file is replaced then) or when a file cannot take
  // its place: the files replaced
  // before it get their old text back (by hard links made beforehand), the
  // other temporary files are removed, and the message names the file and
  // the reason, and any file that could not be put back.
  void Commit();

  // The files that hold their new text though Commit() failed: those that
  // could not be put back. Empty after every other failure.
  const std::vector<std::string>& LeftReplaced() const;

 private:
  struct File {
    std::string path;    // as given
    std::string target;  // the file itself, links resolved
    std::string temp;    // the new text
    std::string backup;  // a hard link to the old file during Commit()
    bool existed = false;
    // The temporary file's identity.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };

  void PutBack(File& file);
  void Discard();

  std::string journal_;
  std::vector<File> files_;
  std::vector<std::string> leftReplaced_;
};

}  // namespace tracelon
