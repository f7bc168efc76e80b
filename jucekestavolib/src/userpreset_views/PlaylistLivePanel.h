#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "UserPresets/IPlaylistController.h"
#include "userpreset_views/PlaylistLiveItemAttributes.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class PlaylistLiveComponent;
class PresetBrowserController;
class ZoomableComponent;

/** A song button of the stage view, named and labelled with its song's name. Momentary: the
    panel sets its state. @thread message */
class PlaylistLiveItem : public Button
{
public:
    explicit PlaylistLiveItem(const std::string& name);
};

/**
 * "liveplaylistpanel": the stage view of the current playlist. One large button per song of the
 * playlist controller inside "Playlist Live Viewport", the shown song's presets in the "Live
 * Playlist Component", the playlist chooser "Stage Choose Playlist Menu Button". Clicks, Up and
 * Down (without modifiers) and the slots "previous-preset", "next-preset", "previous-song" and
 * "next-song" become controller calls; the texts of the shown song and current preset go out as
 * "song-name-changed", "preset-name-changed", "preset-comments-changed" and
 * "song-preset-name-changed". The current preset's button is on only while its song is shown.
 * Loads are asynchronous: the texts go out again when the loaded preset becomes current, so
 * that the comment is the loaded preset's.
 *
 * The stage view's open state lives in the browser controller (the host's state keeps it): the
 * GUI tells the slot "stage-view-shown" (int: 1 opened, 0 closed) when the view around the panel
 * opens or closes, and the panel asks for it to open or close with "stage-view-requested" (int)
 * when a restored state changes the flag, or once the GUI is loaded while it is set.
 * @thread message
 */
class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IPlaylistController::IView,
                          public PlaylistLiveItemAttributes
{
public:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    using IntSignal = boost::signals2::signal<void(int)>;

    static constexpr const char* kSongViewportName = "Playlist Live Viewport";
    static constexpr const char* kLiveComponentName = "Live Playlist Component";
    static constexpr const char* kChooserButtonName = "Stage Choose Playlist Menu Button";

    /** Takes the playlist controller of the preset manager's browser controller; without one
        throws std::runtime_error "The preset Browser Controller hasn't been created yet". */
    PlaylistLivePanel(const std::string& name, IPresetManager* presetManager);
    ~PlaylistLivePanel() override;

    PlaylistLivePanel(const PlaylistLivePanel&) = delete;
    PlaylistLivePanel& operator=(const PlaylistLivePanel&) = delete;

    /** The widget factory's entry: the panel, then the item attributes. */
    static std::unique_ptr<PlaylistLivePanel> Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager* presetManager,
                                                     DeclarativeUI::SShared& shared);

    /** Finds the three companions (the builder's mandatory-component error when one is missing
        or of another class), listens to them, joins the controller's views and builds the
        buttons; the keys of the enclosing top-level panel, when there is one, come here too. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** Rebuilds the buttons at the current size and render scale. */
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // IPlaylistController::IView.
    void PlaylistReloaded() override { RebuildSongs(); }

    void CurrentEntryChanged(int /*index*/) override { UpdateCurrentEntry(); }

    void ShowEntry(int index) override { ShowEntryAsync(index); }

    void FocusedEntryChanged(int index) override { HighlightFocusedEntry(index); }

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** The song buttons and the shown song's presets made again, then the texts. */
    void RebuildSongs();
    /** The current preset's button on when its song is shown, and the four texts. */
    void UpdateCurrentEntry();
    /** The focused preset's button coloured; a preset of another song waits for the rebuild
        that shows it. */
    void HighlightFocusedEntry(int index);
    /** Posts ScrollToSongAndPreset for the entry's song and preset. */
    void ShowEntryAsync(int index);
    /** Shows song s and brings its button (and preset p, when p >= 1) into view. */
    void ScrollToSongAndPreset(std::int32_t song, std::int32_t preset);
    /** Shows the song; `fromUser` also loads its first preset when the current entry belongs to
        another song. */
    void ShowSong(std::int32_t index, bool fromUser);
    /** The chooser's menu of the playlists; another playlist than the current one becomes
        current and its first preset is loaded. */
    void ShowPlaylistMenu();
    /** What Up does: the entry before the current one, passing a song header. */
    void SelectPreviousEntry();

    /** The stage view opened (true) or closed: the browser controller's flag follows; an open
        view gives the panel the keyboard focus (posted). */
    void StageViewShown(bool shown);

    /** (song position, preset position) of a preset entry; (-1, -1) for index <= 0, past the
        entries, or a song header. */
    std::pair<std::int32_t, std::int32_t> GetSongAndPresetOfEntry(int index) const;

    /** How the chooser's menu is shown; tests answer without a menu on the screen. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    IPlaylistController& GetController() const { return *mController; }

    std::int32_t GetShownSong() const { return mShownSong; }

    bool IsFocusPending() const { return mPendingFocus; }

    const std::vector<std::unique_ptr<PlaylistLiveItem>>& GetSongButtons() const
    {
        return mSongButtons;
    }

    PlaylistLiveComponent* GetLiveComponent() const { return mLiveComponent; }

    ZoomableComponent* GetSongViewport() const { return mSongViewport; }

private:
    /** Tells the panel when a loaded preset became current. */
    class PresetListener : public IPresetManager::IListener
    {
    public:
        explicit PresetListener(PlaylistLivePanel& panel)
            : mPanel(panel)
        {
        }

        void OnCurrentPresetChanged() override { mPanel.UpdateCurrentEntry(); }

    private:
        PlaylistLivePanel& mPanel;
    };

    /** Up and Down pressed anywhere in the panel that holds this one (the stage view) reach the
        panel, whichever of its widgets has the keyboard focus. */
    class KeyForwarder : public juce::KeyListener
    {
    public:
        explicit KeyForwarder(PlaylistLivePanel& panel)
            : mPanel(panel)
        {
        }

        bool keyPressed(const juce::KeyPress& key, juce::Component* /*origin*/) override
        {
            return mPanel.keyPressed(key);
        }

    private:
        PlaylistLivePanel& mPanel;
    };

    void RegisterSignalsAndSlots();
    void StopListeningToButtons();
    /** Scrolls the viewport so that the component's vertical centre comes to its middle, when
        it is not fully visible. */
    static void CentreInViewport(ZoomableComponent& viewport, const juce::Component& component);

    IPresetManager* mPresetManager;
    IPlaylistController* mController;
    ZoomableComponent* mSongViewport = nullptr;
    DeclarativeUI::SmartComponent* mChooserButton = nullptr;
    PlaylistLiveComponent* mLiveComponent = nullptr;
    std::int32_t mShownSong = 0;
    bool mPendingFocus = false;
    TextSignal mSongNameChanged;
    TextSignal mPresetNameChanged;
    TextSignal mPresetCommentsChanged;
    TextSignal mSongPresetNameChanged;
    std::vector<std::unique_ptr<PlaylistLiveItem>> mSongButtons;
    DeclarativeUI::MenuChooser mMenuChooser;
    PresetListener mPresetListener{*this};
    PresetBrowserController* mBrowser;
    IntSignal mStageViewRequested;
    boost::signals2::scoped_connection mStageViewConnection;
    /** The GUI is loaded: visibility changes of the stage view are the user's. */
    bool mGuiLoaded = false;
    KeyForwarder mKeyForwarder{*this};
    juce::Component::SafePointer<juce::Component> mKeyHost;
    /** Set while the flag follows the stage view: the change is not sent back to it. */
    bool mFollowingView = false;
    /** Set while RebuildSongs runs: its own resizing lays out without another rebuild. */
    bool mRebuilding = false;
};
} // namespace Kestavo::JuceKestavoLib
