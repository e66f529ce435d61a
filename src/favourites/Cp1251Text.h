// Text of the favourites files: Windows-1251, one byte per character. The
// program holds UTF-8; these convert between the two as iconv does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tracelon {

// Every byte becomes its character. The one byte Windows-1251 leaves
// unassigned (0x98) becomes the control character of the same number, as
// the Windows converter reads it, so that it is written back unchanged.
std::string Cp1251ToUtf8(std::string_view cp1251);
// The same appended to `out`, and the number of bytes it appends.
void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251);
std::size_t Cp1251Utf8Size(std::string_view cp1251);

// Every character becomes its byte; a character Windows-1251 cannot hold,
// and every byte that is not part of well-formed UTF-8, becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);
// The number of bytes Utf8ToCp1251 gives, without making them.
std::size_t Utf8Cp1251Size(std::string_view utf8);

}  // namespace tracelon
