#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Kestavo::TestSupport
{
/** The root mean square of samples [from, to). */
inline double Rms(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
}

/**
 * The fundamental of `count` samples from `from`: the lag of the strongest autocorrelation
 * between `low` and `high` Hz, refined between its neighbours. The samples must reach `from +
 * count + rate / low + 1`.
 */
inline double Fundamental(const std::vector<float>& samples, size_t from, size_t count, double rate,
                          double low = 300.0, double high = 700.0)
{
    const int minLag = static_cast<int>(rate / high);
    const int maxLag = static_cast<int>(rate / low);
    double best = -1.0;
    int bestLag = minLag;
    std::vector<double> scores(static_cast<size_t>(maxLag + 2));
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (size_t i = from; i < from + count; ++i)
        {
            sum += static_cast<double>(samples[i]) * samples[i + static_cast<size_t>(lag)];
        }
        scores[static_cast<size_t>(std::min(lag, maxLag + 1))] = sum;
        if (lag >= minLag && lag <= maxLag && sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    const double a = scores[static_cast<size_t>(bestLag - 1)];
    const double b = scores[static_cast<size_t>(bestLag)];
    const double c = scores[static_cast<size_t>(bestLag + 1)];
    const double shift = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return rate / (bestLag + shift);
}
} // namespace Kestavo::TestSupport
