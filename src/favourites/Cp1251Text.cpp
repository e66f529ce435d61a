#include "favourites/Cp1251Text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tracelon {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The characters of the bytes, as iconv's Windows-1251 converter reads them;
// taken from it once. Converting through these tables instead of
// calling iconv on every text keeps the time linear however many characters
// Windows-1251 cannot hold: iconv stops at each of them, and its restart costs
// much more than a look-up.
struct Cp1251Tables {
  // Every byte's character in UTF-8, and its length.
  std::array<std::array<char, 4>, 256> utf8{};
  std::array<std::uint8_t, 256> utf8Length{};
  // The byte of every character of the Basic Multilingual Plane, "?" for
  // those Windows-1251 cannot hold; every byte's character lies there.
  std::vector<char> toByte = std::vector<char>(0x10000, '?');
};

Cp1251Tables MakeTables() {
  iconv_t decode = iconv_open("UTF-32LE", "CP1251");
  if (decode == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("No Windows-1251 converter: ") + std::strerror(errno));
  Cp1251Tables tables;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char* inPtr = &in;
    std::size_t inLeft = 1;
    unsigned char out[4] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    char32_t character = static_cast<char32_t>(byte);
    if (iconv(decode, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
        outLeft == 0) {
      character = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    } else {
      // A byte without a character (0x98): the control character of the same
      // number, as the Windows converter reads it.
      iconv(decode, nullptr, nullptr, nullptr, nullptr);
    }
    if (character < tables.toByte.size()) tables.toByte[character] = static_cast<char>(byte);
    std::string sequence;
    AppendUtf8(sequence, character);
    std::copy(sequence.begin(), sequence.end(), tables.utf8[byte].begin());
    tables.utf8Length[byte] = static_cast<std::uint8_t>(sequence.size());
  }
  iconv_close(decode);
  return tables;
}

const Cp1251Tables& Tables() {
  static const Cp1251Tables tables = MakeTables();
  return tables;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, with
// its character; 0 when it is not well formed.
std::size_t Utf8Sequence(std::string_view text, char32_t& character) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
  if (length == 0 || length > text.size()) return 0;
  char32_t c = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  character = c;
  return length;
}

}  // namespace

std::size_t Cp1251Utf8Size(std::string_view cp1251) {
  const Cp1251Tables& tables = Tables();
  std::size_t size = 0;
  for (char byte : cp1251) size += tables.utf8Length[static_cast<unsigned char>(byte)];
  return size;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251) {
  const Cp1251Tables& tables = Tables();
  const std::size_t start = out.size();
  out.resize(start + Cp1251Utf8Size(cp1251));
  char* put = out.data() + start;
  char* const end = out.data() + out.size();
  std::size_t at = 0;
  // Four bytes a character, of which the next one writes over those that do
  // not belong: no branch on the byte, which would be mispredicted for text
  // of mixed letters.
  for (; at < cp1251.size() && end - put >= 4; ++at) {
    const auto byte = static_cast<unsigned char>(cp1251[at]);
    std::memcpy(put, tables.utf8[byte].data(), 4);
    put += tables.utf8Length[byte];
  }
  for (; at < cp1251.size(); ++at) {
    const auto byte = static_cast<unsigned char>(cp1251[at]);
    std::memcpy(put, tables.utf8[byte].data(), tables.utf8Length[byte]);
    put += tables.utf8Length[byte];
  }
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  AppendCp1251AsUtf8(out, cp1251);
  return out;
}

namespace {

// The Windows-1251 text of `utf8`, handed to `run` a run of ASCII at a time
// and to `byte` a byte at a time for every other character.
template <typename Run, typename Byte>
void ConvertUtf8(std::string_view utf8, Run&& run, Byte&& byte) {
  const Cp1251Tables& tables = Tables();
  std::size_t at = 0;
  while (at < utf8.size()) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      // A run of ASCII goes over as it is.
      std::size_t end = at + 1;
      while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
      run(utf8.substr(at, end - at));
      at = end;
      continue;
    }
    char32_t character = 0;
    const std::size_t length = Utf8Sequence(utf8.substr(at), character);
    if (length == 0) {
      byte('?');
      ++at;
      continue;
    }
    byte(character < tables.toByte.size() ? tables.toByte[character] : '?');
    at += length;
  }
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ConvertUtf8(
      utf8, [&](std::string_view ascii) { out.append(ascii); }, [&](char c) { out += c; });
  return out;
}

std::size_t Utf8Cp1251Size(std::string_view utf8) {
  std::size_t size = 0;
  ConvertUtf8(
      utf8, [&](std::string_view ascii) { size += ascii.size(); }, [&](char) { ++size; });
  return size;
}

}  // namespace tracelon
