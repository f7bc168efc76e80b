/*
 * Shows short-lived values on the keyboard's screen, with mKind deciding both which event is
 * accepted and which message is built. HandleHardwareEvent copies the event's values into members,
 * marks the content as changed and asks for a display. DisplayImpl then builds the message from
 * those members, so "DisplayPopup" can send the last values again without a new event. The kind
 * has to be set before events arrive, since a plain popup takes none.
 */
#include "Midi/Controllers/Tessaro3/TQR3Popup.h"

#include "CLog.h"
#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/MidiNoteNames.h"
#include "Midi/OutputHWManager.h"
#include "lookandfeel/ColourText.h"

#include <exception>
#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
namespace
{
uint32_t SlotColour(IControllerBrowser* browser, int32_t part)
{
    // The cast gives null for a null browser as well as for another type, and both yield colour 0.
    const auto* controllerBrowser = dynamic_cast<const MidiControllerBrowser*>(browser);
    return controllerBrowser != nullptr ? controllerBrowser->GetSlotColour(part) : 0;
}
} // namespace

TQR3Popup::TQR3Popup(std::string name, OutputHWManager* manager)
    : TQR3Screen2L(std::move(name), manager)
{
    mSendOnlyOnChange = true;
    // The colour of slot 0 serves until "SetParamValueColor" brings another.
    mParamColour = SlotColour(mControllerBrowser, 0);
    RegisterSlot<void(const std::string&)>(
        "SetParamValueColor",
        [this](const std::string& text)
        {
            try
            {
                // mShared is read when the slot is called, so SetShared may come after
                // construction. The member is assigned only once parsing has returned, so a throw
                // leaves it untouched.
                mParamColour = mShared != nullptr
                                   ? JuceKestavoLib::ParseColourValue(*mShared, text).getARGB()
                                   : JuceKestavoLib::ParseColourTextOrThrow(text).getARGB();
            }
            catch (const std::exception& error)
            {
                // A colour text from a description or a keyboard file: the last good one stays.
                CLog::Log(kControllersCategory, LogLevel::Error, CutAtLineFeed(error.what()),
                          " on TQR3Popup ", mName);
            }
        });
    RegisterSlot<void()>("DisplayPopup",
                         [this]
                         {
                             // Marked by hand because this popup sends only on change; without the
                             // mark, unchanged content would not be shown again.
                             mContentChanged = true;
                             Display(true);
                         });
}

TQR3Popup::~TQR3Popup() = default;

TQR3Popup::Kind TQR3Popup::KindFromName(const std::string& name)
{
    // The comparison is exact, so "Param-Value" gives kPlain.
    if (name == "param-value")
    {
        return kParamValue;
    }
    if (name == "split-point")
    {
        return kSplitPoint;
    }
    if (name == "transpose-event")
    {
        return kTranspose;
    }
    return kPlain;
}

bool TQR3Popup::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    bool taken = false;
    // Both the event type and the popup's kind must match, so several popups can be offered the
    // same event and just the fitting one takes it.
    if (const auto* parameter = std::get_if<HardwareParameter>(&event->mPayload);
        parameter != nullptr && mKind == kParamValue)
    {
        mParamNotKnob = parameter->mNotKnob;
        mParamName = std::string(parameter->mName);
        mParamValueText = std::string(parameter->mValueText);
        mParamValue = parameter->mValue;
        taken = true;
    }
    else if (const auto* split = std::get_if<HardwareEvent::SplitPoint>(&event->mPayload);
             split != nullptr && mKind == kSplitPoint)
    {
        // The on state goes in the high byte and the note in the low one: on 1 with note 60 gives
        // 0x013C.
        mSplitValue = static_cast<uint16_t>((split->mOn << 8) | split->mNote);
        mLine2.mText = split->mOn != 0 ? "ON" : "OFF";
        taken = true;
    }
    else if (const auto* transpose = std::get_if<HardwareEvent::PartTranspose>(&event->mPayload);
             transpose != nullptr && mKind == kTranspose)
    {
        // The values are kept rather than formatted here; DisplayImpl makes the texts and the sign
        // from them.
        mTransposePart = transpose->mPart;
        mTransposeText = std::string(transpose->mValueText);
        mTransposition = transpose->mTransposition;
        mTransposeAmount = transpose->mValue;
        taken = true;
    }
    if (taken)
    {
        mContentChanged = true;
        Display(true);
    }
    return taken;
}

void TQR3Popup::DisplayImpl()
{
    using namespace TQR3Format;
    switch (mKind)
    {
        case kParamValue:
        {
            // Knobs and other controls differ in the message identifier alone; the fields are the
            // same.
            Message message(mParamNotKnob ? MessageId::kControlPopup : MessageId::kKnobPopup);
            message.SetField(kPopupValueTextKey, TextValue{CutAtLineFeed(mParamValueText)})
                .SetField(kPopupNameKey, TextValue{CutAtLineFeed(mParamName)})
                .SetField(kPopupValueKey, ByteValue{mParamValue})
                .SetField(kPopupHasColourKey, ByteValue{1})
                .SetField(kPopupColourKey, ColourValue{mParamColour});
            SendMessage(message.Serialize());
            return;
        }
        case kSplitPoint:
        {
            // Drops the on state, so 0x013C gives note 60 again.
            const uint8_t note = static_cast<uint8_t>(mSplitValue & 0xFF);
            // Bit 7 set means no note, as in the initial 0x80, and the name is then empty.
            const std::string noteName =
                (note & 0x80) != 0 ? std::string() : MidiNoteNames::GetName(note);
            // Built as a local copy: appending to mLine1 itself would add another note name at
            // each display.
            Line line1{CutAtLineFeed(mLine1.mText + " " + noteName), mLine1.mColour,
                       mLine1.mHasColour};
            Message message(MessageId::kPopup);
            AddLine(message, kLine1Key, line1);
            AddLine(message, kLine2Key, mLine2);
            SendMessage(message.Serialize());
            return;
        }
        case kTranspose:
        {
            // Part 2 gives "Part 2 - Transp" for a transposition and "Part 2 - Oct" otherwise.
            const Line line1{CutAtLineFeed("Part " + std::to_string(mTransposePart) +
                                           (mTransposition ? " - Transp" : " - Oct")),
                             mLine1.mColour, mLine1.mHasColour};
            const Line line2{CutAtLineFeed(mTransposeText),
                             SlotColour(mControllerBrowser, mTransposePart), true};
            // The amount's sign picks the code: -12 gives 81, 0 gives 82 and 7 gives 83. All three
            // fit the byte field.
            const uint8_t sign = mTransposeAmount < 0    ? kNegativeSign
                                 : mTransposeAmount == 0 ? kZeroSign
                                                         : kPositiveSign;
            Message message(MessageId::kTranspositionPopup);
            AddLine(message, kLine1Key, line1);
            AddLine(message, kLine2Key, line2);
            message.SetField(kSignKey, ByteValue{sign});
            SendMessage(message.Serialize());
            return;
        }
        // A value outside the enumerators is drawn like a plain popup.
        case kPlain:
        default:
        {
            Message message(MessageId::kPopup);
            AddLine(message, kLine1Key, mLine1);
            AddLine(message, kLine2Key, mLine2);
            SendMessage(message.Serialize());
            return;
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
