// How a parameter presents itself to the host and the reads the preset code makes: titles reach
// the host once and only for host parameters, what an instance changes of a parameter is read by
// the host of that instance alone, a host thread reads whole titles while they are renamed, reads
// outside the host list are refused, the busy state follows the editor, and reads of -1 or of an
// internal float answer as their callers expect.
#include "ControllerFixture.h"
#include "VST3/InternalParamNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::ShippedParamId;

/** A host that counts the restart requests it receives. */
class RestartCountingHost : public TestSupport::FakeHost
{
public:
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        mRestarts.push_back(flags);
        return kResultOk;
    }

    std::vector<int32> mRestarts;
};

// Gives each test a controller of its own on the shipped description, with the host above
// attached. Tests change parameters as the plug-in does, through the Set methods, and read them as
// a host does, through getParameterInfo.
class ParamInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mController = new TestSupport::TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), kResultOk) << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        // Discards what start-up may have requested, so the tests count from zero.
        mHost.mRestarts.clear();
    }

    void TearDown() override
    {
        mAccess.reset();
        mController->terminate();
        mController->release();
    }

    /** What a host reads of a host parameter of a controller. */
    static Vst::ParameterInfo HostInfo(Vst::IEditController& controller, ParamId id)
    {
        // The id is used as the list index, which holds for host parameters alone: the last
        // entry's id is count - 1, as a test below checks. Callers therefore first assert that the
        // id is not internal. The structure starts zeroed, so a refused read gives empty texts.
        Vst::ParameterInfo info{};
        EXPECT_EQ(controller.getParameterInfo(static_cast<int32>(id), info), kResultOk);
        return info;
    }

    static std::string Text(const Vst::TChar* text)
    {
        std::string narrow;
        for (const Vst::TChar* c = text; *c != 0; ++c)
        {
            // Keeps the low byte of each UTF-16 unit, which is exact for ASCII and not for other
            // characters; the titles compared here have to be ASCII.
            narrow.push_back(static_cast<char>(*c));
        }
        return narrow;
    }

    /** The title a host reads for a host parameter. */
    std::string HostTitle(ParamId id) { return Text(HostInfo(*mController, id).title); }

    Kestavo::TestSupport::LogCapture mCapture;
    RestartCountingHost mHost;
    TestSupport::TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

} // namespace

// The count of restart requests is the measure: 1 after the first title, 2 after the return to the
// description's name, and still 2 after the repeated, internal and unknown cases.
TEST_F(ParamInfoTest, ATitleChangeReachesTheHostOnce)
{
    const ParamId cutoff = ShippedParamId("VcfCutoff");
    ASSERT_FALSE(IsInternalParamId(cutoff));
    const std::string original = HostTitle(cutoff);
    // Were the name empty, the return to it further down could not be told from a title that was
    // simply cleared.
    ASSERT_FALSE(original.empty());

    mController->SetParamTitle(cutoff, "Brightness");
    EXPECT_EQ(HostTitle(cutoff), "Brightness");
    ASSERT_EQ(mHost.mRestarts.size(), 1u);
    EXPECT_EQ(mHost.mRestarts[0], Vst::kParamTitlesChanged);

    // The same title again asks nothing of the host.
    mController->SetParamTitle(cutoff, "Brightness");
    EXPECT_EQ(mHost.mRestarts.size(), 1u);

    // An empty title gives the description's name back.
    mController->SetParamTitle(cutoff, "");
    EXPECT_EQ(HostTitle(cutoff), original);
    EXPECT_EQ(mHost.mRestarts.size(), 2u);
    mController->SetParamTitle(cutoff, "");
    EXPECT_EQ(mHost.mRestarts.size(), 2u);

    // Internal parameters are not the host's: renamed without a restart request.
    const ParamId channel = ShippedParamId("MIDI Channel");
    ASSERT_TRUE(IsInternalParamId(channel));
    mController->SetParamTitle(channel, "Channel");
    // Read from the parameter itself, since an internal parameter has no entry in the host's list.
    EXPECT_EQ(mController->FindParamOrNull(channel)->GetName(), "Channel");
    EXPECT_EQ(mHost.mRestarts.size(), 2u);

    // Unknown ids and -1 change nothing.
    mController->SetParamTitle(BaseController::kNoParam, "Nothing");
    mController->SetParamTitle(MakeVstParamId(3, 0), "Nothing");
    EXPECT_EQ(mHost.mRestarts.size(), 2u);
}

TEST_F(ParamInfoTest, WhatAnInstanceChangesIsReadByItsHostAlone)
{
    const ParamId cutoff = ShippedParamId("VcfCutoff");
    ASSERT_FALSE(IsInternalParamId(cutoff));
    auto* other = new TestSupport::TestController();
    RestartCountingHost otherHost;
    ASSERT_EQ(other->initialize(otherHost.AsContext()), kResultOk) << mCapture.Dump();
    const Vst::ParameterInfo before = HostInfo(*other, cutoff);
    const Vst::ParameterInfo mine = HostInfo(*mController, cutoff);
    // Compares whole structures, including the unused ends of the texts, so that the same
    // comparison at the end of the test notices any byte that leaks from one instance to the
    // other.
    ASSERT_EQ(std::memcmp(&before, &mine, sizeof(before)), 0)
        << "two instances of one description answer alike";

    mController->SetParamTitle(cutoff, "Brightness of the whole filter section");
    mController->SetParamUnit(cutoff, "ms-s");
    mController->SetParamDefaultValue(cutoff, 0.3f);
    const Vst::ParameterInfo changed = HostInfo(*mController, cutoff);
    EXPECT_EQ(Text(changed.title), "Brightness of the whole filter section");
    EXPECT_EQ(Text(changed.shortTitle), "Brightness of the whole filter section");
    // The host receives only the part before the hyphen: "ms-s" is shown as "ms".
    EXPECT_EQ(Text(changed.units), "ms");
    // The value is stored as a float, and 0.3f widened to double is not equal to 0.3, so the
    // expectation takes the same way.
    EXPECT_EQ(changed.defaultNormalizedValue, static_cast<double>(0.3f));
    EXPECT_EQ(changed.id, before.id);
    EXPECT_EQ(changed.flags, before.flags);
    EXPECT_EQ(changed.stepCount, before.stepCount);
    EXPECT_EQ(changed.unitId, before.unitId);

    // A shorter title leaves nothing of the longer one behind its end.
    mController->SetParamTitle(cutoff, "Tone");
    const Vst::ParameterInfo shorter = HostInfo(*mController, cutoff);
    EXPECT_EQ(Text(shorter.title), "Tone");
    // Starts at 4, the length of "Tone", and requires zeros up to the end of the array; Text()
    // would stop at the first zero and miss remains of the long title.
    EXPECT_TRUE(std::all_of(std::begin(shorter.title) + 4, std::end(shorter.title),
                            [](Vst::TChar c) { return c == 0; }));

    const Vst::ParameterInfo untouched = HostInfo(*other, cutoff);
    EXPECT_EQ(std::memcmp(&untouched, &before, sizeof(before)), 0)
        << "the other instance's host reads what it read before";
    // Terminated while otherHost still exists, since the controller was given that host as its
    // context.
    other->terminate();
    other->release();
}

TEST_F(ParamInfoTest, AHostThreadReadsWholeTitlesWhileTheyAreRenamed)
{
    const ParamId cutoff = ShippedParamId("VcfCutoff");
    const std::string original = HostTitle(cutoff);
    // Longer than a string's inline buffer, so that a rename replaces its storage.
    const std::string renamed = "The brightness of the whole filter section";
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread host(
        [&]
        {
            // Goes on while renaming lasts and for at least 1000 reads, so the test reads enough
            // even if the renames finish before this thread gets going.
            while (!done.load() || reads.load() < 1000)
            {
                Vst::ParameterInfo info{};
                if (mController->getParameterInfo(static_cast<int32>(cutoff), info) != kResultOk)
                {
                    ++torn;
                }
                const std::string title = Text(info.title);
                // Only the two complete titles are valid. A mixture, a truncated text or an empty
                // one counts as torn, and a refused read is counted just above.
                if (title != original && title != renamed)
                {
                    ++torn;
                }
                ++reads;
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        // Even rounds set the long title, odd ones clear it. The last round is 1999, so the
        // description's name is back when the final check reads it.
        mController->SetParamTitle(cutoff, i % 2 == 0 ? renamed : "");
    }
    done = true;
    // Joined before the counters are judged, and before the local variables the thread refers to
    // go out of scope.
    host.join();
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(HostTitle(cutoff), original);
}

TEST_F(ParamInfoTest, ReadsOutsideTheHostListAreRefused)
{
    const int32 count = mController->getParameterCount();
    ASSERT_GT(count, 100);
    Vst::ParameterInfo info{};
    EXPECT_EQ(mController->getParameterInfo(-1, info), kResultFalse);
    EXPECT_EQ(mController->getParameterInfo(count, info), kResultFalse);
    // The last valid index, next to the refused one, pins the bound exactly; the id it returns
    // confirms that index and id agree.
    EXPECT_EQ(mController->getParameterInfo(count - 1, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<Vst::ParamID>(count - 1));

    const ParamId channel = ShippedParamId("MIDI Channel");
    ASSERT_TRUE(IsInternalParamId(channel));
    // Four ids that are not in the host's list: one past its end, one made for another first
    // argument, an internal one, and the unsigned form of -1.
    for (const Vst::ParamID tag : {static_cast<Vst::ParamID>(count), MakeVstParamId(1, 0),
                                   static_cast<Vst::ParamID>(channel), Vst::ParamID{0xFFFFFFFFu}})
    {
        Vst::String128 text{};
        EXPECT_EQ(mController->getParamStringByValue(tag, 0.5, text), kResultFalse) << tag;
        Vst::TChar one[] = {'1', 0};
        // A value no parse of "1" would give, so the check below shows that a refused call leaves
        // the output alone.
        Vst::ParamValue parsed = -7.0;
        EXPECT_EQ(mController->getParamValueByString(tag, one, parsed), kResultFalse) << tag;
        EXPECT_EQ(parsed, -7.0);
        // Conversions have no way to report an error, so for an unknown id the input comes back
        // unchanged and can be compared exactly; getParamNormalized gives 0.
        EXPECT_EQ(mController->normalizedParamToPlain(tag, 0.3), 0.3) << tag;
        EXPECT_EQ(mController->plainParamToNormalized(tag, 0.4), 0.4) << tag;
        EXPECT_EQ(mController->getParamNormalized(tag), 0.0) << tag;
    }
}

TEST_F(ParamInfoTest, TheControllerIsBusyWhileAViewIsBuilt)
{
    EXPECT_FALSE(mController->IsBusy());
    mController->SetGuiBuilding(true);
    EXPECT_TRUE(mController->IsBusy());
    mController->SetGuiBuilding(false);
    EXPECT_FALSE(mController->IsBusy());
}

TEST_F(ParamInfoTest, ReadsOfNoParameterAndOfAnInternalFloat)
{
    // Set to true so that a call that clears the flag would be noticed; the answer for no
    // parameter is -1, and the flag keeps its value.
    bool modified = true;
    EXPECT_EQ(mController->GetParamValueAndModified(BaseController::kNoParam, modified), -1.0f);
    EXPECT_TRUE(modified) << "the flag is left alone";
    modified = true;
    EXPECT_EQ(mController->GetParamValueAndModified(MakeVstParamId(3, 0), modified), -1.0f);
    EXPECT_TRUE(modified);

    const ParamId channel = ShippedParamId("MIDI Channel");
    ASSERT_TRUE(IsInternalParamId(channel));
    std::int32_t size = 0;
    const void* data = nullptr;
    ASSERT_TRUE(mController->GetParamData(channel, size, data, modified));
    // An internal float is handed out as its raw 4 bytes. The pointer is read at once, before
    // anything else is asked of the controller.
    EXPECT_EQ(size, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*static_cast<const float*>(data), mController->GetParamValue(channel));

    // Unlike GetParamValueAndModified, a failed GetParamData resets its outputs: size 0, a null
    // pointer and a cleared flag, so nothing of the successful call before remains.
    EXPECT_FALSE(mController->GetParamData(MakeInternalParamId(0, 100000), size, data, modified));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(modified);
}

TEST_F(ParamInfoTest, PreferencesOfAnEmptySlotChangeNothing)
{
    // Slots without an instrument have nothing to restore, and that counts as success; a caller
    // need not check for an empty slot first.
    EXPECT_TRUE(mController->RestoreSlotPreferences(1));
    EXPECT_TRUE(mController->RestoreSlotPreferences(7));
}
} // namespace Kestavo::ZuzevuvEda
