#pragma once

#include "debug/WidgetEditorPanel.h"
#include "debug/WidgetPreviewer.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class CodeBox;

namespace Debug
{
/**
 * The widget editor's advanced panel ("advanced-editor-panel"): the GUI XML of one widget in the
 * component editor, the predefined styles it and its children use in the style editor (one at a
 * time, previous and next move between them), a live preview rebuilt on Return in either editor,
 * and the save buttons that write the edited element back into the GUI XML file it came from.
 *
 * A widget is loaded by name from the plug-in's GUI files ("<module>_gui.xml" in the resources
 * folder and the files it includes): its element, found by title, and each element's style
 * chain (a style "S:P" is followed by its parent P; a chain ends at a name met twice and after
 * 32 names). A save replaces the element of the same title in the file it came from (through a
 * temporary file and a rename) and, when the developer copy list copies another file over that
 * one before each rebuild, in that source file too, so that the rebuild keeps the edit. Every
 * write goes through the file layer (ConfinedLibraryPath::WriteFile): the file itself only inside
 * the resources folder, a source only when it is an .xml file, as the file the list names in its
 * own folder (never through a link leading elsewhere); a source not written is logged and named
 * in the status.
 * @thread message
 */
class WidgetEditorAdvancedPanel : public WidgetEditorPanel, public juce::TextEditor::Listener
{
public:
    /** Where a loaded element came from: whether it was found, its file (relative to the
        resources folder), the loop values (texts) and the numbers and colours of the directives
        around it. For a widget that a template makes, the element is the template instance that
        made it (mTemplateId its template, mMadeText the body's element as written). mOffset and
        mOriginal are the element's place and text in its file when it was loaded: a save of an
        element without a title of its own replaces exactly that text. */
    struct Record
    {
        bool mFound = false;
        std::string mFileName;
        std::map<std::string, std::string> mBindings;
        WidgetPreviewer::Values mValues;
        std::string mTemplateId;
        std::string mMadeText;
        size_t mOffset = std::string::npos;
        std::string mOriginal;
    };

    /** The optional status line of the panel: what a load found, what a save did. */
    static constexpr const char* kStatusName = "widget-editor-status";

    static constexpr uint32_t kPreviewTextArgb = 0xFFD3D3D3u;
    static constexpr uint32_t kStatusArgb = 0xFFA3A9B3u;
    static constexpr uint32_t kFailedArgb = 0xFFF5B041u;

    WidgetEditorAdvancedPanel(IPresetManager* presetManager, DeclarativeUI::SmartComponent& panel,
                              WidgetEditor& editor);
    ~WidgetEditorAdvancedPanel() override;

    void InitPanel(DeclarativeUI::SShared& shared) override;

    /** Reads the widget of that name, its text and its styles, from the plug-in's GUI files.
        A widget that another one makes in code (a keyboard's keys) has no element: given the
        widget, the nearest enclosing widget that has one is loaded in its place. */
    void LoadComponent(const std::string& name, const juce::Component* widget = nullptr);

    /** Puts the loaded texts into the editors and shows the controls that apply. */
    void ShowLoaded();

    /** Previews the loaded texts with the loaded element's loop values, numbers and colours. */
    void PreviewLoaded();

    /** The status line's text ("" without the line). */
    std::string GetStatusText() const;

    /** Empties the editors, labels, texts and styles and hides the controls (the component
        record stays); the preview shows "No widget to show". */
    void Clear();

    /** Writes the component editor's text (false) or the shown style's (true) into its file;
        true when a file was written. */
    bool Save(bool style);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** The Return of either code editor: the edited texts taken and previewed. */
    void ApplyEditedTexts();
    /** Previous and next. */
    void ShowPreviousStyle();
    void ShowNextStyle();

    WidgetPreviewer& GetPreviewer() const { return *mPreviewer; }

    const Record& GetComponentRecord() const { return mComponentRecord; }

    const std::vector<Record>& GetStyleRecords() const { return mStyleRecords; }

    const std::string& GetComponentText() const { return mComponentText; }

    const std::vector<std::string>& GetStyles() const { return mStyles; }

    size_t GetStyleIndex() const { return mStyleIndex; }

    /** The catalog's hand-over of a template: texts and styles, the style index back to 0; the
        records stay. */
    void SetTexts(const std::string& componentText, std::vector<std::string> styles);

    DeclarativeUI::SmartComponent* GetPreviewArea() const { return mPreviewArea; }

    CodeBox* GetComponentEditor() const { return mComponentEditor; }

    CodeBox* GetStyleEditor() const { return mStyleEditor; }

    DeclarativeUI::SmartComponent* GetComponentFileLabel() const { return mComponentFileLabel; }

    DeclarativeUI::SmartComponent* GetStyleFileLabel() const { return mStyleFileLabel; }

    DeclarativeUI::SmartComponent* GetStyleCount() const { return mStyleCount; }

    Button* GetPreviousButton() const { return mPrevious; }

    Button* GetNextButton() const { return mNext; }

    Button* GetComponentSaveButton() const { return mComponentSave; }

    Button* GetStyleSaveButton() const { return mStyleSave; }

    Button* GetEraseButton() const { return mErase; }

    /** The file a record names, inside the resources folder; empty (logged) for one that leaves
        it. */
    static std::string ResolveInResources(const std::string& resourcesFolder,
                                          const std::string& fileName);

private:
    void ShowStyleAt(size_t index);
    void RemoveListeners();
    void SetStatus(const std::string& text, bool failed);
    bool Refuse(const std::string& why);
    /** The element into its file at `path` (below `resources`) and into each copy-list source
        that the rebuild copies over that file; the sources not written are added to
        `notCopied`, each with why. False (refused, shown) when the file itself is not written. */
    bool WriteElement(const std::string& resources, const std::string& path, Record& record,
                      const XmlNode* element, std::vector<std::string>& notCopied);
    /** A copy-list source's new text, through the file layer: an .xml file, written whole. */
    void WriteCopyListSource(const std::string& source, const std::string& text,
                             std::vector<std::string>& notCopied);

    DeclarativeUI::SmartComponent* mPreviewArea = nullptr;
    CodeBox* mComponentEditor = nullptr;
    CodeBox* mStyleEditor = nullptr;
    DeclarativeUI::SmartComponent* mComponentFileLabel = nullptr;
    DeclarativeUI::SmartComponent* mStyleFileLabel = nullptr;
    DeclarativeUI::SmartComponent* mStyleCount = nullptr;
    Button* mPrevious = nullptr;
    Button* mNext = nullptr;
    Button* mComponentSave = nullptr;
    Button* mStyleSave = nullptr;
    Button* mErase = nullptr;
    DeclarativeUI::SmartComponent* mStatus = nullptr;
    std::string mLoadedName;
    // The enclosing widget loaded for a widget without an element; empty otherwise.
    std::string mMakerName;
    Record mComponentRecord;
    std::vector<Record> mStyleRecords;
    std::string mComponentText;
    std::vector<std::string> mStyles;
    size_t mStyleIndex = 0;
    std::unique_ptr<WidgetPreviewer> mPreviewer;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
