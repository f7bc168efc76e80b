/*
 * Finds the element with a given title in a GUI document and, when asked, in the files it
 * includes. Collect opens a file, picks its section and gathers its template declarations;
 * SearchSection then walks that section with loops and templates expanded and, if that finds
 * nothing, compares titles in the elements as written. A hit inside a template body is reported as
 * the outermost instance, with the constants that surrounded it. The caller's context is only
 * read. The file being searched sits in one holder that the next file replaces, so node pointers
 * into it do not survive that step.
 */
#include "DeclarativeUI/core/TitledNodeSearch.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/ComponentTemplateDefinition.h"
#include "DeclarativeUI/core/XmlNodeNames.h"
#include "Utils/XMLUtils.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Limits both the GUI includes and the template files: levels 0 to 16 pass and 17 throws, which
// also ends a chain of files that include each other.
constexpr int kMaxIncludeDepth = 16;

std::string_view ElementName(const XmlNode* node)
{
    return std::string_view(node->name(), node->name_size());
}

// The GUI files' root is "rootnode" or, as the builder reads them, the first element.
const XmlNode* RootOf(const XmlDocument& document)
{
    const XmlNode* root = document.mDocument.first_node("rootnode");
    if (root == nullptr)
    {
        root = document.mFirstNode;
    }
    return root != nullptr && IsElement(root) ? root : nullptr;
}

// Appends matches in document order, the starting node included, and goes on below a match, so
// matches nested in one another are all collected.
void CollectInto(const XmlNode* node, std::string_view tag, std::vector<const XmlNode*>& out,
                 int depth)
{
    // The start is level 0, so 256 levels below it pass; the limit bounds the recursion on the
    // stack.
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
    // Only the part before the first colon is compared: "Gain:2" matches "Gain", and a searched
    // title that itself contains a colon matches nothing.
    if (const size_t colon = text.find(':'); colon != std::string::npos)
    {
        text.resize(colon);
    }
    if (text == title)
    {
        return node;
    }
    // An earlier child's whole subtree is searched before the next child, so the first match in
    // document order wins.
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

// The "templates" sections the searched files declare, with the documents of their
// "template-xml-file" files, which live as long as the search.
struct TemplateSources
{
    std::string mFolder;
    std::vector<const XmlNode*> mSections;
    // From a "template-xml-file" element to the "templates" section of the file it names; both
    // nodes live in documents that other members or the caller keep alive.
    std::map<const XmlNode*, const XmlNode*> mFileSections;
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;

    void Add(const XmlNode* section, int depth)
    {
        if (section == nullptr ||
            std::find(mSections.begin(), mSections.end(), section) != mSections.end())
        {
            return;
        }
        // Sections of nested files are not listed, because Declare reaches them through
        // mFileSections and would otherwise declare them a second time.
        if (depth == 0)
        {
            mSections.push_back(section);
        }
        // Every file is parsed into a new document, so the pointer check above cannot recognise a
        // file that comes round again; this limit ends such a cycle.
        if (depth > kMaxIncludeDepth)
        {
            KESTAVO_THROW("template-xml-file: files nested more than " +
                          std::to_string(kMaxIncludeDepth) + " levels deep");
        }
        for (const XmlNode* child = section->first_node("template-xml-file"); child != nullptr;
             child = child->next_sibling("template-xml-file"))
        {
            const std::string fileName = AttributeText(FindAttribute(child, "filename"));
            std::unique_ptr<XmlDocument> document;
            // File names are relative to the one folder of the search, even inside a nested
            // template file. The slash is added only where it is missing: "gui" and "a.xml" give
            // "gui/a.xml".
            const std::string path = mFolder.empty() || mFolder.back() == '/'
                                         ? mFolder + fileName
                                         : mFolder + "/" + fileName;
            // A file that has no name or cannot be read gets no entry in mFileSections, and the
            // loader in Declare then passes over its element.
            if (fileName.empty() || !ParseXmlDocumentFile(path, document) || document == nullptr)
            {
                continue;
            }
            const XmlNode* root = RootOf(*document);
            const XmlNode* templates =
                root != nullptr ? FindChildElement(root, "templates") : nullptr;
            // Moving the unique_ptr leaves the document itself in place, so the pointer to its
            // templates section stays valid, also when the vector grows.
            mDocuments.push_back(std::move(document));
            if (templates != nullptr)
            {
                mFileSections[child] = templates;
                Add(templates, depth + 1);
            }
        }
    }

    // Declares every template into the walk's context, as the builder's templates sections do.
    void Declare(SShared& walk) const
    {
        // The handler passes itself on for files that name further files, so it captures its own
        // variable by reference; neither it nor a copy may be called after Declare returns.
        NodeHandler loader;
        loader = [this, &walk, &loader](const XmlNode* fileElement)
        {
            if (const auto found = mFileSections.find(fileElement); found != mFileSections.end())
            {
                BuildTemplatesNode(found->second, walk, loader);
            }
        };
        for (const XmlNode* section : mSections)
        {
            BuildTemplatesNode(section, walk, loader);
        }
    }
};

// Thrown through the builder's walk once the title is met: the walk's context is thrown away.
struct FoundTitle
{
};

// One section walked the way the builder walks it, in a context of its own.
class SectionWalk
{
public:
    // Works on copies of the base context's syntax version and constants, so what loops and
    // templates set never reaches the base. Other settings, such as the slot index, keep their
    // defaults in the walk's context.
    SectionWalk(const SShared& base, const TemplateSources& templates, std::string_view title)
        : mBase(base)
        , mTitle(title)
    {
        mWalk.SetSyntaxVersion(base.GetSyntaxVersion());
        for (const auto& [name, value] : base.GetStringConstants())
        {
            mWalk.AddStringConstant(name, value, true);
        }
        for (const auto& [name, value] : base.GetDoubleConstants())
        {
            mWalk.AddDoubleConstant(name, value, true);
        }
        for (const auto& [name, value] : base.GetColorConstants())
        {
            mWalk.AddColorConstant(name, value, true);
        }
        templates.Declare(mWalk);
        // The handler keeps this pointer, so the object must stay where it was constructed.
        mHandler = [this](const XmlNode* element) { Visit(element); };
    }

    // True when the title was met; the result is then filled (its file name left to the caller).
    bool Run(const XmlNode* section, const std::string& fileName)
    {
        // A hit leaves all nested levels of the walk at once as FoundTitle. It is not a
        // CException, so it cannot end up in the handler that logs a failed walk.
        try
        {
            BuildArrayNodesWithCallback(section, mWalk, mHandler,
                                        BuildArrayOption::kNumericAsDouble);
        }
        catch (const FoundTitle&)
        {
            return true;
        }
        catch (const CException& error)
        {
            // The builder would stop there too: the rest of the section is searched by titles.
            CLog::Log("gui", LogLevel::Notice, "The search of ", mTitle, " stops walking ",
                      fileName, ": ", error.what());
        }
        return false;
    }

    TitledNodeSearchResult& Result() { return mResult; }

private:
    // Receives each element the walk hands on and walks its children with the same handler, so
    // loops and templates are expanded at every level it enters.
    void Visit(const XmlNode* element)
    {
        const std::vector<SShared::TemplateInstanceEntry>& instances = mWalk.GetTemplateInstances();
        // The element alone does not identify an instance: in a loop of two passes it is the same
        // element twice, but with a new serial and changed loop values, so the values have to be
        // taken again.
        if (!instances.empty() &&
            (instances.front().mElement != mInstance || instances.front().mSerial != mSerial))
        {
            // The values of the instance's surroundings, without its own parameters.
            mInstance = instances.front().mElement;
            mSerial = instances.front().mSerial;
            mInstanceValues = TitledNodeSearchResult();
            TakeValues(mInstanceValues);
            // Looks up the template through mInstance, which therefore has to be set before this
            // call.
            DropTemplateParameters(mInstanceValues);
        }
        else if (instances.empty())
        {
            mInstance = nullptr;
        }
        if (TitleOf(element) == mTitle)
        {
            // The element met here belongs to a template body, so the instance in the searched
            // section stands for it. Its text is printed now because the template documents do not
            // outlast the search.
            if (mInstance != nullptr)
            {
                mResult = std::move(mInstanceValues);
                mResult.mNode = mInstance;
                mResult.mTemplateId = InstanceId(mInstance);
                mResult.mMadeText = PrintXmlNode(element);
            }
            else
            {
                mResult.mNode = element;
                TakeValues(mResult);
            }
            throw FoundTitle{};
        }
        // The includes are searched file by file afterwards.
        if (ElementName(element) != "xmlfile_component")
        {
            BuildArrayNodesWithCallback(element, mWalk, mHandler,
                                        BuildArrayOption::kNumericAsDouble);
        }
    }

    std::string TitleOf(const XmlNode* element) const
    {
        std::string text =
            mWalk.SubstituteConstantsTolerant(AttributeText(FindAttribute(element, "title")));
        if (const size_t colon = text.find(':'); colon != std::string::npos)
        {
            text.resize(colon);
        }
        return text;
    }

    // Drops the first nine characters of the tag: a tag of 13 characters leaves its last four. The
    // minimum keeps substr from throwing on a shorter tag, which gives an empty id.
    static std::string InstanceId(const XmlNode* instance)
    {
        const std::string_view name = ElementName(instance);
        return std::string(name.substr(std::min<size_t>(name.size(), 9)));
    }

    // The constants that differ from the searched context's: what the directives set.
    void TakeValues(TitledNodeSearchResult& into) const
    {
        // If the base has no "i" and the loop has set it to 2, "i" is recorded; if the base
        // already holds the same value, it is left out, as the base supplies it.
        for (const auto& [name, value] : mWalk.GetStringConstants())
        {
            const auto before = mBase.GetStringConstants().find(name);
            if (before == mBase.GetStringConstants().end() || before->second != value)
            {
                into.mLoopValues[name] = value;
            }
        }
        for (const auto& [name, value] : mWalk.GetDoubleConstants())
        {
            const auto before = mBase.GetDoubleConstants().find(name);
            if (before == mBase.GetDoubleConstants().end() || before->second != value)
            {
                into.mDoubleValues[name] = value;
            }
        }
        for (const auto& [name, value] : mWalk.GetColorConstants())
        {
            const auto before = mBase.GetColorConstants().find(name);
            if (before == mBase.GetColorConstants().end() || before->second != value)
            {
                into.mColourValues[name] = value;
            }
        }
    }

    // The outermost instance's parameters are its own, not its surroundings'.
    void DropTemplateParameters(TitledNodeSearchResult& values) const
    {
        const ComponentTemplateDefinition* definition =
            mWalk.FindComponentTemplate(InstanceId(mInstance));
        // Without a definition the parameter names are unknown, and the values stay as taken.
        if (definition == nullptr)
        {
            return;
        }
        for (const TemplateAttribute& attribute : definition->GetAttributes())
        {
            // A string parameter may be stored under its plain name or in its reference form, so
            // for "size" both "size" and "${size}" are removed.
            values.mLoopValues.erase(attribute.mName);
            values.mLoopValues.erase("${" + attribute.mName + "}");
            values.mDoubleValues.erase(attribute.mName);
            values.mColourValues.erase(attribute.mName);
        }
    }

    // Held by reference and compared against during the walk, so the base context has to outlive
    // this object.
    const SShared& mBase;
    std::string mTitle;
    SShared mWalk;
    NodeHandler mHandler;
    const XmlNode* mInstance = nullptr;
    // Has a meaning only while mInstance is not null.
    uint64_t mSerial = 0;
    TitledNodeSearchResult mInstanceValues;
    TitledNodeSearchResult mResult;
};

// The title searched as the builder walks the section, then element by element as written.
TitledNodeSearchResult SearchSection(const XmlNode* start, std::string_view title, SShared& shared,
                                     const TemplateSources& templates, const std::string& fileName)
{
    SectionWalk walk(shared, templates, title);
    if (walk.Run(start, fileName))
    {
        TitledNodeSearchResult result = std::move(walk.Result());
        result.mFileName = fileName;
        return result;
    }
    TitledNodeSearchResult result;
    // Also reached after a walk that broke off with an error. This search starts at the section
    // element itself and fills only the node and the file name, since no loop or template was
    // expanded.
    if (const XmlNode* found = FindNodeByTitle(start, title, shared))
    {
        result.mNode = found;
        result.mFileName = fileName;
    }
    return result;
}

// Searches one file and, with recurse, its includes. On a hit, holder keeps the document the found
// node points into. skipDirectSearch serves files whose own section has already been searched and
// whose includes are still to come.
TitledNodeSearchResult Collect(const std::string& folder, const std::string& fileName,
                               std::string_view title, std::string_view sectionName,
                               std::unique_ptr<XmlDocument>& holder, SShared& shared,
                               TemplateSources& templates, bool skipDirectSearch, bool recurse,
                               int depth)
{
    if (depth > kMaxIncludeDepth)
    {
        KESTAVO_THROW("GUI XML includes nested more than " + std::to_string(kMaxIncludeDepth) +
                      " levels deep at file " + fileName);
    }
    TitledNodeSearchResult result;
    const std::string path =
        folder.empty() || folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    // An unreadable file counts as one without the title, so the search goes on with the next
    // include.
    if (!ParseXmlDocumentFile(path, holder) || holder == nullptr)
    {
        return result;
    }
    const XmlNode* root = RootOf(*holder);
    if (root == nullptr)
    {
        return result;
    }
    const XmlNode* section = nullptr;
    // An empty section name selects the first child element of the root; a name that is not found
    // falls back to the whole root below.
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
    // The templates a file declares stay declared for the files searched after it, as they do
    // while the builder reads them. The file's document goes with the next file searched: the
    // templates are read from a document of their own.
    if (FindChildElement(root, "templates") != nullptr)
    {
        std::unique_ptr<XmlDocument> kept;
        if (ParseXmlDocumentFile(path, kept) && kept != nullptr)
        {
            const XmlNode* keptRoot = RootOf(*kept);
            const XmlNode* keptSection =
                keptRoot != nullptr ? FindChildElement(keptRoot, "templates") : nullptr;
            // The document is stored before its section is added, as the section pointer must stay
            // valid until the search ends.
            templates.mDocuments.push_back(std::move(kept));
            templates.Add(keptSection, 0);
        }
    }
    if (!skipDirectSearch)
    {
        result = SearchSection(section, title, shared, templates, fileName);
        if (result.mNode != nullptr || !recurse)
        {
            return result;
        }
    }
    if (!recurse)
    {
        return result;
    }
    // When "components" was asked for but the file has none, section is the root, and includes are
    // gathered from the whole file.
    const XmlNode* components =
        sectionName == "components" ? section : FindChildElement(root, "components");
    // The names are copied out first: the searches below replace the document in holder, after
    // which root, section and components no longer point to anything valid.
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
    // The first pass looks only into the directly included files, the second only into what those
    // include. If the main file includes A and B, and A includes C, the order is A, B, C, so a
    // title in both B and C is found in B.
    for (const std::string& include : includes)
    {
        result = Collect(folder, include, title, sectionName, holder, shared, templates, false,
                         false, depth + 1);
        if (result.mNode != nullptr)
        {
            return result;
        }
    }
    // Each include is parsed again here, because holder has moved on to other files since the
    // first pass.
    for (const std::string& include : includes)
    {
        result = Collect(folder, include, title, sectionName, holder, shared, templates, true, true,
                         depth + 1);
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
    // The pointers refer to the searched document and are valid only as long as it lives; a null
    // node gives an empty list.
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
    // Lives for this one call, so the template documents are gone when it returns. The result's
    // node points into the document in holder, which the caller has to keep as long as it uses the
    // node.
    TemplateSources templates;
    templates.mFolder = folder;
    return Collect(folder, fileName, title, sectionName, holder, shared, templates,
                   skipDirectSearch, recurse, 0);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
