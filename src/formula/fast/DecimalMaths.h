// The operations of short decimals in lanes, many points at a time: x from
// its extended bits, products, quotients and sums, sine, cosine, exponential
// and natural logarithm in double-double arithmetic, each with a bound of its
// distance from what the extended routines of Maths.h or the extended
// operations give for the values the decimals' texts read back as, and the
// final sums in extended arithmetic, built from their bits. The lanes run in
// the set of instructions the caller names, one the processor has: the same
// kernels (DecimalKernels.inc) over two four-double AVX2 vectors a group
// (Avx2Lanes.inc) or two eight-double AVX-512 vectors (Avx512Lanes.inc),
// compiled in DecimalMaths.cpp.
#pragma once

#include <cstdint>

#include "formula/fast/CompiledMaths.h"
#include "formula/fast/CompiledProgram.h"
#include "formula/fast/ShortDecimal.h"
#include "formula/fast/simd/LaneSet.h"

namespace tracelon::decimal_maths {

using compiled_maths::DoubleDouble;

// The points a kernel takes at a time in any set of lanes (sixteen in
// AVX-512, in two groups of eight in AVX2).
inline constexpr int Width = 16;

// Counts rounded up to whole groups of Width.
constexpr int Padded(int count) { return (count + Width - 1) / Width * Width; }

// Adding and subtracting it rounds to an integer below 2^51; the sum's bits
// less its own are that integer.
constexpr double RoundingMagic = 0x1.8p52;

// 10^q as a double-double to some 106 bits, q = -PowerRange ... PowerRange:
// the top 53 of its 128 bits rounded, and the rest.
inline constexpr int PowerRange = 30;

constexpr DoubleDouble PowerOf(int q) {
  using Wide = unsigned __int128;
  const short_decimal::WidePower wide = short_decimal::WidePowerOfTen(q);
  // Rounded to nearest, ties to even, as the compiler reads "1e23".
  const Wide dropped = wide.mantissa & ((Wide{1} << 75) - 1);
  constexpr Wide Half = Wide{1} << 74;
  Wide top = wide.mantissa >> 75;
  if (dropped > Half || (dropped == Half && (top & 1))) ++top;
  const __int128 rest = static_cast<__int128>(wide.mantissa) - static_cast<__int128>(top << 75);
  auto scaled = [](double v, int power) {
    for (; power > 0; --power) v *= 2;
    for (; power < 0; ++power) v /= 2;
    return v;
  };
  return {scaled(static_cast<double>(top), wide.exponent + 75),
          scaled(static_cast<double>(rest), wide.exponent)};
}

constexpr auto MakePowers() {
  struct Table {
    DoubleDouble entries[2 * PowerRange + 1];
  } table{};
  for (int q = -PowerRange; q <= PowerRange; ++q) table.entries[q + PowerRange] = PowerOf(q);
  return table;
}

inline constexpr auto Powers = MakePowers();

// A table's entries apart, one array of each part, with Pad entries of room
// on either side: the lanes take sixteen entries at a time from up to seven
// before an entry they look up.
inline constexpr int Pad = 8;

template <int N>
struct TablePart {
  double entries[N + 2 * Pad];
  // Entry 0.
  constexpr const double* At() const { return entries + Pad; }
};

template <int N, typename Entry, typename Part>
constexpr TablePart<N> PartOf(const Entry (&table)[N], Part part) {
  TablePart<N> taken{};
  for (int i = 0; i < N; ++i) taken.entries[Pad + i] = table[i].*part;
  return taken;
}

inline constexpr auto PowerHighs = PartOf(Powers.entries, &DoubleDouble::high);
inline constexpr auto PowerLows = PartOf(Powers.entries, &DoubleDouble::low);
inline constexpr auto SineHighs = PartOf(compiled_maths::SineTable, &DoubleDouble::high);
inline constexpr auto SineLows = PartOf(compiled_maths::SineTable, &DoubleDouble::low);
inline constexpr auto TwoPowerHighs = PartOf(compiled_maths::TwoPowerTable, &DoubleDouble::high);
inline constexpr auto TwoPowerLows = PartOf(compiled_maths::TwoPowerTable, &DoubleDouble::low);
inline constexpr auto LogReciprocals =
    PartOf(compiled_maths::LogTable, &compiled_maths::LogEntry::reciprocal);
inline constexpr auto LogHighs = PartOf(compiled_maths::LogTable, &compiled_maths::LogEntry::high);
inline constexpr auto LogLows = PartOf(compiled_maths::LogTable, &compiled_maths::LogEntry::low);

// The read back value is within 2^-64 of the decimal: the results stray by
// the derivative times that. The extended routines' own error and the
// double-double arithmetic's, relative to the magnitudes summed, are well
// within 2^-60 of them; 2^-84 covers the rest near zero.
constexpr double ReadBackSpread = 0x1.02p-64;
constexpr double RelativeError = 0x1p-60;
constexpr double AbsoluteError = 0x1p-84;

// pi/64 = PiBy64[0] + PiBy64[1] + PiBy64[2] and ln 2/64 likewise, to some
// 160 bits.
constexpr double PiBy64[3] = {0x1.921fb54442d18p-5, 0x1.1a62633145c07p-59, -0x1.f1976b7ed8fbcp-115};
constexpr double Ln2By64[3] = {0x1.62e42fefa39efp-7, 0x1.abc9e3b39803fp-62, 0x1.7b57a079a1934p-117};
constexpr double SixtyFourByPi = 0x1.45f306dc9c883p+4;
constexpr double SixtyFourByLn2 = 0x1.71547652b82fep+6;
// pi/2 and arctg(k/32), k = 0 ... 32, to some 106 bits.
constexpr double PiBy2[2] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
inline constexpr DoubleDouble ArcTangentTable[33] = {
    {0.0, 0.0},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
inline constexpr auto ArcTangentHighs = PartOf(ArcTangentTable, &DoubleDouble::high);
inline constexpr auto ArcTangentLows = PartOf(ArcTangentTable, &DoubleDouble::low);
// 1/ln 10 to some 106 bits.
constexpr double InverseLn10[2] = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};

// 64/pi in windows of 53 bits, for the reduction of any extended value below
// 2^63 in magnitude (Payne and Hanek's): a double d of binary exponent E
// times 64/pi, modulo 128, takes only the bits of 64/pi below 2^(59-E), the
// higher ones making multiples of 128. Window k (E = 54 + k, and E below 54
// for k = 0) holds three doubles of 53 bits each from 2^(4-k) down, exact,
// and leaves out 2^-99 of d times 64/pi at most.

// The bits of 2/pi from 2^-1 down, in hexadecimal; 64/pi = 2^5 * 2/pi.
inline constexpr char TwoByPiBits[] =
    "a2f9836e4e441529fc2757d1f534ddc0db6295993c439041fe5163abdebbc561b7246e3a424dd2e0";

// The bit of 64/pi of weight 2^w (w at most 4).
constexpr int SixtyFourByPiBit(int w) {
  const int i = 5 - w - 1;  // from 0: bit 2^-(i+1) of 2/pi
  const char c = TwoByPiBits[i / 4];
  const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
  return (digit >> (3 - i % 4)) & 1;
}

// The 53 bits of 64/pi of weights 2^lowest ... 2^(lowest + 52).
constexpr double SixtyFourByPiWindow(int lowest) {
  uint64_t bits = 0;
  for (int w = lowest + 52; w >= lowest; --w) bits = 2 * bits + SixtyFourByPiBit(w);
  double v = static_cast<double>(bits);
  for (int power = lowest; power > 0; --power) v *= 2;
  for (int power = lowest; power < 0; ++power) v /= 2;
  return v;
}

inline constexpr int ReductionWindows = 9;  // E = 54 ... 62

struct ReductionWindow {
  double first;
  double second;
  double third;
};

constexpr auto MakeReductionWindows() {
  struct Table {
    ReductionWindow entries[ReductionWindows];
  } table{};
  for (int k = 0; k < ReductionWindows; ++k) {
    const int top = 4 - k;
    table.entries[k] = {SixtyFourByPiWindow(top - 52), SixtyFourByPiWindow(top - 105),
                        SixtyFourByPiWindow(top - 158)};
  }
  return table;
}

inline constexpr auto ReductionTable = MakeReductionWindows();
static_assert(ReductionTable.entries[0].first == 0x1.45f306dc9c882p+4,
              "the first window is 64/pi to 53 bits, cut off");
inline constexpr auto FirstWindows = PartOf(ReductionTable.entries, &ReductionWindow::first);
inline constexpr auto SecondWindows = PartOf(ReductionTable.entries, &ReductionWindow::second);
inline constexpr auto ThirdWindows = PartOf(ReductionTable.entries, &ReductionWindow::third);

// Per binary exponent b of the values rounded (LowestBinary ... HighestBinary),
// for the decade d of 2^b: 10^(d+1), from which on the value's decade is one
// more; and 10^(14-d) and 10^(13-d), which put the value into [10^14, 10^15)
// in either case, with 14 - d, the places.
struct DecadeScale {
  double threshold;
  DoubleDouble power;
  DoubleDouble lowerPower;
  double places;
};

constexpr auto MakeDecadeScales() {
  using namespace short_decimal;
  struct Table {
    DecadeScale entries[HighestBinary - LowestBinary + 1];
  } table{};
  for (int b = LowestBinary; b <= HighestBinary; ++b) {
    const int d = Decades.entries[b - LowestBinary];
    table.entries[b - LowestBinary] = {
        Powers.entries[d + 1 + PowerRange].high, Powers.entries[14 - d + PowerRange],
        Powers.entries[13 - d + PowerRange], static_cast<double>(14 - d)};
  }
  return table;
}

inline constexpr auto DecadeScales = MakeDecadeScales();
inline constexpr auto ScaleThresholds = PartOf(DecadeScales.entries, &DecadeScale::threshold);
inline constexpr auto ScalePlaces = PartOf(DecadeScales.entries, &DecadeScale::places);

template <int N>
constexpr TablePart<N> PowerPartOf(const DecadeScale (&table)[N], DoubleDouble DecadeScale::*power,
                                   double DoubleDouble::*part) {
  TablePart<N> taken{};
  for (int i = 0; i < N; ++i) taken.entries[Pad + i] = (table[i].*power).*part;
  return taken;
}

inline constexpr auto ScaleHighs =
    PowerPartOf(DecadeScales.entries, &DecadeScale::power, &DoubleDouble::high);
inline constexpr auto ScaleLows =
    PowerPartOf(DecadeScales.entries, &DecadeScale::power, &DoubleDouble::low);
inline constexpr auto LowerScaleHighs =
    PowerPartOf(DecadeScales.entries, &DecadeScale::lowerPower, &DoubleDouble::high);
inline constexpr auto LowerScaleLows =
    PowerPartOf(DecadeScales.entries, &DecadeScale::lowerPower, &DoubleDouble::low);

// The functions taken here.
// Those of OtherFunctionLanes: lg and the inverse trigonometric functions.
inline bool IsOtherRoundedFunction(CompiledOpCode function) {
  return function == CompiledOpCode::Lg || function == CompiledOpCode::ArcTg ||
         function == CompiledOpCode::ArcSin || function == CompiledOpCode::ArcCos;
}
inline bool IsRoundedFunction(CompiledOpCode function) {
  return function == CompiledOpCode::Sin || function == CompiledOpCode::Cos ||
         function == CompiledOpCode::Tg || function == CompiledOpCode::Ctg ||
         function == CompiledOpCode::Exp || function == CompiledOpCode::Ln ||
         IsOtherRoundedFunction(function);
}

// Products and quotients add and subtract exponents: beyond these the value
// is no longer read back here anyway (10^27 at most), and the exponents stay
// far from overflowing.
inline constexpr int32_t ExponentBound = 60;

// The most decimals taken at a time.
inline constexpr int MostLanes = 64;
static_assert(MostLanes % Width == 0);

// The decimals of the points taken at a time, a column of each part:
// digits, integers below 10^15 in magnitude (exact as doubles; zero has the
// exponent 0), and exponents.
struct alignas(64) DecimalColumn {
  double digits[MostLanes];
  double exponents[MostLanes];
};

inline ShortDecimal DecimalAt(const DecimalColumn& column, int i) {
  return {static_cast<int64_t>(column.digits[i]), static_cast<int32_t>(column.exponents[i])};
}

inline void PutDecimal(DecimalColumn& column, int i, const ShortDecimal& d) {
  column.digits[i] = static_cast<double>(d.digits);
  column.exponents[i] = d.exponent;
}

// The entry points, in the set of instructions named, which the processor
// must have (ProcessorHas): VariableLanes, ProductLanes, QuotientLanes,
// PowerLanes, RealPowerLanes, FunctionLanes and OtherFunctionLanes, SumLanes
// and OutputLanes of DecimalKernels.inc, where each is described. Each takes
// count points (a multiple of Width up to MostLanes) and returns the mask of
// those it decided, bit i for point i.
uint64_t TryVariables(LaneSet set, const Extended* x, int count, bool trim, DecimalColumn& r);
uint64_t TryProducts(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, int count,
                     DecimalColumn& r);
uint64_t TryQuotients(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, int count,
                      DecimalColumn& r);
// The powers d[i]^power for a whole power from 3 to MostLanePower.
uint64_t TryPowers(LaneSet set, const DecimalColumn& d, int power, int count, DecimalColumn& r);
inline constexpr int MostLanePower = 8;
// The powers a[i]^b[i] of the exponents that are not whole numbers.
uint64_t TryRealPowers(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, int count,
                       DecimalColumn& r);
uint64_t TryRoundedFunctions(LaneSet set, CompiledOpCode function, const DecimalColumn& d,
                             int count, DecimalColumn& r);
// Two of sine, cosine, tangent and cotangent of the same decimals at once,
// into r[0] and r[1], each as TryRoundedFunctions gives it: the points
// decided for each in decided[0] and decided[1].
void TryRoundedFunctionPairs(LaneSet set, const CompiledOpCode (&functions)[2],
                             const DecimalColumn& d, int count, DecimalColumn* const (&r)[2],
                             uint64_t (&decided)[2]);
// A function that the pairs take.
inline bool IsTrigonometric(CompiledOpCode function) {
  return function == CompiledOpCode::Sin || function == CompiledOpCode::Cos ||
         function == CompiledOpCode::Tg || function == CompiledOpCode::Ctg;
}
uint64_t TrySums(LaneSet set, const DecimalColumn& a, const DecimalColumn& b, bool minusA,
                 bool minusB, int count, DecimalColumn& r);
// A term of the final sum: its column, whether it is subtracted and whether
// it holds the same decimal in every lane.
struct OutputTerm {
  const DecimalColumn* column = nullptr;
  bool minus = false;
  bool uniform = false;
};
uint64_t TryOutputs(LaneSet set, const OutputTerm* terms, int termCount, int count,
                    uint64_t allowed, Extended* outputs);

}  // namespace tracelon::decimal_maths
