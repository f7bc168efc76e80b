#pragma once

#include "XmlDocument.h"
#include "xml_tools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// A parsed GUI XML file: the document, its root element and its "syntax_version" (default 1).
struct LoadedXmlDocument
{
    std::unique_ptr<XmlDocument> mDocument;
    XmlNode* mRoot = nullptr;
    int32_t mVersion = 1;
};

// How a GUI build reads the files its main file includes. Includes are looked up by name in the
// resource search paths; a name must stay inside the folder it is found in, and the file must
// carry the main file's syntax version. The loader keeps the chain of files being read, so a
// file that includes itself (directly or through others) or includes nested deeper than
// kMaxIncludeDepth stop the build instead of the stack. Failures are CException.
// @thread message
class IncludeLoader
{
public:
    static constexpr size_t kMaxIncludeDepth = 16;

    // Reads and parses one file whole. Throws "Failed to read file " + path for a missing, empty
    // or unparsable file (a parse error keeps the parser's own text) and "File " + path +
    // " has no root node." for a document without element.
    static LoadedXmlDocument LoadXmlDocument(const std::string& path);

    // Relative names only, without "..", NUL or a leading separator; "\" counts as a separator.
    static bool IsIncludeNameAllowed(std::string_view name);

    // The file being read (the main file outside any include); includes set it for their duration.
    const std::string& GetCurrentFile() const { return mCurrentFile; }

    void SetCurrentFile(std::string path) { mCurrentFile = std::move(path); }

    // The main GUI file and the resources folder that messages make paths relative to.
    void SetMainFile(std::string guiPath, std::string resourcesFolder);

    // The path of an include: refused names throw "[XML] Include name not allowed: " + name, a
    // name found nowhere throws "template-xml-file: File " + name + " not found" (one text for
    // every kind of include), a name whose real path leaves the folder it was found in is refused.
    std::string FindInclude(const std::string& fileName) const;

    // FindInclude, LoadXmlDocument, then the syntax-version check against mainVersion.
    LoadedXmlDocument LoadIncludeFile(const std::string& fileName, int32_t mainVersion) const;

    // Loads an include, makes it the file being read while visitor runs on its root, then
    // restores the file being read (on success only, so a failure names the include) and
    // releases the document.
    void VisitIncludeRoot(const std::string& fileName, int32_t mainVersion,
                          const std::function<void(const XmlNode*)>& visitor);

    // Marks a file as being read while it lives; throws "[XML] Include cycle: " + path for a file
    // already being read or for more than kMaxIncludeDepth nested includes.
    class ReadingScope
    {
    public:
        ReadingScope(IncludeLoader& loader, const std::string& path);
        ~ReadingScope();

        ReadingScope(const ReadingScope&) = delete;
        ReadingScope& operator=(const ReadingScope&) = delete;

    private:
        IncludeLoader& mLoader;
    };

    // The path relative to the resources folder, with "/" separators.
    std::string MakeRelative(const std::string& path) const;

private:
    std::string mCurrentFile;
    std::string mMainFile;
    std::string mResourcesFolder;
    std::vector<std::string> mChain; // canonical paths of the includes being read
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
