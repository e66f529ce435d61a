/*
 * Chooses at run time which set of vector instructions the lane arithmetic on short decimals runs
 * in, and forwards the work there. The same kernels are compiled once per set, behind entry points
 * in the namespaces avx2 and avx512. A caller first asks ProcessorLanes which set it may use, then
 * hands that set to the Try functions, which keep no state and pass on the mask of decided points.
 * The set is not checked again in those calls, so naming one that the processor lacks ends in an
 * illegal instruction.
 */
#include "formula/fast/DecimalMaths.h"

#include <immintrin.h>

#include <bit>
#include <cstdint>

namespace tracelon {

// Asks the processor itself, not the compiler's target, so one binary can run on machines with and
// without these instructions.
bool ProcessorHas(LaneSet set) {
  // FMA has a feature bit of its own, which AVX2 does not imply, so both are asked for.
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (set == LaneSet::Avx2) return avx2;
  // Starting from avx2 makes the sets nest: a processor that passes for Avx512 also passes for
  // Avx2. The foundation (F) alone is not enough, as the shorter vector forms (VL) and the
  // doubleword and quadword operations (DQ) are separate features.
  return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq");
}

// The widest set the processor has, or nothing when it has neither; the Try functions must then
// not be called at all.
std::optional<LaneSet> ProcessorLanes() {
  // Avx512 has to be asked first: its processors pass the Avx2 test too, so in the opposite order
  // it would never be chosen.
  if (ProcessorHas(LaneSet::Avx512)) return LaneSet::Avx512;
  if (ProcessorHas(LaneSet::Avx2)) return LaneSet::Avx2;
  return std::nullopt;
}

namespace decimal_maths {

// The kernels twice, each over its lanes, inlined into entry points compiled
// for its instructions. Each entry point starts on a 64-byte boundary: the
// timing of its loops then does not shift with the size of the code before
// it.
#define TRACELON_ENTRY_POINTS                                                                   \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Variables(                       \
      const Extended* x, int count, bool trim, DecimalColumn& r) {                              \
    return VariableLanes(x, count, trim, r);                                                    \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Products(                        \
      const DecimalColumn& a, const DecimalColumn& b, int count, DecimalColumn& r) {            \
    return ProductLanes(a, b, count, r);                                                        \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Quotients(                       \
      const DecimalColumn& a, const DecimalColumn& b, int count, DecimalColumn& r) {            \
    return QuotientLanes(a, b, count, r);                                                       \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Functions(                       \
      CompiledOpCode function, const DecimalColumn& d, int count, DecimalColumn& r) {           \
    return FunctionLanes(function, d, count, r);                                                \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET void FunctionPairs(                       \
      const CompiledOpCode(&functions)[2], const DecimalColumn& d, int count,                   \
      DecimalColumn* const(&r)[2], uint64_t(&decided)[2]) {                                     \
    FunctionPairLanes(functions, d, count, r, decided);                                         \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Sums(                            \
      const DecimalColumn& a, const DecimalColumn& b, bool minusA, bool minusB, int count,      \
      DecimalColumn& r) {                                                                       \
    return SumLanes(a, b, minusA, minusB, count, r);                                            \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Outputs(                         \
      const OutputTerm* terms, int termCount, int count, uint64_t allowed, Extended* outputs) { \
    return OutputLanes(terms, termCount, count, allowed, outputs);                              \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t Powers(                          \
      const DecimalColumn& d, int power, int count, DecimalColumn& r) {                         \
    return PowerLanes(d, power, count, r);                                                      \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t RealPowers(                      \
      const DecimalColumn& a, const DecimalColumn& b, int count, DecimalColumn& r) {            \
    return RealPowerLanes(a, b, count, r);                                                      \
  }                                                                                             \
  [[gnu::noinline, gnu::aligned(64)]] TRACELON_TARGET uint64_t OtherFunctions(                  \
      CompiledOpCode function, const DecimalColumn& d, int count, DecimalColumn& r) {           \
    return OtherFunctionLanes(function, d, count, r);                                           \
  }

// Must be defined before the include below, as must the entry point macro, whose body is expanded
// only where it is used: TRACELON_TARGET and the Lanes functions need to exist there, not here.
// The include stays inside decimal_maths so that avx2 and avx512 are found by the functions below,
// while the library headers are included above, outside the namespace.
#define TRACELON_KERNELS "formula/fast/simd/DecimalKernels.inc"
#include "formula/fast/simd/EachLaneSet.inc"
#undef TRACELON_KERNELS
#undef TRACELON_ENTRY_POINTS

// Each entry point in the set named: the two sets' functions have the same
// types.
uint64_t TryVariables(LaneSet set, const Extended* x, int count, bool trim, DecimalColumn& r) {
  // The set is tested once per call, not per point, so a call with 64 points costs one choice.
  // Whatever is not Avx512 runs as Avx2. The mask has 64 bits, which is why count may not exceed
  // MostLanes; 20 points are padded to 32 and use bits 0 to 31.
  return (set == LaneSet::Avx512 ? avx512::Variables : avx2::Variables)(x, count, trim, r);
}

uint64_t TryProducts(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, int count,
                     DecimalColumn& r) {
  return (set == LaneSet::Avx512 ? avx512::Products : avx2::Products)(a, b, count, r);
}

uint64_t TryQuotients(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, int count,
                      DecimalColumn& r) {
  return (set == LaneSet::Avx512 ? avx512::Quotients : avx2::Quotients)(a, b, count, r);
}

// One whole power serves all the points of the call, from 3 to MostLanePower; the range is the
// caller's to keep, as nothing here tests it. Exponents that differ from point to point go through
// TryRealPowers, as a column.
uint64_t TryPowers(LaneSet set, const DecimalColumn& d, int power, int count, DecimalColumn& r) {
  return (set == LaneSet::Avx512 ? avx512::Powers : avx2::Powers)(d, power, count, r);
}

uint64_t TryRealPowers(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, int count,
                       DecimalColumn& r) {
  return (set == LaneSet::Avx512 ? avx512::RealPowers : avx2::RealPowers)(a, b, count, r);
}

uint64_t TryRoundedFunctions(LaneSet set, CompiledOpCode function, const DecimalColumn& d,
                             int count, DecimalColumn& r) {
  // Lg, ArcTg, ArcSin and ArcCos have a kernel of their own, so callers need not know of the
  // split.
  if (IsOtherRoundedFunction(function)) {
    return (set == LaneSet::Avx512 ? avx512::OtherFunctions : avx2::OtherFunctions)(function, d,
                                                                                    count, r);
  }
  // Takes every remaining code, even one such as Abs that IsRoundedFunction refuses, so that test
  // belongs before the call.
  return (set == LaneSet::Avx512 ? avx512::Functions : avx2::Functions)(function, d, count, r);
}

// Unlike TryRoundedFunctions this does not route by function: both codes must satisfy
// IsTrigonometric, so Exp or Lg may not be paired. The masks come back through decided, one per
// function, since a point may be decided for one and not for the other.
void TryRoundedFunctionPairs(LaneSet set, const CompiledOpCode (&functions)[2],
                             const DecimalColumn& d, int count, DecimalColumn* const (&r)[2],
                             uint64_t (&decided)[2]) {
  (set == LaneSet::Avx512 ? avx512::FunctionPairs : avx2::FunctionPairs)(functions, d, count, r,
                                                                         decided);
}

// The flags and count convert silently into one another, so arguments in the wrong order would
// still compile.
uint64_t TrySums(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, bool minusA,
                 bool minusB, int count, DecimalColumn& r) {
  return (set == LaneSet::Avx512 ? avx512::Sums : avx2::Sums)(a, b, minusA, minusB, count, r);
}

// Here the results leave the decimal columns and are written as extended values. The terms only
// point to their columns, which must outlive the call.
uint64_t TryOutputs(LaneSet set, const OutputTerm* terms, int termCount, int count,
                    uint64_t allowed, Extended* outputs) {
  return (set == LaneSet::Avx512 ? avx512::Outputs : avx2::Outputs)(terms, termCount, count,
                                                                    allowed, outputs);
}

}  // namespace decimal_maths

}  // namespace tracelon
