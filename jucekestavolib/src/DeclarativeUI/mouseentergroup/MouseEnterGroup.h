#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
/**
 * Tells a widget when the mouse enters or leaves the widget together with all of its nested
 * children, as one group: moving from the widget onto a child, or between children, reports
 * nothing. The toolkit's separate exit and enter events are merged by an asynchronous update,
 * which reports only a change of the group's state, after the events that caused it.
 * The owner must outlive the group. @thread message
 */
class MouseEnterGroup
{
public:
    explicit MouseEnterGroup(juce::Component* owner);
    virtual ~MouseEnterGroup();

    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

    /** The mouse entered the group; event is relative to the owner. Nothing here. */
    virtual void OnMouseEnterGroup(const juce::MouseEvent& /*event*/) {}

    /** The mouse left the group. Nothing here. */
    virtual void OnMouseExitGroup(const juce::MouseEvent& /*event*/) {}

    /** What was last reported. */
    bool IsReportedInside() const { return mReportedInside; }

private:
    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup& group);
        ~Helper() override;

        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void handleAsyncUpdate() override;

    private:
        void Record(const juce::MouseEvent& event, bool inside);

        MouseEnterGroup& mGroup;
    };

    void Deliver();

    juce::Component* mOwner;
    std::unique_ptr<Helper> mHelper;
    bool mReportedInside = false;
    bool mInside = false;
    std::unique_ptr<juce::MouseEvent> mLastEvent;
};
} // namespace Kestavo::JuceKestavoLib
