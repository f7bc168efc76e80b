/*
 * Finds user and shared folders from the environment, the XDG settings and the password database,
 * takes paths apart as text, and locates the running module and executable. The folder lookups
 * trim trailing separators, so callers can append "/" and a name. The functions that split a path
 * accept both '/' and '\\' and never look at the disk.
 */
#include "PathTools.h"

#include "ConfinedLibraryPath.h"
#include "StringTools.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// "/data//" becomes "/data", and "//" becomes "/".
std::string TrimTrailingSeparators(std::string text)
{
    // The root "/" stays itself.
    while (text.size() > 1 && IsSeparator(text.back()))
    {
        text.pop_back();
    }
    return text;
}

// An unset variable and an empty one both give an empty string, so callers need a single test.
std::string GetEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// HOME comes first; the password database is asked only when it is unset or empty. The result is
// empty when neither names a folder.
std::string GetHomeFolder()
{
    std::string home = GetEnvironment("HOME");
    if (home.empty())
    {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        {
            home = entry->pw_dir;
        }
    }
    return TrimTrailingSeparators(home);
}

/** Reads XDG_<key>_DIR from user-dirs.dirs, expanding a leading $HOME; empty when absent. */
std::string ReadUserDir(const std::string& key, const std::string& home)
{
    std::string configHome = GetEnvironment("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
    {
        configHome = home + "/.config";
    }
    // When the file cannot be opened, the loop body never runs and the result is empty, which
    // makes the caller use its default folder.
    std::ifstream file(configHome + "/user-dirs.dirs");
    const std::string prefix = "XDG_" + key + "_DIR=";
    std::string line;
    while (std::getline(file, line))
    {
        // rfind with position 0 tests only the start of the line, so a line that begins with '#'
        // or a space does not match.
        if (line.rfind(prefix, 0) != 0)
        {
            continue;
        }
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0)
        {
            // 5 is the length of "$HOME": with home "/home/u", "$HOME/Desk" becomes
            // "/home/u/Desk".
            value = home + value.substr(5);
        }
        // A value that is not absolute is passed over and the search goes on, so the first usable
        // line wins.
        if (!value.empty() && value.front() == '/')
        {
            return TrimTrailingSeparators(value);
        }
    }
    return {};
}
} // namespace

bool GetKnownFolderPath(KnownFolder folder, std::string& out)
{
    out.clear();
    if (folder == KnownFolder::ProgramData)
    {
        // This variable takes precedence over the XDG one and the home folder.
        // GetSharedDataFolders tests it too and gives no folders while it is set.
        std::string root = GetEnvironment(kDataRootVariable);
        if (root.empty())
        {
            root = GetEnvironment("XDG_DATA_HOME");
            // The XDG rules ignore relative values.
            if (root.empty() || root.front() != '/')
            {
                const std::string home = GetHomeFolder();
                if (home.empty())
                {
                    return false;
                }
                root = home + "/.local/share";
            }
        }
        out = TrimTrailingSeparators(root);
        return true;
    }
    const std::string home = GetHomeFolder();
    if (home.empty())
    {
        return false;
    }
    switch (folder)
    {
        case KnownFolder::Desktop:
            out = ReadUserDir("DESKTOP", home);
            if (out.empty())
            {
                out = home + "/Desktop";
            }
            return true;
        case KnownFolder::Downloads:
            out = ReadUserDir("DOWNLOAD", home);
            if (out.empty())
            {
                out = home + "/Downloads";
            }
            return true;
        case KnownFolder::Documents:
            out = ReadUserDir("DOCUMENTS", home);
            if (out.empty())
            {
                out = home + "/Documents";
            }
            return true;
        case KnownFolder::Profile:
        // ProgramData has already returned above, so only Profile gets here.
        case KnownFolder::ProgramData:
            out = home;
            return true;
    }
    return false;
}

std::string GetModeFilePath(std::string_view word)
{
    std::string root;
    // The word becomes part of a file name, so it is checked before the path is built. The word
    // "x" gives "/Kestavo/xmode.txt" under the data root.
    if (!IsSafePathComponent(word) || !GetKnownFolderPath(KnownFolder::ProgramData, root) ||
        root.empty())
    {
        return {};
    }
    return root + "/Kestavo/" + std::string(word) + "mode.txt";
}

std::vector<std::string> GetSharedDataFolders()
{
    std::vector<std::string> folders;
    if (!GetEnvironment(kDataRootVariable).empty())
    {
        return folders;
    }
    std::string dirs = GetEnvironment("XDG_DATA_DIRS");
    if (dirs.empty())
    {
        // The XDG default for a variable that is unset or empty.
        dirs = "/usr/local/share:/usr/share";
    }
    for (const auto& dir : SplitString(dirs, ":"))
    {
        if (dir.front() == '/')
        {
            folders.push_back(TrimTrailingSeparators(dir));
        }
    }
    return folders;
}

// Trailing separators go first, so "/a/b/" gives "/a", the parent, and not "/a/b". Backslashes
// come back as '/': "a\b\c" gives "a/b". A bare "name" gives "", just as "/name" does.
std::string GetFolderOfPath(std::string_view path)
{
    std::string text(path);
    while (!text.empty() && IsSeparator(text.back()))
    {
        text.pop_back();
    }
    for (char& c : text)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    const size_t last = text.rfind('/');
    if (last == std::string::npos)
    {
        return {};
    }
    // "/name" gives "", so that folder + "/" + name rebuilds the path.
    return text.substr(0, last);
}

// Unlike GetFolderOfPath, this does not drop a trailing separator first: "/a/b/" gives "". Callers
// that may pass one trim it beforehand, as GetDataParentFolder does.
std::string GetFileName(std::string_view path)
{
    const size_t last = path.find_last_of("/\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string RemoveExtension(std::string_view path)
{
    const size_t lastSeparator = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "/a.b/c" has no extension and stays
    // whole. Otherwise the last dot counts, so "x.tar.gz" gives "x.tar".
    if (dot == std::string_view::npos ||
        (lastSeparator != std::string_view::npos && dot < lastSeparator))
    {
        return std::string(path);
    }
    return std::string(path.substr(0, dot));
}

// Splits at the same dot as RemoveExtension, so the two results joined give the path again. The
// dot is included: "x.wav" gives ".wav", and "/a/.rc" gives ".rc".
std::string GetExtension(std::string_view path)
{
    const size_t lastSeparator = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos ||
        (lastSeparator != std::string_view::npos && dot < lastSeparator))
    {
        return {};
    }
    return std::string(path.substr(dot));
}

std::string GetLowerCaseExtension(std::string_view path)
{
    std::string extension = GetExtension(path);
    for (char& c : extension)
    {
        // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 characters stay
        // intact.
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

std::string GetDyLibFullPath()
{
    Dl_info info{};
    // Looks up the address of this very function, which yields the module this code is linked
    // into: a shared object when it lives in one, not the program that loaded it.
    if (dladdr(reinterpret_cast<const void*>(&GetDyLibFullPath), &info) == 0 ||
        info.dli_fname == nullptr)
    {
        std::fprintf(stderr, "dladdr returned 0\n");
        return GetHostFullPath();
    }
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr)
    {
        // The main executable may be reported by its bare name.
        return info.dli_fname[0] == '/' ? std::string(info.dli_fname) : GetHostFullPath();
    }
    std::string path(resolved);
    UppercaseDriveLetter(path);
    return path;
}

std::string GetHostFullPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
    {
        std::fprintf(stderr, "GetHostFullPath failed\n");
        return {};
    }
    // readlink writes no terminating zero, so the returned length has to bound the string.
    return std::string(buffer, static_cast<size_t>(length));
}

void UppercaseDriveLetter(std::string& path)
{
    // "c:\x" becomes "C:\x"; "c:x", without a separator, stays as it is. The cast to unsigned char
    // matters because toupper is undefined for negative values other than EOF.
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]))
    {
        path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    }
}

std::string GetPathSeparator()
{
    return "/";
}

// For "/a/data/x.wav" the folder is first "/a/data"; its name is "data", so the result is "/a" and
// true. For "/a/b/x.wav" the folder stays "/a/b" and the result is false. `folder` is written in
// both cases.
bool GetDataParentFolder(std::string_view filePath, std::string& folder)
{
    folder = GetFolderOfPath(filePath);
    if (GetFileName(TrimTrailingSeparators(folder)) == "data")
    {
        folder = GetFolderOfPath(folder);
        return true;
    }
    return false;
}

bool PathExists(const std::string& path)
{
    struct stat status
    {
    };

    // stat follows symbolic links, so a link whose target is gone counts as missing. Folders count
    // as existing, as files do.
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}
} // namespace Kestavo
