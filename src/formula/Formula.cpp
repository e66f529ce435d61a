// Preparation of typed formula text and substitution of the variable.
#include "formula/Formula.h"

#include <array>
#include <numbers>

#include "numeric/Failures.h"

namespace tracelon {

namespace {

bool StartsExp(const std::string& text, std::size_t i) { return text.compare(i, 3, "exp") == 0; }

}  // namespace

void PrepareFormula(std::string& text, std::string_view extraChars) {
  const char separator = DecimalSeparator();
  std::array<bool, 256> numberChar{};
  for (char digit = '0'; digit <= '9'; ++digit)
    numberChar[static_cast<unsigned char>(digit)] = true;
  numberChar[static_cast<unsigned char>(separator)] = true;
  for (char extra : extraChars) numberChar[static_cast<unsigned char>(extra)] = true;

  std::erase(text, ' ');
  if (text.empty()) throw EAccessViolation();

  // Lower case; the user's separator, either one, becomes the current one.
  const char otherSeparator = separator == '.' ? ',' : '.';
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == otherSeparator) {
      c = separator;
    }
  }

  // "pi" becomes its number, ":" a division sign, and bars pair in the order
  // they stand: the first opens "abs(", the next closes it with ")".
  const std::string piText = NumberToText(std::numbers::pi_v<Extended>);
  std::string rewritten;
  rewritten.reserve(text.size() + text.size() / 2);
  bool barOpen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'p' && i + 1 < text.size() && text[i + 1] == 'i') {
      rewritten += piText;
      ++i;
    } else if (c == ':') {
      rewritten += '/';
    } else if (c == '|') {
      rewritten += barOpen ? ")" : "abs(";
      barOpen = !barOpen;
    } else {
      rewritten += c;
    }
  }

  // Marking: every run of number characters between two "#"; the letters of
  // "exp" are never number characters.
  std::string marked;
  marked.reserve(rewritten.size() * 2 + 2);
  std::size_t i = 0;
  while (i < rewritten.size()) {
    if (StartsExp(rewritten, i)) {
      marked += "exp";
      i += 3;
    } else if (numberChar[static_cast<unsigned char>(rewritten[i])]) {
      marked += '#';
      while (i < rewritten.size() && numberChar[static_cast<unsigned char>(rewritten[i])] &&
             !StartsExp(rewritten, i)) {
        marked += rewritten[i++];
      }
      marked += '#';
    } else {
      marked += rewritten[i++];
    }
  }
  text = std::move(marked);
}

std::string SubstituteVariable(const std::string& text, char variable, Extended value) {
  // Each occurrence in the given text is replaced once; the value's text is
  // never searched again, so a variable character that the number text
  // happens to contain cannot make the replacement go on without end.
  const std::string number = NumberToText(value);
  std::string result;
  result.reserve(text.size() + number.size() * 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool middleOfExp =
        c == 'x' && i > 0 && text[i - 1] == 'e' && i + 1 < text.size() && text[i + 1] == 'p';
    if (c == variable && !middleOfExp) {
      result += number;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace tracelon
