#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A busy indicator ("spinner"): while spinning and showing, it turns the text of its normal
 * look (typically one glyph of an icon font) by one step every 20 ms, one full turn per period.
 * Stopping shows the text unrotated. Its slot "SetSpinning" (int) starts (non-zero) or stops it.
 * @thread message
 */
class Spinner : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    /** period: seconds per turn, above 0. */
    Spinner(const std::string& name, float period);
    ~Spinner() override;

    /**
     * The element: "spinning" (default true) and "period" (seconds, required: "Attribute (period)
     * required not defined"; 0, negative or not a number: "Spinner " + name + ": period must be
     * positive").
     */
    static std::unique_ptr<Spinner> Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    void SetSpinning(bool on);

    bool IsSpinning() const { return mSpinning; }

    /** Radians per tick. */
    float GetStep() const { return mStep; }

    bool IsTurning() const { return isTimerRunning(); }

    /** One tick of the timer: the text turns by one step. */
    void timerCallback() override;

    void visibilityChanged() override;

private:
    bool mSpinning = true;
    float mStep;
};
} // namespace Kestavo::JuceKestavoLib
