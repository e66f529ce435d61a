#include "formula/fast/CompiledDecimals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "formula/FormulaFunctions.h"
#include "formula/fast/CompiledMaths.h"
#include "formula/fast/DecimalMaths.h"
#include "formula/fast/DecimalRounding.h"
#include "numeric/Maths.h"

namespace tracelon {

namespace {

using decimal_maths::ExponentBound;
using short_decimal::DigitsBeyond;
using short_decimal::IntegerPowers;

static_assert(CompiledDecimals::Lanes == decimal_maths::MostLanes);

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

// The operation as the program takes it, in extended arithmetic on the
// values a's and b's texts read back as, and its 15-digit rounding.
bool ExtendedOperation(CompiledOpCode code, const ShortDecimal& a, const ShortDecimal& b,
                       ShortDecimal& r) {
  Extended left = 0;
  Extended right = 0;
  if (!TryExtendedOf(a, left) || (IsBinary(code) && !TryExtendedOf(b, right))) return false;
  Extended value = 0;
  return ApplyOperation(code, left, right, value) && Exactly(value, r);
}

// The product where it has at most 15 digits, or is zero: true, with r;
// false where Product has more to do.
[[gnu::always_inline]] inline bool ShortProduct(const ShortDecimal& a, const ShortDecimal& b,
                                                ShortDecimal& r) {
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
  return false;
}

// The product of the values a's and b's texts read back as, in extended
// arithmetic, and its 15-digit rounding: as ExtendedOperation takes it, but
// without Multiply's checks, which no product of values below 1e42 in
// magnitude (as those of decimals within the bound are) meets.
bool ExtendedProduct(const ShortDecimal& a, const ShortDecimal& b, ShortDecimal& r) {
  Extended left = 0;
  Extended right = 0;
  return TryExtendedOf(a, left) && TryExtendedOf(b, right) && Exactly(left * right, r);
}

// The product where ShortProduct leaves it. Lanes: whether the lanes have
// tried the product's digits in double-double arithmetic already, as they do
// here: the same steps would leave it too.
bool LongProduct(const ShortDecimal& a, const ShortDecimal& b, ShortDecimal& r, bool lanes) {
  const int32_t exponent = a.exponent + b.exponent;
  if (!WithinBound(exponent)) return false;
  if (lanes) return ExtendedProduct(a, b, r);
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
  double high = upper + lower;
  double low = lower - (high - upper);
  int32_t shift = exponent;
  if (high >= 0x1p80) {
    // Many digits on both sides, beyond the rounding's magnitudes: 10^-15
    // times the product, within 2^-100 of it, as the lanes take it.
    const auto& down = decimal_maths::Powers.entries[decimal_maths::PowerRange - 15];
    const double scaled = high * down.high;
    const double rest = std::fma(high, down.high, -scaled) + (high * down.low + low * down.high);
    high = scaled + rest;
    low = rest - (high - scaled);
    shift += 15;
  }
  if (TryShortDecimal(negative ? -high : high, negative ? -low : low, high * ProductMargin, shift,
                      r)) {
    return true;
  }
  return ExtendedProduct(a, b, r);
}

// A product of short decimals: false where it is not decided here.
[[gnu::always_inline]] inline bool Product(const ShortDecimal& a, const ShortDecimal& b,
                                           ShortDecimal& r, bool lanes = false) {
  return ShortProduct(a, b, r) || LongProduct(a, b, r, lanes);
}

// Whether a / b is taken here. A divisor below 1e-10 is refused by the
// rewriting (and so is one whose value reads back as below NearZero: the
// same divisors, decimals of 15 digits lying further apart than extended
// values): left to the program.
bool Divides(const ShortDecimal& a, const ShortDecimal& b) {
  const uint64_t divisor = Magnitude(b.digits);
  const int32_t below = -10 - b.exponent;  // 1e-10 = 10^below units of the divisor
  if (divisor == 0 || (below > 0 && (below > 15 || divisor < IntegerPowers[below]))) return false;
  return a.digits == 0 || WithinBound(a.exponent - b.exponent);
}

bool Quotient(const ShortDecimal& a, const ShortDecimal& b, ShortDecimal& r) {
  if (!Divides(a, b)) return false;
  if (a.digits == 0) {
    r = {};
    return true;
  }
  const int32_t exponent = a.exponent - b.exponent;
  // The digits' quotient in extended, within 2^-64 of it.
  const Extended approximate = static_cast<Extended>(a.digits) / static_cast<Extended>(b.digits);
  if (TryShortDecimal(approximate, static_cast<double>(std::fabs(approximate)) * ApproximateMargin,
                      exponent, r)) {
    return true;
  }
  return ExtendedOperation(CompiledOpCode::Divide, a, b, r);
}

}  // namespace

std::optional<CompiledDecimals> CompiledDecimals::Build(const CompiledProgram& program,
                                                        std::optional<LaneSet> lanes) {
  if (!program.patterns.empty()) return std::nullopt;
  CompiledDecimals decimals;
  if (lanes && ProcessorHas(*lanes)) decimals.lanes_ = lanes;
  const std::size_t slotCount = program.initialSlots.size();
  // Far more slots than a field's text gives, where the operations' keys
  // below would not tell them apart.
  if (slotCount >= std::size_t{1} << 28) return std::nullopt;
  decimals.columns_.assign(slotCount, Column{});
  decimals.values_.assign(slotCount, ShortDecimal{});
  // Per slot: x, a result already computed, or a constant found usable.
  std::vector<bool> known(slotCount, false);
  known[CompiledProgram::VariableSlot] = true;
  std::vector<bool> constants(slotCount, false);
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
    decimals.values_[slot] = WithoutTrailingZeros(d);
    for (int i = 0; i < Lanes; ++i) {
      decimal_maths::PutDecimal(decimals.columns_[slot], i, decimals.values_[slot]);
    }
    known[slot] = true;
    constants[slot] = true;
    return true;
  };
  // Whether x reaches the slot through sums and absolute values alone, and
  // whether the slot holds a value of many digits: a function's, a
  // quotient's, or anything computed from one.
  std::vector<bool> fromVariable(slotCount, false);
  std::vector<bool> wide(slotCount, false);
  fromVariable[CompiledProgram::VariableSlot] = true;
  // x loses the zeros at the end of its digits where a product or quotient
  // of short decimals takes it, or such a value as reaches it: those stay
  // within 64 bits or round quickly. Where a wide value is the other side
  // the product is wide anyway.
  auto takes = [&](int32_t slot, int32_t other) {
    if (fromVariable[slot] && !wide[other]) decimals.trimsVariable_ = true;
  };
  auto isTwo = [&](int32_t slot) {
    return slot != CompiledProgram::VariableSlot && program.initialSlots[slot] == 2;
  };
  // The whole power from 3 to MostLanePower that a constant exponent is, or 0.
  auto lanePower = [&](int32_t slot) {
    if (slot == CompiledProgram::VariableSlot || !constants[slot]) return 0;
    const Extended exponent = program.initialSlots[slot];
    for (int power = 3; power <= decimal_maths::MostLanePower; ++power) {
      if (exponent == power) return power;
    }
    return 0;
  };
  auto add = [&](Op decimal, int32_t result) {
    decimal.result = result;
    known[result] = true;
    decimals.ops_.push_back(decimal);
  };
  const auto sum = [&](const CompiledOp& op, const std::vector<CompiledTerm>& terms) {
    if (terms.empty() || (terms.size() == 1 && !terms[0].minus)) {
      // Nothing: 0, whose slot holds it already; one value: itself.
      if (!terms.empty()) source[op.result] = terms[0].slot;
      known[op.result] = true;
      return true;
    }
    for (const CompiledTerm& term : terms) {
      if (fromVariable[term.slot]) fromVariable[op.result] = true;
      if (wide[term.slot]) wide[op.result] = true;
    }
    Op decimal;
    if (terms.size() == 1) {
      decimal.code = Code::Negate;
      decimal.a = terms[0].slot;
    } else {
      decimal.code = Code::Sum;
      decimal.firstTerm = static_cast<int32_t>(decimals.terms_.size());
      decimal.termCount = static_cast<int32_t>(terms.size());
      decimals.terms_.insert(decimals.terms_.end(), terms.begin(), terms.end());
    }
    add(decimal, op.result);
    return true;
  };
  // The operations made, by their code and values: the same operation of
  // the same values again is the same value, which its slot reads.
  std::unordered_map<uint64_t, int32_t> made;
  const auto operation = [&](CompiledOp op) {
    if (!use(op.a)) return false;
    if (IsBinary(op.code) && !use(op.b)) return false;
    // Slots below 2^28 (as Build takes them): 28 bits each.
    const uint64_t key = uint64_t{static_cast<uint8_t>(op.code)} << 56 |
                         uint64_t{static_cast<uint32_t>(op.a)} << 28 |
                         (IsBinary(op.code) ? static_cast<uint32_t>(op.b) : 0);
    const auto [earlier, fresh] = made.try_emplace(key, op.result);
    if (!fresh) {
      source[op.result] = earlier->second;
      return true;
    }
    Op decimal;
    decimal.a = op.a;
    decimal.b = op.b;
    if (op.code == CompiledOpCode::Multiply || op.code == CompiledOpCode::Power ||
        op.code == CompiledOpCode::Divide) {
      takes(op.a, op.b);
      takes(op.b, op.a);
    }
    switch (op.code) {
      case CompiledOpCode::Multiply:
        wide[op.result] = wide[op.a] || wide[op.b];
        break;
      case CompiledOpCode::Power:
        wide[op.result] = !isTwo(op.b) || wide[op.a];
        break;
      case CompiledOpCode::Abs:
        fromVariable[op.result] = fromVariable[op.a];
        wide[op.result] = wide[op.a];
        break;
      default:
        wide[op.result] = true;
        break;
    }
    switch (op.code) {
      case CompiledOpCode::Multiply:
        decimal.code = Code::Multiply;
        break;
      case CompiledOpCode::Power:
        // The square is one product, as the power takes it.
        if (isTwo(op.b)) {
          decimal.code = Code::Square;
        } else if (const int power = lanePower(op.b); power != 0) {
          decimal.code = Code::Power;
          decimal.power = power;
        } else {
          decimal.code = Code::RealPower;
        }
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
    add(decimal, op.result);
    return true;
  };
  const auto output = [&](const std::vector<CompiledTerm>& terms) {
    // A constant 0 added or subtracted leaves the sum as it was: the sum
    // starts from 0 and none of its steps gives -0. As in a difference of
    // two formulas whose second is 0.
    for (const CompiledTerm& term : terms) {
      const Extended value = program.initialSlots[term.slot];
      if (!constants[term.slot] || value != 0 || std::signbit(value)) {
        decimals.outputTerms_.push_back(term);
      }
    }
    if (decimals.outputTerms_.empty()) decimals.outputTerms_ = terms;
    for (const CompiledTerm& term : decimals.outputTerms_) {
      decimals.uniformOutputs_.push_back(constants[term.slot]);
      decimals.outputConstants_.push_back(constants[term.slot] ? program.initialSlots[term.slot]
                                                               : Extended(0));
    }
    return true;
  };
  if (!WalkProgram(program, use, sum, operation, output)) return std::nullopt;
  // Sine, cosine, tangent and cotangent of the same value go in pairs: the
  // first of a pair takes the second's function and result too, whose own
  // operation goes.
  std::unordered_map<int32_t, std::size_t> unpaired;  // by the value's slot
  std::vector<bool> taken(decimals.ops_.size(), false);
  for (std::size_t i = 0; i < decimals.ops_.size(); ++i) {
    const Op& op = decimals.ops_[i];
    if (op.code != Code::Function || !decimal_maths::IsTrigonometric(op.function)) continue;
    const auto first = unpaired.find(op.a);
    if (first == unpaired.end()) {
      unpaired.emplace(op.a, i);
      continue;
    }
    Op& pair = decimals.ops_[first->second];
    pair.pairedFunction = op.function;
    pair.pairedResult = op.result;
    taken[i] = true;
    unpaired.erase(first);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < decimals.ops_.size(); ++i) {
    if (!taken[i]) decimals.ops_[kept++] = decimals.ops_[i];
  }
  decimals.ops_.resize(kept);
  return decimals;
}

namespace {

// The sum as the rewriting takes it, 0 plus or minus each value in turn in
// extended arithmetic, and its 15-digit rounding. term(i) is the decimal of
// the i-th term.
template <typename TermAt>
[[gnu::noinline]] bool ExtendedSum(const CompiledTerm* terms, int count, TermAt term,
                                   ShortDecimal& r) {
  Extended sum = 0;
  for (int i = 0; i < count; ++i) {
    Extended v = 0;
    if (!TryExtendedOf(term(i), v)) return false;
    sum = terms[i].minus ? CheckedDifference(sum, v) : CheckedSum(sum, v);
  }
  return Exactly(sum, r);
}

// The same in integers, where the values' digits line up within 64 bits. The
// extended sum strays from the exact one by at most 2^-64 of each value read
// back and of each partial sum: (count + 1) 2^-64 times the sum of the
// magnitudes, which must stay well below the rounding's step. Fixed, where
// not 0, is the count known in advance, which leaves no loop in a short sum.
template <int Fixed, typename TermAt>
[[gnu::always_inline]] inline bool DecimalSum(const CompiledTerm* terms, int runCount, TermAt term,
                                              ShortDecimal& r) {
  const int count = Fixed > 0 ? Fixed : runCount;
  int32_t lowest = std::numeric_limits<int32_t>::max();
  for (int i = 0; i < count; ++i) {
    const ShortDecimal d = term(i);
    if (d.digits != 0 && d.exponent < lowest) lowest = d.exponent;
  }
  if (lowest == std::numeric_limits<int32_t>::max()) {
    r = {};  // nothing but zeros
    return true;
  }
  int64_t sum = 0;
  double magnitudes = 0;
  for (int i = 0; i < count; ++i) {
    const ShortDecimal d = term(i);
    if (d.digits == 0) continue;
    const int32_t shift = d.exponent - lowest;
    int64_t aligned = 0;
    if (shift > 18 ||
        __builtin_mul_overflow(d.digits, static_cast<int64_t>(IntegerPowers[shift]), &aligned)) {
      return ExtendedSum(terms, count, term, r);
    }
    if (terms[i].minus ? __builtin_sub_overflow(sum, aligned, &sum)
                       : __builtin_add_overflow(sum, aligned, &sum)) {
      return ExtendedSum(terms, count, term, r);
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
  if (magnitude >= (uint64_t{1} << 62)) return ExtendedSum(terms, count, term, r);
  const double high = static_cast<double>(sum);
  const double low = static_cast<double>(sum - static_cast<int64_t>(high));
  if (TryShortDecimal(high, low, margin, lowest, r)) return true;
  return ExtendedSum(terms, count, term, r);
}

// A sum of two nonzero values whose digits line up within 64 bits and do
// not cancel: exact, true with r; false where DecimalSum has more to do.
// The digits' magnitudes sum to at most 128 times the result's, which keeps
// DecimalSum's margin below the rounding's step: it would decide the same.
[[gnu::always_inline]] inline bool ShortSum(const CompiledTerm* terms, ShortDecimal a,
                                            ShortDecimal b, ShortDecimal& r) {
  if (terms[0].minus) a.digits = -a.digits;
  if (terms[1].minus) b.digits = -b.digits;
  // a the one with the higher exponent, put in units of b's.
  if (a.exponent < b.exponent) std::swap(a, b);
  const int32_t shift = a.exponent - b.exponent;
  if (a.digits == 0 || b.digits == 0 || shift > 18) return false;
  int64_t aligned = 0;
  int64_t sum = 0;
  if (__builtin_mul_overflow(a.digits, static_cast<int64_t>(IntegerPowers[shift]), &aligned) ||
      __builtin_add_overflow(aligned, b.digits, &sum)) {
    return false;
  }
  uint64_t magnitude = Magnitude(sum);
  if (Magnitude(aligned) + Magnitude(b.digits) > 128 * magnitude) return false;
  int32_t exponent = b.exponent;
  // More digits, the last ones zeros, as the sums of values with zeros at
  // the end of their digits mostly are: fifteen. The margin, below 4.2e-17
  // of the sum, stays below half a unit, the finest step near it.
  while (magnitude >= static_cast<uint64_t>(DigitsBeyond)) {
    if (magnitude % 10 != 0) return false;
    magnitude /= 10;
    sum /= 10;
    ++exponent;
  }
  r = {sum, exponent};
  return true;
}

// A sum of the terms' decimals, term(k) the k-th: false where it is not
// decided here.
template <typename TermAt>
[[gnu::always_inline]] inline bool SumOf(const CompiledTerm* terms, int count, TermAt term,
                                         ShortDecimal& r) {
  if (count == 2) {
    const ShortDecimal x = term(0);
    const ShortDecimal y = term(1);
    return ShortSum(terms, x, y, r) || DecimalSum<2>(
                                           terms, 2, [&](int k) { return k == 0 ? x : y; }, r);
  }
  return DecimalSum<0>(terms, count, term, r);
}

// The maths of one value, by the program's own code, in extended
// arithmetic. Shortcut: whether to try the maths of CompiledMaths.h before
// the routines; not after the lanes, whose maths is the more precise: what
// they leave is nearly always left there too.
bool Function(CompiledOpCode function, const ShortDecimal& a, const ShortDecimal& b, bool shortcut,
              ShortDecimal& r) {
  // The maths takes the value the text reads back as.
  Extended v = 0;
  if (!TryExtendedOf(a, v)) return false;
  Extended value = 0;
  Extended error = 0;
  switch (function) {
    case CompiledOpCode::Sin:
      if (shortcut && compiled_maths::ShiftedSine(v, 0, value, error) &&
          TryShortDecimal(value, static_cast<double>(error), 0, r)) {
        return true;
      }
      return Exactly(Sin(v), r);
    case CompiledOpCode::Cos:
      if (shortcut && compiled_maths::ShiftedSine(v, 1, value, error) &&
          TryShortDecimal(value, static_cast<double>(error), 0, r)) {
        return true;
      }
      return Exactly(Cos(v), r);
    case CompiledOpCode::Exp:
      if (shortcut && compiled_maths::Exponential(v, value, error) &&
          TryShortDecimal(value, static_cast<double>(error), 0, r)) {
        return true;
      }
      return Exactly(Exp(v), r);
    case CompiledOpCode::Ln:
      if (!(v >= NearZero)) return false;
      if (shortcut && compiled_maths::Logarithm(v, value, error) &&
          TryShortDecimal(value, static_cast<double>(error), 0, r)) {
        return true;
      }
      return Exactly(Ln(v), r);
    case CompiledOpCode::Lg:
      // ln v / ln 10, within the logarithm's bound divided as it is and,
      // relative to the result, the routine's own error, the constant's and
      // the product's.
      if (!(v > 0)) return false;
      if (shortcut && compiled_maths::Logarithm(v, value, error)) {
        const Extended lg = value * compiled_maths::InverseLn10;
        const Extended bound = error * compiled_maths::InverseLn10 * 1.001L +
                               std::fabs(lg) * compiled_maths::RelativeError;
        if (TryShortDecimal(lg, static_cast<double>(bound), 0, r)) return true;
      }
      return Exactly(DecimalLog(v), r);
    default:
      return ExtendedOperation(function, a, b, r);
  }
}

// Two trigonometric functions of one value, each as Function takes it with
// its shortcut: the sine and cosine from one reduction.
bool FunctionPair(CompiledOpCode first, CompiledOpCode second, const ShortDecimal& a,
                  const ShortDecimal& b, ShortDecimal& r, ShortDecimal& s) {
  const auto sineOrCosine = [](CompiledOpCode f) {
    return f == CompiledOpCode::Sin || f == CompiledOpCode::Cos;
  };
  if (!sineOrCosine(first) || !sineOrCosine(second)) {
    return Function(first, a, b, true, r) && Function(second, a, b, true, s);
  }
  Extended v = 0;
  if (!TryExtendedOf(a, v)) return false;
  compiled_maths::SineReduction reduction;
  const bool reduced = compiled_maths::ReducedForSine(v, reduction);
  const auto one = [&](CompiledOpCode f, ShortDecimal& result) {
    const int quarter = f == CompiledOpCode::Sin ? 0 : 1;
    Extended value = 0;
    Extended error = 0;
    if (reduced) {
      compiled_maths::ShiftedSineOf(reduction, quarter, value, error);
      if (TryShortDecimal(value, static_cast<double>(error), 0, result)) return true;
    }
    return Exactly(quarter == 0 ? Sin(v) : Cos(v), result);
  };
  return one(first, r) && one(second, s);
}

uint64_t Bit(int i) { return uint64_t{1} << i; }

// From this many points on, every step goes in lanes; fewer go one at a
// time. The lanes' maths costs less from about three points on, their
// arithmetic from about six.
constexpr int ManyPoints = 4;

// Per eight bits of a mask, the flags as eight bytes.
constexpr auto MakeFlagBytes() {
  static_assert(sizeof(bool) == 1);
  struct Table {
    uint64_t entries[256];
  } table{};
  for (int mask = 0; mask < 256; ++mask) {
    for (int i = 0; i < 8; ++i) table.entries[mask] |= uint64_t((mask >> i) & 1) << (8 * i);
  }
  return table;
}

constexpr auto FlagBytes = MakeFlagBytes();

}  // namespace

template <typename Step>
uint64_t CompiledDecimals::Settle(uint64_t mask, uint64_t done, Step step) {
  for (uint64_t left = mask & ~done; left != 0; left &= left - 1) {
    const int i = std::countr_zero(left);
    if (!step(i)) mask &= ~Bit(i);
  }
  return mask;
}

namespace {

// The value that the decimal's text reads back as, as TryExtendedOf gives
// it (the digits, below 10^15, are exact as a double): false where the power
// of ten is not exact.
[[gnu::always_inline]] inline bool ReadBack(double digits, double exponent, Extended& v) {
  const int e = static_cast<int>(exponent);
  if (static_cast<unsigned>(e + decimal_rounding::MaxExactPower) >
      2 * decimal_rounding::MaxExactPower) {
    return false;
  }
  const Extended d = digits;
  v = e >= 0 ? d * decimal_rounding::PowerOfTen(e) : d / decimal_rounding::PowerOfTen(-e);
  return true;
}

}  // namespace

// The final sums at the points of mask, 0 +- each term in turn in extended
// arithmetic as the rewriting sums them: written where every term reads
// back; the points written. Count: the terms' count where known, which
// unrolls the loop over them, with the bits of the constant terms and of the
// subtracted ones; 0 for any count, each term read from its column.
template <int Count, unsigned Constants, unsigned Minus>
uint64_t CompiledDecimals::SumsAt(const SumTerm* terms, int termCount, uint64_t mask,
                                  Extended* outputs) {
  const int count = Count > 0 ? Count : termCount;
  // The constants and columns of a known count apart from the terms, which
  // the outputs written could otherwise overlap: read once, not at every
  // point.
  Extended constants[Count > 0 ? Count : 1];
  const double* digits[Count > 0 ? Count : 1];
  const double* exponents[Count > 0 ? Count : 1];
  for (int t = 0; t < (Count > 0 ? Count : 0); ++t) {
    constants[t] = terms[t].constant;
    digits[t] = terms[t].digits;
    exponents[t] = terms[t].exponents;
  }
  for (uint64_t left = mask; left != 0; left &= left - 1) {
    const int i = std::countr_zero(left);
    Extended sum = 0;
    bool readable = true;
#pragma GCC unroll 4
    for (int t = 0; t < count; ++t) {
      const SumTerm& term = terms[t];
      Extended v = Count > 0 ? constants[t] : term.constant;
      // Any count reads every term from its column (and may have more terms
      // than the bits of Constants).
      if (Count == 0 || ((Constants >> t) & 1) == 0) {
        const double* const digitsOf = Count > 0 ? digits[t] : term.digits;
        const double* const exponentsOf = Count > 0 ? exponents[t] : term.exponents;
        readable = ReadBack(digitsOf[i], exponentsOf[i], v) && readable;
      }
      const bool minus = Count > 0 ? ((Minus >> t) & 1) != 0 : term.minus;
      // Values below 1e42 in magnitude: no sum of them overflows.
      sum = minus ? sum - v : sum + v;
    }
    if (readable) {
      outputs[i] = sum;
    } else {
      mask &= ~Bit(i);
    }
  }
  return mask;
}

uint64_t CompiledDecimals::Outputs(uint64_t mask, Extended* outputs) {
  if (mask == 0) return 0;
  const std::size_t termCount = outputTerms_.size();
  sumTerms_.resize(termCount);
  // Per term of the first two, a bit where it is a constant, a bit where it
  // is subtracted; of three, whether any is a constant and the bits of those
  // subtracted.
  unsigned kinds = 0;
  bool constant = false;
  unsigned minus = 0;
  for (std::size_t t = 0; t < termCount; ++t) {
    const Column& column = columns_[outputTerms_[t].slot];
    sumTerms_[t] = {column.digits, column.exponents, outputConstants_[t], outputTerms_[t].minus};
    if (t < 2)
      kinds |= (uniformOutputs_[t] != 0 ? 1u : 0u) << t | (sumTerms_[t].minus ? 4u : 0u) << t;
    constant = constant || uniformOutputs_[t] != 0;
    if (t < 3 && sumTerms_[t].minus) minus |= 1u << t;
  }
  const SumTerm* terms = sumTerms_.data();
  const int count = static_cast<int>(termCount);
  if (count == 2) {
    // Each kind of two terms.
    switch (kinds) {
#define TRACELON_TWO_TERMS(k) \
  case k:                     \
    return SumsAt<2, ((k)&3), ((k) >> 2)>(terms, count, mask, outputs);
      TRACELON_TWO_TERMS(0)
      TRACELON_TWO_TERMS(1)
      TRACELON_TWO_TERMS(2)
      TRACELON_TWO_TERMS(3)
      TRACELON_TWO_TERMS(4)
      TRACELON_TWO_TERMS(5)
      TRACELON_TWO_TERMS(6)
      TRACELON_TWO_TERMS(7)
      TRACELON_TWO_TERMS(8)
      TRACELON_TWO_TERMS(9)
      TRACELON_TWO_TERMS(10)
      TRACELON_TWO_TERMS(11)
      TRACELON_TWO_TERMS(12)
      TRACELON_TWO_TERMS(13)
      TRACELON_TWO_TERMS(14)
      TRACELON_TWO_TERMS(15)
#undef TRACELON_TWO_TERMS
    }
  }
  if (count == 3 && !constant) {
    // Three computed terms, each added or subtracted, as a difference of two
    // formulas mostly has them.
    switch (minus) {
#define TRACELON_THREE_TERMS(m) \
  case m:                       \
    return SumsAt<3, 0, (m)>(terms, count, mask, outputs);
      TRACELON_THREE_TERMS(0)
      TRACELON_THREE_TERMS(1)
      TRACELON_THREE_TERMS(2)
      TRACELON_THREE_TERMS(3)
      TRACELON_THREE_TERMS(4)
      TRACELON_THREE_TERMS(5)
      TRACELON_THREE_TERMS(6)
      TRACELON_THREE_TERMS(7)
#undef TRACELON_THREE_TERMS
    }
  }
  return SumsAt<0, 0, 0>(terms, count, mask, outputs);
}

bool CompiledDecimals::EvaluateOne(const Extended& x, Extended& output) {
  ShortDecimal* value = values_.data();
  ShortDecimal& variable = value[CompiledProgram::VariableSlot];
  if (!TryShortDecimalOfStored(x, variable)) return false;
  if (trimsVariable_) variable = WithoutTrailingZeros(variable);
  for (const Op& op : ops_) {
    ShortDecimal& r = value[op.result];
    const ShortDecimal& a = value[op.a];
    bool taken = true;
    switch (op.code) {
      case Code::Multiply:
        taken = Product(a, value[op.b], r);
        break;
      case Code::Square:
        taken = Product(a, a, r);
        break;
      case Code::Divide:
        taken = Quotient(a, value[op.b], r);
        break;
      case Code::Abs:
        r = {a.digits < 0 ? -a.digits : a.digits, a.exponent};
        break;
      case Code::Negate:
        r = {-a.digits, a.exponent};
        break;
      case Code::Sum: {
        const Term* first = terms_.data() + op.firstTerm;
        taken = SumOf(
            first, op.termCount, [&](int k) { return value[first[k].slot]; }, r);
        break;
      }
      // A power is never paired.
      case Code::Power:
      case Code::RealPower:
      case Code::Function:
        taken = op.pairedResult < 0 ? Function(op.function, a, value[op.b], true, r)
                                    : FunctionPair(op.function, op.pairedFunction, a, value[op.b],
                                                   r, value[op.pairedResult]);
        break;
    }
    if (!taken) return false;
  }
  Extended sum = 0;
  for (std::size_t t = 0; t < outputTerms_.size(); ++t) {
    Extended v = outputConstants_[t];
    if (uniformOutputs_[t] == 0 && !TryExtendedOf(value[outputTerms_[t].slot], v)) return false;
    // Values below 1e42 in magnitude: no sum of them overflows.
    sum = outputTerms_[t].minus ? sum - v : sum + v;
  }
  output = sum;
  return true;
}

uint64_t CompiledDecimals::Evaluate(const Extended* xs, int count, Extended* outputs,
                                    bool* decided) {
  using decimal_maths::DecimalAt;
  using decimal_maths::PutDecimal;
  const int padded = decimal_maths::Padded(count);
  const uint64_t all = count >= 64 ? ~uint64_t{0} : Bit(count) - 1;
  Column* column = columns_.data();
  Column& variable = column[CompiledProgram::VariableSlot];
  // A few points go one at a time, and all where the processor has no
  // lanes: the steps in lanes wait for each other, which many points hide
  // and a few do not. Their outputs are written once all are done, as a math
  // failure leaves them untouched.
  if (!lanes_ || count < ManyPoints) {
    Extended values[Lanes];
    uint64_t done = 0;
    for (int i = 0; i < count; ++i) {
      if (EvaluateOne(xs[i], values[i])) done |= Bit(i);
    }
    for (int i = 0; i < count; ++i) {
      decided[i] = (done >> i) & 1;
      if (decided[i]) outputs[i] = values[i];
    }
    return done;
  }
  // x in lanes, from a copy where the lanes would read beyond the points.
  // There it loses the zeros at the end of its digits always, at little
  // cost: sums of it also stay within the doubles' 53 bits.
  uint64_t alive = 0;
  if (padded == count) {
    alive = decimal_maths::TryVariables(*lanes_, xs, count, true, variable);
  } else {
    Extended padding[Lanes];
    std::copy_n(xs, std::min(count, Lanes), padding);
    // The last point again: lanes alike take their table entries at once.
    std::fill(padding + count, padding + padded, xs[count - 1]);
    alive = decimal_maths::TryVariables(*lanes_, padding, padded, true, variable) & all;
  }
  // The points the lanes leave, one at a time in each step. Products of x
  // stay within 64 bits where its digits are few.
  alive |= Settle(all, alive, [&](int i) {
    ShortDecimal v;
    if (!TryShortDecimalOfStored(xs[i], v)) return false;
    PutDecimal(variable, i, trimsVariable_ ? WithoutTrailingZeros(v) : v);
    return true;
  });
  for (const Op& op : ops_) {
    if (alive == 0) break;
    Column& r = column[op.result];
    const Column& a = column[op.a];
    const Column& b = column[op.b];
    switch (op.code) {
      case Code::Multiply:
      case Code::Square: {
        const Column& by = op.code == Code::Square ? a : b;
        const uint64_t done = decimal_maths::TryProducts(*lanes_, a, by, padded, r);
        alive = Settle(alive, done, [&](int i) {
          ShortDecimal d;
          if (!Product(DecimalAt(a, i), DecimalAt(by, i), d, true)) return false;
          PutDecimal(r, i, d);
          return true;
        });
        break;
      }
      case Code::Divide: {
        const uint64_t done = decimal_maths::TryQuotients(*lanes_, a, b, padded, r);
        alive = Settle(alive, done, [&](int i) {
          ShortDecimal d;
          if (!Quotient(DecimalAt(a, i), DecimalAt(b, i), d)) return false;
          PutDecimal(r, i, d);
          return true;
        });
        break;
      }
      case Code::Abs:
        for (int i = 0; i < padded; ++i) {
          r.digits[i] = std::fabs(a.digits[i]);
          r.exponents[i] = a.exponents[i];
        }
        break;
      case Code::Negate:
        for (int i = 0; i < padded; ++i) {
          // Zero stays zero, without a sign.
          r.digits[i] = 0 - a.digits[i];
          r.exponents[i] = a.exponents[i];
        }
        break;
      case Code::Sum: {
        const Term* first = terms_.data() + op.firstTerm;
        const int terms = op.termCount;
        // Sums of two in lanes where they decide them, the others by
        // ShortSum or in wider integers and extended.
        const uint64_t done =
            terms == 2
                ? decimal_maths::TrySums(*lanes_, column[first[0].slot], column[first[1].slot],
                                         first[0].minus, first[1].minus, padded, r)
                : 0;
        alive = Settle(alive, done, [&](int i) {
          ShortDecimal d;
          if (!SumOf(
                  first, terms, [&](int k) { return DecimalAt(column[first[k].slot], i); }, d)) {
            return false;
          }
          PutDecimal(r, i, d);
          return true;
        });
        break;
      }
      case Code::Power:
      case Code::RealPower: {
        const uint64_t done = op.code == Code::Power
                                  ? decimal_maths::TryPowers(*lanes_, a, op.power, padded, r)
                                  : decimal_maths::TryRealPowers(*lanes_, a, b, padded, r);
        alive = Settle(alive, done, [&](int i) {
          ShortDecimal d;
          if (!Function(op.function, DecimalAt(a, i), DecimalAt(b, i), true, d)) return false;
          PutDecimal(r, i, d);
          return true;
        });
        break;
      }
      case Code::Function: {
        if (op.pairedResult >= 0) {
          // Both functions of the pair in lanes at once, the points they
          // leave one at a time for each.
          Column& second = column[op.pairedResult];
          uint64_t done[2] = {0, 0};
          decimal_maths::TryRoundedFunctionPairs(*lanes_, {op.function, op.pairedFunction}, a,
                                                 padded, {&r, &second}, done);
          const CompiledOpCode functions[2] = {op.function, op.pairedFunction};
          Column* const results[2] = {&r, &second};
          for (int k = 0; k < 2; ++k) {
            alive = Settle(alive, done[k], [&](int i) {
              ShortDecimal d;
              if (!Function(functions[k], DecimalAt(a, i), DecimalAt(b, i), false, d)) return false;
              PutDecimal(*results[k], i, d);
              return true;
            });
          }
          break;
        }
        // In double-double lanes where they decide the results; the others
        // in extended.
        const bool inLanes = decimal_maths::IsRoundedFunction(op.function);
        const uint64_t done =
            inLanes ? decimal_maths::TryRoundedFunctions(*lanes_, op.function, a, padded, r) : 0;
        alive = Settle(alive, done, [&](int i) {
          ShortDecimal d;
          if (!Function(op.function, DecimalAt(a, i), DecimalAt(b, i), !inLanes, d)) return false;
          PutDecimal(r, i, d);
          return true;
        });
        break;
      }
    }
  }
  // The final sum in lanes, the points they leave one at a time; on AVX2 a
  // sum of a few terms (two or more) goes one point at a time in extended
  // arithmetic, which costs less there than the lanes' grids.
  uint64_t written = 0;
  const std::size_t terms = outputTerms_.size();
  const bool fewTerms = terms >= 2 && terms <= FewTerms && lanes_ == LaneSet::Avx2;
  if (alive != 0 && terms > 0 && !fewTerms) {
    outputLanes_.resize(terms);
    for (std::size_t t = 0; t < terms; ++t) {
      outputLanes_[t] = {&column[outputTerms_[t].slot], outputTerms_[t].minus,
                         uniformOutputs_[t] != 0};
    }
    written = decimal_maths::TryOutputs(*lanes_, outputLanes_.data(), static_cast<int>(terms),
                                        padded, alive, outputs);
  }
  alive = written | Outputs(alive & ~written, outputs);
  // The flags eight at a time.
  int i = 0;
  for (; i + 8 <= count; i += 8)
    std::memcpy(decided + i, &FlagBytes.entries[(alive >> i) & 0xff], 8);
  for (; i < count; ++i) decided[i] = (alive >> i) & 1;
  return alive;
}

}  // namespace tracelon
