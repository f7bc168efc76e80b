#pragma once

#include "Params/ParamValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class IMidiOutputPort;
class OutputMidiManager;

/** What an output action sends; the value is the row of kOutputActionTypes. */
enum class OutputActionType : uint64_t
{
    SetValue = 0,
    SetLed = 1,
    SetLedColor = 2,
    Lcd = 3,
    SendCurrentValues = 4,
    Rpn = 5,
    Nrpn = 6,
    SetValueWide = 7,
    SetLedColorString = 8,
    Connect = 9,
    SetProperty = 10,
    SoftConnect = 11,
};

/** The highest protocol version a controller description may name. */
inline constexpr int32_t kMaxProtocolVersion = 3;

/**
 * One row of the action vocabulary: the keyword of the "type" attribute, the protocol versions
 * that have the action, and the two properties the description checks follow.
 */
struct OutputActionTypeRow
{
    OutputActionType mType;
    std::string_view mKeyword;
    std::array<bool, kMaxProtocolVersion> mInVersion; // versions 1, 2, 3
    bool mTakesItems;                                 // must name the hardware items it drives
    bool mTakesValue;                                 // may carry onvalue / senddiscreteval
};

/**
 * The vocabulary, in type order. "send_current_values", "rpn" and "nrpn" never read a version
 * (theirs is 1); "send_current_values" is run by the output manager itself and has no version
 * of its own.
 */
inline constexpr std::array<OutputActionTypeRow, 12> kOutputActionTypes = {{
    {OutputActionType::SetValue, "set_value", {true, true, false}, true, true},
    {OutputActionType::SetLed, "set_led", {true, true, false}, true, true},
    {OutputActionType::SetLedColor, "set_led_color", {false, true, false}, true, true},
    {OutputActionType::Lcd, "lcd", {false, true, true}, false, false},
    {OutputActionType::SendCurrentValues,
     "send_current_values",
     {false, false, false},
     false,
     false},
    {OutputActionType::Rpn, "rpn", {true, true, true}, true, true},
    {OutputActionType::Nrpn, "nrpn", {true, true, true}, true, true},
    {OutputActionType::SetValueWide, "set_value_wide", {false, true, false}, true, true},
    {OutputActionType::SetLedColorString, "set_led_color_string", {false, true, true}, true, false},
    {OutputActionType::Connect, "connect", {false, false, true}, true, true},
    {OutputActionType::SetProperty, "set_property", {false, false, true}, true, true},
    {OutputActionType::SoftConnect, "soft_connect", {false, false, true}, false, false},
}};

static_assert(
    []
    {
        for (size_t row = 0; row < kOutputActionTypes.size(); ++row)
        {
            if (static_cast<size_t>(kOutputActionTypes[row].mType) != row)
            {
                return false;
            }
        }
        return true;
    }(),
    "the vocabulary is indexed by type");

/** The row of a type (any value below 12). */
constexpr const OutputActionTypeRow& GetOutputActionTypeRow(OutputActionType type)
{
    return kOutputActionTypes[static_cast<size_t>(type)];
}

/** The type of an exact, case-sensitive keyword; none for any other text. */
std::optional<OutputActionType> FindOutputActionType(std::string_view keyword);

/** Whether the type exists in that protocol version; false for a version outside 1 to 3. */
constexpr bool IsOutputActionSupported(OutputActionType type, int32_t version)
{
    return static_cast<size_t>(type) < kOutputActionTypes.size() && version >= 1 &&
           version <= kMaxProtocolVersion && GetOutputActionTypeRow(type).mInVersion[version - 1];
}

/** Types whose version attribute is never read (their version is 1). */
constexpr bool HasFixedVersion(OutputActionType type)
{
    return type == OutputActionType::SendCurrentValues || type == OutputActionType::Rpn ||
           type == OutputActionType::Nrpn;
}

/**
 * One output action of a controller description: what the controller is sent when a parameter
 * (or a control number) changes, when the controller becomes current (init) or when it is left
 * (on_close). A value type, filled by the reader of the action nodes.
 */
struct OutputAction
{
    OutputActionType mType = OutputActionType::SetValue;
    int32_t mVersion = 0;                 // protocol version 1 to 3 once read
    int32_t mParamId = -1;                // the parameter it follows; -1 when none
    int32_t mControlNumber = -1;          // the control (CC) number it follows; -1 when none
    int32_t mSubCommandId = -1;           // -1 when not given
    int32_t mItemId = -1;                 // the one hardware item; rpn/nrpn: the parameter number
    std::vector<uint32_t> mItemIds;       // the hardware items; 0 means all items off
    std::vector<std::string> mValueTexts; // one per discrete value ("set_led_color_string")
    int32_t mOnValue = -1;                // 0 to 127 sent instead of the value; -1 when none
    int32_t mDiscreteValueCount = 0;      // the parameter's value names, with senddiscreteval
    bool mTransmitFromCC = false;
    bool mTransmitFromRPN = false;
    bool mTransmitFromOther = true;
    int64_t mLastCCChangeTime = 0; // steady-clock nanoseconds; kept by the output manager
    bool mOnlyIfChanged = false;
    bool mAsync = false;
    uint8_t mIndex = 0;
    bool mUseMultipleItems = false; // the items came from "multiple_item" children
};

/** Sends one action with a value on the open port. @thread message, under the send lock */
using OutputActionExecutor = void (*)(IMidiOutputPort& port, const OutputAction& action,
                                      const ParamValue& value, OutputMidiManager& manager);

/**
 * The executor of a type in a protocol version; null where the vocabulary has none and for
 * "send_current_values", which the output manager runs itself (OutputActionExecutors.h).
 */
OutputActionExecutor FindOutputActionExecutor(OutputActionType type, int32_t version);

/**
 * The executor of "rpn" (isNRPN false) and "nrpn" (true): sends nothing, since the manager
 * suppresses RPN output for its whole life (OutputMidiManager::IsRpnOutputSuppressed).
 * @thread message, under the manager's send lock
 */
void SendRpnValue(bool isNRPN, IMidiOutputPort& port, const OutputAction& action,
                  const ParamValue& value, const OutputMidiManager& manager);
} // namespace Kestavo::ZuzevuvEda
