#include "fav_unit/Cp1251Text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tracelon {

namespace {

constexpr const char* Cp1251Name = "CP1251";
constexpr const char* Utf8Name = "UTF-8";

// One iconv conversion, closed at the end of its scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("No converter from ") + from + " to " + to + ": " +
                               std::strerror(errno));
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in + inLeft) as it can into [out, out + outLeft);
  // moves the pointers on. Returns 0 when all was converted, else errno.
  int Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    char* source = const_cast<char*>(in);
    std::size_t result = iconv(cd_, &source, &inLeft, &out, &outLeft);
    in = source;
    if (result != static_cast<std::size_t>(-1)) return 0;
    // The callers give room for the longest result.
    if (errno == E2BIG) throw std::logic_error("Conversion result longer than its room");
    return errno;
  }

  // Back to the initial state after a failure in the middle of the text.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

void AppendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The bytes that iconv does not assign a character in Windows-1251.
const std::array<bool, 256>& UnassignedBytes() {
  static const std::array<bool, 256> unassigned = [] {
    std::array<bool, 256> table{};
    Converter decode(Utf8Name, Cp1251Name);
    for (int byte = 0x80; byte < 0x100; ++byte) {
      char in = static_cast<char>(byte);
      const char* inPtr = &in;
      std::size_t inLeft = 1;
      char out[8];
      char* outPtr = out;
      std::size_t outLeft = sizeof out;
      table[byte] = decode.Convert(inPtr, inLeft, outPtr, outLeft) != 0;
      decode.Reset();
    }
    return table;
  }();
  return unassigned;
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its
// code point; 0 when it is not well formed.
std::size_t Utf8Sequence(std::string_view text, unsigned& codePoint) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned lead = byte(0);
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || length > text.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  static constexpr unsigned Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < Smallest[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint < 0xE000) return 0;
  return length;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
  // No character of Windows-1251 takes more than three bytes in UTF-8.
  std::string out(cp1251.size() * 3, '\0');
  Converter decode(Utf8Name, Cp1251Name);
  const char* in = cp1251.data();
  std::size_t inLeft = cp1251.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  std::string unassigned;
  while (inLeft > 0 && decode.Convert(in, inLeft, outPtr, outLeft) != 0) {
    // A byte without a character: its control character of the same number.
    unassigned.clear();
    AppendUtf8(unassigned, static_cast<unsigned char>(*in));
    std::memcpy(outPtr, unassigned.data(), unassigned.size());
    outPtr += unassigned.size();
    outLeft -= unassigned.size();
    ++in;
    --inLeft;
    decode.Reset();
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  // Never more bytes than the UTF-8 text has.
  std::string out(utf8.size(), '\0');
  Converter encode(Cp1251Name, Utf8Name);
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0 && encode.Convert(in, inLeft, outPtr, outLeft) != 0) {
    unsigned codePoint = 0;
    std::size_t length = Utf8Sequence(std::string_view(in, inLeft), codePoint);
    bool ownByte =
        length > 0 && codePoint >= 0x80 && codePoint < 0xA0 && UnassignedBytes()[codePoint];
    *outPtr++ = ownByte ? static_cast<char>(codePoint) : '?';
    --outLeft;
    if (length == 0) length = 1;
    in += length;
    inLeft -= length;
    encode.Reset();
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace tracelon
