// The shipped editor (the bundle's veltrane_vst3_gui.xml with its gui_xml/ includes) built by the
// controller through the plug-in's builder, walked widget by widget.

#include "ControllerFixture.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/buildercore/WidgetTags.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamTooltipManager.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "EngineParameters.h"
#include "GUI/JucedUIBuilder.h"
#include "GUI/MacroContentPanel.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "TestPictures.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/ChangeSources.h"
#include "VST3/JucedViewComp.h"
#include "actions/AccessibilityLayer.h"
#include "actions/AccessibilityLayersManager.h"
#include "dialogs/input/TextInputPopup.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/ParamTextDisplay.h"
#include "widgets/basic/TextBox.h"
#include "widgets/basic/TooltipManager.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/MessageManager.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"
#include "widgets/keyboards/SoftKeyboard.h"
#include "widgets/keyboards/SoftKeyboardTestAccess.h"
#include "widgets/logic/UndoSystemDisplayList.h"
#include "widgets/screens/LfoShapeScreen.h"
#include "widgets/screens/LfoShapeScreenTestAccess.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::IButton;
using JuceKestavoLib::LfoShapeScreenTestAccess;
using JuceKestavoLib::SoftKeyboardTestAccess;
using JuceKestavoLib::DeclarativeUI::IViewControlled;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** The parameter ids a widget is bound to: every entry of a parameter-bound view, the one of a
    bound two-state button. Internal parameters have the top bit set: negative here. */
std::vector<int32_t> BoundIds(SmartComponent& component)
{
    std::set<int32_t> ids;
    if (auto* view = dynamic_cast<IViewControlled*>(&component))
    {
        for (size_t i = 0; i < view->GetEntryCount(); ++i)
        {
            if (view->GetEntry(i).mParamId != -1)
            {
                ids.insert(view->GetEntry(i).mParamId);
            }
        }
    }
    // A button may be both: its one parameter counts once.
    if (auto* button = dynamic_cast<IButton*>(&component); button != nullptr && button->IsBound())
    {
        ids.insert(static_cast<int32_t>(button->GetParameterId()));
    }
    return {ids.begin(), ids.end()};
}

/** Readouts show a parameter's value; every other bound widget controls its parameter. */
bool IsReadout(SmartComponent& component)
{
    return dynamic_cast<JuceKestavoLib::ParamTextDisplay*>(&component) != nullptr;
}

/** A widget that takes no mouse only shows its parameter (the macro's position on each
    destination row of the macros window). */
bool OnlyShows(SmartComponent& component)
{
    bool self = false;
    bool children = false;
    component.getInterceptsMouseClicks(self, children);
    return !self;
}

/** Whether the widget is one of the macros window's, which control the macros' parameters. */
bool InMacroPopup(JucedUIBuilder& builder, const SmartComponent& component)
{
    const SmartComponent* popup = builder.FindRegisteredComponent("MacroPopup");
    return popup != nullptr && popup->isParentOf(&component);
}

class ShippedGuiTest : public ControllerFixture
{
protected:
    /** The engine's 154 names, from the engine's own table. */
    static std::set<std::string> EngineNames()
    {
        std::set<std::string> names;
        for (uint32_t index = 0; index < Processor::kParameterCount; ++index)
        {
            char name[64] = {};
            EXPECT_TRUE(Processor::EngineParameters::FormatName(index, name, sizeof(name)));
            names.insert(name);
        }
        return names;
    }

    /** The engine name a parameter of the description drives; empty for none. */
    std::string EngineNameOf(int32_t id) const
    {
        const ParameterDescriptors& descriptor =
            mController->GetParamDescriptor(static_cast<ParamId>(id));
        return descriptor.processor_paramname.empty() ? descriptor.name
                                                      : descriptor.processor_paramname;
    }
};

TEST_F(ShippedGuiTest, BuildsWithoutErrorThroughThePluginsOwnWidgets)
{
    ASSERT_TRUE(mController->LoadGUIDescription(true)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    EXPECT_EQ(builder.GetErrorText(), "");
    EXPECT_EQ(builder.GetBuildOptions(), JucedUIBuilder::kOptionStrictParamNames |
                                             JucedUIBuilder::kOptionRecordUsedComponents);

    // Every recorded kind that names an element tag is one the plug-in's builder can make (the
    // widget libraries also record kinds of their own, such as feature attributes).
    const std::set<std::string>& used = builder.GetShared().GetUsedComponents();
    EXPECT_GT(used.size(), 8u);
    size_t tags = 0;
    for (const std::string& tag : used)
    {
        const auto* row = std::find_if(std::begin(JuceKestavoLib::DeclarativeUI::kWidgetTags),
                                       std::end(JuceKestavoLib::DeclarativeUI::kWidgetTags),
                                       [&tag](const JuceKestavoLib::DeclarativeUI::WidgetTagRow& r)
                                       { return r.mTag == tag; });
        if (row == std::end(JuceKestavoLib::DeclarativeUI::kWidgetTags))
        {
            continue;
        }
        ++tags;
        EXPECT_TRUE(row->mForm == JuceKestavoLib::DeclarativeUI::WidgetForm::E ||
                    builder.GetCreatorCatalogue().Find(*row) != nullptr)
            << tag << " has no creator";
    }
    EXPECT_GE(tags, 10u);
    // The plug-in's own hook makes the macros window's destination rows; the top bar's preset
    // toolbar is the catalogue's.
    EXPECT_EQ(used.count("param-selector"), 0u);
    EXPECT_EQ(used.count("macro-content-panel"), 1u);
    auto* macros =
        dynamic_cast<MacroContentPanel*>(builder.FindRegisteredComponent("MacroContent"));
    ASSERT_NE(macros, nullptr);
    EXPECT_TRUE(macros->IsInitialised());
    // A row for each destination the description gives a macro.
    EXPECT_EQ(macros->GetRows().size(), 8u);
    EXPECT_EQ(macros->GetControlSets().size(), 4u);
    EXPECT_EQ(used.count("browser_toolbar_preset"), 1u);
    EXPECT_NE(dynamic_cast<JuceKestavoLib::BrowserToolbarPreset*>(
                  builder.FindRegisteredComponent("ToolbarPreset")),
              nullptr);
    EXPECT_FALSE(mCapture.Contains("gui", LogLevel::Error, "")) << mCapture.Dump();
}

TEST_F(ShippedGuiTest, EveryEngineParameterHasExactlyOneControl)
{
    ASSERT_TRUE(mController->LoadGUIDescription(true)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");

    const std::set<std::string> engine = EngineNames();
    ASSERT_EQ(engine.size(), 154u);
    const auto guiSize = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "GUI Size");
    ASSERT_TRUE(guiSize.has_value());

    const auto abView = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "ABView");
    ASSERT_TRUE(abView.has_value());

    std::map<std::string, std::vector<std::string>> controls; // engine name -> widget titles
    std::map<std::string, std::vector<std::string>> readouts;
    std::map<std::string, std::vector<std::string>> macroControls; // macro -> widget titles
    std::set<std::string> screen;
    for (const auto& [title, component] : builder.GetShared().GetComponents())
    {
        for (const int32_t id : BoundIds(*component))
        {
            // The macros window drives the macros and their destinations' ranges and curves,
            // none of them an engine parameter.
            if (InMacroPopup(builder, *component))
            {
                const ParameterDescriptors& descriptor =
                    mController->GetParamDescriptor(static_cast<ParamId>(id));
                EXPECT_EQ(descriptor.parent_group_name, "Macros")
                    << title << " binds " << descriptor.name;
                EXPECT_EQ(engine.count(EngineNameOf(id)), 0u) << title;
                if (descriptor.name.rfind("__Macro", 0) == 0 && !OnlyShows(*component))
                {
                    macroControls[descriptor.name].push_back(title);
                }
                continue;
            }
            if (static_cast<ParamId>(id) == *guiSize)
            {
                EXPECT_TRUE(IsReadout(*component)) << title << " writes the GUI Size";
                continue;
            }
            // The A/B toggle shows which compared sound is on; it drives no engine parameter.
            if (static_cast<ParamId>(id) == *abView)
            {
                EXPECT_EQ(title, "AB_Toggle");
                continue;
            }
            // The settings window's MIDI controller model, the MIDI configuration toolbar,
            // which publishes the configuration's assignments, and the assignment list are the
            // controller's own.
            if (title == "Midi_Settings_Select_MidiController" || title == "Toolbar_MidiConfig" ||
                title == "MidiAssignList")
            {
                EXPECT_NE(static_cast<ParamId>(id) & kInternalParamBit, 0u) << title;
                continue;
            }
            const std::string name = EngineNameOf(id);
            EXPECT_EQ(engine.count(name), 1u)
                << title << " binds " << id << " (" << name << "), no engine parameter";
            // The filter's response screen shows the cutoff and resonance that their knobs
            // control (its drags are a second way to the same two); the LFO's screen likewise
            // shows the wave and drags the wave and the rate.
            if (title == "Filter_Response" || title == "Screen_Lfo")
            {
                screen.insert(name);
                continue;
            }
            (IsReadout(*component) ? readouts : controls)[name].push_back(title);
        }
    }
    for (const std::string& name : engine)
    {
        EXPECT_EQ(controls[name].size(), 1u) << name;
        EXPECT_LE(readouts[name].size(), 1u) << name;
    }
    size_t bound = 0;
    for (const auto& [name, titles] : controls)
    {
        bound += titles.empty() ? 0u : 1u;
    }
    EXPECT_EQ(bound, 154u);
    // Each macro has its knob and its name; the destination rows' views only show them.
    for (const char* macro : {"1", "2", "3", "4"})
    {
        const std::string name = std::string("__Macro") + macro;
        EXPECT_EQ(macroControls[name],
                  std::vector<std::string>{"Macro " + std::string(macro) + " Knob"});
        EXPECT_EQ(macroControls[name + "_Name"],
                  std::vector<std::string>{"Macro " + std::string(macro) + " Name"});
    }
    EXPECT_EQ(screen, (std::set<std::string>{"LfoRate", "LfoWave", "VcfCutoff", "VcfRes"}));
    // The preset bar's steps are the two preset parameters.
    EXPECT_EQ(controls["PrevPreset"], std::vector<std::string>{"Toolbar_Preset_Previous"});
    EXPECT_EQ(controls["NextPreset"], std::vector<std::string>{"Toolbar_Preset_Next"});
    // The knobs and faders show their values; the GUI Size has its readout in the settings.
    EXPECT_EQ(readouts["VcfCutoff"].size(), 1u);
    EXPECT_EQ(readouts["MasterVol"].size(), 1u);
    EXPECT_EQ(readouts["Bass Volume"].size() + readouts["BassVol"].size(), 1u);
}

TEST_F(ShippedGuiTest, TheAboutPanelAndTheSettingsShowTheProductItsVersionAndTheSize)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    SmartComponent* panel = builder.FindRegisteredComponent("AboutPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible()) << "hidden until it opens";
    builder.OpenAboutBox();
    EXPECT_TRUE(panel->isVisible());
    const std::pair<const char*, const char*> texts[] = {{"AboutPanel_Name", "Veltrane V2"},
                                                         {"AboutPanel_Version", "2.13.4.6366"}};
    for (const auto& [title, text] : texts)
    {
        SmartComponent* label = builder.FindRegisteredComponent(title);
        ASSERT_NE(label, nullptr) << title;
        EXPECT_EQ(label->GetText(), text) << title;
    }
    // No size stored yet: the settings' readout shows the default size from the first open.
    SmartComponent* size = builder.FindRegisteredComponent("Settings_Size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetText(), "100%");
}

TEST_F(ShippedGuiTest, KnobsAndFadersResetOnADoubleClickAndTakeTheWheel)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    size_t sliders = 0;
    size_t selectors = 0;
    for (const auto& [title, component] : builder.GetShared().GetComponents())
    {
        if (auto* selector = dynamic_cast<JuceKestavoLib::Combobox*>(component))
        {
            // The selectors step an item a wheel step.
            ++selectors;
            EXPECT_TRUE(selector->GetUseWheel()) << title;
        }
        auto* slider = dynamic_cast<JuceKestavoLib::ISlider*>(component);
        if (slider == nullptr)
        {
            continue;
        }
        // The macros window's knobs have the names its destination panel finds them by; the
        // rows' views of the macro take no mouse.
        const bool macro = InMacroPopup(builder, *component);
        if (macro && OnlyShows(*component))
        {
            continue;
        }
        const bool wheel = title.rfind("Wheel_", 0) == 0;
        EXPECT_TRUE(wheel || (macro && title.rfind("Macro ", 0) == 0) ||
                    title.rfind("Knob_", 0) == 0 || title.rfind("Fader_", 0) == 0)
            << title;
        if (wheel)
        {
            // The performance wheels spring back or stay where they are put.
            EXPECT_FALSE(slider->GetController(slider->GetMainParamId()).AllowsReset()) << title;
            continue;
        }
        ++sliders;
        EXPECT_TRUE(slider->GetController(slider->GetMainParamId()).AllowsReset()) << title;
        EXPECT_TRUE(slider->mUseWheel) << title;
    }
    EXPECT_GT(sliders, 50u);
    EXPECT_GT(selectors, 15u);
}

TEST_F(ShippedGuiTest, EachReadoutShowsTheDecimalsOfItsParameter)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    // The description's defaults, which the default preset keeps.
    const std::pair<const char*, const char*> rows[] = {
        {"Readout_VcfCutoff", "1500 Hz"}, {"Readout_PitchAmount", "2 semitones"},
        {"Readout_MasterVol", "-4.0 dB"}, {"Readout_VcfRes", "15 %"},
        {"Readout_LfoRate", "5.50 Hz"},   {"Readout_VibDepth", "12 cents"},
        {"Readout_VcfAttack", "0.020 s"}, {"Readout_ChorusDelay", "8.0 ms"}};
    for (const auto& [title, text] : rows)
    {
        SmartComponent* readout = builder.FindRegisteredComponent(title);
        ASSERT_NE(readout, nullptr) << title;
        EXPECT_EQ(readout->GetText(), text) << title;
    }
}

TEST_F(ShippedGuiTest, TheEffectLinesFollowTheirTypeAndTheLoadingLightItsLoad)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    const auto find = [&](const std::string& title)
    {
        SmartComponent* component = builder.FindRegisteredComponent(title);
        EXPECT_NE(component, nullptr) << title;
        return component;
    };
    const auto set = [&](const char* name, float value)
    {
        ASSERT_TRUE(
            mController->SetParamValue(ChangeSource::kController, Id(name), ParamValue(value)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    };

    struct Line
    {
        const char* mType;
        const char* mFirst;
        const char* mSecond;
        const char* mFirstCaption;
        const char* mSecondCaption;
    };

    const Line lines[] = {{"Fx1Type", "Effect1_Phaser", "Effect1_Chorus", "PHASER", "CHORUS"},
                          {"Fx2Type", "Effect2_Analog", "Effect2_Digital", "ANALOG", "DIGITAL"}};
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.mType);
        SmartComponent* first = find(std::string(line.mFirst) + "_Line");
        SmartComponent* second = find(std::string(line.mSecond) + "_Line");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(find(std::string(line.mFirst) + "_Caption")->GetText(), line.mFirstCaption);
        EXPECT_EQ(find(std::string(line.mSecond) + "_Caption")->GetText(), line.mSecondCaption);
        // The type's first unit plays: the other line is dimmed, then the other way round.
        set(line.mType, 0.0f);
        EXPECT_FLOAT_EQ(first->getAlpha(), 1.0f);
        EXPECT_NEAR(second->getAlpha(), 90.0f / 255.0f, 0.01f);
        set(line.mType, 1.0f);
        EXPECT_NEAR(first->getAlpha(), 90.0f / 255.0f, 0.01f);
        EXPECT_FLOAT_EQ(second->getAlpha(), 1.0f);
    }
    // Chorus controls sit in their line: the line's alpha is theirs.
    EXPECT_EQ(find("Knob_ChorusRate")->getParentComponent(), find("Effect1_Chorus_Line"));

    // The loading light and its caption only while a preset loads.
    SmartComponent* light = find("Light_PresetLoading");
    SmartComponent* caption = find("Label_PresetLoading");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(light->isVisible());
    EXPECT_FALSE(caption->isVisible());
    set("PresetLoading", 1.0f);
    EXPECT_TRUE(light->isVisible());
    EXPECT_TRUE(caption->isVisible());
    set("PresetLoading", 0.0f);
    EXPECT_FALSE(light->isVisible());

    // The split key on a knob that names its note.
    EXPECT_NE(dynamic_cast<JuceKestavoLib::ISlider*>(find("Knob_BassSplit")), nullptr);
    EXPECT_EQ(find("Readout_BassSplit")->GetText(), "B2");
    EXPECT_EQ(find("Label_ModAmount")->GetText(), "Wheel to LFO");
    EXPECT_EQ(find("Label_VST3_CtrlModWheel")->GetText(), "Mod");
}

/** The layer's widgets, then its child layers', depth first: the declared keyboard order. */
void Walk(const JuceKestavoLib::AccessibilityLayer& layer, std::vector<std::string>& names)
{
    for (const SmartComponent* component : layer.GetComponents())
    {
        names.push_back(component->getName().toStdString());
    }
    for (const JuceKestavoLib::AccessibilityLayer* child : layer.GetChildLayers())
    {
        Walk(*child, names);
    }
}

/** The main layer of the builder's keyboard order; null for none. */
const JuceKestavoLib::AccessibilityLayer* MainLayer(JucedUIBuilder& builder)
{
    auto* manager = dynamic_cast<JuceKestavoLib::AccessibilityLayersManager*>(
        &builder.GetAccessibilityLayers());
    return manager != nullptr ? manager->GetMainLayer() : nullptr;
}

TEST_F(ShippedGuiTest, TheMainLayerHoldsTheRegionsInThePanelsOrder)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    const JuceKestavoLib::AccessibilityLayer* main = MainLayer(builder);
    ASSERT_NE(main, nullptr);
    std::vector<std::string> layers;
    for (const auto* child : main->GetChildLayers())
    {
        layers.push_back(child->GetName());
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"TopBar Layer", "Strings Layer", "Modulation Layer",
                                                "Effects Layer", "Keyboard Layer", "Browser Layer",
                                                "Settings Layer", "Macros Layer"}));
    std::vector<std::string> order;
    Walk(*main, order);
    ASSERT_GE(order.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 17),
              (std::vector<std::string>{
                  "Toolbar_Preset_Preset", "Toolbar_Preset_Lib", "Undo", "Redo", "ShowHistory",
                  "UndoHistoryList", "Toolbar_Preset_Actions", "Toolbar_Preset_Favorite",
                  "Toolbar_Preset_Previous", "Toolbar_Preset_Next", "AB_Toggle", "AB_Copy",
                  "MacrosButton", "Momentary_VST3_CtrlAllNotesOff",
                  "Momentary_VST3_CtrlAllSoundsOff", "Knob_MasterVol", "SettingsButton"}));
    // Each row's strips follow each other, left to right.
    const auto at = [&](const std::string& name)
    { return std::find(order.begin(), order.end(), name) - order.begin(); };
    const std::vector<std::string> panel{
        "Voice_Contrabass", "Voice_Violin",    "Voice_Ensemble",   "Selector_Resonator Mode",
        "Knob_VerbMix",     "Toggle_PolyMode", "Selector_LfoWave", "Knob_VcfCutoff",
        "Selector_Arp",     "Choice_Fx1Type",  "Choice_Fx2Type",   "Wheel_VST3_PitchBend",
        "Keys_Key0",        "Keys_Key48",      "Selector_MidiCh"};
    for (size_t i = 1; i < panel.size(); ++i)
    {
        EXPECT_LT(at(panel[i - 1]), at(panel[i])) << panel[i - 1] << " before " << panel[i];
    }
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size());
}

TEST_F(ShippedGuiTest, EveryControlIsInTheKeyboardOrderNamedAsItsParameter)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    const JuceKestavoLib::AccessibilityLayer* main = MainLayer(builder);
    ASSERT_NE(main, nullptr);
    std::vector<std::string> order;
    Walk(*main, order);
    const std::set<std::string> declared(order.begin(), order.end());
    const auto guiSize = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "GUI Size");
    ASSERT_TRUE(guiSize.has_value());
    size_t controls = 0;
    JuceKestavoLib::DeclarativeUI::ParamTooltipManager* tips =
        builder.GetShared().GetParamTooltipManager();
    auto* texts =
        dynamic_cast<JuceKestavoLib::TextTooltipManager*>(builder.GetTextTooltipManager());
    for (const auto& [title, component] : builder.GetShared().GetComponents())
    {
        const std::vector<int32_t> ids = BoundIds(*component);
        // The MIDI configuration toolbar only publishes its parameter; its menu button is its
        // control. The assignment list binds the same parameter and edits through its cells.
        const bool macro = InMacroPopup(builder, *component);
        if (ids.size() != 1 || IsReadout(*component) || static_cast<ParamId>(ids[0]) == *guiSize ||
            title == "Light_PresetLoading" || title == "Toolbar_MidiConfig" ||
            title == "MidiAssignList" || (macro && OnlyShows(*component)))
        {
            continue;
        }
        ++controls;
        EXPECT_EQ(declared.count(title), 1u) << title << " is not in the keyboard order";
        const ParameterDescriptors& descriptor =
            mController->GetParamDescriptor(static_cast<ParamId>(ids[0]));
        std::string display =
            descriptor.display_name.empty() ? descriptor.name : descriptor.display_name;
        // The destination rows' range knobs follow the edited macro: they are named by row.
        for (const char* end : {"Min", "Max"})
        {
            const std::string prefix = std::string("Macro ") + end + " ";
            if (macro && title.rfind(prefix, 0) == 0)
            {
                display = (end == std::string("Min") ? "Minimum " : "Maximum ") +
                          title.substr(prefix.size(), title.size() - prefix.size() - 5);
            }
        }
        // What the widget's accessibility handler announces.
        EXPECT_EQ(component->getTitle().toStdString(), display) << title;
        EXPECT_EQ(component->getDescription().toStdString(), descriptor.text_desc) << title;
        // Every control has its description and a hover tip: its parameter's, or, for a button
        // with a tip of its own, that text.
        EXPECT_FALSE(descriptor.text_desc.empty()) << title;
        EXPECT_NE(tips, nullptr);
        if (tips != nullptr)
        {
            const bool ownText = !component->GetTooltip().mText.empty() && texts != nullptr &&
                                 texts->IsWatched(component);
            EXPECT_TRUE(tips->FindView(component) != nullptr || ownText)
                << title << " has no hover tip";
        }
    }
    // Every engine parameter but the 49 keys and the loading light, which only shows; the A/B
    // toggle and the MIDI controller selector; the macros window's four knobs (the host
    // parameters "__Macro1" to "__Macro4") and names, its edited macro and its eight rows' two
    // range knobs.
    EXPECT_EQ(controls, 154u - 49u - 1u + 1u + 1u + 4u + 4u + 1u + 8u * 2u);
    // The keys are the soft keyboard's, over "Key1" .. "Key49" in note order: each in the
    // keyboard order, announced by its parameter's name.
    auto* keyboard =
        dynamic_cast<JuceKestavoLib::SoftKeyboard*>(builder.FindRegisteredComponent("Keys"));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->GetEntryCount(), 49u);
    ASSERT_EQ(SoftKeyboardTestAccess::GetKeys(*keyboard).size(), 49u);
    std::vector<std::string> keyOrder;
    for (const std::string& name : order)
    {
        if (name.rfind("Keys_Key", 0) == 0)
        {
            keyOrder.push_back(name);
        }
    }
    std::vector<std::string> keyNames;
    for (size_t i = 0; i < 49; ++i)
    {
        const std::string parameter = "Key" + std::to_string(i + 1);
        const std::string title = "Keys_Key" + std::to_string(i);
        keyNames.push_back(title);
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, parameter);
        ASSERT_TRUE(id.has_value()) << parameter;
        EXPECT_EQ(static_cast<ParamId>(keyboard->GetEntry(i).mParamId), *id) << parameter;
        SmartComponent* key = SoftKeyboardTestAccess::GetKeys(*keyboard)[i];
        EXPECT_EQ(key->getName().toStdString(), title);
        EXPECT_EQ(builder.FindRegisteredComponent(title), key) << title;
        EXPECT_EQ(key->getTitle().toStdString(), parameter) << title;
        const ParameterDescriptors& descriptor = mController->GetParamDescriptor(*id);
        EXPECT_EQ(descriptor.display_name.empty() ? descriptor.name : descriptor.display_name,
                  parameter);
    }
    EXPECT_EQ(keyOrder, keyNames);
    // The description numbers the keys consecutively, as the keyboard's parameter list does.
    EXPECT_EQ(keyboard->GetEntry(0).mParamId + 48, keyboard->GetEntry(48).mParamId);
    EXPECT_EQ(builder.FindRegisteredComponent("Knob_VcfCutoff")->getTitle(), "Cutoff");
}

/** A left-button mouse event at (x, y) of the component. */
juce::MouseEvent MouseAt(juce::Component& component, float x, float y)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y},
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

TEST_F(ShippedGuiTest, TheKeysPlayGlideAlongTheKeyboardAndAnswerTheReturnKey)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    auto* keyboard =
        dynamic_cast<JuceKestavoLib::SoftKeyboard*>(builder.FindRegisteredComponent("Keys"));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(SoftKeyboardTestAccess::GetKeys(*keyboard).size(), 49u);
    const auto value = [this](int key)
    { return mController->GetParamValue(Id("Key" + std::to_string(key))); };

    // Note 48, the eighth white key, pressed at 85 % of its height: trunc(127 x 196 / 230) =
    // 108, which the engine's key-depth curve plays at full velocity.
    IButton& c3 = *SoftKeyboardTestAccess::GetKeys(*keyboard)[12];
    const float x = static_cast<float>(c3.getWidth()) / 2.0f;
    const float y = 0.85f * static_cast<float>(c3.getHeight());
    ASSERT_EQ(c3.getHeight(), 230);
    constexpr float kPressed = 108.0f / 127.0f;
    c3.mouseDown(MouseAt(c3, x, y));
    EXPECT_FLOAT_EQ(value(13), kPressed);
    EXPECT_TRUE(c3.GetToggleState());
    // Along the keys' lower part, a white key step (57) at a time: D, then E, each after the one
    // before went back to 0. The keys the description's buttons were could not glide.
    c3.mouseDrag(MouseAt(c3, x + 57.0f, y));
    EXPECT_FLOAT_EQ(value(13), 0.0f);
    EXPECT_FLOAT_EQ(value(15), kPressed);
    EXPECT_FALSE(c3.GetToggleState());
    c3.mouseDrag(MouseAt(c3, x + 114.0f, y));
    EXPECT_FLOAT_EQ(value(15), 0.0f);
    EXPECT_FLOAT_EQ(value(17), kPressed);
    EXPECT_TRUE(SoftKeyboardTestAccess::GetKeys(*keyboard)[16]->GetToggleState());
    c3.mouseUp(MouseAt(c3, x + 114.0f, y));
    EXPECT_FLOAT_EQ(value(17), 0.0f);
    EXPECT_FALSE(SoftKeyboardTestAccess::GetKeys(*keyboard)[16]->GetToggleState());

    // The Return key plays a focused key at full velocity and releases it: the key's parameter
    // is 1 while the key shows pressed.
    struct KeyWatcher : JuceKestavoLib::DeclarativeUI::ISmartComponentListener
    {
        KeyWatcher()
            : ISmartComponentListener("KeyWatcher")
        {
        }

        void onSmartComponentStateChanged(SmartComponent*) override { mOnChange(); }

        std::function<void()> mOnChange;
    };

    IButton& e3 = *SoftKeyboardTestAccess::GetKeys(*keyboard)[16];
    std::vector<float> seen;
    KeyWatcher watcher;
    watcher.mOnChange = [&] { seen.push_back(value(17)); };
    e3.AddListener(&watcher);
    EXPECT_TRUE(e3.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    e3.RemoveListener(&watcher);
    // Lit before the write, put out after it.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(value(17), 0.0f);
    EXPECT_FALSE(mCapture.Contains("gui", LogLevel::Error, "")) << mCapture.Dump();
}

TEST_F(ShippedGuiTest, TheABComparisonHoldsEveryHostSoundParameterAndNoMidiController)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    auto* ab = dynamic_cast<IViewControlled*>(builder.FindRegisteredAction("ABComparison"));
    ASSERT_NE(ab, nullptr);
    const auto bend = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "VST3_PitchBend");
    const auto abView = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "ABView");
    ASSERT_TRUE(bend.has_value() && abView.has_value());
    ASSERT_EQ(*bend, 97u);
    // The host parameters before the MIDI controllers, in id order, then the view parameter.
    std::vector<std::string> names;
    for (size_t i = 0; i < ab->GetEntryCount(); ++i)
    {
        const auto id = static_cast<ParamId>(ab->GetEntry(i).mParamId);
        if (i + 1 < ab->GetEntryCount())
        {
            EXPECT_EQ(id, static_cast<ParamId>(i));
        }
        names.push_back(mController->GetParamDescriptor(id).name);
    }
    ASSERT_EQ(names.size(), 97u + 1u);
    EXPECT_EQ(names[88], "MasterVol");
    EXPECT_EQ(names[96], "__Macro4");
    EXPECT_EQ(names.back(), "ABView");
    for (const std::string& name : names)
    {
        EXPECT_EQ(name.rfind("VST3_", 0), std::string::npos) << name;
    }
    EXPECT_EQ(static_cast<ParamId>(ab->GetEntry(names.size() - 1).mParamId), *abView);
}

/** A press and release of the left button in the middle of a component. */
void ClickOn(juce::Component& component)
{
    const juce::Point<float> at = component.getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, at, now, 1,
                                 false);
    component.mouseDown(event);
    component.mouseUp(event);
}

TEST_F(ShippedGuiTest, TheTopBarsUndoControlsShowAndMoveTheControllersHistory)
{
    ASSERT_TRUE(mController->LoadGUIDescription(true)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    auto* undo = dynamic_cast<JuceKestavoLib::Button*>(builder.FindRegisteredComponent("Undo"));
    auto* redo = dynamic_cast<JuceKestavoLib::Button*>(builder.FindRegisteredComponent("Redo"));
    auto* list = dynamic_cast<JuceKestavoLib::UndoSystemDisplayList*>(
        builder.FindRegisteredComponent("UndoHistoryList"));
    ASSERT_TRUE(undo != nullptr && redo != nullptr && list != nullptr);
    ASSERT_NE(builder.FindRegisteredComponent("ShowHistory"), nullptr);
    const auto rows = [list]
    {
        std::vector<std::string> texts;
        for (int32_t r = 0; r < list->GetNumRows(); ++r)
        {
            texts.push_back(list->GetCellText(r, 0));
        }
        return texts;
    };
    UndoSystem& history = BaseControllerTestAccess::GetUndoHistory(*mController);
    ASSERT_EQ(history.GetSize(), 0) << history.GetDescription(1);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->GetTooltip().mText, "Undo");
    EXPECT_EQ(redo->GetTooltip().mText, "Redo");
    EXPECT_EQ(rows(), std::vector<std::string>{"Initial State"});

    // The effect mix turned in the editor: one step, named in the Undo tip and the history.
    const ParamId mix = Id("Fx1Mix");
    const float before = mController->GetParamValue(mix);
    const int32_t source = mController->RegisterController(mix, nullptr);
    mController->BeginEdit(source, mix);
    mController->SetParamValue(source, mix, ParamValue(0.75f));
    mController->EndEdit(source, mix);
    ASSERT_EQ(history.GetSize(), 1);
    const std::string change = history.GetDescription(1);
    EXPECT_NE(change.find("Mix"), std::string::npos) << change;
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->GetTooltip().mText, "Undo \"" + change + "\"");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Initial State", change}));
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{1});

    // Undo gives the host the old value, Redo the new one.
    mHost.TakeCalls();
    ClickOn(*undo);
    EXPECT_EQ(mController->GetParamValue(mix), before);
    EXPECT_FALSE(mHost.TakeCalls().empty()) << "the host hears the undo";
    EXPECT_FALSE(undo->GetToggleState());
    EXPECT_EQ(redo->GetTooltip().mText, "Redo \"" + change + "\"");
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{0});
    ClickOn(*redo);
    EXPECT_FLOAT_EQ(mController->GetParamValue(mix), 0.75f);
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{1});

    // Moved through the history itself (as the keyboard's commands do), both follow.
    history.Undo();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(list->GetSelection(), std::vector<int32_t>{0});
    EXPECT_EQ(history.GetSize(), 1) << "replays are not recorded";
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
TEST_F(ShippedGuiTest, TheTextInputPopupOpensWithItsTitleAndItsEntry)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    SmartComponent* found = builder.FindRegisteredComponent("TextInputPopup");
    auto* popup = dynamic_cast<JuceKestavoLib::TextInputPopup*>(found);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible()) << "hidden until it opens";
    JuceKestavoLib::ITextInputPopup& asked = *popup;
    asked.SetTitle("New bank");
    asked.SetMessage("");
    asked.SetText("My Bank");
    asked.Show();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle()->GetText(), "New bank");
    EXPECT_EQ(popup->GetEntry()->GetBoxText(), "My Bank");
    EXPECT_EQ(popup->GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(popup->GetButtonSlot(1).mButton->GetText(), "Cancel");

    SmartComponent& root = *builder.GetRootComponent();
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    juce::File out =
        juce::File(Kestavo::TestSupport::TestPicture("shipped_text_input_popup.png").string());
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    // Centred over the panel: the entry's field and the popup's background where declared.
    const juce::Rectangle<int> entry = popup->GetEntry()->getBounds() + popup->getPosition();
    EXPECT_EQ(picture.getPixelAt(entry.getX() + entry.getWidth() - 12, entry.getCentreY()),
              juce::Colour(0xFF30343Bu));
    EXPECT_EQ(picture.getPixelAt(popup->getX() + 20, popup->getBottom() - 12),
              juce::Colour(0xFF262A30u));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
juce::MouseEvent HoverOf(SmartComponent& widget)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &widget, &widget, now, {2.0f, 2.0f}, now, 1, false);
}

TEST_F(ShippedGuiTest, ButtonsAndKeysNameWhatTheyDoAndShowNoValueBubble)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    auto* params =
        dynamic_cast<JuceKestavoLib::ParamTooltipManager*>(builder.GetOwnedParamTooltipManager());
    auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(
        builder.FindRegisteredComponent("Message Manager"));
    ASSERT_NE(params, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetDescriptionLabel(), nullptr);

    struct Tip
    {
        const char* mWidget;
        const char* mMessage;
    };

    // The preset bar's step buttons, the A/B toggle, keys of the soft keyboard (its first key,
    // "Key1", is note 36, "C1"; middle C is "C3") and a voice button without a tip of its own,
    // which names its parameter and what it does.
    const Tip tips[] = {{"Toolbar_Preset_Previous", "Previous preset"},
                        {"Toolbar_Preset_Next", "Next preset"},
                        {"AB_Toggle", "Compare A and B"},
                        {"Keys_Key0", "C1"},
                        {"Keys_Key1", "C#1"},
                        {"Keys_Key21", "A2"},
                        {"Keys_Key24", "C3"},
                        {"Keys_Key48", "C5"}};
    for (const Tip& tip : tips)
    {
        SCOPED_TRACE(tip.mWidget);
        SmartComponent* widget = builder.FindRegisteredComponent(tip.mWidget);
        ASSERT_NE(widget, nullptr);
        widget->mouseEnter(HoverOf(*widget));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), tip.mMessage);
        EXPECT_TRUE(params->GetPopupRows().empty()) << "a value bubble";
        EXPECT_FALSE(bar->GetPopup().isVisible()) << "a value bubble";
        // A click leaves no bubble either.
        widget->mouseExit(HoverOf(*widget));
        EXPECT_TRUE(params->GetPopupRows().empty());
        EXPECT_FALSE(bar->GetPopup().isVisible());
    }

    // A voice button without a tip of its own: its parameter's name and description, no value.
    SmartComponent* cello = builder.FindRegisteredComponent("Voice_Cello");
    ASSERT_NE(cello, nullptr);
    cello->mouseEnter(HoverOf(*cello));
    const std::string message = bar->GetDescriptionLabel()->GetText();
    EXPECT_EQ(message.rfind("Cello", 0), 0u) << message;
    EXPECT_EQ(message.find(": "), std::string::npos) << message;
    EXPECT_TRUE(params->GetPopupRows().empty());
    cello->mouseExit(HoverOf(*cello));

    // A knob still shows its value, in the line and in its bubble.
    SmartComponent* knob = builder.FindRegisteredComponent("Knob_VcfCutoff");
    ASSERT_NE(knob, nullptr);
    knob->mouseEnter(HoverOf(*knob));
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText().rfind("Cutoff: ", 0), 0u)
        << bar->GetDescriptionLabel()->GetText();
    EXPECT_FALSE(params->GetPopupRows().empty()) << "the knob's bubble";
    knob->mouseExit(HoverOf(*knob));
}

struct LfoRow
{
    float mHostValue;
    JuceKestavoLib::LfoShapeScreen::Waveform mWaveform;
    const char* mItem;
};

class ShippedLfoScreenTest : public ShippedGuiTest, public ::testing::WithParamInterface<LfoRow>
{
};

void PrintTo(const LfoRow& row, std::ostream* out)
{
    *out << row.mHostValue << " " << row.mItem;
}

TEST_P(ShippedLfoScreenTest, TheScreenDrawsTheWholeWaveTheEnginePlays)
{
    using JuceKestavoLib::LfoShapeScreen;
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    auto* screen = dynamic_cast<LfoShapeScreen*>(builder.FindRegisteredComponent("Screen_Lfo"));
    ASSERT_NE(screen, nullptr);
    const ParamId wave = Id("LfoWave");
    ASSERT_EQ(mController->setParamNormalized(wave, GetParam().mHostValue), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    Steinberg::Vst::String128 text{};
    ASSERT_EQ(mController->getParamStringByValue(wave, mController->getParamNormalized(wave), text),
              Steinberg::kResultOk);
    std::string item;
    for (const Steinberg::Vst::TChar* c = text; *c != 0; ++c)
    {
        item += static_cast<char>(*c);
    }
    ASSERT_EQ(item, GetParam().mItem) << "what the engine plays";

    screen->RebuildComposite();
    const std::vector<float>& composite = LfoShapeScreenTestAccess::GetComposite(*screen);
    const size_t n = composite.size();
    ASSERT_GT(n, 20u);
    const float shift = GetParam().mWaveform == LfoShapeScreen::kTriangle ? 0.25f : 0.0f;
    int wrong = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const float x = std::fmod(static_cast<float>(i) / static_cast<float>(n) + shift, 1.0f);
        // Away from the jumps, where one sample lies between the two levels.
        const bool nearJump = std::abs(x - 0.5f) * static_cast<float>(n) < 1.5f ||
                              std::min(x, 1.0f - x) * static_cast<float>(n) < 1.5f;
        const float expected = LfoShapeScreen::WaveformValue(GetParam().mWaveform, x);
        if (!nearJump && std::abs(composite[i] - expected) > 0.05f)
        {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "samples off the pure wave";
    EXPECT_NEAR(*std::max_element(composite.begin(), composite.end()), 1.0f, 0.05f)
        << "full height";
    EXPECT_NEAR(*std::min_element(composite.begin(), composite.end()), -1.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShippedLfoScreenTest,
    ::testing::Values(LfoRow{0.7f, JuceKestavoLib::LfoShapeScreen::kSquare, "Square"},
                      LfoRow{0.1f, JuceKestavoLib::LfoShapeScreen::kTriangle, "Triangle"},
                      LfoRow{0.25f, JuceKestavoLib::LfoShapeScreen::kRamp, "Ramp Up"},
                      LfoRow{0.3f, JuceKestavoLib::LfoShapeScreen::kRamp, "Ramp Up"},
                      LfoRow{0.5f, JuceKestavoLib::LfoShapeScreen::kSaw, "Ramp Down"},
                      LfoRow{0.95f, JuceKestavoLib::LfoShapeScreen::kSampleAndHold, "Random"}));
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
/** The texts of the macros window's destination rows; "-" for a hidden row. */
std::vector<std::string> RowTexts(const MacroContentPanel& panel)
{
    std::vector<std::string> texts;
    for (const MacroDestinationRow& row : panel.GetRows())
    {
        texts.push_back(row.mButton->isVisible() ? row.mButton->GetText() : "-");
    }
    return texts;
}

TEST_F(ShippedGuiTest, TheTopBarsMacrosButtonOpensTheEditedMacrosDestinations)
{
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    ASSERT_EQ(builder.GetErrorText(), "");
    SmartComponent* popup = builder.FindRegisteredComponent("MacroPopup");
    SmartComponent* button = builder.FindRegisteredComponent("MacrosButton");
    auto* panel = dynamic_cast<MacroContentPanel*>(builder.FindRegisteredComponent("MacroContent"));
    ASSERT_TRUE(popup != nullptr && button != nullptr && panel != nullptr);
    ASSERT_TRUE(panel->IsInitialised()) << mCapture.Dump();
    EXPECT_FALSE(popup->isVisible()) << "hidden until it opens";
    // On the screen, as in a host: the rows are shown as the window shows.
    SmartComponent& root = *builder.GetRootComponent();
    root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    root.setVisible(true);
    ClickOn(*button);
    ASSERT_TRUE(popup->isShowing());
    // The default content: "Brightness" moves three parameters; the other rows are hidden.
    EXPECT_EQ(RowTexts(*panel), (std::vector<std::string>{"Cutoff", "Envelope to Cutoff",
                                                          "Band 3 Gain", "-", "-", "-", "-", "-"}));
    const std::pair<const char*, const char*> names[] = {{"Macro 1 Name", "Brightness"},
                                                         {"Macro 2 Name", "Ensemble"},
                                                         {"Macro 3 Name", "Space"},
                                                         {"Macro 4 Name", "Motion"}};
    for (const auto& [title, name] : names)
    {
        auto* box = dynamic_cast<JuceKestavoLib::TextBox*>(builder.FindRegisteredComponent(title));
        ASSERT_NE(box, nullptr) << title;
        EXPECT_EQ(box->GetBoxText(), name) << title;
    }
    ParamMappingMgr& manager = *mController->GetMappingManager();
    const auto family = [&manager](const char* name)
    { return &manager.GetSlot(0).mFamilies.at(name); };
    EXPECT_EQ(panel->GetRows()[0].mMinSlider->GetParamIdFromIdx(0),
              static_cast<int32_t>(family("Macro1_Mapped")->minValueIds[0]));

    // Each row's curve as the mapping has it: "Brightness" moves the cutoff along a straight
    // line, the two others along three points.
    std::vector<int> points;
    for (size_t r = 0; r < 3; ++r)
    {
        points.push_back(panel->GetRows()[r].mMacroEnv->GetModelPointCount());
    }
    EXPECT_EQ(points, (std::vector<int>{2, 3, 3}));

    SmartComponent& picture = *builder.GetRootComponent();
    const juce::Image image = picture.createComponentSnapshot(picture.getLocalBounds());
    juce::File out =
        juce::File(Kestavo::TestSupport::TestPicture("shipped_macro_popup.png").string());
    out.deleteFile();
    juce::FileOutputStream stream(out);
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));

    // A click on a row selects it.
    ClickOn(*panel->GetRows()[1].mButton);
    EXPECT_FALSE(panel->GetRows()[0].mButton->GetToggleState());
    EXPECT_TRUE(panel->GetRows()[1].mButton->GetToggleState());

    // The second macro chosen: its rows, bound to its parameters.
    const ParamId edited = Id("Macro Edited");
    const int32_t source = mController->RegisterController(edited, nullptr);
    mController->SetParamValue(source, edited, ParamValue(1.0f / 3.0f));
    ASSERT_EQ(manager.GetEditedMacroIndex(), 1);
    // Its first destination is the phaser's depth while the first effect is the phaser.
    EXPECT_EQ(RowTexts(*panel), (std::vector<std::string>{"Phaser Depth 1", "Effect 1 Mix",
                                                          "Vibrato", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(panel->GetRows()[0].mMinSlider->GetParamIdFromIdx(0),
              static_cast<int32_t>(family("Macro2_Mapped")->minValueIds[0]));

    // "Add destination" starts assign mode; closing the window ends it.
    SmartComponent* add = builder.FindRegisteredComponent("Panel Macro Add Destination");
    ASSERT_NE(add, nullptr);
    ClickOn(*add);
    EXPECT_TRUE(manager.IsMapAssignMode());
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("MapAssignModeOn")), 1.0f);
    dynamic_cast<JuceKestavoLib::ATopLevelComponent&>(*popup).CloseComponent();
    EXPECT_FALSE(popup->isShowing());
    EXPECT_FALSE(manager.IsMapAssignMode());
    EXPECT_FALSE(panel->IsAddDestinationOn());
    root.removeFromDesktop();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
