// The instruction sets that the decimal layer's lanes run in: AVX2 with fused
// multiply-add, and the same code with the 32 vector registers of AVX-512 (F,
// VL and DQ) where the processor has them, which keeps more of the maths'
// intermediate values in registers.
#pragma once

#include <cstdint>
#include <optional>

namespace tracelon {

enum class LaneSet : uint8_t { Avx2, Avx512 };

// Whether the processor runs the set.
bool ProcessorHas(LaneSet set);

// The widest set the processor runs; nothing without AVX2 and fused
// multiply-add.
std::optional<LaneSet> ProcessorLanes();

}  // namespace tracelon
