#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "SampleBrowser/SampleBankList.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "SampleBrowser/SampleList.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class MessagePopup;

/** What the sample browser posts to itself after a deletion. */
class SampleBrowserMessage : public SampleListsChangedMessage
{
public:
    using SampleListsChangedMessage::SampleListsChangedMessage;
};

/** The attributes of a "samplebrowser" element. */
struct SampleBrowserSettings : SampleBankSettings
{
    bool mAdditionalParameters = false;
};

/**
 * "samplebrowser": the popup in which the user chooses the sample of a sample slot. The choice is
 * a file path (empty for the slot's default sample) in the slot's data parameter. It shows the
 * factory bank list "<name>_FactoryBankList", optionally the user bank list
 * "<name>_UserBankList" with the import buttons, and the sample list "<name>_SampleList", keeps
 * them in step with the parameter, steps through all samples with the arrow keys, imports folders
 * and files into user banks and deletes user banks and samples (confined below the sample root).
 *
 * Bound parameters: with one, it is the sample path (and entry 1 the additional parameter with
 * "additional-parameters"); with more, entry 0 selects the current slot, entries 1 .. N are the
 * slots' paths and N + 1 .. 2N their additional parameters.
 * @thread message
 */
class SampleBrowser : public ATopLevelComponent,
                      public DeclarativeUI::IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      public juce::MessageListener,
                      public SampleBrowserCommon<SampleBrowser>
{
public:
    /** Failures are CException with the construction checks' texts. */
    SampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids, std::string sampleRoot,
                  SampleBrowserSettings settings);
    ~SampleBrowser() override;

    static std::unique_ptr<SampleBrowser> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /** Slot count of P bound parameters. */
    static int32_t SlotCount(size_t parameters, bool additional);

    int32_t GetSlotCount() const { return mSlotCount; }

    bool IsSingleSlot() const { return mSlotCount == 1; }

    /** The entry of a slot's sample path and of its additional parameter. */
    int32_t SamplePathEntry(int32_t slot) const;
    int32_t AdditionalEntry(int32_t slot) const;
    int32_t GetCurrentSlot();

    /** K(factory), K(user): the kind folders with the bank subfolder. */
    std::string FactoryKind() const;
    std::string UserKind() const;

    // The view.
    void Refresh(bool forceBanks, bool forceSamples);
    void ShowBank(bool factory, const std::string& bank);
    void ShowBankOfCurrentSample();
    void ViewFactoryBankList(bool factory);
    /** -1 or +1 through all samples of all banks. */
    void StepSample(int32_t step);
    /** "bank/sample": chooses the bank, then the sample of that name. */
    void LoadInSampleRoot(const std::string& text);

    // Imports and removals.
    void AddFolder(const std::string& source, bool refresh);
    void AddSample(const std::string& source, bool refresh, bool select);
    void AddSamples(const std::string& sources);
    void AddMultipleSamples(const std::string& sources);
    void ShowLoadingFailure(const std::string& detail);

    const std::string& GetSampleRoot() const { return mSampleRoot; }

    const std::string& GetCurrentKind() const { return mCurrentKind; }

    const std::string& GetCurrentBank() const { return mCurrentBank; }

    const std::string& GetCurrentName() const { return mCurrentName; }

    const std::string& GetShownKind() const { return mShownKind; }

    const std::string& GetShownBank() const { return mShownBank; }

    bool IsFactoryShown() const { return mFactoryShown; }

    SampleBankList* GetActiveBankList() const { return mActiveBankList; }

    SampleBankList* GetFactoryBankList() const { return mFactoryBankList; }

    SampleBankList* GetUserBankList() const { return mUserBankList; }

    SampleList* GetSampleList() const { return mSampleList; }

    const SampleBrowserSettings& GetSettings() const { return mSettings; }

    // SampleBankList::Owner.
    void OnBankChosen(const std::string& bankName, bool isFactory) override;
    void DeleteBank(const std::string& bankName) override;
    void OnRightKey() override;

    // SampleList::Owner.
    void OnLeftKey() override;
    void OnSampleChosen(const std::string& path, bool defaultEntry) override;
    void DeleteSample(const std::string& path) override;
    void CloseBrowser(const std::string& name) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    // ISmartComponentListener, in place of the top-level base's: the three buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ATopLevelComponent.
    void OpenComponent() override;
    void CloseComponent() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // juce::MessageListener.
    void handleMessage(const juce::Message& message) override;

private:
    using TextIntSignal = boost::signals2::signal<void(const std::string&, int32_t)>;
    using IntSignal = boost::signals2::signal<void(int32_t)>;

    /** The data text of an entry's parameter (bytes up to the first zero). */
    std::string EntryText(int32_t entry);
    float EntryValue(int32_t entry);
    void SetAdditionalValue(float value);
    /** Whether the path lies in the sample root; r: the rest after the root's length. */
    bool IsUnderRoot(const std::string& path, std::string& rest) const;
    void UpdateCurrentFromPath(const std::string& path);
    /** Chooses a row of a list as a click would. */
    static void ChooseRow(SampleBrowserList& list, size_t index);
    /** The first name of the stem (or stem + "(n)") + extension not in the folder; empty when
        none up to kMaxNameSuffix. */
    static std::string FreeName(const std::string& folder, const std::string& stem,
                                const std::string& extension);
    bool IsAccepted(const std::string& path) const;

    int32_t mSlotCount = 1;
    std::string mSampleRoot;
    SampleBrowserSettings mSettings;
    std::string mCurrentKind;
    std::string mCurrentBank;
    std::string mCurrentName;
    std::string mShownKind;
    std::string mShownBank;
    bool mFactoryShown = true;
    SampleBankList* mActiveBankList = nullptr;
    SampleBankList* mFactoryBankList = nullptr;
    SampleBankList* mUserBankList = nullptr;
    SampleList* mSampleList = nullptr;
    SampleBrowserButtons mButtons;
    SampleBrowserSignals mSignals;
    MessagePopup* mMessagePopup = nullptr;
    const IPresetManager* mPresetManager = nullptr;
    bool mUpdating = false;
    bool mSwitching = false;

    std::unique_ptr<TextIntSignal> mFileNameChangedOnIdx;
    std::unique_ptr<IntSignal> mAdditionalDisplaySelected;
};
} // namespace Kestavo::JuceKestavoLib
