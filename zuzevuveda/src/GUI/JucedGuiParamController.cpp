/*
 * Connects one parameter of the manager with a widget that may be absent. Edits go out through the
 * manager under the controller's own token; changes come back through ParamChangedNotification,
 * which drops those with that token and passes the others to the widget. Besides its own parameter
 * the controller listens to some reserved ones, chosen by the descriptor's roles and flags, and
 * turns their values into MIDI, mapping and transfer highlights. Names, ranges and value texts
 * come from the descriptor, current values from the manager, where the parameter may be missing.
 */
#include "GUI/JucedGuiParamController.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/IParamManager.h"
#include "Params/ParamInterface.h"
#include "Params/ParameterDescriptors.h"
#include "actions/IParamAction.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::MidiAssignable;
namespace R = ReservedParamIndex;

constexpr int kMaxDecimals = 9;
// The part read here is three 32-bit numbers: the parameter id at offset 0 and two values for
// SetMidiAssignment at 4 and 8.
constexpr size_t kAssignmentRecordSize = 24;
// A 32-bit parameter id, then a 32-bit number that is non-zero when the parameter is assigned.
constexpr size_t kMacroRecordSize = 8;

// A reserved parameter's value read as a parameter id: a float holds the id, a 4-byte blob the
// id's bytes; anything else (or a float beyond int32) reads as -1.
int32_t ValueAsInt(const ParamValue& value)
{
    if (value.IsData())
    {
        int32_t result = -1;
        // A longer blob is accepted and its first four bytes are used. The copy avoids reading an
        // int through a pointer that may not be aligned.
        if (value.GetSize() >= sizeof(result))
        {
            std::memcpy(&result, value.GetData(), sizeof(result));
        }
        return result;
    }
    const float f = value.GetFloat();
    // Written as a negated range so that NaN, which fails both comparisons, is turned away as
    // well. The upper bound is exclusive because 2147483648 is one more than an int32 holds, and
    // converting such a float would be undefined.
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
    {
        return -1;
    }
    return static_cast<int32_t>(f);
}

bool IsOn(const ParamValue& value)
{
    // A data blob counts as off whatever its bytes are.
    return value.IsFloat() && value.GetFloat() > 0.0f;
}

int32_t ReadInt32(const uint8_t* data, size_t offset)
{
    int32_t result = 0;
    std::memcpy(&result, data + offset, sizeof(result));
    return result;
}

// The decimal digits at position in unit, capped at kMaxDecimals; fallback when none is there.
int DecimalsAt(const std::string& unit, size_t position, int fallback)
{
    if (position >= unit.size())
    {
        return fallback;
    }
    const char* begin = unit.data() + position;
    const char* end = unit.data() + unit.size();
    const char* digits = begin;
    // Stops at the first character that is no digit, so a position at the 3 of 3-1 gives 3.
    while (digits != end && *digits >= '0' && *digits <= '9')
    {
        ++digits;
    }
    if (digits == begin)
    {
        return fallback;
    }
    unsigned long long value = 0;
    const auto result = std::from_chars(begin, digits, value);
    // A number too long for the type and one that is merely above the cap end the same way: 12
    // gives 9.
    if (result.ec != std::errc() || value > static_cast<unsigned long long>(kMaxDecimals))
    {
        return kMaxDecimals;
    }
    return static_cast<int>(value);
}

// The widget's text as a number in the C locale; 0 when it is none or not finite.
double ParseNumber(const std::string& text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    while (begin != end && (*begin == ' ' || *begin == '\t'))
    {
        ++begin;
    }
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    // Text after the number is ignored, so 12.5 dB reads as 12.5. The finite check is needed
    // because from_chars also understands inf and nan.
    if (result.ec != std::errc() || !std::isfinite(value))
    {
        return 0.0;
    }
    return value;
}

std::string FormatWithUnit(double value, int decimals, const char* unit)
{
    return FormatFixed(value, decimals) + " " + unit;
}
} // namespace

// The manager and the descriptor are kept by address and must outlive the controller. The widget,
// the mapping manager and the data pointer may be null.
JucedGuiParamController::JucedGuiParamController(
    IParamManager& manager, ParamId id, void* data,
    JuceKestavoLib::DeclarativeUI::IViewControlled* widget, const ParameterDescriptors& descriptor,
    ParamMappingMgr* mapping)
    : GuiParamController(&manager, id, kNoIgnoredSource, data)
    , mManager(manager)
    , mDescriptor(&descriptor)
    , mWidget(widget)
    , mMapping(mapping)
{
    // Comes last because registering reads the manager and the descriptor stored above.
    Register();
}

JucedGuiParamController::~JucedGuiParamController()
{
    Unregister();
}

void JucedGuiParamController::Register()
{
    // The token identifies this controller as the source of its own edits, which lets
    // ParamChangedNotification recognise and drop their echo.
    mToken = mManager.RegisterController(mFollowedId, this);
    const bool midi = IsMidiAssignable();
    const bool mapping = mDescriptor->HasRole(MappingRole::mappable) ||
                         mDescriptor->HasRole(MappingRole::map_assignable);
    const bool transfer = IsTransferAssignable();
    // Adds a listener and records it in mReserved, from which Unregister later removes exactly the
    // same set.
    auto follow = [this](bool system, uint32_t index)
    {
        Reserved reserved{system, index, FindReserved(system, index)};
        if (system)
        {
            mManager.AddReservedInternalParamListener(index, 0, this);
        }
        else
        {
            mManager.AddMandatoryParamListener(index, 0, this);
        }
        mReserved.push_back(reserved);
    };
    // This parameter serves both MIDI and mapping, so it is followed once under a joint condition
    // and not in each block. A parameter with both uses gets six listeners, one with MIDI alone
    // three, one with mapping alone four; transfer adds one more.
    if (midi || mapping)
    {
        follow(true, R::kSelectedForMidiCCAssignment);
    }
    if (midi)
    {
        follow(true, R::kMidiAssignmentChanged);
        follow(true, R::kMidiAssign);
    }
    if (mapping)
    {
        follow(false, R::kMapAssignModeOn);
        follow(false, R::kCurrentMapAssignTarget);
        follow(false, R::kMacroAssignedParamIdChanged);
    }
    if (transfer)
    {
        follow(false, R::kParamTransferAssignModeOn);
    }
}

void JucedGuiParamController::Unregister()
{
    for (const Reserved& reserved : mReserved)
    {
        if (reserved.mSystem)
        {
            mManager.RemoveReservedInternalParamListener(reserved.mIndex, 0, this);
        }
        else
        {
            mManager.RemoveMandatoryParamListener(reserved.mIndex, 0, this);
        }
    }
    // Emptying the list keeps a second call from removing the listeners again.
    mReserved.clear();
}

void JucedGuiParamController::Rebind(ParamId id, const ParameterDescriptors& descriptor)
{
    // The descriptor is replaced even when the id stays the same, since it may be another object;
    // like the first one it must outlive the controller.
    mDescriptor = &descriptor;
    if (id != mFollowedId)
    {
        // The manager needs the old id to find the registration, so mFollowedId is changed after
        // this call.
        mManager.ChangeRegisteredController(this, mFollowedId, id);
        mFollowedId = id;
    }
}

std::optional<ParamId> JucedGuiParamController::FindReserved(bool system, uint32_t index) const
{
    return system ? mManager.GetReservedInternalParamId(index, 0)
                  : mManager.GetMandatoryParamId(index, 0);
}

bool JucedGuiParamController::ReservedIsOn(bool system, uint32_t index) const
{
    // A reserved parameter that has no id, or whose id finds no parameter, reads as off.
    const std::optional<ParamId> id = FindReserved(system, index);
    if (!id)
    {
        return false;
    }
    const ParamInterface* parameter = mManager.FindParamOrNull(*id);
    return parameter != nullptr && IsOn(parameter->GetValue());
}

bool JucedGuiParamController::ShowsMidi() const
{
    const MidiAssignable* highlight = GetMidiAssignable();
    return highlight != nullptr && highlight->ShowsMidiHighlights();
}

bool JucedGuiParamController::ShowsMapping() const
{
    const MidiAssignable* highlight = GetMidiAssignable();
    return highlight != nullptr && highlight->ShowsMappingHighlights();
}

bool JucedGuiParamController::ShowsTransfer() const
{
    const MidiAssignable* highlight = GetMidiAssignable();
    return highlight != nullptr && highlight->ShowsTransferHighlights();
}

ParamId JucedGuiParamController::MainParamId() const
{
    if (mWidget == nullptr)
    {
        return kNoParamId;
    }
    const int32_t main = mWidget->GetMainParamIndex();
    // Negative indices from the widget, which mean no parameter, are brought to the single value
    // that callers compare with.
    return main >= 0 ? static_cast<ParamId>(main) : kNoParamId;
}

void JucedGuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value,
                                                       int32_t source)
{
    bool hasSingle = false;
    ParamId singleTarget = kNoParamId;
    if (mMapping != nullptr && mDescriptor->HasRole(MappingRole::mappable))
    {
        // Looked up before the branches because several reserved changes need it. Without a
        // mapping manager or the mappable role, hasSingle stays false and singleTarget must not be
        // relied on.
        hasSingle = mMapping->GetSingleMapping(mFollowedId, singleTarget);
    }
    // Highlights are handled before the test of the followed id below, because reserved parameters
    // have ids of their own. A takeover preview is no real change and leaves them alone.
    if (GetMidiAssignable() != nullptr && source != kTakeoverPreviewSource)
    {
        HandleReservedChange(id, value, hasSingle, singleTarget);
    }
    // The comparison is with the widget's main parameter, not with mFollowedId, so this too has to
    // come before the early return.
    if (source == kMidiControllerSource && mWidget != nullptr && MainParamId() == id)
    {
        ForwardToLinkedEntries(id, value);
    }
    // An edit made under the own token is dropped here; SetValue and SetValueFromData refresh the
    // widget themselves when asked to notify.
    if (source == mToken || id != mFollowedId || mWidget == nullptr)
    {
        return;
    }
    if (source == kTakeoverPreviewSource)
    {
        if (value.IsFloat())
        {
            // A preview hands the widget the value from the notification, while an ordinary change
            // below makes it read the model.
            mWidget->OnParamValueChanged(static_cast<int32_t>(id), value.GetFloat());
        }
        return;
    }
    mWidget->UpdateViewFromModel(static_cast<int32_t>(id));
}

// Finds out which reserved parameter has changed and updates the matching highlight; an id that is
// none of them does nothing. The widget's MidiAssignable must exist, which the caller has checked.
void JucedGuiParamController::HandleReservedChange(ParamId id, const ParamValue& value,
                                                   bool hasSingle, ParamId singleTarget)
{
    MidiAssignable& highlight = *GetMidiAssignable();
    auto is = [this, id](bool system, uint32_t index)
    {
        // The ids are looked up anew for each comparison, and a reserved parameter that does not
        // exist matches nothing.
        const std::optional<ParamId> reserved = FindReserved(system, index);
        return reserved && *reserved == id;
    };
    auto isMapped = [this]
    {
        // Checks the mapping manager for null itself, so code that runs after it has returned true
        // may use mMapping directly.
        return mMapping != nullptr && (mMapping->IsMappedToMacro(mFollowedId) ||
                                       mMapping->IsMappedToPlainParameter(mFollowedId));
    };
    if (is(true, R::kMidiAssign))
    {
        highlight.SetMidiLearnMode(IsOn(value));
    }
    else if (is(true, R::kSelectedForMidiCCAssignment))
    {
        if (!ShowsMidi() && !ShowsMapping())
        {
            return;
        }
        const int32_t selectedId = ValueAsInt(value);
        bool selected = false;
        // In assign mode the selection names a mapping target, so a source lights up when its
        // single target is the selected id. With source 12 mapped to 40 and 40 selected, it lights
        // up unless it is mapped and the current assign source is not 12. Outside that mode the
        // selected id is compared with the followed one.
        if (ReservedIsOn(false, R::kMapAssignModeOn))
        {
            const bool mappedElsewhere = isMapped() && mMapping->GetAssignSource() != mFollowedId;
            selected =
                hasSingle && static_cast<int32_t>(singleTarget) == selectedId && !mappedElsewhere;
        }
        else
        {
            selected = selectedId == static_cast<int32_t>(mFollowedId);
        }
        highlight.SetLearnSelected(selected);
    }
    else if (is(true, R::kMidiAssignmentChanged))
    {
        const size_t size = value.GetSize();
        // A wrong size is logged in either direction, but a record that is too long is still used,
        // as the three numbers lie within its first 12 bytes.
        if (!value.IsData() || size != kAssignmentRecordSize)
        {
            CLog::Log(kGui, LogLevel::Error,
                      "ParamIdMidiAssignmentChanged data value size is wrong for param :",
                      mFollowedId, ", is ", size, " should be :", kAssignmentRecordSize);
        }
        // A short record holds no numbers to read.
        if (!value.IsData() || size < kAssignmentRecordSize)
        {
            return;
        }
        const int32_t changed = ReadInt32(value.GetData(), 0);
        const int32_t own = static_cast<int32_t>(mFollowedId);
        // An id of -1 addresses every controller. Otherwise the change counts when it names the
        // followed parameter, the widget's main one or the single target this parameter is mapped
        // to.
        if (changed == -1 || changed == own || changed == static_cast<int32_t>(MainParamId()) ||
            (hasSingle && changed == static_cast<int32_t>(singleTarget)))
        {
            highlight.SetMidiAssignment(ReadInt32(value.GetData(), 4),
                                        ReadInt32(value.GetData(), 8));
            if (mWidget != nullptr)
            {
                mWidget->OnParamValueChanged(own, -1.0f);
            }
        }
    }
    else if (is(false, R::kMacroAssignedParamIdChanged))
    {
        const size_t size = value.GetSize();
        if (!value.IsData() || size != kMacroRecordSize)
        {
            CLog::Log(kGui, LogLevel::Error,
                      "MacroAssignedParamIdChanged data value size is wrong for param :",
                      mFollowedId, ", is ", size, " should be :", kMacroRecordSize);
        }
        if (!value.IsData() || size < kMacroRecordSize)
        {
            return;
        }
        const int32_t changed = ReadInt32(value.GetData(), 0);
        // The number at offset 4 matters just for the controller's own id. An id of -1 clears the
        // mark on every controller and ignores that number.
        if (changed == static_cast<int32_t>(mFollowedId))
        {
            highlight.SetMacroAssigned(ReadInt32(value.GetData(), 4) != 0);
        }
        else if (changed == -1)
        {
            highlight.SetMacroAssigned(false);
        }
    }
    else if (is(false, R::kCurrentMapAssignTarget))
    {
        if (ShowsMapping())
        {
            highlight.SetMappingTarget(ValueAsInt(value) == static_cast<int32_t>(mFollowedId));
        }
    }
    else if (is(false, R::kMapAssignModeOn))
    {
        if (ShowsMidi() || ShowsMapping())
        {
            // Assign mode highlights what can still be assigned: a parameter that is mapped
            // already and has a single mapping stays dark. Leaving the mode turns the highlight
            // off in any case.
            highlight.SetMappingHighlight(IsOn(value) && !(hasSingle && isMapped()));
        }
        if (ShowsMapping())
        {
            highlight.SetMacroAssignMode(IsOn(value));
        }
    }
    else if (is(false, R::kParamTransferAssignModeOn))
    {
        if (ShowsTransfer())
        {
            highlight.SetTransferState(IsOn(value),
                                       mManager.GetCurrentTransferParamId() == mFollowedId);
        }
    }
}

// Passes a value from a MIDI controller on to the linked entries of the widget, which must not be
// null here.
void JucedGuiParamController::ForwardToLinkedEntries(ParamId id, const ParamValue& value)
{
    for (size_t i = 0; i < mWidget->GetEntryCount(); ++i)
    {
        const int32_t entryId = mWidget->GetEntry(i).mParamId;
        // Entries without a parameter are skipped, and so is the one that has just changed, which
        // would otherwise be set a second time.
        if (mWidget->IsLinkedEntry(i) && entryId != -1 && static_cast<ParamId>(entryId) != id)
        {
            // The source is kLinkedSource and not kMidiControllerSource, so the notifications this
            // causes do not start another round of forwarding.
            mManager.SetParamValue(kLinkedSource, static_cast<ParamId>(entryId), value);
        }
    }
}

size_t JucedGuiParamController::GetItemCount() const
{
    return mDescriptor->GetItemList().GetCount();
}

size_t JucedGuiParamController::GetItemIndex() const
{
    const size_t count = GetItemCount();
    if (count < 1)
    {
        return 0;
    }
    // Splits the range from 0 to 1 into equal parts, one per item. With 4 items, 0.5 gives 2,
    // while 1.0 gives 4 and is cut back to the last index, 3.
    const double scaled = static_cast<double>(count) * static_cast<double>(GetValue());
    // The negated test catches NaN and negative values too, which must not be converted to an
    // unsigned index.
    if (!(scaled > 0.0))
    {
        return 0;
    }
    return std::min(static_cast<size_t>(scaled), count - 1);
}

std::vector<std::string> JucedGuiParamController::GetItemNames() const
{
    return mDescriptor->GetItemList().mTexts;
}

std::string JucedGuiParamController::GetName() const
{
    return mDescriptor->name;
}

std::string JucedGuiParamController::GetDisplayName() const
{
    return mDescriptor->display_name.empty() ? mDescriptor->name : mDescriptor->display_name;
}

bool JucedGuiParamController::HasName() const
{
    return !mDescriptor->name.empty();
}

std::string JucedGuiParamController::GetUnit() const
{
    return mDescriptor->unit;
}

// A list shows its item's text, anything else the widget's own text with the unit. Three unit
// spellings make the number switch scale: s-ms for values in seconds, ms-s for milliseconds and
// Hz-kHz for hertz. These may carry a precision, as in s-ms-prec-2-1.
std::string JucedGuiParamController::GetValueText() const
{
    const std::vector<std::string>& items = mDescriptor->GetItemList().mTexts;
    const std::string& unit = mDescriptor->unit;
    if (!items.empty())
    {
        std::string text = items[GetItemIndex()];
        if (!unit.empty())
        {
            text += " " + unit;
        }
        return text;
    }
    if (mWidget == nullptr)
    {
        return {};
    }
    std::string widgetText;
    try
    {
        widgetText = mWidget->GetWidgetValueText(static_cast<int32_t>(mFollowedId));
    }
    catch (const std::exception& e)
    {
        // A widget that fails to give its text costs no more than an empty result; the exception
        // goes no further.
        CLog::Log(kGui, LogLevel::Error, "GetValueText: ", e.what());
        return {};
    }
    // The parsed number is used by the scaled units; for the others the widget's text is returned
    // as it came.
    const double value = ParseNumber(widgetText);
    const bool secondsBase = unit.rfind("s-ms", 0) == 0;
    if (secondsBase || unit.rfind("ms-s", 0) == 0)
    {
        int secondsDecimals = 2;
        int millisecondsDecimals = 0;
        // In s-ms-prec-2-1 the digit for seconds is at position 10, the dash at 11 and the digit
        // for milliseconds at 12. The positions are fixed, so the second number is found only
        // after a first one of a single digit; without it milliseconds get no decimals.
        if (unit.size() >= 11 && unit.compare(5, 5, "prec-") == 0)
        {
            secondsDecimals = DecimalsAt(unit, 10, secondsDecimals);
            millisecondsDecimals =
                unit.size() > 12 && unit[11] == '-' ? DecimalsAt(unit, 12, 0) : 0;
        }
        if (secondsBase)
        {
            // The value is in seconds here: 0.25 is shown as 250 ms, and from 1.0 on it stays in
            // seconds. Negative values fall into the milliseconds branch.
            return value >= 1.0 ? FormatWithUnit(value, secondsDecimals, "s")
                                : FormatWithUnit(value * 1000.0, millisecondsDecimals, "ms");
        }
        // The value is in milliseconds here, so 1500 is shown as 1.5 s with the decimals for
        // seconds.
        return value >= 1000.0 ? FormatWithUnit(value * 0.001, secondsDecimals, "s")
                               : FormatWithUnit(value, millisecondsDecimals, "ms");
    }
    if (unit.rfind("Hz-kHz", 0) == 0)
    {
        int hertzDecimals = 1;
        int kilohertzDecimals = 2;
        // The same layout moved by two characters: in Hz-kHz-prec-1-2 the digits are at 12 and 14
        // with the dash at 13. Without the second one, kilohertz keep two decimals.
        if (unit.size() >= 13 && unit.compare(7, 5, "prec-") == 0)
        {
            hertzDecimals = DecimalsAt(unit, 12, hertzDecimals);
            kilohertzDecimals = unit.size() > 14 && unit[13] == '-' ? DecimalsAt(unit, 14, 2) : 2;
        }
        return value >= 1000.0 ? FormatWithUnit(value * 0.001, kilohertzDecimals, "kHz")
                               : FormatWithUnit(value, hertzDecimals, "Hz");
    }
    if (unit.empty())
    {
        return widgetText;
    }
    return widgetText + " " + unit;
}

float JucedGuiParamController::GetValue() const
{
    const ParamInterface* parameter = mManager.FindParamOrNull(mFollowedId);
    // A missing parameter and one that holds a data blob both read as 0, so a caller who has to
    // tell them apart asks IsData.
    if (parameter == nullptr || parameter->GetValue().IsData())
    {
        return 0.0f;
    }
    return parameter->GetValue().GetFloat();
}

float JucedGuiParamController::GetPlainValue() const
{
    // A list with two or more items gives the item's index; the rest goes through the descriptor's
    // range. A list with a single item has no steps and takes the second way.
    if (GetStepCount() != 0)
    {
        return static_cast<float>(GetItemIndex());
    }
    return mDescriptor->mapping.FromNormalized(GetValue());
}

int32_t JucedGuiParamController::GetStepCount() const
{
    const size_t count = GetItemCount();
    // Steps are the gaps between items: 4 items make 3 steps. None or one item gives 0, which also
    // avoids subtracting from an unsigned zero.
    return count > 1 ? static_cast<int32_t>(std::min<size_t>(count - 1, INT32_MAX)) : 0;
}

bool JucedGuiParamController::IsDiscrete() const
{
    // Depends on the descriptor's mark and not on the items, so a list with a single item is
    // discrete although its step count is 0.
    return mDescriptor->mIsList;
}

float JucedGuiParamController::GetDefaultValue() const
{
    const ParamInterface* parameter = mManager.FindParamOrNull(mFollowedId);
    if (parameter != nullptr)
    {
        // The live parameter's default takes precedence over the descriptor's, which serves while
        // the parameter does not exist.
        return parameter->GetDefaultValue();
    }
    return mDescriptor->mDefaultValue.IsFloat() ? mDescriptor->mDefaultValue.GetFloat() : 0.0f;
}

int32_t JucedGuiParamController::GetEngineParamIndex() const
{
    return mDescriptor->mEngineParamIndex;
}

std::string JucedGuiParamController::GetModelName() const
{
    const ParamInterface* parameter = mManager.FindParamOrNull(mFollowedId);
    return parameter != nullptr ? parameter->GetName() : mDescriptor->name;
}

std::string JucedGuiParamController::GetDescription() const
{
    return mDescriptor->text_desc;
}

const uint8_t* JucedGuiParamController::GetData(size_t& size) const
{
    // Set first, so that a null result comes with a size of 0. The bytes are not copied here, so
    // use them before the parameter changes or goes away.
    size = 0;
    const ParamInterface* parameter = mManager.FindParamOrNull(mFollowedId);
    if (parameter == nullptr || !parameter->GetValue().IsData())
    {
        return nullptr;
    }
    size = parameter->GetValue().GetSize();
    return parameter->GetValue().GetData();
}

std::string JucedGuiParamController::GetDataAsString() const
{
    size_t size = 0;
    const uint8_t* data = GetData(size);
    // Built with the size, so zero bytes inside the block are kept; GetTextValue is the one that
    // cuts at the first of them.
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

bool JucedGuiParamController::HasTextValue() const
{
    const ParamInterface* parameter = mManager.FindParamOrNull(mFollowedId);
    return parameter != nullptr && parameter->GetValue().IsData();
}

std::string JucedGuiParamController::GetTextValue() const
{
    std::string text = GetDataAsString();
    // A fixed-size data block pads its text with zero bytes.
    const size_t end = text.find('\0');
    if (end != std::string::npos)
    {
        text.erase(end);
    }
    return text;
}

int32_t JucedGuiParamController::GetDataLength() const
{
    size_t size = 0;
    GetData(size);
    return static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
}

bool JucedGuiParamController::IsData() const
{
    // Without a parameter the descriptor's default decides, while HasTextValue answers false in
    // that case.
    const ParamInterface* parameter = mManager.FindParamOrNull(mFollowedId);
    return parameter != nullptr ? parameter->GetValue().IsData()
                                : mDescriptor->mDefaultValue.IsData();
}

bool JucedGuiParamController::IsFilePath() const
{
    return mDescriptor->HasFlag(ParamFlag::is_audio_sample_path);
}

bool JucedGuiParamController::IsPresetLoadingParam() const
{
    // False just for a parameter that is marked notsetmodified and is saved neither in the state
    // nor in presets.
    return !mDescriptor->HasFlag(ParamFlag::notsetmodified) ||
           mDescriptor->HasFlag(ParamFlag::savedinstate) ||
           mDescriptor->HasFlag(ParamFlag::savedinpreset);
}

bool JucedGuiParamController::IsBypassParam() const
{
    // The automation bit is taken out of the mask, or a parameter that merely can be automated
    // might pass for a bypass.
    constexpr uint32_t kBypassBit = VstParamFlags::kBypass & ~VstParamFlags::kCanAutomate;
    return (mDescriptor->mVstFlags & kBypassBit) != 0;
}

bool JucedGuiParamController::IsMidiAssignable() const
{
    return mDescriptor->HasFlag(ParamFlag::midiassignable);
}

bool JucedGuiParamController::IsMappable() const
{
    return mDescriptor->HasRole(MappingRole::mappable);
}

bool JucedGuiParamController::IsMappableSingle() const
{
    // A count of 0 passes as well as 1; more than one mapping does not.
    return mDescriptor->HasRole(MappingRole::map_assignable) && mDescriptor->nb_mapping <= 1;
}

bool JucedGuiParamController::IsMacroSelectable() const
{
    return false;
}

bool JucedGuiParamController::IsMacroAssignable() const
{
    return IsMappableSingle();
}

bool JucedGuiParamController::IsTransferAssignable() const
{
    return mDescriptor->HasFlag(ParamFlag::param_transfer_target);
}

bool JucedGuiParamController::BeginEdit(int32_t argument)
{
    // The edit is opened under the own token before the gesture is announced. EndEdit must follow
    // with the same followed id, and it too closes the edit before it tells the listeners.
    mManager.BeginParamEdit(mToken, mFollowedId, argument);
    mManager.NotifyParamGestureBegin(mFollowedId, mData);
    return true;
}

bool JucedGuiParamController::EndEdit(int32_t argument)
{
    mManager.EndParamEdit(mToken, mFollowedId, argument);
    mManager.NotifyParamGestureEnd(mFollowedId, mData);
    return true;
}

void JucedGuiParamController::SetValue(float value, bool notify)
{
    // The check spares the formatting of the message during fast edits when the level is off.
    if (CLog::IsEnabled(kGui, LogLevel::Info))
    {
        CLog::Log(kGui, LogLevel::Info, "Gui change to ", value, " - update value for parameter ",
                  mDescriptor->name, " id:", mFollowedId);
    }
    // The model is set whether or not notify is asked for. Since the own token hides the echo from
    // this controller, the widget is refreshed below, after the new value is in place.
    mManager.SetParamValue(mToken, mFollowedId, ParamValue(value));
    if (notify)
    {
        mManager.NotifyParamValueChanged(mFollowedId, mData);
        if (mWidget != nullptr)
        {
            mWidget->UpdateViewFromModel(static_cast<int32_t>(mFollowedId));
        }
    }
}

void JucedGuiParamController::SetValueFromData(const uint8_t* data, size_t length, bool notify)
{
    // A null pointer becomes an empty blob, whatever length came with it.
    mManager.SetParamValue(mToken, mFollowedId, ParamValue(data, data != nullptr ? length : 0));
    if (notify)
    {
        mManager.NotifyParamValueChanged(mFollowedId, mData);
        if (mWidget != nullptr)
        {
            mWidget->UpdateViewFromModel(static_cast<int32_t>(mFollowedId));
        }
    }
}

// Tells the manager which parameter was touched and returns true when the touch belongs to an
// assignment, so that the control should not move as well.
bool JucedGuiParamController::NotifyTouched(bool unassign, bool toggleLearn)
{
    const ParamId main = MainParamId();
    // Read before the selection below, which can end assign mode; the return at the end needs to
    // know whether it was on when the touch came.
    const bool assigning = ReservedIsOn(false, R::kMapAssignModeOn);
    // In assign mode a widget with a main parameter leaves the selection as it is and lets the
    // touch act normally.
    if (assigning && main != kNoParamId)
    {
        return false;
    }
    mManager.SetLastSelectedParameterId(main != kNoParamId ? main : mFollowedId, unassign,
                                        toggleLearn);
    if (mManager.IsMidiLearnModeActive())
    {
        const std::optional<ParamId> learn = FindReserved(true, R::kMidiAssign);
        // During MIDI learn the touch goes to the assignment, except on the control of the learn
        // switch itself, which must keep working so that learning can be ended.
        return !(learn && *learn == mFollowedId);
    }
    // While assign mode waits, the touch goes to the assignment: it does not also move the
    // control it made a destination (which ended the mode) or found one already.
    return assigning && (mDescriptor->HasRole(MappingRole::map_assignable) ||
                         mManager.CanAssignToMacro(mFollowedId));
}

void JucedGuiParamController::SelectForAssignment(bool unassign, bool toggleLearn)
{
    NotifyTouched(unassign, toggleLearn);
}

bool JucedGuiParamController::IsSelectedForMidiAssignment() const
{
    // The manager's selected id counts only while learn mode is on, so an id left from earlier
    // does not show as selected.
    return mManager.IsMidiLearnModeActive() &&
           mManager.MIDICCAssignmentParamChanged() == mFollowedId;
}

void JucedGuiParamController::ClearMidiLearnSelection()
{
    mManager.ClearMidiLearnSelection(false);
}

bool JucedGuiParamController::IsBusy() const
{
    return mManager.IsBusy();
}

JuceKestavoLib::FeedbackStreamBuffer* JucedGuiParamController::GetFeedbackStream() const
{
    return mManager.FindFeedbackStream(mFollowedId);
}

const MappingTools::ValueRange& JucedGuiParamController::GetValueRange() const
{
    return mDescriptor->mapping;
}

bool JucedGuiParamController::AllowsReset() const
{
    return mDescriptor->resetable;
}
} // namespace Kestavo::ZuzevuvEda
