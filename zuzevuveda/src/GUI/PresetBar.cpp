/*
 * Lists the preset files under a set of root folders and hands the chosen one to the preset
 * manager. ListPresets gives the flat list that the menu ids and the steps index into, so its
 * order is the order of stepping. LoadEntry fills a pending path and name, OnCurrentPresetChanged
 * copies them to the current pair, and OnPresetLoadingFinished drops the pending pair or reports
 * the failure. While the current path is empty, the manager's own preset identity decides which
 * entry is current.
 */
#include "GUI/PresetBar.h"

#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "Resources.h"
#include "dialogs/IMessagePopup.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kLog = "preset";
constexpr const char* kProductFolder = "Veltrane V2";
constexpr const char* kPopupName = "MessagePopup";

// The canonical form of a path, empty when it cannot be resolved (missing, loop, no access).
std::string Canonical(const fs::path& path)
{
    // The error_code overload reports a broken link or a missing folder without throwing. The
    // empty result then fails Inside, which drops the path from the list.
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? std::string() : resolved.string();
}

// Both arguments must be canonical, since only characters are compared. The separator check keeps
// siblings out: with root "/a/pre", "/a/pre/x" passes because character 6 is '/', while
// "/a/prefix" fails because it is 'f'. The root itself does not count as inside.
bool Inside(const std::string& path, const std::string& root)
{
    return !path.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

// The names directly in a folder, in byte order; nothing when it cannot be read.
std::vector<std::string> SortedNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A failure while advancing ends the loop but keeps the names read so far. A folder with
    // access denied yields an empty list and no warning, because the option leaves error unset.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.')
        {
            names.push_back(std::move(name));
        }
    }
    if (error)
    {
        CLog::Log(kLog, LogLevel::Warning, "[PresetBar] Cannot read ", folder.string(), ": ",
                  error.message());
    }
    // std::string compares as unsigned bytes.
    std::sort(names.begin(), names.end());
    return names;
}

// Goes two levels deep, bank then file; a folder inside a bank fails the regular file test and is
// skipped. A missing kind folder adds nothing and logs a warning from SortedNames.
void ListKind(const std::string& root, const std::string& rootCanonical, bool factory,
              std::vector<PresetBar::Entry>& out)
{
    const fs::path kindFolder = fs::path(root) / kProductFolder / (factory ? "Factory" : "User");
    for (const std::string& bank : SortedNames(kindFolder))
    {
        const fs::path bankFolder = kindFolder / bank;
        const std::string bankCanonical = Canonical(bankFolder);
        std::error_code error;
        if (!Inside(bankCanonical, rootCanonical) || !fs::is_directory(bankCanonical, error))
        {
            continue;
        }
        for (const std::string& file : SortedNames(bankFolder))
        {
            const fs::path filePath = bankFolder / file;
            const std::string fileCanonical = Canonical(filePath);
            if (!Inside(fileCanonical, rootCanonical) || !fs::is_regular_file(fileCanonical, error))
            {
                continue;
            }
            PresetBar::Entry entry;
            entry.mFactory = factory;
            // Bank and name are decoded for the menu and for comparison with the manager's
            // identity. The path keeps the file system's spelling, since one rebuilt from decoded
            // names might not open.
            entry.mBank = JuceKestavoLib::ToJuceString(bank).toStdString();
            entry.mName = JuceKestavoLib::ToJuceString(file).toStdString();
            entry.mPath = filePath.string();
            out.push_back(std::move(entry));
        }
    }
}
} // namespace

PresetBar::PresetBar(const std::string& name, JuceKestavoLib::IPresetManager* manager,
                     JuceKestavoLib::DeclarativeUI::UIBuilder* builder)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , mManager(manager)
    , mBuilder(builder)
    , mRoots(DefaultRoots())
{
    if (mManager != nullptr)
    {
        mManager->AddListener(this);
    }
}

PresetBar::~PresetBar()
{
    if (mManager != nullptr)
    {
        mManager->RemoveListener(this);
    }
    // A button deleted earlier was nulled by onSmartComponentDeleted, and one never found is null
    // too, so both are skipped.
    for (JuceKestavoLib::Button* button : {mNameButton, mPreviousButton, mNextButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
}

std::vector<std::string> PresetBar::DefaultRoots()
{
    std::vector<std::string> roots;
    // The constructor calls this, so a failure to get the user folder is logged instead of passed
    // on, and the bundled presets are still offered.
    try
    {
        roots.push_back(JuceKestavoLib::GetUserPresetsFolder());
    }
    catch (const std::exception& error)
    {
        CLog::Log(kLog, LogLevel::Warning, "[PresetBar] No user presets folder: ", error.what());
    }
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    if (!resources.empty())
    {
        // Joined without a separator, so the resources folder string has to end with one.
        roots.push_back(resources + "presets");
    }
    return roots;
}

std::vector<PresetBar::Entry> PresetBar::ListPresets(const std::vector<std::string>& roots)
{
    std::vector<Entry> entries;
    for (const std::string& root : roots)
    {
        const std::string rootCanonical = Canonical(root);
        // With an empty root, Inside would compare zero characters, find the leading '/' and
        // accept every absolute path.
        if (rootCanonical.empty())
        {
            continue;
        }
        ListKind(root, rootCanonical, true, entries);
        ListKind(root, rootCanonical, false, entries);
    }
    return entries;
}

juce::PopupMenu PresetBar::BuildMenu(const std::vector<Entry>& entries, const std::string& current)
{
    juce::PopupMenu menu;
    const Entry* previous = nullptr;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Entry& entry = entries[i];
        // Only neighbours are compared, so the entries of a bank must lie together, as ListPresets
        // leaves them. A factory and a user bank of the same name get a header each.
        if (previous == nullptr || previous->mBank != entry.mBank ||
            previous->mFactory != entry.mFactory)
        {
            menu.addSectionHeader(JuceKestavoLib::ToJuceString(entry.mBank));
        }
        previous = &entry;
        // Ids start at 1 because JUCE reports 0 for a dismissed menu; the entry at index 2 has id
        // 3.
        menu.addItem(static_cast<int>(i) + 1, JuceKestavoLib::ToJuceString(entry.mName), true,
                     !current.empty() && entry.mPath == current);
    }
    if (entries.empty())
    {
        menu.addItem(-1, "No presets found", false, false);
    }
    return menu;
}

const PresetBar::Entry* PresetBar::FindCurrent(const std::vector<Entry>& entries) const
{
    // The path tells apart files that share flag, bank and name in different roots. Once it is set
    // there is no fallback: if the file is no longer listed, the result is null.
    if (!mCurrentPath.empty())
    {
        const auto found =
            std::find_if(entries.begin(), entries.end(),
                         [this](const Entry& entry) { return entry.mPath == mCurrentPath; });
        return found == entries.end() ? nullptr : &*found;
    }
    // Another source set the preset (the plug-in's default preset, a host's state, a program
    // change, another widget): the manager's identity names its file.
    const JuceKestavoLib::PresetData* current =
        mManager != nullptr ? mManager->GetCurrentPreset() : nullptr;
    if (current == nullptr || current->id.name.empty())
    {
        return nullptr;
    }
    // The same identity can occur in several roots; the first match wins, which favours the
    // earlier root. The returned pointer refers into the caller's vector and is valid only while
    // that stays unchanged.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [current](const Entry& entry)
                                    {
                                        return entry.mFactory == current->id.isFactory &&
                                               entry.mBank == current->id.pack &&
                                               entry.mName == current->id.name;
                                    });
    return found == entries.end() ? nullptr : &*found;
}

void PresetBar::ShowMenu()
{
    std::vector<Entry> entries = ListPresets(mRoots);
    const Entry* current = FindCurrent(entries);
    juce::PopupMenu menu = BuildMenu(entries, current != nullptr ? current->mPath : std::string());
    juce::PopupMenu::Options options;
    if (mNameButton != nullptr && mNameButton->isShowing())
    {
        options = options.withTargetComponent(mNameButton);
    }
    // The choice arrives after this method has returned, so the bar may be gone by then; the
    // SafePointer is null in that case and the choice is dropped. The callback keeps the list the
    // ids were made from, so changes on disk cannot shift them.
    const juce::Component::SafePointer<PresetBar> self(this);
    menu.showMenuAsync(options,
                       [self, entries = std::move(entries)](int result) mutable
                       {
                           if (PresetBar* bar = self.getComponent())
                           {
                               bar->OnMenuChoice(result, std::move(entries));
                           }
                       });
}

bool PresetBar::OpenBrowserPage()
{
    SmartComponent* page =
        mBuilder != nullptr ? mBuilder->FindRegisteredComponent(kBrowserPage) : nullptr;
    if (page == nullptr)
    {
        return false;
    }
    page->ShowComponent();
    return true;
}

void PresetBar::OnMenuChoice(int result, std::vector<Entry> entries)
{
    // The sign is tested before the cast, which would turn -1 into a huge number. Result 3 in a
    // list of 5 loads index 2.
    if (result <= 0 || static_cast<size_t>(result) > entries.size())
    {
        return;
    }
    LoadEntry(entries[static_cast<size_t>(result) - 1]);
}

bool PresetBar::LoadEntry(const Entry& entry)
{
    if (mManager == nullptr)
    {
        return false;
    }
    std::error_code error;
    if (!fs::is_regular_file(entry.mPath, error))
    {
        // The bank went between the listing and the choice.
        ShowLoadError("The preset can't be found.");
        return false;
    }
    // Recorded before the call, so a change notification raised within it already finds the
    // request. A true result is not the final outcome; OnPresetLoadingFinished still checks for an
    // error.
    mPendingPath = entry.mPath;
    mPendingName = entry.mName;
    if (!mManager->LoadPresetFile(entry.mPath, 0, true))
    {
        // Otherwise the next preset change from another source would be taken for this refused
        // load.
        mPendingPath.clear();
        const std::string reason = mManager->GetLastLoadError();
        ShowLoadError(reason.empty() ? "The preset could not be loaded." : reason);
        return false;
    }
    return true;
}

bool PresetBar::Step(int32_t direction)
{
    const std::vector<Entry> entries = ListPresets(mRoots);
    if (entries.empty())
    {
        return false;
    }
    const auto count = static_cast<int64_t>(entries.size());
    const Entry* current = FindCurrent(entries);
    int64_t index = 0;
    if (current == nullptr)
    {
        index = direction >= 0 ? 0 : count - 1;
    }
    else
    {
        // Adding count keeps the sum from going negative before the remainder. With 3 entries,
        // back from index 0 gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives (2 + 1 + 3) % 3 =
        // 0. Only the sign of direction matters, and 0 counts as forward.
        index = ((current - entries.data()) + (direction >= 0 ? 1 : -1) + count) % count;
    }
    return LoadEntry(entries[static_cast<size_t>(index)]);
}

void PresetBar::ShowLoadError(const std::string& text)
{
    CLog::Log(kLog, LogLevel::Error, "[PresetBar] ", text);
    auto* popup = mBuilder != nullptr ? dynamic_cast<JuceKestavoLib::IMessagePopup*>(
                                            mBuilder->FindRegisteredComponent(kPopupName))
                                      : nullptr;
    if (popup == nullptr)
    {
        return;
    }
    popup->SetType(JuceKestavoLib::IMessagePopup::kTypeError);
    if (SmartComponent* title = popup->GetTitle())
    {
        title->SetText("Preset not loaded");
    }
    if (SmartComponent* message = popup->GetMessage())
    {
        message->setVisible(true);
        message->SetText(text);
    }
    popup->SetMessage(text);
    // The popup may still hold buttons and callbacks from another use, so each slot is reset, even
    // one without a button. Only slot 0 stays visible.
    for (size_t i = 0; i < JuceKestavoLib::IMessagePopup::kButtonCount; ++i)
    {
        JuceKestavoLib::IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText(i == 0 ? "Ok" : "");
            slot.mButton->setVisible(i == 0);
            if (i == 0)
            {
                slot.mButton->ShowComponent();
            }
        }
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
    }
    // A dialog opens (over the editor) when shown.
    popup->GetComponent().ShowComponent();
}

std::string PresetBar::GetShownName() const
{
    // Tries the name of the bar's own load, then the manager's current preset, then a fixed word.
    // The marker is added last, so "Pad" with the marker "*" gives "Pad*" whichever source
    // supplied the name.
    std::string name = mCurrentName;
    if (name.empty() && mManager != nullptr)
    {
        if (const JuceKestavoLib::PresetData* current = mManager->GetCurrentPreset())
        {
            name = current->id.name;
        }
    }
    if (name.empty())
    {
        name = "Default";
    }
    return mManager != nullptr ? name + mManager->GetModifiedMarker() : name;
}

void PresetBar::UpdateName()
{
    // Null before the children are built and again once the button is deleted; a manager
    // notification may come at either time.
    if (mNameButton == nullptr)
    {
        return;
    }
    const std::string shown = GetShownName();
    mNameButton->SetTextInactive(shown);
    mNameButton->SetTextActive(shown);
    mNameButton->repaint();
}

void PresetBar::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A child that is absent or is not a Button gives null and a warning, and the bar goes on
    // without it.
    const auto find = [this](const char* childName)
    {
        auto* button = dynamic_cast<JuceKestavoLib::Button*>(FindChildByName(childName, true));
        if (button == nullptr)
        {
            CLog::Log(kLog, LogLevel::Warning, "[PresetBar] ", getName().toStdString(),
                      " has no button ", childName);
        }
        else
        {
            button->AddListener(this);
        }
        return button;
    };
    mNameButton = find(kPresetName);
    mPreviousButton = find(kPrevious);
    mNextButton = find(kNext);
    UpdateName();
}

void PresetBar::OnCurrentPresetChanged()
{
    // The pending pair stays set here, because OnPresetLoadingFinished compares it with the
    // current path to learn whether the change was already reported.
    if (!mPendingPath.empty())
    {
        // The current preset is the one asked for when the manager holds its name; the bar's own
        // path stays the reference for the tick and the steps.
        mCurrentPath = mPendingPath;
        mCurrentName = mPendingName;
    }
    else
    {
        // A stale path would keep ticking and stepping from the bar's old entry; cleared,
        // FindCurrent and GetShownName turn to the manager.
        mCurrentPath.clear();
        mCurrentName.clear();
    }
    UpdateName();
}

void PresetBar::OnPresetModifiedChanged()
{
    UpdateName();
}

void PresetBar::OnPresetLoadingFinished()
{
    // With nothing pending, the finished load was not requested through this bar, so its error is
    // not shown here.
    if (mPendingPath.empty() || mManager == nullptr)
    {
        return;
    }
    const std::string reason = mManager->GetLastLoadError();
    if (!reason.empty())
    {
        mPendingPath.clear();
        mPendingName.clear();
        ShowLoadError(reason);
        return;
    }
    // Covers both orders of notification. If the change came first, the paths are equal and the
    // request is done. If the current path is still A while B is pending, B is kept for the change
    // to adopt later.
    if (mCurrentPath == mPendingPath)
    {
        mPendingPath.clear();
        mPendingName.clear();
    }
    UpdateName();
}

void PresetBar::onSmartComponentStateChanged(SmartComponent* component)
{
    auto* button = dynamic_cast<JuceKestavoLib::Button*>(component);
    // A click ends as the momentary state falls back.
    if (button == nullptr || button->GetToggleState())
    {
        return;
    }
    if (button == mNameButton)
    {
        if (!OpenBrowserPage())
        {
            ShowMenu();
        }
    }
    else if (button == mPreviousButton)
    {
        Step(-1);
    }
    else if (button == mNextButton)
    {
        Step(1);
    }
}

// Loops over the addresses of the members, so the assignment clears the member itself and not a
// copy. The component is only compared, never called.
void PresetBar::onSmartComponentDeleted(SmartComponent* component)
{
    for (JuceKestavoLib::Button** button : {&mNameButton, &mPreviousButton, &mNextButton})
    {
        if (*button == component)
        {
            *button = nullptr;
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
