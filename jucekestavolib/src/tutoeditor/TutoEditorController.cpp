/*
 * Keeps one tutorial open for editing as two parallel structures: an XML document and a list of
 * step models pointing at its elements. Loading parses a file and builds the steps, adding,
 * removing and moving change list and document together, and saving writes the models back into
 * the elements before printing. Clicks on components edit the current step according to the
 * selection mode, through lists of the components its names resolve to. The zones on display are
 * edited in the zone selection's own copy, so they have to be fetched back before another step
 * becomes current.
 */
#include "tutoeditor/TutoEditorController.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetFolders.h"
#include "Preset/SpellChecker.h"
#include "Tutorials/TutoZoneSelection.h"
#include "Tutorials/TutorialAction.h"
#include "Tutorials/TutorialFiles.h"
#include "Vocabulary/ProductTable.h"
#include "tutoeditor/TutoFiles.h"
#include "tutoeditor/TutoSignalSlot.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <hunspell/hunspell.hxx>
#include <sstream>
#include <string_view>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
constexpr const char* kEditorControllerCategory = "gui";
// The instrument whose name the tutorial presets folder carries.
constexpr uint32_t kOwnProductId = 12;
// A word's last character that is punctuation, not part of the word.
constexpr std::string_view kTrailingPunctuation = "?,;:!+&-.";

std::string NameOf(const DeclarativeUI::SmartComponent& component)
{
    return component.getName().toStdString();
}

/** The smart children below the root: the direct children first, then each child's subtree. */
DeclarativeUI::SmartComponent* FindWidget(DeclarativeUI::SmartComponent& root,
                                          const std::string& name)
{
    return root.FindChildByName(name, true);
}
} // namespace

TutoEditorController::TutoEditorController(IPresetManager* presetManager,
                                           TutorialAction* tutoAction,
                                           TutoZoneSelection* zoneSelection,
                                           DeclarativeUI::SShared* shared, bool debugMode)
    : ITutoEditorListener("Tuto Editor Listener")
    , SmartComponent("Tuto Editor")
    , mPresetManager(presetManager)
    , mDocument(std::make_unique<XmlDoc>())
    , mTutoAction(tutoAction)
    , mZoneSelection(zoneSelection)
    , mCurrentStep(mSteps.end())
    , mSpellChecker(CreateSpellChecker())
    , mShared(shared)
    , mDebugMode(debugMode)
    , mClock([] { return std::time(nullptr); })
{
    // The leading slash lets this part be appended directly to the user presets folder. It is set
    // outside the try block, so it is available even when that folder cannot be determined.
    mTutoPresetsRelFolder = "/" + GetInstrumentName(kOwnProductId, true) + "/Tutorials";
    try
    {
        mTutoPresetsFolder = GetUserPresetsFolder() + mTutoPresetsRelFolder;
    }
    catch (const std::exception& e)
    {
        // Without a data folder there is nowhere to keep a step's preset; linking one fails.
        CLog::Log("TutoEditor", LogLevel::Error,
                  "[TutoEditorController] No folder for the tutorial presets : ", e.what());
    }
}

TutoEditorController::~TutoEditorController()
{
    // The highlight is a state of the components themselves, so it is taken off while the lists
    // still name them. Clearing the lists first would leave components lit with nothing left here
    // to find them by.
    for (DeclarativeUI::SmartComponent* component : mSelectedComponents)
    {
        component->SetHighlighted(false);
    }
    for (const auto& [key, entry] : mSignalEntries)
    {
        if (entry.component != nullptr)
        {
            entry.component->SetHighlighted(false);
        }
    }
    mSelectedComponents.clear();
    mSignalEntries.clear();
    mSpellChecker.reset();
    if (mZoneSelection != nullptr)
    {
        mZoneSelection->setVisible(false);
    }
}

void TutoEditorController::SetShared(DeclarativeUI::SShared& shared)
{
    mShared = &shared;
    InitAfterAllGUILoaded(shared);
}

// A lookup may find nothing, so the users of these references test them for null.
// GetMissingZoneParents reports which of the three possible zone parents are absent.
void TutoEditorController::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    mRootComponent = shared.FindComponent(DeclarativeUI::UIBuilder::kViewComponentName);
    mToolbarContainer = shared.FindComponent("Toolbar_Container");
    mMainViewport = shared.FindComponent("Main Viewport");
    mToolbarBottom = shared.FindComponent("Toolbar_bottom_BG");
}

// Observers are told in the order they were added. Duplicates are not filtered: one added twice is
// told twice for each change.
void TutoEditorController::AddObserver(TutoCompObserver* observer)
{
    if (observer != nullptr)
    {
        mObservers.push_back(observer);
    }
}

void TutoEditorController::NotifyObservers()
{
    // An observer may register another while it is told: index, not iterators.
    for (size_t n = 0; n < mObservers.size(); ++n)
    {
        mObservers[n]->OnTutoChanged();
    }
}

StepController* TutoEditorController::GetCurrentStepController()
{
    // The end iterator stands for "no current step". The returned pointer leads into the list, so
    // it must not be kept across a removal of that step or the loading of another tutorial.
    return mCurrentStep == mSteps.end() ? nullptr : &*mCurrentStep;
}

void TutoEditorController::ShowCurrentZones()
{
    if (mZoneSelection == nullptr)
    {
        return;
    }
    // SetZones repaints the editor.
    mZoneSelection->SetZones(mCurrentStep == mSteps.end() ? std::vector<TutoZone>()
                                                          : mCurrentStep->mZones);
}

// The zone selection works on its own list, so the step's zones are stale until this has run. Call
// it while mCurrentStep still names the step on display; after a switch it would store one step's
// zones in another.
void TutoEditorController::KeepEditedZones()
{
    if (mZoneSelection != nullptr && mCurrentStep != mSteps.end())
    {
        mCurrentStep->mZones = mZoneSelection->GetZones();
    }
}

// The order follows who points at whom: the steps hold pointers to the document's nodes, and the
// document's names and values point into the text. The text therefore goes last. The current step
// is set to the end of the emptied list because clearing invalidates an iterator to a step.
void TutoEditorController::ResetDocument()
{
    mSteps.clear();
    mCurrentStep = mSteps.end();
    mRootNode = nullptr;
    mDocument = std::make_unique<XmlDoc>();
    mDocumentText.reset();
}

void TutoEditorController::LoadTutoFromName(const std::string& name)
{
    if (mTutoAction == nullptr)
    {
        CLog::Log(kEditorControllerCategory, LogLevel::Error,
                  "[LoadTutoFromName] mTutoAction is null");
        return;
    }
    // Masking keeps the low eight bits, so an id of -1 becomes 255, which lies past the end of a
    // list of up to 255 tutorials and leads to the first one being opened instead. With an empty
    // list nothing is loaded.
    mTutoIndex = static_cast<uint8_t>(mTutoAction->GetTutoIdFromName(name) & 0xFF);
    const std::vector<TutoDescription>& tutorials = mTutoAction->GetTutorials();
    if (mTutoIndex < tutorials.size())
    {
        LoadTutoFromPath(tutorials[mTutoIndex].mPath);
    }
    else if (!tutorials.empty())
    {
        LoadTutoFromPath(tutorials.front().mPath);
    }
}

void TutoEditorController::LoadTutoFromPath(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        // A path without a file is remembered but opens nothing; SaveTuto answers false for as
        // long as no file exists there.
        mTutoPath = path;
        return;
    }
    // Parsed into a document of its own first: a broken file leaves the open tutorial, and the
    // path a save would write, as they were.
    auto document = std::make_unique<XmlDoc>();
    // Parsed in place: the document's names and values point into this text, which must keep
    // its address when it is kept (a short text moved as a string would be copied).
    auto text = std::make_unique<std::string>();
    XmlNode* root = nullptr;
    std::string failure = "no rootnode element";
    try
    {
        // Checked whole first (nesting, closing tags), then read in place keeping the file's
        // declaration and comments, which a save writes back where they were.
        *text = ReadFileToString(path);
        if (!text->empty())
        {
            ParseXmlString(*text, true);
            document->parse<rapidxml::parse_declaration_node | rapidxml::parse_comment_nodes>(
                text->data());
            root = document->first_node("rootnode");
        }
    }
    catch (const rapidxml::parse_error& e)
    {
        failure = e.what();
    }
    catch (const std::exception& e)
    {
        failure = e.what();
    }
    // An unreadable file, a parse error, an empty file and a missing root element all end here.
    // The last two throw nothing and are logged with the initial failure text.
    if (root == nullptr)
    {
        CLog::Log(kEditorControllerCategory, LogLevel::Error,
                  "[LoadTutoFromPath] Failed to load tutorial", path, " : ", failure);
        return;
    }
    mTutoPath = path;
    // The old steps go before the document they point into, and the old document before its text.
    // Moving the two unique pointers leaves the objects where they are, so root and the names
    // inside the document stay valid.
    mSteps.clear();
    mDocument = std::move(document);
    mDocumentText = std::move(text);
    mRootNode = root;

    // The position is found again from the path, since a tutorial can also be opened without going
    // through its name. The loop stops below kNoTutoIndex, so a real position can neither be taken
    // for that marker nor be cut when narrowed to eight bits.
    mTutoIndex = kNoTutoIndex;
    if (mTutoAction != nullptr)
    {
        const std::vector<TutoDescription>& tutorials = mTutoAction->GetTutorials();
        for (size_t n = 0; n < tutorials.size() && n < kNoTutoIndex; ++n)
        {
            if (tutorials[n].mPath == path)
            {
                mTutoIndex = static_cast<uint8_t>(n);
                break;
            }
        }
    }

    int32_t index = 0;
    for (XmlNode* screen = mRootNode->first_node("screen"); screen != nullptr;
         screen = screen->next_sibling("screen"), ++index)
    {
        // One bad step does not stop the loading. It gets no model, but its element stays in the
        // document, so a later save prints it as it was read.
        try
        {
            mSteps.emplace_back(index, screen, mZoneSelection.getComponent());
        }
        catch (const std::exception& e)
        {
            CLog::Log(kEditorControllerCategory, LogLevel::Error,
                      "[LoadTutoFromPath] Failed to load tutorial", path, " : ", e.what());
        }
    }
    mIsTutoLoaded = true;
    // When no step could be built, begin equals end: a loaded tutorial without a current step is a
    // valid state, which is why other methods test for both. The selection is rebuilt before the
    // observers are told, so they find it up to date.
    mCurrentStep = mSteps.begin();
    ShowCurrentZones();
    RefreshSelection();
    NotifyObservers();
}

// False means there is no existing file behind the path. A tutorial outside the tutorials folders
// or a failed write throws a filesystem_error instead, and mTutoPath then keeps its former value,
// because it is only set after the writing succeeded.
bool TutoEditorController::SaveTuto()
{
    std::error_code error;
    if (mTutoPath.empty() || !std::filesystem::exists(mTutoPath, error))
    {
        return false;
    }
    const std::string target = OwnCopyPath();
    if (target.empty())
    {
        throw std::filesystem::filesystem_error(
            "SaveTuto: the tutorial lies outside the tutorials folders", mTutoPath,
            std::make_error_code(std::errc::operation_not_permitted));
    }
    // This has to come before the steps are written: it copies the displayed zones, with their
    // parents and offsets, into the current step. Written first, the element would get the zones
    // as they were before the latest edits.
    UpdateZoneParents();
    for (StepController& step : mSteps)
    {
        step.WriteComponentsAndListeners(*mDocument);
    }
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    if (!SaveXmlDocument(target, mDocument.get()))
    {
        throw std::filesystem::filesystem_error("SaveTuto: the tutorial could not be written",
                                                target, std::make_error_code(std::errc::io_error));
    }
    // Compared before mTutoPath takes the new value, since afterwards the two would be equal and
    // the player's list would not be reloaded.
    const bool newCopy = target != mTutoPath;
    mTutoPath = target;
    // The player's list names the copy from now on: a later load opens what was saved.
    if (newCopy && mTutoAction != nullptr && mShared != nullptr)
    {
        mTutoAction->ReloadTutorials(*mShared);
    }
    return true;
}

void TutoEditorController::AddStep()
{
    if (!mIsTutoLoaded || mRootNode == nullptr)
    {
        return;
    }
    // The new number is one above the highest in use: steps 0, 1 and 4 give 5, and an empty list
    // gives 0. SelectStep and RemoveStep search by this number, so it has to be unique among the
    // present steps; it does not tell a position in the list.
    int32_t index = 0;
    for (const StepController& step : mSteps)
    {
        index = std::max(index, step.mIndex + 1);
    }
    KeepEditedZones();
    // The new step goes right after the current one, or to the front when there is none.
    const auto where = mCurrentStep == mSteps.end() ? mSteps.begin() : std::next(mCurrentStep);
    mCurrentStep = mSteps.emplace(where, index, *mDocument, mZoneSelection.getComponent());
    // insert_node puts the element before the one it is given, so linking it in front of the next
    // step's element keeps the document in the same order as the list. Saving prints the
    // document's order, not the list's.
    const auto next = std::next(mCurrentStep);
    if (next == mSteps.end())
    {
        mRootNode->append_node(mCurrentStep->mNode);
    }
    else
    {
        mRootNode->insert_node(next->mNode, mCurrentStep->mNode);
    }
    ShowCurrentZones();
    NotifyObservers();
    RefreshSelection();
}

// An unknown number leaves everything as it is. Otherwise the edited zones are stored under the
// old step before the iterator moves, and only then are the new step's zones shown; the other way
// round the edits would be lost.
void TutoEditorController::SelectStep(int32_t index)
{
    const auto found =
        std::find_if(mSteps.begin(), mSteps.end(),
                     [index](const StepController& step) { return step.mIndex == index; });
    if (found == mSteps.end())
    {
        return;
    }
    KeepEditedZones();
    mCurrentStep = found;
    ShowCurrentZones();
    RefreshSelection();
    NotifyObservers();
}

void TutoEditorController::RemoveStep(int32_t index)
{
    const auto found =
        std::find_if(mSteps.begin(), mSteps.end(),
                     [index](const StepController& step) { return step.mIndex == index; });
    if (found == mSteps.end())
    {
        return;
    }
    // rapidxml expects the node given to remove_node to be a child of the node it is called on,
    // hence the check of the parent.
    if (mRootNode != nullptr && found->mNode != nullptr && found->mNode->parent() == mRootNode)
    {
        mRootNode->remove_node(found->mNode);
    }
    // Erasing another list element leaves mCurrentStep valid, so only the removal of the current
    // step needs a successor. With steps A, B, C, removing a current B makes A current, and
    // removing a current A makes B current. Removing the sole step leaves the end iterator,
    // meaning no current step.
    const bool currentChanges = found == mCurrentStep;
    if (!currentChanges)
    {
        mSteps.erase(found);
    }
    else if (found == mSteps.begin())
    {
        mCurrentStep = mSteps.erase(found);
    }
    else
    {
        mCurrentStep = std::prev(found);
        mSteps.erase(found);
    }
    NotifyObservers();
    RefreshSelection();
    // The zone editor keeps the zones being edited while the current step stays.
    if (currentChanges)
    {
        ShowCurrentZones();
    }
}

bool TutoEditorController::MoveCurrentStep(bool up)
{
    if (mRootNode == nullptr || mCurrentStep == mSteps.end())
    {
        return false;
    }
    // The first step cannot move up nor the last one down; this also guarantees that the neighbour
    // taken next exists.
    if (up ? mCurrentStep == mSteps.begin() : std::next(mCurrentStep) == mSteps.end())
    {
        return false;
    }
    // The earlier of the two elements moves after the later one.
    const auto other = up ? std::prev(mCurrentStep) : std::next(mCurrentStep);
    // Both directions come down to the same exchange. With A, B, C and B current, moving up takes
    // A out and puts it back before C, giving B, A, C; moving down takes B out and appends it
    // after C. Other nodes between the steps keep their places.
    XmlNode* moved = up ? other->mNode : mCurrentStep->mNode;
    XmlNode* stays = up ? mCurrentStep->mNode : other->mNode;
    if (moved != nullptr && stays != nullptr && moved->parent() == mRootNode &&
        stays->parent() == mRootNode)
    {
        mRootNode->remove_node(moved);
        if (XmlNode* after = stays->next_sibling())
        {
            mRootNode->insert_node(after, moved);
        }
        else
        {
            mRootNode->append_node(moved);
        }
    }
    // Splicing relinks the list nodes without copying, so mCurrentStep goes on naming the same
    // step at its new place. The steps keep their mIndex, which identifies a step and is not
    // renumbered here.
    if (up)
    {
        mSteps.splice(other, mSteps, mCurrentStep);
    }
    else
    {
        mSteps.splice(mCurrentStep, mSteps, other);
    }
    NotifyObservers();
    RefreshSelection();
    return true;
}

// Turns the current step's names into the components that exist now. A name without a component is
// passed over but stays in the step, so it is still saved. This method sets no highlight; that is
// the work of ApplySelectionMode.
void TutoEditorController::RefreshSelection()
{
    mSelectedComponents.clear();
    mSignalEntries.clear();
    if (mCurrentStep == mSteps.end() || mShared == nullptr)
    {
        return;
    }
    for (const std::vector<std::string>* names :
         {&mCurrentStep->mComponents, &mCurrentStep->mListeners})
    {
        for (const std::string& name : *names)
        {
            DeclarativeUI::SmartComponent* component = mShared->FindComponent(name);
            // A component named in both lists, or twice in one, is entered once, so that a single
            // click can deselect it.
            if (component != nullptr &&
                std::find(mSelectedComponents.begin(), mSelectedComponents.end(), component) ==
                    mSelectedComponents.end())
            {
                mSelectedComponents.push_back(component);
            }
        }
    }
    // Keys are the numbers of the signal buttons and advance only when a component is found: with
    // destinations A, B and C and no component for B, A gets key 0 and C gets key 1. Destinations
    // beyond kSignalButtons get no entry but remain in the step.
    int32_t key = 0;
    for (const auto& [dest, slot] : mCurrentStep->mSignals)
    {
        if (key >= kSignalButtons)
        {
            break;
        }
        if (DeclarativeUI::SmartComponent* component = mShared->FindComponent(dest))
        {
            mSignalEntries[key] = SignalEntry{dest, slot, component};
            ++key;
        }
    }
}

void TutoEditorController::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent&)
{
    if (!mIsTutoLoaded || mCurrentStep == mSteps.end() || component == nullptr)
    {
        return;
    }
    if (mSelectionMode == kModeComponents)
    {
        ClickComponent(component, *mCurrentStep);
    }
    else if (mSelectionMode == kModeSignals)
    {
        ClickSignal(component, *mCurrentStep);
    }
    // The click may have changed which components should be lit, so the mode is applied again
    // before the observers are told. In the modes other than components and signals no list
    // changes.
    ApplySelectionMode();
    NotifyObservers();
}

// Toggles a component. Deselecting takes its name out of both lists, because mSelectedComponents
// is filled from both and does not record which one a component came from; selecting adds the name
// to the shown components only.
void TutoEditorController::ClickComponent(DeclarativeUI::SmartComponent* component,
                                          StepController& step)
{
    const std::string name = NameOf(*component);
    const auto selected =
        std::find(mSelectedComponents.begin(), mSelectedComponents.end(), component);
    if (selected != mSelectedComponents.end())
    {
        component->SetHighlighted(false);
        for (std::vector<std::string>* names : {&step.mComponents, &step.mListeners})
        {
            const auto found = std::find(names->begin(), names->end(), name);
            if (found != names->end())
            {
                names->erase(found);
            }
        }
        mSelectedComponents.erase(selected);
        return;
    }
    component->SetHighlighted(true);
    const auto listed = [&name](const std::vector<std::string>& names)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    // The name can already be listed although the component is not selected, for instance when no
    // such component existed at the last refresh. Then only the component is taken in, and the
    // name is not doubled.
    if (!listed(step.mComponents) && !listed(step.mListeners))
    {
        step.mComponents.push_back(name);
    }
    mSelectedComponents.push_back(component);
}

void TutoEditorController::ClickSignal(DeclarativeUI::SmartComponent* component,
                                       StepController& step)
{
    // Only a Button can be the destination of a signal; a click on another component is ignored.
    if (dynamic_cast<Button*>(component) == nullptr)
    {
        return;
    }
    const std::string name = NameOf(*component);
    const auto entry = mSignalEntries.find(mSignalIndex);
    if (entry != mSignalEntries.end() && entry->second.component != nullptr)
    {
        entry->second.component->SetHighlighted(false);
        if (entry->second.component == component)
        {
            // A second click on the button's own destination takes the assignment back.
            mSignalEntries.erase(entry);
            step.mSignals.erase(name);
            return;
        }
    }
    // A component holds one signal button at a time. If it already belongs to key 2 while key 0 is
    // being assigned, key 0 keeps what it had.
    const bool assigned =
        std::any_of(mSignalEntries.begin(), mSignalEntries.end(),
                    [component](const auto& other) { return other.second.component == component; });
    if (!assigned)
    {
        // The entry only serves the editor; SetSignalSlot puts the same pair into the step, which
        // is what gets saved.
        mSignalEntries[mSignalIndex] = SignalEntry{name, kTutoSlotSwitchOn, component};
        SetSignalSlot(name, kTutoSlotSwitchOn);
    }
}

// Makes what is visible match the mode. The zone selection shows in the zones mode alone and is
// hidden by the other handled modes, while an unknown mode changes nothing. It can be called
// repeatedly, since it sets states rather than toggling them.
void TutoEditorController::ApplySelectionMode()
{
    const auto showZones = [this](bool visible)
    {
        if (mZoneSelection != nullptr)
        {
            mZoneSelection->setVisible(visible);
        }
    };
    switch (mSelectionMode)
    {
        case kModeNone:
            SetHighlight(kModeComponents, false);
            SetHighlight(kModeSignals, false);
            showZones(false);
            break;
        case kModeComponents:
            SetHighlight(kModeComponents, true);
            SetHighlight(kModeSignals, false);
            showZones(false);
            break;
        case kModeZones:
            showZones(true);
            SetHighlight(kModeComponents, false);
            SetHighlight(kModeSignals, false);
            break;
        case kModeSignals:
            for (const auto& [key, entry] : mSignalEntries)
            {
                if (entry.component != nullptr)
                {
                    entry.component->SetHighlighted(key == mSignalIndex);
                }
            }
            SetHighlight(kModeComponents, false);
            showZones(false);
            break;
        default:
            break;
    }
}

void TutoEditorController::SetHighlight(int32_t kind, bool on)
{
    if (kind == kModeComponents)
    {
        for (DeclarativeUI::SmartComponent* component : mSelectedComponents)
        {
            component->SetHighlighted(on);
        }
    }
    else if (kind == kModeSignals)
    {
        for (const auto& [key, entry] : mSignalEntries)
        {
            if (entry.component != nullptr)
            {
                entry.component->SetHighlighted(on);
            }
        }
    }
}

// Keeps the editor's entries and the step's signals in agreement. A destination the step does not
// have yet is added, an existing one is overwritten, and one without an entry still reaches the
// step.
void TutoEditorController::SetSignalSlot(const std::string& dest, int32_t slot)
{
    for (auto& [key, entry] : mSignalEntries)
    {
        if (entry.dest == dest)
        {
            entry.slot = slot;
        }
    }
    if (mIsTutoLoaded && mCurrentStep != mSteps.end())
    {
        mCurrentStep->mSignals[dest] = slot;
    }
}

DeclarativeUI::SmartComponent* TutoEditorController::GetSignalComponent(int32_t buttonIndex) const
{
    const auto found = mSignalEntries.find(buttonIndex);
    return found == mSignalEntries.end() ? nullptr : found->second.component;
}

// Drops the references to a component that is going away, since a later highlight or click would
// otherwise use a dead pointer. The names in the steps are left alone, so the step still refers to
// the component by name, and a later refresh can find a new one with that name.
void TutoEditorController::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == static_cast<DeclarativeUI::SmartComponent*>(mZoneSelection.getComponent()))
    {
        mZoneSelection = nullptr;
    }
    for (auto entry = mSignalEntries.begin(); entry != mSignalEntries.end();)
    {
        // erase returns the element after the erased one, so the loop must not advance a second
        // time in that case.
        entry =
            entry->second.component == component ? mSignalEntries.erase(entry) : std::next(entry);
    }
    mSelectedComponents.erase(
        std::remove(mSelectedComponents.begin(), mSelectedComponents.end(), component),
        mSelectedComponents.end());
    // A zone's parent is the editor's own reference too.
    for (StepController& step : mSteps)
    {
        for (TutoZone& zone : step.mZones)
        {
            if (zone.mParent == component)
            {
                zone.mParent = nullptr;
            }
        }
    }
}

// A part is missing when its lookup found nothing or the component has gone since. An empty result
// means all three are present.
std::vector<std::string> TutoEditorController::GetMissingZoneParents() const
{
    std::vector<std::string> missing;
    const std::pair<const char*, const DeclarativeUI::SmartComponent*> parts[] = {
        {"Toolbar_Container", mToolbarContainer.getComponent()},
        {"Main Viewport", mMainViewport.getComponent()},
        {"Toolbar_bottom_BG", mToolbarBottom.getComponent()}};
    for (const auto& [name, part] : parts)
    {
        if (part == nullptr)
        {
            missing.push_back(name);
        }
    }
    return missing;
}

// Gives the displayed zones a parent and a vertical offset from it. The work is done on a copy,
// which goes back to both the zone selection and the current step at the end, so the two agree.
// Without a zone selection or a root component nothing changes.
void TutoEditorController::UpdateZoneParents()
{
    if (mZoneSelection == nullptr || mRootComponent == nullptr)
    {
        return;
    }
    DeclarativeUI::SmartComponent& root = *mRootComponent;
    const float scale = root.GetRenderScale();
    std::vector<TutoZone> zones = mZoneSelection->GetZones();
    for (TutoZone& zone : zones)
    {
        const juce::Rectangle<int> displayed = zone.mScaledRectangle;
        const bool keepsOffset = !zone.mParentName.empty() && zone.mOffsetFromFile;
        // A parent name given with the zone takes precedence over its position. If no widget of
        // that name is found, the parent stays null, no guess is made, and the offset is left
        // alone.
        if (zone.mParent == nullptr && !zone.mParentName.empty())
        {
            zone.mParent = FindWidget(root, zone.mParentName);
        }
        else if (zone.mParent == nullptr)
        {
            const int top = displayed.getY();
            const int height = displayed.getHeight();
            // Worked example at scale 1: with a top toolbar ending at 80, a zone starting at 40 or
            // higher up belongs to it. With a bottom bar 50 high the band is 60, so under a root
            // ending at 800 a zone at most 60 high that reaches down to 740 or further belongs to
            // the bottom bar. Other zones go to the main viewport.
            const float bottomBand =
                mToolbarBottom != nullptr
                    ? static_cast<float>(mToolbarBottom->getBoundsInParent().getHeight()) +
                          10.0f * scale
                    : 0.0f;
            const int rootBottom = root.getBoundsInParent().getBottom();
            if (mToolbarContainer != nullptr &&
                static_cast<float>(top) <=
                    static_cast<float>(mToolbarContainer->getBoundsInParent().getBottom()) * 0.5f)
            {
                zone.mParent = mToolbarContainer;
            }
            else if (mToolbarBottom != nullptr && static_cast<float>(height) <= bottomBand &&
                     static_cast<float>(top + height) >=
                         static_cast<float>(rootBottom) - bottomBand)
            {
                zone.mParent = mToolbarBottom;
            }
            else if (mMainViewport != nullptr)
            {
                zone.mParent = mMainViewport;
            }
        }
        // A zone the file places by name and offset keeps its offset while it is left alone.
        if (zone.mParent != nullptr && !(keepsOffset && IsZoneAsStored(zone, scale)))
        {
            // The corner is given in the coordinates of the parent's own parent, so it is
            // converted to the root's before being compared with the zone's position.
            const juce::Point<int> corner = zone.mParent->getBoundsInParent().getTopLeft();
            juce::Component* parentsParent = zone.mParent->getParentComponent();
            const int parentTop = parentsParent == nullptr
                                      ? corner.getY()
                                      : root.getLocalPoint(parentsParent, corner).getY();
            // The difference is in displayed pixels, and dividing by the scale brings it to file
            // units: a zone at 250 under a parent at 100 with scale 1.5 gets (250 - 100) / 1.5 =
            // 100.
            const double offset = std::round(static_cast<double>(displayed.getY() - parentTop)) /
                                  static_cast<double>(scale);
            zone.mOffsetY = ClampToIntRange(offset);
        }
    }
    mZoneSelection->SetZones(zones);
    if (mCurrentStep != mSteps.end())
    {
        mCurrentStep->mZones = std::move(zones);
    }
}

// Walks the zone tags in the text, beginning at from, and the displayed zones side by side: the
// first tag found belongs to the first zone, and so on. The text must therefore hold the tags in
// the order of the zones. Only zones that have a parent component but no parent name are
// rewritten; the other tags are stepped over.
std::string TutoEditorController::RewriteZoneTags(std::string text, size_t from) const
{
    if (mZoneSelection == nullptr)
    {
        return text;
    }
    size_t position = text.find("<zone ", from);
    for (const TutoZone& zone : mZoneSelection->GetZones())
    {
        if (position == std::string::npos)
        {
            break;
        }
        if (zone.mParent != nullptr && zone.mParentName.empty())
        {
            const size_t close = text.find("/>", position);
            if (close == std::string::npos)
            {
                break;
            }
            const auto attribute = [](const char* name, const std::string& value)
            { return std::string(name) + "=\"" + value + "\" "; };
            const std::string tag =
                "<zone " + attribute("x", std::to_string(zone.mRectangle.getX())) +
                attribute("y", std::to_string(zone.mRectangle.getY())) +
                attribute("w", std::to_string(zone.mRectangle.getWidth())) +
                attribute("h", std::to_string(zone.mRectangle.getHeight())) +
                attribute("id", zone.mName) + attribute("parent", NameOf(*zone.mParent)) +
                attribute("offset-y", std::to_string(zone.mOffsetY)) + "/";
            // The replacement ends with the slash, so the closing bracket stays: for a tag
            // starting at 100 with its slash at 140, 41 characters are replaced.
            text.replace(position, close + 1 - position, tag);
        }
        // 6 is the length of the searched text, so the search goes on behind the opening just
        // handled and finds the next tag.
        position = text.find("<zone ", position + 6);
    }
    return text;
}

void TutoEditorController::SpellCheckText(const std::string& text)
{
    if (mSpellChecker == nullptr)
    {
        return;
    }
    std::istringstream words(text);
    std::string word;
    // Extraction skips white space and yields no empty word, so back() is valid here.
    while (words >> word)
    {
        // At most one character is taken off. A word that was a lone mark becomes empty and is
        // skipped below.
        if (kTrailingPunctuation.find(word.back()) != std::string_view::npos)
        {
            word.pop_back();
        }
        if (word.empty() || mSpellChecker->spell(word))
        {
            continue;
        }
        std::string line = word + " -> ";
        for (const std::string& suggestion : mSpellChecker->suggest(word))
        {
            line += suggestion + " ";
        }
        // Issues are added to those already collected. A misspelt "helo," gives a line starting
        // with "helo -> ", followed by the suggestions, each with a space after it.
        mSpellIssues.push_back(std::move(line));
    }
}

std::string TutoEditorController::MakeTimestamp() const
{
    // The namespace has to be named, because inside the class the plain name finds this method.
    // The time comes from mClock, which the constructor sets to the system time.
    return TutoEditor::MakeTimestamp(mClock());
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
