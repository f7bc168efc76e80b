/*
 * Keeps two lines, two optional icons and a value flag, and turns them into one message when
 * displayed. The setters change this state without sending, so their callers ask for the display,
 * as the "SetLineText" slot does. The split shortcut works through UpdateContent, which does
 * nothing here and is meant for derived screens to override; they can read mSplitShortcutShown
 * there to choose their text.
 */
#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"

#include "CLog.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/Tessaro3/TQR3Icons.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::string ResolvedText(const char* name, const XmlNode* node, const SysexShared& shared)
{
    const XmlAttribute* attribute =
        JuceKestavoLib::GetAttributeFromNodeOrStyle(name, node, nullptr);
    // Constants are resolved here, before the caller cuts the text, so a line feed inside a
    // constant's value also ends the line.
    return attribute != nullptr ? shared.ResolveConstant(JuceKestavoLib::AttributeText(attribute))
                                : std::string();
}

std::optional<uint32_t> Colour(const char* name, const XmlNode* node, const SysexShared& shared)
{
    const XmlAttribute* attribute =
        JuceKestavoLib::GetAttributeFromNodeOrStyle(name, node, nullptr);
    // An absent attribute stays distinct from a colour whose value is 0.
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return JuceKestavoLib::ParseColourAttribute(attribute, shared).getARGB();
}

std::optional<uint16_t> Icon(const char* name, const XmlNode* node)
{
    const XmlAttribute* attribute =
        JuceKestavoLib::GetAttributeFromNodeOrStyle(name, node, nullptr);
    // Both a missing attribute and an unknown icon name end up as no icon.
    return attribute != nullptr
               ? TQR3Format::ScreenIconFromName(JuceKestavoLib::AttributeText(attribute))
               : std::nullopt;
}
} // namespace

TQR3Screen2L::TQR3Screen2L(std::string name, OutputHWManager* manager)
    : SysexScreen(std::move(name), manager)
    , mManager(manager)
{
    RegisterSlot<void(const std::string&, int)>("SetLineText",
                                                [this](const std::string& text, int index)
                                                {
                                                    // The slot takes the text first, the method the
                                                    // index first.
                                                    SetLineText(index, text);
                                                    Display(true);
                                                });
    RegisterSlot<void(int)>("DisplaySplitShortcut",
                            [this](int value) { DisplaySplitShortcut(value); });
}

TQR3Screen2L::~TQR3Screen2L()
{
    // Stops a pending release delay so that it cannot call back into a destroyed screen.
    stopTimer(kSplitShortcutTimer);
}

void TQR3Screen2L::timerCallback(int timerId)
{
    if (timerId == kSplitShortcutTimer)
    {
        // The timer repeats until stopped, so stopping it here makes the delay fire once.
        // mSplitShortcutShown is already false by then, and the rebuild can bring back the normal
        // text.
        stopTimer(kSplitShortcutTimer);
        UpdateContent(true);
    }
    SysexScreen::timerCallback(timerId);
}

void TQR3Screen2L::DisplayImpl()
{
    using namespace TQR3Format;
    // Value mode counts only when there is no left icon, because the tests below replace this
    // identifier.
    uint16_t identifier = mValueMode ? MessageId::kTwoLineValueScreen : MessageId::kTwoLineScreen;
    if (mLeftIcon && mRightIcon)
    {
        identifier = MessageId::kTwoLineTwoIcons;
    }
    else if (mLeftIcon)
    {
        identifier = MessageId::kTwoLineLeftIcon;
    }
    Message message(identifier);
    AddLine(message, kLine1Key, mLine1);
    AddLine(message, kLine2Key, mLine2);
    if (mLeftIcon)
    {
        message.SetField(kLeftIconKey, ByteValue{static_cast<uint8_t>(*mLeftIcon & 0xFF)});
    }
    // The same condition as for identifier 17, so the right icon and the selection go out only in
    // the message made for two icons.
    if (mLeftIcon && mRightIcon)
    {
        message.SetField(kRightIconKey, ByteValue{static_cast<uint8_t>(*mRightIcon & 0xFF)})
            .SetField(kSelectedIconKey, ByteValue{static_cast<uint8_t>(mSelectedIcon & 0xFF)});
    }
    SendMessage(message.Serialize());
}

void TQR3Screen2L::UpdateContent(bool /*display*/)
{
}

void TQR3Screen2L::SetScreenAttributes(const XmlNode* node, const SysexShared& shared)
{
    mLine1.mText = CutAtLineFeed(ResolvedText("text-l1", node, shared));
    mLine2.mText = CutAtLineFeed(ResolvedText("text-l2", node, shared));
    // The pairs hold pointers to the lines, so the loop writes to the members and not to copies.
    for (const auto& [attribute, line] :
         {std::pair{"color-l1", &mLine1}, std::pair{"color-l2", &mLine2}})
    {
        const std::optional<uint32_t> colour = Colour(attribute, node, shared);
        // An absent colour also clears one set earlier, both its value and its flag.
        line->mColour = colour.value_or(0);
        line->mHasColour = colour.has_value();
    }
    mLeftIcon = Icon("icon-left", node);
    mRightIcon = Icon("icon-right", node);
}

void TQR3Screen2L::SetLineText(int32_t index, const std::string& text)
{
    if (index != 0 && index != 1)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, "Cannot change line text at index=", index,
                  " on TQR3Screen2L ", mName);
        return;
    }
    (index == 0 ? mLine1 : mLine2).mText = CutAtLineFeed(text);
}

void TQR3Screen2L::SetLineColour(int32_t index, uint32_t colour, bool hasColour)
{
    if (index != 0 && index != 1)
    {
        CLog::Log(kControllersCategory, LogLevel::Error,
                  "Cannot change line color at index=", index, " on TQR3Screen2L ", mName);
        return;
    }
    TQR3Format::Line& line = index == 0 ? mLine1 : mLine2;
    // The value is stored even when hasColour is false; the flag tells whether the line has a
    // colour.
    line.mColour = colour;
    line.mHasColour = hasColour;
}

TQR3Format::Line TQR3Screen2L::GetLine(int32_t index) const
{
    if (index != 0 && index != 1)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, "GetLine with wrong index ", index,
                  " on TQR3Screen2L ", mName);
        return {};
    }
    return index == 0 ? mLine1 : mLine2;
}

std::string TQR3Screen2L::CutAtLineFeed(const std::string& text)
{
    // Without a line feed find returns npos and the whole text is kept. "Piano\nBright" gives
    // "Piano", and a text starting with a line feed gives an empty one.
    return text.substr(0, text.find('\n'));
}

void TQR3Screen2L::DisplaySplitShortcut(int value)
{
    // Cancels a delay still running, so a press within 250 ms of the release keeps the shortcut:
    // values 1, 0, 1 in quick succession never reach the timer's rebuild.
    if (isTimerRunning(kSplitShortcutTimer))
    {
        stopTimer(kSplitShortcutTimer);
    }
    if (mSplitShortcutShown && value <= 0)
    {
        // Back to the normal text only after the delay, so that a quick re-press shows no gap.
        mSplitShortcutShown = false;
        startTimer(kSplitShortcutTimer, kSplitShortcutReleaseMs);
        return;
    }
    // Reached by a press, or by a release when the shortcut is not marked as shown; both rebuild
    // at once, without a delay.
    mSplitShortcutShown = value > 0;
    UpdateContent(true);
}
} // namespace Kestavo::ZuzevuvEda
