#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "SampleBrowser/NewSampleBankList.h"
#include "SampleBrowser/NewSampleList.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <filesystem>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class MessagePopup;

/** What the new sample browser posts to itself after a deletion. */
class NewSampleBrowserMessage : public SampleListsChangedMessage
{
public:
    using SampleListsChangedMessage::SampleListsChangedMessage;
};

/** The attributes of a "newsamplebrowser" element. */
struct NewSampleBrowserSettings : SampleBankSettings
{
};

/** The parameters of a "newsamplebrowser" by their titles. */
struct NewSampleBrowserRoles
{
    /** Titles beginning with "sample-path", sorted by id. */
    std::vector<int32_t> mSamplePathIds;
    /** "current-sample": a discrete parameter picking one of the sample paths; -1: none. */
    int32_t mCurrentSampleId = -1;
    /** "cue-sample-path"; -1: none. */
    int32_t mCueId = -1;

    static NewSampleBrowserRoles FromTitles(const std::vector<int32_t>& ids,
                                            const std::vector<std::string>& titles);
};

/**
 * "newsamplebrowser": the editor's sample picker. It binds one or more sample-path parameters
 * (data parameters holding a file path), an optional cue parameter and an optional current-sample
 * selector, and ties its children together: "<name>_FactoryBankList" (banks below "Factory" and
 * "User" of the samples root), "<name>_UserBankList" (the user's external folders, explorer mode),
 * "<name>_SampleList" and the buttons "<name>_Close", "_ImportFolder" and "_ImportSample". A
 * chosen sample's path goes into the selected sample-path parameter, a cued one into the cue
 * parameter. Imports copy into user banks; deletions stay below the samples root's kind folders.
 * @thread message
 */
class NewSampleBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         public juce::MessageListener,
                         public SampleBrowserCommon<NewSampleBrowser>
{
public:
    /** Failures are CException with the construction checks' texts. */
    NewSampleBrowser(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& ids, std::string samplesRoot,
                     NewSampleBrowserSettings settings, NewSampleBrowserRoles roles);
    ~NewSampleBrowser() override;

    static std::unique_ptr<NewSampleBrowser> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    int32_t GetSelectedSamplePathId();

    int32_t GetCueId() const { return mRoles.mCueId; }

    /** "/" + the bank subfolder, or nothing. */
    std::string BankSubfolderSuffix() const;

    void Refresh(bool rescanBanks, bool forceSamples, bool refillSamples, bool cueOnly);
    void ViewBankList(bool factory);
    void SwitchToBankList(bool factory, const std::string& bank);
    void StepSample(int32_t step, bool main, bool readMain);
    void ShowLoadingFailed(const std::string& reason);
    void LoadInSampleRoot(const std::string& text);
    void SetExplorerMode(bool on);

    // Imports and removals.
    void AddFolder(const std::string& folder, bool refresh);
    void AddSample(const std::string& file, bool refresh, bool choose);
    void AddSamples(const std::string& files);
    void AddMultipleSamples(const std::string& list);
    void AddToFolderList(const std::string& folder);
    void RemoveFromFolderList(const std::string& folder);

    const std::string& GetSamplesRoot() const { return mSamplesRoot; }

    const std::string& GetCurrentKindPath() const { return mCurrentKindPath; }

    const std::string& GetCurrentBank() const { return mCurrentBank; }

    const std::string& GetCurrentSamplePath() const { return mCurrentSamplePath; }

    const std::string& GetCuedSamplePath() const { return mCuedSamplePath; }

    const std::string& GetBrowsedKindPath() const { return mBrowsedKindPath; }

    const std::string& GetBrowsedBank() const { return mBrowsedBank; }

    bool IsExplorerMode() const { return mExplorerMode; }

    NewSampleBankList* GetCurrentBankList() const { return mCurrentBankList; }

    NewSampleBankList* GetFactoryBankList() const { return mFactoryBankList; }

    NewSampleBankList* GetFolderList() const { return mFolderList; }

    NewSampleList* GetSampleList() const { return mSampleList; }

    // NewSampleBankList::Owner.
    void OnBankChosen(const std::string& name, bool factory) override;
    void DeleteBank(const std::string& name) override;
    void OnRightKey() override;

    // NewSampleList::Owner.
    void OnLeftKey() override;
    void OnSampleChosen(const std::string& path, bool none, int64_t depth) override;
    void OnSampleCued(const std::string& path, int64_t depth) override;
    void DeleteSample(const std::string& path) override;
    void OnSampleDoubleClicked(const std::string& path) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    // SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    /** "Mandatory component MessagePopup not found" (std::runtime_error). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void ShowComponent() override;
    void HideComponent() override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // ISmartComponentListener: the three buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // juce::MessageListener.
    void handleMessage(const juce::Message& message) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    using VoidSignal = boost::signals2::signal<void()>;

    /** Names from rows and slots reach the parameters and the disk only as UTF-8. */
    bool IsValidText(const std::string& text, const char* what) const;
    std::string ParameterText(int32_t id);
    bool IsUnderRoot(const std::string& value) const;
    std::string KindPath(bool factory) const;
    /** Writes the value into the parameter unless it is too long (then the popup). */
    bool StoreSamplePath(int32_t id, const std::string& value);
    void StepBank(NewSampleBankList& banks, bool up, bool main);
    bool IsAccepted(const std::string& path) const;
    bool IsBelowRoot(const std::filesystem::path& path, const char* operation) const;
    bool WriteFlag() const;

    bool mNoCurrentSample = true;
    uint32_t mSamplePathCount = 0;
    std::string mSamplesRoot;
    std::string mCurrentKindPath;
    std::string mCurrentBank;
    std::string mCurrentSamplePath;
    std::string mCuedSamplePath;
    std::unique_ptr<TextSignal> mSamplePathChanged;
    std::unique_ptr<VoidSignal> mSampleDoubleClicked;
    std::string mBrowsedKindPath;
    std::string mBrowsedBank;
    bool mBrowsedBankReadOnly = false;
    NewSampleBrowserSettings mSettings;
    NewSampleBankList* mCurrentBankList = nullptr;
    NewSampleList* mSampleList = nullptr;
    NewSampleBankList* mFactoryBankList = nullptr;
    NewSampleBankList* mFolderList = nullptr;
    SampleBrowserButtons mButtons;
    SampleBrowserSignals mSignals;
    MessagePopup* mMessagePopup = nullptr;
    bool mSwitching = false;
    NewSampleBrowserRoles mRoles;
    bool mExplorerMode = false;
    int64_t mFolderDepth = 0;
    const IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
