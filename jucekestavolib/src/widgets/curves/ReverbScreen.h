#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "reverb-screen": a room drawn as a box in perspective, a back rectangle and a smaller front
 * one joined at their corners, filled and outlined in "color" (default opaque grey). Parameter 0
 * sets the size (the box spans half of the widget at 0, all of it at 1), parameter 1 the fill's
 * opacity (alpha opacity x 0.5; the colour's own alpha is the outline's). Display only.
 * @thread message
 */
class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kEntryCount = 2;

    /** Throws CException when ids holds fewer than two entries. */
    ReverbScreen(const std::string& name, juce::Colour colour,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids);
    ~ReverbScreen() override;

    static std::unique_ptr<ReverbScreen> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;

    /** The box of a size value in a widget of width x height: both rectangles and the four
        joints as 0.5-wide shapes, one path. */
    static juce::Path MakeBox(float size, int width, int height);

    /** The fill's alpha byte of an opacity value (alpha opacity x 0.5, halves to even). */
    static uint8_t FillAlpha(float opacity);

    float GetSize() const { return mSize; }

    float GetOpacity() const { return mOpacity; }

    juce::Colour GetColour() const { return mColour; }

private:
    void ReadValues();

    std::vector<int32_t> mIds;
    juce::Colour mColour;
    float mSize = 0.0f;
    float mOpacity = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
