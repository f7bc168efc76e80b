#pragma once

#include "SampleBrowser/SampleBrowserList.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The sample column of the sample browser ("samplelist"): the files of one bank folder whose
 * extension is accepted, optionally after a row standing for the default sample, with thin lines
 * between the rows. Choices, confirmed deletions, double clicks and the Left and Return keys go
 * to the owner; the owner selects the row again once its parameter changed.
 * @thread message
 */
class SampleList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;

        virtual void OnLeftKey() = 0;
        /** path: the row's name (a file path, or the default sample text). */
        virtual void OnSampleChosen(const std::string& path, bool defaultEntry) = 0;
        virtual void DeleteSample(const std::string& path) = 0;
        virtual void CloseBrowser(const std::string& name) = 0;
    };

    /** The line alpha: about a tenth. */
    static constexpr uint8_t kLineAlpha = 26;

    SampleList(const std::string& name, float itemHeight);

    /** "item-height" (30), "wildcard" ("*.wav", constants substituted) and "sample-type"
        ("sample") of the node itself, the selected colours of the node or its style. Failures
        are CException. */
    static std::unique_ptr<SampleList> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /** The wildcard text without "*", lower-cased, split at ";" (empty pieces dropped). */
    static std::vector<std::string> ParseWildcard(const std::string& wildcard);

    /** Not owned; null: the list reports nothing. */
    void SetOwner(Owner* owner) { mOwner = owner; }

    void SetDefaultSampleText(std::string text) { mDefaultSampleText = std::move(text); }

    const std::string& GetDefaultSampleText() const { return mDefaultSampleText; }

    void SetAcceptedExtensions(std::vector<std::string> extensions)
    {
        mAcceptedExtensions = std::move(extensions);
    }

    /** Each lower-case with its dot (".wav"). */
    const std::vector<std::string>& GetAcceptedExtensions() const { return mAcceptedExtensions; }

    float GetItemHeight() const { return mItemHeight; }

    // JUCE.
    bool keyPressed(const juce::KeyPress& key) override;

    // SmartComponent.
    void PaintSmartComponent(juce::Graphics& g) override;

    // ISmartComponentListener.
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;

protected:
    int LayoutItems() override;
    /** isProtected: the file rows' flag; withDefaultRow: the default row first. */
    void PopulateItems(bool isProtected, bool withDefaultRow) override;
    void DeleteItem(const std::string& name) override;
    void OnItemSelected(SampleBrowserItem* row) override;
    std::string GetDeleteMessage(const std::string& name) override;

private:
    float mItemHeight;
    Owner* mOwner = nullptr;
    std::string mDefaultSampleText;
    std::vector<std::string> mAcceptedExtensions;
};
} // namespace Kestavo::JuceKestavoLib
