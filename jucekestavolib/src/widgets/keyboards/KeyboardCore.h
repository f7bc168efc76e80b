#pragma once

#include "xml_tools.h"

#include <cstddef>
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

/** Where a keyboard's key pictures are: the resource folder root that holds relative, the
    "img-path" with "__SIZE__" replaced by the image manager's size folder. */
struct KeyFolder
{
    /** False when no resource folder holds it (mRoot is then empty). */
    bool mFound = false;
    std::string mRoot;
    std::string mRelative;
};

/** The key folder of imagePath, found by the file relative + marker (marker empty: the folder
    itself) in the resource folders. */
KeyFolder FindKeyFolder(const std::string& imagePath, const std::string& marker);

/** path without its trailing "/"s (a lone "/" stays): the prefix the pictures are stored under. */
std::string WithoutTrailingSlashes(std::string path);

/** Refuses a key count outside 1 .. kMaxKeys. */
void CheckKeyCount(const std::string& kind, const std::string& name, int32_t keyCount);

/** CException "Nb keys in xml (<keyCount>) is different of nb resources files (<found>)". */
[[noreturn]] void RefuseFoundKeys(int32_t keyCount, size_t found);

/** Refuses a key table (from the pictures found) that does not hold keyCount keys, emptying it
    first so that no half-read table stays. */
template <typename Map> void CheckFoundKeys(Map& keys, int32_t keyCount)
{
    if (static_cast<int64_t>(keys.size()) != keyCount)
    {
        const size_t found = keys.size();
        keys.clear();
        RefuseFoundKeys(keyCount, found);
    }
}

/** One press that has not been released, under the note of the key pressed. */
struct PressedKey
{
    /** The note sounding for this press. */
    int32_t mPlayingNote = 0;
    /** The pointer in keyboard pixels when the sounding note last changed; -1 until then. */
    int32_t mLastX = -1;
    int32_t mLastY = -1;
};

/** The press of the key parent now sounds note; a new press starts at last position -1, -1, one
    that exists keeps its positions. */
template <typename Presses> void SoundNote(Presses& presses, int32_t parent, int32_t note)
{
    presses.try_emplace(parent).first->second.mPlayingNote = note;
}

/** The note the press of the key parent sounds; -1 when that key is not pressed. */
template <typename Presses> int32_t SoundingNote(const Presses& presses, int32_t parent)
{
    const auto pressed = presses.find(parent);
    return pressed != presses.end() ? pressed->second.mPlayingNote : -1;
}

/**
 * Where a keyboard's key table (a map from the note to Info) points at a note's key parts, the
 * keyboard's children: upper, the part that writes the note's parameter (the whole key for a key
 * of one part), and lower, null for a key of one part.
 */
template <typename Info, typename Key> struct KeyParts
{
    Key* Info::*mUpper;
    Key* Info::*mLower;

    /** The note's upper part; null for a note the table lacks or whose key is not built. */
    template <typename Map> Key* Upper(const Map& keys, int32_t note) const
    {
        const auto found = keys.find(note);
        return found != keys.end() ? found->second.*mUpper : nullptr;
    }

    /** The note's part to bring to the front (StackKeyParts); null where there is none. */
    template <typename Map> Key* Part(const Map& keys, int32_t note, bool lower) const
    {
        const auto found = keys.find(note);
        if (found == keys.end())
        {
            return nullptr;
        }
        return found->second.*(lower ? mLower : mUpper);
    }

    /** Whether key is one of the parts the table holds for its note. */
    template <typename Map> bool Holds(const Map& keys, int32_t note, const Key* key) const
    {
        const auto found = keys.find(note);
        return found != keys.end() &&
               (found->second.*mUpper == key || found->second.*mLower == key);
    }

    /** act(part) for every part built, note by note, the upper part first. */
    template <typename Map, typename Act> void ForEach(const Map& keys, const Act& act) const
    {
        for (const auto& entry : keys)
        {
            for (Key* part : {entry.second.*mUpper, entry.second.*mLower})
            {
                if (part != nullptr)
                {
                    act(*part);
                }
            }
        }
    }

    /** Every part forgotten, before the keyboard deletes its children. */
    template <typename Map> void ForgetAll(Map& keys) const
    {
        for (auto& entry : keys)
        {
            entry.second.*mUpper = nullptr;
            entry.second.*mLower = nullptr;
        }
    }

    /** A part deleted by someone else forgotten wherever the table points at it. */
    template <typename Map, typename Deleted> void Forget(Map& keys, const Deleted* part) const
    {
        for (auto& entry : keys)
        {
            for (Key* Info::*member : {mUpper, mLower})
            {
                if (entry.second.*member == part)
                {
                    entry.second.*member = nullptr;
                }
            }
        }
    }
};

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
