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
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class DraggablePoint;
class IMouseBoundsScrollComp;
class TimeRuler;

/**
 * "mouseboundsscroll": while a point of an editor is dragged near or past the edges of a time
 * ruler's visible window, scrolls the ruler (kept between V - W and 0, V its visible width) one
 * step on every drag event and then every 33 ms until the mouse-up, and moves the dragged point
 * against each scroll by replaying the last drag event. After the editor is deleted it does
 * nothing. @thread message
 */
class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kStepMs = 33;

    /** Throws CException for a missing ruler or editor, or an editor without the scroll
        interface. */
    MouseBoundsScroll(const std::string& name, TimeRuler* ruler,
                      DeclarativeUI::SmartComponent* dragged);
    ~MouseBoundsScroll() override;

    /** "dragged-comp" and "time-ruler", names of built components (string constants
        substituted). */
    static std::unique_ptr<MouseBoundsScroll> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    /** One scroll step. */
    void timerCallback() override;

    /** The scroll the dragged point's position asks for now, in pixels (positive: right). */
    int ComputeDelta() const;

    int GetStepDelta() const { return mStepDelta; }

    DeclarativeUI::SmartComponent* GetDragged() const { return mDragged; }

private:
    void Step();

    TimeRuler* mRuler;
    IMouseBoundsScrollComp* mScroll = nullptr;
    DeclarativeUI::SmartComponent* mDragged;
    int32_t mStepDelta = 0;
    bool mInStep = false;
};

/**
 * "multienvautozoom": answers "LastPtPositionAsked" for several envelope editors with the
 * largest of their last-point positions on "SendLastPtPosition" (0 when none is positive).
 * @thread message
 */
class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    explicit MultiEnvAutoZoom(const std::string& name);

    /** "comp" children with a literal "name" of a built envelope editor, in order. */
    static std::unique_ptr<MultiEnvAutoZoom> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    /** Emits the answer. */
    void SendLastPointPosition();

    size_t GetEnvelopeCount() const { return mEnvelopes.size(); }

private:
    std::vector<DraggablePoint::Owner*> mEnvelopes;
    boost::signals2::signal<void(double)> mLastPointSignal;
};
} // namespace Kestavo::JuceKestavoLib
