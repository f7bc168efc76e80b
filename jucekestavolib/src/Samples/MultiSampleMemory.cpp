/*
 * Keeps decoded audio for a row of sample slots whose file paths live in data parameters. A
 * parameter change enters through UpdateViewFromModel, which maps the id to a slot, stores the
 * path, loads or clears the record, tells the slot's listeners and emits HasSampleInSlot.
 * mSlotIds, mRecords, mPaths and mListeners are parallel, all indexed by the zero-based slot.
 * SwappableSampleMemory remembers the paths but holds audio for the selected slot alone, reloading
 * from the remembered path when the selection moves. Listeners and the memory may die in either
 * order, since each side cuts the link to the other.
 */
#include "Samples/MultiSampleMemory.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "widgets/dialogs/MessagePopup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <juce_core/juce_core.h>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMulti = "MultiSampleMemory : multi_sample_memory";
constexpr const char* kSwappable = "SwappableSampleMemory : swappable_sample_memory";
constexpr const char* kSelectedSlotTitle = "selected-slot";

// Shared by both Create functions, so that the two kinds differ only in the name at the front of
// the message.
std::string MissingSlotsText(const char* kind)
{
    return std::string(kind) + " must declare at least one sample with a multiple_params titled " +
           std::string(MultiSampleMemory::kSlotPrefix) + "N.";
}

/** What both kinds read from the element: its own attributes, no predefined style. */
struct MemoryAttributes
{
    // The name also prefixes log lines and is passed to ReadParamAttributes, so it is read before
    // the parameters.
    std::string mName;
    int32_t mMemoryIndex = 0;
    uint64_t mMaxDurationMs = MultiSampleMemory::kDefaultMaxDurationMs;
    // The ids the view is attached to: those of the slots, and also the main parameter and others
    // that carry no sample path.
    std::vector<int32_t> mAllIds;
    MultiSampleMemory::SlotScan mScan;
};

MemoryAttributes ReadMemoryAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string tag(node->name(), node->name_size());
    MemoryAttributes attributes;
    attributes.mName = shared.GetRequiredAttribute("title", node, nullptr, tag);
    attributes.mMemoryIndex = ReadRequiredNumberAttribute<int32_t>(
        "memory-index", node, nullptr, tag, std::numeric_limits<int32_t>::max(),
        &shared.GetDoubleConstants());
    attributes.mMaxDurationMs = ReadOptionalNumberAttribute<uint64_t>(
        "max-duration", node, nullptr, MultiSampleMemory::kDefaultMaxDurationMs,
        std::numeric_limits<uint64_t>::max(), &shared.GetDoubleConstants());
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, attributes.mName, shared, "param");
    attributes.mAllIds = params.mIds;
    // -1 stands for no main parameter. Otherwise its id goes to the front unless already listed:
    // main 4 with {5, 6} gives {4, 5, 6}, main 6 leaves {5, 6}.
    if (params.mMainParamId != -1 && std::find(attributes.mAllIds.begin(), attributes.mAllIds.end(),
                                               params.mMainParamId) == attributes.mAllIds.end())
    {
        attributes.mAllIds.insert(attributes.mAllIds.begin(), params.mMainParamId);
    }
    // Scans params.mIds and not mAllIds: an id inserted at the front would shift the ids against
    // their titles.
    attributes.mScan = MultiSampleMemory::ScanSlots(params.mTitles, params.mIds);
    return attributes;
}
} // namespace

// Listener ----------------------------------------------------------------------------------

MultiSampleMemory::Listener::Listener(int64_t index, MultiSampleMemory* memory)
    : mIndex(index)
    , mMemory(memory)
{
    // A null memory is allowed and gives a listener attached to nothing.
    if (mMemory != nullptr)
    {
        mMemory->AddListener(this, mIndex);
    }
}

MultiSampleMemory::Listener::~Listener()
{
    // The memory's destructor sets mMemory to null, so a listener that outlives it does not call
    // back into it.
    if (mMemory != nullptr)
    {
        mMemory->RemoveListener(this, mIndex);
    }
}

// MultiSampleMemory -------------------------------------------------------------------------

MultiSampleMemory::SlotScan MultiSampleMemory::ScanSlots(const std::vector<std::string>& titles,
                                                         const std::vector<int32_t>& ids)
{
    // Slots are taken in counting order, and the first use of a title decides. With P for the
    // prefix, the titles P1, P3, P2, P3 give two slots: P1 becomes slot 0, P3 is passed over
    // because P2 is due, P2 becomes slot 1, and the second P3 is skipped as already seen. Titles
    // are thus numbered from 1 and slots from 0.
    SlotScan scan;
    // Lists of unequal length are read up to the shorter one, so each title used has an id.
    const size_t count = std::min(titles.size(), ids.size());
    std::vector<std::string> seen;
    size_t next = 1;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& title = titles[i];
        if (std::find(seen.begin(), seen.end(), title) != seen.end())
        {
            continue;
        }
        seen.push_back(title);
        if (title == std::string(kSlotPrefix) + std::to_string(next))
        {
            scan.mSlotIds.push_back(ids[i]);
            ++next;
        }
        else if (title == kSelectedSlotTitle)
        {
            scan.mSelectedSlotId = ids[i];
        }
    }
    return scan;
}

std::shared_ptr<MultiSampleMemory> MultiSampleMemory::Create(const XmlNode* node,
                                                             DeclarativeUI::SShared& shared,
                                                             DeclarativeUI::SmartComponent* owner)
{
    // Works in two steps so that a bad element throws before an object exists: the attributes are
    // read and scanned first, then the memory is built from them.
    MemoryAttributes attributes = ReadMemoryAttributes(node, shared);
    if (attributes.mScan.mSlotIds.empty())
    {
        KESTAVO_THROW(MissingSlotsText(kMulti));
    }
    return std::make_shared<MultiSampleMemory>(shared.GetParameterControllerGenerator(),
                                               attributes.mAllIds, std::move(attributes.mName),
                                               attributes.mMemoryIndex, attributes.mMaxDurationMs,
                                               std::move(attributes.mScan.mSlotIds), owner);
}

MultiSampleMemory::MultiSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& allIds, std::string name,
                                     int32_t memoryIndex, uint64_t maxDurationMs,
                                     std::vector<int32_t> slotIds,
                                     DeclarativeUI::SmartComponent* owner)
    : IViewControlled(generator, allIds, nullptr)
    , mName(std::move(name))
    , mMemoryIndex(memoryIndex)
    , mMaxDurationMs(maxDurationMs)
    , mSlotIds(std::move(slotIds))
    , mOwner(owner)
{
    // All per-slot vectors get the size of mSlotIds here. The range checks in the methods below
    // rely on it, each testing the vector it is about to index.
    mListeners.resize(mSlotIds.size());
    mRecords.assign(mSlotIds.size(), MakeEmptySample());
    mPaths.resize(mSlotIds.size());
    RegisterSignal("HasSampleInSlot", &mHasSampleInSlot);
    for (const int32_t id : mSlotIds)
    {
        // A slot's value is read as a data string later on, so a parameter without a data length
        // is refused at construction and not at the first change.
        if (GetController(id).GetDataLength() <= 0)
        {
            KESTAVO_THROW("MultiSampleMemory : sample path parameters should all be data.");
        }
    }
}

MultiSampleMemory::~MultiSampleMemory()
{
    // A listener of every slot sits in every set: tell it once.
    std::set<Listener*> told;
    for (const std::set<Listener*>& listeners : mListeners)
    {
        for (Listener* listener : listeners)
        {
            if (told.insert(listener).second)
            {
                // The callback comes first and the link is cut after it, so the listener can still
                // reach its mMemory while it is told.
                listener->OnMemoryDeleted();
                listener->mMemory = nullptr;
            }
        }
    }
    mListeners.clear();
    // Withdrawn while mHasSampleInSlot still exists, because the registration holds its address.
    UnregisterSignal("HasSampleInSlot");
    mFile.close();
}

int64_t MultiSampleMemory::SlotOf(int32_t id) const
{
    // The attached ids include parameters that are no slots; these give -1. An id listed twice
    // gives its first slot.
    const auto found = std::find(mSlotIds.begin(), mSlotIds.end(), id);
    return found == mSlotIds.end() ? -1 : static_cast<int64_t>(found - mSlotIds.begin());
}

std::string MultiSampleMemory::ReadPathValue(int32_t id)
{
    std::string text = GetController(id).GetDataAsString();
    // A data value may carry bytes behind the end of the path, so the text is cut at the first
    // NUL: "a.wav", NUL, "xy" gives "a.wav". A value that starts with NUL becomes the empty path.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
    {
        text.erase(zero);
    }
    return text;
}

void MultiSampleMemory::UpdateViewFromModel(int32_t id)
{
    const int64_t slot = SlotOf(id);
    // Changes of the other attached parameters arrive here too and end at this point.
    if (slot < 0)
    {
        return;
    }
    const auto index = static_cast<size_t>(slot);
    std::string path = ReadPathValue(id);
    // Refused before anything is stored: the slot keeps its former path and record, and no
    // listener is told.
    if (!juce::CharPointer_UTF8::isValidString(path.data(), static_cast<int>(path.size())))
    {
        CLog::Log(kGui, LogLevel::Error, "[MultiSampleMemory] ", mName,
                  ": the sample path of slot ", slot, " is not valid UTF-8; nothing is loaded");
        return;
    }
    bool changed = false;
    if (!path.empty())
    {
        // Stored before loading and kept even if the load fails, so GetSamplePath gives the wanted
        // path and not necessarily that of the audio held.
        mPaths[index] = path;
        changed = LoadSlot(slot, path);
    }
    else if (!mPaths[index].empty())
    {
        // Reached only when the slot had a path. An empty value for a slot without one changes
        // nothing and notifies no listener.
        mPaths[index].clear();
        changed = ClearSlot(slot);
    }
    if (changed)
    {
        NotifySampleChanged(slot);
    }
    // Emitted after a failed load or an unchanged empty slot as well. The second value is 1 while
    // the slot holds audio, which after a failed load can be the earlier sample.
    Signals::EmitCatching(mName, "HasSampleInSlot", &mHasSampleInSlot, static_cast<int>(slot),
                          IsSlotEmpty(slot) ? 0 : 1);
}

void MultiSampleMemory::NotifySampleChanged(int64_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= mListeners.size())
    {
        return;
    }
    // A listener may leave the set while it is told: walk a copy, skipping those that left.
    const std::set<Listener*> listeners = mListeners[static_cast<size_t>(slot)];
    for (Listener* listener : listeners)
    {
        // Looked up again for each listener, as a callback may have removed others. The test
        // compares pointers without following them, so a listener destroyed meanwhile is not
        // touched. One that joins during the walk is first told at the next change.
        const std::set<Listener*>& current = mListeners[static_cast<size_t>(slot)];
        if (current.count(listener) == 0)
        {
            continue;
        }
        // AddListener takes the index separately from the listener's own mIndex, so membership in
        // the set alone does not decide.
        if (listener->mIndex == slot || listener->mIndex == -1)
        {
            listener->OnSampleChanged(slot);
        }
    }
}

const SampleRecord* MultiSampleMemory::GetSample(int64_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= mRecords.size())
    {
        return nullptr;
    }
    // Points into mRecords, which is not resized after construction. The address stays good for
    // the memory's life, but a later load or clear changes what it shows.
    return &mRecords[static_cast<size_t>(slot)];
}

bool MultiSampleMemory::IsSlotEmpty(int64_t slot) const
{
    // An unknown slot is reported as not empty, so a caller cannot use this result as a range
    // check.
    if (slot < 0 || static_cast<size_t>(slot) >= mRecords.size())
    {
        return false;
    }
    return mRecords[static_cast<size_t>(slot)].mChannels == 0;
}

std::string_view MultiSampleMemory::GetSamplePath(int64_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= mPaths.size())
    {
        return {};
    }
    // A view into the stored string: it ends with the next change of this slot's path, so a caller
    // that keeps it longer needs a copy.
    return mPaths[static_cast<size_t>(slot)];
}

bool MultiSampleMemory::LoadSlot(int64_t slot, const std::string& path)
{
    if (slot < 0 || static_cast<size_t>(slot) >= mRecords.size())
    {
        return false;
    }
    std::string error;
    // The record is written only on success, so a failed load leaves the former audio in the slot.
    // The popup appears here, while the log line comes from LoadSampleFile.
    const bool loaded = LoadSampleFile(path, mRecords[static_cast<size_t>(slot)], error);
    if (!loaded && !error.empty())
    {
        ShowError(error);
    }
    return loaded;
}

bool MultiSampleMemory::ClearSlot(int64_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= mRecords.size())
    {
        return false;
    }
    // Drops the audio but leaves mPaths alone, which is what lets a swappable memory load the slot
    // again later.
    mRecords[static_cast<size_t>(slot)] = MakeEmptySample();
    return true;
}

bool MultiSampleMemory::LoadSampleFile(const std::string& path, SampleRecord& record,
                                       std::string& error)
{
    const std::string unreadable = "An error occured when trying to load the sample " + path +
                                   ". The file may be missing or is not a valid audio file.";
    bool result = false;
    try
    {
        // A rate that is not positive would make the kept duration infinite: unreadable.
        if (!mFile.open(path) || !mFile.IsOpen() || mFile.GetInfo().frames <= 0 ||
            !(mFile.GetInfo().samplerate > 0))
        {
            error = unreadable;
        }
        else
        {
            std::vector<float> left;
            std::vector<float> right;
            // The frame cap of the binding bounds memory whatever the limit says.
            const auto limit = static_cast<uint32_t>(
                std::min<uint64_t>(mMaxDurationMs, std::numeric_limits<uint32_t>::max()));
            // A limit of 0 ms keeps nothing (the binding would read the whole file).
            if (limit > 0)
            {
                mFile.read_channels(left, right, limit);
            }
            const size_t count = left.size();
            const float rate = static_cast<float>(mFile.GetInfo().samplerate);
            // The duration is taken from the frames actually read and not from the header, so a
            // small max-duration also counts against the minimum. For example, 22050 frames at
            // 44100 Hz give about 500 ms.
            const float kept = (999.99994f / rate) * static_cast<float>(count);
            if (kept < static_cast<float>(kMinDurationMs))
            {
                error = path + " length is less than " + std::to_string(kMinDurationMs) + "ms.";
            }
            else
            {
                // Built aside and moved into place as the last step, so an exception before that
                // leaves the caller's record whole.
                SampleRecord loaded = MakeEmptySample();
                loaded.mChannels = mFile.GetInfo().channels;
                loaded.mSampleRate = rate;
                loaded.mFrames = static_cast<int64_t>(count);
                loaded.mData[0] = std::move(left);
                // A second channel is kept for files with exactly two. For other counts mChannels
                // still holds the file's number while only mData[0] is filled here, so readers
                // must not take mChannels as the number of filled channels.
                if (loaded.mChannels == 2)
                {
                    loaded.mData[1] = std::move(right);
                }
                record = std::move(loaded);
                result = true;
            }
        }
    }
    catch (const std::exception& failure)
    {
        error = "The following error occured when trying to load the sample " + path + ": " +
                failure.what();
        result = false;
    }
    catch (...)
    {
        error = "An unknown error occured when trying to load the sample " + path +
                ". It is possible that you are trying to load a file too heavy for your system.";
        result = false;
    }
    // Placed after the handlers so that the file is closed on success, refusal and exception
    // alike.
    mFile.close();
    if (!result)
    {
        // Each path that leaves result false has set error before this point.
        CLog::Log(kGui, LogLevel::Error, "[MultiSampleMemory] ", mName, ": ", error);
    }
    return result;
}

void MultiSampleMemory::ShowError(const std::string& error)
{
    // The popup is looked up at the first error and then remembered. While none is found, the
    // search is repeated at each error and the message stays in the log alone.
    if (mPopup == nullptr && mOwner != nullptr)
    {
        mPopup = dynamic_cast<MessagePopup*>(mOwner->FindChildByName("MessagePopup", true));
    }
    if (mPopup == nullptr)
    {
        return;
    }
    // The popup's order: the type (title, icon, buttons), the message child's text, then the
    // fitting of the popup to it.
    mPopup->SetType(kErrorPopupType);
    if (DeclarativeUI::SmartComponent* message = mPopup->GetMessage())
    {
        message->setVisible(true);
        message->SetText(error);
    }
    mPopup->SetMessage(error);
    mPopup->ShowComponent();
}

void MultiSampleMemory::AddListener(Listener* listener, int64_t index)
{
    // An index of -1 puts the listener into each slot's set. A set holds a pointer once, so adding
    // it again has no effect, and an index beyond the slots is ignored without a message.
    if (index == -1)
    {
        for (std::set<Listener*>& listeners : mListeners)
        {
            listeners.insert(listener);
        }
    }
    else if (index >= 0 && static_cast<size_t>(index) < mListeners.size())
    {
        mListeners[static_cast<size_t>(index)].insert(listener);
    }
}

void MultiSampleMemory::RemoveListener(Listener* listener, int64_t index)
{
    // Needs the index used when adding: a listener added with -1 but removed with 2 would stay in
    // the other sets.
    if (index == -1)
    {
        for (std::set<Listener*>& listeners : mListeners)
        {
            listeners.erase(listener);
        }
    }
    else if (index >= 0 && static_cast<size_t>(index) < mListeners.size())
    {
        mListeners[static_cast<size_t>(index)].erase(listener);
    }
}

size_t MultiSampleMemory::GetListenerCount(int64_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= mListeners.size())
    {
        return 0;
    }
    // Listeners of all slots are counted in each slot.
    return mListeners[static_cast<size_t>(slot)].size();
}

// SwappableSampleMemory ---------------------------------------------------------------------

std::shared_ptr<SwappableSampleMemory>
SwappableSampleMemory::Create(const XmlNode* node, DeclarativeUI::SShared& shared,
                              DeclarativeUI::SmartComponent* owner)
{
    MemoryAttributes attributes = ReadMemoryAttributes(node, shared);
    if (attributes.mScan.mSlotIds.empty())
    {
        KESTAVO_THROW(MissingSlotsText(kSwappable));
    }
    // -1 means the scan met no selected-slot title. Without that parameter the selection could not
    // be changed, so it is required here, while the plain memory ignores the title.
    if (attributes.mScan.mSelectedSlotId == -1)
    {
        KESTAVO_THROW(std::string(kSwappable) + " must declare one selected slot param titled " +
                      kSelectedSlotTitle + ".");
    }
    return std::make_shared<SwappableSampleMemory>(
        shared.GetParameterControllerGenerator(), attributes.mAllIds, std::move(attributes.mName),
        attributes.mMemoryIndex, attributes.mMaxDurationMs, std::move(attributes.mScan.mSlotIds),
        attributes.mScan.mSelectedSlotId, owner);
}

SwappableSampleMemory::SwappableSampleMemory(
    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& allIds,
    std::string name, int32_t memoryIndex, uint64_t maxDurationMs, std::vector<int32_t> slotIds,
    int32_t selectedSlotId, DeclarativeUI::SmartComponent* owner)
    : MultiSampleMemory(generator, allIds, std::move(name), memoryIndex, maxDurationMs,
                        std::move(slotIds), owner)
    , mSelectedSlotId(selectedSlotId)
{
}

void SwappableSampleMemory::UpdateViewFromModel(int32_t id)
{
    // Path changes take the base class's way; only the selection parameter is handled below.
    if (id != mSelectedSlotId)
    {
        MultiSampleMemory::UpdateViewFromModel(id);
        return;
    }
    const float plain = GetController(id).GetPlainValue();
    // Negative, not finite or beyond the slots: no slot of this memory.
    if (!(plain >= 0.0f) || !(plain < static_cast<float>(GetSlotCount())))
    {
        return;
    }
    // The range test comes first because converting a float that does not fit is undefined.
    // Fractions are cut: with 4 slots, 3.9 selects slot 3 and 4.0 was refused above.
    const auto slot = static_cast<uint64_t>(plain);
    if (slot == mSelectedSlot)
    {
        return;
    }
    // The order matters: ClearSlot and LoadSlot act on the selected slot alone, so the old audio
    // has to go before mSelectedSlot changes and the new can load only after it. This also frees
    // the old sample before the next is read.
    ClearSlot(static_cast<int64_t>(mSelectedSlot));
    mSelectedSlot = slot;
    const std::string path(GetSamplePath(static_cast<int64_t>(slot)));
    // A slot that names no file stays empty: no error for a path never given.
    if (!path.empty() && LoadSlot(static_cast<int64_t>(slot), path))
    {
        // Reached only after a successful load; a path that fails leaves the newly selected slot
        // without a notification.
        NotifySampleChanged(static_cast<int64_t>(slot));
    }
}

const SampleRecord* SwappableSampleMemory::GetSample(int64_t slot) const
{
    // An unselected slot gives null even when it exists and has a path, so callers have to expect
    // null for valid indices.
    return slot >= 0 && static_cast<uint64_t>(slot) == mSelectedSlot
               ? MultiSampleMemory::GetSample(slot)
               : nullptr;
}

bool SwappableSampleMemory::IsSlotEmpty(int64_t slot) const
{
    // Slots other than the selected one count as empty, unknown indices included, where the base
    // class answers false.
    return slot >= 0 && static_cast<uint64_t>(slot) == mSelectedSlot
               ? MultiSampleMemory::IsSlotEmpty(slot)
               : true;
}

bool SwappableSampleMemory::LoadSlot(int64_t slot, const std::string& path)
{
    // False tells the caller that nothing changed. The file of an unselected slot is not opened,
    // so a bad path there causes no error until the slot is selected.
    return slot >= 0 && static_cast<uint64_t>(slot) == mSelectedSlot
               ? MultiSampleMemory::LoadSlot(slot, path)
               : false;
}

bool SwappableSampleMemory::ClearSlot(int64_t slot)
{
    // The same rule as for loading: a request for an unselected slot returns false and leaves its
    // record alone.
    return slot >= 0 && static_cast<uint64_t>(slot) == mSelectedSlot
               ? MultiSampleMemory::ClearSlot(slot)
               : false;
}

// ReadListenSlot ----------------------------------------------------------------------------

int64_t ReadListenSlot(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string text =
        shared.GetRequiredAttribute("listen-slot", node, shared.GetPredefinedStyle(node), "");
    // -1 is the index by which Listener and AddListener mean all slots. Other texts are evaluated
    // as an expression with the shared constants, so "1 + 1" names slot 2, the third one. The
    // range is not tested here, and AddListener ignores an index without a slot.
    if (text == "all")
    {
        return -1;
    }
    return ArithmeticExpression::EvaluateInteger<int64_t>(text, shared.GetDoubleConstants());
}
} // namespace Kestavo::JuceKestavoLib
