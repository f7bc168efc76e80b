/*
 * Turns a button's attributes, texts and toggle state into keyed messages for the keyboard.
 * SetAttributes resolves constants in the attribute text and looks the result up in two fixed
 * tables; DisplayImpl picks the normal or active icon and colour by mToggled, fills a Message key
 * by key and sends it. Both texts come from the virtual GetDisplayText, so a derived button can
 * add its own without touching the message layout. The constructor connects OnHidden to
 * mHiddenSignal.
 */
#include "Midi/Controllers/Tessaro3/TQR3SysexButton.h"

#include "CLog.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/Tessaro3/TQR3Format.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Utils/XMLUtils.h"

#include <array>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Plain has no entry: StyleFromName returns it for a name it does not find, so a style added to
// the enum but not here is read as plain.
constexpr std::array<std::pair<std::string_view, TQR3SysexButton::Style>, 5> kStyles{{
    {"folded", TQR3SysexButton::kFolded},
    {"active", TQR3SysexButton::kActive},
    {"active-tab", TQR3SysexButton::kActiveTab},
    {"active-tab-colored", TQR3SysexButton::kActiveTabColoured},
    {"on", TQR3SysexButton::kOn},
}};

constexpr std::array<std::pair<std::string_view, uint16_t>, 8> kButtonIcons{{
    {"arrow-top", 1},
    {"arrow-bottom", 2},
    {"validate", 15},
    {"delete", 16},
    {"favorite-empty", 17},
    {"favorite-filled", 18},
    {"search", 22},
    {"edit", 24},
}};

// Empty when the lookup finds no attribute, which SetAttributes must tell apart from a present but
// unknown name: the first leaves mStyle or mIcon as it was, the second overwrites it.
std::optional<std::string> ResolvedAttribute(const char* name, const XmlNode* node,
                                             const SysexShared& shared)
{
    const XmlAttribute* attribute =
        JuceKestavoLib::GetAttributeFromNodeOrStyle(name, node, nullptr);
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return shared.ResolveConstant(JuceKestavoLib::AttributeText(attribute));
}

/** Index + 1, of which the keyboard reads the low byte. */
uint16_t MessageIdOf(int32_t index)
{
    // Added in 64 bits because 1 more than the largest int32_t would overflow. Index 7 gives 8;
    // index 255 wraps to 0.
    return static_cast<uint16_t>((static_cast<int64_t>(index) + 1) & 0xFF);
}

/** The first characters the button shows, in the keyboard's characters (one byte each), so that
    the cut never splits a character of the UTF-8 text. */
std::string FirstBytes(const std::string& text)
{
    return ToHardwareText(text).substr(0, TQR3SysexButton::kMaxTextBytes);
}
} // namespace

TQR3SysexButton::TQR3SysexButton(std::string name, std::optional<int32_t> index)
    : SysexButton(std::move(name), index)
{
    mHiddenSignal.connect([this] { OnHidden(); });
}

TQR3SysexButton::~TQR3SysexButton() = default;

TQR3SysexButton::Style TQR3SysexButton::StyleFromName(std::string_view name)
{
    for (const auto& style : kStyles)
    {
        if (style.first == name)
        {
            return style.second;
        }
    }
    return kPlain;
}

std::optional<uint16_t> TQR3SysexButton::IconFromName(std::string_view name)
{
    for (const auto& icon : kButtonIcons)
    {
        if (icon.first == name)
        {
            return icon.second;
        }
    }
    return std::nullopt;
}

// The toggle state has no effect on kOn, nor on kPlain without an icon, and the icon counts for
// these two styles alone. A plain button gives 1 without an icon; with one it gives 10, or 12 when
// toggled.
uint8_t TQR3SysexButton::WireStyle(Style style, bool toggled, bool hasIcon)
{
    switch (style)
    {
        case kFolded:
            return toggled ? 6 : 4;
        case kActive:
            return toggled ? 3 : 2;
        case kActiveTab:
            return toggled ? 7 : 5;
        case kActiveTabColoured:
            return toggled ? 6 : 5;
        case kOn:
            return hasIcon ? 11 : 3;
        case kPlain:
        default:
            if (hasIcon)
            {
                return toggled ? 12 : 10;
            }
            return 1;
    }
}

void TQR3SysexButton::SetAttributes(const XmlNode* node, const SysexShared& shared)
{
    SysexButton::SetAttributes(node, shared);
    if (const std::optional<std::string> style = ResolvedAttribute("style", node, shared))
    {
        mStyle = StyleFromName(*style);
    }
    if (const std::optional<std::string> icon = ResolvedAttribute("icon", node, shared))
    {
        mIcon = IconFromName(*icon);
    }
    // Has to follow the reading of `icon`, whose result it falls back on. The fallback is for an
    // absent attribute only: an unknown name here leaves the active icon empty even when `icon` is
    // set.
    if (const std::optional<std::string> active = ResolvedAttribute("icon-active", node, shared))
    {
        mActiveIcon = IconFromName(*active);
    }
    else if (mIcon.has_value())
    {
        mActiveIcon = mIcon;
    }
}

void TQR3SysexButton::OnBuildFinished(SysexShared& shared)
{
    SysexButton::OnBuildFinished(shared);
    // Compared unsigned, so a negative index counts as too large.
    if (mIndex.has_value() && static_cast<uint64_t>(static_cast<int64_t>(*mIndex)) >= 8u)
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "[TQR3SysexButton] Index assignment must be within 1..8 (inclusive)");
    }
}

std::string TQR3SysexButton::GetDisplayText(bool main) const
{
    if (!main)
    {
        return {};
    }
    return mToggled && !mTextActive.empty() ? mTextActive : mText;
}

void TQR3SysexButton::DisplayImpl()
{
    using namespace TQR3Format;
    if (!mIndex.has_value())
    {
        return;
    }
    const std::optional<uint16_t>& icon = mToggled ? mActiveIcon : mIcon;
    const uint32_t colour = mToggled ? mColourActive : mColour;
    const bool hasColour = mToggled ? mHasColourActive : mHasColour;
    // The form follows mIcon, not the icon picked above, so a toggle does not switch a button
    // between icon and texts. If the active icon is empty, a toggled button keeps the icon form
    // and just leaves key 3 out.
    const bool iconForm = mIcon.has_value();

    Message message(MessageIdOf(*mIndex));
    message.SetField(0, ByteValue{WireStyle(mStyle, mToggled, iconForm)});
    if (!iconForm)
    {
        const std::string value = GetDisplayText(false);
        const std::string label = GetDisplayText(true);
        // Counts the non-empty texts: a label "Save" without a value gives 1, both together give
        // 2.
        const auto count = static_cast<uint8_t>((value.empty() ? 0 : 1) + (label.empty() ? 0 : 1));
        message.SetField(1, ByteValue{count});
        message.SetField(5, TextValue{FirstBytes(value)});
        message.SetField(6, TextValue{FirstBytes(label)});
    }
    message.SetField(2, ByteValue{static_cast<uint8_t>(hasColour ? 1 : 0)});
    if (icon.has_value())
    {
        message.SetField(3, ByteValue{static_cast<uint8_t>(*icon)});
    }
    if (hasColour)
    {
        message.SetField(4, ColourValue{colour});
    }
    SendMessage(message.Serialize());
}

void TQR3SysexButton::OnHidden()
{
    if (!mReady || !mIndex.has_value())
    {
        return;
    }
    TQR3Format::Message clear(MessageIdOf(*mIndex));
    // WireStyle returns 1 or more for every style, so 0 cannot be confused with a shown button.
    clear.SetField(0, TQR3Format::ByteValue{0});
    SendMessage(clear.Serialize());
    stopTimer(kRefreshTimer);
}
} // namespace Kestavo::ZuzevuvEda
