/*
 * Splitting hands the whole text to FavouritesItems, while joining adds up the final size first
 * and then appends item by item through AppendFavouritesLine.
 */
#include "favourites/FavouritesText.h"

#include <algorithm>

#include "favourites/FavouritesItems.h"

namespace tracelon {

std::vector<std::string> SplitFavouritesLines(std::string_view text) {
  return FavouritesItems::FromLines(std::string(text)).ToVector();
}

void AppendFavouritesLine(std::string& text, std::string_view item) {
  const std::size_t start = text.size();
  text.append(item);
  // Starts at the new item, so the line ends already in the text survive: "a\nb" becomes "a b".
  std::replace_if(
      text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
      [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
  text += "\r\n";
}

std::string JoinFavouritesLines(const std::vector<std::string>& items) {
  std::size_t size = 0;
  for (const std::string& item : items) size += item.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& item : items) AppendFavouritesLine(text, item);
  return text;
}

}  // namespace tracelon
