/*
 * Binds a widget to one or more parameters through an ordered list of entries, each with an id, an
 * active flag, a controller and a MIDI assignable. Calls that take an id resolve it in
 * GetController, where a selected index overrides the id, while bulk calls such as SetAllValues
 * and GetParamValues go to the active entries whatever is selected. Signals and slots are created
 * by name on request and registered on the owner. Slots that switch or rebind a parameter change
 * the entries first and then refresh the widget through UpdateViewFromModel. InitParameters has to
 * fill the list before values are read, since GetController throws without a controller.
 */
#include "DeclarativeUI/components/IViewControlled.h"

#include "CException.h"
#include "DeclarativeUI/Signals/SignalsLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"

#include <algorithm>
#include <functional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kViewControlledCategory = "gui";

// Ids and counts appear unsigned in messages, so an id of -1 reads as 4294967295.
std::string UnsignedText(int32_t value)
{
    return std::to_string(static_cast<uint32_t>(value));
}
} // namespace

IViewControlled::IViewControlled(IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids, SmartComponent* owner)
    : mGenerator(generator)
    , mOwner(owner)
{
    // An empty list is allowed here, unlike in InitParameters, which throws on it; the parameters
    // can then be bound later through SetParamIds.
    if (!ids.empty())
    {
        InitParameters(ids);
    }
    if (mOwner != nullptr)
    {
        mOwner->SetSignalCreator(this);
    }
}

// An id of -1 still makes a one-element list, so InitParameters runs and needs a generator, and
// the view gets one entry without a controller.
IViewControlled::IViewControlled(IParameterControllerGenerator* generator, int32_t id,
                                 SmartComponent* owner)
    : IViewControlled(generator, std::vector<int32_t>{id}, owner)
{
}

IViewControlled::~IViewControlled()
{
    // The owner may have been given another creator since construction, and that one must stay in
    // place.
    if (mOwner != nullptr && mOwner->GetSignalCreator() == this)
    {
        mOwner->SetSignalCreator(nullptr);
    }
    mTooltipName.clear();
    mMacroController.reset();
    for (const std::unique_ptr<ControllerEntry>& entry : mEntries)
    {
        DropController(*entry);
    }
    mEntries.clear();
    mDiscreteParameterValueChanged.reset();
    mParameterValueChangedWithParamId.reset();
    mParameterValueChanged.reset();
}

std::string IViewControlled::OwnerName(const std::string& fallback) const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : fallback;
}

bool IViewControlled::RegisterSignalImpl(SmartComponent*, const std::string& name)
{
    if (mOwner == nullptr)
    {
        return false;
    }
    if (name == "ParameterValueChanged")
    {
        // The signal belongs to this object and the owner is handed a plain pointer. A repeated
        // request therefore reuses the existing signal; making a new one would free the one
        // registered before.
        if (mParameterValueChanged == nullptr)
        {
            mParameterValueChanged = std::make_unique<DoubleSignal>();
        }
        mOwner->RegisterSignal(name, mParameterValueChanged.get());
        return true;
    }
    if (name == "ParameterValueChangedWithParamId")
    {
        if (mParameterValueChangedWithParamId == nullptr)
        {
            mParameterValueChangedWithParamId = std::make_unique<IntFloatSignal>();
        }
        mOwner->RegisterSignal(name, mParameterValueChangedWithParamId.get());
        return true;
    }
    if (name == "DiscreteParameterValueChanged")
    {
        if (mDiscreteParameterValueChanged == nullptr)
        {
            mDiscreteParameterValueChanged = std::make_unique<IntSignal>();
        }
        mOwner->RegisterSignal(name, mDiscreteParameterValueChanged.get());
        return true;
    }
    return false;
}

bool IViewControlled::RegisterSlotImpl(SmartComponent*, const std::string& name)
{
    if (mOwner == nullptr)
    {
        return false;
    }
    if (name == "SwitchParam")
    {
        mOwner->RegisterSlot<void(int)>(name, [this](int index) { SwitchParam(index); });
    }
    else if (name == "ResetParam")
    {
        // The text argument is ignored. The default of the selected or first parameter is written
        // to all active entries, whereas ResetAllToDefault gives each entry its own.
        mOwner->RegisterSlot<void(const std::string&)>(
            name, [this](const std::string&) { SetAllValues(GetParamDefaultValue(-1), true); });
    }
    else if (name == "SetParamValue")
    {
        mOwner->RegisterSlot<void(double)>(name, [this](double value)
                                           { SetAllValues(static_cast<float>(value), true); });
    }
    else if (name == "Parameter_NotifyAll")
    {
        mOwner->RegisterSlot<void()>(name,
                                     [this]
                                     {
                                         for (auto& entry : mEntries)
                                         {
                                             // Only the flags change here: the selected index and
                                             // the displayed value stay as they are. Bulk reads
                                             // and writes then cover all entries that have a
                                             // controller.
                                             entry->mActive = true;
                                         }
                                     });
    }
    else if (name == "Parameter_NotifyFirst")
    {
        mOwner->RegisterSlot<void()>(name,
                                     [this]
                                     {
                                         for (size_t i = 0; i < mEntries.size(); ++i)
                                         {
                                             // Entry 0 alone stays active, so bulk calls reach no
                                             // other entry; the selected index is left as it is.
                                             mEntries[i]->mActive = i == 0;
                                         }
                                     });
    }
    else if (name == "Parameter_NotifyIdx")
    {
        mOwner->RegisterSlot<void(int, int)>(name, [this](int index, int on)
                                             { SetEntryActive(index, on); });
    }
    else if (name == "SetParamIdForIndex")
    {
        mOwner->RegisterSlot<void(int, int)>(name,
                                             [this](int index, int id)
                                             {
                                                 // Checked before the cast, which would turn -1 into
                                                 // a huge index.
                                                 if (index < 0)
                                                 {
                                                     return;
                                                 }
                                                 RebindParameter(static_cast<size_t>(index), id);
                                             });
    }
    else if (name == "SelectControllerForAssignment" || name == "UnselectControllerForAssignment")
    {
        // Worked out now and captured by value, because name is a reference that may be gone by
        // the time the slot runs.
        const bool deselect = name == "UnselectControllerForAssignment";
        mOwner->RegisterSlot<void()>(name,
                                     [this, deselect]
                                     {
                                         for (auto& entry : mEntries)
                                         {
                                             if (entry->mController != nullptr)
                                             {
                                                 entry->mController->SelectForAssignment(deselect,
                                                                                         true);
                                             }
                                         }
                                     });
    }
    else
    {
        return false;
    }
    return true;
}

int32_t IViewControlled::GetEngineParamIndex(int32_t id)
{
    return GetController(id).GetEngineParamIndex();
}

std::string IViewControlled::GetParamName(int32_t id)
{
    return GetController(id).GetName();
}

std::string IViewControlled::GetParamModelName(int32_t id)
{
    return GetController(id).GetModelName();
}

std::string IViewControlled::GetParamValueText(int32_t id)
{
    return GetController(id).GetValueText();
}

std::string IViewControlled::GetWidgetValueText(int32_t id)
{
    const IParameterController& controller = GetController(id);
    const MappingTools::ValueRange& range = controller.GetValueRange();
    if (range.GetPrecision() >= 0)
    {
        // The parameter's own decimals, a fine adjustment's extra ones only when not zeros.
        return range.FormatValue(controller.GetPlainValue(), 2);
    }
    return FormatFixed(static_cast<double>(controller.GetPlainValue()), 2);
}

std::string IViewControlled::GetParamDescription(int32_t id)
{
    return GetController(id).GetDescription();
}

std::vector<std::string> IViewControlled::GetParamItemList(int32_t id)
{
    return GetController(id).GetItemList();
}

std::string IViewControlled::GetParamValueString(int32_t id)
{
    // Formats GetValue, which is on the scale SetValue takes, not the plain value that
    // GetWidgetValueText shows.
    return FormatFixed(static_cast<double>(GetController(id).GetValue()), 6);
}

float IViewControlled::GetParamDefaultValue(int32_t id)
{
    return GetController(id).GetDefaultValue();
}

bool IViewControlled::IsParamDiscrete(int32_t id)
{
    return GetController(id).IsDiscrete();
}

int32_t IViewControlled::GetParamValueCount(int32_t id)
{
    return GetController(id).GetValueCount();
}

std::vector<std::string> IViewControlled::GetParamNames()
{
    // Entries that are inactive or have no controller are skipped, so positions here are not entry
    // indices: with the second of three entries inactive, the second name belongs to the third
    // entry. GetParamValueTexts and GetParamValues skip by the same test, so the three results
    // line up.
    std::vector<std::string> names;
    for (const auto& entry : mEntries)
    {
        if (entry->mActive && entry->mController != nullptr)
        {
            names.push_back(entry->mController->GetName());
        }
    }
    return names;
}

std::vector<std::string> IViewControlled::GetParamValueTexts()
{
    std::vector<std::string> texts;
    for (const auto& entry : mEntries)
    {
        if (entry->mActive && entry->mController != nullptr)
        {
            texts.push_back(entry->mController->GetValueText());
        }
    }
    return texts;
}

std::vector<float> IViewControlled::GetParamValues()
{
    std::vector<float> values;
    for (const auto& entry : mEntries)
    {
        if (entry->mActive && entry->mController != nullptr)
        {
            values.push_back(entry->mController->GetValue());
        }
    }
    return values;
}

std::string IViewControlled::GetParamTitle(int32_t id)
{
    // A tooltip name set on the view takes precedence, and the controller is then not consulted.
    return !mTooltipName.empty() ? mTooltipName : GetParamModelName(id);
}

void IViewControlled::GetControlledParamsInfo(std::vector<ControlledParamInfo>& list)
{
    // Whatever the caller had in the list is replaced by a single element for the main parameter.
    // If no controller is found the lookup below throws, and the list is left empty.
    list.clear();
    ControlledParamInfo info;
    info.mParamId = GetController(-1).GetParamId();
    info.mTitle = GetParamTitle(-1);
    info.mValueText = GetParamValueText(GetMainParamIndex());
    info.mColour = mTooltipColour;
    info.mFlags = 0;
    info.mValueString = GetParamValueString(-1);
    info.mName = GetParamName(-1);
    list.push_back(std::move(info));
}

void IViewControlled::GetControlledParamsDescription(std::vector<ControlledParamInfo>& list)
{
    list.clear();
    ControlledParamInfo info;
    info.mParamId = GetMainParamIndex();
    info.mTitle = GetParamTitle(-1);
    // Here the value text carries the parameter's description, so code that displays these infos
    // can show it without a separate case.
    info.mValueText = GetParamDescription(GetMainParamIndex());
    // The top byte is the alpha, so this colour is fully transparent, where
    // GetControlledParamsInfo passes the tooltip colour.
    info.mColour = juce::Colour(0x00FFFFFFu);
    list.push_back(std::move(info));
}

void IViewControlled::SetAllValuesFromData(const uint8_t* data, size_t length, bool notify)
{
    for (const auto& entry : mEntries)
    {
        if (entry->mActive && entry->mController != nullptr)
        {
            entry->mController->SetValueFromData(data, length, notify);
        }
    }
}

void IViewControlled::SetAllValues(float value, bool notify)
{
    // Goes round GetController on purpose of reach: the selected index plays no part, and two
    // active entries both receive the same value.
    for (const auto& entry : mEntries)
    {
        if (entry->mActive && entry->mController != nullptr)
        {
            entry->mController->SetValue(value, notify);
        }
    }
}

void IViewControlled::SetValueFromData(int32_t id, const uint8_t* data, size_t length, bool notify)
{
    GetController(id).SetValueFromData(data, length, notify);
}

void IViewControlled::SetValue(int32_t id, float value, bool notify)
{
    GetController(id).SetValue(value, notify);
}

void IViewControlled::SetValueFromString(int32_t id, const std::string& text, bool notify)
{
    // The bytes written have exactly the controller's data length, and a negative length counts as
    // 0. With length 8, "abc" becomes three characters and five zeros; with length 4, "abcdef" is
    // cut to "abcd" and has no terminating zero.
    const int32_t length = std::max<int32_t>(0, GetController(id).GetDataLength());
    std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
    std::copy_n(text.begin(), std::min(text.size(), bytes.size()), bytes.begin());
    SetValueFromData(id, bytes.data(), bytes.size(), notify);
}

void IViewControlled::SetItemIndex(int32_t id, int32_t item, bool notify)
{
    // With fewer than two items there is no step between items: the value is 0 (never a
    // division by zero or by -1).
    const int32_t count = GetParamValueCount(id);
    float value = 0.0f;
    if (count >= 2)
    {
        // Items are spread evenly from 0 to 1: item 2 of 5 gives 2 / 4 = 0.5. An item past the
        // end, such as 7 of 5, gives 1.75 and is clamped to 1, and a negative one is clamped to 0.
        value = static_cast<float>(static_cast<double>(item) / static_cast<double>(count - 1));
        value = std::clamp(value, 0.0f, 1.0f);
    }
    SetValue(id, value, notify);
}

void IViewControlled::ResetAllToDefault(bool notify)
{
    // Inactive entries are reset as well, each to its own default, so this reaches further than
    // SetAllValues.
    for (const auto& entry : mEntries)
    {
        if (entry->mController != nullptr)
        {
            entry->mController->SetValue(entry->mController->GetDefaultValue(), notify);
        }
    }
}

void IViewControlled::ResendCurrentValues(bool notify)
{
    // By index: a write may reach this view again, and a view may rebind its entries then.
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        const ControllerEntry& entry = *mEntries[i];
        if (entry.mController != nullptr)
        {
            SetValue(entry.mParamId, entry.mController->GetValue(), notify);
        }
    }
}

void IViewControlled::InitParameters(const std::vector<int32_t>& ids)
{
    if (mGenerator == nullptr)
    {
        KESTAVO_THROW("Init failed, ParameterController Generator is null for component " +
                      OwnerName(""));
    }
    if (ids.empty())
    {
        KESTAVO_THROW("Init failed, no param id defined for component" + OwnerName(""));
    }
    // The first id other than -1 becomes the active entry and later bound ones start inactive. An
    // id of -1 still takes up an entry, which keeps positions equal to those in ids: for -1, 7, 9
    // the active entry is index 1. Entries are appended, so a caller that replaces the list has to
    // clear it first.
    bool firstBound = true;
    for (const int32_t id : ids)
    {
        auto entry = std::make_unique<ControllerEntry>();
        if (id != -1)
        {
            entry->mParamId = id;
            entry->mActive = firstBound;
            firstBound = false;
            entry->mController = mGenerator->CreateParameterController(id, mOwner, this);
        }
        mEntries.push_back(std::move(entry));
    }
    UpdateHasControllers();
}

void IViewControlled::SetParamIds(const std::vector<int32_t>& ids)
{
    const bool hadEntries = !mEntries.empty();
    // Taken before the entries go, so that the view can stay on the same parameter if the new list
    // still has it.
    const int32_t remembered = hadEntries ? mEntries.front()->mParamId : -1;
    for (const auto& entry : mEntries)
    {
        if (entry->mController != nullptr && mGenerator != nullptr)
        {
            // All controllers are rebound to -1 for this view before the first one is destroyed in
            // the loop below.
            mGenerator->RebindParameterController(*entry->mController, -1, this);
        }
    }
    for (const auto& entry : mEntries)
    {
        DropController(*entry);
    }
    mEntries.clear();
    // InitParameters can throw, and the flag must then already agree with the empty list.
    mHasControllers = false;
    InitParameters(ids);
    int32_t index = 0;
    if (hadEntries)
    {
        // With the old first id 7 and new ids 3, 7 the view switches to index 1. If 7 is no longer
        // there, the search logs an error and returns -1, which becomes 0.
        index = std::max(0, GetParamIdxFromId(remembered));
    }
    SwitchParam(index);
}

int32_t IViewControlled::GetParamIdFromIdx(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < mEntries.size())
    {
        return mEntries[static_cast<size_t>(index)]->mParamId;
    }
    // A bad index is logged and answered with -1 rather than thrown; GetController and FindEntry
    // then take that -1 as the first entry.
    KESTAVO_SIGNALS_LOG(kViewControlledCategory, LogLevel::Error, "Cannot find index ", index,
                        " on the parameter controller list (size:", mEntries.size(), ")");
    return -1;
}

int32_t IViewControlled::GetParamIdxFromId(int32_t id)
{
    // With duplicate ids the first entry wins. Here -1 is compared like any other id, while in
    // FindEntry it stands for the first entry.
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i]->mParamId == id)
        {
            return static_cast<int32_t>(i);
        }
    }
    KESTAVO_SIGNALS_LOG(kViewControlledCategory, LogLevel::Error, "Cannot find param id ",
                        UnsignedText(id),
                        " on the parameter controller list (size:", mEntries.size(), ")");
    return -1;
}

IViewControlled::ControllerEntry* IViewControlled::FindEntry(int32_t id)
{
    if (id == -1)
    {
        // The first entry is returned whether or not it has a controller, so callers still have to
        // check for one.
        return mEntries.empty() ? nullptr : mEntries.front().get();
    }
    for (const auto& entry : mEntries)
    {
        if (entry->mParamId == id)
        {
            return entry.get();
        }
    }
    return nullptr;
}

IParameterController& IViewControlled::GetController(int32_t id)
{
    // A selection outranks the id passed in: with ids 7, 8, 9 and index 2 selected, asking for 7
    // gives the controller of 9. The error below then names the id that was looked up, not the one
    // the caller gave.
    if (mSelectedIndex != -1)
    {
        id = GetParamIdFromIdx(mSelectedIndex);
    }
    ControllerEntry* entry = FindEntry(id);
    if (entry == nullptr || entry->mController == nullptr)
    {
        KESTAVO_THROW("An IViewControlled does not have its IParameterController param_id " +
                      UnsignedText(id));
    }
    return *entry->mController;
}

// Addresses an entry by its position, so neither the selection nor the active flags affect the
// result.
IParameterController& IViewControlled::GetControllerChecked(size_t index)
{
    if (index >= mEntries.size())
    {
        KESTAVO_THROW("IViewControlled: out of range ParameterController index " +
                      std::to_string(index));
    }
    if (mEntries[index]->mController == nullptr)
    {
        KESTAVO_THROW("IViewControlled: does not have a IParameterController at index " +
                      std::to_string(index));
    }
    return *mEntries[index]->mController;
}

// If no entry is active, both the selection and the view are left as they were.
void IViewControlled::SelectFirstActive()
{
    for (const auto& entry : mEntries)
    {
        if (entry->mActive)
        {
            const int32_t id = entry->mParamId;
            mSelectedIndex = GetParamIdxFromId(id);
            UpdateViewFromModel(id);
            return;
        }
    }
}

void IViewControlled::SwitchParam(int32_t index)
{
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        // At most one entry stays active; an index outside the list matches none of them.
        mEntries[i]->mActive = index >= 0 && static_cast<size_t>(index) == i;
    }
    if (mSelectedIndex != -1)
    {
        SelectFirstActive();
    }
    const int32_t last = static_cast<int32_t>(mEntries.size()) - 1;
    // The selection is kept inside the list: with three entries, 5 selects index 2 and a negative
    // index selects 0.
    mSelectedIndex = index < 0 ? 0 : std::min(index, last);
    UpdateViewFromModel(GetParamIdFromIdx(mSelectedIndex));
}

void IViewControlled::SetEntryActive(int32_t index, int32_t on)
{
    if (index >= 0 && static_cast<size_t>(index) < mEntries.size())
    {
        // Any positive number switches the entry on; zero and negative numbers switch it off.
        mEntries[static_cast<size_t>(index)]->mActive = on > 0;
    }
    // The selection follows the flags: if entries 0 and 2 are active and 0 is switched off, index
    // 2 becomes the selected one. While nothing is selected, only the flag changes.
    if (mSelectedIndex != -1)
    {
        SelectFirstActive();
    }
}

void IViewControlled::SetParamIdForIndex(size_t index, int32_t id)
{
    if (index >= mEntries.size())
    {
        return;
    }
    ControllerEntry& entry = *mEntries[index];
    entry.mParamId = id;
    if (id != -1)
    {
        if (entry.mController != nullptr)
        {
            if (mGenerator != nullptr)
            {
                // An existing controller is pointed at the new id instead of being replaced, so
                // the object and references to it stay valid.
                mGenerator->RebindParameterController(*entry.mController, id, this);
            }
        }
        else if (mGenerator != nullptr)
        {
            entry.mController = mGenerator->CreateParameterController(id, mOwner, this);
        }
        // The assignable holds on to a controller of its own accord, so it is told about a newly
        // created one here as well as a rebound one.
        entry.mMidiAssignable.SetController(entry.mController.get());
    }
    else
    {
        DropController(entry);
    }
    UpdateHasControllers();
}

// Adds the notifications that SetParamIdForIndex leaves out. The binding changes first, so that
// both calls below already find the new id in the entry.
void IViewControlled::RebindParameter(size_t index, int32_t id)
{
    SetParamIdForIndex(index, id);
    OnParamIdChanged(static_cast<int32_t>(index), id);
    UpdateViewFromModel(id);
}

void IViewControlled::RefreshControllers()
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        const int32_t id = mEntries[i]->mParamId;
        if (id != -1)
        {
            OnParamIdChanged(static_cast<int32_t>(i), id);
        }
        ids.push_back(id);
    }
    // The view updates run in ascending id order, not entry order. For entries 9, -1, 4,
    // OnParamIdChanged is called for 9 and then 4, and UpdateViewFromModel for 4 and then 9. The
    // -1 is collected too and skipped in the loop below.
    std::sort(ids.begin(), ids.end());
    for (const int32_t id : ids)
    {
        if (id != -1)
        {
            UpdateViewFromModel(id);
        }
    }
}

int32_t IViewControlled::CheckDiscreteParameter(int32_t id)
{
    const int32_t count = GetParamValueCount(id);
    // A count of 0 is what marks a parameter as not discrete; a single value passes.
    if (count != 0)
    {
        return count;
    }
    KESTAVO_THROW("IViewControlled - The parameter " + GetParamName(id) + "(attached to " +
                  OwnerName("None") +
                  ") should be discrete but isn't, maybe you forgot to assign an item list for "
                  "this parameter.");
}

void IViewControlled::CheckDiscreteValuesCount(int32_t id, int32_t count)
{
    // Called for its exception: a parameter with no discrete values is reported as such, rather
    // than as a count mismatch.
    CheckDiscreteParameter(id);
    const int32_t actual = GetParamValueCount(id);
    if (actual != count)
    {
        KESTAVO_THROW("IViewControlled - The parameter " + GetParamName(id) + "(attached to " +
                      OwnerName("None") + ") have " + std::to_string(actual) +
                      " discrete values but this not match to the component nb values (" +
                      UnsignedText(count) + ")");
    }
}

void IViewControlled::InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* parent)
{
    // Entries without a controller are passed over. SetParamIds builds new entries, whose
    // assignables have not been through Init, so this has to be called again after it.
    for (const auto& entry : mEntries)
    {
        if (entry->mController != nullptr)
        {
            entry->mMidiAssignable.Init(manager, parent, entry->mController.get());
        }
    }
}

MidiAssignable& IViewControlled::GetMidiAssignable(int32_t id)
{
    if (mEntries.empty())
    {
        KESTAVO_THROW("Calling GetMidiAssignable on IViewControlled \"" + OwnerName("") +
                      "\" with no parameters.");
    }
    // An id that no entry has falls through to the first entry's assignable instead of failing.
    // The selected index is not consulted, unlike in GetController.
    if (id != -1)
    {
        for (const auto& entry : mEntries)
        {
            if (entry->mParamId == id)
            {
                return entry->mMidiAssignable;
            }
        }
    }
    return mEntries.front()->mMidiAssignable;
}

void IViewControlled::UpdateHasControllers()
{
    // The flag is a cached result, so it has to be recomputed after any change that adds or drops
    // a controller.
    mHasControllers = std::any_of(mEntries.begin(), mEntries.end(),
                                  [](const auto& entry) { return entry->mController != nullptr; });
}

void IViewControlled::DropController(ControllerEntry& entry)
{
    // The assignable lets go of the controller before it is destroyed; the other way round it
    // would briefly hold a dangling pointer.
    entry.mMidiAssignable.SetController(nullptr);
    entry.mController.reset();
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
