#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "velocityviewer": a narrow vertical scale showing a selected MIDI velocity, or a velocity
 * range, as 1-pixel ticks at the right edge (the border's colour) with the velocity numbers
 * beside them (the text's font and colour). Velocity 1 sits half a note height above the bottom,
 * 127 one velocity step below half a note height from the top. Range labels closer than a label
 * height are pushed apart and kept inside the component. The selection arrives through the slot
 * "SetSelectedVelocityRange" (low, high); a velocity outside 1 .. 127 shows nothing. No mouse
 * interaction, no parameter. Painted in software.
 * @thread message
 */
class VelocityViewer : public DeclarativeUI::SmartComponent
{
public:
    /** Where the labels and ticks of a selection go, in pixels of the component. */
    struct Layout
    {
        bool mVisible = false;
        bool mRange = false;
        int mLowTickY = 0;
        int mHighTickY = 0;
        int mLowLabelY = 0;
        int mHighLabelY = 0;
        int mLabelHeight = 0;
    };

    explicit VelocityViewer(const std::string& name);
    ~VelocityViewer() override;

    /** "notes-height" (design units, 20 by default). */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    /** "SetSelectedVelocityRange" (int low, int high); other names go to the base. */
    bool CreateSlotOnDemand(const std::string& name) override;

    /** Stores the selection and repaints. */
    void SetSelectedVelocityRange(int low, int high);

    /** Replaces the base painting: the selection's ticks and labels only. */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The layout of the current selection at the current size and fonts. */
    Layout ComputeLayout() const;

    int GetLowVelocity() const { return mLow; }

    int GetHighVelocity() const { return mHigh; }

    float GetNotesHeight() const { return mNotesHeight; }

private:
    float TextHeight(const std::string& text) const;
    int TickY(int velocity) const;

    int mLow = 0;
    int mHigh = 0;
    float mNotesHeight = 20.0f;
};
} // namespace Kestavo::JuceKestavoLib
