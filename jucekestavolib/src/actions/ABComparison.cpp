/*
 * Holds two sets of parameter values and exchanges or copies them, sending changes out through the
 * parameter controllers and recording undo steps. Create reads the ids from XML, ControlledIds
 * filters them, and the constructor makes the storage for each kind of parameter.
 * UpdateViewFromModel then keeps the A side in step with the model, and onAllGUILoaded fills A and
 * copies it to B. SwitchStates sends B out and swaps the stored sides, while mSwitching keeps
 * incoming updates from touching them. DuplicateState only overwrites B and sends nothing.
 */
#include "actions/ABComparison.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Equal when either side is not a number: such a value is never sent.
bool Differs(float a, float b)
{
    // NaN compares unequal to everything, itself included, so a plain a != b would report it as a
    // difference.
    return !std::isnan(a) && !std::isnan(b) && a != b;
}
} // namespace

ABComparison::ABComparison(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids)
    : IViewControlled(generator, ids, nullptr)
    , ISmartComponentListener(name)
    , mSelf(std::make_shared<ABComparison*>(this))
{
    RegisterSlot<void()>("SwitchStates", [this] { SwitchStates(); });
    RegisterSlot<void()>("DuplicateState", [this] { DuplicateState(); });
    RegisterSignal("StartSwitchingStates", &mStartSwitchingStates);
    if (ids.empty())
    {
        return;
    }
    // The last entry is the AB view parameter and gets no storage. Writing i + 1 < count rather
    // than i < count - 1 keeps the unsigned arithmetic from wrapping when there are no entries.
    for (size_t i = 0; i + 1 < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mController == nullptr)
        {
            continue;
        }
        const auto id = static_cast<uint32_t>(entry.mParamId);
        if (!entry.mController->IsData())
        {
            // Both maps get the same keys here, which the lookups in SwitchStates rely on. The
            // starting values last only until onAllGUILoaded reads the model and copies A to B.
            mValuesA[id] = 0.0f;
            mValuesB[id] = entry.mController->GetDefaultValue();
        }
        else
        {
            // The three maps share their ids, so code that walks mDataB can dereference the
            // scratch and current buffer of the same id without a null test.
            mDataScratch[id] = std::make_unique<Buffer>();
            mDataCurrent[id] = std::make_unique<Buffer>();
            mDataB[id] = std::make_unique<Buffer>();
        }
    }
    mABViewParamId = ids.back();
}

// The undo lambdas hold their own copies of mSelf, so the shared cell outlives this object and
// they find null in it.
ABComparison::~ABComparison()
{
    *mSelf = nullptr;
}

std::vector<int32_t>
ABComparison::ControlledIds(DeclarativeUI::IParameterControllerGenerator& generator,
                            uint32_t lastHost, uint32_t lastInternal, int32_t abView)
{
    // Host ids lie below the internal bit. Only ids that exist are asked about, so a range end
    // that names an id of the other kind costs no more than the parameters themselves.
    std::vector<uint32_t> candidates =
        generator.ExistingParameterIds(0, std::min(lastHost, kFirstInternalId - 1));
    // A last id below the internal range means there are no internal ids. Asking anyway would pass
    // a range whose end lies before its start.
    if (lastInternal >= kFirstInternalId)
    {
        const std::vector<uint32_t> internal =
            generator.ExistingParameterIds(kFirstInternalId, lastInternal);
        candidates.insert(candidates.end(), internal.begin(), internal.end());
    }
    std::vector<int32_t> ids;
    for (const uint32_t candidate : candidates)
    {
        const auto id = static_cast<int32_t>(candidate);
        // Skipped here and appended after the loop, so the view id occurs once and in last place,
        // where the constructor picks it up with ids.back().
        if (id == abView)
        {
            continue;
        }
        // The controller is made only to ask about the parameter's kind and is destroyed at the
        // end of each pass.
        const std::unique_ptr<DeclarativeUI::IParameterController> controller =
            generator.CreateParameterController(id, nullptr, nullptr);
        if (controller != nullptr && controller->IsPresetLoadingParam() &&
            !controller->IsBypassParam())
        {
            ids.push_back(id);
        }
    }
    ids.push_back(abView);
    return ids;
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ABComparison::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // 64 bits leave room for -1 as "not given" beside the whole unsigned 32-bit range; 0 could not
    // serve, being a valid id.
    int64_t lastHost = -1;
    int64_t lastInternal = -1;
    int64_t abView = -1;
    const size_t titled = std::min(attributes.mTitles.size(), attributes.mIds.size());
    for (size_t i = 0; i < titled; ++i)
    {
        const std::string& title = attributes.mTitles[i];
        // An internal id arrives negative: -2147483647 becomes 2147483649 (0x80000001) in the
        // wider value, and the cast in the ControlledIds call below turns it back.
        const int32_t id = attributes.mIds[i];
        // Ids travel as int32; -1 is "no parameter", any other value is the unsigned id.
        const int64_t value = id == -1 ? -1 : static_cast<int64_t>(static_cast<uint32_t>(id));
        if (title == "LastVSTParam")
        {
            lastHost = value;
        }
        else if (title == "LastInternalParam")
        {
            lastInternal = value;
        }
        else if (title == "ABView")
        {
            abView = value;
        }
    }
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    // A title bound to the id -1 counts as missing, and a missing generator ends in the same
    // exception.
    if (lastHost == -1 || lastInternal == -1 || abView == -1 || generator == nullptr)
    {
        KESTAVO_THROW(std::string("[AB Comparison] last VST, last Internal, AB View, and preset "
                                  "loading params must be defined."));
    }
    const std::vector<int32_t> ids =
        ControlledIds(*generator, static_cast<uint32_t>(lastHost),
                      static_cast<uint32_t>(lastInternal), static_cast<int32_t>(abView));
    return std::make_unique<ABComparison>(name, generator, ids);
}

// Null when there is no generator, preset manager or undo manager. Both operations then still run,
// but leave no undo step.
IUndoSystem* ABComparison::UndoSystem() const
{
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoManager() : nullptr;
}

int32_t ABComparison::CurrentDataLength(uint32_t id)
{
    size_t size = 0;
    GetController(static_cast<int32_t>(id)).GetData(size);
    if (size > kDataSize)
    {
        // insert().second is true only the first time an id is added, so repeated calls for the
        // same parameter stay quiet in the log.
        if (mReportedTooLong.insert(id).second)
        {
            CLog::Log("gui", LogLevel::Error, "[AB Comparison] ", GetListenerName(),
                      ": data of parameter ", id, " is longer than ", kDataSize, " bytes (", size,
                      "); it is left out of A and B");
        }
        return -1;
    }
    return static_cast<int32_t>(size);
}

void ABComparison::Buffer::Assign(const uint8_t* bytes, size_t length)
{
    // Clearing first keeps the tail of a longer earlier value out: after 10 bytes and then 4,
    // bytes 4 to 9 are zero. A null pointer gives an empty value whatever the length.
    mBytes.fill(0);
    mLength = bytes != nullptr ? std::min(length, kDataSize) : 0;
    if (mLength > 0)
    {
        std::memcpy(mBytes.data(), bytes, mLength);
    }
}

std::vector<uint8_t> ABComparison::GetDataB(uint32_t id) const
{
    const auto found = mDataB.find(id);
    return found != mDataB.end()
               ? std::vector<uint8_t>(found->second->mBytes.begin(), found->second->mBytes.end())
               : std::vector<uint8_t>();
}

size_t ABComparison::GetDataBLength(uint32_t id) const
{
    const auto found = mDataB.find(id);
    return found != mDataB.end() ? found->second->mLength : 0;
}

void ABComparison::UpdateViewFromModel(int32_t paramId)
{
    // SwitchStates is sending B and exchanges the stored sides itself. An update let in now would
    // change mValuesA while its loop still compares against it.
    if (mSwitching)
    {
        return;
    }
    const auto id = static_cast<uint32_t>(paramId);
    if (const auto value = mValuesA.find(id); value != mValuesA.end())
    {
        value->second = GetController(paramId).GetValue();
        return;
    }
    const auto scratch = mDataScratch.find(id);
    // An id in neither map, such as the AB view parameter, is ignored.
    if (scratch == mDataScratch.end())
    {
        return;
    }
    const int32_t length = CurrentDataLength(id);
    if (length < 0)
    {
        return;
    }
    size_t size = 0;
    const uint8_t* bytes = GetController(paramId).GetData(size);
    scratch->second->Assign(bytes, static_cast<size_t>(length));
    // mDataCurrent is the A side of the data parameters; DuplicateState and SwitchStates copy B
    // from it.
    mDataCurrent[id]->Assign(bytes, static_cast<size_t>(length));
}

void ABComparison::onAllGUILoaded()
{
    std::vector<uint32_t> ids;
    for (const auto& entry : mValuesA)
    {
        ids.push_back(entry.first);
    }
    for (const auto& entry : mDataScratch)
    {
        ids.push_back(entry.first);
    }
    for (const uint32_t id : ids)
    {
        UpdateViewFromModel(static_cast<int32_t>(id));
    }
    // Has to follow the reads above, so that B starts as a copy of the loaded values and not of
    // the constructor's zeros.
    DuplicateState();
}

void ABComparison::SwitchStates()
{
    IUndoSystem* undo = UndoSystem();
    bool disabled = false;
    if (undo != nullptr && undo->IsEnabled() && !undo->IsBusy())
    {
        // One lambda serves for undo and redo, because exchanging twice restores the start. It
        // also flips the view parameter (0 becomes 1, 1 becomes 0), which SwitchStates itself
        // leaves alone.
        const auto again = [self = mSelf]
        {
            ABComparison* ab = *self;
            if (ab == nullptr)
            {
                return true;
            }
            ab->SwitchStates();
            if (ab->mABViewParamId != -1)
            {
                const float shown = ab->GetController(ab->mABViewParamId).GetValue();
                ab->SetValue(ab->mABViewParamId, 1.0f - shown, false);
            }
            return true;
        };
        undo->AddLambdaChange(again, again, "Switch A / B");
        // Turned off only after the step has been added, and kept off while the parameters are
        // set, so the whole exchange stands as one step.
        undo->SetEnabled(false);
        disabled = true;
    }
    mStartSwitchingStates(1);
    mSwitching = true;
    // With A {1: 0.2, 2: 0.5} and B {1: 0.8, 2: 0.5}, only parameter 1 is sent, as 0.8. Afterwards
    // A holds 0.8 and B 0.2 for it. The copy is needed because mValuesA is overwritten before B
    // takes its old content.
    const std::map<uint32_t, float> previousA = mValuesA;
    for (const auto& [id, value] : mValuesB)
    {
        if (Differs(value, mValuesA[id]))
        {
            SetValue(static_cast<int32_t>(id), value, false);
        }
    }
    mValuesA = mValuesB;
    mValuesB = previousA;
    for (auto& [id, stored] : mDataB)
    {
        // A value too long for the buffer could not be kept as the new B, so B is not sent either
        // and the stored bytes stay as they are.
        if (CurrentDataLength(id) < 0)
        {
            continue;
        }
        // B goes out with its own length: A's current value may be longer or shorter.
        SetValueFromData(static_cast<int32_t>(id), stored->mBytes.data(), stored->mLength, false);
        // A three-way exchange through scratch: with current "abc" and stored "xy", stored ends as
        // "abc" and current as "xy", lengths included.
        Buffer& scratch = *mDataScratch[id];
        Buffer& current = *mDataCurrent[id];
        scratch = *stored;
        *stored = current;
        current = scratch;
    }
    // Cleared before the closing signal, so updates that its receivers cause are taken into A
    // again.
    mSwitching = false;
    mStartSwitchingStates(0);
    if (disabled)
    {
        // Only the call that turned the undo system off turns it on again; undo cannot be null
        // here, since disabled is set inside the null check.
        undo->SetEnabled(true);
    }
}

void ABComparison::DuplicateState()
{
    IUndoSystem* undo = UndoSystem();
    if (undo != nullptr && !undo->IsBusy())
    {
        // B is saved before it is overwritten below. DataMap holds unique_ptrs and cannot be
        // copied, so the snapshots sit behind shared pointers to keep the undo lambda copyable.
        auto savedValues = std::make_shared<std::map<uint32_t, float>>(mValuesB);
        auto savedData = std::make_shared<DataMap>();
        for (const auto& [id, stored] : mDataB)
        {
            (*savedData)[id] = std::make_unique<Buffer>(*stored);
        }
        undo->AddLambdaChange(
            [self = mSelf]
            {
                if (ABComparison* ab = *self)
                {
                    // Running the step again copies whatever A holds at that time, not the A of
                    // the first run.
                    ab->DuplicateState();
                }
                return true;
            },
            [self = mSelf, savedValues, savedData]
            {
                ABComparison* ab = *self;
                if (ab == nullptr)
                {
                    return true;
                }
                // Undo puts back B alone. No parameter is set, because duplicating never changed
                // A.
                ab->mValuesB = *savedValues;
                for (const auto& [id, saved] : *savedData)
                {
                    *ab->mDataB[id] = *saved;
                }
                return true;
            },
            "Duplicate A / B");
    }
    mValuesB = mValuesA;
    for (auto& [id, stored] : mDataB)
    {
        // A parameter whose current value is too long keeps the B it had before.
        if (CurrentDataLength(id) >= 0)
        {
            *stored = *mDataCurrent[id];
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
