/*
 * Maps each list to its file in one directory and moves the three lists between disk and the
 * caller's callbacks. ReadAll records in read_ which files were read, and WriteAll skips the rest,
 * so it writes nothing before a ReadAll.
 */
#include "fav_unit/FavouritesFiles.h"

#include <utility>

#include "fav_unit/FavouritesFile.h"

namespace tracelon {

namespace {

// The order decides what a failure leaves out: if "comm.sdd" fails, "form1.sdd" stays unread too,
// and WriteAll then writes only "form.sdd".
constexpr FavouritesList ReadOrder[] = {FavouritesList::form, FavouritesList::commin,
                                        FavouritesList::form1};
constexpr FavouritesList WriteOrder[] = {FavouritesList::form, FavouritesList::form1,
                                         FavouritesList::commin};

// The enumerators 0 to 2 index read_, so a further list needs a longer array.
std::size_t IndexOf(FavouritesList list) { return static_cast<std::size_t>(list); }

}  // namespace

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
  return "form.sdd";
}

const std::string& FavouritesFiles::Dir() const { return dir_; }

std::string FavouritesFiles::PathOf(FavouritesList list) const {
  std::string path = dir_;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + FileName(list);
}

void FavouritesFiles::ReadAll(const Loader& load) {
  for (FavouritesList list : ReadOrder) {
    FavouritesItems items = ReadFavouritesItems(PathOf(list));
    // Reached only when the read did not throw.
    read_[IndexOf(list)] = true;
    load(list, std::move(items));
  }
}

bool FavouritesFiles::WasRead(FavouritesList list) const { return read_[IndexOf(list)]; }

void FavouritesFiles::WriteAll(const Source& items) const {
  for (FavouritesList list : WriteOrder) {
    if (WasRead(list)) WriteFavouritesItems(PathOf(list), items(list));
  }
}

}  // namespace tracelon
