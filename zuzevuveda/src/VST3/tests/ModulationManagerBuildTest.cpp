// A modulation manager built by the plug-in's builder from a GUI XML file over the instrument's
// own parameters: a discrete parameter of the description as "current-mod-src" (its items
// are the sources, counting none), a block of continuous parameters as the amounts, and a
// modulation knob of the slider catalogue as the destination.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "VST3/ChangeSources.h"
#include "widgets/modulation/ModulationManager.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

class ModulationManagerBuildTest : public ControllerFixture
{
protected:
    std::unique_ptr<JucedUIBuilder> MakeBuilderFor(SmartComponent& root)
    {
        auto builder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &root, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        builder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        return builder;
    }

    /** Runs the message loop until the condition holds or about ten seconds passed. */
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return condition();
    }
};

TEST_F(ModulationManagerBuildTest, AManagerOverTheInstrumentsParametersRebindsItsKnob)
{
    // "LfoWave" has five items: none and four sources. The amounts of the one destination are
    // four parameters from "VelGain" on.
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("modulation_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <softknob title="Mod" type="modulation" x="0" y="0" w="100" h="100" param="VcfCutoff">
            <multiple_params title="mod-amount" param="VelGain"/>
          </softknob>
        </components>
        <actions>
          <modulationmanager title="MM">
            <multiple_params title="first-amount" param="VelGain"/>
            <multiple_params title="current-mod-src" param="LfoWave"/>
            <src/><src/><src/><src/>
            <dest title="Mod"/>
          </modulationmanager>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* manager =
        dynamic_cast<JuceKestavoLib::ModulationManager*>(builder->FindRegisteredAction("MM"));
    ASSERT_NE(manager, nullptr);
    auto* knob = dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Mod"));
    ASSERT_NE(knob, nullptr);
    auto& display = dynamic_cast<JuceKestavoLib::WithModulationDisplay&>(*knob);
    EXPECT_EQ(manager->mNbSrc, 4u);
    const ParamId first = Id("VelGain");
    EXPECT_EQ(manager->GetFirstAmountId(), static_cast<int32_t>(first));
    EXPECT_EQ(manager->GetCurrentSrc(), -1) << "the wave's default item is the first";
    EXPECT_FALSE(display.IsModulationActive());

    // Item 4 of the real parameter focuses source 3, item 3 source 2: the knob's amount entry
    // follows to the pair parameter first + 2, a parameter of the instrument.
    const ParamId wave = Id("LfoWave");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, wave, ParamValue(0.9f)));
    ASSERT_TRUE(WaitFor([&] { return manager->GetCurrentSrc() == 3; })) << manager->GetCurrentSrc();
    EXPECT_EQ(static_cast<ParamId>(knob->GetParamIdFromIdx(display.GetAmountParamIndex())),
              first + 3);
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, wave, ParamValue(0.7f)));
    ASSERT_TRUE(WaitFor([&] { return manager->GetCurrentSrc() == 2; })) << manager->GetCurrentSrc();
    const int32_t amountEntry = display.GetAmountParamIndex();
    const auto pair = static_cast<ParamId>(knob->GetParamIdFromIdx(amountEntry));
    EXPECT_EQ(pair, first + 2);
    EXPECT_FALSE(mController->GetParamDescriptor(pair).name.empty());
    const auto& entry = knob->GetEntry(static_cast<size_t>(amountEntry));
    ASSERT_NE(entry.mController, nullptr);
    EXPECT_EQ(entry.mController->GetName(), mController->GetParamDescriptor(pair).name)
        << "the entry's controller follows the real pair parameter";
    EXPECT_TRUE(display.IsModulationActive());

    // The entry reads the pair parameter's own value.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, first + 2, ParamValue(0.8f)));
    EXPECT_TRUE(WaitFor([&] { return entry.mController->GetValue() == 0.8f; }));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
