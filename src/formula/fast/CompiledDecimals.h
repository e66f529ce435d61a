// The operations of a compiled program over short decimals, for the points
// where every operation succeeds. Every value the rewriting writes back is a
// decimal of at most 15 digits; here it is held as that decimal, so that sums
// and products of such values are exact in integers and their 15-digit
// rounding costs nothing, while the maths takes the value the text reads
// back as. Where an operation could fail, raise or round otherwise than the
// text does, this gives up and the caller decides in the rewriting's order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formula/fast/CompiledProgram.h"
#include "formula/fast/DecimalMaths.h"
#include "formula/fast/ShortDecimal.h"
#include "formula/fast/simd/LaneSet.h"
#include "numeric/NumericText.h"

namespace tracelon {

class CompiledDecimals {
 public:
  // Nothing for a program that fails for every x, reads x through patterns,
  // or holds a constant that is not a short decimal in the range taken here.
  // The maths, products and quotients run in lanes of the set named (by
  // default the widest the processor has), in extended arithmetic where none
  // is named or the processor lacks it, with the same results.
  static std::optional<CompiledDecimals> Build(const CompiledProgram& program,
                                               std::optional<LaneSet> lanes = ProcessorLanes());

  // Points taken at a time.
  static constexpr int Lanes = 64;

  // For each x of xs[0 .. count), count at most Lanes: decided true, with
  // its output, where every operation succeeded and each written back value
  // was decided here; false (output untouched) otherwise. The operations go
  // one at a time over all the points in lanes, and one point at a time for
  // those the lanes leave; a few points, and all where the processor has no
  // lanes, go one at a time straight through (EvaluateOne). Math failures
  // may leave it too, with decided in any state and outputs untouched. Not
  // for use from two threads at once.
  // Returns the points decided as a mask, bit i for point i.
  uint64_t Evaluate(const Extended* xs, int count, Extended* outputs, bool* decided);

  // The same for one point, straight through the operations: true, with the
  // output, where decided; false (output untouched) otherwise. Math failures
  // may leave it too.
  bool EvaluateOne(const Extended& x, Extended& output);

 private:
  // Power: a whole power from 3 to MostLanePower; RealPower: any other
  // power but the square, whose exponents the lanes take where they are not
  // whole. Function: any other operation, by the program's own code.
  enum class Code : uint8_t {
    Multiply,
    Square,
    Divide,
    Abs,
    Negate,
    Sum,
    Power,
    RealPower,
    Function
  };

  struct Op {
    Code code = Code::Function;
    CompiledOpCode function = CompiledOpCode::Fail;  // for Function
    int32_t a = 0;
    int32_t b = 0;
    int32_t result = 0;
    int32_t firstTerm = 0;  // a sum's terms
    int32_t termCount = 0;
    int32_t power = 0;  // for Power
    // A second trigonometric function of the same value, taken with this
    // one, and its result; -1 for none.
    CompiledOpCode pairedFunction = CompiledOpCode::Fail;
    int32_t pairedResult = -1;
  };

  using Term = CompiledTerm;
  using Column = decimal_maths::DecimalColumn;

  // The points of mask whose step fails leave it.
  template <typename Step>
  static uint64_t Settle(uint64_t mask, uint64_t done, Step step);
  // A term of the final sum as one point at a time takes it: its column's
  // digits and exponents, or the constant's value.
  struct SumTerm {
    const double* digits;
    const double* exponents;
    Extended constant;
    bool minus;
  };
  // The final sums at the points of mask one at a time, in extended
  // arithmetic: written where every term reads back; the points written.
  uint64_t Outputs(uint64_t mask, Extended* outputs);
  template <int Count, unsigned Constants, unsigned Minus>
  static uint64_t SumsAt(const SumTerm* terms, int termCount, uint64_t mask, Extended* outputs);
  // From two terms up to this many the final sums go one point at a time
  // on AVX2.
  static constexpr std::size_t FewTerms = 8;

  std::vector<Op> ops_;
  std::vector<Term> terms_;
  std::vector<Term> outputTerms_;
  // Whether each term of the final sum is a constant.
  std::vector<uint8_t> uniformOutputs_;
  // The constants' values among them (0 for the others).
  std::vector<Extended> outputConstants_;
  // The terms as the lanes take them, for the columns of this copy.
  std::vector<decimal_maths::OutputTerm> outputLanes_;
  // The same as one point at a time takes them.
  std::vector<SumTerm> sumTerms_;
  // x without the zeros at the end of its digits, for the products and
  // quotients of short decimals that it reaches (always in lanes).
  bool trimsVariable_ = false;
  std::optional<LaneSet> lanes_;
  // A column per slot: slot 0 holds the points' x, the constants are in
  // place in every lane.
  std::vector<Column> columns_;
  // The same for one point at a time.
  std::vector<ShortDecimal> values_;
};

}  // namespace tracelon
