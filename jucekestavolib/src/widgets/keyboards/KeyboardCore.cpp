/*
 * Holds the parts of a picture keyboard that do not depend on its key class: reading and checking
 * attributes, finding the picture folder, saturating arithmetic, stacking two-part keys and
 * gliding between notes. Configuration errors are thrown with the widget's kind and name where the
 * caller supplies them. Stacking and gliding reach the keys through callbacks, so the caller keeps
 * its own table and press records.
 */
#include "widgets/keyboards/KeyboardCore.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Resources.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "graphics/KestavoImageManager.h"
#include "math/FloatToString.h"
#include "widgets/keyboards/IKeyboard.h"

#include <algorithm>
#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib::KeyboardCore
{
namespace
{
constexpr int32_t kKeyboardCoreIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

/** An attribute of the node itself, constants resolved; missing: the required-attribute text. */
std::string RequiredText(const XmlNode* node, const char* name, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, "");
    }
    return shared.ResolveConstant(AttributeText(attribute));
}
} // namespace

Attributes ReadAttributes(const XmlNode* node, const std::string& kind, const std::string& name,
                          DeclarativeUI::SShared& shared)
{
    Attributes read;
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    read.mFirstParamId = DeclarativeUI::ControlledParamId(params);
    // -1 covers two cases: a name that was given but matches no parameter, which the message
    // repeats, and no name at all, which counts as a missing attribute.
    if (read.mFirstParamId == -1)
    {
        if (!params.mMainParamName.empty())
        {
            KESTAVO_THROW(kind + " " + name + ": parameter not found: " + params.mMainParamName);
        }
        ThrowRequiredAttribute("param", "");
    }
    read.mImagePath = RequiredText(node, "img-path", shared);
    read.mMidiFirst =
        DecimalAttribute(kind, name, "midi-first", RequiredText(node, "midi-first", shared));
    read.mKeyCount = DecimalAttribute(kind, name, "nb-keys", RequiredText(node, "nb-keys", shared));
    if (const XmlAttribute* attribute = FindAttribute(node, "scale-keys-pos-x"))
    {
        const std::string text = shared.ResolveConstant(AttributeText(attribute));
        // std::logic_error is the base of both std::invalid_argument and std::out_of_range, so
        // unreadable and oversized numbers end in the same message. Without the attribute, the
        // default in Attributes stays.
        try
        {
            read.mScaleKeysPosX = ReadFloatText(text);
        }
        catch (const std::logic_error&)
        {
            KESTAVO_THROW(kind + " " + name + ": scale-keys-pos-x is not a number: " + text);
        }
    }
    read.mTransparency = FlagAttribute(node, "transparency", shared);
    return read;
}

int32_t DecimalAttribute(const std::string& kind, const std::string& component, const char* name,
                         const std::string& text)
{
    try
    {
        // std::stoi stops at the first character that does not fit, so "61x" gives 61, while "x61"
        // throws.
        return std::stoi(text);
    }
    catch (const std::logic_error&)
    {
        KESTAVO_THROW(kind + " " + component + ": " + name + " is not a decimal integer: " + text);
    }
}

bool FlagAttribute(const XmlNode* node, const char* name, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    // A missing attribute, 0 and negative numbers all mean false.
    return attribute != nullptr &&
           DeclarativeUI::LeadingInteger(shared.ResolveConstant(AttributeText(attribute))) > 0;
}

void CheckKeyCount(const std::string& kind, const std::string& name, int32_t keyCount)
{
    if (keyCount < 1 || keyCount > kMaxKeys)
    {
        KESTAVO_THROW(kind + " " + name + ": nb-keys must be between 1 and " +
                      std::to_string(kMaxKeys));
    }
}

KeyFolder FindKeyFolder(const std::string& imagePath, const std::string& marker)
{
    KeyFolder folder;
    folder.mRelative =
        ReplaceAll(imagePath, "__SIZE__", KestavoImageManager::GetInstance().GetSizeFolder());
    // The marker only takes part in the search and does not end up in mRelative. On failure
    // mRelative is kept, so the caller can name the folder in its message.
    folder.mFound =
        Resources::GetInstance().FindFile(folder.mRelative + marker, folder.mRoot, true);
    if (!folder.mFound)
    {
        folder.mRoot.clear();
    }
    return folder;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size test keeps a lone "/" intact and covers an empty path; "keys//" becomes "keys".
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}

void RefuseFoundKeys(int32_t keyCount, size_t found)
{
    KESTAVO_THROW("Nb keys in xml (" + std::to_string(keyCount) +
                  ") is different of nb resources files (" + std::to_string(found) + ")");
}

int32_t Saturate(int64_t value)
{
    // Clamped while still 64 bits wide, since narrowing first would already have lost the value:
    // 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, kIntMin, kKeyboardCoreIntMax));
}

int32_t SaturatingTrunc(double value)
{
    // NaN passes through std::clamp unchanged, and converting it to an integer is undefined, so it
    // is caught first. Infinities clamp to the limits, which double represents exactly; -2.7 gives
    // -2.
    if (std::isnan(value))
    {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(value), static_cast<double>(kIntMin),
                                           static_cast<double>(kKeyboardCoreIntMax)));
}

// Works from both ends towards the middle, and each call puts its key above those raised before.
// For notes 60 to 64 the order is upper 61 and 63, lower 60 and 64, upper 62 twice, lower 61 and
// 63, and finally lower 62 on top. Parts that the callback reports as null are skipped.
void StackKeyParts(int32_t first, int32_t count,
                   const std::function<juce::Component*(int32_t note, bool lower)>& part)
{
    const auto toFront = [&part](int32_t note, bool lower)
    {
        if (juce::Component* key = part(note, lower))
        {
            key->toFront(false);
        }
    };
    const int32_t n = count;
    const int32_t f = first;
    const auto bothWhite = [](int32_t a, int32_t b)
    { return !IsBlackKeyNote(a) && !IsBlackKeyNote(b); };
    for (int32_t i = 0; i < n / 2; ++i)
    {
        toFront(f + i + 1, false);
        toFront(f + n - 2 - i, false);
        toFront(f + i, true);
        toFront(f + n - 1 - i, true);
        // Between two white neighbours such as 64 and 65, the lower part just raised would cover
        // the next key's upper part, so that one is raised again.
        if (bothWhite(f + i, f + i + 1))
        {
            toFront(f + i + 1, false);
        }
        if (bothWhite(f + n - 1 - i, f + n - 2 - i))
        {
            toFront(f + n - 2 - i, false);
        }
    }
    // The middle key closes the stack; with a single key the loop does not run and this is the
    // only step.
    if (!IsBlackKeyNote(f + n / 2))
    {
        toFront(f + n / 2, true);
    }
}

void GlideOnto(juce::Component& target, int32_t sourceNote, int32_t playing, int32_t next,
               const std::function<void()>& release, const std::function<int()>& velocity,
               const std::function<void(int32_t note, int velocity)>& play)
{
    CLog::Log(kGuiEvent, LogLevel::Notice, "Drag kbd - release note ", playing);
    // The release can set off callbacks that delete the target. The checker notices this, and the
    // function then stops before velocity() or play() can use the dead component, leaving the old
    // note released and no new one sounding.
    const juce::Component::BailOutChecker checker(&target);
    release();
    if (checker.shouldBailOut())
    {
        return;
    }
    const int value = velocity();
    CLog::Log(kGuiEvent, LogLevel::Notice, "Drag event from ", sourceNote, " to ", next,
              "(velo:", value, ")");
    play(next, value);
}
} // namespace Kestavo::JuceKestavoLib::KeyboardCore
