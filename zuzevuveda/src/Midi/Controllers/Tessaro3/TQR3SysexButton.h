#pragma once

#include "Midi/Controllers/SysexButton.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
/**
 * One of the eight soft buttons under the keyboard's screen. Index 0 to 7 addresses a button; its
 * messages carry index + 1 (1 to 8). A button shows either an icon or up to two texts cut to 10
 * bytes, in a style byte the keyboard draws from `style`, the toggle state and whether it has an
 * icon. Hiding a ready button sends its clearing message (key 0 = 0).
 *
 * Attributes, besides those of SysexButton: `style` ("folded", "active", "active-tab",
 * "active-tab-colored", "on"; anything else plain), `icon` and `icon-active` (absent: `icon`).
 * @thread message
 */
class TQR3SysexButton : public SysexButton
{
public:
    enum Style : int32_t
    {
        kPlain = 0,
        kFolded = 1,
        kActive = 2,
        kActiveTab = 3,
        kActiveTabColoured = 4,
        kOn = 5,
    };

    /** The longest text a button shows, in the keyboard's characters (one byte each). */
    static constexpr size_t kMaxTextBytes = 10;

    explicit TQR3SysexButton(std::string name, std::optional<int32_t> index = std::nullopt);
    ~TQR3SysexButton() override;

    /** Logs an index outside 0 to 7 (the buttons counted from 1 in the text). */
    void OnBuildFinished(SysexShared& shared) override;

    /** The icon form or the text form of the button's message; nothing without index. */
    void DisplayImpl() override;

    void SetAttributes(const XmlNode* node, const SysexShared& shared) override;

    /** Main: the active text while toggled (when there is one), else the text. Not main: none. */
    virtual std::string GetDisplayText(bool main) const;

    static Style StyleFromName(std::string_view name);

    /** The button icon of a name; none for any other text. */
    static std::optional<uint16_t> IconFromName(std::string_view name);

    /** Key 0 of the button's messages. */
    static uint8_t WireStyle(Style style, bool toggled, bool hasIcon);

    Style GetStyle() const { return mStyle; }

    const std::optional<uint16_t>& GetIcon() const { return mIcon; }

    const std::optional<uint16_t>& GetActiveIcon() const { return mActiveIcon; }

protected:
    /** Sends the clearing message of a ready button with an index. */
    void OnHidden();

    Style mStyle = kPlain;
    std::optional<uint16_t> mIcon;
    std::optional<uint16_t> mActiveIcon;
};
} // namespace Kestavo::ZuzevuvEda
