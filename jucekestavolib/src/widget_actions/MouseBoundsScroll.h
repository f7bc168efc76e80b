#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMouseBoundsScrollComp;
class TimeRuler;

namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/**
 * "mouseboundsscroll": scrolls a time ruler wider than its window while a point of an editor is
 * dragged past the window's left or right edge (within half the point's size of it), one step on
 * each drag event and one every 33 ms until the button is released, and shifts the point against
 * each scroll so it stays under the pointer. Pixels: the editor's x plus the ruler's x is the
 * position in the window. The ruler and the editor are not owned; the editor's deletion is
 * heard, the ruler must outlive the action. @thread message
 */
class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kStepPeriodMs = 33;

    /** Throws on a null ruler or editor, or an editor without the scroll interface. */
    MouseBoundsScroll(const std::string& name, TimeRuler* ruler,
                      DeclarativeUI::SmartComponent* dragged);
    ~MouseBoundsScroll() override;

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The scroll of the ruler the last drag position asks for, clamped to V - W .. -x. */
    int ComputeDelta() const;
    /** Replays the stored drag against the last scroll, then scrolls by the new delta. */
    void ScrollStep();

    int32_t GetStepDelta() const { return mStepDelta; }

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    TimeRuler* mTimeRuler;
    IMouseBoundsScrollComp* mScrollComp = nullptr;
    DeclarativeUI::SmartComponent* mDragged;
    int32_t mStepDelta = 0;
    bool mInStep = false;
};

/**
 * "multienvautozoom": answers "LastPtPositionAsked" for several envelope editors on one ruler with
 * "SendLastPtPosition", the largest of their last-point positions (normalized x), 0 when none is
 * positive. The editors ("comp" children) are not owned and must outlive the action.
 * @thread message
 */
class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    explicit MultiEnvAutoZoom(const std::string& name);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void AddEnvelope(DraggablePoint::Owner* envelope) { mEnvelopes.push_back(envelope); }

    /** The slot "LastPtPositionAsked". */
    void LastPointPositionAsked();

private:
    std::vector<DraggablePoint::Owner*> mEnvelopes;
    boost::signals2::signal<void(double)> mSendLastPointPosition;
};
} // namespace Kestavo::JuceKestavoLib
