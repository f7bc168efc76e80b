/*
 * Shows a playlist for live use as a column of song buttons, and hands the presets of the song at
 * mShownSong to mLiveComponent. Clicks, arrow keys and slots turn into calls on mController, which
 * holds the songs, the entries and the current entry. RebuildSongs makes both sets of buttons
 * again and ends in UpdateCurrentEntry, which lights the current preset and emits the names and
 * the comment. InitAfterAllGUILoaded finds the other widgets and registers the panel as a view of
 * the controller. Work that has to wait for the message loop is posted with a SafePointer, because
 * the panel may be gone by then.
 */
#include "userpreset_views/PlaylistLivePanel.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/JuceText.h"
#include "userpreset_views/PlaylistLiveComponent.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kNoBrowserController =
    "The preset Browser Controller hasn't been created yet";

// Logs a std::exception and drops the rest of the body, so a failure does not travel back into the
// signal or message that called it. The function is noexcept: a body that throws anything not
// derived from std::exception ends the program.
template <class Body> void GuardLivePanelSlot(const char* slot, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[PlaylistLivePanel] ", slot, " failed: ", error.what());
    }
}

// Throws when the manager, its browser controller or the playlist controller is null, so the
// reference returned also guarantees a playlist controller.
PresetBrowserController& BrowserOf(IPresetManager* presetManager)
{
    PresetBrowserController* browser =
        presetManager != nullptr ? presetManager->GetPresetBrowserController() : nullptr;
    if (browser == nullptr || browser->mPlaylistController == nullptr)
        throw std::runtime_error(kNoBrowserController);
    return *browser;
}
} // namespace

PlaylistLiveItem::PlaylistLiveItem(const std::string& name)
    : Button(name, false)
{
}

// BrowserOf throws among the member initialisers, before any listener is registered, so a failed
// construction leaves nothing to undo. Once built, the panel can use mController and mBrowser
// without null checks.
PlaylistLivePanel::PlaylistLivePanel(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mPresetManager(presetManager)
    , mController(BrowserOf(presetManager).mPlaylistController.get())
    , mMenuChooser([this](const juce::PopupMenu& menu)
                   { return DeclarativeUI::ShowMenuModally(menu, mChooserButton); })
    , mBrowser(&BrowserOf(presetManager))
{
    RegisterSignalsAndSlots();
    setWantsKeyboardFocus(true);
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(&mPresetListener);
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(&mPresetListener);
    if (mKeyHost != nullptr)
        mKeyHost->removeKeyListener(&mKeyForwarder);
    mController->RemoveView(this);
    // Also reaches the preset buttons, which belong to mLiveComponent and may outlive this panel;
    // they would otherwise keep a dangling listener.
    StopListeningToButtons();
    // Null when the component was deleted first, since onSmartComponentDeleted clears the pointer;
    // the same holds for mChooserButton.
    if (mLiveComponent != nullptr)
        mLiveComponent->RemoveListener(this);
    if (mChooserButton != nullptr)
        mChooserButton->RemoveListener(this);
    for (const std::unique_ptr<PlaylistLiveItem>& button : mSongButtons)
        removeChildComponent(button.get());
}

std::unique_ptr<PlaylistLivePanel> PlaylistLivePanel::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             IPresetManager* presetManager,
                                                             DeclarativeUI::SShared& shared)
{
    auto panel = std::make_unique<PlaylistLivePanel>(name, presetManager);
    panel->ReadAttributes(node, shared);
    return panel;
}

void PlaylistLivePanel::RegisterSignalsAndSlots()
{
    RegisterSignal<void(const std::string&)>("song-name-changed", &mSongNameChanged);
    RegisterSignal<void(const std::string&)>("preset-name-changed", &mPresetNameChanged);
    RegisterSignal<void(const std::string&)>("preset-comments-changed", &mPresetCommentsChanged);
    RegisterSignal<void(const std::string&)>("song-preset-name-changed", &mSongPresetNameChanged);
    RegisterSignal<void(int)>("stage-view-requested", &mStageViewRequested);
    // The signal carries an int, and any value but 0 counts as shown.
    RegisterSlot<void(int)>(
        "stage-view-shown", [this](int shown)
        { GuardLivePanelSlot("stage-view-shown", [this, shown] { StageViewShown(shown != 0); }); });
    RegisterSlot<void()>(
        "previous-preset",
        [this] { GuardLivePanelSlot("previous-preset", [this] { SelectPreviousEntry(); }); });
    RegisterSlot<void()>(
        "next-preset",
        [this] { GuardLivePanelSlot("next-preset", [this] { mController->SelectNextPreset(); }); });
    RegisterSlot<void()>("previous-song",
                         [this]
                         {
                             GuardLivePanelSlot("previous-song",
                                                [this]
                                                {
                                                    // Steps from the song on view, which need not be the
                                                    // song of the current entry. At song 0, or with none
                                                    // shown, nothing happens.
                                                    if (mShownSong > 0)
                                                        ShowSong(mShownSong - 1, true);
                                                });
                         });
    RegisterSlot<void()>("next-song",
                         [this]
                         {
                             GuardLivePanelSlot("next-song",
                                                [this]
                                                {
                                                    // With three songs, song 2 gives 3 < 3 and stops
                                                    // there. From -1 the unsigned sum wraps round to 0,
                                                    // so the first song is shown if there is one.
                                                    if (static_cast<std::size_t>(mShownSong) + 1 <
                                                        mController->songs.size())
                                                        ShowSong(mShownSong + 1, true);
                                                });
                         });
}

void PlaylistLivePanel::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    setVisible(true);
    const std::string name = getName().toStdString();
    mSongViewport = &shared.GetRequiredComponentAs<ZoomableComponent>(kSongViewportName,
                                                                      "liveplaylistpanel", name);
    mLiveComponent = &shared.GetRequiredComponentAs<PlaylistLiveComponent>(
        kLiveComponentName, "liveplaylistpanel", name);
    mChooserButton = &shared.GetRequiredComponent(kChooserButtonName, "liveplaylistpanel", name);
    mLiveComponent->AddListener(this);
    mChooserButton->AddListener(this);
    // The search keeps a second initialisation from listing the panel twice.
    if (std::find(mController->views.begin(), mController->views.end(), this) ==
        mController->views.end())
        mController->views.push_back(this);
    // The key listener goes on one top-level component, once; mKeyHost remembers which, so that
    // the destructor can take it off again.
    if (auto* top = findParentComponentOfClass<ATopLevelComponent>();
        top != nullptr && mKeyHost == nullptr)
    {
        top->addKeyListener(&mKeyForwarder);
        mKeyHost = top;
    }
    RebuildSongs();
    mStageViewConnection = mBrowser->mStageViewChanged.connect(
        [this](bool on)
        {
            // mFollowingView is set while StageViewShown passes the view's own state to the
            // browser. Without this test that change would come back as a new request to the view.
            if (!mFollowingView)
                Signals::Emit(&mStageViewRequested, on ? 1 : 0);
        });
    // Set last: until then StageViewShown returns early, so notifications during the build of the
    // GUI do not overwrite the browser's stage view state.
    mGuiLoaded = true;
    if (mBrowser->IsStageView())
    {
        // Restored before the editor was built: opened once the GUI's connections exist.
        const juce::Component::SafePointer<PlaylistLivePanel> self(this);
        juce::MessageManager::callAsync(
            [self]
            {
                // The state is asked again because the stage view may have been switched off
                // before this message runs.
                if (self != nullptr && self->mBrowser->IsStageView())
                    Signals::Emit(&self->mStageViewRequested, 1);
            });
    }
}

void PlaylistLivePanel::StageViewShown(bool shown)
{

    if (!mGuiLoaded)
        return;
    {
        // The setter restores the flag at the end of the block, also when SetStageView throws, so
        // later changes made elsewhere are requested again.
        const juce::ScopedValueSetter<bool> following(mFollowingView, true);
        mBrowser->SetStageView(shown);
    }
    if (!shown)
        return;
    // The view just opened takes the focus for itself: the keys are for the songs and presets.
    const juce::Component::SafePointer<PlaylistLivePanel> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            // The view can be closed before the message runs, and a hidden panel must not pull the
            // focus to itself.
            if (self != nullptr && self->isShowing())
                self->grabKeyboardFocus();
        });
}

// Rows take their size from the panel's width and render scale, so a layout pass makes them anew.
// The flag keeps a pass started from within RebuildSongs, for example by its setBounds, from
// starting another rebuild.
void PlaylistLivePanel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mRebuilding)
        RebuildSongs();
}

// Must run before either set of buttons is replaced, as it walks the buttons that exist at the
// time.
void PlaylistLivePanel::StopListeningToButtons()
{
    for (const std::unique_ptr<PlaylistLiveItem>& button : mSongButtons)
        button->RemoveListener(this);
    if (mLiveComponent != nullptr)
        for (const std::unique_ptr<PresetLiveComponent>& button : mLiveComponent->GetButtons())
            button->RemoveListener(this);
}

void PlaylistLivePanel::RebuildSongs()
{
    // Clearing mSongButtons while an outer call is still filling it would break that call, so a
    // nested one does nothing.
    if (mRebuilding)
        return;
    const juce::ScopedValueSetter<bool> rebuilding(mRebuilding, true);
    StopListeningToButtons();
    for (const std::unique_ptr<PlaylistLiveItem>& button : mSongButtons)
        removeChildComponent(button.get());
    mSongButtons.clear();

    const float scale = GetRenderScale();
    const auto h = static_cast<std::int32_t>(scale * static_cast<float>(itemHeight));
    const juce::Font font = GetTextPart().GetFont();
    const juce::Colour textColour = GetTextPart().GetColour();
    GLRenderContext* context = FindGLContext();
    std::int32_t y = 0;
    for (const PlaylistSongRecord& song : mController->songs)
    {
        auto button = std::make_unique<PlaylistLiveItem>(song.name);
        button->SetGLContext(context);
        button->setBounds(0, y, getWidth(), h);
        button->GetTextPart().SetRelativeBounds(juce::Rectangle<float>(
            0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(h)));
        button->SetTextColourInactive(textColour);
        button->GetTextPart().SetFont(font.withHeight(static_cast<float>(h) * 0.44f));
        button->GetTextPart().SetFontSize(static_cast<float>(h) * 0.44f);
        ApplyToItem(*button, scale);
        // mShownSong is compared with the song's position here and used as an index into
        // mController->songs below, so the two numberings have to agree.
        button->SetToggleState(song.position == mShownSong);
        button->SetText(song.name);
        button->AddListener(this);
        addAndMakeVisible(*button);
        y += button->getHeight();
        mSongButtons.push_back(std::move(button));
    }

    if (mChooserButton != nullptr)
        mChooserButton->SetText(mController->currentPlaylist);
    if (mLiveComponent != nullptr)
    {
        // mShownSong may point past the end after the controller's list has become shorter, or be
        // negative. Both cases empty the preset column and send an empty song name.
        if (mShownSong >= 0 && static_cast<std::size_t>(mShownSong) < mController->songs.size())
        {
            const PlaylistSongRecord& song =
                mController->songs[static_cast<std::size_t>(mShownSong)];
            mLiveComponent->SetContent(song.name, song.position, song.presets);
            Signals::Emit(&mSongNameChanged, song.name);
            // HighlightFocusedEntry put this off while another song was on view; the button to
            // colour exists only after SetContent.
            if (mPendingFocus)
            {
                HighlightFocusedEntry(mController->focused);
                mPendingFocus = false;
            }
        }
        else
        {
            mLiveComponent->SetContent({}, -1, {});
            Signals::Emit(&mSongNameChanged, std::string());
        }
        // SetContent has just replaced the preset buttons, so the listener is added to the new
        // ones here, for a filled as well as an empty column.
        for (const std::unique_ptr<PresetLiveComponent>& button : mLiveComponent->GetButtons())
            button->AddListener(this);
    }
    // New preset buttons start switched off, so the current one is lit after both columns are
    // complete.
    UpdateCurrentEntry();

    if (!mSongButtons.empty())
    {
        setBounds(0, 0, getWidth(), y);
        setVisible(true);
    }
    else
    {
        // The song rows take their width from getWidth(), so an empty panel adopts the parent's
        // width for the next rebuild to use.
        const juce::Component* parent = getParentComponent();
        setBounds(0, 0, parent != nullptr ? parent->getWidth() : getWidth(), 1);
        setVisible(false);
    }
    repaint();
}

void PlaylistLivePanel::UpdateCurrentEntry()
{
    const std::int32_t current = mController->current;
    const std::int32_t s = mController->GetSongOfEntry(current).position;
    // Stays -1 when there is no current entry or when it is a song header, which marks no preset
    // as current.
    std::int32_t p = -1;
    if (current >= 0 && static_cast<std::size_t>(current) < mController->entries.size() &&
        !mController->entries[static_cast<std::size_t>(current)].isSongHeader)
        p = mController->entries[static_cast<std::size_t>(current)].preset.position;

    std::string presetName;
    if (mLiveComponent != nullptr)
    {
        for (const std::unique_ptr<PresetLiveComponent>& button : mLiveComponent->GetButtons())
            if (button->GetToggleState())
                button->SetToggleState(false);
        // If the current preset belongs to a song that is not on view, no button is lit, and the
        // comment and the preset name go out empty.
        if (s != mShownSong || p == -1)
            Signals::Emit(&mPresetCommentsChanged, std::string());
        else
        {
            // A preset without a name or file has no button; its name and comment are still sent.
            if (PresetLiveComponent* button = mLiveComponent->FindButton(p))
                button->SetToggleState(true);
            // The comment comes from the preset manager's current preset, while the name below
            // comes from the playlist entry.
            const PresetData* preset =
                mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
            Signals::Emit(&mPresetCommentsChanged,
                          preset != nullptr ? preset->id.comment : std::string());
            // The index is in range here, because p differs from -1 only after the range check
            // above.
            presetName = mController->entries[static_cast<std::size_t>(current)].preset.name;
        }
    }
    Signals::Emit(&mPresetNameChanged, presetName);
    const std::string songName =
        mShownSong >= 0 && static_cast<std::size_t>(mShownSong) < mController->songs.size()
            ? mController->songs[static_cast<std::size_t>(mShownSong)].name
            : std::string();
    // Song "Intro" with preset "Lead" gives "Intro : Lead". The separator is sent even when both
    // names are empty.
    Signals::Emit(&mSongPresetNameChanged, songName + " : " + presetName);
}

// Index 0, an index out of range and a song header all give {-1, -1}, so callers need to test for
// that value only.
std::pair<std::int32_t, std::int32_t> PlaylistLivePanel::GetSongAndPresetOfEntry(int index) const
{
    if (index <= 0 || static_cast<std::size_t>(index) >= mController->entries.size())
        return {-1, -1};
    const PlaylistEntry& entry = mController->entries[static_cast<std::size_t>(index)];
    if (entry.isSongHeader)
        return {-1, -1};
    return {entry.preset.songPosition, entry.preset.position};
}

void PlaylistLivePanel::HighlightFocusedEntry(int index)
{
    if (mLiveComponent == nullptr)
        return;
    const auto [s, p] = GetSongAndPresetOfEntry(index);
    // Wipes the highlight of the former focus first, also when the new index names no preset and
    // nothing is coloured afterwards.
    mLiveComponent->RefreshButtonColours();
    if (s == -1 || p == -1)
        return;
    if (s != mShownSong)
    {
        // The buttons shown belong to another song: the focus is coloured once that song shows.
        mPendingFocus = true;
        return;
    }
    PresetLiveComponent* button = mLiveComponent->FindButton(p);
    if (button == nullptr)
        return;
    // A lit button keeps its on-state background under the focus, so the current preset stays
    // recognisable. Others get the hover colour, or the unset colour when no hover colour is
    // defined.
    if (button->GetToggleState())
        button->SetBackgroundColour(button->GetBackgroundActive());
    else if (hoverColour != kUnsetButtonColour)
        button->SetBackgroundColour(juce::Colour(hoverColour));
    else
        button->SetBackgroundColour(juce::Colour(kUnsetButtonColour));
    button->repaint();
}

void PlaylistLivePanel::ShowEntryAsync(int index)
{
    if (mSongViewport == nullptr)
        return;
    const auto [s, p] = GetSongAndPresetOfEntry(index);
    if (s < 0 || static_cast<std::size_t>(s) >= mSongButtons.size())
        return;
    const juce::Component::SafePointer<PlaylistLivePanel> self(this);
    // Plain copies for the lambda below, as structured bindings cannot be captured before C++20.
    const std::int32_t song = s;
    const std::int32_t preset = p;
    juce::MessageManager::callAsync(
        [self, song, preset]
        {
            // The song list may have changed since the message was posted, so
            // ScrollToSongAndPreset checks the positions again.
            if (self != nullptr)
                GuardLivePanelSlot("ScrollToSongAndPreset", [&self, song, preset]
                                   { self->ScrollToSongAndPreset(song, preset); });
        });
}

void PlaylistLivePanel::CentreInViewport(ZoomableComponent& viewport,
                                         const juce::Component& component)
{
    juce::Viewport& view = viewport.GetViewport();
    juce::Rectangle<int> bounds = component.getBounds();
    if (juce::Component* content = view.getViewedComponent())
        bounds = content->getLocalArea(component.getParentComponent(), bounds);
    const juce::Rectangle<int> visible = view.getViewArea();
    // A row that is already fully visible leaves the scroll position alone.
    if (bounds.getY() >= visible.getY() && bounds.getBottom() <= visible.getBottom())
        return;
    // Puts the row's middle at the view's middle. A row at 900 of height 90 in a view of 400 gives
    // 900 + 45 - 200 = 745; one at 90 gives -65, which becomes 0.
    const int target = bounds.getY() + bounds.getHeight() / 2 - view.getHeight() / 2;
    view.setViewPosition(visible.getX(), std::max(0, target));
}

void PlaylistLivePanel::ScrollToSongAndPreset(std::int32_t song, std::int32_t preset)
{
    // The rebuild has to come first: the preset buttons searched below are those of the shown
    // song.
    if (song != mShownSong)
    {
        mShownSong = song;
        RebuildSongs();
    }
    if (mSongViewport != nullptr && song >= 0 &&
        static_cast<std::size_t>(song) < mSongButtons.size())
        CentreInViewport(*mSongViewport, *mSongButtons[static_cast<std::size_t>(song)]);
    // Positions below 1 scroll the song column only.
    if (preset < 1 || mLiveComponent == nullptr || mLiveComponent->GetContentViewport() == nullptr)
        return;
    if (const PresetLiveComponent* button = mLiveComponent->FindButton(preset))
        CentreInViewport(*mLiveComponent->GetContentViewport(), *button);
}

void PlaylistLivePanel::ShowSong(std::int32_t index, bool fromUser)
{
    // A user's choice also selects the song in the controller, unless the current entry is already
    // in it; then the view alone changes and the current preset is kept.
    if (fromUser && index != mController->GetSongOfEntry(mController->current).position)
        mController->SelectSongPreset(index, 0, false);
    // Tested after the selection, so if that has already brought the panel to this song, the
    // buttons are not made a second time.
    if (index != mShownSong)
    {
        mShownSong = index;
        RebuildSongs();
    }
}

void PlaylistLivePanel::SelectPreviousEntry()
{
    const std::int32_t c = mController->current;
    // Only the entry before c is read, so c may equal the number of entries. At 0 or below there
    // is nothing before it.
    if (c <= 0 || static_cast<std::size_t>(c) > mController->entries.size())
        return;
    // A header cannot be selected as a preset, so current steps onto it and the controller goes
    // back from there. With headers at 0 and 3, going back from 4 sets current to 3 first, while
    // from 2 entry 1 is selected directly.
    if (mController->entries[static_cast<std::size_t>(c - 1)].isSongHeader)
    {
        mController->current = c - 1;
        mController->SelectPreviousPreset();
    }
    else
        mController->SelectEntry(c - 1, false);
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // Returning false leaves the key to other handlers, so shortcuts built on the arrows with a
    // modifier still reach them.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        mController->SelectNextPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        SelectPreviousEntry();
        return true;
    }
    return false;
}

void PlaylistLivePanel::ShowPlaylistMenu()
{
    juce::PopupMenu menu;
    std::vector<std::string> names;
    for (const PlaylistRow& row : mController->playlists)
    {
        names.push_back(row.name);
        // Item ids start at 1, because a JUCE menu returns 0 when it is dismissed.
        menu.addItem(static_cast<int>(names.size()), ToJuceString(row.name), true,
                     row.name == mController->currentPlaylist);
    }
    const juce::Component::SafePointer<PlaylistLivePanel> self(this);
    const int chosen = mMenuChooser ? mMenuChooser(menu) : 0;
    // The panel can be deleted while the menu is open, so self is tested before any member is
    // touched. The answer is looked up in the local names, which stay as they were when the menu
    // was built: id 3 is names[2].
    if (self == nullptr || chosen < 1 || static_cast<std::size_t>(chosen) > names.size())
        return;
    const std::string& name = names[static_cast<std::size_t>(chosen) - 1];
    // Picking the playlist already in use must not move the current preset, which the selection
    // below would do.
    if (name == mController->currentPlaylist)
        return;
    mController->SetCurrentPlaylist(name);
    mController->SelectNextPreset();
}

void PlaylistLivePanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& /*event*/)
{
    GuardLivePanelSlot("click",
                       [this, component]
                       {
                           if (component != nullptr && component == mChooserButton)
                           {
                               ShowPlaylistMenu();
                               return;
                           }
                           if (auto* preset = dynamic_cast<PresetLiveComponent*>(component))
                           {
                               // The positions come from the button itself, so the click does not
                               // depend on mShownSong.
                               mController->SelectSongPreset(preset->mSongPosition,
                                                             preset->mPresetPosition, false);
                               return;
                           }
                           for (std::size_t k = 0; k < mSongButtons.size(); ++k)
                           {
                               if (mSongButtons[k].get() != component)
                                   continue;
                               // ShowSong can rebuild the column and so destroy the button whose
                               // click is still being handled, hence the posted call. It carries
                               // the index and not the button, which may have been replaced by
                               // then.
                               const juce::Component::SafePointer<PlaylistLivePanel> self(this);
                               const auto index = static_cast<std::int32_t>(k);
                               juce::MessageManager::callAsync(
                                   [self, index]
                                   {
                                       if (self != nullptr)
                                           GuardLivePanelSlot("ShowSong", [&self, index]
                                                              { self->ShowSong(index, true); });
                                   });
                               return;
                           }
                       });
}

void PlaylistLivePanel::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component != nullptr && component == mLiveComponent)
    {
        // The preset buttons are still reachable at this point, so the panel leaves them before it
        // drops the pointer. With the pointer null, RebuildSongs and the destructor pass over the
        // component.
        for (const std::unique_ptr<PresetLiveComponent>& button : mLiveComponent->GetButtons())
            button->RemoveListener(this);
        mLiveComponent = nullptr;
    }
    if (component != nullptr && component == mChooserButton)
        mChooserButton = nullptr;
}
} // namespace Kestavo::JuceKestavoLib
