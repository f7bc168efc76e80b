#pragma once

#include "CSingleton.h"

#include <juce_graphics/juce_graphics.h>
#include <map>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The process-wide table of named interface colours ("popupmenu-bg", "window-title-text", ...):
 * code asks it for a colour by name instead of hard-coding one, and the global look-and-feel file
 * may change any row. The 23 rows are fixed at creation; only their values change. Destroying the
 * global look-and-feel releases the instance, so the next use starts from the defaults again.
 * @thread message (creation and release are serialised by the singleton)
 */
class AColour : public CSingleton<AColour>
{
public:
    /** The row's colour; an unknown name logs "Colour " + name + " not found." (gui, error) and
        gives opaque red. */
    juce::Colour GetColour(std::string_view name) const;

    /** Replaces the row's colour; an unknown name throws "Colour " + name + " not defined." and
        adds nothing. */
    void SetColour(std::string_view name, juce::Colour colour);

    const std::map<std::string, juce::Colour, std::less<>>& GetColours() const { return mColours; }

    /** A 100 x 100 swatch of a colour text (hexadecimal or a colour name): a filled disc, or a
        ring 10 wide around the middle 70 x 70 when not filled. A text that does not parse
        throws CException "Attribute color malformed " + text. @thread message */
    static juce::Image CreateColourImage(std::string_view colourText, bool filled);

private:
    friend class CSingleton<AColour>;
    AColour();

    std::map<std::string, juce::Colour, std::less<>> mColours;
};
} // namespace Kestavo::JuceKestavoLib
