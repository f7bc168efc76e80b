/*
 * Stands in for the parameter manager in GUI tests: it holds parameters in memory and writes the
 * calls it receives as text lines to mCalls, in order, for a test to compare. Listeners are kept
 * per parameter id, whichever registration method they came through. SetParamValue stores a value
 * and passes it on through Notify, while the edit and gesture methods only record.
 */
#include "GuiTestSupport.h"

#include <cstdio>

namespace Kestavo::GuiTest
{
namespace
{
// Ids appear in the log as signed 32-bit decimal numbers, so expected strings must use that form.
std::string Id(ParamId id)
{
    return std::to_string(static_cast<int32_t>(id));
}

// An index outside these cases gives nullopt, which makes the listener methods below record "none"
// and return false.
std::optional<ParamId> SystemId(uint32_t index)
{
    switch (index)
    {
        case ReservedParamIndex::kMidiAssign:
            return RecordingParamManager::kMidiAssign;
        case ReservedParamIndex::kSelectedForMidiCCAssignment:
            return RecordingParamManager::kSelected;
        case ReservedParamIndex::kMidiAssignmentChanged:
            return RecordingParamManager::kAssignmentChanged;
        default:
            return std::nullopt;
    }
}

std::optional<ParamId> MandatoryId(uint32_t index)
{
    switch (index)
    {
        case ReservedParamIndex::kMapAssignModeOn:
            return RecordingParamManager::kMapAssignModeOn;
        case ReservedParamIndex::kCurrentMapAssignTarget:
            return RecordingParamManager::kMapTarget;
        case ReservedParamIndex::kMacroAssignedParamIdChanged:
            return RecordingParamManager::kMacroAssigned;
        case ReservedParamIndex::kParamTransferAssignModeOn:
            return RecordingParamManager::kTransferMode;
        default:
            return std::nullopt;
    }
}
} // namespace

// Creates a parameter for each id that SystemId and MandatoryId can return, so an id obtained from
// them can also be found and set.
RecordingParamManager::RecordingParamManager()
{
    for (ParamId id : {kMidiAssign, kSelected, kMapAssignModeOn, kMapTarget, kTransferMode})
    {
        AddParam(id, "reserved " + Id(id));
    }
    AddParam(kAssignmentChanged, "ParamIdMidiAssignmentChanged");
    AddParam(kMacroAssigned, "MacroAssignedParamIdChanged");
}

// Each parameter has its own heap object, so the returned reference stays valid while others are
// added. Adding the same id again destroys the earlier object and its references, but the
// listeners remain, as they are stored separately.
FakeParam& RecordingParamManager::AddParam(ParamId id, const std::string& name, ParamValue value)
{
    auto param = std::make_unique<FakeParam>(id, name, std::move(value));
    FakeParam& result = *param;
    mParams[id] = std::move(param);
    mDescriptors[id].name = name;
    return result;
}

void RecordingParamManager::Notify(ParamId id, const ParamValue& value, int32_t source)
{
    // Iterates over a copy because a listener may register or unregister during its callback. One
    // removed meanwhile is still called in this round, and one added waits for the next. The set
    // orders by pointer, so tests cannot count on registration order.
    const std::set<IParamListener*> listeners = mListeners[id];
    for (IParamListener* listener : listeners)
    {
        listener->ParamChangedNotification(id, value, source);
    }
}

// Leaves no line in mCalls, unlike RegisterController.
void RecordingParamManager::AddParamListener(ParamId id, IParamListener* listener)
{
    mListeners[id].insert(listener);
}

void RecordingParamManager::UnregisterController(ParamId id, IParamListener* listener)
{
    mCalls.push_back("Unregister " + Id(id));
    mListeners[id].erase(listener);
}

// Every call takes a new token, even for kNoParam, which is recorded but gets no listener. With
// mNextToken at 5, id 12 is logged as "Register 12 -> 5" and the next call gets 6.
int32_t RecordingParamManager::RegisterController(ParamId id, IParamListener* controller)
{
    const int32_t token = mNextToken++;
    mCalls.push_back("Register " + Id(id) + " -> " + std::to_string(token));
    if (id != kNoParam)
    {
        mListeners[id].insert(controller);
    }
    return token;
}

// Issues no new token. Erasing before inserting keeps the controller registered when both ids are
// equal.
void RecordingParamManager::ChangeRegisteredController(IParamListener* controller, ParamId oldId,
                                                       ParamId newId)
{
    mCalls.push_back("Change " + Id(oldId) + " -> " + Id(newId));
    mListeners[oldId].erase(controller);
    if (newId != kNoParam)
    {
        mListeners[newId].insert(controller);
    }
}

// The last argument is not recorded, and begin and end are not matched here; a test checks the
// pairing from the order of the lines.
void RecordingParamManager::BeginParamEdit(int32_t token, ParamId id, int32_t)
{
    mCalls.push_back("BeginEdit " + std::to_string(token) + " " + Id(id));
}

void RecordingParamManager::EndParamEdit(int32_t token, ParamId id, int32_t)
{
    mCalls.push_back("EndEdit " + std::to_string(token) + " " + Id(id));
}

bool RecordingParamManager::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    char text[64];
    // Values are logged with two decimals, so 0.456 from source 3 for id 12 reads "SetValue 3 12
    // 0.46". A value that is not a float is logged as -9.00.
    std::snprintf(text, sizeof(text), "%.2f", value.IsFloat() ? value.GetFloat() : -9.0);
    mCalls.push_back("SetValue " + std::to_string(source) + " " + Id(id) + " " + text);
    // The call is already recorded at this point, so an attempt on an unknown id shows in the log
    // although it returns false.
    const auto found = mParams.find(id);
    if (found == mParams.end())
    {
        return false;
    }
    // Stored before notifying, so a listener that reads the parameter back sees the new value. An
    // unchanged value is notified as well.
    found->second->mValue = value;
    Notify(id, value, source);
    return true;
}

// Only records; listeners are reached through Notify.
void RecordingParamManager::NotifyParamValueChanged(ParamId id, void*)
{
    mCalls.push_back("ValueNotified " + Id(id));
}

void RecordingParamManager::NotifyParamGestureBegin(ParamId id, void*)
{
    mCalls.push_back("GestureBegin " + Id(id));
}

void RecordingParamManager::NotifyParamGestureEnd(ParamId id, void*)
{
    mCalls.push_back("GestureEnd " + Id(id));
}

ParamInterface* RecordingParamManager::FindParamOrNull(ParamId id) const
{
    const auto found = mParams.find(id);
    return found == mParams.end() ? nullptr : found->second.get();
}

const ParameterDescriptors& RecordingParamManager::GetParamDescriptor(ParamId id) const
{
    // Static, so the reference returned for an unknown id outlives the call.
    static const ParameterDescriptors kDefault;
    const auto found = mDescriptors.find(id);
    return found == mDescriptors.end() ? kDefault : found->second;
}

void RecordingParamManager::SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearn)
{
    // The flags print as 1 or 0, for example "LastSelected 12 1 0".
    mCalls.push_back("LastSelected " + Id(id) + " " + std::to_string(unassign) + " " +
                     std::to_string(toggleLearn));
}

std::optional<ParamId> RecordingParamManager::GetReservedInternalParamId(uint32_t index,
                                                                         uint32_t slot) const
{
    return slot == 0 ? SystemId(index) : std::nullopt;
}

std::optional<ParamId> RecordingParamManager::GetMandatoryParamId(uint32_t index,
                                                                  uint32_t slot) const
{
    return slot == 0 ? MandatoryId(index) : std::nullopt;
}

// The line is written before the id is checked, so a failed lookup shows as "Listen none". The
// mandatory variant uses the same wording, and only the id tells them apart.
bool RecordingParamManager::AddReservedInternalParamListener(uint32_t index, uint32_t slot,
                                                             IParamListener* listener)
{
    const auto id = GetReservedInternalParamId(index, slot);
    mCalls.push_back("Listen " + (id ? Id(*id) : std::string("none")));
    if (id)
    {
        mListeners[*id].insert(listener);
    }
    return id.has_value();
}

// The result says whether the index is known, not whether the listener was registered; erasing an
// absent one does nothing.
bool RecordingParamManager::RemoveReservedInternalParamListener(uint32_t index, uint32_t slot,
                                                                IParamListener* listener)
{
    const auto id = GetReservedInternalParamId(index, slot);
    mCalls.push_back("Unlisten " + (id ? Id(*id) : std::string("none")));
    if (id)
    {
        mListeners[*id].erase(listener);
    }
    return id.has_value();
}

bool RecordingParamManager::AddMandatoryParamListener(uint32_t index, uint32_t slot,
                                                      IParamListener* listener)
{
    const auto id = GetMandatoryParamId(index, slot);
    mCalls.push_back("Listen " + (id ? Id(*id) : std::string("none")));
    if (id)
    {
        mListeners[*id].insert(listener);
    }
    return id.has_value();
}

// Resolves the id exactly as the add method does, so the same index and slot reach the same
// listener set.
bool RecordingParamManager::RemoveMandatoryParamListener(uint32_t index, uint32_t slot,
                                                         IParamListener* listener)
{
    const auto id = GetMandatoryParamId(index, slot);
    mCalls.push_back("Unlisten " + (id ? Id(*id) : std::string("none")));
    if (id)
    {
        mListeners[*id].erase(listener);
    }
    return id.has_value();
}
} // namespace Kestavo::GuiTest
