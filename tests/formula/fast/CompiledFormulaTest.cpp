// The compiled evaluation gives what substituting x and rewriting the text
// gives: the same success, the same output bits (also where it fails), the
// same math failure.
#include "SeparatorScope.h"
#include "formula/fast/CompiledFormula.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FormulaDifferential.h"
#include "formula/Formula.h"
#include "formula/fast/CompiledDecimals.h"
#include "formula/fast/CompiledProgram.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

using differential::ByCompiled;
using differential::ByRewriting;
using differential::Describe;
using differential::FormulaGenerator;
using differential::SameBits;
using differential::ValueGenerator;

// All the points at once: evaluated where the rewriting returns true, with
// its output; elsewhere the preset output untouched. Returns how many points
// differed.
int CompareMany(const std::string& typed, CompiledFormula& compiled,
                const std::vector<Extended>& xs, const std::vector<Extended>& presets,
                const std::vector<differential::Observed>& expected) {
  std::vector<Extended> outputs = presets;
  const std::unique_ptr<bool[]> evaluated(new bool[xs.size()]);
  compiled.EvaluateMany(xs.data(), xs.size(), outputs.data(), evaluated.get());
  int differences = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const bool wanted = expected[i].returned && expected[i].success;
    if (evaluated[i] != wanted || !SameBits(outputs[i], wanted ? expected[i].output : presets[i])) {
      ++differences;
      ADD_FAILURE() << "formula '" << typed << "' point " << i << " of " << xs.size()
                    << " x=" << NumberToText(xs[i]) << "\n  rewriting: " << Describe(expected[i])
                    << "\n  many at once: " << (evaluated[i] ? "evaluated" : "not evaluated")
                    << " output " << NumberToText(outputs[i]);
    }
  }
  return differences;
}

// Compares both ways at every x, one point at a time and all at once;
// returns how many pairs differed.
int CompareAt(const std::string& typed, const std::vector<Extended>& xs, Extended preset) {
  std::string prepared = typed;
  PrepareFormula(prepared, "x");
  CompiledFormula compiled = CompiledFormula::Prepare(typed);
  EXPECT_EQ(compiled.PreparedText(), prepared) << typed;
  int differences = 0;
  std::vector<differential::Observed> expectations;
  for (Extended x : xs) {
    const auto expected = ByRewriting(prepared, x, preset);
    const auto actual = ByCompiled(compiled, x, preset);
    expectations.push_back(expected);
    if (!(expected == actual)) {
      ++differences;
      ADD_FAILURE() << "formula '" << typed << "' x=" << NumberToText(x) << " ("
                    << static_cast<double>(x) << ")\n  rewriting: " << Describe(expected)
                    << "\n  compiled:  " << Describe(actual);
    }
  }
  return differences +
         CompareMany(typed, compiled, xs, std::vector<Extended>(xs.size(), preset), expectations);
}

const std::vector<Extended>& PlainValues() {
  static const std::vector<Extended> values = {0,
                                               0.5L,
                                               -0.5L,
                                               1,
                                               -1,
                                               2,
                                               -2,
                                               3,
                                               1e-5L,
                                               -4,
                                               1.5707963267949L,
                                               10,
                                               -10,
                                               0.1L,
                                               20000,
                                               1e-11L,
                                               1e300L,
                                               1e4000L,
                                               1e-4940L,
                                               123456789012345678.0L};
  return values;
}

// Texts whose every step is known: each example evaluated both ways.
TEST(CompiledFormulaTest, KnownFormulasAgreeWithTheRewriting) {
  const char* const formulas[] = {"sin(x)+cos(x)",
                                  "Sin X + Cos X",
                                  "sin(x)+2.5*x^2",
                                  "2x",
                                  "x2",
                                  "xx",
                                  "x,5",
                                  "2pi",
                                  "PI/2",
                                  "3:4",
                                  "|x-1|",
                                  "|x",
                                  "||x||",
                                  "exp(x)",
                                  "1e5",
                                  "-x^2",
                                  "2^3^2",
                                  "8/2/2",
                                  "(-2)^3",
                                  "x^x",
                                  "1/3",
                                  "2sin(x)",
                                  "--x",
                                  "|x|",
                                  "arccos(x)",
                                  "arctg(x)",
                                  "sin cos x",
                                  "cos sin x",
                                  "(x+1",
                                  "1/x",
                                  "ln(x)",
                                  "x^0,5",
                                  "(-8)^(1/3)",
                                  "0^(-1)",
                                  "tg(x)",
                                  "ctg(x)",
                                  "2*-x",
                                  "x+",
                                  "log(x)",
                                  "lg(x)",
                                  "exp(x)/(1+x^2)",
                                  "|x-1|*ln(x+11)",
                                  "x*x-2",
                                  "arcsin(x)",
                                  "x^(-1)",
                                  "x^2147483648",
                                  "(-x)^0,00000000001",
                                  "x*x*x*x*x*x*x*x*x*x",
                                  "exp(exp(exp(x)))",
                                  "x/0,00000000001",
                                  ")x(",
                                  "()",
                                  "x)",
                                  "((((x))))",
                                  "abs(x)+abs(-x)",
                                  "x^0",
                                  "0^x",
                                  "1,2,3+x",
                                  "x+1,2,3",
                                  "sinx",
                                  "sin-x",
                                  "sin(x",
                                  "exp",
                                  "xexp(x)",
                                  "2e",
                                  "x^x^x",
                                  "-(-(-x))",
                                  "x-x",
                                  "x*0",
                                  "-x*0"};
  for (char separator : {',', '.'}) {
    SeparatorScope scope(separator);
    for (const char* formula : formulas) {
      CompareAt(formula, PlainValues(), 7.25L);
      CompareAt(formula, PlainValues(), 0);
    }
  }
}

// Whole plots, many points at a time as the draw command's workers take
// them, and one at a time, against the rewriting at every point: x from -10
// to 10 by repeated addition of the step, as the draw command makes it, and
// as -10 + i * step, as the benchmark does, with steps whose x have few
// digits and many; in formulas that take every step of the lanes (the
// maths, products, squares, quotients, sums, absolute values, constant
// terms of the final sum on either side), the neighbouring points mostly
// sharing their table entries.
TEST(CompiledFormulaTest, PlotsAgreeWithTheRewriting) {
  SeparatorScope scope(',');
  const char* const formulas[] = {"sin(x)+cos(x)",     "x*x-2", "sin(x)+2,5*x^2", "exp(x)/(1+x^2)",
                                  "|x-1|*ln(x+11)",    "2-x*x", "1/(x+0,5)-x",    "sin(x)*cos(x)",
                                  "ln(|x|+1)+exp(-x)", "x^2/3", "lg(x+11)",       "lg(|x|)*x"};
  std::vector<std::vector<Extended>> plots;
  for (const Extended step : {0.001L, 0.0123L}) {
    std::vector<Extended> added;
    for (Extended x = -10; x <= 10; x += step) added.push_back(x);
    plots.push_back(added);
  }
  std::vector<Extended> multiplied;
  for (int i = 0; i <= 20000; ++i) multiplied.push_back(-10 + i * 0.001L);
  plots.push_back(multiplied);
  for (const char* formula : formulas) {
    for (const std::vector<Extended>& xs : plots) CompareAt(formula, xs, 7.25L);
  }
}

// The final sums of every kind: two terms, each computed or a constant,
// added or subtracted, in either order; three to eight terms; longer ones,
// among them the same value many times in turn, with either sign; zeros
// among the terms.
// Operations repeated on the same values, and sine, cosine, tangent and
// cotangent of one value taken together. Over a plot and the plain values.
TEST(CompiledFormulaTest, SumsAndRepeatedOperationsAgreeWithTheRewriting) {
  SeparatorScope scope(',');
  std::vector<Extended> xs = PlainValues();
  for (int i = 0; i <= 2000; ++i) xs.push_back(-10 + i * 0.01L);
  const char* const formulas[] = {"x*x+sin(x)",
                                  "x*x-sin(x)",
                                  "-x*x+sin(x)",
                                  "-x*x-sin(x)",
                                  "x*x+2",
                                  "x*x-2",
                                  "-x*x+2",
                                  "-x*x-2",
                                  "2+x*x",
                                  "2-x*x",
                                  "-2+x*x",
                                  "-2-x*x",
                                  "2,5+3",
                                  "2,5-3",
                                  "-2,5+3",
                                  "-2,5-3",
                                  "x+x*x-sin(x)",
                                  "1-x+x*x-sin(x)+cos(x)-2,5*x",
                                  "x-1+x*x-2+x^3-3+exp(x)-4",
                                  "x+x+x+x+x+x+x+x+x+x+x+x",
                                  "sin(x)+sin(x)",
                                  "x*x+x*x-x*x",
                                  "exp(x)-exp(x)",
                                  "cos(x)-sin(x)",
                                  "sin(x)*cos(x)+tg(x)",
                                  "tg(x)/ctg(x)",
                                  "ctg(x)+sin(x)",
                                  "sin(2*x)+cos(2*x)+2*x",
                                  "sin(sin(x))+cos(sin(x))",
                                  "sin(x)+cos(x)+sin(x)*cos(x)",
                                  "x-x+x+x-x-x+x+x+x-x+x+x",
                                  "sin(x)-sin(x)+sin(x)+sin(x)-sin(x)+sin(x)+sin(x)-sin(x)+x",
                                  "x*x-2-0",
                                  "0-x+0",
                                  "0+0-0",
                                  "sin(x)-0+cos(x)"};
  for (const char* formula : formulas) CompareAt(formula, xs, 7.25L);
}

// Sums and products of short decimals are taken exactly; where a sum
// cancels, digits overflow 64 bits, exponents grow or a constant has more
// digits than are written back, the value is found otherwise. At points of a
// plot, whose x have few digits, and at points with many.
TEST(CompiledFormulaTest, DecimalArithmeticAgreesWithTheRewriting) {
  std::vector<Extended> xs = PlainValues();
  for (int i = 0; i <= 2000; i += 7) xs.push_back(-10 + static_cast<Extended>(i) * 0.01L);
  for (int i = 1; i <= 50; ++i) xs.push_back(static_cast<Extended>(i) / 7);
  const char* const formulas[] = {"(x+0,1)+0,2-0,3", "(0,1+0,2-0,3)*x+(x-x)", "(0,1+0,6-0,7)*x+x",
                                  "x*x*x*x", "(x*x)*(x*x)", "sin(x)*cos(x)", "x/3+x/0,7",
                                  "(x+1e20)-1e20", "(x+1e-12)*1e12", "((((((x^2)^2)^2)^2)^2)^2)^2",
                                  "x/(1/(x/(1/(x/(1/x)))))", "x*123456789012345", "(2,5*x^2+x^2)-x",
                                  "|x|*x-|x*x|", "(x-1)/(x+1)", "1,00000000000000005*x", "0,1*x*10",
                                  "(x+1)*(x-1)-(x*x-1)", "tg(x)+lg(|x|+1)+x^3",
                                  // x with all its digits: sums of sixteen
                                  // and more, and cancelling ones.
                                  "(x+11)+|x-99999|+ln(x+11)", "((x+0,7)-x)+(|x|-x)+(x+123456789)",
                                  // Products next to a boundary: fifteen
                                  // digits halved, tripled.
                                  "exp(x)*0,5+3*sin(x)"};
  for (const char* formula : formulas) {
    CompareAt(formula, xs, 7.25L);
    CompareAt(formula, xs, 0);
  }
  // Squares of squares: exponents that would double past every bound.
  std::string squares = "x";
  for (int i = 0; i < 34; ++i) squares = "(" + squares + ")^2";
  CompareAt(squares, xs, 0);
}

// Powers: whole ones, those from 3 to 8 in lanes and the others one point at
// a time, and those of other exponents, alone and within formulas: over the
// plain values, a plot, and bases whose power lies on a boundary of the
// rounding or near one.
TEST(CompiledFormulaTest, PowersAgreeWithTheRewriting) {
  SeparatorScope scope(',');
  std::vector<Extended> xs = PlainValues();
  for (int i = 0; i <= 2000; ++i) xs.push_back(-10 + i * 0.01L);
  for (const Extended base : {1000.05L, 10004.13L, 1.004999L, 5625.0L, 56.251L, 100.5L, 4.999L,
                              32.5L, 1251.0L, 1.45L, 6085.0L, 75.0L, 0.805L}) {
    xs.push_back(base);
    xs.push_back(-base);
  }
  const char* const formulas[] = {"x^3",        "x^4",       "x^5",       "x^6",
                                  "x^7",        "x^8",       "x^9",       "x^3,0",
                                  "(-x)^5",     "(x/7)^3",   "sin(x)^4",  "(x*123456789012)^3",
                                  "(x+1e-9)^6", "x^3-2*x-5", "(x^3)^3",   "x^(0-3)",
                                  "(1/x)^4",    "x^8*x^8",   "2^3+x^2,5", "(x^4-3*x^2+1)/(x^5+1)",
                                  "x^0,5",      "2^x",       "(x+11)^x",  "(|x|+1)^(0-0,7)",
                                  "x^(1/3)",    "0,5^(x/7)", "x^x",       "(x*x)^1,5-x^3"};
  for (const char* formula : formulas) CompareAt(formula, xs, 7.25L);
}

// The decimal layer alone, in extended arithmetic as on a processor without
// AVX2 and in each set of lanes this processor has: wherever it decides a
// point, the rewriting succeeds there with the same output bits, and it
// decides a good part of the points where the rewriting succeeds.
TEST(CompiledFormulaTest, DecimalsDecideAsTheRewritingWithAndWithoutLanes) {
  const std::optional<LaneSet> ways[] = {std::nullopt, LaneSet::Avx2, LaneSet::Avx512};
  const char* const names[] = {"in extended", "in AVX2 lanes", "in AVX-512 lanes"};
  constexpr int Points = 50;
  FormulaGenerator formulas(5);
  ValueGenerator values(6);
  long successes = 0;
  long decided[3] = {};
  int differences = 0;
  for (int f = 0; f < 3000 && differences < 20; ++f) {
    SeparatorScope scope(f % 2 ? '.' : ',');
    const std::string typed = formulas.Next();
    // As CompiledFormula::Prepare: a "#" or control character typed by the
    // user goes by the rewriting.
    if (typed.find_first_of("#\x01") != std::string::npos) continue;
    std::string prepared = typed;
    try {
      PrepareFormula(prepared, "x");
    } catch (const EAccessViolation&) {
      continue;
    }
    const auto program = CompileFormula(prepared);
    if (!program) continue;
    Extended xs[Points];
    differential::Observed expected[Points];
    for (int i = 0; i < Points; ++i) {
      xs[i] = values.Next();
      expected[i] = ByRewriting(prepared, xs[i], 0);
      successes += expected[i].returned && expected[i].success;
    }
    for (int way = 0; way < 3; ++way) {
      if (ways[way] && !ProcessorHas(*ways[way])) continue;
      auto decimals = CompiledDecimals::Build(*program, ways[way]);
      if (!decimals) continue;
      Extended outputs[Points];
      bool taken[Points];
      try {
        decimals->Evaluate(xs, Points, outputs, taken);
      } catch (const Exception&) {
        continue;  // the program decides, in the rewriting's order
      }
      for (int i = 0; i < Points; ++i) {
        if (!taken[i]) continue;
        ++decided[way];
        if (expected[i].returned && expected[i].success &&
            SameBits(outputs[i], expected[i].output)) {
          continue;
        }
        ++differences;
        ADD_FAILURE() << "formula '" << typed << "' x=" << NumberToText(xs[i]) << " " << names[way]
                      << "\n  rewriting: " << Describe(expected[i])
                      << "\n  decimals:  " << NumberToText(outputs[i]);
      }
    }
  }
  // The generated formulas hold much that the decimals leave (tangents, long
  // constants, huge x): a third of the successes, in every way.
  for (int way = 0; way < 3; ++way) {
    if (ways[way] && !ProcessorHas(*ways[way])) continue;
    std::printf("%ld successes; decided %ld %s\n", successes, decided[way], names[way]);
    EXPECT_GT(decided[way] * 3, successes) << names[way];
  }
}

TEST(CompiledFormulaTest, TheCommonFormulasAreCompiled) {
  for (const char* formula : {"sin(x)+cos(x)", "x*x-2", "sin(x)+2,5*x^2", "exp(x)/(1+x^2)",
                              "|x-1|*ln(x+11)", "2x", "cos sin x", "log(x)", "(x+1"}) {
    EXPECT_TRUE(CompiledFormula::Prepare(formula).IsCompiled()) << formula;
  }
}

// A "#" typed by the user, or parentheses nested very deep, go by the
// rewriting, with the same results.
TEST(CompiledFormulaTest, TextsBeyondTheProgramGoByTheRewriting) {
  const std::string deep = std::string(200, '(') + "x+1" + std::string(200, ')');
  for (const std::string& formula :
       {std::string("#5"), std::string("x#"), std::string("#x#"), std::string("2#+x"), deep}) {
    EXPECT_FALSE(CompiledFormula::Prepare(formula).IsCompiled()) << formula;
    CompareAt(formula, PlainValues(), 7.25L);
  }
}

std::string Repeated(const std::string& part, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += part;
  return text;
}

// Texts as long as a field holds: chains of thousands of operations (which
// nest too deep for the tree and go by the program alone), long sums, many
// groups, names and powers.
TEST(CompiledFormulaTest, LongFormulasAgreeWithTheRewriting) {
  const std::vector<Extended> xs = {0.5L, -1.25L, 1, 0, 3};
  const std::string formulas[] = {
      Repeated("x*", 2500) + "1,0001",
      Repeated("x+", 16000) + "x",
      Repeated("sin x+", 5000) + "1",
      Repeated("(x-1)*", 3000) + "x",
      Repeated("x^", 1200) + "1",
      Repeated("abs(", 60) + "x" + Repeated(")", 60) + Repeated("+2x", 2000),
      Repeated("1/", 3000) + "x",
  };
  for (const std::string& formula : formulas) {
    EXPECT_TRUE(CompiledFormula::Prepare(formula).IsCompiled()) << formula.substr(0, 40);
    CompareAt(formula, xs, 7.25L);
  }
}

TEST(CompiledFormulaTest, ABlankTextIsRefusedAsByThePreparation) {
  EXPECT_THROW(CompiledFormula::Prepare("   "), EAccessViolation);
  EXPECT_THROW(CompiledFormula::Prepare(""), EAccessViolation);
}

// Math failures leave at the same point, with the output as far as the sum
// had come.
TEST(CompiledFormulaTest, FailuresLeaveAtTheSamePoint) {
  struct Case {
    const char* formula;
    Extended x;
    const char* failure;
  };
  const Case cases[] = {
      {"lg(x)", 0, "EZeroDivide"},
      {"exp(x)", 20000, "EOverflow"},
      {"x+exp(x)", 20000, "EOverflow"},
      {"1+x+x", 1e4932L, "EOverflow"},  // in the final sum, after 1 + x
      {"(-x)^0,00000000001", 2, "EInvalidOp"},
      {"x^x", -2147483648.5L, ""},        // refused by the power's test
      {"1/x+lg(x-x)", 0, "EZeroDivide"},  // lg comes before the quotient
  };
  for (const Case& c : cases) {
    std::string prepared = c.formula;
    PrepareFormula(prepared, "x");
    const auto expected = ByRewriting(prepared, c.x, 3.5L);
    EXPECT_EQ(expected.failure, c.failure) << c.formula;
    CompiledFormula compiled = CompiledFormula::Prepare(c.formula);
    const auto actual = ByCompiled(compiled, c.x, 3.5L);
    EXPECT_TRUE(expected == actual) << c.formula << "\n  rewriting: " << Describe(expected)
                                    << "\n  compiled:  " << Describe(actual);
  }
}

// Pairs of generated formulas and x values; TRACELON_DIFFERENTIAL_PAIRS sets
// how many (the test suite runs a modest count, a longer run a million) and
// TRACELON_DIFFERENTIAL_SEED other formulas and values than the usual ones.
TEST(CompiledFormulaTest, GeneratedFormulasAgreeWithTheRewriting) {
  // Fewer in a sanitizer build, which runs several times slower and looks for
  // other faults.
#if defined(__SANITIZE_ADDRESS__)
  long pairs = 50000;
#else
  long pairs = 200000;
#endif
  if (const char* wanted = std::getenv("TRACELON_DIFFERENTIAL_PAIRS")) {
    pairs = std::strtol(wanted, nullptr, 10);
  }
  uint64_t seed = 1;
  if (const char* wanted = std::getenv("TRACELON_DIFFERENTIAL_SEED")) {
    seed = std::strtoull(wanted, nullptr, 10);
  }
  constexpr int ValuesPerFormula = 50;
  FormulaGenerator formulas(seed);
  ValueGenerator values(seed + 1);
  long compared = 0;
  long formulaCount = 0;
  long compiledCount = 0;
  long successes = 0;
  long raised = 0;
  int differences = 0;
  while (compared < pairs && differences < 20) {
    SeparatorScope scope(formulaCount % 2 ? '.' : ',');
    const std::string typed = formulas.Next();
    std::string prepared = typed;
    try {
      PrepareFormula(prepared, "x");
    } catch (const EAccessViolation&) {
      EXPECT_THROW(CompiledFormula::Prepare(typed), EAccessViolation) << typed;
      continue;
    }
    CompiledFormula compiled = CompiledFormula::Prepare(typed);
    ++formulaCount;
    if (compiled.IsCompiled()) ++compiledCount;
    std::vector<Extended> xs;
    std::vector<Extended> presets;
    std::vector<differential::Observed> expectations;
    for (int i = 0; i < ValuesPerFormula; ++i, ++compared) {
      const Extended x = values.Next();
      const Extended preset = i % 3 == 0 ? 0 : values.Next();
      const auto expected = ByRewriting(prepared, x, preset);
      xs.push_back(x);
      presets.push_back(preset);
      expectations.push_back(expected);
      const auto actual = ByCompiled(compiled, x, preset);
      successes += expected.success;
      raised += !expected.returned;
      if (!(expected == actual)) {
        ++differences;
        ADD_FAILURE() << "formula '" << typed << "' prepared '" << prepared
                      << "' x=" << NumberToText(x) << " preset " << NumberToText(preset)
                      << "\n  rewriting: " << Describe(expected)
                      << "\n  compiled:  " << Describe(actual);
      }
    }
    differences += CompareMany(typed, compiled, xs, presets, expectations);
  }
  // The comparison means something only if it reaches all three outcomes
  // and the program rather than the fallback.
  EXPECT_GT(compiledCount * 10, formulaCount * 9);
  EXPECT_GT(successes * 5, compared);
  EXPECT_GT((compared - successes - raised) * 10, compared);
  EXPECT_GT(raised * 1000, compared);
  std::printf("%ld pairs, %ld formulas (%ld compiled): %ld ok, %ld fail, %ld raised\n", compared,
              formulaCount, compiledCount, successes, compared - successes - raised, raised);
}

}  // namespace
}  // namespace tracelon
