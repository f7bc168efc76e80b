#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
/** Name-to-key maps of the catalogue's dimension tables, read once before the population writes
    preset rows. A later row with the same name replaces an earlier key. */
struct CatalogueKeyLookups
{
    /** (pack name, factory flag) -> Packs key. */
    std::map<std::pair<std::string, bool>, std::int32_t> packs;
    std::map<std::string, std::int32_t> soundDesigners;
    std::map<std::string, std::int32_t> artists;
    /** Name -> Types_V2 key. */
    std::map<std::string, std::int32_t> types;
    /** Name -> key of the older Types table. */
    std::map<std::string, std::int32_t> legacyTypes;
    /** (subtype name, Types_V2 key) -> Subtypes_V2 key. */
    std::map<std::pair<std::string, std::int32_t>, std::int32_t> subtypes;
    /** (characteristic name, characteristic type name) -> Characteristics key. */
    std::map<std::pair<std::string, std::string>, std::int32_t> characteristics;
};
} // namespace Kestavo::JuceKestavoLib
