#pragma once

#include "widgets/modulation/IModulationEditor.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class BasicShared;
} // namespace DeclarativeUI

/**
 * The source editor's attributes, read after the popup's sizes (unscaled pixels; every use
 * multiplies them by the render scale). Checks, in this order, each a CException of
 * SourceEditorAttributes::SourceEditorAttributes: one "src-colors" colour per source, "src-tooltips"
 * empty or one per source, every "src-bipolar" index below the source count; "max-knob-per-row"
 * (at most 255 by its reader) must be at least 1, since the layout divides by it.
 */
struct SourceEditorAttributes
{
    SourceEditorAttributes(const XmlNode* node, uint32_t sourceCount,
                           DeclarativeUI::SShared& shared);

    int32_t mKnobSize = 60;
    int32_t mSidechainKnobSize = 30;
    int32_t mSpaceBetweenKnobs = 0;
    uint8_t mMaxKnobPerRow = 4;
    float mBackgroundBorderThickness = 0.0f;
    float mBackgroundCornerSize = 0.0f;
    int32_t mBackgroundMargin = 15;
    int32_t mMargin = 10;
    std::vector<juce::Colour> mSrcColours;
    std::vector<std::string> mSrcTooltips;
    std::vector<uint8_t> mSrcDisplayed;
    /** One flag per source. */
    std::vector<bool> mSrcBipolar;
    juce::Colour mSidechainZoneColour{0xff2b2b2bu};
};

/**
 * The popup shown over a modulation destination, one amount knob per modulation that reaches it,
 * coloured by its source. The destination editor reaches it by name for the source colours and
 * for the targets of a destination.
 *
 * Slots: "SetSrcIsBipolar" (source, on), "SetSrcTooltip" (text, source) and "SetSrcColor"
 * (colour text, source), the colour parsed with the GUI's colour and text constants as they were
 * when the editor was built; a source index out of range (negative ones too) changes nothing.
 * @thread message
 */
class SourceEditorBase : public IModulationEditor, public SourceEditorAttributes
{
public:
    SourceEditorBase(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~SourceEditorBase() override;

    const std::vector<juce::Colour>& GetSourceColours() const { return mSrcColours; }

    const std::vector<std::string>& GetSourceTooltips() const { return mSrcTooltips; }

    /** Whether the source's bit of the bipolar set is on (false beyond the set). */
    bool IsSourceBipolar(uint32_t source) const;

    /** Shows on the destination's drag destinations the modulation of the source whose amount
        (and activation) parameter is paramId. Nothing without drag destinations. */
    virtual void ShowTargetsForDestination(uint32_t destination, int32_t source, int32_t paramId);

    /** Hides the targets of the destination's drag destinations. */
    virtual void HideTargetsForDestination(uint32_t destination);

private:
    void SetSrcColour(const std::string& text, int source);

    /** The GUI's constants, copied at construction for the colour slot. */
    std::unique_ptr<DeclarativeUI::BasicShared> mColourTable;
};
} // namespace Kestavo::JuceKestavoLib
