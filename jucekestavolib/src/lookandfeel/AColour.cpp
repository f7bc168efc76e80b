/*
 * Fills a map of named colours from a built-in table, then serves lookups and replacements against
 * it. Rows are added only in the constructor, so an unknown name shows up as red when read and as
 * an exception when written. The swatch drawing stands apart and uses no row of the table.
 */
#include "lookandfeel/AColour.h"

#include "CException.h"
#include "CLog.h"
#include "lookandfeel/ColourText.h"

namespace Kestavo::JuceKestavoLib
{
AColour::AColour()
{
    // Values are 0xAARRGGBB, so 0x00FFFFFF is a fully transparent white, not an opaque one.
    static constexpr std::pair<const char*, uint32_t> kDefaults[] = {
        {"combobox-text", 0xFFFFFFFF},
        {"combobox-bg", 0xFF050505},
        {"popupmenu-bg", 0xFF2E3033},
        {"popupmenu-active-bg", 0xFF1B1C1F},
        {"popupmenu-text", 0xFFF0F0F0},
        {"popupmenu-active-text", 0xFFFFFFFF},
        {"popupmenu-separator-color", 0xFFF0F0F0},
        {"popupmenu-header-color", 0xFFF0F0F0},
        {"scrollbar-bg", 0x00FFFFFF},
        {"scrollbar-thumb", 0xFF878584},
        {"label-passive", 0xFF7AACDE},
        {"label-active-blue", 0xFFBFDFFF},
        {"label-active-orange", 0xFFFF9900},
        {"bg-darkblue", 0xFF0F1D2A},
        {"kestavo-darkgrey", 0xFF1A1A1A},
        {"kestavo-grey", 0xFFD1D1D1},
        {"kestavo-blue", 0xFF008FF7},
        {"sc-default-text", 0xFF000000},
        {"sc-hover", 0x00FFFFFF},
        {"window-bg", 0xFF27272D},
        {"window-title-text", 0xFFB3B3B3},
        {"window-title-text-inactive", 0xFFB3B3B3},
        {"window-title-bg", 0xFF111015},
    };
    for (const auto& [name, argb] : kDefaults)
    {
        mColours.emplace(name, juce::Colour(argb));
    }
}

juce::Colour AColour::GetColour(std::string_view name) const
{
    // The map's transparent comparison (std::less<>) lets a string_view be looked up without
    // building a std::string.
    const auto found = mColours.find(name);
    if (found == mColours.end())
    {
        CLog::Log("gui", LogLevel::Error, "Colour ", name, " not found.");
        return juce::Colour(0xFFFF0000u);
    }
    return found->second;
}

void AColour::SetColour(std::string_view name, juce::Colour colour)
{
    const auto found = mColours.find(name);
    if (found == mColours.end())
    {
        KESTAVO_THROW("Colour " + std::string(name) + " not defined.");
    }
    found->second = colour;
}

juce::Image AColour::CreateColourImage(std::string_view colourText, bool filled)
{
    const std::optional<juce::Colour> colour = ParseColourText(colourText);
    if (!colour)
    {
        KESTAVO_THROW("Attribute color malformed " + std::string(colourText));
    }
    constexpr int kSide = 100;
    // The last argument clears the pixels, which leaves everything outside the disc or ring
    // transparent.
    juce::Image image(juce::Image::ARGB, kSide, kSide, true);
    juce::Graphics g(image);
    g.setColour(*colour);
    if (filled)
    {
        g.fillEllipse(0.0f, 0.0f, kSide, kSide);
    }
    else
    {
        // The line is centred on the outline of the 15 to 85 box, so the ring reaches from 10 to
        // 90 and its hole from 20 to 80.
        g.drawEllipse(15.0f, 15.0f, 70.0f, 70.0f, 10.0f);
    }
    return image;
}
} // namespace Kestavo::JuceKestavoLib
