#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Hunspell;

namespace Kestavo::JuceKestavoLib
{
/** The dictionary files of the spell checker, relative to the resources folders. */
inline constexpr const char* kSpellAffixFile = "dictionary/en_US.aff";
inline constexpr const char* kSpellDictionaryFile = "dictionary/en_US.dic";
/** The instrument's own words (section and effect names) the English dictionary lacks. */
inline constexpr const char* kSpellExtraDictionaryFile = "dictionary/en_US_kestavo.dic";

/** A dictionary file larger than this is not read (Hunspell keeps all of it in memory). */
inline constexpr std::uintmax_t kMaxSpellDictionaryBytes = 64u * 1024u * 1024u;

/**
 * The spell checker of the preset texts and the tutorial texts: the three dictionary files
 * looked up with Resources::FindFile (the resources folder, then its search list), then the
 * checker made from them (CreateSpellCheckerFromFiles). Null when the affix or the dictionary
 * file is missing; no message of its own (the look-ups log theirs). @thread any (one checker
 * belongs to one thread at a time)
 */
std::unique_ptr<Hunspell> CreateSpellChecker();

/**
 * A checker of the affix and dictionary files with the extra dictionary added (ignored when it
 * is missing or refused). Null when the affix or the dictionary file is not a regular file of 1
 * to kMaxSpellDictionaryBytes bytes (an empty path included): a FIFO would block the reader, an
 * empty file gives Hunspell nothing to read. @thread any
 */
std::unique_ptr<Hunspell> CreateSpellCheckerFromFiles(const std::string& affixPath,
                                                      const std::string& dictionaryPath,
                                                      const std::string& extraDictionaryPath);
} // namespace Kestavo::JuceKestavoLib
