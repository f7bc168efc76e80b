/*
 * Loads the XML of a widget and its predefined styles from the GUI files into two code editors,
 * previews edits and writes them back. LoadComponent fills the texts and one Record per element;
 * ShowLoaded puts them in the controls and PreviewLoaded draws them, and Return in an editor
 * stores the edited texts and draws again. Save parses the shown text and WriteElement replaces
 * the element in its file, by title or by the place it was loaded from, then in the copy-list
 * sources behind that file. A failed save ends in Refuse, which logs it and shows it in the status
 * line.
 */
#include "debug/WidgetEditorAdvancedPanel.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "DeclarativeUI/core/TitledNodeSearch.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"
#include "debug/WidgetPreviewer.h"
#include "rootview/BaseView.h"
#include "widgets/basic/CodeBox.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <filesystem>
#include <locale>
#include <set>
#include <sstream>
#include <string_view>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr const char* kAdvancedPanelCategory = "gui";

/** What the user has in a code editor now (typed, not yet committed, or shown). */
std::string EditedText(CodeBox& box)
{
    return box.GetEditor().getText().toStdString();
}

/** A build context with the main editor's constants and syntax, or syntax 2 without one: the
    look-ups set loop values in it and must not touch the editor's own. */
void CopyConstants(const DeclarativeUI::SShared& from, DeclarativeUI::SShared& to)
{
    to.SetSyntaxVersion(from.GetSyntaxVersion());
    for (const auto& [name, value] : from.GetStringConstants())
    {
        to.AddStringConstant(name, value, true);
    }
    for (const auto& [name, value] : from.GetDoubleConstants())
    {
        to.AddDoubleConstant(name, value, true);
    }
    for (const auto& [name, value] : from.GetColorConstants())
    {
        to.AddColorConstant(name, value, true);
    }
}

/** The end (one past its last '>') of the element whose '<' is at begin; npos when the text
    ends first. Comments, CDATA and processing instructions inside it are skipped whole. */
size_t ElementEnd(std::string_view text, size_t begin)
{
    // An opening tag adds one, a closing tag takes one off, a self-closing tag changes nothing.
    // For "<a><b/></a>" the depth goes 1, 1, 0 and the result is 11.
    int depth = 0;
    size_t at = begin;
    while (at < text.size())
    {
        if (text[at] != '<')
        {
            // When no '<' is left this sets npos, which is past the size and ends the loop.
            at = text.find('<', at);
            continue;
        }
        // These may contain '<' and '>' that belong to no tag, so they are tested before anything
        // is counted.
        const std::pair<std::string_view, std::string_view> skipped[] = {
            {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
        bool skip = false;
        for (const auto& [open, close] : skipped)
        {
            if (text.substr(at, open.size()) == open)
            {
                const size_t end = text.find(close, at + open.size());
                at = end == std::string_view::npos ? end : end + close.size();
                skip = true;
                break;
            }
        }
        if (skip)
        {
            continue;
        }
        const bool closing = at + 1 < text.size() && text[at + 1] == '/';
        // A '>' inside a quoted attribute value does not end the tag, as in <a t="x>y">, and only
        // the quote character that opened the value closes it.
        char quote = 0;
        size_t i = at + 1;
        for (; i < text.size(); ++i)
        {
            const char c = text[i];
            if (quote != 0)
            {
                quote = c == quote ? 0 : quote;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
        }
        if (i >= text.size())
        {
            return std::string_view::npos;
        }
        if (closing)
        {
            --depth;
        }
        else if (text[i - 1] != '/')
        {
            ++depth;
        }
        at = i + 1;
        // Also reached at once for a self-closing element at begin, whose depth never leaves 0.
        if (depth <= 0)
        {
            return at;
        }
    }
    return std::string_view::npos;
}

/** Where the element of record's text lies in text: at the loaded place, else its one other
    place; npos when it is not there once. */
size_t FindLoadedElement(const std::string& text, const std::string& original, size_t offset)
{
    // An empty text would match at any position, so it counts as not found.
    if (original.empty())
    {
        return std::string::npos;
    }
    if (offset != std::string::npos && text.compare(offset, original.size(), original) == 0)
    {
        return offset;
    }
    // A second match makes the place ambiguous, and npos is returned rather than a guess.
    // Searching from found + 1 also catches a match that overlaps the first.
    const size_t found = text.find(original);
    return found != std::string::npos && text.find(original, found + 1) == std::string::npos
               ? found
               : std::string::npos;
}

/** The element replaced in the text at begin (through the original's length and its line
    feed); the new original is the printed element. */
std::string ReplacedAt(std::string text, size_t begin, size_t length, const XmlNode* element,
                       std::string& printed)
{
    printed = PrintXmlNode(element);
    // A line feed right after the element is replaced with it, so printed text that brings its own
    // line feed adds no blank line to the file.
    size_t count = length;
    if (begin + count < text.size() && text[begin + count] == '\n')
    {
        ++count;
    }
    text.replace(begin, count, printed);
    // Taken off only after the replacement: the file keeps the line feed, while the caller gets
    // the bare element, in the form in which ElementEnd delimits it.
    if (!printed.empty() && printed.back() == '\n')
    {
        printed.pop_back();
    }
    return text;
}

/** The sources of the developer copy list that the rebuild copies over the file at path. */
std::vector<std::string> CopyListSourcesOf(const std::string& path)
{
    namespace fs = std::filesystem;
    std::vector<std::string> sources;
    for (const auto& [source, destinations] : DeclarativeUI::BaseView::ReadXmlCopyList())
    {
        for (const std::string& destination : destinations)
        {
            std::error_code error;
            // Only the destination is resolved here; path has to come in already resolved, as
            // ResolveInResources returns it. A destination that cannot be resolved is passed over.
            if (fs::weakly_canonical(destination, error) == fs::path(path) && !error)
            {
                sources.push_back(source);
            }
        }
    }
    return sources;
}

/** The values as the record lists them, "name = value" joined by ", ". */
std::string ValuesText(const WidgetEditorAdvancedPanel::Record& record)
{
    std::string text;
    const auto add = [&text](const std::string& name, const std::string& value)
    { text += (text.empty() ? "" : ", ") + name + " = " + value; };
    for (const auto& [name, value] : record.mBindings)
    {
        add(name, value);
    }
    for (const auto& [name, value] : record.mValues.mDoubles)
    {
        // A name that is also a loop value was already listed with the text of its binding, so it
        // is not repeated as a number.
        if (record.mBindings.count(name) == 0)
        {
            std::ostringstream number;
            number.imbue(std::locale::classic());
            number << value;
            add(name, number.str());
        }
    }
    return text;
}
} // namespace

WidgetEditorAdvancedPanel::WidgetEditorAdvancedPanel(IPresetManager* presetManager,
                                                     DeclarativeUI::SmartComponent& panel,
                                                     WidgetEditor& editor)
    : WidgetEditorPanel(presetManager, panel, editor)
{
}

WidgetEditorAdvancedPanel::~WidgetEditorAdvancedPanel()
{
    // The controls are not owned by this panel and may outlive it, so they must not keep it as a
    // listener.
    RemoveListeners();
}

void WidgetEditorAdvancedPanel::RemoveListeners()
{
    for (CodeBox* box : {mComponentEditor, mStyleEditor})
    {
        // A pointer is null when InitPanel found no such control or one of another kind; InitPanel
        // then throws, and this can still run afterwards.
        if (box != nullptr)
        {
            box->GetEditor().removeListener(this);
        }
    }
    for (Button* button : {mComponentSave, mPrevious, mNext, mStyleSave, mErase})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
}

void WidgetEditorAdvancedPanel::InitPanel(DeclarativeUI::SShared& shared)
{
    // Has to come before the look-ups below overwrite the pointers; a repeated InitPanel would
    // otherwise leave this panel registered on the old controls.
    RemoveListeners();
    WidgetEditorPanel::InitPanel(shared);
    mModuleName = Resources::GetInstance().GetProductName();
    mPreviewArea = FindComponent("widget-previewer");
    mPreviewer = std::make_unique<WidgetPreviewer>(mPresetManager, *mPreviewArea);
    // Found in the members' order, then checked in the table's: the first that is missing or
    // of another kind names itself.
    mComponentEditor = dynamic_cast<CodeBox*>(FindComponent("component-editor"));
    mComponentFileLabel = FindComponent("component-editor-filename");
    mComponentSave = dynamic_cast<Button*>(FindComponent("component-editor-save"));
    mStyleEditor = dynamic_cast<CodeBox*>(FindComponent("style-editor"));
    mStyleCount = FindComponent("style-editor-button-notifications");
    mStyleFileLabel = FindComponent("style-editor-filename");
    mPrevious = dynamic_cast<Button*>(FindComponent("style-editor-previous"));
    mNext = dynamic_cast<Button*>(FindComponent("style-editor-next"));
    mStyleSave = dynamic_cast<Button*>(FindComponent("style-editor-save"));
    mErase = dynamic_cast<Button*>(FindComponent("erase-all-button"));
    // The table needs only the addresses, so const void* lets it hold labels, code boxes and
    // buttons alike. A failed dynamic_cast is null too, so a control of the wrong kind is reported
    // as not found.
    const std::pair<const char*, const void*> checks[] = {
        {"widget-previewer", mPreviewArea},
        {"component-editor", mComponentEditor},
        {"component-editor-filename", mComponentFileLabel},
        {"component-editor-save", mComponentSave},
        {"style-editor", mStyleEditor},
        {"style-editor-button-notifications", mStyleCount},
        {"style-editor-filename", mStyleFileLabel},
        {"style-editor-previous", mPrevious},
        {"style-editor-next", mNext},
        {"style-editor-save", mStyleSave},
        {"erase-all-button", mErase},
    };
    for (const auto& [name, member] : checks)
    {
        if (member == nullptr)
        {
            ThrowNotFound(name);
        }
    }
    // Optional, and therefore not in the table above: without it SetStatus does nothing and
    // GetStatusText returns an empty string.
    mStatus = shared.FindComponent(kStatusName);
    mPreviewArea->SetTextColour(juce::Colour(kPreviewTextArgb));
    mComponentEditor->GetEditor().addListener(this);
    mComponentSave->AddListener(this);
    mStyleEditor->GetEditor().addListener(this);
    for (Button* button : {mPrevious, mNext, mStyleSave, mErase})
    {
        button->AddListener(this);
    }
    // Clear uses the controls without null checks, so it may run only once the table has been
    // checked.
    Clear();
}

void WidgetEditorAdvancedPanel::Clear()
{
    mComponentEditor->SetText("");
    mStyleEditor->SetText("");
    mComponentFileLabel->SetText("");
    mStyleFileLabel->SetText("");
    // The casts give the braced list a single element type, which the range-based for needs to
    // deduce it.
    for (DeclarativeUI::SmartComponent* control :
         {static_cast<DeclarativeUI::SmartComponent*>(mStyleCount),
          static_cast<DeclarativeUI::SmartComponent*>(mPrevious),
          static_cast<DeclarativeUI::SmartComponent*>(mNext),
          static_cast<DeclarativeUI::SmartComponent*>(mComponentSave),
          static_cast<DeclarativeUI::SmartComponent*>(mStyleSave),
          static_cast<DeclarativeUI::SmartComponent*>(mErase)})
    {
        control->HideComponent();
    }
    mStyles.clear();
    mComponentText.clear();
    mStyleRecords.clear();
    mStyleIndex = 0;
    mPreviewArea->DeleteAllSmartChildren();
    mPreviewArea->SetText(WidgetPreviewer::kNoWidget);
    SetStatus("", false);
}

void WidgetEditorAdvancedPanel::SetStatus(const std::string& text, bool failed)
{
    if (mStatus == nullptr)
    {
        return;
    }
    mStatus->SetTextColour(juce::Colour(failed ? kFailedArgb : kStatusArgb));
    mStatus->SetText(text);
    mStatus->repaint();
}

std::string WidgetEditorAdvancedPanel::GetStatusText() const
{
    return mStatus != nullptr ? mStatus->GetText() : std::string();
}

// Returns false in every case, so a caller can report the reason and fail in one return statement.
bool WidgetEditorAdvancedPanel::Refuse(const std::string& why)
{
    CLog::Log(kAdvancedPanelCategory, LogLevel::Error, "Widget editor: not saved: ", why);
    SetStatus("Not saved: " + why, true);
    return false;
}

// Looks up the element by name, records where it stands, and collects the styles of it and its
// descendants. Styles are appended to mStyles and mStyleRecords without emptying them, so Clear
// has to run before another load. Nothing is shown here; that is left to ShowLoaded.
void WidgetEditorAdvancedPanel::LoadComponent(const std::string& name,
                                              const juce::Component* widget)
{
    DeclarativeUI::SShared shared;
    // Holds only when there is no main builder; CopyConstants replaces it with the builder's
    // version.
    shared.SetSyntaxVersion(2);
    DeclarativeUI::UIBuilder* main =
        mPresetManager != nullptr ? mPresetManager->GetMainUIBuilder() : nullptr;
    if (main != nullptr)
    {
        CopyConstants(main->GetShared(), shared);
    }
    mLoadedName = name;
    mMakerName.clear();
    const std::string folder = Resources::GetInstance().GetResourcesFolder();
    const std::string guiFile = mModuleName + "_gui.xml";
    // XML nodes live in the memory of their document, so these are declared outside the try block
    // and stay alive for as long as the found nodes are used.
    std::unique_ptr<XmlDocument> componentDocument;
    std::unique_ptr<XmlDocument> styleDocument;
    std::unique_ptr<XmlDocument> madeDocument;
    try
    {
        DeclarativeUI::TitledNodeSearchResult found = DeclarativeUI::CollectXmlComponentFiles(
            folder, guiFile, name, "components", componentDocument, shared, false, true);
        // When no element carries the widget's own name, its ancestors are tried from the nearest
        // outwards, and the first named smart component that has an element is taken as the maker.
        // A null widget skips the walk.
        for (const juce::Component* maker = widget != nullptr ? widget->getParentComponent()
                                                              : nullptr;
             found.mNode == nullptr && maker != nullptr; maker = maker->getParentComponent())
        {
            if (dynamic_cast<const DeclarativeUI::SmartComponent*>(maker) == nullptr ||
                maker->getName().isEmpty())
            {
                continue;
            }
            found = DeclarativeUI::CollectXmlComponentFiles(
                folder, guiFile, maker->getName().toStdString(), "components", componentDocument,
                shared, false, true);
            if (found.mNode != nullptr)
            {
                mMakerName = maker->getName().toStdString();
            }
        }
        mComponentRecord = Record();
        mComponentRecord.mFound = found.mNode != nullptr;
        mComponentRecord.mFileName = found.mFileName;
        mComponentRecord.mBindings = found.mLoopValues;
        // mFound is false by now, which ShowLoaded turns into its message that no GUI file
        // describes the component.
        if (found.mNode == nullptr)
        {
            return;
        }
        mComponentRecord.mValues.mDoubles = std::move(found.mDoubleValues);
        mComponentRecord.mValues.mColours = std::move(found.mColourValues);
        mComponentRecord.mTemplateId = found.mTemplateId;
        mComponentRecord.mMadeText = found.mMadeText;
        // The element's place and text in its file, for a save by place.
        const std::string& buffer = componentDocument->mText;
        // An offset makes sense only if the node's name points into the document's text. Otherwise
        // no place is recorded, and a save by place is refused later.
        if (found.mNode->name() > buffer.data() &&
            found.mNode->name() < buffer.data() + buffer.size())
        {
            // The name starts right after the '<', hence the minus one: a name at index 11 means
            // an element at index 10.
            const size_t offset = static_cast<size_t>(found.mNode->name() - buffer.data()) - 1;
            // Read again from disk because rapidxml can write into the buffer it parses, and the
            // recorded text has to match the file byte for byte.
            const std::string text =
                ReadFileToString((std::filesystem::path(folder) / found.mFileName).string());
            const size_t end = ElementEnd(text, offset);
            // The offset was measured in the parsed buffer; if the file has no '<' there, the two
            // differ and the place is not recorded.
            if (offset < text.size() && text[offset] == '<' && end != std::string::npos)
            {
                mComponentRecord.mOffset = offset;
                mComponentRecord.mOriginal = text.substr(offset, end - offset);
            }
        }
        mComponentText = PrintXmlNode(found.mNode);
        // The styles of the widget's element and of every element below it, depth first: for a
        // widget a template makes, those of the body's element.
        const XmlNode* styled = found.mNode;
        if (!found.mMadeText.empty())
        {
            madeDocument = ParseXmlString(found.mMadeText);
            styled = madeDocument->mFirstNode;
        }
        // An explicit stack replaces recursion. A null first entry, from made text without a node,
        // is skipped by the test in the loop.
        std::vector<const XmlNode*> pending{styled};
        while (!pending.empty())
        {
            const XmlNode* element = pending.back();
            pending.pop_back();
            if (element == nullptr)
            {
                continue;
            }
            std::vector<const XmlNode*> children;
            for (const XmlNode* child = element->first_node(); child != nullptr;
                 child = child->next_sibling())
            {
                if (child->type() == rapidxml::node_element)
                {
                    children.push_back(child);
                }
            }
            // Pushed in reverse so that the first child is popped first: <a><b/><c/></a> is
            // visited as a, b, c.
            pending.insert(pending.end(), children.rbegin(), children.rend());
            std::string styleName = GetPredefinedStyleName(element);
            // Stops a chain of styles that leads back to itself, while kMaxStyleChain bounds its
            // length. The set is new for each element, so a style used by two elements is listed
            // twice.
            std::set<std::string> met;
            while (!styleName.empty() && met.size() < WidgetPreviewer::kMaxStyleChain &&
                   met.insert(styleName).second)
            {
                const DeclarativeUI::TitledNodeSearchResult style =
                    DeclarativeUI::CollectXmlComponentFiles(folder, guiFile, styleName,
                                                            "predefined-styles", styleDocument,
                                                            shared, false, true);
                if (style.mNode != nullptr)
                {
                    // The text and its record are appended together, so an index means the same
                    // style in both lists. The node is printed before the next search gets to
                    // reuse styleDocument.
                    mStyles.push_back(PrintXmlNode(style.mNode));
                    Record record;
                    record.mFound = true;
                    record.mFileName = style.mFileName;
                    record.mBindings = style.mLoopValues;
                    mStyleRecords.push_back(std::move(record));
                    const XmlAttribute* title = FindAttribute(style.mNode, "title");
                    styleName = title != nullptr ? std::string(title->value(), title->value_size())
                                                 : std::string();
                }
                // The part after the first colon names the next style to look up: a title
                // "small:base" leads to "base", a title without a colon ends the chain. A name
                // that was not found is cut the same way, so "small:base" still leads to "base".
                const size_t colon = styleName.find(':');
                styleName =
                    colon == std::string::npos ? std::string() : styleName.substr(colon + 1);
            }
        }
    }
    catch (const std::exception& error)
    {
        // The exception stops here and what was loaded before it stays, for instance the widget's
        // text with only some of its styles.
        CLog::Log(kAdvancedPanelCategory, LogLevel::Error, "Widget editor: cannot load ", name,
                  ": ", error.what());
    }
}

void WidgetEditorAdvancedPanel::ShowLoaded()
{
    mComponentEditor->SetHighlightedText(mComponentText);
    // Without an element found in a file there is nowhere to save to, so the save button stays as
    // it was, hidden after Clear.
    if (mComponentRecord.mFound)
    {
        mComponentFileLabel->SetText(mComponentRecord.mFileName);
        mComponentSave->ShowComponent();
    }
    // SetTexts leaves the loaded name empty, which keeps all the messages of this chain away for
    // texts that were handed in directly.
    if (mComponentRecord.mFound && !mLoadedName.empty())
    {
        const std::string values = ValuesText(mComponentRecord);
        // Tested first because the record then describes the maker's element, so its template or
        // loop values would be misleading next to the widget's name.
        if (!mMakerName.empty())
        {
            SetStatus(mLoadedName + " has no element of its own: " + mMakerName +
                          " makes it, and is shown.",
                      false);
        }
        else if (!mComponentRecord.mTemplateId.empty())
        {
            SetStatus(mLoadedName + " is made by the template \"" + mComponentRecord.mTemplateId +
                          "\": its instance in " + mComponentRecord.mFileName +
                          " is shown, and saved in its place" +
                          (values.empty() ? std::string(".") : " (there " + values + ")."),
                      false);
        }
        else if (!values.empty())
        {
            SetStatus(mLoadedName + " is made inside a loop or a \"with\": " + values + ".", false);
        }
    }
    else if (!mLoadedName.empty())
    {
        SetStatus("No element of the GUI files describes " + mLoadedName +
                      ": the builder makes it (the editor's root, its shared components).",
                  true);
    }
    if (!mStyles.empty())
    {
        mStyleEditor->SetHighlightedText(mStyles.front());
        mStyleCount->SetText(std::to_string(mStyles.size()));
        mStyleCount->ShowComponent();
        if (mStyles.size() >= 2)
        {
            mPrevious->ShowComponent();
            mNext->ShowComponent();
        }
    }
    // Tested apart from mStyles because texts handed in through SetTexts bring no records, and a
    // style without a record has no file to be saved into.
    if (!mStyleRecords.empty())
    {
        mStyleFileLabel->SetText(mStyleRecords.front().mFileName);
        mStyleSave->ShowComponent();
    }
    mErase->ShowComponent();
}

void WidgetEditorAdvancedPanel::PreviewLoaded()
{
    mPreviewer->Preview(mComponentText, mStyles, mComponentRecord.mBindings,
                        mComponentRecord.mValues);
}

void WidgetEditorAdvancedPanel::SetTexts(const std::string& componentText,
                                         std::vector<std::string> styles)
{
    mComponentText = componentText;
    mStyles = std::move(styles);
    mStyleIndex = 0;
    // Without a name ShowLoaded does not describe where the texts come from.
    mLoadedName.clear();
    SetStatus("", false);
}

// The index must be below mStyles.size(), which both callers check; the record list may be shorter
// and is checked here. Text typed in the style editor but not applied with Return is replaced by
// the stored text.
void WidgetEditorAdvancedPanel::ShowStyleAt(size_t index)
{
    mStyleIndex = index;
    mStyleEditor->SetHighlightedText(mStyles[index]);
    if (index < mStyleRecords.size())
    {
        mStyleFileLabel->SetText(mStyleRecords[index].mFileName);
    }
}

void WidgetEditorAdvancedPanel::ShowPreviousStyle()
{
    // The index is unsigned, so 0 - 1 would wrap to a huge value; the first test keeps the
    // subtraction from being used at the first style.
    if (mStyleIndex != 0 && mStyleIndex - 1 < mStyles.size())
    {
        ShowStyleAt(mStyleIndex - 1);
    }
}

void WidgetEditorAdvancedPanel::ShowNextStyle()
{
    // With no styles the test is 1 < 0 and nothing happens; at the last style the view stays where
    // it is.
    if (mStyleIndex + 1 < mStyles.size())
    {
        ShowStyleAt(mStyleIndex + 1);
    }
}

void WidgetEditorAdvancedPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                        const juce::MouseEvent&)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == mErase)
    {
        Clear();
        mPanel.repaint();
    }
    else if (component == mPrevious)
    {
        ShowPreviousStyle();
    }
    else if (component == mNext)
    {
        ShowNextStyle();
    }
    else if (component == mComponentSave)
    {
        // The result can be dropped, because Save has already put the outcome in the status line.
        Save(false);
    }
    else if (component == mStyleSave)
    {
        Save(true);
    }
}

void WidgetEditorAdvancedPanel::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &mComponentEditor->GetEditor() || &editor == &mStyleEditor->GetEditor())
    {
        ApplyEditedTexts();
    }
}

void WidgetEditorAdvancedPanel::ApplyEditedTexts()
{
    // PreviewLoaded reads mStyles and mComponentText, not the editors, so both edits have to be
    // stored before it runs. The files are not touched until Save.
    if (mStyleIndex < mStyles.size())
    {
        mStyles[mStyleIndex] = EditedText(*mStyleEditor);
        mStyleEditor->SetHighlightedText(mStyles[mStyleIndex]);
    }
    mComponentText = EditedText(*mComponentEditor);
    mComponentEditor->SetHighlightedText(mComponentText);
    PreviewLoaded();
}

std::string WidgetEditorAdvancedPanel::ResolveInResources(const std::string& resourcesFolder,
                                                          const std::string& fileName)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::path(resourcesFolder) / fileName;
    // Joining a folder with an absolute path drops the folder, so that case is refused on its own;
    // IsBelow then judges the joined path, for example one that climbs out with "..".
    if (resourcesFolder.empty() || fileName.empty() || fs::path(fileName).is_absolute() ||
        !ConfinedLibraryPath::IsBelow(resourcesFolder, path))
    {
        CLog::Log(kAdvancedPanelCategory, LogLevel::Error, "Widget editor: ", fileName,
                  " is not a file of the resources folder; nothing is saved");
        return {};
    }
    // A path without a comparable form becomes an empty string, which Save refuses just like the
    // case above.
    return ConfinedLibraryPath::Comparable(path).value_or(fs::path()).string();
}

// Writes the resource file first and the copy-list sources after it. False means that the resource
// file was not written and Refuse has given the reason; a source that could not be written only
// adds to notCopied. The record changes only when the element was replaced by place.
bool WidgetEditorAdvancedPanel::WriteElement(const std::string& resources, const std::string& path,
                                             Record& record, const XmlNode* element,
                                             std::vector<std::string>& notCopied)
{
    namespace fs = std::filesystem;
    std::string error;
    // An element of its own is found again by its title; a template instance, which has none,
    // at the place it was loaded from.
    if (record.mTemplateId.empty() && FindAttribute(element, "title") != nullptr)
    {
        std::string text = ReadFileToString(path);
        // Works on the text in memory, so the file on disk is still untouched when no element has
        // the title.
        if (!ReplaceNodeInText(text, element))
        {
            return Refuse(record.mFileName + " holds no element titled \"" +
                          AttributeText(FindAttribute(element, "title")) +
                          "\" (or cannot be read or written)");
        }
        if (!ConfinedLibraryPath::WriteFile(resources, path, text, "", "WidgetEditorSave", error,
                                            kAdvancedPanelCategory))
        {
            return Refuse(record.mFileName + " cannot be written: " + error);
        }
        // The rebuild copies each source of the copy list over its destinations first: a
        // source that lands on this file gets the edit too.
        for (const std::string& source : CopyListSourcesOf(path))
        {
            // With an error code a missing source is reported as false instead of throwing, and
            // its text is then empty.
            std::error_code missing;
            std::string sourceText =
                fs::is_regular_file(source, missing) ? ReadFileToString(source) : std::string();
            if (ReplaceNodeInText(sourceText, element))
            {
                WriteCopyListSource(source, sourceText, notCopied);
            }
        }
        return true;
    }
    // Read anew at each save: changes made elsewhere in the file since the load are kept, and the
    // element may have moved as long as its text is unchanged and occurs once.
    const std::string text = ReadFileToString(path);
    const size_t begin = FindLoadedElement(text, record.mOriginal, record.mOffset);
    if (begin == std::string::npos)
    {
        return Refuse("the element loaded from " + record.mFileName +
                      " is no longer there as it was; load the widget again");
    }
    std::string printed;
    // ReplacedAt also fills printed while this argument is evaluated; it becomes the record's text
    // once everything is written.
    if (!ConfinedLibraryPath::WriteFile(
            resources, path, ReplacedAt(text, begin, record.mOriginal.size(), element, printed), "",
            "WidgetEditorSave", error, kAdvancedPanelCategory))
    {
        return Refuse(record.mFileName + " cannot be written: " + error);
    }
    for (const std::string& source : CopyListSourcesOf(path))
    {
        std::error_code missing;
        const std::string sourceText =
            fs::is_regular_file(source, missing) ? ReadFileToString(source) : std::string();
        // The recorded offset belongs to the resource file, and the source may be laid out
        // differently, so npos is passed and only a single exact match counts.
        const size_t at = FindLoadedElement(sourceText, record.mOriginal, std::string::npos);
        std::string ignored;
        if (at != std::string::npos)
        {
            WriteCopyListSource(
                source, ReplacedAt(sourceText, at, record.mOriginal.size(), element, ignored),
                notCopied);
        }
    }
    // Updated last because the loop above still needs the old text to find the element in the
    // sources. From here on the next save looks for the new text at this place, so saving twice in
    // a row works.
    record.mOffset = begin;
    record.mOriginal = printed;
    return true;
}

void WidgetEditorAdvancedPanel::WriteCopyListSource(const std::string& source,
                                                    const std::string& text,
                                                    std::vector<std::string>& notCopied)
{
    // The list names a GUI XML file anywhere (the developer's own tree): it is written as
    // that file in its own folder, never through a link that leads elsewhere.
    const std::filesystem::path file = std::filesystem::path(source);
    std::string error;
    if (!ConfinedLibraryPath::WriteFile(file.parent_path(), file, text, ".xml",
                                        "WidgetEditorCopyList", error, kAdvancedPanelCategory))
    {
        // Collected rather than refused: the resource file already holds the edit, and Save
        // reports the sources that do not.
        notCopied.push_back(source + " (" + error + ")");
    }
}

bool WidgetEditorAdvancedPanel::Save(bool style)
{
    Record* record = nullptr;
    std::string text;
    if (style)
    {
        // Compared with the records, not with mStyles, since only a record tells which file the
        // style belongs to.
        if (mStyleIndex >= mStyleRecords.size())
        {
            return Refuse("no style of the GUI files is shown");
        }
        record = &mStyleRecords[mStyleIndex];
        text = EditedText(*mStyleEditor);
    }
    else
    {
        if (!mComponentRecord.mFound)
        {
            return Refuse("no widget of the GUI files is loaded");
        }
        record = &mComponentRecord;
        text = EditedText(*mComponentEditor);
    }
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    const std::string path = ResolveInResources(resources, record->mFileName);
    if (path.empty())
    {
        return Refuse(record->mFileName + " is not a file of the resources folder");
    }
    // Owns the nodes, so it has to live until WriteElement has printed the element.
    std::unique_ptr<XmlDocument> document;
    try
    {
        // Parsed before any file is opened for writing, so text that is not well-formed never
        // reaches the GUI files.
        document = ParseXmlString(text);
    }
    catch (const std::exception& error)
    {
        return Refuse(std::string("the text does not parse: ") + error.what());
    }
    const XmlNode* element = document->mFirstNode;
    // Only the first node is considered; it must be an element, because that is what takes the
    // place of the old one.
    if (element == nullptr || element->type() != rapidxml::node_element)
    {
        return Refuse("the text holds no element");
    }
    // A style can be found again by its title alone: LoadComponent records no offset or text for
    // styles, so WriteElement's replacement by place could not work for them.
    if (style && FindAttribute(element, "title") == nullptr)
    {
        return Refuse("the style has no title");
    }
    std::vector<std::string> notCopied;
    if (!WriteElement(resources, path, *record, element, notCopied))
    {
        // No message is set here, since WriteElement has already gone through Refuse.
        return false;
    }
    CLog::Log(kAdvancedPanelCategory, LogLevel::Notice, "Widget editor: saved into ", path);
    if (notCopied.empty())
    {
        SetStatus("Saved into " + record->mFileName + ".", false);
        return true;
    }
    std::string sources;
    for (const std::string& source : notCopied)
    {
        sources += (sources.empty() ? "" : ", ") + source;
    }
    CLog::Log(kAdvancedPanelCategory, LogLevel::Error,
              "Widget editor: the copy list's source not written: ", sources);
    SetStatus("Saved into " + record->mFileName + ", but not into the copy list's source " +
                  sources + ": the next rebuild copies it back over the edit.",
              true);
    // Still a success: the resource file has the edit, and the red status line warns that the next
    // rebuild will undo it.
    return true;
}
} // namespace Kestavo::JuceKestavoLib::Debug
