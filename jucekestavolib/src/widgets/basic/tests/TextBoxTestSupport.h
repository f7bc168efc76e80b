#pragma once

#include "ComboboxTestSupport.h"
#include "LogCapture.h"
#include "widgets/basic/CodeBox.h"
#include "widgets/basic/TextBox.h"
#include "widgets/basic/TextBoxControlled.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

// Text boxes built from inline GUI XML by the real UI builder, on a root window of the suite's
// display that holds the keyboard focus. Keys go through the window's peer to the focused
// component, as the windowing system delivers them; clicks go through the peer's mouse input, so
// JUCE's hit testing, focus changes and global mouse listeners all take part. Besides the combo
// box fixture's parameters:
//   "Items16" (20): 16 items "I0" .. "I15"
//   "Data2"   (21): 2 data bytes
//   "Data4"   (22): 4 data bytes
//   "Data8"   (23): 8 data bytes

namespace Kestavo::TextBoxTest
{
using JuceKestavoLib::CodeBox;
using JuceKestavoLib::TextBox;
using JuceKestavoLib::TextBoxControlled;

enum TextParamId : int32_t
{
    kItems16 = 20,
    kData2 = 21,
    kData4 = 22,
    kData8 = 23,
};

class TextBoxFixture : public ComboboxTest::ComboboxFixture
{
protected:
    TextBoxFixture()
    {
        auto& items = mParameters.AddParameter(kItems16, "Items16").mItems;
        for (int i = 0; i < 16; ++i)
        {
            items.push_back("I" + std::to_string(i));
        }
        mParameters.AddParameter(kData2, "Data2").mDataLength = 2;
        mParameters.AddParameter(kData4, "Data4").mDataLength = 4;
        mParameters.AddParameter(kData8, "Data8").mDataLength = 8;
    }

    ~TextBoxFixture() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    /** A box of 200 x 30 at (20, 20) from the element (attributes as given). */
    template <class T = TextBox>
    T& BuildBox(const std::string& attributes, const char* element = "textbox",
                const char* name = "T")
    {
        return BuildXml<T>(std::string("<") + element + " title=\"" + name +
                               "\" x=\"20\" y=\"20\" w=\"200\" h=\"30\" " + attributes + "/>",
                           name);
    }

    /** What building a textbox with these attributes throws, without the throw site. */
    std::string BoxError(const std::string& attributes)
    {
        return BuildError(R"(<textbox title="T" x="20" y="20" w="200" h="30" )" + attributes +
                          "/>");
    }

    /** The root becomes a window of the display that holds the keyboard focus, as after a
        user's click on it. */
    void PutOnScreen()
    {
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        mRoot.setWantsKeyboardFocus(true);
        for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
        {
            mRoot.toFront(true);
            mRoot.grabKeyboardFocus();
            Pump(40);
        }
        ASSERT_TRUE(juce::Process::isForegroundProcess());
        ASSERT_NE(mRoot.getPeer(), nullptr);
        // A focus-in of the window that arrives late hands the focus to the root when the root
        // wants it, away from the editor being typed into; the text boxes alone take it here.
        mRoot.setWantsKeyboardFocus(false);
        Pump(100);
    }

    /** Runs the message loop: the editor's notifications are posted messages. */
    static void Pump(int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** A key through the window, to the focused component and then its parents. */
    bool Key(const juce::KeyPress& key)
    {
        const bool used = mRoot.getPeer()->handleKeyPress(key);
        Pump();
        return used;
    }

    void Type(const std::string& text)
    {
        const juce::String characters = juce::String::fromUTF8(text.c_str());
        for (int i = 0; i < characters.length(); ++i)
        {
            Key(juce::KeyPress(characters[i], juce::ModifierKeys(), characters[i]));
        }
    }

    bool Return() { return Key(juce::KeyPress(juce::KeyPress::returnKey)); }

    bool Escape() { return Key(juce::KeyPress(juce::KeyPress::escapeKey)); }

    /** The mouse button pressed and released at a point of the root, through the window. */
    void ClickAt(juce::Point<float> point, bool doubleClick = false)
    {
        // Far enough apart from the previous click that JUCE counts a new single click.
        mMouseTime += doubleClick ? 60 : 2000;
        juce::ComponentPeer* peer = mRoot.getPeer();
        const auto send = [&](juce::ModifierKeys mods)
        {
            mMouseTime += 10;
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, point, mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, mMouseTime);
        };
        send(juce::ModifierKeys());
        send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        send(juce::ModifierKeys());
        Pump();
    }

    /** A click at a point of a component. */
    void ClickOn(juce::Component& component, float x, float y, bool doubleClick = false)
    {
        ClickAt(mRoot.getLocalPoint(&component, juce::Point<float>(x, y)), doubleClick);
    }

    void DoubleClickOn(juce::Component& component, float x, float y)
    {
        ClickOn(component, x, y);
        ClickOn(component, x, y, true);
    }

    /** Records a signal's calls as texts in mEvents ("Name" or "Name(argument)"). */
    void Record(JuceKestavoLib::DeclarativeUI::SmartComponent& box, const std::string& signal)
    {
        if (signal == "CurrentlyEditing")
        {
            Listen<void(int)>(box, signal,
                              [this, signal](int value)
                              { mEvents.push_back(signal + "(" + std::to_string(value) + ")"); });
        }
        else if (signal == "TextValidatedSuccessfully" || signal == "TextChanged" ||
                 signal == "TextUpdated")
        {
            Listen<void(const std::string&)>(box, signal,
                                             [this, signal](const std::string& text)
                                             { mEvents.push_back(signal + "(" + text + ")"); });
        }
        else
        {
            Listen<void()>(box, signal, [this, signal] { mEvents.push_back(signal); });
        }
    }

    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

    static std::string EditorText(TextBox& box) { return box.GetEditor().getText().toStdString(); }

    /** Saves a picture for a person to look at, beside the test's working folder. */
    /** Keeps a picture for the eyes of whoever runs the test, in VELTRANE_SHOT_DIR when it is
        set (never in the working directory, which may be the checkout). */
    static void SavePicture(const juce::Image& image, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_SHOT_DIR");
        if (folder == nullptr)
        {
            return;
        }
        juce::File file = juce::File(juce::String(folder)).getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }

    /** Mouse event times only grow over the whole run: JUCE's mouse source, which counts
        double clicks by them, lives as long as the process. */
    static inline juce::int64 mMouseTime = juce::Time::currentTimeMillis();
    std::vector<std::string> mEvents;
};
} // namespace Kestavo::TextBoxTest
