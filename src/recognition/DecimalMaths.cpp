/*
 * Picks the instruction set for the lane arithmetic at run time and passes each batch to a copy of
 * the lanes' code compiled for that set. A caller first asks ProcessorLanes for a set, then hands
 * it to the Try functions with its arrays. These do not test the processor again, so a set it
 * lacks would end in an illegal instruction. No state is kept between calls.
 */
#include "DecimalMaths.h"

namespace tracelon {

bool ProcessorHas(LaneSet set) {
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (set == LaneSet::Avx2) return avx2;
  // The AVX2 and FMA tests count here too, since the Avx512 entry points are compiled with those
  // instructions as well.
  return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq");
}

// The widest set is asked for first, as a processor that passes for Avx512 also passes for Avx2;
// empty when it has neither.
std::optional<LaneSet> ProcessorLanes() {
  if (ProcessorHas(LaneSet::Avx512)) return LaneSet::Avx512;
  if (ProcessorHas(LaneSet::Avx2)) return LaneSet::Avx2;
  return std::nullopt;
}

namespace decimal_maths {

namespace {

// The same code twice: the lanes' functions are inlined into each entry
// point and compiled for its instructions.
#define TRACELON_ENTRY_POINTS(Suffix, Target)                                                      \
  __attribute__((target(Target))) void Products##Suffix(                                           \
      const ShortDecimal* a, const ShortDecimal* b, int count, ShortDecimal* r, bool* decided) {   \
    ProductLanes(a, b, count, r, decided);                                                         \
  }                                                                                                \
  __attribute__((target(Target))) void Quotients##Suffix(                                          \
      const ShortDecimal* a, const ShortDecimal* b, int count, ShortDecimal* r, bool* decided) {   \
    QuotientLanes(a, b, count, r, decided);                                                        \
  }                                                                                                \
  __attribute__((target(Target))) void Functions##Suffix(                                          \
      CompiledOpCode function, const ShortDecimal* d, int count, ShortDecimal* r, bool* decided) { \
    FunctionLanes(function, d, count, r, decided);                                                 \
  }

// Each target list must stay within what ProcessorHas tests for that set.
TRACELON_ENTRY_POINTS(Avx2, "avx2,fma")
TRACELON_ENTRY_POINTS(Avx512, "avx2,fma,avx512f,avx512vl,avx512dq")

#undef TRACELON_ENTRY_POINTS

}  // namespace

// The lanes step by eight: a count of 12 would read and write 16 elements, and 0 touches nothing.
void TryProducts(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, int count,
                 ShortDecimal* r, bool* decided) {
  if (set == LaneSet::Avx512) {
    ProductsAvx512(a, b, count, r, decided);
  } else {
    ProductsAvx2(a, b, count, r, decided);
  }
}

void TryQuotients(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, int count,
                  ShortDecimal* r, bool* decided) {
  if (set == LaneSet::Avx512) {
    QuotientsAvx512(a, b, count, r, decided);
  } else {
    QuotientsAvx2(a, b, count, r, decided);
  }
}

// The lanes treat a code other than Sin, Cos and Exp as the logarithm, so IsRoundedFunction must
// hold beforehand.
void TryRoundedFunctions(LaneSet set, CompiledOpCode function, const ShortDecimal* d, int count,
                         ShortDecimal* r, bool* decided) {
  if (set == LaneSet::Avx512) {
    FunctionsAvx512(function, d, count, r, decided);
  } else {
    FunctionsAvx2(function, d, count, r, decided);
  }
}

}  // namespace decimal_maths

}  // namespace tracelon
