// The step piano roll through the plug-in's builder, on data parameters that a description of
// the test's own declares (the shipped instrument has no step grid, so its builder refuses the
// roll there).
#include "ControllerTestSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "Params/InstrumentParamDescArray.h"
#include "TempFolder.h"
#include "widgets/keyboards/PianoRoll.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using JuceKestavoLib::PianoRoll;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/**
 * A controller on a copy of the shipped description with the parameters of a roll of 4 rows x
 * 8 steps in its internal part: a running switch, the per-row positions and track length (16
 * bytes each) and the grid layers (128 bytes each); the engine module beside it as in the
 * bundle.
 */
class PianoRollBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string resources = std::string(VELTRANE_BUNDLE_DIR) + "/Contents/Resources";
        std::string description = ReadFile(resources + "/veltrane_vst3.xml");
        const size_t internal = description.find("<internal>");
        ASSERT_NE(internal, std::string::npos);
        description.insert(internal + 10, R"(
        <param name="RollRunning" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="RollCurrentStep" transmittedtoprocessor="0" datasize="16"/>
        <param name="RollInStep" transmittedtoprocessor="0" datasize="16"/>
        <param name="RollState" transmittedtoprocessor="0" datasize="128"/>
        <param name="RollParam1" transmittedtoprocessor="0" datasize="128"/>
        <param name="RollParam2" transmittedtoprocessor="0" datasize="128"/>
        <param name="RollLength" transmittedtoprocessor="0" datasize="16"/>)");
        mFolder.Write("Contents/Resources/veltrane_vst3.xml", description);
        for (const char* file : {"mapping.pref.xml", "veltrane_vst3_actions.xml"})
        {
            mFolder.Write(std::string("Contents/Resources/") + file,
                          ReadFile(resources + "/" + file));
        }
        std::filesystem::create_directories(mFolder.Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   mFolder.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        mController =
            new TestSupport::TestController(mFolder.File("Contents/Resources/veltrane_vst3.so"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), kResultOk) << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    void TearDown() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    bool Build(const std::string& components)
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        const std::string path = mFolder.Write(
            "roll_gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">)" +
                                components + "</components></root>");
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    std::vector<float> Held(std::string_view name) const
    {
        const std::optional<std::vector<uint8_t>> bytes = mController->GetParamDataCopy(Id(name));
        if (!bytes)
        {
            return {};
        }
        std::vector<float> values(bytes->size() / sizeof(float));
        std::memcpy(values.data(), bytes->data(), values.size() * sizeof(float));
        return values;
    }

    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    TestSupport::FakeHost mHost;
    TestSupport::TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<JucedUIBuilder> mBuilder;
};

const char* const kRoll = R"(<pianoroll title="Roll" x="0" y="0" w="320" h="80" rows-count="4"
      steps-count="8">
      <multiple_params title="IsRunning" param="RollRunning"/>
      <multiple_params title="PositionPointerCurrentStep" param="RollCurrentStep"/>
      <multiple_params title="PositionPointerInStep" param="RollInStep"/>
      <multiple_params title="SequencerState" param="RollState"/>
      <multiple_params title="SequencerParam1State" param="RollParam1"/>
      <multiple_params title="SequencerParam2State" param="RollParam2"/>
      <multiple_params title="TrackLength" param="RollLength"/>
    </pianoroll>)";
} // namespace

TEST_F(PianoRollBuildTest, ARollOnTheDescriptionsDataParametersBuildsAndItsGridReadsBackEqual)
{
    ASSERT_TRUE(Build(kRoll)) << mBuilder->GetErrorText();
    auto* roll = dynamic_cast<PianoRoll*>(mBuilder->FindRegisteredComponent("Roll"));
    ASSERT_NE(roll, nullptr);
    roll->StateGrid().At(1, 2) = 3.0f;
    roll->StateGrid().At(3, 7) = 1.0f;
    roll->Param1Grid().At(1, 2) = 0.5f;
    roll->Param2Grid().At(3, 7) = 0.75f;
    roll->TrackLength() = {8.0f, 6.0f, 8.0f, 4.0f};
    roll->PushToParameters();
    EXPECT_EQ(Held("RollState"), roll->GetStateGrid().mValues);
    EXPECT_EQ(Held("RollParam1"), roll->GetParam1Grid().mValues);
    EXPECT_EQ(Held("RollParam2"), roll->GetParam2Grid().mValues);
    EXPECT_EQ(Held("RollLength"), (std::vector<float>{8.0f, 6.0f, 8.0f, 4.0f}));
    // The roll reads a layer the controller sets, as a preset would.
    std::vector<float> grid(32, 0.0f);
    grid[5] = 2.0f;
    std::vector<uint8_t> bytes(grid.size() * sizeof(float));
    std::memcpy(bytes.data(), grid.data(), bytes.size());
    roll->GetController(static_cast<int32_t>(Id("RollState")))
        .SetValueFromData(bytes.data(), bytes.size(), true);
    EXPECT_EQ(roll->GetStateGrid().mValues, grid);
}
} // namespace Kestavo::ZuzevuvEda
