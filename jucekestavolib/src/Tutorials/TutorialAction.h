#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "Tutorials/TutorialRecords.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class IPresetManager;
class MessagePopup;
class MultipleStepComponentAnimator;
class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;
class ZoomableComponent;

/**
 * "tuto_action": the controller of the editor's tutorials. Built from every tutorial file of the
 * resources; once the GUI exists it finds its widgets ("<name>_Focus", "<name>_Main",
 * "Tuto_List", "<name>_TextDisplay", "<name>_Title", "Tuto Text Viewport") and fills the list.
 * Starting a tutorial shows the overlay and the main panel and enters the first step: its action
 * (a preset, parameter values, slot calls through internal signals) runs, then its screen (text
 * blocks, zones, labels, counter and buttons) is shown. Next past the last step or Close ends it.
 *
 * Parameters are bound through IViewControlled: the host parameter ("param") when there is one,
 * then every parameter the tutorials set, ascending. Signals: "TutoLaunched" (int: 1 at a start,
 * 0 at a close), "TutoLaunchedVoid", "TutoHelpLaunched", "TutoClosedVoid". Slots:
 * "LoadTutoHelp", "CloseTutoHelp", "CloseTuto". Log lines go to "gui" at error level and start
 * with "Tutorials - ".
 * @thread message
 */
class TutorialAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals
{
public:
    /** The kinds of the internal signals of slot calls, in their table order. */
    static constexpr size_t kPreSignalKindCount = 11;
    static constexpr const char* kPreActionPrefix = "__Internal_PreAction";
    /** The category of the routing help tutorials. */
    static constexpr const char* kRoutingHelpCategory = "Routing Help";

    struct Settings
    {
        std::string mName;
        std::string mListTitle;
        IPresetManager* mPresetManager = nullptr;
        // The host parameter, -1 without one.
        int32_t mHostParamId = -1;
        // The parameters the tutorials set, ascending, each once.
        std::vector<int32_t> mParamIds;
        std::vector<TutoDescription> mTutorials;
        DeclarativeUI::SShared* mShared = nullptr;
        std::string mTutorialsFolder;
        bool mHasCategories = false;
        std::string mNewsTutoName;
    };

    /**
     * Reads the tutorials below the resources' "gui_xml/tutorials", creates the preference
     * "StartTutoOnLaunch" from "launch-first-time" when it does not exist (not saved), and binds
     * the parameters. A reader exception (a missing required attribute) is thrown on.
     */
    static std::unique_ptr<TutorialAction> Create(const XmlNode* node, const std::string& name,
                                                  IPresetManager* presetManager,
                                                  DeclarativeUI::SShared& shared);

    explicit TutorialAction(Settings settings);
    ~TutorialAction() override;

    TutorialAction(const TutorialAction&) = delete;
    TutorialAction& operator=(const TutorialAction&) = delete;

    /** The tutorial reader, as a member of the action (TutorialFiles.h's GetTutosAndParams). */
    static void GetTutosAndParams(std::vector<TutoFileEntry> entries,
                                  std::vector<TutoDescription>& tutorials, bool& hasCategories,
                                  std::vector<uint32_t>& paramIds, std::string& newsTutoName,
                                  DeclarativeUI::SShared& shared);

    // ISmartComponentListener: finds the widgets (CException for a missing one unless the build
    // tolerates missing parts), the animators, fills the list, registers the overlay's
    // top-level components.
    void onAllGUILoaded() override;

    // IViewControlled: the host parameter changed: the host name and the "Routing Help" list.
    void UpdateViewFromModel(int32_t id) override;

    // Signals: the internal signals "__Internal_PreAction" + kind.
    bool CreateSignalOnDemand(const std::string& name) override;

    /** Reads the tutorial files again and refills the list; the bound parameters stay. The
        running tutorial keeps its steps; the reference to the current tutorial is dropped. */
    void ReloadTutorials(DeclarativeUI::SShared& shared);

    std::vector<std::string> GetTutoNames() const;

    /** (category, names) in order of first appearance, names in id order. */
    std::vector<std::pair<std::string, std::vector<std::string>>> GroupTutosByCategory() const;

    /** The first tutorial of exactly that name; -1 (logged) when there is none. */
    int32_t GetTutoIdFromName(const std::string& name) const;

    /** A list click: the tutorial of that name is asked for; an unknown name shows the error
        popup "Error while loading Tutorial: " + name. A missing popup throws. */
    void LaunchTutoByName(const std::string& name);
    /** Starts the tutorial (the running one closed first) at once, or, while the current
        preset has unsaved changes, after the warning popup's "Ok". */
    void RequestLaunchTuto(int32_t id);

    /** Starts tutorial id at its first step; false when id names none, its preset is refused
        or the first step fails. Callers close the running tutorial first. */
    bool LoadTuto(int32_t id);
    bool CloseTuto();
    /** The next (forward) or previous step; leaving the steps closes the tutorial. Exceptions
        of the step's action (an unbound parameter) are thrown on. */
    bool ShowStep(bool forward);
    bool ExecuteAction(const TutoStepAction* action);
    /** One slot call of a step (connect, emit once, disconnect); false when it was refused. */
    bool SendPreSignal(const TutoPreSignal& preSignal);

    /** The name's second "_" token when the first is a number, else its first; the whole name
        when it has no such token. */
    static std::string GetTutoDisplayName(const std::string& name);

    static std::string GetTutoDisplayName(const TutoDescription& tutorial)
    {
        return GetTutoDisplayName(tutorial.mName);
    }

    const std::vector<TutoDescription>& GetTutorials() const { return mTutorials; }

    const std::string& GetListTitle() const { return mListTitle; }

    const std::string& GetName() const { return mName; }

    const std::string& GetHostName() const { return mHostName; }

    bool HasCategories() const { return mHasCategories; }

    const std::string& GetNewsTutoName() const { return mNewsTutoName; }

    int32_t GetCurrentTutoId() const { return mCurrentTutoId; }

    size_t GetCurrentStepIndex() const { return mCurrentStepIndex; }

    const TutoStep* GetCurrentStep() const { return mCurrentStep; }

    const std::vector<TutoStep>& GetRunningSteps() const { return mRunningSteps; }

    const TutoDescription* GetCurrentTutorial() const { return mCurrentTutorial; }

    int32_t GetHostParamId() const { return mHostParamId; }

    const std::string& GetTutorialsFolder() const { return mTutorialsFolder; }

    const std::vector<MultipleStepComponentAnimator*>& GetAnimators() const { return mAnimators; }

    TutoFocusComponent* GetFocusOverlay() const;

    TutoListComponent* GetList() const;

private:
    void SetAnimatorsImmediate(bool immediate);
    void RefillRoutingHelp();
    void RefreshHostName();
    // The offer of a tour after an installation or an update (the last step of onAllGUILoaded).
    void ShowFirstStartPrompt();
    float ReadPreference(const std::string& key) const;
    MessagePopup& RequiredPopup(const std::string& name) const;
    // The preset library's button off, when there is one.
    void SwitchLibraryOff();
    // The "Yes" of the first-start popup.
    void AcceptTour(bool welcome, bool news);
    bool LoadPreset(const std::string& preset);

    std::vector<TutoDescription> mTutorials;
    const TutoDescription* mCurrentTutorial = nullptr;
    std::string mListTitle;
    std::string mName;
    std::vector<TutoStep> mRunningSteps;
    const TutoStep* mCurrentStep = nullptr;
    size_t mCurrentStepIndex = 0;
    int32_t mCurrentTutoId = -1;
    std::string mNewsTutoName;
    DeclarativeUI::SShared* mShared;
    // Widgets of the component tree, which may go before the action.
    juce::Component::SafePointer<TutoFocusComponent> mFocus;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mMain;
    juce::Component::SafePointer<TutoListComponent> mList;
    juce::Component::SafePointer<TutoTextDisplay> mTextDisplay;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTitle;
    juce::Component::SafePointer<ZoomableComponent> mTextViewport;
    std::vector<MultipleStepComponentAnimator*> mAnimators;
    IPresetManager* mPresetManager;
    boost::signals2::signal<void(int)> mTutoLaunched;
    boost::signals2::signal<void()> mTutoLaunchedVoid;
    boost::signals2::signal<void()> mTutoClosedVoid;
    boost::signals2::signal<void()> mTutoHelpLaunched;
    // One owned signal per pre-signal kind, created on demand (the holders are type-erased: each
    // deletes its signal of its own signature).
    std::array<std::shared_ptr<void>, kPreSignalKindCount> mPreSignals;
    std::string mTutorialsFolder;
    std::string mHostName;
    bool mHasCategories = false;
    int32_t mHostParamId = -1;
};
} // namespace Kestavo::JuceKestavoLib
