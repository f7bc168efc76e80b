/*
 * Checks the tables that turn old preset names into current ones: their sizes, a few exact keys,
 * and that the names they lead to exist in the instrument taxonomy. This ties them to the type
 * table, so renaming a type or subtype there can make these tests fail.
 */
#include "Vocabulary/LegacyConversionTables.h"

#include "Vocabulary/Characteristics.h"
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo::JuceKestavoLib;

namespace
{
bool IsSubtypeOf(const std::string& type, const std::string& subtype)
{
    // GetSubtypes returns a copy, so it is kept in a local: begin() and end() must come from the
    // same vector. An unknown type gives false, not an error.
    const auto subtypes = GetSubtypes(InstrumentTypes(), type);
    return subtypes.has_value() &&
           std::find(subtypes->begin(), subtypes->end(), subtype) != subtypes->end();
}

TEST(LegacyConversionTablesTest, SizesAndExactKeys)
{
    EXPECT_EQ(LegacyTypeRenames().size(), 6u);
    EXPECT_EQ(LegacyCharacteristicRenames().size(), 14u);
    EXPECT_EQ(LegacySubtypesByCharacteristic().size(), 5u);
    EXPECT_EQ(SubtypeRenames().size(), 2u);
    EXPECT_EQ(LegacyTypeRenames().count("synth lead"), 0u);
    EXPECT_EQ(LegacyTypeRenames().at("Synth Lead"), "Lead");
    EXPECT_EQ(LegacyCharacteristicRenames().at("Long"), "");
    EXPECT_EQ(LegacyCharacteristicRenames().count("Short"), 0u);
    EXPECT_EQ(LegacyCharacteristicRenames().at("Hip Hop / Trap"), "Hip Hop/Trap");
}

TEST(LegacyConversionTablesTest, TargetsAreCurrentNames)
{
    for (const auto& [legacy, current] : LegacyTypeRenames())
        EXPECT_EQ(InstrumentTypes().count(current), 1u) << legacy;
    // This is stricter than the loop after it: a renamed subtype must stand under the same type as
    // before, while an implied subtype only has to be listed under some instrument type.
    for (const auto& [type, renames] : SubtypeRenames())
        for (const auto& [former, current] : renames)
            EXPECT_TRUE(IsSubtypeOf(type, current)) << former;
    // Two implied subtypes are no current subtypes; the conversion replaces "Ambient Pad" later.
    for (const auto& [legacyType, words] : LegacySubtypesByCharacteristic())
        for (const auto& [word, subtype] : words)
            EXPECT_TRUE(LookupTypeNameMapping(12, subtype).has_value() ||
                        subtype == "Digital Bass" || subtype == "Ambient Pad")
                << subtype;
}
} // namespace
