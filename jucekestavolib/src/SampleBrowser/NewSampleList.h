#pragma once

#include "SampleBrowser/NewSampleBrowserList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The sample column of the new sample browser ("newsamplelist"): the accepted files of one folder
 * in byte order, optionally after a row standing for no sample, with thin lines between the rows.
 * Two selections: the main one loads a sample, the cue one previews it while the arrow keys move
 * through the list ("use-cue-item": a single choice cues, a double click chooses). Every decision
 * about samples goes to the owner.
 * @thread message
 */
class NewSampleList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;

        virtual void OnLeftKey() = 0;
        /** path: the row's name (the none-row name for the no-sample row); depth: the row's tag. */
        virtual void OnSampleChosen(const std::string& path, bool none, int64_t depth) = 0;
        virtual void OnSampleCued(const std::string& path, int64_t depth) = 0;
        virtual void DeleteSample(const std::string& path) = 0;
        virtual void OnSampleDoubleClicked(const std::string& path) = 0;
    };

    /** The separator lines' alpha: about a tenth. */
    static constexpr uint8_t kLineAlpha = 26;

    NewSampleList(const std::string& name, DeclarativeUI::SShared& shared);
    ~NewSampleList() override;

    /** "wildcard" ("*.wav") and "sample-type" ("sample") of the element, constants substituted;
        the three bools of the element or its style, then the list attributes. Failures are
        CException. */
    static std::unique_ptr<NewSampleList> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /** Not owned; null: the list still moves its selections, scrolls and takes the focus. */
    void SetOwner(Owner* owner) { mOwner = owner; }

    Owner* GetOwner() const { return mOwner; }

    void SetNoneRowName(std::string name) { mNoneRowName = std::move(name); }

    const std::string& GetNoneRowName() const { return mNoneRowName; }

    /** Each lower-case with its dot (".wav"). */
    const std::vector<std::string>& GetAcceptedExtensions() const { return mAcceptedExtensions; }

    const std::string& GetCueSelectedName() const { return mCueSelectedName; }

    bool UsesCueItem() const { return mUseCueItem; }

    bool HighlightsLastLine() const { return mHighlightLastLine; }

    bool ClosesOnItemDoubleClick() const { return mCloseOnItemDoubleClick; }

    /** On: the folder explorer builds its rows in explorer mode (external folders). */
    void SetExplorerMode(bool on) { mExplorer = on; }

    bool IsExplorerMode() const { return mExplorer; }

    /** A regular file's name whose lower-cased extension is accepted. */
    bool Accepts(const std::filesystem::path& path) const;

    void SelectItem(const std::string& name, bool cue) override;
    /** main: the main selection, else the cue one. */
    int64_t GetSelectedIndex(bool main) const override;
    void SetSelectedIndex(int64_t index, bool main) override;

    // JUCE.
    bool keyPressed(const juce::KeyPress& key) override;

    // SmartComponent.
    void PaintSmartComponent(juce::Graphics& g) override;

    // ISmartComponentListener.
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;

    // Public for the browser, which steps the selections itself.
    void OnItemSelected(NewSampleBrowserItem* item, bool main) override;

protected:
    int LayoutItems() override;
    void PopulateItems(bool readOnly, bool withNoneItem) override;
    void DeleteItem(const std::string& name) override;
    std::string GetDeleteMessage(const std::string& name) override;

    /** Steps 3 to 6 of the creation, after the element's own texts were read. */
    void ReadSampleListAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                                  const std::string& wildcard, const std::string& kind);

    /** Row i at (x(i), i x (h + g)), W - x(i) - p wide; the height of the rows and one more. */
    int LayoutRows(float indent);

    /** The zoomable parent brings the row's middle into view, half a row inside. */
    void ScrollToRow(const NewSampleBrowserItem& row);

private:
    Owner* mOwner = nullptr;
    std::string mNoneRowName;
    std::vector<std::string> mAcceptedExtensions;
    std::string mCueSelectedName;
    int64_t mCueSelectedIndex = -1;
    bool mUseCueItem = false;
    bool mHighlightLastLine = true;
    bool mCloseOnItemDoubleClick = false;
    bool mExplorer = false;
};
} // namespace Kestavo::JuceKestavoLib
