#pragma once

// The colours of the slider views and features: the value that marks a colour as not given, and
// the colour a colour slot receives as text.

#include "CLog.h"
#include "Utils/BasicShared.h"
#include "lookandfeel/ColourText.h"

#include <cstdint>
#include <exception>
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Transparent white (ARGB): a colour attribute that was not given. */
inline constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

inline bool IsUnset(juce::Colour colour)
{
    return colour.getARGB() == kUnsetColour;
}

/** A colour slot's text (names and hexadecimal, no build context); logged and empty when it is
    no colour, since nothing may be thrown out of a slot. */
inline std::optional<juce::Colour> ParseColourSlot(const std::string& text, const char* slot)
{
    static const DeclarativeUI::BasicShared kNoConstants;
    try
    {
        return ParseColourValue(kNoConstants, text);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, slot, ": ", error.what());
        return std::nullopt;
    }
}
} // namespace Kestavo::JuceKestavoLib
