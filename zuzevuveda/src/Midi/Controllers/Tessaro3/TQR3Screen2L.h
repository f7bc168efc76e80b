#pragma once

#include "Midi/Controllers/SysexScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3Format.h"
#include "xml_tools.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class OutputHWManager;
class SysexShared;

/**
 * The keyboard's two-line screen: two lines of text, each with an optional colour, and optional
 * left and right icons. It sends identifier 17 with both icons, 16 with the left one alone, else
 * 14 in value mode or 12 (a right icon alone is not sent). Its lines come from the description and
 * its slots; the preset, parameter and popup screens build theirs in UpdateContent.
 *
 * Timer 1 is the 250 ms delay before the split shortcut's text goes away.
 * Slots: "SetLineText" (text, index 0 or 1), "DisplaySplitShortcut" (int: > 0 shown).
 * @thread message
 */
class TQR3Screen2L : public SysexScreen
{
public:
    enum TimerId : int
    {
        kSplitShortcutTimer = 1,
    };

    static constexpr int kSplitShortcutReleaseMs = 250;
    static constexpr const char* kSplitShortcutText = "PRESS A KEY TO SET SPLIT POINT";

    /** Throws "[SYXML] Controller browser not initialized " without manager or browser. */
    TQR3Screen2L(std::string name, OutputHWManager* manager);
    ~TQR3Screen2L() override;

    /** Timer 1 ends the split shortcut's release delay; then the component's own handling. */
    void timerCallback(int timerId) override;

    void DisplayImpl() override;

    /** Nothing: the lines come from the description and the slots. */
    void UpdateContent(bool display) override;

    /**
     * `text-l1` and `text-l2` (constants resolved, cut at the first line feed, absent empty),
     * `color-l1` and `color-l2` (absent: no colour; a malformed colour throws the parser's text),
     * `icon-left` and `icon-right` ("edit", "delete", "settings"; anything else no icon).
     */
    void SetScreenAttributes(const XmlNode* node, const SysexShared& shared);

    /** Index 0 line 1, 1 line 2, the text cut at its first line feed; another index is logged
        and changes nothing. */
    void SetLineText(int32_t index, const std::string& text);

    /** The same for the colours. */
    void SetLineColour(int32_t index, uint32_t colour, bool hasColour);

    /** A copy of line 1 or 2; another index is logged and gives an empty line. */
    TQR3Format::Line GetLine(int32_t index) const;

    std::optional<uint16_t> GetLeftIcon() const { return mLeftIcon; }

    std::optional<uint16_t> GetRightIcon() const { return mRightIcon; }

    uint16_t GetSelectedIcon() const { return mSelectedIcon; }

    bool IsValueMode() const { return mValueMode; }

    bool IsSplitShortcutShown() const { return mSplitShortcutShown; }

    /** The text up to its first line feed. */
    static std::string CutAtLineFeed(const std::string& text);

protected:
    /** The "DisplaySplitShortcut" slot: shows at once, goes away 250 ms after the release. */
    void DisplaySplitShortcut(int value);

    bool mSplitShortcutShown = false;
    TQR3Format::Line mLine1;
    TQR3Format::Line mLine2;
    std::optional<uint16_t> mLeftIcon;
    std::optional<uint16_t> mRightIcon;
    uint16_t mSelectedIcon = 0;          // 0 none, 1 or 2
    bool mValueMode = false;             // a parameter screen showing a value
    OutputHWManager* mManager = nullptr; // not owned; the one the screen was made with
};
} // namespace Kestavo::ZuzevuvEda
