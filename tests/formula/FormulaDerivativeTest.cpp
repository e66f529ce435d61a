#include "formula/FormulaDerivative.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FormulaDifferential.h"
#include "SeparatorScope.h"
#include "formula/Formula.h"
#include "formula/fast/CompiledFormula.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

std::string Prepared(std::string text) {
  PrepareFormula(text, "x");
  return text;
}

// A text that holds only blanks (the preparation refuses it).
bool Blank(std::string text) {
  std::erase(text, ' ');
  return text.empty();
}

// F at x through the compiled evaluation; nothing where it fails or raises.
std::optional<Extended> Value(CompiledFormula& formula, Extended x) {
  Extended value = 0;
  try {
    if (formula.Evaluate(x, value) && std::isfinite(value)) return value;
  } catch (const Exception&) {
  }
  return std::nullopt;
}

struct Known {
  const char* typed;
  const char* reading;
  const char* first;
  const char* second;
};

// The engine's own reading, not the textbook's: `2x` at 0,5 is 20,5 and moves
// one to one with x; `2sin(x)` is 2 + sin x; `sin x^2` is (sin x)^2; `2^3^x`
// is (2^3)^x; the sign before a power is the sum's.
TEST(DerivativeTest, KnownFormulasAreReadAndDifferentiatedAsTheEngineReadsThem) {
  const SeparatorScope separator(',');
  const Known cases[] = {
      {"x^2-2", "x^2-2", "2*x", "2"},
      {"x*x-2", "x*x-2", "x+x", "2"},
      {"2x", "2x", "1", "0"},
      {"2sin(x)", "2+sin(x)", "cos(x)", "-sin(x)"},
      {"sin x^2", "sin(x)^2", "2*sin(x)*cos(x)", "2*cos(x)*cos(x)-2*sin(x)*sin(x)"},
      {"-x^2", "-x^2", "-2*x", "-2"},
      {"2^3^x", "(2^3)^x", "(2^3)^x*ln(2^3)", "(2^3)^x*ln(2^3)*ln(2^3)"},
      {"x^3", "x^3", "3*x^2", "6*x"},
      {"x^0,5", "x^0,5", "0,5*x^(-0,5)", "-0,25*x^(-1,5)"},
      {"|x-1|", "abs(x-1)", "(x-1)/abs(x-1)", "(1-(x-1)/abs(x-1)*((x-1)/abs(x-1)))/abs(x-1)"},
      {"1/x", "1/x", "-1/x/x", "-(-1/x/x-1/x/x)/x"},
      {"ln(x)", "ln(x)", "1/x", "-1/x/x"},
      {"lg x", "lg(x)", "1/(x*ln(10))", "-1/(x*ln(10))*ln(10)/(x*ln(10))"},
      {"exp(2*x)", "exp(2*x)", "2*exp(2*x)", "4*exp(2*x)"},
      {"tg(x)", "tg(x)", "1+tg(x)^2", "2*tg(x)*(1+tg(x)^2)"},
      {"ctg x", "ctg(x)", "-1-ctg(x)^2", "-2*ctg(x)*(-1-ctg(x)^2)"},
      {"arcsin(x)", "arcsin(x)", "1/(1-x^2)^0,5", "1/(1-x^2)^0,5*((1-x^2)^(-0,5)*x)/(1-x^2)^0,5"},
      {"arccos(x)", "arccos(x)", "-1/(1-x^2)^0,5", "-1/(1-x^2)^0,5*((1-x^2)^(-0,5)*x)/(1-x^2)^0,5"},
      {"arctg(x)", "arctg(x)", "1/(1+x^2)", "-2*(1/(1+x^2))*x/(1+x^2)"},
      {"x^x", "x^x", "x^x*(ln(x)+x/x)", nullptr},
      {"sin cos x", "sin(cos(x))", "-cos(cos(x))*sin(x)", nullptr},
      {"3,14159265358979323*x", "3,14159265358979323*x", "3,14159265358979323", "0"},
      {"(3,14159265358979323)*x", "(3,14159265358979323)*x", "(3,14159265358979323)", "0"},
      {"lg 30328,54992680774+x", "lg 30328,54992680774+x", "1", "0"},
      {"sin 2x", "sin 2x", "cos 2x", "-sin 2x"},
      {"x*0,00001-x*1E5", "x*0,00001-x*#1#e#5#", nullptr, nullptr},
      {"x*0,00001", "x*0,00001", "0,00001", "0"},
      {"x/1000000000000000000000", "x/1000000000000000000000", "1/1000000000000000000000", "0"},
      {"sin(2)*x", "sin(2)*x", "sin(2)", "0"},
      {"pi*x", "3,14159265358979*x", "3,14159265358979", "0"},
  };
  for (const Known& known : cases) {
    SCOPED_TRACE(known.typed);
    const std::string prepared = Prepared(known.typed);
    const WrittenFormula reading = ReadingOf(prepared);
    if (known.first == nullptr) {
      // "1E5" is no number to the engine: x*1, a letter e, 5.
      EXPECT_FALSE(DerivativeOf(prepared).ok);
      continue;
    }
    ASSERT_TRUE(reading.ok) << reading.failure;
    EXPECT_EQ(reading.text, known.reading);
    const WrittenFormula first = DerivativeOf(prepared);
    ASSERT_TRUE(first.ok) << first.failure;
    EXPECT_EQ(first.text, known.first);
    if (known.second == nullptr) continue;
    const WrittenFormula second = DerivativeOf(Prepared(first.text));
    ASSERT_TRUE(second.ok) << second.failure;
    EXPECT_EQ(second.text, known.second);
  }
}

// The texts follow the separator in use, in numbers the formula had and in
// those the derivative computes.
TEST(DerivativeTest, NumbersAreWrittenWithTheSeparatorInUse) {
  const SeparatorScope separator('.');
  EXPECT_EQ(DerivativeOf(Prepared("2,5*x^2")).text, "5*x");
  EXPECT_EQ(DerivativeOf(Prepared("x^0.5")).text, "0.5*x^(-0.5)");
  EXPECT_EQ(ReadingOf(Prepared("pi*x")).text, "3.14159265358979*x");
}

// No derivative: a number joined with x whose value jumps with x's digits,
// texts that fail at every x, a "#" typed, and a derivative too long to write,
// which is refused at once however long it would grow.
TEST(DerivativeTest, FormulasWithoutADerivativeSayWhy) {
  const SeparatorScope separator(',');
  const struct {
    std::string typed;
    const char* failure;
  } cases[] = {
      {"x2", "«x2»"},
      {"2,5x", "«2,5x»"},
      {"sin(xx)", "«xx»"},
      {"x,5+1", "«x,5»"},
      {"abc", "ни при каком x"},
      {"sin", "ни при каком x"},
      {"2*-x", "ни при каком x"},
      {"1,2,3+x", "ни при каком x"},
      {"x+#1#", "не удаётся разобрать"},
  };
  for (const auto& known : cases) {
    SCOPED_TRACE(known.typed);
    const std::string prepared = Prepared(known.typed);
    const WrittenFormula derivative = DerivativeOf(prepared);
    EXPECT_FALSE(derivative.ok);
    EXPECT_TRUE(derivative.text.empty());
    EXPECT_NE(derivative.failure.find(known.failure), std::string::npos) << derivative.failure;
  }
  for (const char* typed : {"abc", "sin", "2*-x", "x+#1#"}) {
    EXPECT_FALSE(EvaluatesAnywhere(Prepared(typed))) << typed;
  }
  for (const char* typed : {"x2", "ln(x)", "1/(x-x)", "2"}) {
    EXPECT_TRUE(EvaluatesAnywhere(Prepared(typed))) << typed;
  }

  std::string product = "sin(x)";
  for (int i = 0; i < 400; ++i) product += "*sin(x+" + std::to_string(i) + ")";
  const WrittenFormula longest = DerivativeOf(Prepared(product));
  EXPECT_FALSE(longest.ok);
  EXPECT_NE(longest.failure.find("32767"), std::string::npos) << longest.failure;
  // The formula itself is read back whole.
  EXPECT_TRUE(ReadingOf(Prepared(product)).ok);

  std::string deep = "x";
  for (int i = 0; i < 1200; ++i) deep += "*x";
  EXPECT_NE(DerivativeOf(Prepared(deep)).failure.find("сложна"), std::string::npos);
}

// The reading written back evaluates as the formula, to the bit, at every x
// where the formula succeeds, over formulas drawn from the engine's grammar.
TEST(DerivativeTest, ReadingEvaluatesAsTheFormulaToTheBit) {
  const SeparatorScope separator(',');
  differential::FormulaGenerator formulas(20241);
  differential::ValueGenerator values(77);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string typed = formulas.Next();
    if (Blank(typed)) continue;
    CompiledFormula formula = CompiledFormula::Prepare(typed);
    const WrittenFormula reading = ReadingOf(formula.PreparedText());
    if (!reading.ok) continue;
    CompiledFormula written = CompiledFormula::Prepare(reading.text);
    for (int j = 0; j < 8; ++j) {
      const Extended x = values.Next();
      const differential::Observed original = differential::ByCompiled(formula, x, 0);
      if (!original.returned || !original.success) continue;
      const differential::Observed again = differential::ByCompiled(written, x, 0);
      ASSERT_EQ(again, original) << typed << " read as " << reading.text
                                 << " at x = " << NumberToText(x) << ": "
                                 << differential::Describe(again) << " for "
                                 << differential::Describe(original);
      ++compared;
    }
  }
  EXPECT_GT(compared, 5000);
}

// F' and F'' evaluated by the engine agree with central differences wherever
// F is smooth at the scale of the steps (where the differences of three step
// sizes agree and F's 15 digits are fine enough), on formulas whose reading
// is the engine's own and on formulas drawn from the engine's grammar. The
// chain rule may leave F' undefined where F is not (ln a in the derivative of
// a^b where a^b is 1 because b is x - x): that happens, but rarely.
class CentralDifferences {
 public:
  enum class Seen { Untold, Agrees, Differs, Unevaluable };

  static Seen Check(CompiledFormula& function, CompiledFormula& derivative, Extended x) {
    const Extended h = std::pow(10.0L, std::round(std::log10(1e-5L * std::fmax(1, std::fabs(x)))));
    const auto difference = [&](Extended step) -> std::optional<Extended> {
      const auto up = Value(function, x + step);
      const auto down = Value(function, x - step);
      if (!up || !down) return std::nullopt;
      return (*up - *down) / (2 * step);
    };
    const auto value = Value(function, x);
    const auto coarse = difference(h * 10);
    const auto middle = difference(h);
    const auto fine = difference(h / 10);
    if (!value || !coarse || !middle || !fine || *middle == 0) return Seen::Untold;
    const Extended scale = 1 + std::fabs(*middle);
    if (std::fabs(*coarse - *middle) > 1e-6L * scale ||
        std::fabs(*fine - *middle) > 1e-6L * scale ||
        std::fabs(*value) * 1e-14L / h > 1e-7L * scale) {
      return Seen::Untold;
    }
    const auto slope = Value(derivative, x);
    if (!slope) return Seen::Unevaluable;
    return std::fabs(*slope - *middle) <= 1e-5L * scale ? Seen::Agrees : Seen::Differs;
  }
};

TEST(DerivativeTest, DerivativesAgreeWithCentralDifferences) {
  const SeparatorScope separator(',');
  const std::vector<std::string> known = {
      "2x",        "2sin(x)",    "sin x^2",    "x^x",           "2^3^x",
      "|x-1|*x",   "1/(x^2+1)",  "lg(x^2+1)",  "arcsin(x/4)",   "arccos(x/5)^3",
      "tg(x/3)",   "ctg(x/2+3)", "exp(sin x)", "x^2,5*ln(x^2)", "-x^2+3x-x/7",
      "x^3-2*x+2", "arctg(x)",   "ln(x)",      "sin cos x",     "(x+1)^(1/3)"};
  std::vector<std::string> typed = known;
  // Numbers of seven digits and more make sines and cosines of arguments
  // whose 15 digits are coarser than the steps: F is a staircase there.
  differential::FormulaGenerator formulas(5);
  while (typed.size() < 4000) {
    const std::string text = formulas.Next();
    int run = 0;
    int longest = 0;
    for (char c : text) {
      run = c >= '0' && c <= '9' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest < 7) typed.push_back(text);
  }
  const Extended points[] = {-2.7L, -1.3L, -0.45L, 0.35L, 0.9L, 1.7L, 2.6L, 5.3L};

  int agreed = 0;
  int unevaluable = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const std::string& text = typed[i];
    if (Blank(text)) continue;
    CompiledFormula f = CompiledFormula::Prepare(text);
    const WrittenFormula first = DerivativeOf(f.PreparedText());
    if (!first.ok) continue;
    CompiledFormula df = CompiledFormula::Prepare(first.text);
    const WrittenFormula second = DerivativeOf(df.PreparedText());
    ASSERT_TRUE(second.ok || second.failure.find("32767") != std::string::npos)
        << text << ": " << second.failure;
    std::optional<CompiledFormula> ddf;
    if (second.ok) ddf = CompiledFormula::Prepare(second.text);
    for (Extended x : points) {
      for (int order = 1; order <= 2; ++order) {
        if (order == 2 && !ddf) continue;
        const auto seen = order == 1 ? CentralDifferences::Check(f, df, x)
                                     : CentralDifferences::Check(df, *ddf, x);
        const std::string& written = order == 1 ? first.text : second.text;
        EXPECT_NE(seen, CentralDifferences::Seen::Differs)
            << text << " at " << NumberToText(x) << ": F" << (order == 1 ? "'" : "''") << " = "
            << written;
        if (i < known.size()) {
          EXPECT_NE(seen, CentralDifferences::Seen::Unevaluable)
              << text << " at " << NumberToText(x);
        }
        agreed += seen == CentralDifferences::Seen::Agrees ? 1 : 0;
        unevaluable += seen == CentralDifferences::Seen::Unevaluable ? 1 : 0;
      }
    }
  }
  EXPECT_GT(agreed, 10000);
  EXPECT_LT(unevaluable, agreed / 20);
}

}  // namespace
}  // namespace tracelon
