#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::TestSupport
{
/**
 * While it lives, closes every popup menu and modal component on the message thread every
 * 20 ms: a test or a fuzz harness that clicks every widget (Return, simulated clicks) must not
 * stay inside a menu's or a dialog's modal loop waiting for a user. The loop itself runs the
 * timer. Made and destroyed on the message thread. @thread message
 */
class ModalDismisser : private juce::Timer
{
public:
    ModalDismisser() { startTimer(20); }

    ~ModalDismisser() override { stopTimer(); }

    ModalDismisser(const ModalDismisser&) = delete;
    ModalDismisser& operator=(const ModalDismisser&) = delete;

    /**
     * Runs `clicks` on the message thread itself with a dismisser alive: a menu's or a dialog's
     * modal loop runs only there, and a thread that merely acts as the message thread (holding
     * the message manager's lock) would wait for itself. The caller must not hold that lock.
     * @thread any
     */
    static void ClickOnMessageThread(const std::function<void()>& clicks)
    {
        const auto run = [](void* data) -> void*
        {
            const ModalDismisser dismisser;
            (*static_cast<const std::function<void()>*>(data))();
            DismissAll();
            return nullptr;
        };
        juce::MessageManager* manager = juce::MessageManager::getInstance();
        if (manager->isThisTheMessageThread())
            run(const_cast<std::function<void()>*>(&clicks));
        else
            manager->callFunctionOnMessageThread(run, const_cast<std::function<void()>*>(&clicks));
    }

    /** What the timer does, for a caller that is done with a click. */
    static void DismissAll()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (juce::ModalComponentManager* modal =
                juce::ModalComponentManager::getInstanceWithoutCreating())
            modal->cancelAllModalComponents();
    }

private:
    void timerCallback() override { DismissAll(); }
};
} // namespace Kestavo::TestSupport
