#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "userpreset_views/PlaylistLiveItemAttributes.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include "Json/PlaylistEntry.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ZoomableComponent;

/** A preset button of the stage view: named and labelled with the preset's name, it keeps the
    song's position and the preset's position in that song. Momentary: the panel sets its state.
    @thread message */
class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& name, std::int32_t songPosition,
                        std::int32_t presetPosition);

    std::int32_t mSongPosition;
    std::int32_t mPresetPosition;
};

/**
 * "liveplaylistcomponent": the presets of the song the stage view shows, one large button per
 * preset that has a name and a file, stacked in the scrolling parent "Playlist Content
 * Viewport". Filled by the live playlist panel only. @thread message
 */
class PlaylistLiveComponent : public DeclarativeUI::SmartComponent,
                              public PlaylistLiveItemAttributes
{
public:
    static constexpr const char* kViewportName = "Playlist Content Viewport";

    explicit PlaylistLiveComponent(const std::string& name);
    ~PlaylistLiveComponent() override;

    /** The widget factory's entry: the item attributes over their defaults. */
    static std::unique_ptr<PlaylistLiveComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Finds "Playlist Content Viewport"; a missing one, or one that is no zoomable component,
        throws CException. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    /** The buttons are made again for the song's presets (none for a preset without name or
        file); the component takes their height and hides itself without any. */
    void SetContent(const std::string& songName, std::int32_t songPosition,
                    const std::vector<PlaylistPresetRecord>& presets);

    /** Every button's text colour again for its state, and a repaint. */
    void RefreshButtonColours();

    /** The button of the preset at that position in the shown song; null when it has none. */
    PresetLiveComponent* FindButton(std::int32_t presetPosition) const;

    const std::string& GetSongName() const { return mSongName; }

    const std::vector<PlaylistPresetRecord>& GetPresets() const { return mPresets; }

    const std::vector<std::unique_ptr<PresetLiveComponent>>& GetButtons() const
    {
        return mPresetButtons;
    }

    ZoomableComponent* GetContentViewport() const { return mContentViewport; }

private:
    /** (0, 0, width, bottom of the buttons) and shown; (0, 0, parent's width, 1) and hidden
        without buttons. */
    void FitToButtons();

    std::string mSongName;
    std::vector<PlaylistPresetRecord> mPresets;
    std::vector<std::unique_ptr<PresetLiveComponent>> mPresetButtons;
    ZoomableComponent* mContentViewport = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
