/*
 * Compares each element of a path with the listing of its parent folder, so a name that exists
 * only under another letter case ends in an exception. Check is the gate: it hands new paths to
 * CheckPathCase and remembers those that come back. A failing path throws before it is remembered,
 * so it is walked again next time.
 */
#include "lookandfeel/CaseChecker.h"

#include "CException.h"
#include "CLog.h"
#include "xml_tools.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
        {
            return false;
        }
    }
    return true;
}

std::string Utf8Of(const std::filesystem::path& path)
{
    return WideToUtf8(path.generic_wstring());
}
} // namespace

void CaseChecker::Check(const std::string& path)
{
    // The set is keyed by the text as given, so two spellings of one file are each walked.
    if (!mEnabled || mCheckedPaths.contains(path))
    {
        return;
    }
    CheckPathCase(Utf8ToWide(path));
    mCheckedPaths.insert(path);
}

void CaseChecker::Clear()
{
    mCheckedPaths.clear();
}

void CheckPathCase(const std::wstring& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(path), error).lexically_normal();
    fs::path prefix = absolute.root_path();
    for (const fs::path& element : absolute.relative_path())
    {
        // A trailing slash leaves an empty last element: "gui/" yields "gui" and "".
        if (element.empty())
        {
            continue;
        }
        const std::wstring wanted = element.wstring();
        std::wstring actual;
        bool found = false;
        // The error_code overloads don't throw; a prefix that can't be listed, such as a plain
        // file, ends the loop with nothing found.
        for (fs::directory_iterator it(prefix, error), end; !error && it != end;
             it.increment(error))
        {
            const std::wstring name = it->path().filename().wstring();
            if (EqualIgnoringCase(name, wanted))
            {
                actual = name;
                found = true;
                break;
            }
        }
        // Extended before the checks so that both messages include the failing element; the next
        // round lists this folder.
        prefix /= element;
        if (!found)
        {
            KESTAVO_THROW("Internal error: path doesn't exist: " + Utf8Of(prefix));
        }
        if (actual != wanted)
        {
            const std::string message = "Path " + Utf8Of(prefix) +
                                        " doesn't have the right case: expected " +
                                        WideToUtf8(actual);
            CLog::Log("gui", LogLevel::Error, message);
            KESTAVO_THROW(message);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
