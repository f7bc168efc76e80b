#pragma once

#include "LogCapture.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowserFixture.h"
#include "SignalRecorder.h"
#include "TestXDisplay.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "userpreset_views/TagsListComponent.h"
#include "userpreset_views/UserPresetWidgets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

// The tag list built from inline GUI XML over a real preset library of four presets: the
// browser controller's own population fills the catalogue with the seven built-in tags (Red,
// Orange and Yellow shown in menus, Green, Blue, Purple and Gray hidden).

namespace Kestavo::TagsTest
{

using JuceKestavoLib::TagDetailComponent;
using JuceKestavoLib::TagRecord;
using JuceKestavoLib::TagsController;
using JuceKestavoLib::TagsListComponent;
using Texts = std::vector<std::string>;

inline std::vector<TestSupport::FixturePreset> FourPresets()
{
    std::vector<TestSupport::FixturePreset> presets;
    for (const char* name : {"Pad 1", "Pad 2", "Keys 1", "Keys 2"})
    {
        TestSupport::FixturePreset preset;
        preset.mName = name;
        preset.mBank = "User";
        preset.mType = "Pad";
        presets.push_back(preset);
    }
    return presets;
}

/** The browser view of the tests: it records the result list's focus requests and answers the
    page's "Liked Sounds Button". */
class TestBrowserView : public JuceKestavoLib::IPresetBrowserView
{
public:
    void FocusResultList() override { ++mFocusRequests; }

    JuceKestavoLib::DeclarativeUI::SmartComponent* GetLikedSoundsButton() const override
    {
        return mLiked;
    }

    int mFocusRequests = 0;
    JuceKestavoLib::DeclarativeUI::SmartComponent* mLiked = nullptr;
};

/** A mouse event of the main source at `at` in the component; `dragged` moves the press away. */
inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                                juce::ModifierKeys mods = {}, bool dragged = false)
{
    const juce::Time time(juce::Time::currentTimeMillis() - 5000);
    const juce::Point<float> down = dragged ? at + juce::Point<float>(30.0f, 0.0f) : at;
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, time, down, time, 1, dragged);
}

/** Runs the message loop until the condition holds (at most about three seconds). */
inline bool WaitFor(const std::function<bool()>& condition)
{
    for (int waited = 0; waited < 3000; waited += 5)
    {
        if (condition())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return condition();
}

/** Lets the posted messages run. */
inline void Settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

/** The component painted alone over black, at its size. */
inline juce::Image Snapshot(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    component.paintEntireComponent(g, true);
    return image;
}

class TagsListFixture : public ::testing::Test
{
protected:
    static constexpr const char* kListAttributes =
        R"(x="0" y="40" w="200" h="300" item-h="30" font="Inter-Regular.otf" fontsize="14" )"
        R"(text-color="#FFFFFFFF" bg-color="#FF000000" item-active-color="#FF4060A0" )"
        R"(item-hover-color="#FF203040" text-color-active="#FFFFFF00" )"
        R"(text-color-hover="#FF00FFFF" tag-icon-x="10" switch-color="#FF00C040")";

    void Execute(const std::string& sql) { mPage.Model().mCatalogue.execute(sql); }

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
        mPage.Controller().mBrowserView = &mView;
    }

    void TearDown() override
    {
        Settle();
        mWindow.removeChildComponent(&mPage.Root());
        mPage.Controller().mBrowserView = nullptr;
    }

    /** The page's root in a window on the display: rows react to the mouse and take the keyboard
        focus only there. */
    void PutOnDesktop()
    {
        if (mWindow.isOnDesktop())
            return;
        const juce::Rectangle<int> root = mPage.Root().getBounds();
        mWindow.setBounds(0, 0, std::max(root.getRight(), 400), std::max(root.getBottom(), 400));
        mWindow.addAndMakeVisible(mPage.Root());
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        WaitFor([this] { return mWindow.isShowing(); });
    }

    /** The GUI XML of the page: the liked button, the list, the message popup and the real
        text-input popup. */
    static std::string PageXml(const std::string& listAttributes = kListAttributes)
    {
        return std::string(R"(<gui><button title="Liked Sounds Button" x="0" y="0" w="200" h="30" )"
                           R"(toggle="1" bg-color="#FF000000" text-color="#FFFFFFFF"/>)"
                           R"(<tagslistcomponent title="Tags List" )") +
               listAttributes +
               R"(/>)"
               R"(<message-popup title="MessagePopup" x="100" y="100" w="300" h="200">)"
               R"(<smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>)"
               R"(<smartcomponent title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>)"
               R"(<smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>)"
               R"(<ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>)"
               R"(<ibutton title="MessagePopup Buttons 2" x="110" y="170" w="80" h="20"/>)"
               R"(</message-popup>)"
               R"(<text-input-popup title="TextInputPopup" x="50" y="50" w="400" h="200" )"
               R"(bg-color="#FF181C20">)"
               R"(<label title="TextInputPopup Title" x="20" y="10" w="300" h="30" )"
               R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="18"/>)"
               R"(<label title="TextInputPopup Title Icon" x="330" y="10" w="30" h="30" )"
               R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="18"/>)"
               R"(<label title="TextInputPopup Message" x="20" y="50" w="360" h="30" )"
               R"(text-color="#FFC0C0C0" font="Inter-Regular.otf" fontsize="14"/>)"
               R"(<ibutton title="TextInputPopup Buttons 1" x="280" y="150" w="100" h="30" )"
               R"(bg-color="#FF2060A0" text-color="#FFFFFFFF"/>)"
               R"(<ibutton title="TextInputPopup Buttons 2" x="160" y="150" w="100" h="30" )"
               R"(bg-color="#FF404040" text-color="#FFFFFFFF"/>)"
               R"(<textbox title="TextInputPopup Text Entry" x="20" y="100" w="360" h="28" )"
               R"(editable="1" bg-color="#FF303840" text-color="#FFFFFFFF" )"
               R"(font="Inter-Regular.otf" fontsize="14"/>)"
               R"(</text-input-popup></gui>)";
    }

    TagsListComponent& Build(const std::string& xml = PageXml())
    {
        mPage.Build(xml,
                    [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                    {
                        JuceKestavoLib::RegisterInputPopupWidgets(catalogue);
                        JuceKestavoLib::RegisterUserPresetWidgets(catalogue);
                    });
        mView.mLiked = mPage.Builder().Find("Liked Sounds Button");
        PutOnDesktop();
        TagsListComponent& list = List();
        list.SetMenuChooser(
            [this](const juce::PopupMenu&)
            {
                ++mMenusShown;
                return mMenuAnswer;
            });
        return list;
    }

    TagsListComponent& List() { return mPage.Get<TagsListComponent>("Tags List"); }

    TagsController& Tags() { return *mPage.Controller().mTagMenu; }

    /** The names of the list's rows, in order. */
    Texts RowNames()
    {
        Texts names;
        for (const auto& item : List().GetItems())
            names.push_back(dynamic_cast<TagDetailComponent&>(*item).mTag.name);
        return names;
    }

    std::int32_t RowIndex(const std::string& name)
    {
        const Texts names = RowNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    /** A click on the row: the pointer enters, presses and releases over it, then leaves;
        `dragged` says the mouse moved between press and release. */
    void Click(juce::Component& row, juce::ModifierKeys mods = {}, bool dragged = false)
    {
        const juce::MouseEvent event = MouseAt(row, {20.0f, 10.0f}, mods, dragged);
        row.mouseEnter(event);
        row.mouseDown(event);
        row.mouseUp(event);
        row.mouseExit(event);
    }

    /** The show_in_menu column of a tag. */
    std::string ShownColumn(const std::string& name)
    {
        const auto rows =
            mPage.Catalogue().Query("SELECT show_in_menu FROM Tags_V2 WHERE name = '" + name + "'");
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }

    std::string DisplayColumn(const std::string& name)
    {
        const auto rows =
            mPage.Catalogue().Query("SELECT display_name FROM Tags_V2 WHERE name = '" + name + "'");
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }

    /** The tag's file as JSON text; empty when it has none. */
    std::string TagFileText(const std::string& name)
    {
        std::ifstream file(mPage.Model().mPresetsRoot / "Shared" / "Tags" / (name + ".json"));
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{FourPresets()};
    juce::Component mWindow;
    TestBrowserView mView;
    int mMenusShown = 0;
    int mMenuAnswer = 0;
};
} // namespace Kestavo::TagsTest
