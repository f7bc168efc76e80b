#include "Midi/OutputActionExecutors.h"

#include "CLog.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/IMidiOutputPort.h"
#include "Midi/OutputMidiManager.h"

#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>
#include <sstream>
#include <string>

namespace Kestavo::ZuzevuvEda::OutputActionExecutors
{
namespace
{
constexpr int32_t kFullOn = 127;

bool Debug()
{
    return CLog::IsEnabled(kMidiCategory, LogLevel::Debug);
}

/** The value's float; 0 for data and for a value that is not a number. */
float FloatOf(const ParamValue& value)
{
    if (!value.IsFloat())
    {
        return 0.0f;
    }
    const float x = value.GetFloat();
    return std::isnan(x) ? 0.0f : x;
}

/** clamp(trunc(n x x), low, high), decided before any conversion so infinities clamp. */
int32_t TruncClamp(float x, int32_t n, int32_t low, int32_t high)
{
    const float product = static_cast<float>(n) * x;
    if (!(product >= static_cast<float>(low)))
    {
        return low;
    }
    if (product >= static_cast<float>(high))
    {
        return high;
    }
    return static_cast<int32_t>(std::trunc(product));
}

int32_t SevenBitValue(const OutputAction& action, float x)
{
    if (action.mOnValue >= 0)
    {
        return action.mOnValue;
    }
    const int32_t n = action.mDiscreteValueCount;
    return n > 0 ? TruncClamp(x, n, 0, n - 1) : n < 0 ? 0 : TruncClamp(x, 128, 0, 127);
}

int32_t FourteenBitValue(const OutputAction& action, float x)
{
    if (action.mOnValue >= 0)
    {
        return action.mOnValue;
    }
    const int32_t n = action.mDiscreteValueCount;
    return n > 0 ? TruncClamp(x, n, 0, n - 1) : n < 0 ? 0 : TruncClamp(x, 16384, 0, 16383);
}

int32_t PropertyValue(const OutputAction& action, float x)
{
    const int32_t n = action.mDiscreteValueCount == 0 ? 128 : action.mDiscreteValueCount;
    return n < 0 ? 0 : TruncClamp(x, n, 0, n - 1);
}

int32_t OnValue(const OutputAction& action)
{
    return action.mOnValue >= 0 ? action.mOnValue : kFullOn;
}

size_t SelectedIndex(size_t count, float x)
{
    return count > 0 ? static_cast<size_t>(TruncClamp(x, static_cast<int32_t>(count), 0,
                                                      static_cast<int32_t>(count) - 1))
                     : 0;
}

std::string JoinIds(const std::vector<uint32_t>& ids)
{
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        text += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    }
    return text;
}

uint8_t Low8(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

uint8_t Sub(const OutputAction& action)
{
    return action.mSubCommandId < 0 ? 0 : Low8(action.mSubCommandId);
}

/**
 * Sends the messages of one executor call: the bytes between F0 and F7 masked to 7 bits (a byte
 * of 0x80 or more there would be a command of its own to the keyboard), a change logged once.
 */
class Sender
{
public:
    Sender(IMidiOutputPort& port, const char* executor)
        : mPort(port)
        , mExecutor(executor)
    {
    }

    void Send(MidiBytes bytes)
    {
        bool masked = false;
        for (size_t i = 1; i + 1 < bytes.size(); ++i)
        {
            if ((bytes[i] & 0x80) != 0)
            {
                bytes[i] &= 0x7F;
                masked = true;
            }
        }
        if (masked && !mWarned)
        {
            mWarned = true;
            CLog::Log(kMidiCategory, LogLevel::Warning, mExecutor,
                      ": bytes of 0x80 or more sent masked to 7 bits");
        }
        static_cast<void>(
            mPort.SendMidiMessage(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()))));
    }

private:
    IMidiOutputPort& mPort;
    const char* mExecutor;
    bool mWarned = false;
};

/** F0 00 3A 5C 7F 42, group, then the rest. */
MidiBytes Device(std::initializer_list<uint8_t> rest)
{
    MidiBytes bytes(kHardwareSysExHeader.begin(), kHardwareSysExHeader.end());
    bytes.insert(bytes.end(), {0x7F, 0x42});
    bytes.insert(bytes.end(), rest);
    return bytes;
}

MidiBytes Short(uint8_t command, int32_t item, int32_t value)
{
    MidiBytes bytes(kHardwareSysExHeader.begin(), kHardwareSysExHeader.end());
    bytes.insert(bytes.end(), {0x02, command, 0x03, static_cast<uint8_t>(item & 0x7F),
                               static_cast<uint8_t>(value & 0x7F), 0xF7});
    return bytes;
}

/** The list rule of the value executors: every item off, then the selected one on. */
template <typename Message>
void SendItemList(Sender& sender, const OutputAction& action, float x, const char* name,
                  const char* offWords, const char* onWords, Message message)
{
    if (Debug())
    {
        CLog::Log(kMidiCategory, LogLevel::Debug, name, ": set itemids [", JoinIds(action.mItemIds),
                  "] ", offWords, " to 0.");
    }
    for (const uint32_t item : action.mItemIds)
    {
        if (item != 0)
        {
            sender.Send(message(static_cast<int32_t>(item), 0));
        }
    }
    const uint32_t selected = action.mItemIds[SelectedIndex(action.mItemIds.size(), x)];
    if (selected != 0)
    {
        const int32_t on = OnValue(action);
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, name, ": set itemid ", selected, " ", onWords,
                      " to ", on);
        }
        sender.Send(message(static_cast<int32_t>(selected), on));
    }
}

template <typename Message>
void RunSetValue(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 Message message)
{
    const float x = FloatOf(value);
    Sender sender(port, "SetValue");
    if (action.mItemId != -1)
    {
        const int32_t v = SevenBitValue(action, x);
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, "SetValue: itemid ", action.mItemId,
                      ", value ", v, " (float val: ", x, ")");
        }
        sender.Send(message(action.mItemId, v));
    }
    else if (!action.mItemIds.empty())
    {
        if (action.mUseMultipleItems)
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "SetValue: mUseMultipleItems support not implemented.");
            return;
        }
        SendItemList(sender, action, x, "SetValue", "values", "value", message);
    }
}

template <typename Message>
void RunSetLed(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
               Message message)
{
    const float x = FloatOf(value);
    Sender sender(port, "SetLed");
    if (action.mItemId != -1)
    {
        const int32_t v = x > 0.5f ? OnValue(action) : 0;
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, "SetLed: itemid ", action.mItemId,
                      ", LED value ", v, " (float val: ", x, ")");
        }
        sender.Send(message(action.mItemId, v));
    }
    else if (!action.mItemIds.empty())
    {
        SendItemList(sender, action, x, "SetLed", "LEDs", "LED", message);
    }
}

/** The text of a data value, for the log. */
std::string TextOf(const ParamValue& value)
{
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}
} // namespace

void SetValueShort(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                   OutputMidiManager& /*manager*/)
{
    RunSetValue(port, action, value, [](int32_t item, int32_t v) { return Short(0x02, item, v); });
}

void SetLedShort(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& /*manager*/)
{
    RunSetLed(port, action, value, [](int32_t item, int32_t v) { return Short(0x08, item, v); });
}

void SetValue(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
              OutputMidiManager& manager)
{
    const uint8_t pv = Low8(manager.GetPatchIdSetValues());
    const uint8_t sub = Sub(action);
    RunSetValue(port, action, value,
                [pv, sub](int32_t item, int32_t v) {
                    return Device({0x02, pv, sub, Low8(item), Low8(v), 0xF7});
                });
}

void SetLed(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
            OutputMidiManager& manager)
{
    const uint8_t pg = Low8(manager.GetPatchIdGlobal());
    RunSetLed(port, action, value,
              [pg](int32_t item, int32_t v) {
                  return Device({0x02, pg, 0x10, Low8(item), Low8(v), 0xF7});
              });
}

void SetLedColor(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager)
{
    const uint8_t pg = Low8(manager.GetPatchIdGlobal());
    const float x = FloatOf(value);
    const auto message = [pg](int32_t item, int32_t v) {
        return Device({0x02, pg, 0x11, Low8(item), Low8(v), 0xF7});
    };
    Sender sender(port, "SetLedColor");
    const int32_t on = OnValue(action);
    if (action.mItemId != -1)
    {
        const int32_t v = x > 0.5f ? on : 0;
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, "SetLedColor: itemid ", action.mItemId,
                      ", LED color", v, " (float val: ", x, ")");
        }
        sender.Send(message(action.mItemId, v));
    }
    else if (!action.mItemIds.empty())
    {
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, "SetLed: set itemids [",
                      JoinIds(action.mItemIds), "] LEDs color to ", on);
        }
        for (const uint32_t item : action.mItemIds)
        {
            if (item != 0)
            {
                sender.Send(message(static_cast<int32_t>(item), on));
            }
        }
    }
}

void DisplayString(IMidiOutputPort& port, const OutputAction& /*action*/, const ParamValue& value,
                   OutputMidiManager& manager)
{
    if (!value.IsData())
    {
        return;
    }
    if (Debug())
    {
        CLog::Log(kMidiCategory, LogLevel::Debug, "DisplayString: value ", TextOf(value));
    }
    if (value.GetSize() == 0 || value.GetData() == nullptr)
    {
        return;
    }
    // The layout below counts the bytes the keyboard receives: the text's characters in its set,
    // one byte each; the screen fields' numbers (bytes that are no UTF-8) go to the mask.
    const std::string hardware = ToHardwareText(
        std::string_view(reinterpret_cast<const char*>(value.GetData()), value.GetSize()),
        StrayBytes::Kept);
    const auto* text = reinterpret_cast<const uint8_t*>(hardware.data());
    const size_t length = hardware.size();
    // Line 1 up to the first 00 (at most 16 bytes); line 2 after it, at most 16 bytes up to and
    // with the first newline.
    size_t first = 0;
    while (first < length && first < 16 && text[first] != 0x00)
    {
        ++first;
    }
    size_t start = first < length && text[first] == 0x00 ? first + 1 : first;
    size_t second = 0;
    while (start + second < length && second < 16)
    {
        ++second;
        if (text[start + second - 1] == 0x0A)
        {
            break;
        }
    }
    if (first == 0 && second == 0)
    {
        return;
    }
    if (CLog::IsEnabled(kMidiCategory, LogLevel::Info))
    {
        CLog::Log(kMidiCategory, LogLevel::Info, "[DisplayString] ", TextOf(value));
    }
    MidiBytes bytes = Device({0x04, Low8(manager.GetPatchIdGlobal()), 0x60});
    bytes.insert(bytes.end(), text, text + std::min<size_t>(length, 99));
    bytes.push_back(0xF7);
    Sender(port, "DisplayString").Send(std::move(bytes));
}

void LcdText(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
             OutputMidiManager& manager)
{
    // A float names no text: nothing is sent, as for the second protocol.
    if (!value.IsData())
    {
        return;
    }
    Sender(port, "LcdText")
        .Send(BuildLcdMessage(action.mSubCommandId, manager.GetPatchIdGlobal(), value.GetData(),
                              value.GetSize()));
}

void SetValueWide(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                  OutputMidiManager& manager)
{
    const float x = FloatOf(value);
    const uint8_t pv = Low8(manager.GetPatchIdSetValues());
    const uint8_t sub = Sub(action);
    const auto message = [pv, sub](int32_t item, int32_t v)
    {
        return Device({0x0A, pv, sub, Low8(item), static_cast<uint8_t>((v >> 7) & 0x7F),
                       static_cast<uint8_t>(v & 0x7F), 0xF7});
    };
    Sender sender(port, "SetValueWide");
    if (action.mItemId != -1)
    {
        const int32_t v = FourteenBitValue(action, x);
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, "SetValueWide: itemid ", action.mItemId,
                      ", value ", v, " (float val: ", x, ")");
        }
        sender.Send(message(action.mItemId, v));
    }
    else if (!action.mItemIds.empty())
    {
        if (action.mUseMultipleItems)
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "SetValueWide: mUseMultipleItems support not implemented.");
            return;
        }
        SendItemList(sender, action, x, "SetValueWide", "values", "value", message);
    }
}

namespace
{
/** The text of valueTexts the value selects; none (logged) without texts or an item. */
const std::string* SelectedColourText(const OutputAction& action, const ParamValue& value)
{
    if (action.mItemId == -1)
    {
        return nullptr;
    }
    if (action.mValueTexts.empty())
    {
        if (Debug())
        {
            CLog::Log(kMidiCategory, LogLevel::Debug, "SetLedColorString: itemid ", action.mItemId,
                      ", no colour texts");
        }
        return nullptr;
    }
    const std::string& text =
        action.mValueTexts[SelectedIndex(action.mValueTexts.size(), FloatOf(value))];
    if (Debug())
    {
        CLog::Log(kMidiCategory, LogLevel::Debug, "SetLedColorString: itemid ", action.mItemId,
                  ", LED color", text);
    }
    return &text;
}
} // namespace

void SetLedColorStringText(IMidiOutputPort& port, const OutputAction& action,
                           const ParamValue& value, OutputMidiManager& manager)
{
    if (const std::string* text = SelectedColourText(action, value))
    {
        Sender(port, "SetLedColorString")
            .Send(BuildTextMessage(0x16, *text, manager.GetPatchIdGlobal(), action.mItemId));
    }
}

void SetLedColorStringColour(IMidiOutputPort& port, const OutputAction& action,
                             const ParamValue& value, OutputMidiManager& manager)
{
    if (const std::string* text = SelectedColourText(action, value))
    {
        Sender(port, "SetLedColorString")
            .Send(BuildColorMessage(*text, action.mItemId, manager.GetPatchIdGlobal()));
    }
}

void Connect(IMidiOutputPort& port, const OutputAction& action, const ParamValue& /*value*/,
             OutputMidiManager& manager)
{
    Sender(port, "Connect")
        .Send(Device({0x00, Low8(manager.GetPatchIdGlobal()), Low8(action.mSubCommandId),
                      Low8(action.mItemId), 0xF7}));
}

void SetProperty(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager)
{
    const int32_t v = PropertyValue(action, FloatOf(value));
    const uint8_t pv = Low8(manager.GetPatchIdSetValues());
    const auto message = [&](int32_t item)
    {
        return Device(
            {0x00, pv, Low8(action.mSubCommandId), Low8(item), action.mIndex, Low8(v), 0x00, 0xF7});
    };
    Sender sender(port, "SetProperty");
    if (action.mItemId != -1)
    {
        sender.Send(message(action.mItemId));
    }
    else if (!action.mItemIds.empty())
    {
        if (!action.mUseMultipleItems)
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "SetProperty: Group ids classic behavior not implemented.");
            return;
        }
        for (const uint32_t item : action.mItemIds)
        {
            sender.Send(message(static_cast<int32_t>(item)));
        }
    }
}

void SoftConnect(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager)
{
    Sender(port, "SoftConnect")
        .Send(Device({0x00, Low8(manager.GetPatchIdGlobal()), Low8(action.mSubCommandId),
                      Low8(TruncClamp(FloatOf(value), 1, 0, 255)), 0xF7}));
}
} // namespace Kestavo::ZuzevuvEda::OutputActionExecutors
