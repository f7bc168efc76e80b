/*
 * Collects named styles from XML into mShared, loads the files that hold styles and templates, and
 * finds the available skins. BuildPredefinedStylesNode walks a section and calls itself again
 * through the array, for and if elements and through included files. Styles are stored as pointers
 * to XML nodes, so every document they point into is kept until the build ends; merged and
 * expanded styles live in one extra document from StyleDocument. LoadSkins lists the skins and
 * applies a stored choice, and ReadDefaultSkin fills in a default if no skin was chosen.
 */
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/buildercore/PredefinedStylesCheck.h"
#include "DeclarativeUI/core/ArrayExpansion.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

// The styles section, style and template files, and skins of the GUI builder.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kSkinConstant = "__SKIN__";

std::string_view NodeName(const XmlNode* node)
{
    return {node->name(), node->name_size()};
}

bool IsElement(const XmlNode* node)
{
    return node->type() == rapidxml::node_element;
}

// A copy of the text kept in the document's memory.
char* Keep(XmlDocument& document, std::string_view text)
{
    // The size is passed on because a string_view need not end in a zero. The copy has no
    // terminator either, so names and values must be read with their sizes.
    return document.mDocument.allocate_string(text.data(), text.size());
}

XmlAttribute* CopyAttribute(XmlDocument& document, std::string_view name, std::string_view value)
{
    return document.mDocument.allocate_attribute(Keep(document, name), Keep(document, value),
                                                 name.size(), value.size());
}

// A deep copy of the elements and attributes of source, texts kept in document.
XmlNode* CopyElement(XmlDocument& document, std::string_view name, const XmlNode* source,
                     const std::function<std::string(std::string_view)>& transform)
{
    XmlNode* copy = document.mDocument.allocate_node(rapidxml::node_element, Keep(document, name),
                                                     nullptr, name.size());
    for (const XmlAttribute* attribute = source->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view value(attribute->value(), attribute->value_size());
        // The string returned by transform is a temporary that lives until this full statement
        // ends; CopyAttribute copies it into the document before that.
        copy->append_attribute(
            CopyAttribute(document, {attribute->name(), attribute->name_size()},
                          transform ? std::string_view(transform(value)) : value));
    }
    for (const XmlNode* child = source->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (IsElement(child))
        {
            copy->append_node(CopyElement(document, NodeName(child), child, transform));
        }
    }
    return copy;
}

// The name a style is stored under: its title up to the first ":".
std::string StoredStyleName(const std::string& title)
{
    return title.substr(0, title.find(':'));
}
} // namespace

// Created at the first request. The ownership goes to the list of documents kept for the build,
// and mStyleDocument merely points at it; moving the unique_ptr does not move the document.
XmlDocument& UIBuilder::StyleDocument()
{
    if (mStyleDocument == nullptr)
    {
        auto document = std::make_unique<XmlDocument>();
        mStyleDocument = document.get();
        KeepDocumentUntilBuildEnds(std::move(document));
    }
    return *mStyleDocument;
}

// Freezes the present values of the string constants into the copy. This is what lets a loop or an
// array change a constant for its next round without altering the styles already stored. The copy
// belongs to the document's memory, and parent may be null for a free-standing node.
XmlNode* UIBuilder::CopyElementWithConstants(XmlDocument& document, const std::string& name,
                                             XmlNode* parent, const XmlNode* source,
                                             bool newSyntax) const
{
    const StringConstantMap& constants = mShared.GetStringConstants();
    XmlNode* copy = CopyElement(document, name, source,
                                [&](std::string_view value)
                                {
                                    return newSyntax ? SubstituteConstantsInString(value, constants)
                                                     : ResolvePlainConstants(value, constants);
                                });
    if (parent != nullptr)
    {
        parent->append_node(copy);
    }
    return copy;
}

// A null node is accepted, so a file without a styles section is no error. Text and comments are
// skipped, and an unknown element throws.
bool UIBuilder::BuildPredefinedStylesNode(const XmlNode* node)
{
    if (node == nullptr)
    {
        return true;
    }
    // Lasts for the whole walk of this node, the recursive calls included.
    const SShared::NestingScope nesting(mShared, node);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
        {
            continue;
        }
        const std::string_view name = NodeName(child);
        if (name == "predef-xml-file")
        {
            LoadPredefXmlFile(child);
        }
        else if (name == "predefined-style")
        {
            AddPredefinedStyle(child);
        }
        else if (name == "array")
        {
            BuildStylesArray(child);
        }
        else if (name == "for")
        {
            ReadStylesFor(child);
        }
        else if (name == "if")
        {
            ReadStylesIf(child);
        }
        else
        {
            KESTAVO_THROW("predefined-styles    - Node not existing    " + std::string(name));
        }
    }
    return true;
}

// Runs the loop's content once per step, with the loop variables set as constants. All variables
// advance together, and the loop ends as soon as one of them is used up.
void UIBuilder::ReadStylesFor(const XmlNode* node)
{
    std::vector<ForLoopVariable> variables = ParseForLoops(node, mShared);
    for (;;)
    {
        bool all = true;
        for (ForLoopVariable& variable : variables)
        {
            // StepForLoop stands to the left of && so that it runs for each variable, even after
            // another one has finished; the other order would skip steps.
            all = StepForLoop(variable, mShared, true) && all;
        }
        if (!all)
        {
            break;
        }
        // Every step copies the loop's elements into the style document.
        mShared.CountExpansion(node);
        // Each step needs its own copy: the original nodes would be shared by all steps and would
        // still hold unresolved loop variables. The section reader does not look at the name of
        // the node it is given, so "for" can stay.
        BuildPredefinedStylesNode(CopyElementWithConstants(StyleDocument(), "for", nullptr, node,
                                                           mShared.UsesBracedConstants()));
    }
    // Runs only after the last step, when no copy needs the variables any more.
    for (ForLoopVariable& variable : variables)
    {
        FinishForLoop(variable, mShared, true);
    }
}

void UIBuilder::ReadStylesIf(const XmlNode* node)
{
    const XmlAttribute* constant = FindAttribute(node, "constant");
    if (constant == nullptr)
    {
        ThrowRequiredAttribute("constant", "if");
    }
    // The value is truncated before the test: 1.9 counts as 1 and builds the content, and 0.4
    // counts as 0 and skips it.
    const double value = std::trunc(ArithmeticExpression::Evaluate(
        mShared.SubstituteConstants(AttributeText(constant)), mShared.GetDoubleConstants()));
    // Only the presence of the attribute counts, not its value. With it, 3 builds the content;
    // without it, 3 ends in the error below.
    const bool positive = FindAttribute(node, "positive_or_negative") != nullptr;
    if (value == 1.0 || (positive && value > 0.0))
    {
        BuildPredefinedStylesNode(node);
    }
    else if (value != 0.0)
    {
        KESTAVO_THROW("<if>: constant must evaluate to 0 or 1.");
    }
}

// Repeats the array's predefined-styles section once per set of aliases. The aliases are set as
// string constants first and then resolved into a fresh copy, so each round stores styles of its
// own.
void UIBuilder::BuildStylesArray(const XmlNode* node)
{
    const bool braced = mShared.UsesBracedConstants();
    for (const auto& [aliases, element] : ReplaceNodeGetListOfAliasMap(node, mShared))
    {
        mShared.CountExpansion(node);
        mShared.OverrideStringConstants(aliases, braced);
        const XmlNode* styles = FindChildElement(element, "predefined-styles");
        if (styles == nullptr)
        {
            KESTAVO_THROW("Node (predefined-styles) required not defined ");
        }
        BuildPredefinedStylesNode(CopyElementWithConstants(StyleDocument(), "predefined-styles",
                                                           nullptr, styles, braced));
    }
}

// Stores a style under its name, first merging it with its parent if the title has the form
// "child:parent". The parent must already be stored, so it has to come earlier in the XML, and a
// name can be used only once.
void UIBuilder::AddPredefinedStyle(const XmlNode* node)
{
    const std::string title = mShared.GetRequiredAttribute("title", node, nullptr, "");
    const std::string name = StoredStyleName(title);
    const auto& styles = mShared.GetPredefinedStyles();
    const XmlNode* style = node;
    if (name.size() != title.size())
    {
        // The extra 1 skips the colon: for "big:button" the name has 3 characters and the parent
        // starts at position 4.
        const std::string parent = title.substr(name.size() + 1);
        const auto found = styles.find(parent);
        if (found == styles.end())
        {
            KESTAVO_THROW("Style    " + parent + " not found in predefined styles so " + title +
                          " can't inherits from");
        }
        XmlDocument& document = StyleDocument();
        // The merge works on a copy, so the parent style stays as it was and can serve other
        // children.
        XmlNode* merged = CopyElement(document, NodeName(found->second), found->second, {});
        for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const std::string_view attributeName(attribute->name(), attribute->name_size());
            // The child's attributes win. If "button" has w=10 and h=5 and "big:button" sets w=20,
            // the result has w=20 and h=5. The old attribute is removed first so that the name
            // does not occur twice.
            if (XmlAttribute* old = FindAttribute(merged, attributeName))
            {
                merged->remove_attribute(old);
            }
            merged->prepend_attribute(CopyAttribute(document, attributeName,
                                                    {attribute->value(), attribute->value_size()}));
        }
        for (const XmlNode* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (IsElement(child))
            {
                // Child elements are added after the inherited ones and do not replace them, even
                // when their names are equal.
                merged->append_node(CopyElement(document, NodeName(child), child, {}));
            }
        }
        // The title, by now the "child:parent" text taken from the child, is not part of the
        // merged style; the name in the map identifies it.
        if (XmlAttribute* ownTitle = FindAttribute(merged, "title"))
        {
            merged->remove_attribute(ownTitle);
        }
        style = merged;
    }
    // Tested on the stored name, so "big" and "big:button" collide.
    if (styles.contains(name))
    {
        KESTAVO_THROW("Style    " + name + " already found    in predefined styles");
    }
    // A style without a parent is stored as its original node, which is why the document it came
    // from must stay alive.
    mShared.AddPredefinedStyle(name, style);
}

void UIBuilder::RemovePredefinedStyle(const XmlNode* node)
{
    // A "child:parent" style is stored under the child's name: remove it there, so that a file's
    // inheriting styles do not outlive the file either.
    mShared.RemovePredefinedStyle(
        StoredStyleName(mShared.GetRequiredAttribute("title", node, nullptr, "")));
}

// Takes back the styles that a section added, going through its arrays in the same way as a build
// does. The remover gets the style nodes and works by title.
void UIBuilder::RemoveIncludedStyles(const XmlNode* stylesNode)
{
    const PredefinedStylesCheck::StyleRemover remover = [this](const XmlNode* style)
    { RemovePredefinedStyle(style); };
    // Declared before it is assigned because the lambda refers to itself through the reference
    // capture for nested sections.
    NodeHandler check;
    check = [&](const XmlNode* child)
    {
        // The sections that arrays repeat hold styles too.
        if (NodeName(child) == "predefined-styles")
        {
            BuildArrayNodesWithCallback(child, mShared, check, 0);
            return;
        }
        PredefinedStylesCheck::CheckChild(child, remover);
    };
    BuildArrayNodesWithCallback(stylesNode, mShared, check, 0);
}

void UIBuilder::BuildTemplatesNode(const XmlNode* node)
{
    // The namespace has to be written out: inside the class the plain name would find this member
    // instead. Template files named in the section come back through LoadTemplateXmlFile.
    DeclarativeUI::BuildTemplatesNode(node, mShared,
                                      [this](const XmlNode* file) { LoadTemplateXmlFile(file); });
}

// Reads the constants and styles of an included file. The file counts as the current one while it
// is read, and the previous name is put back at the end so that an include inside an include
// returns to its caller's file.
void UIBuilder::LoadPredefXmlFile(const XmlNode* node)
{
    const std::string fileName = mShared.GetRequiredAttribute("filename", node, nullptr, "");
    const std::string previous = mIncludes.GetCurrentFile();
    const IncludeLoader::ReadingScope reading(mIncludes, mIncludes.FindInclude(fileName));
    mIncludes.SetCurrentFile(fileName);
    LoadedXmlDocument loaded = LoadIncludeFile(fileName);
    const XmlNode* root = loaded.mRoot;
    // The stored styles point into this document, so it must outlive this method. The root pointer
    // stays valid, since only the ownership moves.
    KeepDocumentUntilBuildEnds(std::move(loaded.mDocument));
    // Constants go before styles, because titles, loops and conditions in the styles may use them.
    BuildConstantsAndMacrosNode(FindChildElement(root, "constants"), true);
    BuildPredefinedStylesNode(FindChildElement(root, "predefined-styles"));
    mIncludes.SetCurrentFile(previous);
}

void UIBuilder::LoadTemplateXmlFile(const XmlNode* node)
{
    const std::string fileName = mShared.GetRequiredAttribute("filename", node, nullptr, "");
    const std::string previous = mIncludes.GetCurrentFile();
    const IncludeLoader::ReadingScope reading(mIncludes, mIncludes.FindInclude(fileName));
    mIncludes.SetCurrentFile(fileName);
    LoadedXmlDocument loaded = LoadIncludeFile(fileName);
    const XmlNode* root = loaded.mRoot;
    KeepDocumentUntilBuildEnds(std::move(loaded.mDocument));
    BuildConstantsAndMacrosNode(FindChildElement(root, "constants"), true);
    // Unlike the styles section of a style file, the templates section is required here.
    const XmlNode* templates = FindChildElement(root, "templates");
    if (templates == nullptr)
    {
        KESTAVO_THROW("template-xml-file: No node templates found");
    }
    BuildTemplatesNode(templates);
    mIncludes.SetCurrentFile(previous);
}

void UIBuilder::SelectSkin(const XmlNode*)
{
    LoadSkins();
}

// Rebuilds the skin list from the skins folder and then works out the current skin from the stored
// value. The old list, choice and constant are cleared first, so a repeated call does not mix old
// and new results.
void UIBuilder::LoadSkins()
{
    mCurrentSkin.clear();
    mSkins.clear();
    mShared.RemoveStringConstant(kSkinConstant);

    namespace fs = std::filesystem;
    fs::path folder;
    // The first resource path that has a skins folder wins; folders in later paths are not merged
    // in.
    for (const std::string& resources : Resources::GetInstance().GetResourcePaths())
    {
        std::error_code error;
        const fs::path candidate = fs::path(resources) / GetSkinsFolder();
        if (fs::is_directory(candidate, error))
        {
            folder = candidate;
            break;
        }
    }
    if (!folder.empty())
    {
        CLog::Log(kGui, LogLevel::Info, "Found skin folder: ", folder.string());
        std::set<std::string> subskins;
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty loop instead of an
        // exception.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError) || entry.path().extension().string() != ".xml")
            {
                continue;
            }
            SkinRecord record;
            // The file name without its extension is the skin's name: Dark.xml becomes "Dark". The
            // extension test is case-sensitive.
            record.mName = entry.path().stem().string();
            record.mDisplayName = record.mName;
            const LoadedXmlDocument loaded = LoadXmlDocument(entry.path().string());
            // A skin written for another syntax version is left out silently, so it can be neither
            // listed nor selected.
            if (loaded.mVersion != mShared.GetSyntaxVersion())
            {
                continue;
            }
            if (const XmlNode* skin = FindChildElement(loaded.mRoot, "skin"))
            {
                if (const XmlAttribute* display = FindAttribute(skin, "display-name"))
                {
                    record.mDisplayName = AttributeText(display);
                }
                for (const XmlNode* subskin = skin->first_node("subskin"); subskin != nullptr;
                     subskin = subskin->next_sibling("subskin"))
                {
                    const XmlAttribute* file = FindAttribute(subskin, "filename");
                    if (file == nullptr)
                    {
                        KESTAVO_THROW("Missing attribut filename which is mandatory for subskin");
                    }
                    // With several subskin elements the record keeps the last one, while the set
                    // collects them all for the removal below.
                    record.mSubskin = AttributeText(file);
                    subskins.insert(record.mSubskin);
                }
            }
            mSkins.push_back(std::move(record));
        }
        // A skin that another one names as its subskin is not offered by itself. This waits until
        // all files are read, because the subskin may come before the skin that names it.
        std::erase_if(mSkins,
                      [&](const SkinRecord& record) { return subskins.contains(record.mName); });
        // Directory order is unspecified, so sorting by name gives the same list on every run.
        std::sort(mSkins.begin(), mSkins.end(),
                  [](const SkinRecord& a, const SkinRecord& b) { return a.mName < b.mName; });
    }

    const std::optional<std::string> stored =
        mPresetManager != nullptr ? mPresetManager->GetSlotValue(kSkinConstant, 0) : std::nullopt;
    // Without a stored value, or without a preset manager, the constant stays undefined and
    // ReadDefaultSkin can still set it.
    if (!stored.has_value())
    {
        return;
    }
    // The stored text comes from host state: it is only compared, never used as a name itself.
    const auto found =
        std::find_if(mSkins.begin(), mSkins.end(),
                     [&](const SkinRecord& record)
                     { return record.mName == *stored || record.mSubskin == *stored; });
    if (found != mSkins.end())
    {
        mCurrentSkin = found->mName;
    }
    else if (mSlotIndex == 0)
    {
        KESTAVO_THROW("[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" +
                      *stored + ")");
    }
    else if (mSkins.size() == 1)
    {
        mCurrentSkin = mSkins.front().mName;
    }
    mShared.SetStringConstant(kSkinConstant, mCurrentSkin);
}

// Applies the default from the __SKIN__ macro, but only if LoadSkins found skins and no stored
// choice has set one. LoadSkins must therefore run first.
void UIBuilder::ReadDefaultSkin(const XmlNode* child)
{
    if (mSkins.empty())
    {
        CLog::Log(kGui, LogLevel::Notice,
                  "[UIBuilder] Found __SKIN__ macro definition but no skins are available. "
                  "Let's ignore it.");
        return;
    }
    if (!mCurrentSkin.empty())
    {
        return;
    }
    const std::string name =
        mShared.ResolveConstant(ReadRequiredAttribute("value", child, nullptr, ""));
    mCurrentSkin = name;
    // A value that the constant already has is left as it is.
    if (!mShared.GetStringConstants().contains(kSkinConstant))
    {
        mShared.SetStringConstant(kSkinConstant, name);
    }
    if (std::none_of(mSkins.begin(), mSkins.end(),
                     [&](const SkinRecord& record) { return record.mName == name; }))
    {
        KESTAVO_THROW("[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" + name +
                      ")");
    }
    // Slot 0 records the default, and only if nothing is stored yet, so an existing choice is not
    // overwritten. Because the check above throws, an invalid name is never saved.
    if (mSlotIndex == 0 && mPresetManager != nullptr &&
        !mPresetManager->GetSlotValue(kSkinConstant, 0).has_value())
    {
        mPresetManager->SetSlotValue(kSkinConstant, 0, name, true);
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
