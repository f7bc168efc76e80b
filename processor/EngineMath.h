#pragma once
// The exponentials the voices compute per sample (the LFO's smooth triangle, the vibrato's pitch
// factor, the filter's cutoff), inline and without a library call: a table of 2^(j/32) and a
// polynomial of degree 6 over what is left. Over the ranges below they stay within 2 units in
// the last place of the C library's std::exp and std::exp2 (EngineMathTest measures it), and
// every form of the engine (AVX2 or baseline) gives the same bits, as they use only additions,
// multiplications and integer steps.
//
// The engine ships with these forms (EngineMath::Fast); EngineMath::Exact keeps the library's,
// as the reference the fast renders are compared with.

#include <bit>
#include <cstdint>

namespace Kestavo::Processor
{

enum class EngineMath
{
    Fast,  // the inline forms below
    Exact, // std::exp and std::exp2
};

namespace EngineMathDetail
{

// 2^(j / 32), j = 0..31, each the double nearest to it.
alignas(64) inline constexpr double kExp2Table[32] = {1.0,
                                                      1.0218971486541166,
                                                      1.0442737824274138,
                                                      1.0671404006768237,
                                                      1.0905077326652577,
                                                      1.1143867425958924,
                                                      1.1387886347566916,
                                                      1.1637248587775775,
                                                      1.189207115002721,
                                                      1.215247359980469,
                                                      1.241857812073484,
                                                      1.2690509571917332,
                                                      1.2968395546510096,
                                                      1.3252366431597413,
                                                      1.3542555469368927,
                                                      1.383909881963832,
                                                      1.4142135623730951,
                                                      1.4451808069770467,
                                                      1.4768261459394993,
                                                      1.5091644275934228,
                                                      1.5422108254079407,
                                                      1.5759808451078865,
                                                      1.6104903319492543,
                                                      1.645755478153965,
                                                      1.681792830507429,
                                                      1.718619298122478,
                                                      1.7562521603732995,
                                                      1.7947090750031072,
                                                      1.8340080864093424,
                                                      1.8741676341103,
                                                      1.9152065613971474,
                                                      1.9571441241754002};

// Adding it rounds a double below 2^51 in magnitude to an integer, which its low bits then hold.
inline constexpr double kRoundingShift = 0x1.8p52;

// 2^(k / 32) for an integer k that came out of kRoundingShift's addition as `shifted`, times
// 1 + p.
[[gnu::always_inline]] inline double ScaleByTable(double shifted, double p)
{
    const std::int64_t k = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(shifted)) -
                           static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(kRoundingShift));
    const std::int64_t j = k & 31;
    const std::uint64_t octave = static_cast<std::uint64_t>(k >> 5) << 52;
    const double scale =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(kExp2Table[j]) + octave);
    return scale + scale * p;
}

} // namespace EngineMathDetail

// e^x for -708 <= x <= 709.
[[gnu::always_inline]] inline double FastExp(double x)
{
    using namespace EngineMathDetail;
    // x = k ln2 / 32 + r with |r| <= ln2 / 64; ln2 / 32 in two parts, the first short enough that
    // k times it is exact.
    constexpr double kThirtyTwoOverLn2 = 46.16624130844683;
    constexpr double kLn2Over32High = 0x1.62e42fefa0000p-6;
    constexpr double kLn2Over32Low = 5.145609244655338e-14;
    const double shifted = x * kThirtyTwoOverLn2 + kRoundingShift;
    const double k = shifted - kRoundingShift;
    const double r = (x - k * kLn2Over32High) - k * kLn2Over32Low;
    // e^r - 1, Taylor to r^6 (the next term is below 4e-18).
    const double p =
        r + r * r *
                (0.5 + r * (0.16666666666666666 +
                            r * (0.041666666666666664 +
                                 r * (0.008333333333333333 + r * 0.001388888888888889))));
    return ScaleByTable(shifted, p);
}

// 2^x for -1022 <= x <= 1023.
[[gnu::always_inline]] inline double FastExp2(double x)
{
    using namespace EngineMathDetail;
    // x = k / 32 + r with |r| <= 1 / 64, both exact.
    const double shifted = x * 32.0 + kRoundingShift;
    const double r = x - (shifted - kRoundingShift) * 0.03125;
    // 2^r - 1, Taylor to (r ln2)^6.
    const double p = r * (0.6931471805599453 +
                          r * (0.24022650695910072 +
                               r * (0.05550410866482158 +
                                    r * (0.009618129107628477 + r * (0.0013333558146428443 +
                                                                     r * 0.0001540353039338161)))));
    return ScaleByTable(shifted, p);
}

} // namespace Kestavo::Processor
