/*
 * Keeps the current preset (identity, part entries, parameters, path and modified flag) and
 * carries loads, edits and conversions between the loader, the parameter wrapper, the undo system
 * and the browser controller. A load asks the wrapper to get ready, lets the loader fill the data,
 * then stores it and posts a notification. Notifications are delivered at once on the message
 * thread and posted to it from other threads. Part edits work on two parallel lists, children and
 * childParts, chosen by the part being edited. Functions that need the wrapper throw until one is
 * installed with SetPresetParamWrapper.
 */
#include "PresetBrowser/presetui/PresetManagerBase.h"

#include "CException.h"
#include "PathTools.h"
#include "Preset/IUndoSystem.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetPartNames.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool IsMultiHost(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == ProductTable::kHostProductId;
}

bool IsMulti(const PresetDataId& identity)
{
    return identity.mode == PresetDataId::eMode_Multi;
}

/** Whether index addresses an element of a list of count elements. */
bool IsIndexOf(std::int64_t index, std::size_t count)
{
    // The sign is tested before the cast, as -1 cast to unsigned would become a huge number. With
    // a count of 2, the indexes 0 and 1 pass; with a count of 0, none does.
    return index >= 0 && static_cast<std::uint64_t>(index) < count;
}
} // namespace

// Ends the undo transaction when a function is left early, by an exception for instance. The
// normal path calls Disarm and ends the transaction itself, so it is not ended twice.
ScopedFlagRestorer::~ScopedFlagRestorer()
{
    if (mArmed && mUndo != nullptr)
    {
        mArmed = false;
        mUndo->EndTransaction(mSavedFlag);
    }
}

// The message listener only stores the manager's address, so it may be given an object still under
// construction. The loader may be null: a derived class whose loader needs a reference to the
// manager creates it in its own constructor body.
PresetManagerBase::PresetManagerBase(std::unique_ptr<PresetLoader> loader)
    : mMessageListener(*this)
    , mPresetLoader(std::move(loader))
    , mResourcesFolder(Resources::GetInstance().GetResourcesFolder())
{
}

PresetManagerBase::~PresetManagerBase()
{
    // Cleared before anything is released: calls queued by RecordPresetOpened share this flag and
    // must find it false once the manager is going away.
    mBaseAlive->store(false);
    mPresetParamWrapper.reset();
    mPresetLoader.reset();
    mPresetBrowserController.reset();
}

void PresetManagerBase::AddListener(IListener* listener)
{
    if (listener != nullptr)
    {
        // A set of pointers, so adding a listener twice has it told once, and listeners are told
        // in the order of their addresses, not of their adding. They are not owned and must be
        // removed before they are destroyed.
        mListeners.insert(listener);
    }
}

void PresetManagerBase::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

void PresetManagerBase::ForEachListener(const std::function<void(IListener&)>& fn)
{
    // A copy: a listener may remove itself (or another) while it is told.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
    {
        // A listener removed by one told earlier in this round may already be destroyed, so its
        // pointer is checked against the live set before use. One added during the round is first
        // told in the next.
        if (mListeners.count(listener) == 0)
        {
            continue;
        }
        // Each call has its own guard, so one listener that throws does not keep the rest from
        // being told.
        try
        {
            fn(*listener);
        }
        catch (const std::exception& error)
        {
            PRESET_LOG(LogLevel::Error, "A preset manager listener failed: ", error.what());
        }
        catch (...)
        {
            PRESET_LOG(LogLevel::Error, "A preset manager listener failed");
        }
    }
}

void PresetManagerBase::DeliverNotification(std::int32_t kind)
{
    switch (kind)
    {
        case eNotify_PartChanged:
            ForEachListener(
                [this](IListener& listener) {
                    // The values are read from the members at delivery, as the posted message
                    // carries only its kind.
                    listener.OnPresetPartChanged(mNotifiedPartId, mNotifiedPart, mNotifiedSubIndex);
                });
            break;
        case eNotify_CurrentPresetChanged:
            ForEachListener([](IListener& listener) { listener.OnCurrentPresetChanged(); });
            break;
        case eNotify_ManagerChanged:
            ForEachListener([](IListener& listener) { listener.OnPresetManagerChanged(); });
            break;
        default:
            break;
    }
}

// Returns false only when no message manager exists; nothing has been told then, and the caller
// decides whether to deliver on its own thread. True means either already delivered or queued, so
// a caller cannot rely on the listeners having run.
bool PresetManagerBase::PostNotification(std::int32_t kind)
{
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
    {
        return false;
    }
    // A host thread holding the message manager's lock acts as the message thread.
    if (messageManager->currentThreadHasLockedMessageManager())
    {
        DeliverNotification(kind);
        return true;
    }
    // JUCE takes ownership of the message and deletes it after delivery.
    mMessageListener.postMessage(new IPresetManagerMessageListener::Message(kind));
    return true;
}

void IPresetManagerMessageListener::handleMessage(const juce::Message& message)
{
    // Messages of another type give null here and are ignored.
    const auto* notification = dynamic_cast<const Message*>(&message);
    if (notification == nullptr)
    {
        return;
    }
    try
    {
        mManager->DeliverNotification(notification->mKind);
    }
    catch (...)
    {
        PRESET_LOG(LogLevel::Error, "A preset manager notification failed");
    }
}

void PresetManagerBase::NotifyPresetManagerChanged()
{
    if (!PostNotification(eNotify_ManagerChanged))
    {
        DeliverNotification(eNotify_ManagerChanged); // no message thread: this one is it
    }
}

// Changes only the identity and the path, for a preset whose file was renamed or moved. The part
// entries, the parameters and the modified flag stay as they are.
void PresetManagerBase::FollowCurrentPresetFile(const PresetDataId& identity,
                                                const std::string& path)
{
    mCurrentPreset.id = identity;
    mCurrentPresetPath = path;
    NotifyCurrentPresetChanged();
}

void PresetManagerBase::NotifyCurrentPresetChanged()
{
    if (!PostNotification(eNotify_CurrentPresetChanged))
    {
        DeliverNotification(eNotify_CurrentPresetChanged);
    }
}

void PresetManagerBase::NotifyListeners()
{
    // Calls the listeners directly on the calling thread instead of posting, and tells each one
    // both events before going on to the next.
    ForEachListener(
        [this](IListener& listener)
        {
            listener.OnCurrentPresetChanged();
            listener.OnPresetLoaded(mCurrentPreset, mCurrentPart, 0);
        });
}

bool PresetManagerBase::IsLoadingPreset() const
{
    // A request that is still waiting counts as loading too, so there is no gap between the
    // request and the start of its load.
    return mPresetLoader != nullptr &&
           (mPresetLoader->IsLoading() || mPresetLoader->IsPresetWaiting());
}

std::string PresetManagerBase::GetInstrumentName(std::int32_t /*slot*/) const
{
    return JuceKestavoLib::GetInstrumentName(ProductTable::kThisInstrumentId, true);
}

void PresetManagerBase::NotifyParamModified(std::uint32_t /*paramId*/, std::uint32_t /*slot*/,
                                            std::int32_t /*part*/)
{
    SetPresetModified(true);
}

void PresetManagerBase::SetPresetModified(bool modified)
{
    // Listeners hear only of a real change, so NotifyParamModified may call this for each
    // parameter movement and they are told once.
    if (mModified == modified)
    {
        return;
    }
    mModified = modified;
    ForEachListener([](IListener& listener) { listener.OnPresetModifiedChanged(); });
}

std::filesystem::path PresetManagerBase::GetPresetsRoot() const
{
    // The told folder counts only together with a browser controller. The order is: told folder,
    // folder of the catalogue file, the user's presets folder.
    if (mPresetBrowserController != nullptr && !mCatalogueFolder.empty())
    {
        return mCatalogueFolder;
    }
    // Without a folder told by its owner, the catalogue file's own folder: imports and saves
    // then land where the catalogue records them.
    if (mPresetBrowserController != nullptr &&
        !mPresetBrowserController->mModel.mCatalogueFilePath.empty())
    {
        return std::filesystem::path(mPresetBrowserController->mModel.mCatalogueFilePath)
            .parent_path();
    }
    try
    {
        return std::filesystem::path(GetUserPresetsFolder());
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(LogLevel::Error, "No user presets folder: ", error.what());
        // An empty path means that there is no root; ApplyCurrentPreset then leaves the computed
        // preset path empty too.
        return {};
    }
}

const std::filesystem::path& PresetManagerBase::GetUserPresetsRoot()
{
    // Worked out on first use and then kept. An empty result is not kept as an answer, so the next
    // call tries again, and SetPresetBrowserController clears it.
    if (mUserPresetsRoot.empty())
    {
        mUserPresetsRoot = GetPresetsRoot();
    }
    return mUserPresetsRoot;
}

void PresetManagerBase::SetCurrentPreset(const PresetData& preset, const std::string& path,
                                         std::int32_t slot)
{
    ApplyCurrentPreset(preset, path, slot);
    PostNotification(eNotify_CurrentPresetChanged);
}

// Stores a loaded preset without telling anyone; SetCurrentPreset adds the notification. Slot 0 or
// a single preset replaces the whole current preset, while a multi preset for another slot is
// merged into it, keeping the other part.
void PresetManagerBase::ApplyCurrentPreset(const PresetData& preset, const std::string& path,
                                           std::int32_t slot)
{
    mCurrentPresetSlot = slot;
    mCurrentPresetPath = path;
    if (path.empty())
    {
        const std::int32_t instrument = preset.id.instrumentId;
        // A negative instrument id has no name, so the path is then computed directly under the
        // root instead of under an instrument folder.
        const std::string folder =
            instrument >= 0
                ? JuceKestavoLib::GetInstrumentName(static_cast<std::uint32_t>(instrument), true)
                : std::string();
        const std::filesystem::path root = GetPresetsRoot();
        const std::filesystem::path computed =
            root.empty() ? std::filesystem::path()
                         : preset.id.GetPresetPath(folder.empty() ? root : root / folder,
                                                   preset.id.isFactory);
        mCurrentPresetPath = computed.string();
        PRESET_LOG(LogLevel::Info, "SetCurrentPreset -> Got an empty path, set path to ",
                   mCurrentPresetPath);
    }

    if (slot == 0 || !IsMulti(preset.id))
    {
        mCurrentPreset = preset;
        // childParts runs parallel to children: entry i holds the sub-entries of children[i]. It
        // is resized wherever children may have changed, since other functions index both with the
        // same number.
        mCurrentPreset.childParts.resize(mCurrentPreset.children.size());
        // Only a full replacement clears the flag; merging one part leaves it as it was.
        mModified = false;
    }
    else
    {
        const std::size_t part = static_cast<std::size_t>(slot);
        // Loading into slot 2 while a preset without entries plays makes other = 1: the playing
        // preset is moved to slot 1 first, and the new part then goes to children[1].
        if (mCurrentPreset.children.empty() && (slot == 1 || slot == 2))
        {
            // The preset played so far keeps its sound as the other part of the multi.
            const unsigned other = slot == 1 ? 2u : 1u;
            mCurrentPreset.ConvertPresetToCalvenorSlot(other, preset.id.mode);
            mCurrentPreset.childParts.resize(mCurrentPreset.children.size());
        }
        if (slot > 0)
        {
            // The slot's old content is removed before the new part is merged in, since the
            // parameter loops below only add or overwrite names and would leave old ones behind.
            mCurrentPreset.RemoveSlot(static_cast<unsigned>(slot));
        }
        // Slots count from 1 and the lists from 0, so slot 2 reads and writes index 1. A preset
        // with fewer entries than the slot number brings no entry of its own.
        if (slot > 0 && part <= preset.children.size())
        {
            if (mCurrentPreset.children.size() < part)
            {
                mCurrentPreset.children.resize(part);
            }
            mCurrentPreset.childParts.resize(mCurrentPreset.children.size());
            mCurrentPreset.children[part - 1] = preset.children[part - 1];
            if (part <= preset.childParts.size())
            {
                mCurrentPreset.childParts[part - 1] = preset.childParts[part - 1];
            }
        }
        PresetDataId& current = mCurrentPreset.id;
        // The identity repeats the instrument and variation of the first two entries, so they are
        // copied again after the entries have changed.
        if (!mCurrentPreset.children.empty())
        {
            current.instrumentPart1 = mCurrentPreset.children[0].instrumentId;
            current.variationIndexPart1 = mCurrentPreset.children[0].variationIndex;
            if (current.instrumentPart1 == 0)
            {
                current.mode = PresetDataId::eMode_Multi;
            }
        }
        if (mCurrentPreset.children.size() > 1)
        {
            current.instrumentPart2 = mCurrentPreset.children[1].instrumentId;
            current.variationIndexPart2 = mCurrentPreset.children[1].variationIndex;
            if (current.instrumentPart2 == 0)
            {
                current.mode = PresetDataId::eMode_Multi;
            }
        }
        // A merge, not a replacement: names the new preset does not hold, such as those of the
        // other part, keep their values.
        for (const auto& [name, value] : preset.parameters)
        {
            mCurrentPreset.parameters[name] = value;
        }
        for (const auto& [name, value] : preset.stringParameters)
        {
            mCurrentPreset.stringParameters[name] = value;
        }
    }
    // Done last, on the finished preset. A manager without a wrapper keeps the versions the data
    // came with.
    if (mPresetParamWrapper != nullptr)
    {
        mPresetParamWrapper->StampInstrumentVersions(mCurrentPreset);
    }
}

// Takes over an identity and, when kind is a multi host, wraps it as that host's first part. With
// instrument 7 and kind 1, instrumentPart1 becomes 7, instrumentId becomes 1, and the entries are
// the given identity and an empty one.
void PresetManagerBase::SetCurrentPresetId(const PresetDataId& identity, std::int32_t kind)
{
    PresetDataId& current = mCurrentPreset.id;
    current = identity;
    if (!IsMultiHost(kind))
    {
        return;
    }
    const std::int32_t old = current.instrumentId;
    if (!IsMultiHost(old))
    {
        current.mode = PresetDataId::eMode_Single;
    }
    current.instrumentPart1 = old;
    // The version moves to the part before instrumentVersion is overwritten with the host's; the
    // other order would lose the instrument's own version.
    current.instrumentVersionPart1 = current.instrumentVersion;
    current.instrumentId = kind;
    current.instrumentVersion = current.calvenorVersionLast;
    if (!IsMulti(current))
    {
        mCurrentPreset.children = {identity, PresetDataId()};
        mCurrentPreset.childParts.assign(2, {});
    }
}

void PresetManagerBase::PostPartChanged(const PresetDataId& identity, std::int32_t part,
                                        std::int32_t subIndex)
{
    // With no listeners there is nobody to tell, so the stored notification values are left alone
    // and nothing is posted.
    if (mListeners.empty())
    {
        return;
    }
    mNotifiedPartId = identity;
    mNotifiedPart = part;
    mNotifiedSubIndex = subIndex;
    PostNotification(eNotify_PartChanged);
}

// Finds the identity addressed by part and subIndex and reports it. Part 0 looks in the preset's
// own entries, a higher part in that part's sub-entries: part 2 with subIndex 1 gives
// childParts[1][1] when children[1] is a multi.
void PresetManagerBase::SelectPresetPart(std::uint32_t /*paramId*/, std::int32_t part,
                                         std::int32_t subIndex)
{
    mModified = true;
    const std::vector<PresetDataId>& parts = mCurrentPreset.children;
    PresetDataId chosen;
    if (part > 0)
    {
        if (static_cast<std::size_t>(part) > parts.size())
        {
            return;
        }
        const std::size_t index = static_cast<std::size_t>(part) - 1;
        const PresetDataId& partId = parts[index];
        // childParts may be shorter than children; a missing list counts as empty, so every
        // subIndex is then out of range.
        const std::size_t subCount =
            index < mCurrentPreset.childParts.size() ? mCurrentPreset.childParts[index].size() : 0;
        if (IsMulti(partId) && IsIndexOf(subIndex, subCount))
        {
            chosen = mCurrentPreset.childParts[index][static_cast<std::size_t>(subIndex)];
        }
        else
        {
            chosen = partId;
            // Tells the listeners that the identity is the part itself and not one of its
            // sub-entries.
            subIndex = -1;
        }
    }
    else if (part == 0)
    {
        if (IsMulti(mCurrentPreset.id) && IsIndexOf(subIndex, parts.size()))
        {
            chosen = parts[static_cast<std::size_t>(subIndex)];
        }
        else
        {
            chosen = mCurrentPreset.id;
            subIndex = -1;
        }
    }
    else
    {
        return; // a negative part addresses nothing
    }
    PostPartChanged(chosen, part, subIndex);
}

// Renames one entry and reports it. For part 0 the listeners get the renamed entry; for a higher
// part they get the identity of the part that holds it. An address that matches no entry changes
// and reports nothing.
void PresetManagerBase::RenamePartEntry(const std::string& name, std::int32_t part,
                                        std::int32_t subIndex)
{
    PresetDataId* entry = nullptr;
    PresetDataId notified;
    if (part > 0)
    {
        const std::size_t index = static_cast<std::size_t>(part) - 1;
        if (index < mCurrentPreset.children.size() && index < mCurrentPreset.childParts.size() &&
            IsIndexOf(subIndex, mCurrentPreset.childParts[index].size()))
        {
            entry = &mCurrentPreset.childParts[index][static_cast<std::size_t>(subIndex)];
            entry->name = name;
            notified = mCurrentPreset.children[index];
        }
    }
    else if (part == 0 && IsIndexOf(subIndex, mCurrentPreset.children.size()))
    {
        entry = &mCurrentPreset.children[static_cast<std::size_t>(subIndex)];
        entry->name = name;
        notified = *entry;
    }
    if (entry == nullptr)
    {
        return;
    }
    mModified = true;
    PostPartChanged(notified, part, subIndex);
}

// Gives the list that belongs to the identity from GetEditedIdentity: a part's sub-entries when a
// multi host has a valid current part, otherwise the preset's own entries. The reference becomes
// invalid when children or childParts is resized, so take it again after such a change.
std::vector<PresetDataId>& PresetManagerBase::EditablePartEntries()
{
    const std::size_t count = mCurrentPreset.children.size();
    if (IsMultiHost(mCurrentPreset.id.instrumentId) &&
        IsIndexOf(static_cast<std::int64_t>(mCurrentPart) - 1, count))
    {
        // Makes sure that the part's list exists before it is indexed. The const twin
        // GetPartEntries cannot do this and returns an empty list instead.
        mCurrentPreset.childParts.resize(count);
        return mCurrentPreset.childParts[static_cast<std::size_t>(mCurrentPart) - 1];
    }
    return mCurrentPreset.children;
}

// Returns a copy, so the caller may keep it or change entries while going through it. It must
// choose its list by the same test as EditablePartEntries, or reads and writes would go to
// different lists.
std::vector<PresetDataId> PresetManagerBase::GetPartEntries() const
{
    const std::size_t count = mCurrentPreset.children.size();
    if (IsMultiHost(mCurrentPreset.id.instrumentId) &&
        IsIndexOf(static_cast<std::int64_t>(mCurrentPart) - 1, count))
    {
        const std::size_t index = static_cast<std::size_t>(mCurrentPart) - 1;
        return index < mCurrentPreset.childParts.size() ? mCurrentPreset.childParts[index]
                                                        : std::vector<PresetDataId>();
    }
    return mCurrentPreset.children;
}

void PresetManagerBase::SetPartEntry(std::int32_t index, const PresetDataId& identity)
{
    std::vector<PresetDataId>& entries = EditablePartEntries();
    // An index outside the list is ignored: entries are replaced here, never added.
    if (IsIndexOf(index, entries.size()))
    {
        entries[static_cast<std::size_t>(index)] = identity;
    }
}

PresetDataId& PresetManagerBase::GetEditedIdentity()
{
    const std::size_t count = mCurrentPreset.children.size();
    if (IsMultiHost(mCurrentPreset.id.instrumentId) &&
        IsIndexOf(static_cast<std::int64_t>(mCurrentPart) - 1, count))
    {
        // Part 1 is children[0]. With current part 0, or a part beyond the entries, the whole
        // preset is the edited one.
        return mCurrentPreset.children[static_cast<std::size_t>(mCurrentPart) - 1];
    }
    return mCurrentPreset.id;
}

void PresetManagerBase::MarkCurrentPresetModified(std::int32_t part)
{
    mModified = true;
    // The -1 says that no single sub-entry is meant.
    PostPartChanged(mCurrentPreset.id, part, -1);
}

void PresetManagerBase::RecordPresetOpened(const std::string& path)
{
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // Without a message manager there is no thread to hand over to, so the call goes on directly.
    if (messageManager != nullptr && !messageManager->currentThreadHasLockedMessageManager())
    {
        // The loader's worker: the catalogue belongs to the message thread.
        std::shared_ptr<std::atomic<bool>> alive = mBaseAlive;
        juce::MessageManager::callAsync(
            [this, alive, path]
            {
                // The lambda holds its own share of the flag, which can therefore be read after
                // the manager is gone; only a true flag allows the use of this. The second call
                // runs on the message thread and so passes the thread test above.
                if (alive->load())
                {
                    RecordPresetOpened(path);
                }
            });
        return;
    }
    if (mPresetBrowserController == nullptr)
    {
        PRESET_LOG(LogLevel::Debug, "No preset browser to keep the opened preset ", path);
        return;
    }
    mPresetBrowserController->RecordPresetOpened(path);
}

void PresetManagerBase::RequestPresetLoad(const PresetLoadRequest& request)
{
    if (mPresetLoader == nullptr)
    {
        PRESET_LOG(LogLevel::Error, "No preset loader for ", request.mPath);
        return;
    }
    mPresetLoader->RequestLoad(request);
}

// Reads a preset and makes it current. False means that there is no loader or that the loader
// failed, and the current preset is then not replaced here. A missing wrapper throws instead.
bool PresetManagerBase::LoadPreset(PresetData& preset, const PresetLoadRequest& request)
{
    // Checked before anything else, because the wrapper is used below without another test.
    CheckPresetParamWrapper();
    if (mPresetLoader == nullptr)
    {
        return false;
    }
    if (GetLoadVariant())
    {
        mPresetParamWrapper->OnLoadStartVariant();
    }
    else
    {
        mPresetParamWrapper->OnLoadStart();
    }
    if (!mPresetLoader->LoadPreset(preset, request.mPart, *mPresetParamWrapper,
                                   IsApplyingHostState(), request.mAsync))
    {
        return false;
    }
    // A request may name a path to show that differs from the file it reads; without one, the
    // file's own path is kept.
    SetCurrentPreset(preset, request.mCurrentPath.value_or(request.mPath), request.mPart);
    return true;
}

// Changes only the identity's mode and part flags. Part 2 is flagged just when the host holds an
// instrument in both parts, so a preset with instrumentPart2 equal to 0 gets the flag for part 1
// alone.
bool PresetManagerBase::ConvertSingleOnSlot1ToMulti()
{
    PresetDataId& current = mCurrentPreset.id;
    PRESET_LOG(LogLevel::Notice, "Convert Single On Slot 1 To Multi ", current.ToString());
    LogEvent("Multi", "Convert To Multi", 1);
    current.mode = PresetDataId::eMode_Multi;
    current.partFlag1 = true;
    if ((current.instrumentId == 1 || current.instrumentId == ProductTable::kHostProductId) &&
        current.instrumentPart1 != 0 && current.instrumentPart2 != 0 && !current.partFlag2)
    {
        current.partFlag2 = true;
    }
    mModified = true;
    PostNotification(eNotify_CurrentPresetChanged);
    return true;
}

bool PresetManagerBase::TurnMultiToSingle(std::int32_t slot)
{
    PRESET_LOG(LogLevel::Notice, "Turn Multi to Single By removing slot ", slot);
    mCurrentPreset.id.mode = PresetDataId::eMode_Single;
    if (mCurrentPreset.children.size() == 2)
    {
        // The part that stays names the preset.
        mCurrentPreset.id.name = mCurrentPreset.children[slot == 2 ? 0 : 1].name;
    }
    PostNotification(eNotify_CurrentPresetChanged);
    return true;
}

// Fills every part of the edited preset with a copy of the single sound. With a part count of 4 it
// makes four equal entries and then copies the parameters of part 0 to parts 1, 2 and 3. A preset
// that is already multi is left unchanged.
void PresetManagerBase::ConvertCurrentEditedPresetFromSingleToMulti(bool applyParameters)
{
    PRESET_LOG_AT(LogLevel::Notice, "Convert Single To Multi ", GetEditedIdentity().ToString());
    if (IsMulti(GetEditedIdentity()))
    {
        return;
    }
    IUndoSystem* undo = GetUndoManager();
    // A transaction is opened only when none is running; inside an outer one, the changes belong
    // to it and its owner ends it.
    const bool bracket = undo != nullptr && !undo->IsInTransaction();
    if (bracket)
    {
        BeginPresetLoadUndo(0);
        undo->BeginTransaction("Convert to Multi", true);
    }
    // Covers the steps below that may throw, such as the wrapper check: the transaction is then
    // ended with false.
    ScopedFlagRestorer restorer(undo, bracket, false);

    // The entries are filled before the identity is marked multi: the edited identity (and the
    // list it lives in) are taken again, as resizing the list may move them.
    const PresetDataId edited = GetEditedIdentity();
    const std::int32_t count = std::max(GetPartCount(edited.instrumentId), 0);
    EditablePartEntries().assign(static_cast<std::size_t>(count), edited);
    // When the preset's own entries were just filled, the sizes differ and each entry gets an
    // empty sub-list. When a part's sub-list was filled, the sizes match and that list must
    // survive.
    if (mCurrentPreset.children.size() != mCurrentPreset.childParts.size())
    {
        mCurrentPreset.childParts.assign(mCurrentPreset.children.size(), {});
    }
    GetEditedIdentity().mode = PresetDataId::eMode_Multi;
    if (applyParameters)
    {
        CheckPresetParamWrapper();
        mPresetParamWrapper->PrepareApply();
        const std::int32_t size = static_cast<std::int32_t>(GetPartEntries().size());
        // Starts at 1 because part 0 already holds the sound and is the source.
        for (std::int32_t i = 1; i < size; ++i)
        {
            CopyPartParameters(0, i);
        }
    }
    OnPresetChanged(mCurrentPart);
    PostNotification(eNotify_CurrentPresetChanged);
    if (bracket)
    {
        CommitUndoStep();
        // Disarmed just before the explicit end, so the restorer does not end the same transaction
        // again when the function returns.
        restorer.Disarm();
        undo->EndTransaction(true);
    }
}

// Switches the mode only. The entries and the parameters are not touched here, and no undo
// transaction is opened.
void PresetManagerBase::ConvertCurrentEditedPresetFromMultiToSingle()
{
    PresetDataId& edited = GetEditedIdentity();
    PRESET_LOG_AT(LogLevel::Notice, "Convert Multi To Single ", edited.ToString());
    edited.mode = PresetDataId::eMode_Single;
    OnPresetChanged(mCurrentPart);
    PostNotification(eNotify_CurrentPresetChanged);
}

// Copies one part's values to another within the part being edited. The loading state is on during
// the copy and must be taken back on each way out, hence the catch that resets it and throws on.
bool PresetManagerBase::CopyPartParameters(std::int32_t source, std::int32_t target)
{
    // The slot is read once, so the loading state is set and cleared for the same slot even if the
    // current part changes in between.
    const std::int32_t slot = mCurrentPart;
    SetPresetLoading(true, slot);
    bool result = false;
    try
    {
        CheckPresetParamWrapper();
        mPresetParamWrapper->PrepareApply();
        result = mPresetParamWrapper->CopyPartParameters(source, target, slot);
    }
    catch (...)
    {
        SetPresetLoading(false, slot);
        throw;
    }
    SetPresetLoading(false, slot);
    return result;
}

// Loads a single preset into one part of the edited multi: reads it, moves its data to the target
// part, then applies just that part's parameters. Returns false when the preset could not be read,
// the target is negative or the values were not applied.
bool PresetManagerBase::LoadSinglePresetIntoSlot(const PresetDataId& identity, std::int32_t source,
                                                 std::int32_t target)
{
    const std::int32_t slot = mCurrentPart;
    // Parts count from 0 but are shown from 1, so target 0 reads "Single 1 Load : " and the name.
    // Widening before the addition keeps the largest target from overflowing.
    const std::string title = "Single " + std::to_string(static_cast<std::int64_t>(target) + 1) +
                              " Load : " + identity.name;
    IUndoSystem* undo = GetUndoManager();
    const bool bracket = undo != nullptr && !undo->IsInTransaction();
    if (bracket)
    {
        undo->BeginTransaction(title, true);
    }
    ScopedFlagRestorer restorer(undo, bracket, false);

    SetPresetLoading(true, slot);
    bool result = false;
    try
    {
        CheckPresetParamWrapper();
        mPresetParamWrapper->PrepareApply();
        std::optional<PresetData> read = ReadPresetFromBrowser(identity);
        if (read && target >= 0)
        {
            // A source of -1 means that no part was named, and the first one is taken.
            read->ConvertPresetChildXToChildY(source == -1 ? 0 : source, target);
            if (slot == 1 || slot == 2)
            {
                // The part must be moved to its target first; this step then places the whole
                // preset in the host slot being edited, 1 or 2. Elsewhere the data already fits.
                read->ConvertPresetToCalvenorSlot(static_cast<unsigned>(slot), 2);
            }
            // The id list limits the change to the target part, so the other parts of the multi
            // keep their sound.
            result = mPresetParamWrapper->ApplyPresetDataToParams(
                mPresetParamWrapper->GetPartParamIds(target, slot), *read, slot, 0);
        }
        std::vector<PresetDataId>& entries = EditablePartEntries();
        // The entry follows the sound: it is replaced only after the values were applied, so a
        // failed load keeps the old name beside the old sound.
        if (result && IsIndexOf(target, entries.size()))
        {
            entries[static_cast<std::size_t>(target)] = identity;
        }
    }
    catch (...)
    {
        SetPresetLoading(false, slot);
        throw;
    }
    SetPresetLoading(false, slot);
    if (bracket)
    {
        restorer.Disarm();
        undo->EndTransaction(false);
    }
    return result;
}

std::string PresetManagerBase::GetProductNameWithVersion(std::int32_t /*slot*/) const
{
    return JuceKestavoLib::GetInstrumentName(ProductTable::kThisInstrumentId, true);
}

PresetData PresetManagerBase::CollectPresetData(std::int32_t slot)
{
    CheckPresetParamWrapper();
    // The wrapper is prepared before it collects, so keep this order when adding another way to
    // collect.
    mPresetParamWrapper->PrepareCollect();
    return mPresetParamWrapper->CollectPresetData(slot);
}

std::string PresetManagerBase::GetParamLabel(std::uint32_t paramId) const
{
    // Names are for display, so a missing wrapper gives an empty text here, while the id lists
    // below throw.
    return mPresetParamWrapper != nullptr ? mPresetParamWrapper->GetParameterDisplayName(paramId)
                                          : std::string();
}

std::string PresetManagerBase::GetParamName(std::uint32_t paramId) const
{
    return mPresetParamWrapper != nullptr ? mPresetParamWrapper->GetParameterName(paramId)
                                          : std::string();
}

std::vector<std::uint32_t> PresetManagerBase::GetSlotParamIds(std::int32_t slot) const
{
    CheckPresetParamWrapper();
    return mPresetParamWrapper->GetParameterIds(slot, 0);
}

std::vector<std::uint32_t> PresetManagerBase::GetSlotParamIdsRefreshed(std::int32_t slot)
{
    CheckPresetParamWrapper();
    // The one difference from GetSlotParamIds: the wrapper may prepare its list first, which is
    // why this function is not const.
    mPresetParamWrapper->PrepareListIds();
    return mPresetParamWrapper->GetParameterIds(slot, 0);
}

IPresetMenuQueries* PresetManagerBase::GetPresetMenuQueries() const
{
    // The query object always exists as a member, but its reads throw without a controller, so
    // callers get null and can test for it.
    return mPresetBrowserController != nullptr ? &mMenuQueries : nullptr;
}

IPresetBrowserMidiTarget* PresetManagerBase::GetPresetBrowserMidiTarget() const
{
    return mPresetBrowserController.get();
}

void PresetManagerBase::SetPresetBrowserController(BrowserControllerPtr controller)
{
    // The former controller is destroyed here, so pointers and result lists taken from it must no
    // longer be used.
    mPresetBrowserController = std::move(controller);
    mUserPresetsRoot.clear(); // taken again from the new controller's catalogue
}

void PresetManagerBase::OnCatalogueChanged()
{
    if (mPresetBrowserController != nullptr)
        mPresetBrowserController->RefilterAllResults();
}

// Turns a missing wrapper into an exception with a clear text instead of a null access. Functions
// that use the wrapper without their own null test call this first.
void PresetManagerBase::CheckPresetParamWrapper() const
{
    if (mPresetParamWrapper == nullptr)
    {
        KESTAVO_THROW("You need to define a mPresetParamWrapper to use this function ");
    }
}

void PresetManagerBase::SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper)
{
    // Takes ownership and destroys the former wrapper. Null is accepted and brings back the state
    // in which the check above throws.
    mPresetParamWrapper = std::move(wrapper);
}
} // namespace Kestavo::JuceKestavoLib
