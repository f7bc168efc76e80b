#pragma once

#include "widgets/basic/CableInput.h"
#include "widgets/basic/CableOutput.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A cable connector that counts its connections and draws a ring around itself while the ring is
 * shown: a circle of diameter 2/3 of the shorter side, centred, 0.08 of that side thick, in the
 * highlight colour (lighter, 40 % towards white, and 1.5 times as thick while highlighted). The
 * operations check nothing: adding to a full connector or removing from an empty one just moves
 * the count. The cable manager treats these connectors as plain ones, so nothing drives the rings
 * yet. @thread message
 */
class IStackableCableIO
{
public:
    virtual ~IStackableCableIO() = default;

    /** Books a connection; gives the output's count before it, 0 for an input. */
    virtual int32_t AddConnection() = 0;
    virtual void RemoveConnection() = 0;
    virtual bool CanAddConnection() = 0;
    virtual int32_t GetConnectionCount() = 0;

    void SetRingShown(bool shown) { mRingShown = shown; }

    bool IsRingShown() const { return mRingShown; }

    void SetRingHighlighted(bool highlighted) { mRingHighlighted = highlighted; }

    bool IsRingHighlighted() const { return mRingHighlighted; }

    juce::Colour GetHighlightColour() const { return mHighlightColour; }

    void SetHighlightColour(juce::Colour colour) { mHighlightColour = colour; }

    /** The slot "SetHighlightColor": the text as a base-16 unsigned number (std::stoul), taken
        as 0xAARRGGBB; text that does not parse or does not fit 32 bits gives 0x00FFFFFF. Used at
        the next paint; nothing repaints here. */
    void SetHighlightColourText(const std::string& text);

    /** The ring of a width x height connector, when it is shown. */
    void PaintRing(juce::Graphics& g, int width, int height) const;

protected:
    IStackableCableIO(int32_t value, int32_t maximum, juce::Colour highlight)
        : mValue(value)
        , mMaximum(maximum)
        , mHighlightColour(highlight)
    {
    }

    bool mRingShown = false;
    bool mRingHighlighted = false;
    // The output's connection count, or the input's free flag (1: free).
    int32_t mValue;
    // The output's largest count.
    int32_t mMaximum;
    juce::Colour mHighlightColour;
};

/** A cable input ("stackable_cableinput") that takes one connection. Its parameter is the first
    id of its list forms; "none-index" and "bypass-index" as a plain input's. */
class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    static constexpr uint32_t kDefaultHighlight = 0x99FF0000u;

    StackableCableInput(const std::string& name, int32_t paramId, int32_t noneIndex,
                        int32_t bypassIndex);

    /** The list forms, "none-index", "bypass-index" and "highlight-color" (node, then style). */
    static std::unique_ptr<StackableCableInput> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    int32_t AddConnection() override;
    void RemoveConnection() override;
    bool CanAddConnection() override;
    int32_t GetConnectionCount() override;

    void PaintSmartComponent(juce::Graphics& g) override;
};

/** A cable output ("stackable_cableoutput") that takes up to "stack-max" connections. */
class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    static constexpr uint32_t kDefaultHighlight = 0x9900FF29u;

    StackableCableOutput(const std::string& name, std::string target, int32_t maximum,
                         juce::Colour cableColour);

    /** "out-target" (the node's own, required, constants resolved), "stack-max" (an expression,
        truncated, 1 by default), then "cable-color" and "highlight-color" (node, then style). */
    static std::unique_ptr<StackableCableOutput>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    int32_t AddConnection() override;
    void RemoveConnection() override;
    bool CanAddConnection() override;
    int32_t GetConnectionCount() override;

    int32_t GetMaximum() const { return mMaximum; }

    void PaintSmartComponent(juce::Graphics& g) override;
};
} // namespace Kestavo::JuceKestavoLib
