#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A container ("smartcomponentmousegroup") whose signals tell whether the mouse is over it or any
 * of its descendants, as one state: "MouseEnterVoid", "MouseExitVoid" and "MouseIsOverGroup"
 * (1 over, 0 not over), delivered after the mouse events that caused them. The slot
 * "DisableMouseEvents" (n) silences the two reports while n is not 0. @thread message
 */
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name);
    ~SmartComponentMouseGroup() override;

    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;

    /** Everything connected to "MouseIsOverGroup" starts in the not-over state. */
    void InitAfterAllGUILoaded(SShared& shared) override;

    bool AreMouseEventsEnabled() const { return mMouseEventsEnabled; }

private:
    bool mMouseEventsEnabled = true;
    std::unique_ptr<VoidSignal> mMouseEnterVoid;
    std::unique_ptr<VoidSignal> mMouseExitVoid;
    std::unique_ptr<IntSignal> mMouseIsOverGroup;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
