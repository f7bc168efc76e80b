/*
 * Runs FFTW transforms through two buffers owned by the set-up. SetSize frees the old plans and
 * buffers and builds new plans over new memory; Forward and Inverse copy the caller's data in,
 * execute a plan and copy the result out. mSize is non-zero only once both plans exist, so the
 * transforms test nothing else.
 */
#include "FftSetup.h"

#include <cmath>
#include <cstring>
#include <fftw3.h>
#include <mutex>

namespace Kestavo
{
namespace
{
std::mutex& PlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr uint64_t kLargestSize = uint64_t{1} << 30;
} // namespace

FftSetup::~FftSetup()
{
    Release();
}

void FftSetup::Release()
{
    std::lock_guard<std::mutex> lock(PlannerMutex());
    if (mForwardPlan != nullptr)
    {
        fftwf_destroy_plan(static_cast<fftwf_plan>(mForwardPlan));
    }
    if (mInversePlan != nullptr)
    {
        fftwf_destroy_plan(static_cast<fftwf_plan>(mInversePlan));
    }
    fftwf_free(mReal);
    fftwf_free(mComplex);
    mForwardPlan = nullptr;
    mInversePlan = nullptr;
    mReal = nullptr;
    mComplex = nullptr;
}

bool FftSetup::SetSize(uint64_t n)
{
    if (n == mSize && n != 0)
    {
        return true;
    }
    // Cleared before anything can fail, so that a refused size leaves the set-up empty.
    mSize = 0;
    mOrder = 0;
    Release();
    // n & (n - 1) clears the lowest set bit: 1024 & 1023 is 0, while 1000 & 999 is 992.
    if (n == 0 || n > kLargestSize || (n & (n - 1)) != 0)
    {
        return false;
    }
    const int order = static_cast<int>(std::log2(static_cast<double>(n)));
    const auto count = static_cast<int>(n);
    auto* real = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    auto* complex = static_cast<float*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1)));
    if (real == nullptr || complex == nullptr)
    {
        fftwf_free(real);
        fftwf_free(complex);
        return false;
    }
    std::memset(real, 0, sizeof(float) * n);
    std::memset(complex, 0, sizeof(fftwf_complex) * (n / 2 + 1));
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    {
        // Must be unlocked before the failure path below: Release takes this non-recursive mutex
        // itself.
        std::lock_guard<std::mutex> lock(PlannerMutex());
        forward = fftwf_plan_dft_r2c_1d(count, real, reinterpret_cast<fftwf_complex*>(complex),
                                        FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_1d(count, reinterpret_cast<fftwf_complex*>(complex), real,
                                        FFTW_ESTIMATE);
    }
    mReal = real;
    mComplex = complex;
    mForwardPlan = forward;
    mInversePlan = inverse;
    if (forward == nullptr || inverse == nullptr)
    {
        Release();
        return false;
    }
    mSize = n;
    mOrder = order;
    return true;
}

void FftSetup::Forward(const float* input, float* output) noexcept
{
    if (mSize == 0)
    {
        return;
    }
    std::memcpy(mReal, input, sizeof(float) * mSize);
    fftwf_execute(static_cast<fftwf_plan>(mForwardPlan));
    // For 1024 samples this copies 513 pairs, 1026 floats.
    std::memcpy(output, mComplex, sizeof(float) * (mSize + 2));
}

void FftSetup::Inverse(const float* input, float* output) noexcept
{
    if (mSize == 0)
    {
        return;
    }
    // The copy also shields the caller's data, since a complex-to-real plan may overwrite its
    // input.
    std::memcpy(mComplex, input, sizeof(float) * (mSize + 2));
    fftwf_execute(static_cast<fftwf_plan>(mInversePlan));
    // FFTW does not normalise: 1024 samples sent forward and back return 1024 times too large.
    const float scale = 1.0f / static_cast<float>(mSize);
    for (uint64_t i = 0; i < mSize; ++i)
    {
        output[i] = mReal[i] * scale;
    }
}
} // namespace Kestavo
