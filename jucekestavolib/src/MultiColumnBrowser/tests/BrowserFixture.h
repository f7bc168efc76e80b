/*
 * Builds a browser from inline GUI XML on a real desktop window and hands tests the browser, its
 * view position and synthetic mouse events. A build fills the placeholders of a fixed XML text,
 * joins it to a message popup and runs it through a builder that knows the widget sets and the
 * test browser. The root, the builder and the parameters belong to the fixture, while the browser
 * is reached by a plain pointer that is valid after a successful build. A parameter model has to
 * be chosen before the build, because the builder receives it just before it reads the XML.
 */
#pragma once

#include "CException.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "MultiColumnBrowser/IMCBBrowserItem.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "SignalRecorder.h"
#include "TestMCBBrowser.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "easing/Easing.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/containers/Flex.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/FrameWidgets.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::MultiColumnBrowserTest
{
using JuceKestavoLib::IMCBBrowserItem;

/**
 * A test browser built from inline GUI XML under the test script's Xvfb, on a root shown on the
 * desktop (the columns fill only while the browser shows on screen), beside the message popup.
 * The slide's clock is the test's while a test sets it (gNowNs).
 */
inline int64_t gNowNs = 0;

// Has the plain function form that AnimationClock::SetSource takes, so the time reaches it through
// the global gNowNs. A test moves time by adding nanoseconds: adding 100'000'000 is a step of 100
// ms.
inline int64_t TestNow()
{
    return gNowNs;
}

// The child titles are the popup's own title plus a suffix, so "MessagePopup" gives "MessagePopup
// Title" and "MessagePopup Buttons 1". The name passed here therefore has to equal the title of
// the enclosing element, as it does in kPopup.
inline std::string PopupChildren(const std::string& name)
{
    return R"(<label title=")" + name + R"( Title" x="20" y="10" w="360" h="30"/>)" +
           R"(<label title=")" + name + R"( Message" x="20" y="50" w="360" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 1" x="280" y="150" w="100" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 2" x="160" y="150" w="100" h="30"/>)";
}

inline const std::string kPopup =
    R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">)" +
    PopupChildren("MessagePopup") + "</message-popup>";

/** Placeholders: ATTRS (browser attributes), COLUMN (the declared column's attributes), ITEM
    (the item template's attributes), EXTRA (more browser children). */
inline const std::string kBrowser =
    R"(<test-mcb-browser title="Browser" x="0" y="0" w="500" h="400"
           zoomable-component="Zoom" list-container="Lists" item-template="Item" ATTRS>
         <zoomablecomponent title="Zoom" x="0" y="0" w="500" h="400" attached_comp="Lists"
             show-scrollbar="0">
           <flex-horizontal title="Lists" x="0" y="0" w="210" h="400"
               adapt-to-children-length="1">
             <MCBBrowserlistcontainer title="List #0" x="0" y="0" w="200" h="400" COLUMN/>
           </flex-horizontal>
         </zoomablecomponent>
         <MCBBrowserlistcontainer title="ListTemplate" x="0" y="0" w="200" h="400"/>
         <MCBBrowsertextitem title="Item" x="0" y="0" w="200" h="40" ITEM
             bg-active-color="FF0000FF" bg-color-pre-selected="FF00FF00" bg-color="FF202020">
           <component title="Item_SubMenuIcon" x="180" y="10" w="10" h="10"/>
           <component title="Item_DeleteIcon" x="160" y="10" w="10" h="10"/>
         </MCBBrowsertextitem>
         EXTRA
       </test-mcb-browser>)";

// Replaces the first occurrence of each key and ignores a key that the text does not contain. The
// map hands out its keys in sorted order (ATTRS, COLUMN, EXTRA, ITEM) and the search restarts at
// the beginning each time, so a value holding a later key in capitals would catch that key's
// replacement.
inline std::string Replace(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values)
    {
        const size_t at = text.find(key);
        if (at != std::string::npos)
        {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

class BrowserBuilder : public TestSupport::TestUiBuilder
{
public:
    // The XML of the tests names widgets from several families, so their creators are registered
    // here before Build can run. The last call adds the element that yields the test's own browser
    // class.
    explicit BrowserBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                            JuceKestavoLib::IPresetManager* presetManager = nullptr)
        : TestUiBuilder(root, nullptr, presetManager)
    {
        JuceKestavoLib::RegisterFrameWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterContainerWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDisplayWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterFileBrowserWidgets(GetCreatorCatalogue());
        AddFactory("test-mcb-browser", &TestMCBBrowser::Create);
    }
};

class BrowserFixture : public ::testing::Test
{
protected:
    // The root gets its size and its desktop window before any build, so a browser built later can
    // be showing as soon as it is made visible.
    BrowserFixture()
    {
        mRoot.setSize(800, 600);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }

    // The body runs while the members still exist, so the widgets go before mParameters and mLog,
    // which are declared last and would otherwise be destroyed first.
    ~BrowserFixture() override
    {
        // The clock source is set on the class and not on a browser, so it would stay in force for
        // the next test.
        JuceKestavoLib::AnimationClock::SetSource(nullptr);
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
    }

    // Replaces the builder, fills the template and remembers the browser found by its title. The
    // default item attribute is an empty "list-names"; a test that passes its own item text
    // replaces that attribute too and has to repeat it if it wants it.
    TestMCBBrowser& Build(const std::string& attributes, const std::string& column = "",
                          const std::string& extra = "",
                          const std::string& item = R"(list-names="")")
    {
        mBuilder = std::make_unique<BrowserBuilder>(mRoot);
        // The model is handed over before Build reads the XML, whose "multiple_params" elements
        // refer to parameters by name.
        if (mModel != nullptr)
        {
            mBuilder->SetParameterModel(*mModel);
        }
        mBuilder->Build(
            "<gui>" + kPopup +
            Replace(kBrowser,
                    {{"ATTRS", attributes}, {"COLUMN", column}, {"EXTRA", extra}, {"ITEM", item}}) +
            "</gui>");
        mBrowser = dynamic_cast<TestMCBBrowser*>(mBuilder->Find("Browser"));
        if (mBrowser == nullptr)
        {
            // Covers both a missing "Browser" and one of another class, since the cast yields null
            // for either. BuildError does not catch this exception type, so it cannot be mistaken
            // for a refused XML.
            throw std::runtime_error("no browser");
        }
        return *mBrowser;
    }

    /** The build's error text, empty when it succeeded. */
    std::string BuildError(const std::string& attributes, const std::string& column = "",
                           const std::string& extra = "",
                           const std::string& item = R"(list-names="")")
    {
        // A CException counts as the expected refusal and its text is returned; other exceptions
        // pass through and fail the test.
        try
        {
            Build(attributes, column, extra, item);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return {};
    }

    // The left edge of the visible part in content pixels. The view is 500 wide, so a column whose
    // right edge touches the view's gives getRight() - 500. Needs a browser from Build.
    int ViewX() const { return mBrowser->GetZoomable()->GetViewport().getViewPositionX(); }

    /** Press and release on the item, as the first click of a sequence. */
    static void Click(IMCBBrowserItem& item)
    {
        item.mouseDown(Event(item));
        item.mouseUp(Event(item));
    }

    // The component is both the target and the originator, and the press position equals the
    // current one with no drag, so the event reads as a still click. No modifiers or buttons are
    // set. Pass 2 as the click count for a double click.
    static juce::MouseEvent Event(juce::Component& component, int clicks = 1)
    {
        const juce::Point<float> position(5.0f, 5.0f);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                juce::Time::getCurrentTime(), position,
                                juce::Time::getCurrentTime(), clicks, false);
    }

    // Declared first so that JUCE is initialised before the root component is constructed and shut
    // down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<BrowserBuilder> mBuilder;
    // Not owned: the widget goes when the root's children are deleted. A test that deletes the
    // browser itself must not use this pointer or ViewX afterwards.
    TestMCBBrowser* mBrowser = nullptr;
    /** The parameters of the next build (mParameters, say); none when null. */
    TestSupport::TestParameterControllerGenerator* mModel = nullptr;
    // Takes effect in a build when mModel points to it; filling it alone does not bind anything.
    TestSupport::TestParameterControllerGenerator mParameters;
    TestSupport::LogCapture mLog;
};

} // namespace Kestavo::MultiColumnBrowserTest
