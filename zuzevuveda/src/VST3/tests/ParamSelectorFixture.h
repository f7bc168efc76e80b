#pragma once

// The parameter selector's fixture, shared by its tests on the suite's display and its x_input
// tests: selectors built through the controller's builder on the real mapping manager, a selector
// with a fixed candidate list, and a watch that closes the popup menu once it shows.

#include "EditorRootTestSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "GUI/ParamSelector.h"
#include "Macros/IMacroPanel.h"
#include "Macros/ParamMappingMgr.h"
#include "TempFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** Records the signals a selector asks the macro panel to emit. */
class RecordingMacroPanel : public IMacroPanel
{
public:
    void RefreshDestinations() override {}

    void UpdateMacroControls() override {}

    void OnSlotUnloaded(uint32_t) override {}

    void Refresh() override {}

    bool IsAddDestinationOn() const override { return false; }

    void SetAddDestination(bool) override {}

    void RepaintAddDestination() override {}

    void EmitOpenEditViewPanel(int32_t part) override
    {
        mCalls.push_back("OpenEditViewPanel " + std::to_string(part));
    }

    void EmitOpenMacroPanel() override { mCalls.push_back("OpenMacroPanel"); }

    void EmitCloseMacroPanel() override { mCalls.push_back("CloseMacroPanel"); }

    std::vector<std::string> mCalls;
};

class ParamSelectorTest : public EditorRootFixture
{
protected:
    void TearDown() override
    {
        if (ParamMappingMgr* manager = mController->GetMappingManager())
        {
            manager->SetMacroPanel(nullptr);
        }
        EditorRootFixture::TearDown();
    }

    ParamMappingMgr& Manager() { return *mController->GetMappingManager(); }

    /** The components built under the controller's root through its slot-0 builder. */
    JucedUIBuilder& Build(const std::string& components, SmartComponent* root = nullptr,
                          const std::string& head = std::string())
    {
        if (root == nullptr)
        {
            root = &Root();
        }
        JucedUIBuilder& builder = mController->CreateUIBuilderForSlot(0, "", root);
        const std::string path =
            mFolder.Write("selector_gui.xml", R"(<root syntax_version="2">)" + head +
                                                  R"(<components x="0" y="0" w="800" h="600">)" +
                                                  components + "</components></root>");
        EXPECT_TRUE(builder.BuildUI(path, std::string(), std::string(), false, nullptr))
            << builder.GetErrorText() << "\n"
            << mCapture.Dump();
        return builder;
    }

    static ParamSelector* Selector(JucedUIBuilder& builder, const std::string& name = "Sel")
    {
        return dynamic_cast<ParamSelector*>(builder.FindRegisteredComponent(name));
    }

    static std::string Element(const std::string& attributes)
    {
        return R"(<param-selector title="Sel" x="0" y="0" w="200" h="30" )" + attributes + "/>";
    }

    /** A click at the selector's centre. */
    static void Click(juce::Component& on)
    {
        const juce::Point<float> at(on.getWidth() / 2.0f, on.getHeight() / 2.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        on.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                      juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &on, &on, now, at, now, 1, false));
    }

    /** The target of the selector's destination (kNoTarget for none). */
    ParamId TargetOf(const std::string& source, size_t index = 0)
    {
        ParamId target = kNoTarget;
        Manager().GetMapping(Id(source), target, index);
        return target;
    }

    /** A candidate of part 0 for a parameter of the shipped description, as the manager
        shows it. */
    PageEntry Candidate(const std::string& name)
    {
        return {0, name, Manager().GetTargetText(Id(name), false)};
    }

    Kestavo::TestSupport::TempFolder mFolder;
    RecordingMacroPanel mPanel;
};

/** Offers a fixed list in place of the manager's page entries (the shipped description's macros
    have none); everything else is the real selector on the real manager. */
class ListedSelector : public ParamSelector
{
public:
    ListedSelector(ParamMappingMgr& manager, std::vector<PageEntry> candidates)
        : ParamSelector("Listed", manager, Config())
        , mCandidates(std::move(candidates))
    {
        setBounds(0, 0, 200, 30);
    }

    static ParamSelectorConfig Config()
    {
        ParamSelectorConfig config;
        config.mParamName = "__Macro1";
        config.mMappingIndex = 0;
        return config;
    }

protected:
    std::vector<PageEntry> FindCandidates() override { return mCandidates; }

private:
    std::vector<PageEntry> mCandidates;
};

/** Dismisses the open popup menus at its first tick that finds one, and remembers it did. */
class MenuWatch : public juce::Timer
{
public:
    void timerCallback() override
    {
        if (juce::PopupMenu::dismissAllActiveMenus())
        {
            mSeen = true;
            stopTimer();
        }
    }

    bool mSeen = false;
};
} // namespace Kestavo::ZuzevuvEda::TestSupport
