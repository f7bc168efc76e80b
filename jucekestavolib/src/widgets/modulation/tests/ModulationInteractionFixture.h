#pragma once

#include "EditorShot.h"
#include "ModulationFixture.h"
#include "ModulationTestDisplay.h"

#include <string>
#include <vector>

namespace Kestavo::ModulationTest
{
/**
 * The usual section on the desktop, driven by the pointer's moves over its widgets and by left
 * and right clicks given to its window's peer, with the manager's menus read by a test chooser.
 */
class ModulationInteractionFixture : public ModulationFixture
{
protected:
    ~ModulationInteractionFixture() override
    {
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            mRoot->removeFromDesktop();
        }
    }

    /**
     * Puts the built root on the desktop, out of the way of the display's pointer: the pointer
     * stays where the test before on this display left it, and over the root its crossings
     * would hover widgets while a test waits for a preview's timer.
     */
    void Show()
    {
        const Veltrane::Render::EditorShot shot;
        ASSERT_TRUE(shot.IsOpen() &&
                    shot.ParkPointer({0, 0, mRoot->getWidth(), mRoot->getHeight()}));
        mRoot->setTopLeftPosition(0, 0);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
    }

    /**
     * The pointer moved over the widget: the exit from the widget it was over, then the enter,
     * as the toolkit sends them, given to the widgets themselves. A move through the window's
     * peer would be undone while the test waits for a timer: the toolkit then polls the
     * display's own pointer, which is elsewhere.
     */
    void MoveOver(const std::string& name) { MoveTo(&Widget(name)); }

    /** The pointer moved off every widget. */
    void MoveAway() { MoveTo(nullptr); }

    /** A press and a release at the centre of the widget. */
    void Click(const std::string& name, bool right = false) { Click(Widget(name), right); }

    void Click(SmartComponent& widget, bool right)
    {
        const juce::Point<float> at = CentreOf(widget);
        Send(at, right ? juce::ModifierKeys::rightButtonModifier
                       : juce::ModifierKeys::leftButtonModifier);
        Send(at, juce::ModifierKeys());
    }

    /** Runs the message loop until the manager's timer has fired (stopped); false after 10 s. */
    bool WaitForTimer(int timer)
    {
        for (int i = 0; i < 1000 && Manager().isTimerRunning(timer); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return !Manager().isTimerRunning(timer);
    }

    /** Installs a chooser that records each menu (Describe) and answers mAnswer. */
    void RecordMenus()
    {
        Manager().SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                mMenus.push_back(Describe(menu));
                if (mWhileOpen)
                {
                    mWhileOpen();
                }
                return mAnswer;
            });
    }

    /** One line per item: "header <text>", "---", "<id> <text>" or "(<id>) <text>" when
        disabled. */
    static Strings Describe(const juce::PopupMenu& menu)
    {
        Strings lines;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            const std::string text = item.text.toStdString();
            if (item.isSectionHeader)
            {
                lines.push_back("header " + text);
            }
            else if (item.isSeparator)
            {
                lines.emplace_back("---");
            }
            else
            {
                const std::string id = std::to_string(item.itemID);
                lines.push_back((item.isEnabled ? id : "(" + id + ")") + " " + text);
            }
        }
        return lines;
    }

    /** The writes of pair parameters since the last call, as "SetValue <id> <value>[ notify]". */
    Strings TakePairWrites()
    {
        Strings writes;
        for (const std::string& call : std::exchange(mModel.mCalls, {}))
        {
            if (call.rfind("SetValue 10", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    std::vector<Strings> mMenus;
    int mAnswer = 0;
    /** Runs while the chooser has the menu (the menu's modal loop). */
    std::function<void()> mWhileOpen;

private:
    void MoveTo(SmartComponent* widget)
    {
        if (SmartComponent* previous = mHovered.getComponent())
        {
            previous->mouseExit(EventAtCentreOf(*previous));
        }
        mHovered = widget;
        if (widget != nullptr)
        {
            widget->mouseEnter(EventAtCentreOf(*widget));
        }
    }

    static juce::MouseEvent EventAtCentreOf(SmartComponent& widget)
    {
        const juce::Point<float> centre = widget.getLocalBounds().getCentre().toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &widget, &widget, now, centre, now, 0, false);
    }

    juce::Point<float> CentreOf(SmartComponent& widget) const
    {
        return mRoot->getLocalPoint(&widget, widget.getLocalBounds().getCentre()).toFloat();
    }

    void Send(juce::Point<float> at, juce::ModifierKeys modifiers)
    {
        juce::ComponentPeer* peer = mRoot->getPeer();
        ASSERT_NE(peer, nullptr) << "Show() first";
        mTime += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, mTime);
    }

    juce::int64 mTime = juce::Time::currentTimeMillis();
    /** The widget MoveOver put the pointer on. */
    juce::Component::SafePointer<SmartComponent> mHovered;
};
} // namespace Kestavo::ModulationTest
