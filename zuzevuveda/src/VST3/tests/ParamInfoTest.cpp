// How a parameter presents itself to the host and the reads the preset code makes: titles reach
// the host once and only for host parameters, the busy state follows the editor, and reads of -1
// or of an internal float answer as their callers expect.
#include "ControllerFixture.h"
#include "VST3/InternalParamNames.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;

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

class ParamInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mController = new TestSupport::TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), kResultOk) << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        mHost.mRestarts.clear();
    }

    void TearDown() override
    {
        mAccess.reset();
        mController->terminate();
        mController->release();
    }

    /** The title a host reads for a host parameter. */
    std::string HostTitle(ParamId id)
    {
        Vst::ParameterInfo info{};
        EXPECT_EQ(mController->getParameterInfo(static_cast<int32>(id), info), kResultOk);
        std::string title;
        for (const Vst::TChar* c = info.title; *c != 0; ++c)
        {
            title.push_back(static_cast<char>(*c));
        }
        return title;
    }

    Kestavo::TestSupport::LogCapture mCapture;
    RestartCountingHost mHost;
    TestSupport::TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

ParamId Id(std::string_view name)
{
    return GetParamIdByName(BaseController::kOwnInstrumentId, 0, name)
        .value_or(BaseController::kNoParam);
}
} // namespace

TEST_F(ParamInfoTest, ATitleChangeReachesTheHostOnce)
{
    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_FALSE(IsInternalParamId(cutoff));
    const std::string original = HostTitle(cutoff);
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
    const ParamId channel = Id("MIDI Channel");
    ASSERT_TRUE(IsInternalParamId(channel));
    mController->SetParamTitle(channel, "Channel");
    EXPECT_EQ(mController->FindParamOrNull(channel)->GetName(), "Channel");
    EXPECT_EQ(mHost.mRestarts.size(), 2u);

    // Unknown ids and -1 change nothing.
    mController->SetParamTitle(BaseController::kNoParam, "Nothing");
    mController->SetParamTitle(MakeVstParamId(3, 0), "Nothing");
    EXPECT_EQ(mHost.mRestarts.size(), 2u);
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
    bool modified = true;
    EXPECT_EQ(mController->GetParamValueAndModified(BaseController::kNoParam, modified), -1.0f);
    EXPECT_TRUE(modified) << "the flag is left alone";
    modified = true;
    EXPECT_EQ(mController->GetParamValueAndModified(MakeVstParamId(3, 0), modified), -1.0f);
    EXPECT_TRUE(modified);

    const ParamId channel = Id("MIDI Channel");
    ASSERT_TRUE(IsInternalParamId(channel));
    std::int32_t size = 0;
    const void* data = nullptr;
    ASSERT_TRUE(mController->GetParamData(channel, size, data, modified));
    EXPECT_EQ(size, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*static_cast<const float*>(data), mController->GetParamValue(channel));

    EXPECT_FALSE(mController->GetParamData(MakeInternalParamId(0, 100000), size, data, modified));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(modified);
}

TEST_F(ParamInfoTest, PreferencesOfAnEmptySlotChangeNothing)
{
    EXPECT_TRUE(mController->RestoreSlotPreferences(1));
    EXPECT_TRUE(mController->RestoreSlotPreferences(7));
}
} // namespace Kestavo::ZuzevuvEda
