#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "Preset/ISampleMissingPopup.h"
#include "Preset/ISamplesManager.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ButtonBase;
class IButton;
class TextBox;

/** "" for no items, else "*" + item 0, then separator + "*" + item for each later item; nothing
    is trimmed, checked or de-duplicated. @thread any */
std::string JoinWildcardPatterns(const std::string& separator,
                                 const std::vector<std::string>& items);

/**
 * "sample-missing-popup" (title "SampleMissingPopup"): the popup of the samples that are not on
 * disk. It listens to the samples managers the controller registers; every parameter a manager
 * reports missing gets a row (the missing path in a text box and a "Locate" button, "Reimport"
 * with "copy-no-relocate") and opens the popup; a parameter found again loses its row, and the
 * last row gone closes it. A row's button asks for the file in an open dialog, run from a posted
 * message after the click: the chosen file is used where it is, or with "copy-no-relocate"
 * copied to the folder where the sample was expected when that folder lies inside the manager's
 * samples folder; every row of that path is then set through its manager.
 *
 * Children: "SampleMissingPopup Top", "SampleMissingPopup Bottom" and the ButtonBase
 * "SampleMissingPopup Ok Button" (closes the popup, the rows stay). The proportions are taken
 * from the width when the children are loaded: rows, parts and fonts scale with the width.
 * Missing paths are shown as plain text.
 * @thread message
 */
class SampleMissingPopup : public ATopLevelComponent,
                           public ISamplesManager::IListener,
                           public juce::MessageListener,
                           public ISampleMissingPopup
{
public:
    static constexpr uint8_t kDefaultFlags = kDarkeningParent | kCenterOnOpening;
    static constexpr const char* kTopName = "SampleMissingPopup Top";
    static constexpr const char* kBottomName = "SampleMissingPopup Bottom";
    static constexpr const char* kOkName = "SampleMissingPopup Ok Button";

    struct Entry
    {
        int32_t mParamId = -1;
        std::string mPath;
    };

    struct ManagerRecord
    {
        ISamplesManager* mManager = nullptr;
        std::vector<int32_t> mParamIds;
    };

    /** What a row's button posts to the popup. */
    class LocateMessage : public juce::Message
    {
    public:
        LocateMessage(int32_t paramId, std::string path)
            : mParamId(paramId)
            , mPath(std::move(path))
        {
        }

        const int32_t mParamId;
        const std::string mPath;
    };

    explicit SampleMissingPopup(const std::string& name);
    ~SampleMissingPopup() override;

    /**
     * The element: the title check ("sample-missing-popup must have
     * title=\"SampleMissingPopup\"."), the popup with its default flags, the top-level
     * attributes, then ReadSettings. Failures are CException.
     */
    static std::unique_ptr<SampleMissingPopup> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    /** "sample-text-color", "sample-bg-color", "sample-button-hover" (0x00000000 when absent),
        "sample-font" with its two required sizes, and "copy-no-relocate" (element only). */
    void ReadSettings(const XmlNode* node, DeclarativeUI::SShared& shared);

    // ISampleMissingPopup.
    void RegisterManager(ISamplesManager* manager) override;

    // ISamplesManager::IListener: status 0, 7 or 9 is found, any other missing.
    void SampleResolved(uint32_t sampleParamId, SampleStatus status,
                        const std::string& path) override;
    void SamplesManagerDestroyed(ISamplesManager* manager) override;
    /** The record of the same parameters (the slot's previous manager, which moved its
        listeners here) is forgotten, then the new manager registered. */
    void SamplesManagerReplaced(ISamplesManager* manager) override;

    /** Drops the manager's record and the rows of its parameters. */
    void ForgetManager(ISamplesManager* manager);

    void AddOrUpdateEntry(int32_t paramId, const std::string& path);
    void RemoveEntry(int32_t paramId);

    /** The dialog for the missing path, then the chosen (or copied) file set for every row of
        that path. */
    void LocateSample(int32_t paramId, const std::string& missingPath);

    /** (int)(n x row ratio x W) + (int)(W x bottom ratio) + (int)(W x top ratio). */
    int ComputeHeight() const;

    // SmartComponent.
    /** Finds the parts and the Ok button, takes the proportions and lays the popup out. */
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    // juce::MessageListener.
    void handleMessage(const juce::Message& message) override;

    /** The open dialog's run step (the platform's dialog, waited for, by default). */
    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    const std::vector<Entry>& GetEntries() const { return mEntries; }

    const std::vector<ManagerRecord>& GetManagers() const { return mManagers; }

    IButton* GetRowButton(size_t index) const { return mRowButtons.at(index).get(); }

    TextBox* GetRowTextBox(size_t index) const { return mRowTextBoxes.at(index).get(); }

    bool CopiesOnLocate() const { return mCopyOnLocate; }

    juce::Font GetTextBoxFont() const { return mTextBoxFont; }

    juce::Font GetButtonFont() const { return mButtonFont; }

private:
    /** The first recorded manager serving the id; null when none. */
    ISamplesManager* ManagerOf(int32_t paramId) const;
    /** The path the located file is set as: the chosen one, or its copy at the expected place. */
    std::string CopyOnLocate(ISamplesManager& manager, const std::string& missingPath,
                             const std::string& chosen) const;
    void ApplyFonts();

    bool mCopyOnLocate = false;
    std::vector<Entry> mEntries;
    std::vector<std::unique_ptr<IButton>> mRowButtons;
    std::vector<std::unique_ptr<TextBox>> mRowTextBoxes;
    std::vector<ManagerRecord> mManagers;
    float mTopRatio = 0.0f;
    float mBottomRatio = 0.0f;
    float mRowRatio = 0.0f;
    float mTextBoxFontRatio = 1.0f;
    float mButtonFontRatio = 1.0f;
    DeclarativeUI::SmartComponent* mTop = nullptr;
    DeclarativeUI::SmartComponent* mBottom = nullptr;
    ButtonBase* mOkButton = nullptr;
    juce::Colour mTextColour{0x00000000u};
    juce::Colour mFillColour{0x00000000u};
    juce::Colour mHoverColour{0x00000000u};
    juce::Font mTextBoxFont;
    juce::Font mButtonFont;
    bool mNotified = false;
    bool mInLayout = false;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
};
} // namespace Kestavo::JuceKestavoLib
