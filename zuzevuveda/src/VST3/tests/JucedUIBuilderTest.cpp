#include "GUI/JucedUIBuilder.h"

#include "CException.h"
#include "ControllerFixture.h"
#include "DeclarativeUI/SmartComponent.h"
#include "GUI/JucedGuiParamController.h"
#include "TempFolder.h"
#include "XmlDocument.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sstream>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

class JucedUIBuilderTest : public ControllerFixture
{
protected:
    std::unique_ptr<JucedUIBuilder> MakeBuilder(int32_t slot)
    {
        return std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, slot, *mController,
            mController->GetActionController(), mController->GetMappingManager());
    }

    static std::string ThrownText(JucedUIBuilder& builder, const std::string& component,
                                  const std::string& name, bool internal)
    {
        try
        {
            builder.GetParamIdFromName(component, name, internal);
        }
        catch (const CException& e)
        {
            return e.what();
        }
        return "nothing thrown";
    }

    SmartComponent mRoot{"root"};
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST_F(JucedUIBuilderTest, NamesGiveTheSlotsIdsAndStrictNamesMustExist)
{
    auto builder = MakeBuilder(0);
    builder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
    using ::testing::StartsWith;
    EXPECT_THAT(ThrownText(*builder, "Knob1", "Foo", true),
                StartsWith("Internal Parameter (name:Foo,idx:-1) not defined for component Knob1"));
    EXPECT_THAT(ThrownText(*builder, "Knob1", "Foo", false),
                StartsWith("Vst Parameter (name:Foo,idx:-1) not defined for component Knob1"));

    bool internal = true;
    EXPECT_EQ(static_cast<ParamId>(builder->GetParamIdFromName("Knob1", "VcfCutoff", internal)),
              Id("VcfCutoff"));
    EXPECT_FALSE(internal);
    const ParamId visible = Id("GUI Visible");
    ASSERT_NE(visible & kInternalParamBit, 0u);
    EXPECT_EQ(static_cast<ParamId>(builder->GetParamIdFromName("Knob1", "GUI Visible", internal)),
              visible);
    EXPECT_TRUE(internal);

    // Without strict names an unknown name is -1 and a warning.
    builder->SetBuildOptions(0);
    mCapture.Clear();
    EXPECT_EQ(builder->GetParamIdFromName("Knob1", "Foo", internal), -1);
    EXPECT_FALSE(mCapture.Lines().empty());

    // The builder of slot 2 answers in slot 2's range.
    mController->SwitchSlotInstrument(2, BaseController::kOwnInstrumentId);
    auto slot2 = MakeBuilder(2);
    slot2->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
    EXPECT_EQ(static_cast<ParamId>(slot2->GetParamIdFromName("Knob1", "VcfCutoff", internal)),
              Id("VcfCutoff") + 2000000u);
    EXPECT_EQ(static_cast<ParamId>(slot2->GetParamIdFromName("Knob1", "GUI Visible", internal)),
              visible + 2000000u);
    EXPECT_TRUE(internal);
    mController->SwitchSlotInstrument(2, 0);
}

TEST_F(JucedUIBuilderTest, ControllersEditTheRealParameterAndMoveWhenRebound)
{
    auto builder = MakeBuilder(0);
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId gain = Id("VelGain");
    ParameterNotifier& notifier = mController->GetParameterNotifier();
    const size_t before = notifier.GetListenerCount(cutoff, false);
    auto controller =
        builder->CreateParameterController(static_cast<int32_t>(cutoff), nullptr, nullptr);
    EXPECT_EQ(notifier.GetListenerCount(cutoff, false), before + 1);
    EXPECT_EQ(controller->GetName(), "VcfCutoff");

    mHost.TakeCalls();
    controller->BeginEdit(0);
    controller->SetValue(0.25f, true);
    controller->EndEdit(0);
    const auto calls = mHost.TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, 'b');
    EXPECT_EQ(calls[1].kind, 'p');
    EXPECT_NEAR(calls[1].value, 0.25, 1e-6);
    EXPECT_EQ(calls[2].kind, 'e');
    EXPECT_EQ(mController->GetParamValue(cutoff), 0.25f);
    EXPECT_EQ(controller->GetValue(), 0.25f);

    const size_t gainBefore = notifier.GetListenerCount(gain, false);
    builder->RebindParameterController(*controller, static_cast<int32_t>(gain), nullptr);
    EXPECT_EQ(notifier.GetListenerCount(cutoff, false), before);
    EXPECT_EQ(notifier.GetListenerCount(gain, false), gainBefore + 1);
    EXPECT_EQ(controller->GetName(), "VelGain");
    controller.reset();
    EXPECT_EQ(notifier.GetListenerCount(gain, false), gainBefore);
}

TEST_F(JucedUIBuilderTest, TheDumpListsParametersAndHidesTheMidiHelpersUnlessAsked)
{
    auto builder = MakeBuilder(0);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.File("param.txt");
    ASSERT_TRUE(builder->DumpParameterInfoTo(path, false));
    const std::string without = ReadText(path);
    EXPECT_NE(without.find("Param: VcfCutoff"), std::string::npos);
    EXPECT_EQ(without.find("MIDI CC helper "), std::string::npos);
    // Internal parameters are listed with the top bit, as negative ids.
    const std::string visibleLine = "Param: GUI Visible" + std::string(20 - 11, ' ') + " - Id:-";
    EXPECT_NE(without.find(visibleLine), std::string::npos);

    ASSERT_TRUE(builder->DumpParameterInfoTo(path, true));
    const std::string with = ReadText(path);
    EXPECT_NE(with.find("Param: MIDI CC helper 0 [1]"), std::string::npos);
    EXPECT_GT(with.size(), without.size());
    EXPECT_FALSE(builder->DumpParameterInfoTo(folder.File("missing/param.txt"), false));
}

TEST_F(JucedUIBuilderTest, OnlyThePluginTagsMakeComponents)
{
    auto builder = MakeBuilder(0);
    auto make = [](const XmlNode*, const std::string& name, ParamMappingMgr*)
    { return std::make_unique<SmartComponent>(name); };
    EXPECT_TRUE(builder->SetPluginComponentFactory("param-selector", make));
    EXPECT_TRUE(builder->SetPluginComponentFactory("macro-content-panel", make));
    EXPECT_FALSE(builder->SetPluginComponentFactory("knob", make));

    XmlDocument document;
    std::string text = "<gui><param-selector/><macro-content-panel/><knob/></gui>";
    document.mDocument.parse<0>(text.data());
    const XmlNode* gui = document.mDocument.first_node("gui");
    std::vector<std::string> made;
    for (const XmlNode* node = gui->first_node(); node != nullptr; node = node->next_sibling())
    {
        auto component = builder->CreatePluginComponent(node, "C");
        made.push_back(component != nullptr ? "made" : "none");
    }
    EXPECT_EQ(made, (std::vector<std::string>{"made", "made", "none"}));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
