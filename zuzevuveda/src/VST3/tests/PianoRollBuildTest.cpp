// The step piano roll through the plug-in's builder, on data parameters that a description of
// the test's own declares (the shipped instrument has no step grid, so its builder refuses the
// roll there), and the rolls on float parameters with their velocity lane, on stepped pitch and
// length parameters that such a description declares.
#include "ControllerTestSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "OwnDescriptions.h"
#include "Params/InstrumentParamDescArray.h"
#include "TempFolder.h"
#include "widgets/keyboards/PianoRoll.h"
#include "widgets/keyboards/PianoRollTestAccess.h"
#include "widgets/keyboards/PianoRollWithFloatParams.h"
#include "widgets/keyboards/VelocityRollWithFloatParams.h"
#include "widgets/sliders/ISlider.h"

#include <cstdlib>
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
using JuceKestavoLib::PianoRollTestAccess;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

constexpr uint32_t kFloatRows = 128;
constexpr uint32_t kFloatSteps = 2;
constexpr uint32_t kFloatVoices = 2;

/**
 * The pattern of a float roll of 128 rows x 2 steps x 2 voices: pitches of 129 items (so that
 * 1.0 is no note, in the grid and in the lane), lengths of 64 items, velocities and step states,
 * a track length of 2 items; each named "Seq" + the roll's own name.
 */
std::string FloatPatternDeclarations()
{
    const auto stepped = [](const std::string& name, uint32_t items, const char* extra = "")
    {
        std::string param =
            R"(<param name="Seq)" + name + R"(" transmittedtoprocessor="0" )" + extra + ">";
        for (uint32_t i = 0; i < items; ++i)
        {
            param += R"(<item text=")" + std::to_string(i) + R"("/>)";
        }
        return param + "</param>";
    };
    const auto plain = [](const std::string& name)
    { return R"(<param name="Seq)" + name + R"(" transmittedtoprocessor="0"/>)"; };
    std::string declarations;
    for (const std::string& name :
         JuceKestavoLib::FloatRollLayout::Of(kFloatSteps, kFloatVoices).Names())
    {
        if (name.rfind("Pitch", 0) == 0)
        {
            declarations += stepped(name, kFloatRows + 1, R"(default_item="128")");
        }
        else if (name.rfind("Length", 0) == 0)
        {
            declarations += stepped(name, 64);
        }
        else if (name == "TrackLength")
        {
            declarations += stepped(name, kFloatSteps, R"(default_item="1")");
        }
        else
        {
            declarations += plain(name);
        }
    }
    return declarations;
}

/**
 * A controller on a copy of the shipped description with the parameters of a roll of 4 rows x
 * 8 steps in its internal part: a running switch, the per-row positions and track length (16
 * bytes each) and the grid layers (128 bytes each), and the float rolls' pattern; the engine
 * module beside it as in the bundle. (The process keeps the first description it reads for the
 * instrument's names, so every test here declares the same parameters.)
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
        description.insert(internal + 10, Declarations());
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

    /** The parameters added to the description's internal part. */
    static std::string Declarations()
    {
        return R"(
        <param name="RollRunning" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="RollCurrentStep" transmittedtoprocessor="0" datasize="16"/>
        <param name="RollInStep" transmittedtoprocessor="0" datasize="16"/>
        <param name="RollState" transmittedtoprocessor="0" datasize="128"/>
        <param name="RollParam1" transmittedtoprocessor="0" datasize="128"/>
        <param name="RollParam2" transmittedtoprocessor="0" datasize="128"/>
        <param name="RollLength" transmittedtoprocessor="0" datasize="16"/>)" +
               FloatPatternDeclarations();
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

    TestSupport::OwnDescriptions mOwnDescriptions;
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
    PianoRollTestAccess::StateGrid(*roll).At(1, 2) = 3.0f;
    PianoRollTestAccess::StateGrid(*roll).At(3, 7) = 1.0f;
    PianoRollTestAccess::Param1Grid(*roll).At(1, 2) = 0.5f;
    PianoRollTestAccess::Param2Grid(*roll).At(3, 7) = 0.75f;
    PianoRollTestAccess::TrackLength(*roll) = {8.0f, 6.0f, 8.0f, 4.0f};
    roll->PushToParameters();
    EXPECT_EQ(Held("RollState"), PianoRollTestAccess::GetStateGrid(*roll).mValues);
    EXPECT_EQ(Held("RollParam1"), PianoRollTestAccess::GetParam1Grid(*roll).mValues);
    EXPECT_EQ(Held("RollParam2"), PianoRollTestAccess::GetParam2Grid(*roll).mValues);
    EXPECT_EQ(Held("RollLength"), (std::vector<float>{8.0f, 6.0f, 8.0f, 4.0f}));
    // The roll reads a layer the controller sets, as a preset would.
    std::vector<float> grid(32, 0.0f);
    grid[5] = 2.0f;
    std::vector<uint8_t> bytes(grid.size() * sizeof(float));
    std::memcpy(bytes.data(), grid.data(), bytes.size());
    roll->GetController(static_cast<int32_t>(Id("RollState")))
        .SetValueFromData(bytes.data(), bytes.size(), true);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(*roll).mValues, grid);
}

namespace
{

/**
 * The pattern of a float roll of 128 rows x 2 steps x 2 voices in the description: pitches of
 * 129 items (so that 1.0 is no note, in the grid and in the lane), lengths of 64 items, velocities
 * and step states, a track length of 2 items; each named "Seq" + the roll's own name.
 */
class FloatRollBuildTest : public PianoRollBuildTest
{
protected:
    static JuceKestavoLib::FloatRollLayout Layout()
    {
        return JuceKestavoLib::FloatRollLayout::Of(kFloatSteps, kFloatVoices);
    }

    static std::string Params()
    {
        std::string xml;
        for (const std::string& name : Layout().Names())
        {
            xml += R"(<multiple_params title=")" + name + R"(" param="Seq)" + name + R"("/>)";
        }
        return xml;
    }

    /** The parameter's value as the roll's controller reads it. */
    double Normalized(JuceKestavoLib::PianoRoll& roll, const std::string& name) const
    {
        return roll.GetController(static_cast<int32_t>(Id("Seq" + name))).GetValue();
    }
};
} // namespace

TEST_F(FloatRollBuildTest, BothFloatRollsBuildAndTheGridWritesItsStepParameters)
{
    std::string sliders;
    for (uint32_t s = 0; s < kFloatSteps; ++s)
    {
        for (uint32_t v = 0; v < kFloatVoices; ++v)
        {
            const std::string sv = std::to_string(s) + "_I" + std::to_string(v);
            sliders += R"(<slider title="vel_Slider_S)" + sv +
                       R"(" type="fader" param="SeqVelocity_S)" + sv + R"(" x=")" +
                       std::to_string(s * 80) + R"(" y="0" w="10" h="60" fader-size="8"/>)";
        }
    }
    ASSERT_TRUE(Build(R"(<pianoroll title="G" param-type="float" x="0" y="0" w="160" h="256"
                          rows-count="128" steps-count="2" max-steps-per-column="2">)" +
                      Params() +
                      R"(</pianoroll><velocityroll title="vel" x="0" y="300" w="160" h="60"
                          steps-count="2" max-steps-per-column="2">)" +
                      Params() + sliders + "</velocityroll>"))
        << mBuilder->GetErrorText();
    auto* grid = dynamic_cast<JuceKestavoLib::PianoRollWithFloatParams*>(
        mBuilder->FindRegisteredComponent("G"));
    auto* lane = dynamic_cast<JuceKestavoLib::VelocityRollWithFloatParams*>(
        mBuilder->FindRegisteredComponent("vel"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(lane, nullptr);
    ASSERT_EQ(lane->GetSliders().size(), 4u);
    // A note of 3 steps in row 122 (pitch 5) at step 1.
    PianoRollTestAccess::StateGrid(*grid).At(122, 1) = 3.0f;
    grid->PushToParameters();
    EXPECT_NEAR(Normalized(*grid, "Pitch_S1_I0"), 5.0 / 128.0, 1e-6);
    EXPECT_NEAR(Normalized(*grid, "Length_S1_I0"), 5.0 / 127.0, 1e-6);
    EXPECT_NEAR(Normalized(*grid, "StepState_S1"), 1.0, 1e-6);
    EXPECT_NEAR(Normalized(*grid, "Pitch_S1_I1"), 1.0, 1e-6);
    // Read back through the controller's own steps: pitch item 5, length item 2 (3 steps).
    PianoRollTestAccess::StateGrid(*grid).At(122, 1) = 0.0f;
    grid->ReadStepFromParameters(1);
    EXPECT_FLOAT_EQ(PianoRollTestAccess::GetStateGrid(*grid).At(122, 1), 3.0f);
    for (const char* name : {"Pitch_S1_I0", "Length_S1_I0", "StepState_S1"})
    {
        lane->UpdateViewFromModel(static_cast<int32_t>(Id(std::string("Seq") + name)));
    }
    EXPECT_TRUE(lane->GetSliders()[2]->isVisible());
    EXPECT_FALSE(lane->GetSliders()[3]->isVisible());
    // (item 2 + 1) x 0.5 steps of 80 pixels.
    EXPECT_EQ(lane->GetSliders()[2]->getWidth(), 120);
    // What the user sees: the note in the grid, over its velocity bar in the lane.
    grid->repaint();
    juce::Image image(juce::Image::ARGB, 160, 360, true);
    {
        juce::Graphics g(image);
        mRoot.paintEntireComponent(g, true);
    }
    // The note's body (default "steps-color" ff202020) at row 122 (y 244 .. 246), step 1.
    const juce::Colour body = image.getPixelAt(100, 245);
    EXPECT_EQ(body.withAlpha(static_cast<juce::uint8>(255)), juce::Colour(0xff1f1f1fu));
    EXPECT_GT(body.getAlpha(), 0xe0);
    if (const char* folder = std::getenv("VELTRANE_ROLL_SHOTS"))
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(image, png);
        juce::File(folder)
            .getChildFile("float-rolls-plugin.png")
            .replaceWithData(png.getData(), png.getDataSize());
    }
}
} // namespace Kestavo::ZuzevuvEda
