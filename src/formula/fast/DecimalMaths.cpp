#include "formula/fast/DecimalMaths.h"

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tracelon {

bool ProcessorHas(LaneSet set) {
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (set == LaneSet::Avx2) return avx2;
  return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq");
}

std::optional<LaneSet> ProcessorLanes() {
  if (ProcessorHas(LaneSet::Avx512)) return LaneSet::Avx512;
  if (ProcessorHas(LaneSet::Avx2)) return LaneSet::Avx2;
  return std::nullopt;
}

namespace decimal_maths {

// The kernels twice, each over its lanes, inlined into entry points compiled
// for its instructions.
#define TRACELON_ENTRY_POINTS                                                                      \
  [[gnu::noinline]] TRACELON_TARGET void Products(const ShortDecimal* a, const ShortDecimal* b,    \
                                                  int count, ShortDecimal* r, bool* decided) {     \
    ProductLanes(a, b, count, r, decided);                                                         \
  }                                                                                                \
  [[gnu::noinline]] TRACELON_TARGET void Quotients(const ShortDecimal* a, const ShortDecimal* b,   \
                                                   int count, ShortDecimal* r, bool* decided) {    \
    QuotientLanes(a, b, count, r, decided);                                                        \
  }                                                                                                \
  [[gnu::noinline]] TRACELON_TARGET void Sums(const ShortDecimal* a, const ShortDecimal* b,        \
                                              bool minusA, bool minusB, int count,                 \
                                              ShortDecimal* r, bool* decided) {                    \
    SumLanes(a, b, minusA, minusB, count, r, decided);                                             \
  }                                                                                                \
  [[gnu::noinline]] TRACELON_TARGET void Trim(ShortDecimal* d, int count) { TrimLanes(d, count); } \
  [[gnu::noinline]] TRACELON_TARGET void Functions(CompiledOpCode function, const ShortDecimal* d, \
                                                   int count, ShortDecimal* r, bool* decided) {    \
    FunctionLanes(function, d, count, r, decided);                                                 \
  }

namespace avx2 {
#define TRACELON_TARGET __attribute__((target("avx2,fma")))
#define TRACELON_LANES TRACELON_TARGET __attribute__((always_inline)) inline
#include "formula/fast/simd/Avx2Lanes.inc"
#include "formula/fast/simd/DecimalKernels.inc"
TRACELON_ENTRY_POINTS
#undef TRACELON_LANES
#undef TRACELON_TARGET
}  // namespace avx2

// GCC 12's AVX-512 intrinsics start their results from a variable set to
// itself ("undefined" on purpose), which its own analysis takes for a use
// before a value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
namespace avx512 {
#define TRACELON_TARGET __attribute__((target("avx2,fma,avx512f,avx512vl,avx512dq")))
#define TRACELON_LANES TRACELON_TARGET __attribute__((always_inline)) inline
#include "formula/fast/simd/Avx512Lanes.inc"
#include "formula/fast/simd/DecimalKernels.inc"
TRACELON_ENTRY_POINTS
#undef TRACELON_LANES
#undef TRACELON_TARGET
}  // namespace avx512
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#undef TRACELON_ENTRY_POINTS

// Each entry point in the set named: the two sets' functions have the same
// types.
void TryProducts(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, int count,
                 ShortDecimal* r, bool* decided) {
  (set == LaneSet::Avx512 ? avx512::Products : avx2::Products)(a, b, count, r, decided);
}

void TryQuotients(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, int count,
                  ShortDecimal* r, bool* decided) {
  (set == LaneSet::Avx512 ? avx512::Quotients : avx2::Quotients)(a, b, count, r, decided);
}

void TryRoundedFunctions(LaneSet set, CompiledOpCode function, const ShortDecimal* d, int count,
                         ShortDecimal* r, bool* decided) {
  (set == LaneSet::Avx512 ? avx512::Functions : avx2::Functions)(function, d, count, r, decided);
}

void TrySums(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, bool minusA, bool minusB,
             int count, ShortDecimal* r, bool* decided) {
  (set == LaneSet::Avx512 ? avx512::Sums : avx2::Sums)(a, b, minusA, minusB, count, r, decided);
}

void TrimDecimals(LaneSet set, ShortDecimal* d, int count) {
  (set == LaneSet::Avx512 ? avx512::Trim : avx2::Trim)(d, count);
}

}  // namespace decimal_maths

}  // namespace tracelon
