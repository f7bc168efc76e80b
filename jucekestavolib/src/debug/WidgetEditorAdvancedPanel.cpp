#include "debug/WidgetEditorAdvancedPanel.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "DeclarativeUI/core/TitledNodeSearch.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "debug/WidgetPreviewer.h"
#include "rootview/BaseView.h"
#include "widgets/basic/CodeBox.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <filesystem>
#include <set>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr const char* kCategory = "gui";
constexpr size_t kMaxStyleChain = 32;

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

/** The element of the file with the edited element's title, replaced; logged when it is not. */
bool ReplaceIn(const std::string& path, const XmlNode* element)
{
    if (!ReplaceNodeInFile(path, element))
    {
        CLog::Log(kCategory, LogLevel::Error, "Widget editor: the element was not written into ",
                  path, " (no element of its title there, or the file cannot be read or written)");
        return false;
    }
    CLog::Log(kCategory, LogLevel::Notice, "Widget editor: saved into ", path);
    return true;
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
    RemoveListeners();
}

void WidgetEditorAdvancedPanel::RemoveListeners()
{
    for (CodeBox* box : {mComponentEditor, mStyleEditor})
    {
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
    mPreviewArea->SetTextColour(juce::Colour(kPreviewTextArgb));
    mComponentEditor->GetEditor().addListener(this);
    mComponentSave->AddListener(this);
    mStyleEditor->GetEditor().addListener(this);
    for (Button* button : {mPrevious, mNext, mStyleSave, mErase})
    {
        button->AddListener(this);
    }
    Clear();
}

void WidgetEditorAdvancedPanel::Clear()
{
    mComponentEditor->SetText("");
    mStyleEditor->SetText("");
    mComponentFileLabel->SetText("");
    mStyleFileLabel->SetText("");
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
}

void WidgetEditorAdvancedPanel::LoadComponent(const std::string& name)
{
    DeclarativeUI::SShared shared;
    shared.SetSyntaxVersion(2);
    DeclarativeUI::UIBuilder* main =
        mPresetManager != nullptr ? mPresetManager->GetMainUIBuilder() : nullptr;
    if (main != nullptr)
    {
        CopyConstants(main->GetShared(), shared);
    }
    const std::string folder = Resources::GetInstance().GetResourcesFolder();
    const std::string guiFile = mModuleName + "_gui.xml";
    std::unique_ptr<XmlDocument> componentDocument;
    std::unique_ptr<XmlDocument> styleDocument;
    try
    {
        const DeclarativeUI::TitledNodeSearchResult found = DeclarativeUI::CollectXmlComponentFiles(
            folder, guiFile, name, "components", componentDocument, shared, false, true);
        mComponentRecord = Record{found.mNode != nullptr, found.mFileName, found.mLoopValues};
        if (found.mNode == nullptr)
        {
            return;
        }
        mComponentText = PrintXmlNode(found.mNode);
        // The styles of the element and of every element below it, depth first.
        std::vector<const XmlNode*> pending{found.mNode};
        while (!pending.empty())
        {
            const XmlNode* element = pending.back();
            pending.pop_back();
            std::vector<const XmlNode*> children;
            for (const XmlNode* child = element->first_node(); child != nullptr;
                 child = child->next_sibling())
            {
                if (child->type() == rapidxml::node_element)
                {
                    children.push_back(child);
                }
            }
            pending.insert(pending.end(), children.rbegin(), children.rend());
            std::string styleName = GetPredefinedStyleName(element);
            std::set<std::string> met;
            while (!styleName.empty() && met.size() < kMaxStyleChain &&
                   met.insert(styleName).second)
            {
                const DeclarativeUI::TitledNodeSearchResult style =
                    DeclarativeUI::CollectXmlComponentFiles(folder, guiFile, styleName,
                                                            "predefined-styles", styleDocument,
                                                            shared, false, true);
                if (style.mNode != nullptr)
                {
                    mStyles.push_back(PrintXmlNode(style.mNode));
                    mStyleRecords.push_back(Record{true, style.mFileName, style.mLoopValues});
                    const XmlAttribute* title = FindAttribute(style.mNode, "title");
                    styleName = title != nullptr ? std::string(title->value(), title->value_size())
                                                 : std::string();
                }
                const size_t colon = styleName.find(':');
                styleName =
                    colon == std::string::npos ? std::string() : styleName.substr(colon + 1);
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kCategory, LogLevel::Error, "Widget editor: cannot load ", name, ": ",
                  error.what());
    }
}

void WidgetEditorAdvancedPanel::ShowLoaded()
{
    mComponentEditor->SetHighlightedText(mComponentText);
    if (mComponentRecord.mFound)
    {
        mComponentFileLabel->SetText(mComponentRecord.mFileName);
        mComponentSave->ShowComponent();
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
    if (!mStyleRecords.empty())
    {
        mStyleFileLabel->SetText(mStyleRecords.front().mFileName);
        mStyleSave->ShowComponent();
    }
    mErase->ShowComponent();
}

void WidgetEditorAdvancedPanel::SetTexts(const std::string& componentText,
                                         std::vector<std::string> styles)
{
    mComponentText = componentText;
    mStyles = std::move(styles);
    mStyleIndex = 0;
}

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
    if (mStyleIndex != 0 && mStyleIndex - 1 < mStyles.size())
    {
        ShowStyleAt(mStyleIndex - 1);
    }
}

void WidgetEditorAdvancedPanel::ShowNextStyle()
{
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
    if (mStyleIndex < mStyles.size())
    {
        mStyles[mStyleIndex] = EditedText(*mStyleEditor);
        mStyleEditor->SetHighlightedText(mStyles[mStyleIndex]);
    }
    mComponentText = EditedText(*mComponentEditor);
    mComponentEditor->SetHighlightedText(mComponentText);
    mPreviewer->Preview(mComponentText, mStyles, mComponentRecord.mBindings);
}

std::string WidgetEditorAdvancedPanel::ResolveInResources(const std::string& resourcesFolder,
                                                          const std::string& fileName)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::path(resourcesFolder) / fileName;
    if (resourcesFolder.empty() || fileName.empty() || fs::path(fileName).is_absolute() ||
        !ConfinedLibraryPath::IsBelow(resourcesFolder, path))
    {
        CLog::Log(kCategory, LogLevel::Error, "Widget editor: ", fileName,
                  " is not a file of the resources folder; nothing is saved");
        return {};
    }
    return ConfinedLibraryPath::Comparable(path).value_or(fs::path()).string();
}

bool WidgetEditorAdvancedPanel::Save(bool style)
{
    std::string fileName;
    std::string text;
    if (style)
    {
        if (mStyleIndex >= mStyleRecords.size())
        {
            return false;
        }
        fileName = mStyleRecords[mStyleIndex].mFileName;
        text = EditedText(*mStyleEditor);
    }
    else
    {
        if (!mComponentRecord.mFound)
        {
            return false;
        }
        fileName = mComponentRecord.mFileName;
        text = EditedText(*mComponentEditor);
    }
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    const std::string path = ResolveInResources(resources, fileName);
    if (path.empty())
    {
        return false;
    }
    std::unique_ptr<XmlDocument> document;
    try
    {
        document = ParseXmlString(text);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kCategory, LogLevel::Error,
                  "Widget editor: the edited text is not saved: ", error.what());
        return false;
    }
    const XmlNode* element = document->mFirstNode;
    if (element == nullptr || element->type() != rapidxml::node_element)
    {
        CLog::Log(kCategory, LogLevel::Error,
                  "Widget editor: the edited text holds no element; nothing is saved");
        return false;
    }
    if (!ReplaceIn(path, element))
    {
        return false;
    }
    // The rebuild copies each source of the copy list over its destinations first: a source
    // that lands on this file gets the edit too.
    namespace fs = std::filesystem;
    for (const auto& [source, destinations] : DeclarativeUI::BaseView::ReadXmlCopyList())
    {
        for (const std::string& destination : destinations)
        {
            std::error_code error;
            if (fs::weakly_canonical(destination, error) == fs::path(path) && !error)
            {
                ReplaceIn(source, element);
            }
        }
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib::Debug
