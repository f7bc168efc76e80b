// The engine at rest: with no key held and the outputs silent past the longest tail they can
// carry, blocks without events are skipped; a note or a parameter change ends the rest at once.

#include "EngineTestHost.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorTestAccess.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Kestavo::Processor
{
namespace
{

using Testing::Engine;
using Testing::EngineTestHost;

bool Silent(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
}

/** Renders block by block until the engine rests (at most `capSeconds`); gives the frames of
    silence before the rest began, or -1 when it never did. */
long long RenderUntilRest(EngineTestHost& host, double capSeconds)
{
    long long silentFrames = 0;
    const long long cap = static_cast<long long>(capSeconds * host.SampleRate());
    for (long long frames = 0; frames < cap; frames += 32)
    {
        if (VeltraneProcessorTestAccess::IsAtRest(Engine(host)))
        {
            return silentFrames;
        }
        host.ClearAudio();
        host.RenderBlock();
        silentFrames = Silent(host.Left()) && Silent(host.Right()) ? silentFrames + 32 : 0;
    }
    return -1;
}

TEST(EngineRest, RestsOnlyPastTheLongestTailAndANoteSoundsInItsFirstBlock)
{
    EngineTestHost host;
    Testing::SetUpperOnly(host, {"Violin"});
    host.NoteOn(60);
    host.RenderSeconds(0.3);
    host.NoteOff(60);
    const double tail = VeltraneProcessorTestAccess::RestAfterFrames(Engine(host));
    const long long silence = RenderUntilRest(host, 30.0);
    ASSERT_GE(silence, 0) << "no rest within 30 s";
    EXPECT_GE(static_cast<double>(silence), tail);

    host.ClearAudio();
    host.RenderSeconds(0.5);
    EXPECT_TRUE(Silent(host.Left()) && Silent(host.Right()));
    EXPECT_TRUE(VeltraneProcessorTestAccess::IsAtRest(Engine(host)));

    host.ClearAudio();
    host.NoteOn(64);
    host.RenderBlock();
    EXPECT_FALSE(Silent(host.Left()));
    EXPECT_FALSE(VeltraneProcessorTestAccess::IsAtRest(Engine(host)));
}

TEST(EngineRest, AParameterChangeEndsTheRestAndTheReverbLengthensIt)
{
    EngineTestHost host;
    Testing::SetUpperOnly(host, {"Violin"});
    host.Set("VerbMix", 0.0f);
    ASSERT_GE(RenderUntilRest(host, 30.0), 0);
    const double dry = VeltraneProcessorTestAccess::RestAfterFrames(Engine(host));
    host.Set("VerbModel", EngineTestHost::Step(13, 24));
    host.Set("VerbMix", 0.5f);
    EXPECT_FALSE(VeltraneProcessorTestAccess::IsAtRest(Engine(host)));
    // Model 13 is the longest of the bank: about 16 s at the bank's rate.
    EXPECT_GT(VeltraneProcessorTestAccess::RestAfterFrames(Engine(host)),
              dry + 16.0 * host.SampleRate());
}

TEST(EngineRest, AHeldKeyKeepsTheEngineRunningEvenWhenSilent)
{
    EngineTestHost host;
    Testing::SetUpperOnly(host, {"Violin"});
    host.Set("UpperVol", 0.0f);
    host.NoteOn(60);
    EXPECT_LT(RenderUntilRest(host, 8.0), 0);
}

} // namespace
} // namespace Kestavo::Processor
