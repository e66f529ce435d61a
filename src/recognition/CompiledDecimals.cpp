#include "CompiledDecimals.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "CompiledMaths.h"
#include "DecimalMaths.h"
#include "platform/DecimalRounding.h"
#include "platform/Maths.h"

namespace tracelon {

namespace {

using short_decimal::DigitsBeyond;
using short_decimal::IntegerPowers;

constexpr Extended NearZero = 1e-10L;

// Products and quotients add and subtract exponents: beyond these the value
// is no longer read back here anyway (10^27 at most), and the exponents stay
// far from overflowing.
constexpr int32_t ExponentBound = 60;

bool WithinBound(int32_t exponent) {
  return exponent >= -ExponentBound && exponent <= ExponentBound;
}

// Error bounds relative to a result, with room to spare. A value read back
// from its text is within 2^-64 of its decimal, and each extended operation
// adds 2^-64 of its result: a product of two read back values is within
// 3 * 2^-64 of the product of their decimals, a quotient likewise, and the
// product or quotient of the digits alone, taken in extended, within 2^-64.
constexpr double ProductMargin = 0x1p-62;      // exact digits against the extended product
constexpr double ApproximateMargin = 0x1p-61;  // digits in extended against the same

uint64_t Magnitude(int64_t digits) {
  return digits < 0 ? 0 - static_cast<uint64_t>(digits) : static_cast<uint64_t>(digits);
}

// The 15-digit rounding of a value the rewriting has computed exactly as the
// program would.
[[gnu::always_inline]] inline bool Exactly(Extended value, ShortDecimal& r) {
  return TryShortDecimal(value, 0, 0, r);
}

bool Product(const ShortDecimal& a, const ShortDecimal& b, ShortDecimal& r) {
  if (a.digits == 0 || b.digits == 0) {
    r = {};  // a product with 0 is 0, whose text has no sign
    return true;
  }
  const int32_t exponent = a.exponent + b.exponent;
  if (!WithinBound(exponent)) return false;
  int64_t exact = 0;
  if (!__builtin_mul_overflow(a.digits, b.digits, &exact) &&
      Magnitude(exact) < static_cast<uint64_t>(DigitsBeyond)) {
    // At most 15 digits: far from every rounding boundary.
    r = {exact, exponent};
    return true;
  }
  const bool negative = (a.digits < 0) != (b.digits < 0);
  // Exact in 128 bits: below 10^30.
  const unsigned __int128 product =
      static_cast<unsigned __int128>(Magnitude(a.digits)) * Magnitude(b.digits);
  // As two doubles: the 50 bits from 2^50 up and the 50 below, each exact,
  // summed into high and low.
  constexpr uint64_t LowBits = (uint64_t{1} << 50) - 1;
  const double upper = static_cast<double>(static_cast<int64_t>(product >> 50)) * 0x1p50;
  const double lower =
      static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(product) & LowBits));
  const double high = upper + lower;
  const double low = lower - (high - upper);
  if (TryShortDecimal(negative ? -high : high, negative ? -low : low, high * ProductMargin,
                      exponent, r)) {
    return true;
  }
  Extended left = 0;
  Extended right = 0;
  if (!TryExtendedOf(a, left) || !TryExtendedOf(b, right)) return false;
  return Exactly(CheckedProduct(left, right), r);
}

bool Quotient(const ShortDecimal& a, const ShortDecimal& b, ShortDecimal& r) {
  Extended right = 0;
  if (!TryExtendedOf(b, right) || std::fabs(right) < NearZero) return false;
  if (a.digits == 0) {
    r = {};
    return true;
  }
  const int32_t exponent = a.exponent - b.exponent;
  if (!WithinBound(exponent)) return false;
  const Extended approximate = static_cast<Extended>(a.digits) / static_cast<Extended>(b.digits);
  if (TryShortDecimal(approximate, static_cast<double>(std::fabs(approximate)) * ApproximateMargin,
                      exponent, r)) {
    return true;
  }
  Extended left = 0;
  if (!TryExtendedOf(a, left)) return false;
  return Exactly(CheckedQuotient(left, right), r);
}

}  // namespace

std::optional<CompiledDecimals> CompiledDecimals::Build(const CompiledProgram& program) {
  if (!program.patterns.empty()) return std::nullopt;
  CompiledDecimals decimals;
  decimals.fused_ = __builtin_cpu_supports("fma");
  const std::size_t slotCount = program.initialSlots.size();
  decimals.slots_.assign(slotCount, ShortDecimal{});
  // Per slot: x, a result already computed, or a constant found usable.
  std::vector<bool> known(slotCount, false);
  known[CompiledProgram::VariableSlot] = true;
  // A group of one value is that value (or its negation): its slot reads
  // the value's own.
  std::vector<int32_t> source(slotCount);
  for (std::size_t i = 0; i < slotCount; ++i) source[i] = static_cast<int32_t>(i);
  auto use = [&](int32_t& slot) {
    slot = source[slot];
    if (known[slot]) return true;
    const Extended constant = program.initialSlots[slot];
    if (std::isnan(constant)) return false;  // a text that reads as no number
    ShortDecimal d;
    Extended back = 0;
    // A constant typed with more digits than are written back stays what it
    // is, which no short decimal reproduces.
    if (!TryShortDecimal(constant, 0, 0, d) || !TryExtendedOf(d, back) ||
        std::memcmp(&back, &constant, 10) != 0) {
      return false;
    }
    decimals.slots_[slot] = WithoutTrailingZeros(d);
    known[slot] = true;
    return true;
  };
  auto isTwo = [&](int32_t slot) {
    return slot != CompiledProgram::VariableSlot && program.initialSlots[slot] == 2;
  };
  std::vector<Term> sum;
  for (CompiledOp op : program.ops) {
    Op decimal;
    switch (op.code) {
      case CompiledOpCode::SumStart:
      case CompiledOpCode::OutputStart:
        sum.clear();
        continue;
      case CompiledOpCode::SumAdd:
      case CompiledOpCode::SumSubtract:
      case CompiledOpCode::OutputAdd:
      case CompiledOpCode::OutputSubtract:
        if (!use(op.a)) return std::nullopt;
        sum.push_back({op.a, op.code == CompiledOpCode::SumSubtract ||
                                 op.code == CompiledOpCode::OutputSubtract});
        continue;
      case CompiledOpCode::Succeed:
        decimals.outputTerms_ = sum;
        return decimals;
      case CompiledOpCode::Fail:
        return std::nullopt;
      case CompiledOpCode::SumEnd:
        if (sum.empty() || (sum.size() == 1 && !sum[0].minus)) {
          // Nothing: 0, whose slot holds it already; one value: itself.
          if (!sum.empty()) source[op.result] = sum[0].slot;
          known[op.result] = true;
          continue;
        }
        if (sum.size() == 1) {
          decimal.code = Code::Negate;
          decimal.a = sum[0].slot;
          break;
        }
        decimal.code = Code::Sum;
        decimal.firstTerm = static_cast<int32_t>(decimals.terms_.size());
        decimal.termCount = static_cast<int32_t>(sum.size());
        decimals.terms_.insert(decimals.terms_.end(), sum.begin(), sum.end());
        break;
      default:
        if (!use(op.a)) return std::nullopt;
        if (IsBinary(op.code) && !use(op.b)) return std::nullopt;
        decimal.a = op.a;
        decimal.b = op.b;
        if ((op.code == CompiledOpCode::Multiply || op.code == CompiledOpCode::Power) &&
            (op.a == CompiledProgram::VariableSlot || op.b == CompiledProgram::VariableSlot)) {
          decimals.multipliesVariable_ = true;
        }
        switch (op.code) {
          case CompiledOpCode::Multiply:
            decimal.code = Code::Multiply;
            break;
          case CompiledOpCode::Power:
            // The square is one product, as the power takes it.
            decimal.code = isTwo(op.b) ? Code::Square : Code::Function;
            break;
          case CompiledOpCode::Divide:
            decimal.code = Code::Divide;
            break;
          case CompiledOpCode::Abs:
            decimal.code = Code::Abs;
            break;
          default:
            decimal.code = Code::Function;
            break;
        }
        decimal.function = op.code;
        break;
    }
    decimal.result = op.result;
    known[op.result] = true;
    decimals.ops_.push_back(decimal);
  }
  return std::nullopt;
}

namespace {

// The sum as the rewriting takes it, 0 plus or minus each value in turn in
// extended arithmetic, and its 15-digit rounding.
template <typename TermIt>
bool ExtendedSum(TermIt first, TermIt last, const ShortDecimal* slot, ShortDecimal& r) {
  Extended sum = 0;
  for (TermIt term = first; term != last; ++term) {
    Extended v = 0;
    if (!TryExtendedOf(slot[term->slot], v)) return false;
    sum = term->minus ? CheckedDifference(sum, v) : CheckedSum(sum, v);
  }
  return Exactly(sum, r);
}

// The same in integers, where the values' digits line up within 64 bits. The
// extended sum strays from the exact one by at most 2^-64 of each value read
// back and of each partial sum: (count + 1) 2^-64 times the sum of the
// magnitudes, which must stay well below the rounding's step.
template <typename TermIt>
bool DecimalSum(TermIt first, TermIt last, const ShortDecimal* slot, ShortDecimal& r) {
  int32_t lowest = std::numeric_limits<int32_t>::max();
  int count = 0;
  for (TermIt term = first; term != last; ++term) {
    const ShortDecimal& d = slot[term->slot];
    if (d.digits != 0 && d.exponent < lowest) lowest = d.exponent;
    ++count;
  }
  if (lowest == std::numeric_limits<int32_t>::max()) {
    r = {};  // nothing but zeros
    return true;
  }
  int64_t sum = 0;
  double magnitudes = 0;
  for (TermIt term = first; term != last; ++term) {
    const ShortDecimal& d = slot[term->slot];
    if (d.digits == 0) continue;
    const int32_t shift = d.exponent - lowest;
    int64_t aligned = 0;
    if (shift > 18 ||
        __builtin_mul_overflow(d.digits, static_cast<int64_t>(IntegerPowers[shift]), &aligned)) {
      return ExtendedSum(first, last, slot, r);
    }
    if (term->minus ? __builtin_sub_overflow(sum, aligned, &sum)
                    : __builtin_add_overflow(sum, aligned, &sum)) {
      return ExtendedSum(first, last, slot, r);
    }
    magnitudes += std::fabs(static_cast<double>(aligned));
  }
  // In units of 10^lowest; 2^-63 for 2^-64, with room for the doubles'.
  const double margin = (count + 1) * magnitudes * 0x1p-63;
  const uint64_t magnitude = Magnitude(sum);
  if (magnitude < static_cast<uint64_t>(DigitsBeyond)) {
    // Exact in at most 15 digits; the finest step near it is above
    // 10^-16 of it.
    if (margin < 5e-17 * static_cast<double>(magnitude)) {
      r = {sum, lowest};
      return true;
    }
  }
  // More digits, or a sum near zero: its rounding, where the margin allows
  // (the conversion back to an integer stays within 64 bits).
  if (magnitude >= (uint64_t{1} << 62)) return ExtendedSum(first, last, slot, r);
  const double high = static_cast<double>(sum);
  const double low = static_cast<double>(sum - static_cast<int64_t>(high));
  if (TryShortDecimal(high, low, margin, lowest, r)) return true;
  return ExtendedSum(first, last, slot, r);
}

}  // namespace

bool CompiledDecimals::Evaluate(const Extended& x, Extended& output) const {
  ShortDecimal* slot = slots_.data();
  ShortDecimal variable;
  if (!TryShortDecimal(x, 0, 0, variable)) return false;
  // Products of x stay within 64 bits where its digits are few.
  slot[CompiledProgram::VariableSlot] =
      multipliesVariable_ ? WithoutTrailingZeros(variable) : variable;
  for (const Op& op : ops_) {
    ShortDecimal& r = slot[op.result];
    const ShortDecimal& a = slot[op.a];
    switch (op.code) {
      case Code::Multiply:
        if (!Product(a, slot[op.b], r)) return false;
        continue;
      case Code::Square:
        if (!Product(a, a, r)) return false;
        continue;
      case Code::Divide:
        if (!Quotient(a, slot[op.b], r)) return false;
        continue;
      case Code::Abs:
        r = {a.digits < 0 ? -a.digits : a.digits, a.exponent};
        continue;
      case Code::Negate:
        r = {-a.digits, a.exponent};
        continue;
      case Code::Sum: {
        const Term* first = terms_.data() + op.firstTerm;
        if (!DecimalSum(first, first + op.termCount, slot, r)) return false;
        continue;
      }
      default:
        break;
    }
    if (fused_ && decimal_maths::TryRoundedFunction(op.function, a, r)) continue;
    // The maths takes the value the text reads back as.
    Extended v = 0;
    if (!TryExtendedOf(a, v)) return false;
    Extended value = 0;
    Extended error = 0;
    switch (op.function) {
      case CompiledOpCode::Sin:
        if (compiled_maths::ShiftedSine(v, 0, value, error) &&
            TryShortDecimal(value, static_cast<double>(error), 0, r)) {
          continue;
        }
        if (!Exactly(Sin(v), r)) return false;
        continue;
      case CompiledOpCode::Cos:
        if (compiled_maths::ShiftedSine(v, 1, value, error) &&
            TryShortDecimal(value, static_cast<double>(error), 0, r)) {
          continue;
        }
        if (!Exactly(Cos(v), r)) return false;
        continue;
      case CompiledOpCode::Exp:
        if (compiled_maths::Exponential(v, value, error) &&
            TryShortDecimal(value, static_cast<double>(error), 0, r)) {
          continue;
        }
        if (!Exactly(Exp(v), r)) return false;
        continue;
      case CompiledOpCode::Ln:
        if (!(v >= NearZero)) return false;
        if (compiled_maths::Logarithm(v, value, error) &&
            TryShortDecimal(value, static_cast<double>(error), 0, r)) {
          continue;
        }
        if (!Exactly(Ln(v), r)) return false;
        continue;
      default: {
        Extended b = 0;
        if (IsBinary(op.function) && !TryExtendedOf(slot[op.b], b)) return false;
        if (!ApplyOperation(op.function, v, b, value) || !Exactly(value, r)) return false;
        continue;
      }
    }
  }
  Extended sum = 0;
  for (const Term& term : outputTerms_) {
    Extended v = 0;
    if (!TryExtendedOf(slot[term.slot], v)) return false;
    // Values below 1e42 in magnitude: no sum of them overflows.
    sum = term.minus ? sum - v : sum + v;
  }
  output = sum;
  return true;
}

}  // namespace tracelon
