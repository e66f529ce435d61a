/*
 * Splits a text into one item per line and joins items back, keeping their number and order.
 */
#include "fav_unit/FavouritesText.h"

namespace tracelon {

std::vector<std::string> SplitFavouritesLines(std::string_view text) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at < text.size()) {
    // An empty line gives an empty item, but a final line end adds none: "a\r\n\r\nb\r\n" gives
    // "a", "", "b".
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    items.emplace_back(text.substr(at, end - at));
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return items;
}

std::string JoinFavouritesLines(const std::vector<std::string>& items) {
  std::size_t size = 0;
  for (const std::string& item : items) size += item.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& item : items) {
    // A break inside an item would split it in two and shift the entries after it.
    for (char c : item) text += c == '\r' || c == '\n' || c == '\0' ? ' ' : c;
    text += "\r\n";
  }
  return text;
}

}  // namespace tracelon
