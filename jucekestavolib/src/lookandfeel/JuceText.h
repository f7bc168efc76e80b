#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The one way from our UTF-8 texts to a juce::String. JUCE reads UTF-8 on trust: a broken
 * sequence makes it read and write past its buffers. Here every sequence that is not a character
 * becomes U+FFFD first (MakeValidUtf8), and so does NUL, which would end a juce::String early.
 * @thread any
 */
juce::String ToJuceString(std::string_view text);

/** ToJuceString of a C string (nullptr gives the empty string). */
juce::String ToJuceString(const char* text);

inline juce::String ToJuceString(const std::string& text)
{
    return ToJuceString(std::string_view(text));
}

/**
 * A juce::String that JUCE itself made from outside bytes (the clipboard of another X client,
 * a dropped text) as ToJuceString would have made it: JUCE keeps the broken sequences it reads,
 * and its later operations on such a string (retainCharacters, substring, replace) read past the
 * buffer or never end. The string's bytes are read up to its terminating NUL.
 * @thread any
 */
juce::String ToValidJuceString(const juce::String& text);
} // namespace Kestavo::JuceKestavoLib
