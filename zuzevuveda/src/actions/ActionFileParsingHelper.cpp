/*
 * Reads the constants block of an actions file into the shared build context, following its
 * includes, and converts attributes and normalized values for the action kinds. ActionIncludeState
 * holds what one read shares: the chain of open files, their folders and the set of files already
 * read. A Scope pushes a file on the chain and the folder list and pops both when it ends, so
 * names resolve against the innermost file. For an include the order is Resolve, Scope, MarkRead,
 * then parse: a file still open throws as a cycle, while one already closed is skipped.
 */
#include "actions/ActionFileParsingHelper.h"

#include "CException.h"
#include "KestavoProcessor/description/ContentParsingContext.h"
#include "Params/ParamLog.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The view points into the parsed document and is valid only as long as that lives. The length
// comes from the node, so the name need not be zero-terminated.
std::string_view NodeName(const XmlNode* node)
{
    return {node->name(), node->name_size()};
}

// Gives different spellings of one file the same text, so that "a/../b.xml" and "b.xml" in one
// folder compare equal. If the file system reports an error, the path is used as written.
std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

bool IsFile(const std::filesystem::path& path)
{
    // With an error code the check answers false for an unreadable path instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
} // namespace

ActionIncludeState::ActionIncludeState(std::string mainFolder)
    : mMainFolder(std::move(mainFolder))
{
}

const std::string& ActionIncludeState::GetCurrentFolder() const
{
    // The list is empty when no Scope was opened for the main file, as in the folder overload of
    // ParseActionConstants, and back() on an empty vector is undefined. The reference may dangle
    // once another Scope opens.
    return mFolders.empty() ? mMainFolder : mFolders.back();
}

std::string ActionIncludeState::Resolve(const std::string& fileName) const
{
    std::string name = fileName;
    // Names written with Windows separators, such as "sub\a.xml", are found on other systems too.
    std::replace(name.begin(), name.end(), '\\', '/');
    // The including file's folder comes first, so a file beside it wins over one of the same name
    // in the main folder.
    for (const std::string* folder : {&GetCurrentFolder(), &mMainFolder})
    {
        const std::filesystem::path candidate = std::filesystem::path(*folder) / name;
        if (IsFile(candidate))
        {
            return candidate.string();
        }
    }
    return {};
}

ActionIncludeState::Scope::Scope(ActionIncludeState& state, const std::string& path)
    : mState(state)
{
    // Both checks come before the pushes: the destructor does not run for a constructor that
    // throws, so entries pushed earlier would stay in the lists.
    const std::string canonical = CanonicalPath(path);
    for (const std::string& open : mState.mChain)
    {
        if (open == canonical)
        {
            KESTAVO_THROW("Include cycle: " + path + " includes itself");
        }
    }
    // The chain counts every open file. With the main file in it, as ActionsFileReader has it,
    // fifteen levels of include fit and the sixteenth throws.
    if (mState.mChain.size() >= kMaxIncludeDepth)
    {
        KESTAVO_THROW("Includes nested more than " + std::to_string(kMaxIncludeDepth) +
                      " levels deep at file " + path);
    }
    mState.mChain.push_back(canonical);
    // The folder is that of the path as resolved, not the canonical one, so includes of a linked
    // file are looked for beside the link.
    mState.mFolders.push_back(FolderOf(path));
}

ActionIncludeState::Scope::~Scope()
{
    // Scopes are local objects that end in reverse order, so the last entry of each list is the
    // one this Scope added.
    mState.mChain.pop_back();
    mState.mFolders.pop_back();
}

bool ActionIncludeState::MarkRead(const std::string& path, std::string_view kind)
{
    // The kind is part of the key: a file read for its constants can still be read once for its
    // actions.
    return mRead.insert(std::string(kind) + "\n" + CanonicalPath(path)).second;
}

bool ActionFileParsingHelper::ParseActionConstants(const XmlNode* root, SShared& shared,
                                                   const std::string& folder)
{
    ActionIncludeState includes(folder);
    return ParseActionConstants(root, shared, includes);
}

bool ActionFileParsingHelper::ParseActionConstants(const XmlNode* root, SShared& shared,
                                                   ActionIncludeState& includes)
{
    const XmlNode* constants = FindChildElement(root, "constants");
    if (constants == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = constants->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string_view tag = NodeName(child);
        if (tag == "xmlfile")
        {
            const std::string fileName =
                JuceKestavoLib::ReadRequiredAttribute("filename", child, nullptr, "");
            const std::string path = includes.Resolve(fileName);
            if (path.empty())
            {
                KESTAVO_THROW(
                    "Could not find file " +
                    (std::filesystem::path(includes.GetCurrentFolder()) / fileName).string());
            }
            // Lives until the end of this loop pass, also through the continue below. Marking the
            // file first would make a cycle look like a file already read and skip it silently.
            const ActionIncludeState::Scope scope(includes, path);
            if (!includes.MarkRead(path, "constants"))
            {
                continue;
            }
            std::unique_ptr<XmlDocument> document;
            if (!ParseXmlDocumentFile(path, document))
            {
                KESTAVO_THROW("Failed to read file " + path);
            }
            // Comments and other nodes ahead of the first element are passed over. The element may
            // have any name here, whereas an actions file needs "rootnode".
            const XmlNode* includedRoot = document->mFirstNode;
            while (includedRoot != nullptr && includedRoot->type() != rapidxml::node_element)
            {
                includedRoot = includedRoot->next_sibling();
            }
            if (includedRoot == nullptr)
            {
                KESTAVO_THROW("File " + path + " has no root node.");
            }
            ParseActionConstants(includedRoot, shared, includes);
            continue;
        }
        const std::string name = JuceKestavoLib::ReadRequiredAttribute("name", child, nullptr, "");
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
        {
            KESTAVO_THROW("Constants can't begin with a '-' or a number: " + name);
        }
        const XmlAttribute* value = FindAttribute(child, "value");
        const XmlAttribute* ignore = FindAttribute(child, "ignore-if-exists");
        const bool ignoreIfExists =
            ignore != nullptr && JuceKestavoLib::AttributeText(ignore) == "1";
        if (tag == "double")
        {
            if (value == nullptr)
            {
                JuceKestavoLib::ThrowRequiredAttribute("value", "");
            }
            // Only constants declared so far are known, including those of an xmlfile above, so
            // the order of the declarations matters.
            const double number = ArithmeticExpression::Evaluate(
                JuceKestavoLib::AttributeText(value), shared.GetDoubleConstants());
            shared.AddDoubleConstant(name, number, ignoreIfExists);
        }
        else if (tag == "string")
        {
            if (value == nullptr)
            {
                JuceKestavoLib::ThrowRequiredAttribute("value", "");
            }
            shared.AddStringConstant(name, JuceKestavoLib::AttributeText(value), ignoreIfExists);
        }
        else
        {
            KESTAVO_PARAM_LOG("gui", LogLevel::Error,
                              "[XML] Constants Node not supported in param xml: ", name);
            // Constants added before the unsupported child stay in the context.
            return false;
        }
    }
    return true;
}

std::string ActionFileParsingHelper::ReadRequired(const XmlNode* element, std::string_view name,
                                                  const SShared& shared, std::string_view context)
{
    return shared.GetRequiredAttribute(name, element, nullptr, context);
}

ParamId ActionFileParsingHelper::ReadParamId(const XmlNode* element, std::string_view name,
                                             const ParamIdResolver& resolver, const SShared& shared,
                                             std::string_view context)
{
    return resolver(ReadRequired(element, name, shared, context));
}

bool ActionFileParsingHelper::ReadBool(const XmlNode* element, std::string_view name,
                                       const SShared& shared, bool defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(element, name);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    return JuceKestavoLib::ReadConstantBool(attribute, shared.GetDoubleConstants());
}

double ActionFileParsingHelper::ReadLeadingNumber(std::string_view text)
{
    // The qualifier is needed: the bare name would find this method itself and recurse without
    // end.
    return ZuzevuvEda::ReadLeadingNumber(text);
}

uint32_t ActionFileParsingHelper::ItemIndex(float value, size_t count)
{
    if (count == 0)
    {
        return 0;
    }
    // With 4 items, 0.2 gives 0.8 and item 0, 0.5 gives 2.0 and item 2, and 1.0 gives 4.0, which
    // is limited to item 3.
    const float product = static_cast<float>(count) * value;
    // Not-a-number and negative products give the first item, large ones the last.
    if (!(product >= 1.0f))
    {
        return 0;
    }
    // The limit comes before the cast, because converting a float too large for the integer type
    // is undefined.
    if (product >= static_cast<float>(count - 1))
    {
        return static_cast<uint32_t>(count - 1);
    }
    return static_cast<uint32_t>(product);
}

float ActionFileParsingHelper::ItemValue(uint64_t index, size_t count)
{
    if (count <= 1)
    {
        return 0.0f;
    }
    return static_cast<float>(index) / static_cast<float>(count - 1);
}
} // namespace Kestavo::ZuzevuvEda
