// The three favourites files of a directory: "form.sdd" (formula F1 of every
// entry), "form1.sdd" (formula F2) and "comm.sdd" (the comment), line i of
// each making entry i.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "fav_unit/FavouritesItems.h"

namespace tracelon {

enum class FavouritesList { form, form1, commin };

class FavouritesFiles {
 public:
  // `dir`: the directory, without a trailing "/" except for the root.
  explicit FavouritesFiles(std::string dir);

  static const char* FileName(FavouritesList list);
  const std::string& Dir() const;
  std::string PathOf(FavouritesList list) const;

  // Reads "form.sdd", "comm.sdd" and "form1.sdd", in this order, handing each
  // list to `load` as it is read; a missing file is created empty. The first
  // failure ends the reading and is raised: the files after it are not read.
  using Loader = std::function<void(FavouritesList, FavouritesItems)>;
  void ReadAll(const Loader& load);

  // Whether ReadAll read the list's file (or created it empty).
  bool WasRead(FavouritesList list) const;

  // Writes "form.sdd", "form1.sdd" and "comm.sdd", in this order, with the
  // items `items` gives for each. A file that was not read is left as it is:
  // writing it would put an empty list in place of entries the user still
  // has. The first failure ends the writing and is raised: the files after it
  // keep their contents. The lists `items` gives are read in place: they
  // must outlive the call.
  using Source = std::function<const FavouritesItems&(FavouritesList)>;
  void WriteAll(const Source& items) const;

 private:
  std::string dir_;
  std::array<bool, 3> read_{};
};

}  // namespace tracelon
