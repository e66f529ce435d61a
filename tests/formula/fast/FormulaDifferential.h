// The compiled evaluation against the rewriting: formulas drawn from the
// engine's grammar (and texts that break it), x values where results turn,
// and one comparison of everything a caller can observe. Shared by the test
// suite and the fuzz target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "formula/Formula.h"
#include "formula/fast/CompiledFormula.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace tracelon::differential {

// What a caller sees of one evaluation.
struct Observed {
  bool returned = false;  // false: a failure left the call
  bool success = false;
  std::string failure;  // the class of the failure that left it
  Extended output = 0;
};

inline bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

inline bool operator==(const Observed& a, const Observed& b) {
  return a.returned == b.returned && a.success == b.success && a.failure == b.failure &&
         SameBits(a.output, b.output);
}

template <typename Evaluation>
Observed Observe(Extended preset, Evaluation evaluate) {
  Observed seen;
  seen.output = preset;
  try {
    seen.success = evaluate(seen.output);
    seen.returned = true;
  } catch (const Exception& failure) {
    seen.failure = failure.ClassName();
  }
  return seen;
}

inline Observed ByRewriting(const std::string& prepared, Extended x, Extended preset) {
  return Observe(preset, [&](Extended& output) {
    return EvaluateFormula(SubstituteVariable(prepared, 'x', x), output);
  });
}

inline Observed ByCompiled(CompiledFormula& formula, Extended x, Extended preset) {
  return Observe(preset, [&](Extended& output) { return formula.Evaluate(x, output); });
}

inline std::string Describe(const Observed& seen) {
  if (!seen.returned) return "raise " + seen.failure + " output " + NumberToText(seen.output);
  char bits[64];
  unsigned char bytes[10];
  std::memcpy(bytes, &seen.output, sizeof bytes);
  std::snprintf(bits, sizeof bits, " (%02x%02x %02x%02x%02x%02x%02x%02x%02x%02x)", bytes[9],
                bytes[8], bytes[7], bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1],
                bytes[0]);
  char value[64];
  std::snprintf(value, sizeof value, "%.21Lg", seen.output);
  return std::string(seen.success ? "ok " : "fail ") + value + bits;
}

// Typed formula texts from the grammar the engine reads: numbers in both
// separators, x alone and joined with digits, pi, the eleven function names
// and some that are not, operators with signs before terms, bars,
// parentheses closed and left open, blanks, capitals; and, now and then, a
// character dropped, doubled or put in that breaks the text.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(uint64_t seed) : random_(seed) {}

  std::string Next() {
    budget_ = 1 + Below(5);  // how deep it nests: mostly small formulas
    std::string text = Expression(0);
    const int mutations = Below(10) < 8 ? 0 : 1 + Below(2);
    for (int i = 0; i < mutations && !text.empty(); ++i) Mutate(text);
    return text;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

  template <std::size_t N>
  const char* Pick(const char* const (&choices)[N]) {
    return choices[Below(static_cast<int>(N))];
  }

  std::string Expression(int depth) {
    std::string text = Term(depth);
    const int more = Below(depth >= budget_ ? 2 : 3);
    for (int i = 0; i < more; ++i) {
      static const char* const Operators[] = {"+", "-", "*", "/", "^", ":", "+", "-", "*"};
      text += Pick(Operators);
      if (Below(30) == 0) text += "-";  // a sign after an operator fails
      text += Term(depth);
    }
    return text;
  }

  std::string Term(int depth) {
    std::string text;
    const int signs = Below(8) == 0 ? 1 + Below(3) : 0;
    for (int i = 0; i < signs; ++i) text += Below(2) ? "-" : "+";
    if (Below(14) == 0) text += " ";
    return text + Factor(depth);
  }

  std::string Factor(int depth) {
    const int choice = depth >= budget_ ? Below(3) : Below(11);
    switch (choice) {
      case 0:
        return Number();
      case 1:
      case 2:
        return Variable();
      case 3:
      case 4: {
        std::string text = Function();
        if (Below(3) == 0) return text + (Below(2) ? " " : "") + Factor(depth + 1);
        return text + "(" + Expression(depth + 1) + Close();
      }
      case 5:
      case 6:
        return "(" + Expression(depth + 1) + Close();
      case 7:
        return "|" + Expression(depth + 1) + (Below(6) == 0 ? "" : "|");
      case 8:
        return Factor(depth + 1) + "^" + Factor(depth + 1);
      case 9:
        return Number() + Factor(depth + 1);  // 2sin(x): a sum of two terms
      default:
        return Below(2) ? "pi" : "2pi";
    }
  }

  std::string Close() { return Below(10) == 0 ? "" : ")"; }

  std::string Variable() {
    static const char* const Joined[] = {"2x", "x2", "xx", "x,5", "x.5"};
    if (Below(12) == 0) return Pick(Joined);
    return Below(5) == 0 ? "X" : "x";
  }

  std::string Function() {
    static const char* const Names[] = {"sin",   "cos", "tg",  "ctg", "arcsin", "arccos",
                                        "arctg", "abs", "ln",  "lg",  "exp",    "Sin",
                                        "COS",   "sin", "cos", "exp", "abs",    "arctg"};
    static const char* const Odd[] = {"log", "sqrt", "e", "sincos", "cossin"};
    return Below(15) == 0 ? Pick(Odd) : Pick(Names);
  }

  std::string Number() {
    static const char* const Fixed[] = {"0",
                                        "1",
                                        "2",
                                        "2,5",
                                        "2.5",
                                        "0,001",
                                        "10",
                                        "3",
                                        "0,5",
                                        "100",
                                        "7",
                                        "0,1",
                                        "1000000000000000000000",
                                        "0,0000000000001",
                                        "123456789012345678",
                                        "11356,5",
                                        "2147483648"};
    static const char* const Odd[] = {"1,2,3", "1.2,3", "1e5", "1E4932", "5,", ",5"};
    if (Below(20) == 0) return Pick(Odd);
    if (Below(3) == 0) {
      // A decimal of up to 17 digits, now and then with many.
      std::string digits = std::to_string(random_() % 100000);
      if (Below(2)) digits += (Below(2) ? "," : ".") + std::to_string(random_() % 1000000000000ULL);
      return digits;
    }
    return Pick(Fixed);
  }

  void Mutate(std::string& text) {
    static const char Odd[] = "()|^*/+-:#x,.e ;a1";
    const std::size_t at = random_() % text.size();
    switch (Below(3)) {
      case 0:
        text.erase(at, 1);
        break;
      case 1:
        text.insert(at, 1, text[at]);
        break;
      default:
        text.insert(at, 1, Odd[Below(static_cast<int>(sizeof Odd - 1))]);
        break;
    }
  }

  std::mt19937_64 random_;
  int budget_ = 1;
};

// x values where results turn: zero and near it, decimals whose 16th digit
// is 5 and their neighbours, values that tan, logarithms and quotients
// refuse, where exp overflows, huge and tiny, and plain random ones.
class ValueGenerator {
 public:
  explicit ValueGenerator(uint64_t seed) : random_(seed) {}

  Extended Next() {
    using Limits = std::numeric_limits<Extended>;
    switch (random_() % 12) {
      case 0: {
        static const Extended Fixed[] = {0,
                                         1,
                                         -1,
                                         0.5L,
                                         -0.5L,
                                         2,
                                         3,
                                         -2,
                                         1e-10L,
                                         1.5707963267949L,
                                         1.57079632679489661923L,
                                         3.14159265358979L,
                                         20000,
                                         11356.5L,
                                         -11400,
                                         1e-5L,
                                         123456789012345678.0L,
                                         Limits::max(),
                                         -Limits::max(),
                                         Limits::min(),
                                         Limits::denorm_min(),
                                         1e-4940L,
                                         1e4000L,
                                         -1e4000L,
                                         0.1L,
                                         10,
                                         -10};
        return Fixed[random_() % (sizeof Fixed / sizeof Fixed[0])];
      }
      case 1: {  // a rounding boundary or next to it
        const uint64_t digits = 100000000000000ULL + random_() % 900000000000000ULL;
        const int exponent = static_cast<int>(random_() % 40) - 30;
        Extended v = 0;
        TryTextToNumber(std::to_string(digits) + "5E" + std::to_string(exponent), v);
        const int step = static_cast<int>(random_() % 3) - 1;
        if (step != 0) v = std::nextafter(v, step * Limits::infinity());
        return random_() % 2 ? -v : v;
      }
      case 2:  // near zero
        return std::ldexp(Uniform() - 0.5L, -static_cast<int>(random_() % 200));
      case 3:  // huge and tiny, all magnitudes
        return std::ldexp(Uniform() - 0.5L, static_cast<int>(random_() % 32000) - 16000);
      case 4: {  // a sweep's accumulated x, as the draw command makes them
        Extended x = -10;
        const int steps = static_cast<int>(random_() % 400);
        for (int i = 0; i < steps; ++i) x += 0.05L;
        return x;
      }
      case 5:  // near multiples of pi/2
        return (static_cast<int>(random_() % 21) - 10) * 1.57079632679489661923L +
               std::ldexp(Uniform() - 0.5L, -static_cast<int>(20 + random_() % 40));
      default:
        return (Uniform() - 0.5L) * 40;
    }
  }

 private:
  Extended Uniform() { return static_cast<Extended>(random_()) / 18446744073709551616.0L; }

  std::mt19937_64 random_;
};

}  // namespace tracelon::differential
