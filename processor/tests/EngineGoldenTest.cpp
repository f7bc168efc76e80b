// The engine's sound, pinned: short renders of a chord from a fixed generator seed through every
// factory preset (Default among them: every parameter at its default), and with each engine
// parameter in turn at 0 and at 1 over Default, and over Default with ramps that run while the
// keys come in, each reduced to a digest of its samples' bits.
// tests/data/engine-golden.txt holds the digests the engine gave when they were recorded; any
// change of the arithmetic, however small, changes them, so the engine's faster forms are held to
// the exact bits of the forms they replaced.
//
// The engine seeds its generator from the clock's second: the test only compares when the clock
// is stopped at the recorded second (the preloaded clock of the "second" run CTest registers), and
// skips otherwise. VELTRANE_GOLDEN_WRITE=FILE records the digests instead (with the clock stopped).

#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "SignalAnalysis.h"
#include "VeltraneProcessorFactory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Kestavo::Processor;
using namespace Kestavo::Processor::Testing;

namespace
{

const std::string kGoldenFile = std::string(VELTRANE_TEST_DATA_DIR) + "/engine-golden.txt";
const std::string kPresetFolder =
    std::string(VELTRANE_SOURCE_DIR) + "/data/presets/Veltrane V2/Factory/Factory";

constexpr float kGoldenRate = 48000.0f;
constexpr int kHeldBlocks = 375;    // 0.25 s
constexpr int kReleaseBlocks = 225; // 0.15 s

std::string ParameterName(std::uint32_t index)
{
    char text[256];
    EngineParameters::FormatName(index, text, sizeof(text));
    return text;
}

// A preset file's values of the engine's parameters: the serialized parameter list holds each
// name after its length and before its value. The host's own names of five engine parameters
// are taken too.
std::map<std::uint32_t, float> ReadPresetValues(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    std::map<std::string, std::uint32_t> names;
    for (std::uint32_t i = 0; i < kParameterCount; ++i)
    {
        names[ParameterName(i)] = i;
    }
    names["Bass Volume"] = kBassVol;
    names["Upper Volume"] = kUpperVol;
    const std::uint32_t resonator[3][2] = {
        {kResFreq1, kResGain1}, {kResFreq2, kResGain2}, {kResFreq3, kResGain3}};
    for (int r = 0; r < 3; ++r)
    {
        names["Resonator Cutoff " + std::to_string(r + 1)] = resonator[r][0];
        names["Resonator Gain " + std::to_string(r + 1)] = resonator[r][1];
    }
    std::map<std::uint32_t, float> values;
    for (const auto& [name, index] : names)
    {
        // The values follow the identity, whose texts (a type, a characteristic) may spell a
        // parameter's name too: the last occurrence is the value's.
        const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
        const std::size_t at = content.rfind(key);
        if (at != std::string::npos)
        {
            values[index] = std::strtof(content.c_str() + at + key.size(), nullptr);
        }
    }
    return values;
}

MidiEvent GoldenNote(int status, int note, int velocity, int offset)
{
    MidiEvent e{};
    e.mStatus = static_cast<std::uint8_t>(status);
    e.mData1 = static_cast<std::uint8_t>(note);
    e.mData2 = static_cast<std::uint8_t>(velocity);
    e.mSampleOffset = offset;
    e.mKind = 3;
    return e;
}

// The chord (a bass key and seven upper keys, offsets inside the blocks), released after 0.25 s,
// offline (the reverb computed in the block, so the render does not depend on the worker's
// timing); the digest of left then right. atChord is set just before the chord's block, so that
// its ramps run while the keys come in.
std::uint64_t RenderChord(const std::vector<std::pair<std::uint32_t, float>>& settings,
                          const std::vector<std::pair<std::uint32_t, float>>& atChord)
{
    VeltraneProcessorFactory factory;
    std::unique_ptr<IProcessor_V5, Deleter> p(
        static_cast<IProcessor_V5*>(factory.CreateProcessor()));
    p->Init(nullptr, nullptr, 0);
    const float rate = kGoldenRate;
    p->SetSampleRate(&rate);
    p->SetParameter(kUpperTranspose, 0.5f);
    p->SetParameter(kBassTranspose, 0.5f);
    for (const auto& [index, value] : settings)
    {
        p->SetParameter(index, value);
    }
    const int notes[] = {36, 55, 60, 64, 67, 71, 74, 79};
    const int velocities[] = {100, 70, 90, 110, 64, 127, 80, 96};
    BlockOptions offline;
    offline.mProcessingMode = 1;
    std::vector<float> left;
    std::vector<float> right;
    float l[32];
    float r[32];
    for (int b = 0; b < kHeldBlocks + kReleaseBlocks; ++b)
    {
        if (b == 1)
        {
            for (const auto& [index, value] : atChord)
            {
                p->SetParameter(index, value);
            }
        }
        std::vector<MidiEvent> events;
        if (b == 1 || b == kHeldBlocks)
        {
            for (int i = 0; i < 8; ++i)
            {
                events.push_back(b == 1 ? GoldenNote(0x90, notes[i], velocities[i], (5 * i) % 32)
                                        : GoldenNote(0x80, notes[i], 0, (3 * i) % 32));
            }
        }
        ProcessBlock(*p, l, r, events, offline);
        left.insert(left.end(), l, l + 32);
        right.insert(right.end(), r, r + 32);
    }
    left.insert(left.end(), right.begin(), right.end());
    return Digest(left);
}

// The reverb's models at a rate stay shared while a processor holds them: two processors kept
// alive over the renders (one at the rate a processor starts at, one at the renders' rate) spare
// each render their preparation.
struct ModelKeeper
{
    ModelKeeper()
    {
        const float rate = kGoldenRate;
        mAtRenderRate->SetSampleRate(&rate);
    }

    VeltraneProcessorFactory mFactory;
    std::unique_ptr<IProcessor_V5, Deleter> mAtStartRate{
        static_cast<IProcessor_V5*>(mFactory.CreateProcessor())};
    std::unique_ptr<IProcessor_V5, Deleter> mAtRenderRate{
        static_cast<IProcessor_V5*>(mFactory.CreateProcessor())};
};

struct GoldenCase
{
    std::string name;
    std::vector<std::pair<std::uint32_t, float>> settings;
    std::vector<std::pair<std::uint32_t, float>> atChord;
};

// The presets in name order, then every parameter at 0 and at 1 over the Default preset (every
// parameter at its default).
std::vector<GoldenCase> GoldenCases()
{
    std::vector<GoldenCase> cases;
    std::vector<std::filesystem::path> presets;
    for (const auto& entry : std::filesystem::directory_iterator(kPresetFolder))
    {
        presets.push_back(entry.path());
    }
    std::sort(presets.begin(), presets.end());
    std::vector<std::pair<std::uint32_t, float>> base;
    for (const auto& preset : presets)
    {
        GoldenCase c;
        c.name = "preset:" + preset.filename().string();
        for (const auto& value : ReadPresetValues(preset))
        {
            c.settings.push_back(value);
        }
        if (preset.filename() == "Default")
        {
            base = c.settings;
        }
        cases.push_back(std::move(c));
    }
    // Each parameter at its default is the Default preset's render itself.
    for (std::uint32_t i = 0; i < kParameterCount; ++i)
    {
        for (const auto& [label, value] : {std::pair{"0", 0.0f}, std::pair{"1", 1.0f}})
        {
            GoldenCase c;
            c.name = ParameterName(i) + "=" + label;
            c.settings = base;
            c.settings.emplace_back(i, value);
            cases.push_back(std::move(c));
        }
    }
    // Ramps that run while the keys come in: the output stage's alone (the master, the ensemble
    // and the effect mixes) and with ramps of what the voices read.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::uint32_t, float>>>> ramps =
        {
            {"ensemble off, master", {{kEnsemble, 0.0f}, {kMasterVol, 0.3f}}},
            {"ensemble on, master", {{kEnsemble, 1.0f}, {kMasterVol, 0.3f}}},
            {"effect mixes, master", {{kFx1Mix, 0.6f}, {kFx2Mix, 0.5f}, {kMasterVol, 0.35f}}},
            {"ensemble on, upper volume", {{kEnsemble, 1.0f}, {kUpperVol, 0.4f}}},
            {"ensemble on, crescendo, resonator gain",
             {{kEnsemble, 1.0f}, {kCrescendo, 0.9f}, {kResGain1, 0.9f}}},
        };
    for (const auto& [label, atChord] : ramps)
    {
        cases.push_back({"ramps at the chord:" + label, base, atChord});
    }
    return cases;
}

std::map<std::string, std::string> ReadGolden(std::string& second)
{
    std::map<std::string, std::string> digests;
    std::ifstream in(kGoldenFile);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("second ", 0) == 0)
        {
            second = line.substr(7);
            continue;
        }
        const std::size_t tab = line.rfind('\t');
        if (!line.empty() && line[0] != '#' && tab != std::string::npos)
        {
            digests[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return digests;
}

std::string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

TEST(EngineGolden, PresetsAndParameterSweepRenderTheRecordedBits)
{
    const char* clock = std::getenv("VELTRANE_CLOCK_SECOND");
    const char* write = std::getenv("VELTRANE_GOLDEN_WRITE");
    std::string second;
    const std::map<std::string, std::string> golden = ReadGolden(second);
    if (write == nullptr && (clock == nullptr || second != clock))
    {
        GTEST_SKIP() << "compares only with the clock stopped at the recorded second " << second;
    }
    ASSERT_NE(clock, nullptr) << "recording needs the clock stopped (VELTRANE_CLOCK_SECOND)";

    const std::vector<GoldenCase> cases = GoldenCases();
    ASSERT_GT(cases.size(), 2u * kParameterCount);
    const ModelKeeper keeper;
    if (write != nullptr)
    {
        std::ofstream out(write);
        out << "# Digests of the engine's golden renders (EngineGoldenTest.cpp); name TAB digest\n";
        out << "second " << clock << "\n";
        for (const GoldenCase& c : cases)
        {
            out << c.name << "\t" << Hex(RenderChord(c.settings, c.atChord)) << "\n";
        }
        ASSERT_TRUE(out.good()) << write;
        return;
    }

    ASSERT_EQ(golden.size(), cases.size()) << "the recorded renders and the cases differ";
    int differing = 0;
    for (const GoldenCase& c : cases)
    {
        const auto found = golden.find(c.name);
        ASSERT_NE(found, golden.end()) << c.name << " was not recorded";
        const std::string digest = Hex(RenderChord(c.settings, c.atChord));
        EXPECT_EQ(digest, found->second) << c.name;
        differing += digest != found->second ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << cases.size() << " renders";
}

} // namespace
