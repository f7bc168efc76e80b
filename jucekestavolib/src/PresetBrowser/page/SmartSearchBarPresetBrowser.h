#pragma once

#include "PresetBrowser/filters/SmartSearchBar.h"
#include "xml_tools.h"

#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class PresetBrowserController;
class SearchResultComponent;
class SearchResultDialog;
class SimpleFilledComponent;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The search field of the preset browser ("smartsearchbarpresetbrowser"): while the user types
 * it shows the shared "SearchResultDialog" under itself with the filter values whose names
 * contain the text; a chosen result becomes a filter and empties the field, Return without one
 * loads the first matching preset. The arrow keys move between the field, the active filter
 * chips (the browser controller's "Active Filters") and the results; its accessible titles tell
 * the active filters. Signals besides the search bar's: "FilterValidated" (int),
 * "FilterValidatedVoid", "DeleteKeyPressed". @thread message
 */
class SmartSearchBarPresetBrowser : public SmartSearchBar
{
public:
    static constexpr const char* kEmptyHint =
        " Type in to search presets then press Enter to apply filter, use arrow keys to select "
        "filters or tab to exit the editor. ";
    static constexpr const char* kResultDialogName = "SearchResultDialog";
    static constexpr const char* kResultListName = "PRL Body";

    SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& attributes,
                                PresetBrowserController& browser, juce::Component* dialogParent);
    ~SmartSearchBarPresetBrowser() override;

    /** The "smartsearchbarpresetbrowser" element: the text box attributes with "editable"
        forced on, "refresh-delay" (milliseconds, default 400); needs the browser controller. */
    static std::unique_ptr<SmartSearchBarPresetBrowser> Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared,
                                                               IPresetManager* presetManager);

    /** Applies result `index` of the dialog, then the result list takes the focus on its first
        row; false for an index outside the results. */
    bool SelectResultByIndex(std::int32_t index);
    void ApplyResult(SearchResultComponent& result);
    std::string DescribeActiveFilters();

    /** The bar itself (not its editor) takes the keyboard focus. */
    void TakeFocus();

    /** The key handling of the bar, for its own keys, its editor's and the dialog's. */
    bool HandleKey(const juce::KeyPress& key);

    SearchResultDialog* GetResultDialog() const;

    juce::Component* GetDialogParent() const { return mDialogParent; }

    /** Where the announcements go while announcements are on: the screen reader
        (PostAccessibilityAnnouncement). */
    std::function<void(const std::string&)> mAnnouncer;

    // juce::Component.
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // juce::KeyListener: the editor's keys.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    // SmartComponent / TextBox.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void SetCommitOnFocusLost(bool commit) override;
    void UpdateAccessibleTitle() override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    bool CreateSignalOnDemand(const std::string& name) override;

    // SmartSearchBar.
    void OnSearchTextChanged() override;
    void OnReturnPressed() override;

private:
    bool DialogShows() const;
    /** Right (forward) or Left into the chips, else the announcement. */
    void MoveIntoChips(bool forward);
    void EmitValidated();
    void FocusResultList();

    // The shared dialog is another component of the GUI: it may go first when the GUI is torn down.
    juce::Component::SafePointer<SearchResultDialog> mResultDialog;
    juce::Component* mDialogParent;
    SimpleFilledComponent* mActiveFilters = nullptr;
    PresetBrowserController* mBrowser;
    juce::Component::SafePointer<juce::Component> mResultList;
    /** The text when the editor took the focus: a second Escape brings it back. */
    std::string mTextBeforeEditing;
    bool mEditing = false;
    std::unique_ptr<VoidSignal> mFilterValidatedVoid = std::make_unique<VoidSignal>();
    std::unique_ptr<IntSignal> mFilterValidated = std::make_unique<IntSignal>();
    std::unique_ptr<VoidSignal> mDeleteKeyPressed = std::make_unique<VoidSignal>();
};
} // namespace Kestavo::JuceKestavoLib
