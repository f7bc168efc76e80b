/*
 * Resolves include names to files, parses them and hands their root element to a visitor.
 * VisitIncludeRoot ties the steps together: FindInclude turns a name into a path, a ReadingScope
 * enters that path in the chain, LoadIncludeFile parses and checks the version, and the visitor
 * runs while the include is the current file. A visitor may call VisitIncludeRoot again, which is
 * how nesting grows the chain. SetMainFile supplies only the paths used in messages; the current
 * file is set separately.
 */
#include "DeclarativeUI/buildercore/IncludeLoader.h"

#include "CException.h"
#include "ConfinedLibraryPath.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
std::string WithForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string CanonicalOrEmpty(const std::filesystem::path& path)
{
    std::error_code error;
    // Accepts a path whose last parts do not exist. An error gives an empty string, which
    // FindInclude refuses and ReadingScope replaces with the path as given.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? std::string() : canonical.lexically_normal().string();
}

int32_t ReadSyntaxVersion(const XmlNode* root)
{
    return GetIntAttributeInRange("syntax_version", root, nullptr, 1, 2147483647);
}
} // namespace

LoadedXmlDocument IncludeLoader::LoadXmlDocument(const std::string& path)
{
    LoadedXmlDocument loaded;
    if (!ParseXmlDocumentFile(path, loaded.mDocument) || loaded.mDocument == nullptr)
    {
        KESTAVO_THROW("Failed to read file " + path);
    }
    XmlNode* node = loaded.mDocument->mFirstNode;
    while (node != nullptr && node->type() != rapidxml::node_element)
    {
        node = node->next_sibling();
    }
    if (node == nullptr)
    {
        KESTAVO_THROW("File " + path + " has no root node.");
    }
    // Points into the tree owned by mDocument, so it is valid only while the document lives.
    loaded.mRoot = node;
    loaded.mVersion = ReadSyntaxVersion(node);
    return loaded;
}

bool IncludeLoader::IsIncludeNameAllowed(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
    {
        return false;
    }
    const std::string normalized = WithForwardSlashes(std::string(name));
    // A drive ("C:") names a place of its own, as an absolute path does.
    if (normalized.size() > 1 && normalized[1] == ':')
    {
        return false;
    }
    return ConfinedLibraryPath::IsRelativeBelow(normalized);
}

void IncludeLoader::SetMainFile(std::string guiPath, std::string resourcesFolder)
{
    mMainFile = std::move(guiPath);
    mResourcesFolder = std::move(resourcesFolder);
}

std::string IncludeLoader::FindInclude(const std::string& fileName) const
{
    if (!IsIncludeNameAllowed(fileName))
    {
        KESTAVO_THROW("[XML] Include name not allowed: " + fileName);
    }
    const std::string name = WithForwardSlashes(fileName);
    std::string folder;
    if (!Resources::GetInstance().FindFile(name, folder, true) || folder.empty())
    {
        KESTAVO_THROW("template-xml-file: File " + fileName + " not found");
    }
    // A link inside the folder may point anywhere: the real path must stay under the folder.
    const std::string realFolder = CanonicalOrEmpty(folder);
    const std::string realFile = CanonicalOrEmpty(std::filesystem::path(folder) / name);
    // The prefix must end at a separator: with folder "/res/gui", the file "/res/gui2/a.xml"
    // shares all 8 characters, but the one at index 8 is "2", so it is refused.
    if (realFolder.empty() || realFile.size() <= realFolder.size() ||
        realFile.compare(0, realFolder.size(), realFolder) != 0 ||
        (realFolder.back() != '/' && realFile[realFolder.size()] != '/'))
    {
        KESTAVO_THROW("[XML] Include name not allowed: " + fileName);
    }
    return folder + name;
}

LoadedXmlDocument IncludeLoader::LoadIncludeFile(const std::string& fileName,
                                                 int32_t mainVersion) const
{
    const std::string path = FindInclude(fileName);
    LoadedXmlDocument loaded = LoadXmlDocument(path);
    if (loaded.mVersion != mainVersion)
    {
        KESTAVO_THROW("The file has an incompatible syntax version.\n  " + MakeRelative(mMainFile) +
                      " uses version " + std::to_string(mainVersion) + ".\n  " +
                      MakeRelative(path) + " uses version " + std::to_string(loaded.mVersion) +
                      ".\n");
    }
    return loaded;
}

void IncludeLoader::VisitIncludeRoot(const std::string& fileName, int32_t mainVersion,
                                     const std::function<void(const XmlNode*)>& visitor)
{
    const std::string path = FindInclude(fileName);
    // Entered before parsing, so a file already in the chain is refused without being read again.
    // The scope leaves the chain on return and on a throw alike.
    const ReadingScope scope(*this, path);
    const LoadedXmlDocument loaded = LoadIncludeFile(fileName, mainVersion);
    const std::string previous = mCurrentFile;
    mCurrentFile = path;
    visitor(loaded.mRoot);
    mCurrentFile = previous;
}

IncludeLoader::ReadingScope::ReadingScope(IncludeLoader& loader, const std::string& path)
    : mLoader(loader)
{
    // Canonical form makes two spellings of one file compare equal in the chain.
    std::string canonical = CanonicalOrEmpty(path);
    if (canonical.empty())
    {
        canonical = path;
    }
    const bool inChain =
        std::find(mLoader.mChain.begin(), mLoader.mChain.end(), canonical) != mLoader.mChain.end();
    // Checked before the push: 16 entries may stand, and a seventeenth include throws with the
    // same text as a real cycle.
    if (inChain || mLoader.mChain.size() >= kMaxIncludeDepth)
    {
        KESTAVO_THROW("[XML] Include cycle: " + path);
    }
    // The push comes last, so a constructor that throws leaves the chain unchanged; its destructor
    // does not run.
    mLoader.mChain.push_back(std::move(canonical));
}

IncludeLoader::ReadingScope::~ReadingScope()
{
    mLoader.mChain.pop_back();
}

std::string IncludeLoader::MakeRelative(const std::string& path) const
{
    const std::string file = WithForwardSlashes(path);
    if (mResourcesFolder.empty())
    {
        return file;
    }
    // Works on the text alone, without touching the disk. An empty result means no relative form
    // exists, for example between an absolute and a relative path.
    const std::filesystem::path relative =
        std::filesystem::path(file).lexically_relative(WithForwardSlashes(mResourcesFolder));
    if (relative.empty())
    {
        return file;
    }
    return WithForwardSlashes(relative.generic_string());
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
