// A row of faders on instrument parameters, built by the plug-in's own builder with a
// click-and-drag selector over them: one drag of the display's real pointer (XTest) across the
// row sets every fader, and the host sees each parameter's new value.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "PointerGesture.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "widget_actions/ClickAndDragSelector.h"

#include <gtest/gtest.h>
#include <map>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::PointerGesture;

class FaderSweepTest : public ControllerFixture
{
};

TEST_F(FaderSweepTest, OneDragAcrossFourFadersMovesFourParametersAsTheHostSeesThem)
{
    const char* names[] = {"ChorusAmount", "VcfRes", "VcfMod", "VcfEnv"};
    SmartComponent root("Root");
    root.setBounds(40, 40, 300, 260);
    JucedUIBuilder builder(mController->GetPresetManager(), mController, &root, 0, *mController,
                           mController->GetActionController(), mController->GetMappingManager());
    builder.SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
    std::string faders;
    for (int i = 0; i < 4; ++i)
    {
        faders += "<fader title=\"F" + std::to_string(i + 1) + "\" x=\"" +
                  std::to_string(20 + 60 * i) + R"(" y="20" w="40" h="200" param=")" + names[i] +
                  R"(" style="kVerticalBar" fg-color="#FFE0A040" bg-color="#FF303030"/>)";
    }
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("sweep_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="260">
          <smartcomponent title="Row" x="0" y="0" w="300" h="260" bg-color="#FF101010">)" +
                                                               faders + R"(</smartcomponent>
        </components>
        <actions>
          <click_and_drag_selector title="Sweep" parent-name="Row">
            <children component="F1"/><children component="F2"/>
            <children component="F3"/><children component="F4"/>
          </click_and_drag_selector>
        </actions></root>)");
    ASSERT_TRUE(builder.BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder.GetErrorText();
    ASSERT_NE(
        dynamic_cast<JuceKestavoLib::ClickAndDragSelector*>(builder.FindRegisteredAction("Sweep")),
        nullptr);
    std::map<Steinberg::Vst::ParamID, const char*> byId;
    for (const char* name : names)
    {
        const ParamId id = Id(name);
        ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, id, ParamValue(0.2f)));
        byId[static_cast<Steinberg::Vst::ParamID>(id)] = name;
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    root.addToDesktop(0);
    root.setVisible(true);
    PointerGesture gesture(root);
    PointerGesture::Pump(100);
    ASSERT_TRUE(gesture.IsReady());
    mHost.TakeCalls();

    // Pressed on the first fader and dragged 40 pixels up on it (its own drag: 0.2 + 40 / 250),
    // then across the row at 0.8 of the height, then down to 0.25 over the last one.
    SmartComponent& row = *builder.FindRegisteredComponent("Row");
    const auto at = [&row](int x, int y) { return PointerGesture::OnScreen(row, x, y); };
    ASSERT_TRUE(gesture.Drag({at(40, 100), at(40, 60), at(220, 60), at(220, 170)}));
    PointerGesture::Pump(50);

    // What the host was told last for each parameter.
    std::map<std::string, double> lastEdit;
    for (const auto& call : mHost.TakeCalls())
    {
        if (call.kind == 'p' && byId.count(call.id) != 0)
        {
            lastEdit[byId[call.id]] = call.value;
        }
    }
    const std::map<std::string, double> expected{
        {"ChorusAmount", 0.36}, {"VcfRes", 0.8}, {"VcfMod", 0.8}, {"VcfEnv", 0.25}};
    for (const auto& [name, value] : expected)
    {
        EXPECT_NEAR(mController->GetParamValue(Id(name)), value, 0.011) << name;
        ASSERT_EQ(lastEdit.count(name), 1u) << name << " never reached the host";
        EXPECT_NEAR(lastEdit[name], value, 0.011) << name;
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
