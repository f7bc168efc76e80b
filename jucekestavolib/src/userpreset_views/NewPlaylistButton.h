#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "PresetBrowser/page/IPresetDragSource.h"
#include "UserPresets/IPlaylistController.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

/**
 * "newplaylistbutton": creates a playlist. A click asks for a name (the first free "Playlist n")
 * and makes an empty playlist with a first song; presets dropped on it, or the result list's
 * selection (or the current preset) through "NewPlaylistFromToolbar", go into the new playlist.
 * Slots "DragEnded", "NewPlaylistFromToolbar". @thread message
 */
class NewPlaylistButton : public Button,
                          public DeclarativeUI::ISmartComponentListener,
                          public PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    static constexpr std::size_t kNameLength = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    /** The symbol font's plus (U+EB2B), UTF-8. */
    static constexpr const char* kPlusGlyph = "\xEE\xAC\xAB";

    NewPlaylistButton(const std::string& name, IPresetManager* presetManager,
                      IPlaylistController* controller);
    ~NewPlaylistButton() override;

    /** The widget factory's entry: the preset manager's browser controller (else
        std::runtime_error "The preset Browser Controller hasn't been created yet") and its
        playlist controller, the toggle attributes, and the icon attributes when "is-icon" reads
        true on the node or its style. */
    static std::unique_ptr<NewPlaylistButton> Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager* presetManager,
                                                     DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** The name popup; confirming creates the playlist with the presets. */
    virtual void ShowNewPlaylistPopup(std::vector<PlaylistPresetToAdd> presets);
    /** Creates the playlist named `text`; false (the popup stays) when the controller refuses. */
    bool CreatePlaylistWithPresets(const std::string& text,
                                   const std::vector<PlaylistPresetToAdd>& presets);
    /** The result list's selection when more than one row is selected, else the current
        preset. Throws std::runtime_error without a browser controller. */
    void CreateFromSelection();
    /** The first "<label> n" from 1 that no playlist has. */
    std::string ProposeName() const;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    bool IsDropHover() const { return mDropHover; }

    IPlaylistController* GetController() const { return mController; }

private:
    void ShowHoverColour();
    void ShowNormalColour();

    IPresetManager* mPresetManager;
    IPlaylistController* mController;
    bool mDropHover = false;
    juce::Colour mNormalTextColour;
    juce::Colour mHoverTextColour;
};
} // namespace Kestavo::JuceKestavoLib
