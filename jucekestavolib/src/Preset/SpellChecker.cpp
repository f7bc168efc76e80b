/*
 * Builds a Hunspell checker from an affix file, a main dictionary and an optional extra one. The
 * names are first resolved to paths in the resources folders, and a path is tested before Hunspell
 * opens it. A failed lookup becomes an empty path, which that test refuses, so a missing file
 * needs no handling of its own.
 */
#include "Preset/SpellChecker.h"

#include "CLog.h"
#include "Resources.h"

#include <filesystem>
#include <hunspell/hunspell.hxx>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The found file's path, empty when no resources folder has it. */
std::string FindResourceFile(const std::string& name)
{
    std::string folder;
    if (!Resources::GetInstance().FindFile(name, folder, false))
    {
        return {};
    }
    // Joined without a separator, so the folder has to end in one.
    return folder + name;
}

bool IsReadableDictionary(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    std::error_code error;
    const std::filesystem::path file = std::filesystem::u8path(path);
    // With an error code this returns false for a missing file instead of throwing, and nothing is
    // logged here.
    if (!std::filesystem::is_regular_file(file, error))
    {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size == 0 || size > kMaxSpellDictionaryBytes)
    {
        CLog::Log("preset", LogLevel::Warning, "Spell checker: dictionary file ", path,
                  " is empty or too large, not read");
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<Hunspell> CreateSpellChecker()
{
    return CreateSpellCheckerFromFiles(FindResourceFile(kSpellAffixFile),
                                       FindResourceFile(kSpellDictionaryFile),
                                       FindResourceFile(kSpellExtraDictionaryFile));
}

std::unique_ptr<Hunspell> CreateSpellCheckerFromFiles(const std::string& affixPath,
                                                      const std::string& dictionaryPath,
                                                      const std::string& extraDictionaryPath)
{
    if (!IsReadableDictionary(affixPath) || !IsReadableDictionary(dictionaryPath))
    {
        return nullptr;
    }
    auto checker = std::make_unique<Hunspell>(affixPath.c_str(), dictionaryPath.c_str());
    // The test comes first, so add_dic gets only a path that passed it; a refusal costs the extra
    // words, and the checker is still returned.
    if (IsReadableDictionary(extraDictionaryPath) &&
        checker->add_dic(extraDictionaryPath.c_str()) != 0)
    {
        CLog::Log("preset", LogLevel::Warning, "Spell checker: extra dictionary ",
                  extraDictionaryPath, " not added");
    }
    return checker;
}
} // namespace Kestavo::JuceKestavoLib
