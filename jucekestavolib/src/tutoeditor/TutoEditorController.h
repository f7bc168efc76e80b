#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "tutoeditor/StepController.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Hunspell;

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class TutorialAction;
class TutoZoneSelection;

namespace TutoEditor
{
/** The step list window and the step editor: told after every change of the steps, the
    current step or the selection, and then read the controller again. @thread message */
class TutoCompObserver
{
public:
    virtual ~TutoCompObserver() = default;

    virtual void OnTutoChanged() = 0;
};

/** A signal destination of the current step as one of the step editor's six buttons holds it. */
struct SignalEntry
{
    // The widget's name.
    std::string dest;
    // A TutoSignalSlot id.
    int32_t slot = 0;
    // Not owned; dropped when the widget is deleted.
    DeclarativeUI::SmartComponent* component = nullptr;
};

/**
 * The tutorial editor's model: the open tutorial file as an XML document with one
 * StepController per "screen" element, the current step, the editor's widgets picked with the
 * mouse for the current step, its zones placed relative to the toolbars or the main viewport,
 * and the file operations (create, duplicate, delete, export, backup, a step's preset).
 *
 * The UI builder hands it every click on a widget of the plug-in's editor once it is registered
 * as the tutorial-editor listener (UIBuilder::SetTutoEditorListener, which also gives the build
 * context through SetShared). It is a smart component only to take that context; it is never
 * shown.
 *
 * Tutorials open from the shipped tutorials folder or the per-user one
 * (GetUserTutorialsFolder), but every write goes to the per-user folder: a shipped tutorial is
 * copied there by its first save. The file operations throw std::exception (mostly
 * std::filesystem::filesystem_error) for a file that cannot be written, copied or moved; the
 * callers show and log them, and the controller's state stays usable.
 * @thread message
 */
class TutoEditorController : public DeclarativeUI::ITutoEditorListener,
                             public DeclarativeUI::SmartComponent
{
public:
    // What a click on a widget does.
    static constexpr int32_t kModeNone = 0;
    static constexpr int32_t kModeComponents = 1;
    static constexpr int32_t kModeZones = 2;
    static constexpr int32_t kModeSignals = 3;
    // The step editor's signal buttons.
    static constexpr int32_t kSignalButtons = 6;
    // mTutoIndex of a tutorial that is not in the player's list.
    static constexpr uint8_t kNoTutoIndex = 255;

    /** The spell checker is made from the shipped dictionaries (none when they are missing).
        None of the pointers is owned; each may be null. */
    TutoEditorController(IPresetManager* presetManager, TutorialAction* tutoAction,
                         TutoZoneSelection* zoneSelection, DeclarativeUI::SShared* shared,
                         bool debugMode);
    ~TutoEditorController() override;

    TutoEditorController(const TutoEditorController&) = delete;
    TutoEditorController& operator=(const TutoEditorController&) = delete;

    // ITutoEditorListener: the build context, given once the listener is registered.
    void SetShared(DeclarativeUI::SShared& shared) override;

    /** The root view and the widgets "Toolbar_Container", "Main Viewport" and
        "Toolbar_bottom_BG" (null when not registered). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    void AddObserver(TutoCompObserver* observer);

    /** Tells every observer, in registration order: for the editors that change a step
        directly. */
    void NotifyChanged() { NotifyObservers(); }

    /** The player's tutorial of that name; the first one for a name it does not know. */
    void LoadTutoFromName(const std::string& name);

    /**
     * Opens the file. A missing file only changes mTutoPath. A file that does not parse or has
     * no "rootnode" changes nothing and is logged. A step that does not load is logged and
     * skipped.
     */
    void LoadTutoFromPath(const std::string& path);

    /** Writes the open tutorial into the per-user tutorials folder (a shipped tutorial's copy,
        which mTutoPath and, once the player has read its list again, that list then name).
        False when the file at mTutoPath is gone. Throws when the file cannot be written. */
    bool SaveTuto();

    void AddStep();
    void SelectStep(int32_t index);
    void RemoveStep(int32_t index);

    /** The current step one place up or down, its "screen" element with it; false (nothing
        changes, nobody is told) at that end or without a current step. */
    bool MoveCurrentStep(bool up);

    /** The selections of the current step: its widgets that exist, and its first six signal
        destinations (by name) whose widgets exist. */
    void RefreshSelection();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** The highlights and the zone editor's visibility for mSelectionMode. */
    void ApplySelectionMode();

    /** kind kModeComponents: the picked widgets; kModeSignals: the signal destinations. */
    void SetHighlight(int32_t kind, bool on);

    void SetSignalSlot(const std::string& dest, int32_t slot);

    /** Null when the button has no destination. */
    DeclarativeUI::SmartComponent* GetSignalComponent(int32_t buttonIndex) const;

    /** Gives every zone of the zone editor a parent widget (by its name, or by its position:
        the top toolbar, the bottom toolbar, the main viewport) and its offset from the parent's
        top, then copies the zones into the current step. */
    void UpdateZoneParents();

    /** The tutorial file's text with the "zone" tags after `from` rewritten for the zone
        editor's zones that got a parent by their position. */
    std::string RewriteZoneTags(std::string text, size_t from) const;

    /** Appends a line "word -> suggestion suggestion " per misspelt word to mSpellIssues. */
    void SpellCheckText(const std::string& text);

    // File operations. The tutorial player is needed by all but DeleteTuto and
    // LinkPresetToStep.

    /** A new tutorial: the template, or with `duplicate` a copy of the open one. False when a
        tutorial of that name exists already (in either folder). */
    bool CreateTuto(const std::string& name, bool duplicate);

    /** Deletes the open tutorial's per-user file (a shipped file stays) and closes it. */
    void DeleteTuto();

    /** Closes the open tutorial without saving: no tutorial is open afterwards. */
    void CloseTuto();

    /** The names of the parts zones are placed in ("Toolbar_Container", "Main Viewport",
        "Toolbar_bottom_BG") that this editor lacks. */
    std::vector<std::string> GetMissingZoneParents() const;

    /** The open tutorial into the folder as name + ".xml", or with `all` every tutorial and the
        tutorial presets into a dated folder and its zip archive. */
    void ExportTutos(const std::string& folder, bool all);

    /** Moves the per-user folder's files into a dated backup folder beside it when one of them
        is a tutorial; creates the folder when it is missing. */
    void BackupTutorials();

    /** The plug-in's current preset saved as the current step's preset file, and the step's
        "preset" naming it. */
    void LinkPresetToStep();

    /** The timestamp of the backup and export folders at the clock's time. */
    std::string MakeTimestamp() const;

    /** The clock of the timestamps; the system's by default. */
    void SetClock(std::function<std::time_t()> clock) { mClock = std::move(clock); }

    const std::list<StepController>& GetSteps() const { return mSteps; }

    std::list<StepController>& GetSteps() { return mSteps; }

    /** The current step; GetSteps().end() when there is none. */
    std::list<StepController>::iterator GetCurrentStep() { return mCurrentStep; }

    StepController* GetCurrentStepController();

    bool IsTutoLoaded() const { return mIsTutoLoaded; }

    const std::string& GetTutoPath() const { return mTutoPath; }

    uint8_t GetTutoIndex() const { return mTutoIndex; }

    TutorialAction* GetTutoAction() const { return mTutoAction; }

    /** The zone editor; null without one or once it is deleted. */
    TutoZoneSelection* GetZoneSelection() const { return mZoneSelection.getComponent(); }

    DeclarativeUI::SShared* GetShared() const { return mShared; }

    /** The plug-in's preset manager (its preferences among others); may be null. */
    IPresetManager* GetPresetManager() const { return mPresetManager; }

    XmlDoc& GetDocument() { return *mDocument; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetSelectedComponents() const
    {
        return mSelectedComponents;
    }

    const std::map<int32_t, SignalEntry>& GetSignalEntries() const { return mSignalEntries; }

    std::vector<std::string>& GetSpellIssues() { return mSpellIssues; }

    int32_t GetSelectionMode() const { return mSelectionMode; }

    void SetSelectionMode(int32_t mode) { mSelectionMode = mode; }

    int32_t GetSignalIndex() const { return mSignalIndex; }

    void SetSignalIndex(int32_t index) { mSignalIndex = index; }

    bool IsDebugMode() const { return mDebugMode; }

    bool HasSpellChecker() const { return mSpellChecker != nullptr; }

    const std::string& GetTutoPresetsRelFolder() const { return mTutoPresetsRelFolder; }

    const std::string& GetTutoPresetsFolder() const { return mTutoPresetsFolder; }

    /** The per-user folder the editor writes its tutorials into (created when missing). */
    std::string GetOwnTutorialsFolder() const;

    /** Where SaveTuto writes the file at mTutoPath: the file itself below the per-user folder,
        a shipped file's per-user copy; empty (logged) for a file outside both tutorials
        folders. */
    std::string OwnCopyPath() const;

private:
    void NotifyObservers();
    /** The current step's zones into the zone editor (none without a current step). */
    void ShowCurrentZones();
    /** The zone editor's zones back into the current step. */
    void KeepEditedZones();
    void ClickComponent(DeclarativeUI::SmartComponent* component, StepController& step);
    void ClickSignal(DeclarativeUI::SmartComponent* component, StepController& step);
    void ResetDocument();

    IPresetManager* mPresetManager;
    std::unique_ptr<XmlDoc> mDocument;
    // The text mDocument was parsed from in place.
    std::unique_ptr<std::string> mDocumentText;
    XmlNode* mRootNode = nullptr;
    TutorialAction* mTutoAction;
    juce::Component::SafePointer<TutoZoneSelection> mZoneSelection;
    std::list<StepController> mSteps;
    std::vector<DeclarativeUI::SmartComponent*> mSelectedComponents;
    std::map<int32_t, SignalEntry> mSignalEntries;
    std::list<StepController>::iterator mCurrentStep;
    std::string mTutoPath;
    uint8_t mTutoIndex = 0;
    std::vector<std::string> mSpellIssues;
    std::string mTutoPresetsRelFolder;
    std::string mTutoPresetsFolder;
    bool mIsTutoLoaded = false;
    std::unique_ptr<Hunspell> mSpellChecker;
    std::vector<TutoCompObserver*> mObservers;
    DeclarativeUI::SShared* mShared;
    int32_t mSelectionMode = kModeNone;
    int32_t mSignalIndex = 0;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mRootComponent;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mToolbarContainer;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mMainViewport;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mToolbarBottom;
    bool mDebugMode;
    std::function<std::time_t()> mClock;
};
} // namespace TutoEditor
} // namespace Kestavo::JuceKestavoLib
