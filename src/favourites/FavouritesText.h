// The lines of a favourites file, as bytes: reading the file's text into its
// items and writing items as the file's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tracelon {

// The items of a file's text. A line ends at CR LF, at a lone CR or at a lone
// LF; a last line without a line end is still an item, an empty line is an
// empty item, and a NUL byte ends the text. Empty text: no items.
std::vector<std::string> SplitFavouritesLines(std::string_view text);

// Every item followed by CR LF, the last one too; no items: empty text. A CR,
// LF or NUL inside an item is written as a blank, so that every item stays
// one line and the files keep their entries in step.
std::string JoinFavouritesLines(const std::vector<std::string>& items);
// One item so, appended to `text`.
void AppendFavouritesLine(std::string& text, std::string_view item);

}  // namespace tracelon
