#pragma once

#include "CSingleton.h"
#include "Utils/AttributeList.h"
#include "lookandfeel/CaseChecker.h"

#include <juce_graphics/juce_graphics.h>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The editor's fonts by name. A name that is an installed typeface family (or one of JUCE's
 * placeholders "<Sans-Serif>", "<Serif>", "<Monospaced>") gives that font; any other name is the
 * file name of a font shipped in the resources' "fonts/" folder, read once and then served from
 * the cache. It also remembers under which name each typeface was first asked for, so attribute
 * getters give back the name the GUI XML used. Font file paths go through the case check.
 * @thread message (only the creation of the instance is locked)
 */
class AFont : public CSingleton<AFont>, public CaseChecker
{
public:
    /** The font for a name, height 14 for fonts read from files. Throws CException when the name
        is neither an installed typeface nor a readable file of "fonts/" (see LoadFont). */
    juce::Font GetFont(std::string_view name);

    /** The name under which the font's typeface was first requested; for a typeface never
        served here, its own name. */
    std::string GetFontName(const juce::Font& font) const;

    /** Reads "fonts/" + name from the resource folders and makes a typeface of its bytes that
        draws the characters the font lacks from the system's fonts (FallbackTypeface). Throws
        "Font " + name + " not existing on folder fonts/", "Failed to open file " + path, or
        "Font file " + path + " is not a readable font" when FreeType rejects the bytes. */
    juce::Typeface::Ptr LoadFont(std::string_view name);

    /** The installed families followed by the three placeholders, fixed at creation. */
    const std::vector<std::string>& GetAvailableNames() const { return mAvailableNames; }

private:
    friend class CSingleton<AFont>;
    AFont();

    bool IsAvailable(std::string_view name) const;

    std::map<std::string, juce::Font, std::less<>> mFontCache;
    std::vector<std::string> mAvailableNames;
    std::unordered_map<std::string, std::string, AttributeNameHash, std::equal_to<>>
        mRequestedNames;
};
} // namespace Kestavo::JuceKestavoLib
