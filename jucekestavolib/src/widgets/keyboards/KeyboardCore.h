#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class Component;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * What the keyboards drawn from key pictures ("keyboard" and "eight-positions-keyboard") share:
 * the attributes both read alike, the key range, the order their key parts are stacked in and the
 * glide from one key onto another. Each keyboard names itself (kind: "Keyboard",
 * "EightPositionsKeyboard") at the head of its refusals, CException "<kind> <name>: ...".
 * @thread message
 */
namespace KeyboardCore
{
/** "nb-keys" lies in 1 .. kMaxKeys. */
inline constexpr int32_t kMaxKeys = 128;

/** The attributes of the node itself that both keyboards read. */
struct Attributes
{
    /** The lowest key's parameter; the next keys take the next ids in note order. */
    int32_t mFirstParamId = -1;
    std::string mImagePath;
    int32_t mMidiFirst = 0;
    int32_t mKeyCount = 0;
    float mScaleKeysPosX = 1.0f;
    bool mTransparency = false;
};

/**
 * "param" (required: the lowest key's parameter, refused when the controller does not know it),
 * "img-path", "midi-first" and "nb-keys" (required, decimal), "scale-keys-pos-x" (1, a number)
 * and "transparency" (an integer flag), constants resolved. The key count is checked when the
 * keyboard is made (CheckKeyCount).
 */
Attributes ReadAttributes(const XmlNode* node, const std::string& kind, const std::string& name,
                          DeclarativeUI::SShared& shared);

/** A decimal integer attribute; a text without a leading number (or beyond int) is refused. */
int32_t DecimalAttribute(const std::string& kind, const std::string& component, const char* name,
                         const std::string& text);

/** An attribute of the node itself that is true when its integer is above 0; false when absent. */
bool FlagAttribute(const XmlNode* node, const char* name, DeclarativeUI::SShared& shared);

/** Refuses a key count outside 1 .. kMaxKeys. */
void CheckKeyCount(const std::string& kind, const std::string& name, int32_t keyCount);

/** The value limited to the int32 range. */
int32_t Saturate(int64_t value);

/** A value truncated toward zero into the int32 range; 0 for no number. */
int32_t SaturatingTrunc(double value);

/**
 * Stacks the parts of count keys from the note first on: the upper parts of the inner keys over
 * their neighbours' lower parts, from both ends towards the middle, so that every key's visible
 * parts are the ones that take its presses. part(note, lower) is the part to bring to the front,
 * null where the keyboard has none; it never takes the keyboard focus from the editor.
 */
void StackKeyParts(int32_t first, int32_t count,
                   const std::function<juce::Component*(int32_t note, bool lower)>& part);

/** The parts of one note's key, made before any joins the keyboard. */
template <typename Key> struct MadeKey
{
    int32_t mNote = 0;
    std::unique_ptr<Key> mUpper;
    /** Null for a key of one part. */
    std::unique_ptr<Key> mLower;
};

/**
 * The keys of every note of keys (a map from the note, in note order), all made first so that a
 * refused key leaves no half-built keyboard: make(note, info, id, keyName) makes one, id being
 * the note's parameter (firstParamId, then one id per key in note order, wrapping as the
 * controller's unsigned ids do: internal ids have the top bit set), keyName the keyboard's
 * name, "_" and the note.
 */
template <typename Key, typename Map, typename Make>
std::vector<MadeKey<Key>> MakeKeys(const Map& keys, const std::string& name, int32_t firstParamId,
                                   const Make& make)
{
    std::vector<MadeKey<Key>> made;
    made.reserve(keys.size());
    uint32_t rank = 0;
    for (const auto& [note, info] : keys)
    {
        const auto id = static_cast<int32_t>(static_cast<uint32_t>(firstParamId) + rank);
        made.push_back(make(note, info, id, name + "_" + std::to_string(note)));
        ++rank;
    }
    return made;
}

/**
 * A glide from the key of sourceNote onto the key target of note next, while playing sounds:
 * release() ends the sounding note; unless that deleted target, the next note is played at
 * velocity() through play(next, velocity). Both steps are logged.
 */
void GlideOnto(juce::Component& target, int32_t sourceNote, int32_t playing, int32_t next,
               const std::function<void()>& release, const std::function<int()>& velocity,
               const std::function<void(int32_t note, int velocity)>& play);
} // namespace KeyboardCore
} // namespace Kestavo::JuceKestavoLib
