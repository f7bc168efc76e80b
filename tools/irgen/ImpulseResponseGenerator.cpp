#include "ImpulseResponseGenerator.h"

#include "reverb/ImpulseResponseModels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::Tools
{
namespace
{

namespace Models = Processor::ImpulseResponseModels;

constexpr double kRate = Models::kSourceRate;
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kEndDecibels = -90.0;

class Random
{
public:
    explicit Random(std::uint64_t seed)
        : mState(seed)
    {
    }

    // splitmix64: small, fast and the same on every platform.
    std::uint64_t Next()
    {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /** Uniform in [0, 1). */
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    /** Uniform in [-1, 1). */
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

private:
    std::uint64_t mState;
};

/** Two cascaded one-pole low-passes at cutoff (Hz). */
class LowPass
{
public:
    explicit LowPass(double cutoff)
        : mCoefficient(1.0 - std::exp(-kTwoPi * cutoff / kRate))
    {
    }

    double Process(double x)
    {
        mFirst += mCoefficient * (x - mFirst);
        mSecond += mCoefficient * (mFirst - mSecond);
        return mSecond;
    }

private:
    double mCoefficient;
    double mFirst = 0.0;
    double mSecond = 0.0;
};

struct Character
{
    double preDelay;        // seconds before the first reflection
    double buildUp;         // seconds over which the diffuse tail fades in
    double reflectionsSpan; // seconds covered by the early reflections
    int reflections;        // count per channel
    double bandDecay[4];    // fraction of the tail's length after which each band is at -90 dB
    double bandLevel[4];    // relative level of each band
};

Character CharacterOf(int model, Random& random)
{
    Character c{};
    c.preDelay = 0.004 + 0.001 * ((model * 7) % 23);
    c.buildUp = 0.015 + 0.035 * random.Uniform();
    c.reflectionsSpan = 0.040 + 0.050 * random.Uniform();
    c.reflections = 10 + (model * 5) % 11;
    // Darker rooms lose their highs sooner; the lowest band always lasts the whole response.
    const double brightness = 0.30 + 0.40 * random.Uniform();
    c.bandDecay[0] = 1.0;
    c.bandDecay[1] = 0.80 + 0.15 * brightness;
    c.bandDecay[2] = 0.45 + 0.40 * brightness;
    c.bandDecay[3] = 0.20 + 0.45 * brightness;
    c.bandLevel[0] = 0.8 + 0.4 * random.Uniform();
    c.bandLevel[1] = 1.0;
    c.bandLevel[2] = 0.7 + 0.3 * brightness;
    c.bandLevel[3] = 0.3 + 0.5 * brightness;
    return c;
}

void GenerateChannel(const Character& c, int length, Random& random, float* out)
{
    std::vector<double> h(static_cast<std::size_t>(length), 0.0);
    const double seconds = length / kRate;
    const int tailStart =
        static_cast<int>(std::lround((c.preDelay + 0.3 * c.reflectionsSpan) * kRate));
    const int buildUp = std::max(1, static_cast<int>(std::lround(c.buildUp * kRate)));

    // Diffuse tail: white noise split into four bands that sum back to the noise, each band with
    // its own exponential decay reaching -90 dB after its share of the remaining time.
    LowPass split1(280.0), split2(1800.0), split3(7000.0);
    double envelope[4];
    double decay[4];
    const double tailSeconds = std::max(seconds - tailStart / kRate, 1.0 / kRate);
    for (int b = 0; b < 4; ++b)
    {
        envelope[b] = c.bandLevel[b];
        const double samplesToEnd = tailSeconds * c.bandDecay[b] * kRate;
        decay[b] = std::pow(10.0, kEndDecibels / 20.0 / samplesToEnd);
    }
    for (int n = 0; n < length; ++n)
    {
        const double noise = random.Bipolar() + random.Bipolar();
        const double l1 = split1.Process(noise);
        const double l2 = split2.Process(noise);
        const double l3 = split3.Process(noise);
        const double bands[4] = {l1, l2 - l1, l3 - l2, noise - l3};
        if (n < tailStart)
        {
            continue;
        }
        double sum = 0.0;
        for (int b = 0; b < 4; ++b)
        {
            sum += bands[b] * envelope[b];
            envelope[b] *= decay[b];
        }
        const int sinceStart = n - tailStart;
        if (sinceStart < buildUp)
        {
            sum *= 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * sinceStart / buildUp);
        }
        h[static_cast<std::size_t>(n)] = 0.12 * sum;
    }

    // Early reflections: sparse taps of alternating sign, stronger near the pre-delay.
    const int first = static_cast<int>(std::lround(c.preDelay * kRate));
    const int span = static_cast<int>(std::lround(c.reflectionsSpan * kRate));
    for (int r = 0; r < c.reflections; ++r)
    {
        const double position = (r + random.Uniform()) / c.reflections;
        const int at = first + static_cast<int>(position * position * span);
        if (at >= length)
        {
            continue;
        }
        const double gain = (0.55 - 0.4 * position) * (0.7 + 0.3 * random.Uniform());
        h[static_cast<std::size_t>(at)] += (random.Uniform() < 0.5 ? -gain : gain);
    }

    for (int n = 0; n < length; ++n)
    {
        out[n] = static_cast<float>(h[static_cast<std::size_t>(n)]);
    }
}

void Normalise(float* samples, std::size_t count, int channels)
{
    // Loudest channel at an L2 norm of 0.7: broadband material comes out a few dB below the dry.
    const std::size_t perChannel = count / static_cast<std::size_t>(channels);
    double loudest = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        double energy = 0.0;
        for (std::size_t n = 0; n < perChannel; ++n)
        {
            const double x = samples[ch * perChannel + n];
            energy += x * x;
        }
        loudest = std::max(loudest, energy);
    }
    const double gain = loudest > 0.0 ? 0.7 / std::sqrt(loudest) : 1.0;
    for (std::size_t n = 0; n < count; ++n)
    {
        samples[n] = static_cast<float>(samples[n] * gain);
    }
}

} // namespace

std::vector<float> ImpulseResponseGenerator::GenerateModel(int model)
{
    const Models::Model& layout = Models::kModels[static_cast<std::size_t>(model)];
    std::vector<float> samples(static_cast<std::size_t>(layout.length) * layout.channels);
    Random random(0x56454C5452414E45ull ^ (static_cast<std::uint64_t>(model) * 0x100000001B3ull));
    const Character character = CharacterOf(model, random);
    for (int ch = 0; ch < layout.channels; ++ch)
    {
        GenerateChannel(character, layout.length, random,
                        samples.data() + static_cast<std::size_t>(ch) * layout.length);
    }
    Normalise(samples.data(), samples.size(), layout.channels);
    return samples;
}

std::vector<float> ImpulseResponseGenerator::GenerateTable()
{
    std::vector<float> table(Models::kTableFloats, 0.0f);
    for (int j = 0; j < Models::kCount; ++j)
    {
        const std::vector<float> model = GenerateModel(j);
        std::copy(model.begin(), model.end(), table.begin() + static_cast<long>(Models::Offset(j)));
    }
    return table;
}

std::uint64_t ImpulseResponseGenerator::Digest(const std::vector<float>& table)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (float value : table)
    {
        unsigned char bytes[sizeof(float)];
        std::memcpy(bytes, &value, sizeof bytes);
        for (unsigned char byte : bytes)
        {
            hash = (hash ^ byte) * 0x100000001B3ull;
        }
    }
    return hash;
}

} // namespace Kestavo::Tools
