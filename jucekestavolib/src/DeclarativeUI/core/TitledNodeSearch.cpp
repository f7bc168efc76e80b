#include "DeclarativeUI/core/TitledNodeSearch.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr int kMaxIncludeDepth = 16;

bool IsElement(const XmlNode* node)
{
    return node->type() == rapidxml::node_element;
}

void CollectInto(const XmlNode* node, std::string_view tag, std::vector<const XmlNode*>& out,
                 int depth)
{
    if (depth > SShared::kMaxNestingDepth)
    {
        KESTAVO_THROW("XML nesting deeper than " + std::to_string(SShared::kMaxNestingDepth) +
                      " levels at <" + std::string(node->name(), node->name_size()) + ">");
    }
    if (std::string_view(node->name(), node->name_size()) == tag)
    {
        out.push_back(node);
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (IsElement(child))
        {
            CollectInto(child, tag, out, depth + 1);
        }
    }
}

const XmlNode* FindTitled(const XmlNode* node, std::string_view title, const BasicShared& shared,
                          int depth)
{
    if (depth > SShared::kMaxNestingDepth)
    {
        KESTAVO_THROW("XML nesting deeper than " + std::to_string(SShared::kMaxNestingDepth) +
                      " levels at <" + std::string(node->name(), node->name_size()) + ">");
    }
    // Tolerant: a title that names a loop variable not yet defined simply does not match, so the
    // search can go on through the loops.
    std::string text =
        shared.SubstituteConstantsTolerant(AttributeText(FindAttribute(node, "title")));
    if (const size_t colon = text.find(':'); colon != std::string::npos)
    {
        text.resize(colon);
    }
    if (text == title)
    {
        return node;
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (IsElement(child))
        {
            if (const XmlNode* found = FindTitled(child, title, shared, depth + 1))
            {
                return found;
            }
        }
    }
    return nullptr;
}

// The title searched element by element, then through every iteration of every loop.
TitledNodeSearchResult SearchSection(const XmlNode* start, std::string_view title, SShared& shared,
                                     const std::string& fileName)
{
    TitledNodeSearchResult result;
    if (const XmlNode* found = FindNodeByTitle(start, title, shared))
    {
        result.mNode = found;
        result.mFileName = fileName;
        return result;
    }
    for (const XmlNode* loop : CollectNodesByTag(start, "for"))
    {
        std::vector<ForLoopVariable> variables;
        try
        {
            variables = ParseForLoops(loop, shared);
            for (;;)
            {
                bool all = true;
                for (ForLoopVariable& variable : variables)
                {
                    all = StepForLoop(variable, shared, true) && all;
                }
                if (!all)
                {
                    break;
                }
                if (const XmlNode* found = FindNodeByTitle(start, title, shared))
                {
                    result.mNode = found;
                    result.mFileName = fileName;
                    for (const ForLoopVariable& variable : variables)
                    {
                        result.mLoopValues[variable.mName] = variable.mCurrent;
                    }
                    break;
                }
            }
        }
        catch (const CException& error)
        {
            // A loop inside another one may read the outer loop's variables: on its own it
            // cannot be walked, and the search goes on without it.
            CLog::Log("gui", LogLevel::Debug, "The search of ", title, " skips a loop of ",
                      fileName, ": ", error.what());
        }
        for (ForLoopVariable& variable : variables)
        {
            FinishForLoop(variable, shared, true);
        }
        if (result.mNode != nullptr)
        {
            return result;
        }
    }
    return result;
}

TitledNodeSearchResult Collect(const std::string& folder, const std::string& fileName,
                               std::string_view title, std::string_view sectionName,
                               std::unique_ptr<XmlDocument>& holder, SShared& shared,
                               bool skipDirectSearch, bool recurse, int depth)
{
    if (depth > kMaxIncludeDepth)
    {
        KESTAVO_THROW("GUI XML includes nested more than " + std::to_string(kMaxIncludeDepth) +
                      " levels deep at file " + fileName);
    }
    TitledNodeSearchResult result;
    const std::string path =
        folder.empty() || folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    if (!ParseXmlDocumentFile(path, holder) || holder == nullptr)
    {
        return result;
    }
    // The GUI files' root is "rootnode" or, as the builder reads them, the first element.
    const XmlNode* root = holder->mDocument.first_node("rootnode");
    if (root == nullptr)
    {
        root = holder->mFirstNode;
    }
    if (root == nullptr || !IsElement(root))
    {
        return result;
    }
    const XmlNode* section = nullptr;
    if (sectionName.empty())
    {
        section = root->first_node();
        while (section != nullptr && !IsElement(section))
        {
            section = section->next_sibling();
        }
    }
    else
    {
        section = FindChildElement(root, sectionName);
    }
    if (section == nullptr)
    {
        section = root;
    }
    if (!skipDirectSearch)
    {
        result = SearchSection(section, title, shared, fileName);
        if (result.mNode != nullptr || !recurse)
        {
            return result;
        }
    }
    if (!recurse)
    {
        return result;
    }
    const XmlNode* components =
        sectionName == "components" ? section : FindChildElement(root, "components");
    std::vector<std::string> includes;
    if (components != nullptr)
    {
        for (const XmlNode* include : CollectNodesByTag(components, "xmlfile_component"))
        {
            includes.push_back(AttributeText(FindAttribute(include, "filename")));
        }
    }
    // Styles come from the style files the styles section reads first.
    if (sectionName == "predefined-styles" && section != root)
    {
        std::vector<std::string> styleFiles;
        for (const XmlNode* include : CollectNodesByTag(section, "predef-xml-file"))
        {
            styleFiles.push_back(AttributeText(FindAttribute(include, "filename")));
        }
        includes.insert(includes.begin(), styleFiles.begin(), styleFiles.end());
    }
    for (const std::string& include : includes)
    {
        result =
            Collect(folder, include, title, sectionName, holder, shared, false, false, depth + 1);
        if (result.mNode != nullptr)
        {
            return result;
        }
    }
    for (const std::string& include : includes)
    {
        result =
            Collect(folder, include, title, sectionName, holder, shared, true, true, depth + 1);
        if (result.mNode != nullptr)
        {
            return result;
        }
    }
    return {};
}
} // namespace

const XmlNode* FindNodeByTitle(const XmlNode* node, std::string_view title,
                               const BasicShared& shared)
{
    return node != nullptr ? FindTitled(node, title, shared, 0) : nullptr;
}

std::vector<const XmlNode*> CollectNodesByTag(const XmlNode* node, std::string_view tag)
{
    std::vector<const XmlNode*> found;
    if (node != nullptr)
    {
        CollectInto(node, tag, found, 0);
    }
    return found;
}

TitledNodeSearchResult CollectXmlComponentFiles(const std::string& folder,
                                                const std::string& fileName, std::string_view title,
                                                std::string_view sectionName,
                                                std::unique_ptr<XmlDocument>& holder,
                                                SShared& shared, bool skipDirectSearch,
                                                bool recurse)
{
    return Collect(folder, fileName, title, sectionName, holder, shared, skipDirectSearch, recurse,
                   0);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
