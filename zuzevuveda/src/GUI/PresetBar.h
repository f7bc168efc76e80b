#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IPresetManager.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class UIBuilder;
}

namespace Kestavo::JuceKestavoLib
{
class Button;
}

namespace Kestavo::ZuzevuvEda
{
/**
 * The editor's preset toolbar ("browser_toolbar_preset" on slot 0): the current preset's name
 * ("Toolbar_Preset_Preset", a click opens the shared preset browser page "PresetToolbarPopup
 * Container", or the preset menu in a GUI without one; "*" follows while modified) and the
 * Previous and Next buttons ("Toolbar_Preset_Previous", "Toolbar_Preset_Next", bound to
 * "PrevPreset" and "NextPreset"), which step through the list, wrapping. Its children come from
 * the GUI XML; the bar finds them by name once they are built.
 *
 * The list is read from disk at each menu opening and each step: the regular files directly in
 * "Veltrane V2/Factory/<bank>/" and "Veltrane V2/User/<bank>/" of each preset root, read-only,
 * names starting with "." skipped, every path kept only when its canonical form stays inside its
 * root's (links out of a root and loops are never followed). Loads go through the preset
 * manager, asynchronously; a failed load shows the manager's reason in "MessagePopup".
 * The manager and the builder are not owned and outlive the bar. @thread message
 */
class PresetBar : public JuceKestavoLib::DeclarativeUI::SmartComponent,
                  public JuceKestavoLib::IPresetManager::IListener,
                  public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kTag = "browser_toolbar_preset";
    static constexpr const char* kPresetName = "Toolbar_Preset_Preset";
    static constexpr const char* kPrevious = "Toolbar_Preset_Previous";
    static constexpr const char* kNext = "Toolbar_Preset_Next";
    static constexpr const char* kBrowserPage = "PresetToolbarPopup Container";

    /** One preset file of the list. */
    struct Entry
    {
        bool mFactory = true;
        std::string mBank;
        // The file name as JUCE decodes it (what the menu shows).
        std::string mName;
        // The path as the file system spells it (what is loaded).
        std::string mPath;
    };

    PresetBar(const std::string& name, JuceKestavoLib::IPresetManager* manager,
              JuceKestavoLib::DeclarativeUI::UIBuilder* builder);
    ~PresetBar() override;

    /** The user's presets folder, then the bundle's "presets" (those that exist). */
    static std::vector<std::string> DefaultRoots();

    /** Replaces the roots the list is read from (tests, other installs). */
    void SetRoots(std::vector<std::string> roots) { mRoots = std::move(roots); }

    const std::vector<std::string>& GetRoots() const { return mRoots; }

    /**
     * The preset files of the roots: per root, the factory banks then the user banks, banks and
     * names in byte order. Nothing that cannot be read throws; it is skipped and logged.
     */
    static std::vector<Entry> ListPresets(const std::vector<std::string>& roots);

    /** The menu of a list: a header per bank, items numbered from 1 in list order, the entry
        whose path is `current` ticked. */
    static juce::PopupMenu BuildMenu(const std::vector<Entry>& entries, const std::string& current);

    /** Lists the roots once and shows the menu under the name; a choice loads. */
    void ShowMenu();

    /** Opens the shared browser page; false when the GUI has none. */
    bool OpenBrowserPage();

    /** Loads the entry through the manager; false (and the error popup) when it was refused. */
    bool LoadEntry(const Entry& entry);

    /**
     * The entry of the current preset: the one the bar loaded while it is current, else the one
     * whose factory flag, bank and name are those of the manager's current preset (whichever
     * source set it); null when the list has none.
     */
    const Entry* FindCurrent(const std::vector<Entry>& entries) const;

    /** Lists the roots and loads the entry after (+1) or before (-1) the current one, wrapping
        (the first or the last without a current one); false when the list is empty or the load
        was refused. */
    bool Step(int32_t direction);

    /** Shows a load error in "MessagePopup" (error type, "Ok"); logged when there is none. */
    void ShowLoadError(const std::string& text);

    /** The path of the preset the bar loaded while it is current, "" when another source set
        the preset (FindCurrent then goes by the manager's identity). */
    const std::string& GetCurrentPath() const { return mCurrentPath; }

    /** The text the name button shows. */
    std::string GetShownName() const;

    JuceKestavoLib::Button* GetNameButton() const { return mNameButton; }

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;

    // IPresetManager::IListener.
    void OnCurrentPresetChanged() override;
    void OnPresetModifiedChanged() override;
    void OnPresetLoadingFinished() override;

    // ISmartComponentListener.
    void
    onSmartComponentStateChanged(JuceKestavoLib::DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(JuceKestavoLib::DeclarativeUI::SmartComponent* component) override;

private:
    void UpdateName();
    void OnMenuChoice(int result, std::vector<Entry> entries);

    JuceKestavoLib::IPresetManager* mManager;
    JuceKestavoLib::DeclarativeUI::UIBuilder* mBuilder;
    std::vector<std::string> mRoots;
    JuceKestavoLib::Button* mNameButton = nullptr;
    JuceKestavoLib::Button* mPreviousButton = nullptr;
    JuceKestavoLib::Button* mNextButton = nullptr;
    std::string mCurrentPath;
    std::string mCurrentName;
    // The load asked for and not finished yet ("" when none).
    std::string mPendingPath;
    std::string mPendingName;
    bool mApplyingLoad = false;
};
} // namespace Kestavo::ZuzevuvEda
