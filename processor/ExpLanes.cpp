/*
 * Computes e^x and 2^x over arrays of doubles, several lanes at a time, aiming at the very bits
 * the C library gives. Each vector form reduces x to a table entry and a short polynomial, and a
 * shared driver sends the values outside its range another way. During static initialization the
 * widest form that the processor can run, and that matches the library on a set of test values, is
 * chosen for each function, with a plain loop over the library as the last resort. Exp and Exp2
 * call through that choice, so they need that initialization to have run.
 */
#include "ExpLanes.h"

#include "VectorLanes.h"
#include "VectorTargets.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <string_view>

namespace Kestavo::Processor
{

namespace
{

// 2^(k/128) ~= H(k) (1 + T(k)) for k = 0..127, H(k) the double nearest 2^(k/128) and T(k) the
// double nearest (2^(k/128) - H(k)) / H(k): entry 2k holds the bits of T(k), entry 2k + 1 those
// of H(k) less k << 45 (the exponent that k / 128 adds back).
alignas(16) constexpr std::uint64_t kTable[2 * 128] = {
    0x0000000000000000, 0x3ff0000000000000, 0x3c9b3b4f1a88bf6e, 0x3feff63da9fb3335,
    0xbc7160139cd8dc5d, 0x3fefec9a3e778061, 0xbc905e7a108766d1, 0x3fefe315e86e7f85,
    0x3c8cd2523567f613, 0x3fefd9b0d3158574, 0xbc8bce8023f98efa, 0x3fefd06b29ddf6de,
    0x3c60f74e61e6c861, 0x3fefc74518759bc8, 0x3c90a3e45b33d399, 0x3fefbe3ecac6f383,
    0x3c979aa65d837b6d, 0x3fefb5586cf9890f, 0x3c8eb51a92fdeffc, 0x3fefac922b7247f7,
    0x3c3ebe3d702f9cd1, 0x3fefa3ec32d3d1a2, 0xbc6a033489906e0b, 0x3fef9b66affed31b,
    0xbc9556522a2fbd0e, 0x3fef9301d0125b51, 0xbc5080ef8c4eea55, 0x3fef8abdc06c31cc,
    0xbc91c923b9d5f416, 0x3fef829aaea92de0, 0x3c80d3e3e95c55af, 0x3fef7a98c8a58e51,
    0xbc801b15eaa59348, 0x3fef72b83c7d517b, 0xbc8f1ff055de323d, 0x3fef6af9388c8dea,
    0x3c8b898c3f1353bf, 0x3fef635beb6fcb75, 0xbc96d99c7611eb26, 0x3fef5be084045cd4,
    0x3c9aecf73e3a2f60, 0x3fef54873168b9aa, 0xbc8fe782cb86389d, 0x3fef4d5022fcd91d,
    0x3c8a6f4144a6c38d, 0x3fef463b88628cd6, 0x3c807a05b0e4047d, 0x3fef3f49917ddc96,
    0x3c968efde3a8a894, 0x3fef387a6e756238, 0x3c875e18f274487d, 0x3fef31ce4fb2a63f,
    0x3c80472b981fe7f2, 0x3fef2b4565e27cdd, 0xbc96b87b3f71085e, 0x3fef24dfe1f56381,
    0x3c82f7e16d09ab31, 0x3fef1e9df51fdee1, 0xbc3d219b1a6fbffa, 0x3fef187fd0dad990,
    0x3c8b3782720c0ab4, 0x3fef1285a6e4030b, 0x3c6e149289cecb8f, 0x3fef0cafa93e2f56,
    0x3c834d754db0abb6, 0x3fef06fe0a31b715, 0x3c864201e2ac744c, 0x3fef0170fc4cd831,
    0x3c8fdd395dd3f84a, 0x3feefc08b26416ff, 0xbc86a3803b8e5b04, 0x3feef6c55f929ff1,
    0xbc924aedcc4b5068, 0x3feef1a7373aa9cb, 0xbc9907f81b512d8e, 0x3feeecae6d05d866,
    0xbc71d1e83e9436d2, 0x3feee7db34e59ff7, 0xbc991919b3ce1b15, 0x3feee32dc313a8e5,
    0x3c859f48a72a4c6d, 0x3feedea64c123422, 0xbc9312607a28698a, 0x3feeda4504ac801c,
    0xbc58a78f4817895b, 0x3feed60a21f72e2a, 0xbc7c2c9b67499a1b, 0x3feed1f5d950a897,
    0x3c4363ed60c2ac11, 0x3feece086061892d, 0x3c9666093b0664ef, 0x3feeca41ed1d0057,
    0x3c6ecce1daa10379, 0x3feec6a2b5c13cd0, 0x3c93ff8e3f0f1230, 0x3feec32af0d7d3de,
    0x3c7690cebb7aafb0, 0x3feebfdad5362a27, 0x3c931dbdeb54e077, 0x3feebcb299fddd0d,
    0xbc8f94340071a38e, 0x3feeb9b2769d2ca7, 0xbc87deccdc93a349, 0x3feeb6daa2cf6642,
    0xbc78dec6bd0f385f, 0x3feeb42b569d4f82, 0xbc861246ec7b5cf6, 0x3feeb1a4ca5d920f,
    0x3c93350518fdd78e, 0x3feeaf4736b527da, 0x3c7b98b72f8a9b05, 0x3feead12d497c7fd,
    0x3c9063e1e21c5409, 0x3feeab07dd485429, 0x3c34c7855019c6ea, 0x3feea9268a5946b7,
    0x3c9432e62b64c035, 0x3feea76f15ad2148, 0xbc8ce44a6199769f, 0x3feea5e1b976dc09,
    0xbc8c33c53bef4da8, 0x3feea47eb03a5585, 0xbc845378892be9ae, 0x3feea34634ccc320,
    0xbc93cedd78565858, 0x3feea23882552225, 0x3c5710aa807e1964, 0x3feea155d44ca973,
    0xbc93b3efbf5e2228, 0x3feea09e667f3bcd, 0xbc6a12ad8734b982, 0x3feea012750bdabf,
    0xbc6367efb86da9ee, 0x3fee9fb23c651a2f, 0xbc80dc3d54e08851, 0x3fee9f7df9519484,
    0xbc781f647e5a3ecf, 0x3fee9f75e8ec5f74, 0xbc86ee4ac08b7db0, 0x3fee9f9a48a58174,
    0xbc8619321e55e68a, 0x3fee9feb564267c9, 0x3c909ccb5e09d4d3, 0x3feea0694fde5d3f,
    0xbc7b32dcb94da51d, 0x3feea11473eb0187, 0x3c94ecfd5467c06b, 0x3feea1ed0130c132,
    0x3c65ebe1abd66c55, 0x3feea2f336cf4e62, 0xbc88a1c52fb3cf42, 0x3feea427543e1a12,
    0xbc9369b6f13b3734, 0x3feea589994cce13, 0xbc805e843a19ff1e, 0x3feea71a4623c7ad,
    0xbc94d450d872576e, 0x3feea8d99b4492ed, 0x3c90ad675b0e8a00, 0x3feeaac7d98a6699,
    0x3c8db72fc1f0eab4, 0x3feeace5422aa0db, 0xbc65b6609cc5e7ff, 0x3feeaf3216b5448c,
    0x3c7bf68359f35f44, 0x3feeb1ae99157736, 0xbc93091fa71e3d83, 0x3feeb45b0b91ffc6,
    0xbc5da9b88b6c1e29, 0x3feeb737b0cdc5e5, 0xbc6c23f97c90b959, 0x3feeba44cbc8520f,
    0xbc92434322f4f9aa, 0x3feebd829fde4e50, 0xbc85ca6cd7668e4b, 0x3feec0f170ca07ba,
    0x3c71affc2b91ce27, 0x3feec49182a3f090, 0x3c6dd235e10a73bb, 0x3feec86319e32323,
    0xbc87c50422622263, 0x3feecc667b5de565, 0x3c8b1c86e3e231d5, 0x3feed09bec4a2d33,
    0xbc91bbd1d3bcbb15, 0x3feed503b23e255d, 0x3c90cc319cee31d2, 0x3feed99e1330b358,
    0x3c8469846e735ab3, 0x3feede6b5579fdbf, 0xbc82dfcd978e9db4, 0x3feee36bbfd3f37a,
    0x3c8c1a7792cb3387, 0x3feee89f995ad3ad, 0xbc907b8f4ad1d9fa, 0x3feeee07298db666,
    0xbc55c3d956dcaeba, 0x3feef3a2b84f15fb, 0xbc90a40e3da6f640, 0x3feef9728de5593a,
    0xbc68d6f438ad9334, 0x3feeff76f2fb5e47, 0xbc91eee26b588a35, 0x3fef05b030a1064a,
    0x3c74ffd70a5fddcd, 0x3fef0c1e904bc1d2, 0xbc91bdfbfa9298ac, 0x3fef12c25bd71e09,
    0x3c736eae30af0cb3, 0x3fef199bdd85529c, 0x3c8ee3325c9ffd94, 0x3fef20ab5fffd07a,
    0x3c84e08fd10959ac, 0x3fef27f12e57d14b, 0x3c63cdaf384e1a67, 0x3fef2f6d9406e7b5,
    0x3c676b2c6c921968, 0x3fef3720dcef9069, 0xbc808a1883ccb5d2, 0x3fef3f0b555dc3fa,
    0xbc8fad5d3ffffa6f, 0x3fef472d4a07897c, 0xbc900dae3875a949, 0x3fef4f87080d89f2,
    0x3c74a385a63d07a7, 0x3fef5818dcfba487, 0xbc82919e2040220f, 0x3fef60e316c98398,
    0x3c8e5a50d5c192ac, 0x3fef69e603db3285, 0x3c843a59ac016b4b, 0x3fef7321f301b460,
    0xbc82d52107b43e1f, 0x3fef7c97337b9b5f, 0xbc892ab93b470dc9, 0x3fef864614f5a129,
    0x3c74b604603a88d3, 0x3fef902ee78b3ff6, 0x3c83c5ec519d7271, 0x3fef9a51fbc74c83,
    0xbc8ff7128fd391f0, 0x3fefa4afa2a490da, 0xbc8dae98e223747d, 0x3fefaf482d8e67f1,
    0x3c8ec3bc41aa2008, 0x3fefba1bee615a27, 0x3c842b94c3a9eb32, 0x3fefc52b376bba97,
    0x3c8a64a931d185ee, 0x3fefd0765b6e4540, 0xbc8e37bae43be3ed, 0x3fefdbfdad9cbe14,
    0x3c77893b4d91cd9d, 0x3fefe7c1819e90d8, 0x3c5305c14160cc89, 0x3feff3c22b8f71f1,
};

// exp: x = k ln2 / 128 + r.
constexpr double kInvLn2N = 0x1.71547652b82fep7;
// 1.5 * 2^52: doubles of this size are 1 apart, so adding it rounds to an integer and leaves that
// integer in the low bits. The half keeps negative integers in the same binade.
constexpr double kShift = 0x1.8p52;
// -ln2 / 128 in two parts. The high part ends in zero bits, so little is lost when its product
// with k nearly cancels x; the low part then supplies the rest.
constexpr double kNegLn2HiN = -0x1.62e42fefa0000p-8;
constexpr double kNegLn2LoN = -0x1.cf79abc9e3b3ap-47;
// Close to 1/2, 1/6, 1/24 and 1/120, but not equal to the Taylor values. A changed last digit can
// cost the bitwise match that AgreesWithLibrary asks for.
constexpr double kExpC2 = 0x1.ffffffffffdbdp-2;
constexpr double kExpC3 = 0x1.555555555543cp-3;
constexpr double kExpC4 = 0x1.55555cf172b91p-5;
constexpr double kExpC5 = 0x1.1111167a4d017p-7;

// exp2: x = k / 128 + r.
constexpr double kExp2Shift = 0x1.8p45;
// ln2, followed by values close to ln2^2 / 2, ln2^3 / 6 and so on, as the polynomial is in r
// itself and not in r ln2.
constexpr double kExp2C1 = 0x1.62e42fefa39efp-1;
constexpr double kExp2C2 = 0x1.ebfbdff82c424p-3;
constexpr double kExp2C3 = 0x1.c6b08d70cf4b5p-5;
constexpr double kExp2C4 = 0x1.3b2abd24650ccp-7;
constexpr double kExp2C5 = 0x1.5d7e09b4e3a84p-10;

// The range the method's common path serves: 2^-54 <= |x| < 512, where the top twelve bits of
// x without its sign lie in 0x3c9 .. 0x407.

// The common path of exp2 on V lanes (doubles) with L their integer lanes: plain products and
// sums in the library's order.
template <typename V, typename L> struct Exp2Ops
{
    using Vector = V;
    using Lanes = L;
    static constexpr int kWidth = sizeof(V) / sizeof(double);

    // Splits x into k / 128 + r, then builds 2^x as 2^(k/128) * (1 + tmp). It does not check its
    // range: lanes outside it get a meaningless result, which RunLanes replaces.
    [[gnu::always_inline]] static inline void Run(const V& x, V& y)
    {
        // Doubles near 1.5 * 2^45 are 1/128 apart, so the sum rounds x to that grid. For x = 0.3,
        // k is 38, kd becomes 0.296875 and r is 0.003125.
        V kd = x + kExp2Shift;
        L ki;
        // Taken before the shift is subtracted again, as only the shifted sum holds k in its low
        // bits.
        std::memcpy(&ki, &kd, sizeof(ki));
        kd = kd - kExp2Shift;
        const V r = x - kd;
        V tail;
        L sbits;
        for (int lane = 0; lane < kWidth; ++lane)
        {
            // The mask gives k modulo 128 for negative k too: k = -1 reads entry 127, and the
            // exponent added below makes up for the octave.
            const auto index = static_cast<std::size_t>(2 * (ki[lane] & 127));
            tail[lane] = std::bit_cast<double>(kTable[index]);
            sbits[lane] = kTable[index + 1];
        }
        // Bits 7 and up of k land in the exponent, while the low seven restore what the table took
        // off. For k = 130, entry 2 gets back its 2 << 45 and the exponent goes up by 1. The
        // shift's own high bits fall off the top.
        sbits = sbits + (ki << 45);
        const V r2 = r * r;
        const V p23 = kExp2C3 * r + kExp2C2;
        const V t = kExp2C1 * r + tail;
        const V p45 = r * kExp2C5 + kExp2C4;
        // The grouping is part of the result: another order of these sums is equal on paper but
        // rounds differently in the last bit.
        const V tmp = (p23 * r2 + t) + p45 * (r2 * r2);
        V scale;
        std::memcpy(&scale, &sbits, sizeof(scale));
        // Adding 1 to tmp first would round away its low bits, so the scale is added last.
        y = scale + scale * tmp;
    }
};

// The test for any set lane of a mask in one instruction (the AVX2 one only inlined into the
// AVX2 functions).
__attribute__((target("avx2"))) inline bool AnyLane(const Long4& mask)
{
    // movemask reads just the sign bit of each lane, which is enough for a comparison's result,
    // where a lane is all ones or all zeros. It would not do for arbitrary integers.
    return _mm256_movemask_pd(reinterpret_cast<__m256d>(mask)) != 0;
}

inline bool AnyLane(const Long2& mask)
{
    return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0;
}

// Ops::Run over whole vectors, then the rest; the lanes above the common range through the
// library, those below it as the library computes them.
template <typename Ops>
[[gnu::always_inline]] inline void RunLanes(const double* x, double* y, int count,
                                            double (*library)(double))
{
    using V = typename Ops::Vector;
    using L = typename Ops::Lanes;
    constexpr int kWidth = Ops::kWidth;
    // Computes the whole vector first and then repairs the lanes out of range, so the usual case
    // costs one test.
    const auto run = [library](const V& in, V& out) __attribute__((always_inline))
    {
        Ops::Run(in, out);
        L bits;
        std::memcpy(&bits, &in, sizeof(bits));
        // The exponent field without the sign: 0x3ff for 1.0, 0 for zeros and subnormals, 0x7ff
        // for infinities and NaN.
        const L top = (bits >> 52) & 0x7ffu;
        // One unsigned comparison checks both ends: anything below 0x3c9 wraps round to a huge
        // number, and 0x3c9 + 0x3e is 0x407. For x = 1, 0x36 passes; for x = 0 the lane is marked.
        if (AnyLane(L((top - 0x3c9u) > 0x3eu)))
        {
            // Below the common range (magnitudes under 2^-54, zeros and subnormals included) the
            // library answers 1 + x, which the lanes take without the call; above it, the
            // library.
            out = top < 0x3c9u ? 1.0 + in : out;
            // Kept apart from the first test so that a vector with zeros in it does not pay for
            // the loop over the lanes.
            if (AnyLane(L(top > 0x407u)))
            {
                for (int lane = 0; lane < kWidth; ++lane)
                {
                    if (top[lane] > 0x407u)
                    {
                        // Called with the input lane, not the result so far. Overflow, underflow,
                        // infinities and NaN thus get the library's own answers.
                        out[lane] = library(in[lane]);
                    }
                }
            }
        }
    };
    int i = 0;
    // Whole vectors only; with a count of zero neither this loop nor the remainder below touches
    // the arrays.
    for (; i + kWidth <= count; i += kWidth)
    {
        V in;
        // memcpy puts no alignment demand on x or y.
        std::memcpy(&in, x + i, sizeof(in));
        V out;
        run(in, out);
        std::memcpy(y + i, &out, sizeof(out));
    }
    if (i < count)
    {
        // The unused lanes stay 0, which takes the cheap 1 + x way and does not reach the library.
        V in = {};
        for (int lane = 0; lane < count - i; ++lane)
        {
            in[lane] = x[i + lane];
        }
        V out;
        run(in, out);
        // Copies back the lanes in use only, so nothing is written past y + count.
        for (int lane = 0; lane < count - i; ++lane)
        {
            y[i + lane] = out[lane];
        }
    }
}

// std::exp is overloaded; this wrapper gives it one address of the type the templates and function
// pointers take.
double LibraryExp(double x)
{
    return std::exp(x);
}

double LibraryExp2(double x)
{
    return std::exp2(x);
}

// Two lanes per step. It carries no target attribute, and ChooseExp2 tries it without asking about
// the processor.
void Exp2Sse2(const double* x, double* y, int count)
{
    RunLanes<Exp2Ops<Double2, Long2>>(x, y, count, &LibraryExp2);
}

// To be called only where HasAvx2 holds. The attribute adds AVX2 but not FMA: a product fused with
// its sum is rounded once instead of twice and could miss the expected last bit.
__attribute__((target("avx2"))) void Exp2Avx2(const double* x, double* y, int count)
{
    RunLanes<Exp2Ops<Double4, Long4>>(x, y, count, &LibraryExp2);
}

// The common path of exp as the library's form for processors with fused multiply-add takes
// it: the same fused steps, each rounded once.
struct ExpFmaOps
{
    using Vector = Double4;
    using Lanes = Long4;
    static constexpr int kWidth = 4;

    // Same plan as Exp2Ops, but x must be scaled by 128 / ln2 before rounding, so r is found by
    // subtracting k ln2 / 128. For x = 1 the scaled value is about 184.66, k is 185 and r is about
    // -0.0018.
    __attribute__((target("avx2,fma"))) static inline void Run(const Double4& in, Double4& out)
    {
        const __m256d x = reinterpret_cast<__m256d>(in);
        const __m256d shift = _mm256_set1_pd(kShift);
        __m256d kd = _mm256_fmadd_pd(x, _mm256_set1_pd(kInvLn2N), shift);
        const __m256i ki = _mm256_castpd_si256(kd);
        kd = _mm256_sub_pd(kd, shift);
        // The high part goes first: it cancels nearly all of x, and the low part then corrects the
        // small remainder. The other way round the correction would be lost in rounding.
        __m256d r = _mm256_fmadd_pd(kd, _mm256_set1_pd(kNegLn2HiN), x);
        r = _mm256_fmadd_pd(kd, _mm256_set1_pd(kNegLn2LoN), r);
        // The lane numbers go through memory because each one becomes an ordinary array index.
        alignas(32) std::int64_t k[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(k), ki);
        // One 16-byte load fetches a tail and its scale together. It is an aligned load, so it
        // relies on kTable's alignas(16) and on entries staying in pairs.
        const __m128i e0 =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kTable + 2 * (k[0] & 127)));
        const __m128i e1 =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kTable + 2 * (k[1] & 127)));
        const __m128i e2 =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kTable + 2 * (k[2] & 127)));
        const __m128i e3 =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kTable + 2 * (k[3] & 127)));
        // Pairs 0 with 2 and 1 with 3, since the unpacks below work within each 128-bit half; this
        // way their results come out in the order 0, 1, 2, 3.
        const __m256i e01 = _mm256_inserti128_si256(_mm256_castsi128_si256(e0), e2, 1);
        const __m256i e23 = _mm256_inserti128_si256(_mm256_castsi128_si256(e1), e3, 1);
        // Lanes 0, 1, 2, 3 of each: the tails, and the scales' bits.
        const __m256d tail = _mm256_castsi256_pd(_mm256_unpacklo_epi64(e01, e23));
        const __m256i sbits =
            _mm256_add_epi64(_mm256_unpackhi_epi64(e01, e23), _mm256_slli_epi64(ki, 45));
        const __m256d p23 = _mm256_fmadd_pd(r, _mm256_set1_pd(kExpC3), _mm256_set1_pd(kExpC2));
        // r needs no coefficient here, unlike in exp2, as the linear term of e^r is r itself.
        const __m256d t = _mm256_add_pd(r, tail);
        const __m256d r2 = _mm256_mul_pd(r, r);
        const __m256d p45 = _mm256_fmadd_pd(r, _mm256_set1_pd(kExpC5), _mm256_set1_pd(kExpC4));
        // Which product is fused with which sum decides the rounding, so these two steps cannot be
        // regrouped without risking the match.
        __m256d tmp = _mm256_fmadd_pd(p23, r2, t);
        tmp = _mm256_fmadd_pd(_mm256_mul_pd(r2, r2), p45, tmp);
        const __m256d scale = _mm256_castsi256_pd(sbits);
        out = reinterpret_cast<Double4>(_mm256_fmadd_pd(scale, tmp, scale));
    }
};

// Needs both AVX2 and FMA on the processor; ChooseExp and ExpOfForm ask for both before handing it
// out.
__attribute__((target("avx2,fma"))) void ExpAvx2Fma(const double* x, double* y, int count)
{
    RunLanes<ExpFmaOps>(x, y, count, &LibraryExp);
}

// Each lane's tail and the bits of its scale (H(k)'s bits with k << 45 added), eight lanes: the
// table's pairs read 128 bits at a time, as ExpFmaOps reads them (gathers take longer). (The
// shifts as vector operations and the unpacks with a full mask: GCC 12's unmasked intrinsics
// start from an undefined register that -Wmaybe-uninitialized reports.)
VELTRANE_AVX512_TARGET inline void Entries8(__m512i ki, __m512d& tail, __m512i& sbits)
{
    using Long8 = unsigned long long __attribute__((vector_size(64)));
    const Long8 k = reinterpret_cast<Long8>(ki);
    // Aligned and filled at once, so that the eight indices can be read back one at a time.
    alignas(64) std::int64_t at[8];
    std::memcpy(at, &k, sizeof(at));
    const auto entry = [&at](int lane) __attribute__((always_inline))
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kTable + 2 * (at[lane] & 127)));
    };
    // Lanes 0, 2, 4, 6 in one vector, 1, 3, 5, 7 in the other, one pair per 128 bits.
    __m512i even = _mm512_zextsi128_si512(entry(0));
    // The mask counts 64-bit lanes: 0x0c replaces lanes 2 and 3, the second pair, and keeps the
    // rest. 0x30 and 0xc0 do the same for the third and fourth pairs.
    even = _mm512_mask_broadcast_i64x2(even, 0x0c, entry(2));
    even = _mm512_mask_broadcast_i64x2(even, 0x30, entry(4));
    even = _mm512_mask_broadcast_i64x2(even, 0xc0, entry(6));
    __m512i odd = _mm512_zextsi128_si512(entry(1));
    odd = _mm512_mask_broadcast_i64x2(odd, 0x0c, entry(3));
    odd = _mm512_mask_broadcast_i64x2(odd, 0x30, entry(5));
    odd = _mm512_mask_broadcast_i64x2(odd, 0xc0, entry(7));
    // Interleaves the low halves of even and odd, which puts the tails in lane order 0 to 7. The
    // high halves below are the scales' bits in the same order.
    tail = _mm512_castsi512_pd(_mm512_maskz_unpacklo_epi64(0xff, even, odd));
    sbits = reinterpret_cast<__m512i>(
        reinterpret_cast<Long8>(_mm512_maskz_unpackhi_epi64(0xff, even, odd)) + (k << 45));
}

// Exp2Ops' products and sums on eight lanes.
VELTRANE_AVX512_TARGET inline __m512d Exp2Run8(__m512d x)
{
    const __m512d shift = _mm512_set1_pd(kExp2Shift);
    __m512d kd = _mm512_add_pd(x, shift);
    const __m512i ki = _mm512_castpd_si512(kd);
    kd = _mm512_sub_pd(kd, shift);
    const __m512d r = _mm512_sub_pd(x, kd);
    __m512d tail;
    __m512i sbits;
    Entries8(ki, tail, sbits);
    // From here on the grouping mirrors Exp2Ops::Run term by term; a change in one belongs in the
    // other, or the two forms can differ in the last bit.
    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d p23 =
        _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(kExp2C3), r), _mm512_set1_pd(kExp2C2));
    const __m512d t = _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(kExp2C1), r), tail);
    const __m512d p45 =
        _mm512_add_pd(_mm512_mul_pd(r, _mm512_set1_pd(kExp2C5)), _mm512_set1_pd(kExp2C4));
    const __m512d tmp = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(p23, r2), t),
                                      _mm512_mul_pd(p45, _mm512_mul_pd(r2, r2)));
    const __m512d scale = _mm512_castsi512_pd(sbits);
    // Product and sum stay two operations, as in Exp2Ops.
    return _mm512_add_pd(scale, _mm512_mul_pd(scale, tmp));
}

// ExpFmaOps' fused steps on eight lanes, each rounded once as there.
VELTRANE_AVX512_TARGET inline __m512d ExpFmaRun8(__m512d x)
{
    const __m512d shift = _mm512_set1_pd(kShift);
    // Fused, so x * 128 / ln2 is not rounded on its own before it is rounded to the integer k.
    __m512d kd = _mm512_fmadd_pd(x, _mm512_set1_pd(kInvLn2N), shift);
    const __m512i ki = _mm512_castpd_si512(kd);
    kd = _mm512_sub_pd(kd, shift);
    __m512d r = _mm512_fmadd_pd(kd, _mm512_set1_pd(kNegLn2HiN), x);
    r = _mm512_fmadd_pd(kd, _mm512_set1_pd(kNegLn2LoN), r);
    __m512d tail;
    __m512i sbits;
    Entries8(ki, tail, sbits);
    // The same polynomial and the same fused steps as ExpFmaOps::Run, to be kept in step with it.
    const __m512d p23 = _mm512_fmadd_pd(r, _mm512_set1_pd(kExpC3), _mm512_set1_pd(kExpC2));
    const __m512d t = _mm512_add_pd(r, tail);
    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d p45 = _mm512_fmadd_pd(r, _mm512_set1_pd(kExpC5), _mm512_set1_pd(kExpC4));
    __m512d tmp = _mm512_fmadd_pd(p23, r2, t);
    tmp = _mm512_fmadd_pd(_mm512_mul_pd(r2, r2), p45, tmp);
    const __m512d scale = _mm512_castsi512_pd(sbits);
    return _mm512_fmadd_pd(scale, tmp, scale);
}

// run over eight lanes at a time, the rest under a mask; the lanes outside the common range
// through the library.
template <__m512d (*kRun)(__m512d)>
[[gnu::always_inline]] VELTRANE_AVX512_TARGET inline void
RunLanes8(const double* x, double* y, int count, double (*library)(double))
{
    for (int i = 0; i < count; i += 8)
    {
        // With three values left the mask is (1 << 3) - 1 = 7, lanes 0 to 2. The full case is
        // separate only in name: eight values give 0xff.
        const __mmask8 valid = count - i >= 8 ? __mmask8(0xff) : __mmask8((1u << (count - i)) - 1u);
        // Lanes outside the mask read as 0 and their memory is not touched, so the load does not
        // run past the end of x.
        const __m512d in = _mm512_maskz_loadu_pd(valid, x + i);
        const __m512d out = kRun(in);
        _mm512_mask_storeu_pd(y + i, valid, out);
        using Long8 = unsigned long long __attribute__((vector_size(64)));
        const Long8 top = (reinterpret_cast<Long8>(in) >> 52) & 0x7ffu;
        // The wrapping range test of RunLanes as an unsigned comparison. It is limited to valid
        // lanes because the zeros that fill the others lie below the range and would count as
        // outside.
        const __mmask8 outside = _mm512_mask_cmpgt_epu64_mask(
            valid, reinterpret_cast<__m512i>(top - 0x3c9u), _mm512_set1_epi64(0x3e));
        if (outside != 0)
        {
            for (int lane = 0; lane < 8; ++lane)
            {
                if ((outside >> lane) & 1u)
                {
                    // Reads x again after y was stored above, so the two arrays must not overlap.
                    // Values below the range come here too, where RunLanes takes 1 + x instead.
                    y[i + lane] = library(x[i + lane]);
                }
            }
        }
    }
}

VELTRANE_AVX512_TARGET void Exp2Avx512(const double* x, double* y, int count)
{
    RunLanes8<&Exp2Run8>(x, y, count, &LibraryExp2);
}

VELTRANE_AVX512_TARGET void ExpAvx512Fma(const double* x, double* y, int count)
{
    RunLanes8<&ExpFmaRun8>(x, y, count, &LibraryExp);
}

// One call per value in the signature of the vector forms, so that it can stand in for any of
// them.
template <double (*kLibrary)(double)> void Library(const double* x, double* y, int count)
{
    for (int i = 0; i < count; ++i)
    {
        y[i] = kLibrary(x[i]);
    }
}

using LanesFunction = void (*)(const double*, double*, int);

// The form agrees with the library on values across the common range and its edges (every
// table entry, both signs, the ranges the engine uses).
bool AgreesWithLibrary(LanesFunction form, double (*library)(double))
{
    constexpr int kCount = 1024;
    double x[kCount];
    // A fixed start value gives the same test inputs on every run, so the choice does not vary
    // between starts on one machine.
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < kCount; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits times 2^-53: a number in 0 <= unit < 1 that a double holds exactly.
        const double unit = static_cast<double>(state >> 11) * 0x1.0p-53;
        // Each of the four kinds of input gets 256 of the 1024 values.
        switch (i % 4)
        {
            case 0:
                x[i] = 8.0 * unit - 4.0;
                break;
            case 1:
                // Reaches past 512 on both sides, so the lanes handed to the library are exercised
                // as well, while both functions stay finite.
                x[i] = 1400.0 * unit - 700.0;
                break;
            case 2:
                // Magnitudes up to 2^-41, where the result is 1 or very close to it.
                x[i] = (unit - 0.5) * 0x1.0p-40;
                break;
            default:
                // Every multiple of 1/128 from -1 to 127/128. In exp2 these make r zero and visit
                // each table entry twice, once per octave.
                x[i] = static_cast<double>(i / 4) / 128.0 - 1.0;
                break;
        }
    }
    double y[kCount];
    form(x, y, kCount);
    for (int i = 0; i < kCount; ++i)
    {
        const double expected = library(x[i]);
        // Compares bits, not values: a difference in the last place is enough to reject the form.
        if (std::memcmp(&expected, &y[i], sizeof(double)) != 0)
        {
            return false;
        }
    }
    return true;
}

bool HasFma()
{
    // This runs during static initialization, when the processor data that __builtin_cpu_supports
    // reads may not have been filled in yet.
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
}

// Tries the widest form first. The processor checks must come before AgreesWithLibrary in each
// condition, as that call executes the form and would stop on an unknown instruction. There is no
// two-lane form of exp, so the loop over the library follows directly.
LanesFunction ChooseExp()
{
    // The library's exp uses its fused form where the processor has AVX2 and FMA (which every
    // processor with AVX-512 has).
    if (HasAvx512() && HasFma() && AgreesWithLibrary(&ExpAvx512Fma, &LibraryExp))
    {
        return &ExpAvx512Fma;
    }
    if (HasAvx2() && HasFma() && AgreesWithLibrary(&ExpAvx2Fma, &LibraryExp))
    {
        return &ExpAvx2Fma;
    }
    return &Library<&LibraryExp>;
}

// As ChooseExp, but without asking for FMA, since these forms use separate products and sums. Even
// the SSE2 form has to pass the comparison before it is taken.
LanesFunction ChooseExp2()
{
    if (HasAvx512() && AgreesWithLibrary(&Exp2Avx512, &LibraryExp2))
    {
        return &Exp2Avx512;
    }
    if (HasAvx2() && AgreesWithLibrary(&Exp2Avx2, &LibraryExp2))
    {
        return &Exp2Avx2;
    }
    if (AgreesWithLibrary(&Exp2Sse2, &LibraryExp2))
    {
        return &Exp2Sse2;
    }
    return &Library<&LibraryExp2>;
}

// Set once and constant afterwards, so later calls cost one indirect call and need no lock.
const LanesFunction kExp = ChooseExp();
const LanesFunction kExp2 = ChooseExp2();

} // namespace

void ExpLanes::Exp(const double* x, double* y, int count)
{
    kExp(x, y, count);
}

void ExpLanes::Exp2(const double* x, double* y, int count)
{
    kExp2(x, y, count);
}

// Names the form in use by comparing pointers; a form added to ChooseExp needs a case here, or it
// is reported as library.
const char* ExpLanes::ExpForm()
{
    if (kExp == &ExpAvx512Fma)
    {
        return "avx512-fma";
    }
    return kExp == &ExpAvx2Fma ? "avx2-fma" : "library";
}

const char* ExpLanes::Exp2Form()
{
    if (kExp2 == &Exp2Avx512)
    {
        return "avx512";
    }
    if (kExp2 == &Exp2Avx2)
    {
        return "avx2";
    }
    return kExp2 == &Exp2Sse2 ? "sse2" : "library";
}

// Hands out a form by name, or nullptr for an unknown name or a processor that cannot run it. It
// does not ask AgreesWithLibrary, so the result may be a form that ChooseExp turned down. The name
// must be a terminated string, not null.
ExpLanes::Function ExpLanes::ExpOfForm(const char* form)
{
    const std::string_view name = form;
    if (name == "avx512-fma")
    {
        return HasAvx512() && HasFma() ? &ExpAvx512Fma : nullptr;
    }
    if (name == "avx2-fma")
    {
        return HasAvx2() && HasFma() ? &ExpAvx2Fma : nullptr;
    }
    return name == "library" ? &Library<&LibraryExp> : nullptr;
}

// The counterpart for exp2, with the same nullptr rule; sse2 and library are returned without a
// processor check.
ExpLanes::Function ExpLanes::Exp2OfForm(const char* form)
{
    const std::string_view name = form;
    if (name == "avx512")
    {
        return HasAvx512() ? &Exp2Avx512 : nullptr;
    }
    if (name == "avx2")
    {
        return HasAvx2() ? &Exp2Avx2 : nullptr;
    }
    if (name == "sse2")
    {
        return &Exp2Sse2;
    }
    return name == "library" ? &Library<&LibraryExp2> : nullptr;
}

} // namespace Kestavo::Processor
