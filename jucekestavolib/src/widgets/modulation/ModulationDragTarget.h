#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/modulation/IDragSource.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A view that notices a modulation source held over it: a drag from an IDragSource that stays
 * over it for the delay (milliseconds; 0 or less: at once) emits "IsDraggedOverByASource", once
 * per entry. Leaving stops the wait; a drop does not, so a drop within the delay still leads to
 * the signal when the delay has passed. Other drags are ignored. @thread message
 */
template <class View>
class ModulationDragTargetT : public View, public juce::DragAndDropTarget, public juce::Timer
{
public:
    static constexpr const char* kSignal = "IsDraggedOverByASource";

    template <class... Args>
    explicit ModulationDragTargetT(int32_t delay, Args&&... args)
        : View(std::forward<Args>(args)...)
        , mDelay(delay)
    {
        View::RegisterSignal(kSignal, &mDraggedOver);
    }

    ~ModulationDragTargetT() override
    {
        View::UnregisterSignal(kSignal);
        stopTimer();
    }

    int32_t GetDelay() const { return mDelay; }

    bool isInterestedInDragSource(const SourceDetails& details) override
    {
        return dynamic_cast<IDragSource*>(details.sourceComponent.get()) != nullptr;
    }

    void itemDragEnter(const SourceDetails& details) override
    {
        if (!isInterestedInDragSource(details))
        {
            return;
        }
        if (mDelay <= 0)
        {
            Emit();
            return;
        }
        startTimer(mDelay);
    }

    void itemDragMove(const SourceDetails& /*details*/) override {}

    void itemDragExit(const SourceDetails& /*details*/) override { stopTimer(); }

    void itemDropped(const SourceDetails& /*details*/) override {}

    bool shouldDrawDragImageWhenOver() override { return true; }

    void timerCallback() override
    {
        stopTimer();
        Emit();
    }

private:
    void Emit()
    {
        DeclarativeUI::Signals::EmitCatching(View::getName().toStdString(), kSignal, &mDraggedOver);
    }

    boost::signals2::signal<void()> mDraggedOver;
    int32_t mDelay;
};

/** "modulation-drag-target": "view" ("smartcomponent", "smartcomponentmousegroup", "button",
    the default: a toggle button with the node's toggle attributes) and "timer-delay" (default
    300 ms), from the node or its style. */
namespace ModulationDragTarget
{
inline constexpr int32_t kDefaultDelayMs = 300;

/** Throws CException for an unsupported "view". */
std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
} // namespace ModulationDragTarget
} // namespace Kestavo::JuceKestavoLib
