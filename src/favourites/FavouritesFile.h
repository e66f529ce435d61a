// One favourites file on disk: its items as UTF-8 texts, the file in
// Windows-1251 with CR LF after every item.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "favourites/FavouritesItems.h"

namespace tracelon {

// The items of the file at `path`. A missing file is created empty and gives
// no items. Raises EFOpenError when the file exists but cannot be opened or
// read (a directory or a device of that name included), EFCreateError when a
// missing file cannot be created. The text ends at its first NUL byte; what
// follows is not read.
//
// A text of more than MaxFavouritesBytes bytes or MaxFavouritesItems lines is
// not one the program wrote: it is refused with EFOpenError and the message
// FavouritesTooLargeText, like a file that cannot be opened, so that it is
// neither held in memory nor replaced at the end.
FavouritesItems ReadFavouritesItems(const std::string& path);
// The same items, one string each.
std::vector<std::string> ReadFavouritesFile(const std::string& path);

inline constexpr std::size_t MaxFavouritesBytes = 64 * 1024 * 1024;
inline constexpr std::size_t MaxFavouritesItems = 1000000;
// The message for the file at `path`.
std::string FavouritesTooLargeText(const std::string& path);

// Whether the file of `items` with `item` appended would still be read: no
// more than MaxFavouritesItems lines and MaxFavouritesBytes bytes, as it is
// written. An add that would pass them is refused, so that the next start
// can read what this one writes.
bool FitsAfterAppend(const FavouritesItems& items, std::string_view item);
// The message when an add is refused for the file at `path`.
std::string FavouritesAddRefusedText(const std::string& path);

// Writes `items` as the file at `path`, created anew or replaced, through a
// temporary file beside it that takes its place only when whole and flushed
// (FavouritesSave): a failure leaves the old file as it was. A link keeps
// pointing at the file; a replaced file keeps its permissions. Raises
// EFCreateError when the temporary file cannot be made, EWriteError when the
// file may not be replaced or writing or putting it in place fails.
void WriteFavouritesItems(const std::string& path, const FavouritesItems& items);
// The same from one string an item.
void WriteFavouritesFile(const std::string& path, const std::vector<std::string>& items);

}  // namespace tracelon
