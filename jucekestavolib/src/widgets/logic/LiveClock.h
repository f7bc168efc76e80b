#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <deque>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The live clock ("liveclock"): a dial whose hand shows the bound parameter as an angle, 0 to 1
 * being one turn clockwise from twelve o'clock, with the area the hand swept through its last
 * positions painted in fading segments. Every decrease of the value counts as a wrap past twelve
 * o'clock. Face: the "bg-" colour; hand and swept area: the "fg-" colour.
 * @thread message
 */
class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kMaxHistory = 16;
    static constexpr float kTurn = 6.2831855f;

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              int32_t paramId);
    ~LiveClock() override;

    /** Throws CException when the node has no "param". */
    static std::unique_ptr<LiveClock> Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    /** Angles in radians from twelve o'clock, clockwise, newest first. */
    const std::deque<float>& GetAngles() const { return mAngles; }

    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;

private:
    std::deque<float> mAngles;
};
} // namespace Kestavo::JuceKestavoLib
