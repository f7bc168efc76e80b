// A modulation manager built by the plug-in's builder from a GUI XML file over the instrument's
// own parameters: a discrete parameter of the description as "current-mod-src" (its items
// are the sources, counting none), a block of continuous parameters as the amounts, and a
// modulation knob of the slider catalogue as the destination; then a section with source
// buttons, amount knobs and two destinations, painted as the user sees it.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "VST3/ChangeSources.h"
#include "widgets/modulation/ModulationManager.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/features/WithModulationDisplayTestAccess.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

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

    /** The root painted in software; kept in $VELTRANE_SHOT_DIR/fileName when that names a
        folder, to be looked at by eye. */
    static juce::Image Shot(SmartComponent& root, const char* fileName)
    {
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        return picture;
    }

    /** The colour at the centre of a built widget in a picture of the root. */
    static juce::Colour CentreOf(const juce::Image& picture, SmartComponent& root,
                                 juce::Component* widget)
    {
        const juce::Point<int> centre =
            root.getLocalPoint(widget, widget->getLocalBounds().getCentre());
        return picture.getPixelAt(centre.x, centre.y);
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
    EXPECT_FALSE(JuceKestavoLib::WithModulationDisplayTestAccess::IsModulationActive(display));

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
    EXPECT_TRUE(JuceKestavoLib::WithModulationDisplayTestAccess::IsModulationActive(display));

    // The entry reads the pair parameter's own value.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, first + 2, ParamValue(0.8f)));
    EXPECT_TRUE(WaitFor([&] { return entry.mController->GetValue() == 0.8f; }));
}

TEST_F(ModulationManagerBuildTest, TheShownDestinationTintsTheSourceButtonsTheUserSees)
{
    // "Resonator Mode" has four items (none and three sources), "Arp" three (none and two
    // destinations); the six amounts are the resonator bands' parameters from its first cutoff
    // on.
    const ParamId first = Id("Resonator Cutoff 1");
    const ParamId sources = Id("Resonator Mode");
    const ParamId dests = Id("Arp");
    ASSERT_EQ(mController->GetParamDescriptor(first + 5).name, "Resonator Gain 2");
    for (ParamId pair = first; pair < first + 6; ++pair)
    {
        ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, pair, ParamValue(0.5f)));
    }
    // Source 0 modulates destination 0, source 2 destination 1.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, first, ParamValue(0.3f)));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, first + 5, ParamValue(0.8f)));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, sources, ParamValue(0.0f)));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, dests, ParamValue(0.0f)));

    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 140);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    std::string widgets;
    std::string sections;
    for (int s = 0; s < 3; ++s)
    {
        const std::string n = std::to_string(s);
        const std::string x = std::to_string(10 + 50 * s);
        widgets += R"(<buttoncontrolled title="T)" + n + R"(" param="Resonator Mode" x=")" + x +
                   R"(" y="10" w="40" h="24"/>)";
        widgets += R"(<softknob title="A)" + n + R"(" param="Resonator Cutoff 1" x=")" + x +
                   R"(" y="50" w="40" h="40"/>)";
        sections += R"(<src title="T)" + n + R"(" amount="A)" + n + R"("/>)";
    }
    for (int d = 0; d < 2; ++d)
    {
        const std::string n = std::to_string(d);
        const std::string x = std::to_string(170 + 60 * d);
        widgets += R"(<softknob title="K)" + n + R"(" type="modulation" param=")" +
                   (d == 0 ? "VcfCutoff" : "VcfRes") + R"(" x=")" + x +
                   R"(" y="10" w="50" h="50"><multiple_params title="mod-amount")"
                   R"( param="Resonator Cutoff 1"/></softknob>)";
        widgets += R"(<buttoncontrolled title="S)" + n + R"(" param="Arp" x=")" + x +
                   R"(" y="70" w="50" h="24"/>)";
        sections += R"(<dest title="K)" + n + R"(" select="S)" + n + R"("/>)";
    }
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write(
        "modulation_section_gui.xml",
        R"(<root syntax_version="2"><components x="0" y="0" w="300" h="140" bg-color="#FF000000">)" +
            widgets +
            R"(</components><actions>)"
            R"(<modulationmanager title="MM" src-color-assigned="#FF00C060")"
            R"( src-color-default="#FF303848">)"
            R"(<multiple_params title="first-amount" param="Resonator Cutoff 1"/>)"
            R"(<multiple_params title="current-mod-src" param="Resonator Mode"/>)"
            R"(<multiple_params title="current-mod-dest" param="Arp"/>)" +
            sections + "</modulationmanager></actions></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* manager =
        dynamic_cast<JuceKestavoLib::ModulationManager*>(builder->FindRegisteredAction("MM"));
    ASSERT_NE(manager, nullptr);
    const auto widget = [&builder](const std::string& name)
    {
        auto* component = builder->FindRegisteredComponent(name);
        EXPECT_NE(component, nullptr) << name;
        return component;
    };
    const auto amountId = [&widget](int s)
    {
        auto* view = dynamic_cast<JuceKestavoLib::DeclarativeUI::IViewControlled*>(
            widget("A" + std::to_string(s)));
        return view != nullptr ? static_cast<ParamId>(view->GetParamIdFromIdx(0))
                               : BaseController::kNoParam;
    };
    const juce::Colour assigned(0xFF00C060u);
    const juce::Colour unassigned(0xFF303848u);
    EXPECT_EQ(CentreOf(Shot(root, "modulation_no_destination.png"), root, widget("T0")),
              unassigned);

    // Item 2 of "Arp": destination 1 is shown, the amount knobs follow to its pairs.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, dests, ParamValue(1.0f)));
    ASSERT_TRUE(WaitFor([&] { return manager->GetCurrentDest() == 1; }));
    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ(amountId(s), first + s + 3) << s;
    }
    const juce::Image second = Shot(root, "modulation_destination_1.png");
    EXPECT_EQ(CentreOf(second, root, widget("T0")), unassigned);
    EXPECT_EQ(CentreOf(second, root, widget("T1")), unassigned);
    EXPECT_EQ(CentreOf(second, root, widget("T2")), assigned);

    // Item 1: destination 0, where only source 0 modulates.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, dests, ParamValue(0.5f)));
    ASSERT_TRUE(WaitFor([&] { return manager->GetCurrentDest() == 0; }));
    EXPECT_EQ(amountId(1), first + 1);
    const juce::Image firstShown = Shot(root, "modulation_destination_0.png");
    EXPECT_EQ(CentreOf(firstShown, root, widget("T0")), assigned);
    EXPECT_EQ(CentreOf(firstShown, root, widget("T1")), unassigned);
    EXPECT_EQ(CentreOf(firstShown, root, widget("T2")), unassigned);

    // Selecting a source deselects the destination through the real parameter.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, sources, ParamValue(1.0f)));
    ASSERT_TRUE(WaitFor([&] { return manager->GetCurrentSrc() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return mController->GetParamValue(dests) == 0.0f; }));
    EXPECT_TRUE(WaitFor([&] { return manager->GetCurrentDest() == -1; }));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
