#pragma once

// What the tests of the tutorial action share: the test parameter model's parameters, a preset
// manager that records preferences and preset loads, the plug-in's builder over the test model,
// and the GUI XML of a small editor with the tutorial widgets.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "GUI/JucedUIBuilder.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "TestParameterController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
using TutorialStrings = std::vector<std::string>;

constexpr int32_t kHost = 900;
constexpr int32_t kFiveItems = 901;
constexpr int32_t kOneItem = 902;
constexpr int32_t kCutoff = 903;
constexpr int32_t kLevel = 904;

// Being inline and not const, this is one variable for the whole test program. A value set by one
// test is still there for the next test in the same process, so set it explicitly where the start
// time matters.
inline int64_t gNow = 1'000'000'000;

/** The browser controller of the recording preset manager: loads are recorded, refused for the
    paths in mRefused. */
class RecordingBrowser : public JuceKestavoLib::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    bool LoadPresetFromPath(int32_t option, int32_t slot, const std::string& path,
                            int32_t flags) override
    {
        // Noted before the refusal check, so refused requests are in the list as well. Option 1,
        // slot 0, path a.xml and flags 2 give "1 0 a.xml 2". The base class is not called, so
        // nothing is really loaded.
        mLoads.push_back(std::to_string(option) + " " + std::to_string(slot) + " " + path + " " +
                         std::to_string(flags));
        // The path has to match an entry of mRefused exactly; with an empty set each load reports
        // success.
        return mRefused.count(path) == 0;
    }

    TutorialStrings mLoads;
    std::set<std::string> mRefused;
};

/** Preferences kept in a map (each write recorded with its save flag) and a browser
    controller that records loads. */
class RecordingPresetManager : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(int32_t) const override { return "Veltrane V2"; }

    void NotifyParamModified(uint32_t, uint32_t, int32_t) override {}

    bool IsPresetModified() const override { return mModified; }

    const JuceKestavoLib::PresetData* GetCurrentPreset() const override
    {
        // Points into mCurrent, so the result dies when the test resets the optional; without a
        // preset it is null.
        return mCurrent ? &*mCurrent : nullptr;
    }

    JuceKestavoLib::PresetBrowserController* GetPresetBrowserController() const override
    {
        // The manager keeps ownership. The result is null until a test fills mBrowser, in step
        // with HasPresetBrowserController.
        return mBrowser.get();
    }

    bool HasPresetBrowserController() const override { return mBrowser != nullptr; }

    bool GetPreferenceValue(const std::string& name, std::string& value, int32_t) const override
    {
        // Uses find rather than operator[], which could not be called on a const map and would add
        // an empty entry for an unknown name.
        const auto found = mPreferences.find(name);
        if (found == mPreferences.end())
        {
            // The caller's value is left untouched here, so a default put there beforehand
            // survives.
            return false;
        }
        value = found->second;
        return true;
    }

    void SetPreferenceValue(const std::string& name, const std::string& value,
                            bool saveNow) override
    {
        // Overwrites an earlier value of that name, while mWrites keeps the full sequence. Writing
        // a=1 and then a=2 with saveNow leaves a=2 in the map and the lines "a=1" and "a=2 saved".
        mPreferences[name] = value;
        mWrites.push_back(name + "=" + value + (saveNow ? " saved" : ""));
    }

    std::map<std::string, std::string> mPreferences;
    TutorialStrings mWrites;
    bool mModified = false;
    // Empty means that no preset is loaded.
    std::optional<JuceKestavoLib::PresetData> mCurrent;
    std::unique_ptr<RecordingBrowser> mBrowser;
};

/** The plug-in's builder with every parameter taken from the test model. */
class TutorialTestBuilder : public JucedUIBuilder
{
public:
    // The test controller serves in two roles, once as a pointer and once as a reference. The
    // model is kept by reference and must outlive the builder. It is bound after the base
    // constructor has run, so the overrides below cannot be relied on during that construction.
    TutorialTestBuilder(JuceKestavoLib::IPresetManager* manager, TestController& controller,
                        JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                        Kestavo::TestSupport::TestParameterControllerGenerator& model)
        : JucedUIBuilder(manager, &controller, &root, 0, controller,
                         controller.GetActionController(), controller.GetMappingManager())
        , mModel(model)
    {
    }

    using JucedUIBuilder::CreateParameterController;

    // Overriding this one signature would hide the base class's other overloads of the same name;
    // the using declaration above keeps them callable.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t id, JuceKestavoLib::DeclarativeUI::SmartComponent* owner,
                              JuceKestavoLib::DeclarativeUI::IViewControlled* view) override
    {
        return mModel.CreateParameterController(id, owner, view);
    }

    // Has to go to the same model as the creation above, so that a controller is rebound by the
    // object that made it.
    void RebindParameterController(JuceKestavoLib::DeclarativeUI::IParameterController& controller,
                                   int32_t id,
                                   JuceKestavoLib::DeclarativeUI::IViewControlled* view) override
    {
        mModel.RebindParameterController(controller, id, view);
    }

    bool ParameterExists(uint32_t id) const override { return mModel.ParameterExists(id); }

    // Goes by the name alone and ignores the first string. Parameters of the test model are
    // reported as not internal.
    int32_t GetParamIdFromName(const std::string&, const std::string& name,
                               bool& isInternal) override
    {
        isInternal = false;
        const uint32_t id = mModel.Lookup(name);
        // The model marks an unknown name with kNoParameter, but callers of this method get -1
        // instead.
        return id == JuceKestavoLib::DeclarativeUI::SShared::kNoParameter
                   ? -1
                   : static_cast<int32_t>(id);
    }

private:
    Kestavo::TestSupport::TestParameterControllerGenerator& mModel;
};

/** Style children of the text display and the list (the list's with "text-x"). */
inline std::string Styles(bool indent)
{
    // Starts with a space because it is appended directly after the closing quote of text-y. With
    // indent false it adds nothing, and the attribute is absent rather than 0.
    const std::string x = indent ? R"( text-x="12")" : "";
    // The four styles differ in font size, from 22 down to 15, and in text-y, so that a test can
    // tell them apart by their layout. The body is indented further than the others: 24 against
    // 12.
    return R"(<maintitle font="&lt;Sans-Serif&gt;" fontsize="22" text-color="#FFFFFFFF" text-y="10")" +
           x + R"(/>
        <title font="&lt;Sans-Serif&gt;" fontsize="22" text-color="#FFFFC040" text-y="10")" +
           x + R"(/>
        <header font="&lt;Sans-Serif&gt;" fontsize="18" text-color="#FFFFC040" text-y="6")" +
           x + R"(/>
        <body font="&lt;Sans-Serif&gt;" fontsize="15" text-color="#FFE0E0E0" text-y="4")" +
           (indent ? std::string(R"( text-x="24")") : std::string()) + "/>";
}

/** The editor of the tests: a knob, a slot sink and a top-level popup on a panel of 800 x 600,
    the list, the overlay (hidden), the tutorial panel above it (hidden), the action and an
    animator. */
inline std::string Gui(const std::string& actionAttributes, const std::string& panelExtra,
                       const std::string& rootExtra = {})
{
    // The three arguments are pasted in without escaping and must be well-formed where they land:
    // actionAttributes inside the tuto_action tag, panelExtra after the Next button within
    // tuto_TextBox, rootExtra between the list and the hidden overlay. The viewport finds its
    // content through attached_comp, which has to equal the title of the text display. The
    // animator's start values fit the Knob's bounds as fractions of the panel: 80 / 800 and 60 /
    // 600 are both 0.1. Its final x of 0.5 corresponds to 400.
    return R"(<root syntax_version="2">
      <components x="0" y="0" w="800" h="600" bg-color="#FF304860">
        <smartcomponent title="Knob" x="80" y="60" w="80" h="60" bg-color="#FFC08040"/>
        <smartcomponent title="Sink" x="200" y="400" w="40" h="40" bg-color="#FF405040"/>
        <toplevel title="Popup" x="240" y="200" w="120" h="60" bg-color="#FF808080"/>
        <tuto-list title="Tuto_List" x="10" y="150" w="300" h="100" bg-color="#FF182028">
          )" +
           Styles(true) +
           R"(
        </tuto-list>
        )" +
           rootExtra + R"(
        <tuto_focus_component title="Tutorial_Focus" x="0" y="0" w="800" h="600" hide="1"/>
        <smartcomponent title="Tutorial_Main" x="480" y="0" w="320" h="600" bg-color="#FF101418"
                        hide="1">
          <smartcomponent title="Tutorial_Title" x="10" y="10" w="300" h="30"
                           font="&lt;Sans-Serif&gt;" fontsize="16" text-color="#FFFFFFFF"/>
          <zoomablecomponent title="Tuto Text Viewport" x="10" y="50" w="300" h="280"
                             attached_comp="Tutorial_TextDisplay" show-scrollbar="vertical"
                             scroll-x-on-drag="false">
            <tuto_text_display title="Tutorial_TextDisplay" x="0" y="0" w="290" h="40">
              )" +
           Styles(false) +
           R"(
            </tuto_text_display>
          </zoomablecomponent>
          <smartcomponent title="tuto_TextBox" x="10" y="340" w="300" h="40" bg-color="#FF202830">
            <smartcomponent title="tuto_TextBox_Steps" x="0" y="0" w="60" h="40"
                             font="&lt;Sans-Serif&gt;" fontsize="16" text-color="#FFFFFFFF"/>
            <button title="tuto_TextBox_Prev" x="70" y="0" w="70" h="40" text="Prev"
                    bg-color="#FF303840" font="&lt;Sans-Serif&gt;" fontsize="16" text-color="#FFFFFFFF"/>
            <button title="tuto_TextBox_Next" x="150" y="0" w="70" h="40" text="Next"
                    bg-color="#FF303840" font="&lt;Sans-Serif&gt;" fontsize="16" text-color="#FFFFFFFF"/>
            )" +
           panelExtra +
           R"(
          </smartcomponent>
        </smartcomponent>
      </components>
      <actions>
        <tuto_action title="Tutorial" )" +
           actionAttributes + R"(/>
        <ms-component-animator title="Anim">
          <smartcomponent title="Knob">
            <step initial-pos-x="0.1" initial-pos-y="0.1" initial-width="0.1" initial-height="0.1"
                  final-pos-x="0.5" final-pos-y="0.1" final-width="0.1" final-height="0.1"
                  time-ms="100"/>
          </smartcomponent>
        </ms-component-animator>
      </actions>
    </root>)";
}

/** A message popup of that name with its title, icon, message and two buttons. */
inline std::string Popup(const std::string& name)
{
    // The child titles are the popup's name plus a fixed suffix: "Ask" yields "Ask Title", "Ask
    // Title Icon", "Ask Message", "Ask Buttons 1" and "Ask Buttons 2". The name is not escaped, so
    // it must not contain quotes or markup characters.
    return R"(<message-popup title=")" + name + R"(" x="0" y="0" w="300" h="200"
                   bg-color="#FF404858">
          <smartcomponent title=")" +
           name + R"( Title" x="40" y="0" w="200" h="30"
                          font="&lt;Sans-Serif&gt;" fontsize="18" text-color="#FFFFFFFF"/>
          <smartcomponent title=")" +
           name + R"( Title Icon" x="0" y="0" w="30" h="30"/>
          <smartcomponent title=")" +
           name + R"( Message" x="20" y="50" w="260" h="80"
                          font="&lt;Sans-Serif&gt;" fontsize="14" text-color="#FFE0E0E0"/>
          <ibutton title=")" +
           name + R"( Buttons 1" x="10" y="170" w="80" h="20"
                   bg-color="#FF303840"/>
          <ibutton title=")" +
           name + R"( Buttons 2" x="110" y="170" w="80" h="20"
                   bg-color="#FF303840"/>
        </message-popup>)";
}

// A close button meant to sit beside Prev and Next: Next ends at 150 + 70 = 220, this one starts
// at 230 and ends at 300, the width of tuto_TextBox. It is kept apart from Gui so that a panel can
// be built with or without it.
inline constexpr const char* kClose =
    R"(<button title="tuto_TextBox_Close" x="230" y="0" w="70" h="40" text="X"
                    bg-color="#FF303840" font="&lt;Sans-Serif&gt;" fontsize="16" text-color="#FFFFFFFF"/>)";

} // namespace Kestavo::ZuzevuvEda::TestSupport
