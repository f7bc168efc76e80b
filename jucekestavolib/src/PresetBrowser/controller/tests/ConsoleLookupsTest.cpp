/*
 * Checks the controller's four lookups by name, which find preset files, preset names, bank names
 * and instrument names, each narrowed by optional filters. The fixture adds presets to the shared
 * catalogue and wraps each lookup in a helper that hands over a list already holding an entry.
 * File lookups compare names exactly, while the name lookups match the beginning of a name and
 * ignore case. All of them answer only for instruments in the model's list of keys, which one test
 * empties to see that nothing is found.
 */
#include "BrowserTestCatalogue.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
using Names = std::vector<std::string>;

/** The test catalogue with a second "Alpha Pad" in the user bank, a preset of another
    instrument, and names holding LIKE wildcards. */
class ConsoleLookupsTest : public BrowserCatalogueTest
{
protected:
    // A preset added without an instrument gets 12, the only key of the product here. "Alien Pad"
    // is given 26, so it is in the catalogue but must not be found.
    ConsoleLookupsTest()
    {
        AddPreset({"Alpha Pad", "My Bank", false, "Pad", "Warm", "Ann", "", {}});
        AddPreset(
            {"Alien Pad", "My Bank", false, "Pad", "Warm", "Ann", "", {}, false, "", false, 26});
        AddPreset({"100% Pad", "My Bank", false, "Pad", "Warm", "Ann", "", {}});
        AddPreset({"100x Pad", "My Bank", false, "Pad", "Warm", "Ann", "", {}});
    }

    std::vector<PresetFileMatch> Files(const std::string& name, const std::string& bank,
                                       std::int32_t instrument = 0)
    {
        // The stale entry proves that the lookup empties the list it is given; if it only
        // appended, every comparison would fail. The other helpers do the same. An instrument of 0
        // means any instrument of the product.
        std::vector<PresetFileMatch> matches{{"stale", 1}};
        mController->FindPresetFiles(matches, name, bank, instrument);
        return matches;
    }

    Names PresetNames(const std::string& typed, const std::string& bank = {},
                      std::int32_t instrument = 0)
    {
        Names names{"stale"};
        mController->FindPresetNames(names, typed, bank, instrument);
        return names;
    }

    Names BankNames(const std::string& typed, const std::string& preset = {},
                    std::int32_t instrument = 0)
    {
        Names names{"stale"};
        mController->FindBankNames(names, typed, preset, instrument);
        return names;
    }

    Names InstrumentNames(const std::string& typed, const std::string& preset = {},
                          const std::string& bank = {})
    {
        Names names{"stale"};
        mController->FindInstrumentNames(names, typed, preset, bank);
        return names;
    }

    std::string Path(const std::string& bank, const std::string& name)
    {
        return mCatalogue.PresetPath(bank + "/" + name);
    }
};

TEST_F(ConsoleLookupsTest, PresetFilesOfANameInOneOrEveryBank)
{
    // The comparison depends on order: the shared catalogue's "Alpha Pad" comes before the one
    // this fixture adds.
    EXPECT_EQ(Files("Alpha Pad", ""),
              (std::vector<PresetFileMatch>{{Path("Strings Vol'1", "Alpha Pad"), 12},
                                            {Path("My Bank", "Alpha Pad"), 12}}));
    EXPECT_EQ(Files("Alpha Pad", "My Bank"),
              (std::vector<PresetFileMatch>{{Path("My Bank", "Alpha Pad"), 12}}));
    EXPECT_EQ(Files("O'Hara Keys", "Strings Vol'1", 12),
              (std::vector<PresetFileMatch>{{Path("Strings Vol'1", "O'Hara Keys"), 12}}));
    EXPECT_TRUE(Files("Alpha Pad", "No Such Bank").empty());
    // Names compare exactly: another case or a wildcard finds nothing.
    EXPECT_TRUE(Files("alpha pad", "").empty());
    EXPECT_TRUE(Files("Alpha%", "").empty());
    // The hidden flag is ignored.
    EXPECT_EQ(Files("Hidden Pad", "").size(), 1u);
}

TEST_F(ConsoleLookupsTest, OnlyTheProductsInstrumentsAnswer)
{
    // The checks below rest on 12 being the only key, so the test stops here if the shared
    // catalogue changes.
    ASSERT_EQ(mController->mModel.mInstrumentKeys, Names{"12"});
    EXPECT_TRUE(Files("Alien Pad", "").empty());
    EXPECT_TRUE(Files("Multi Thing", "").empty());
    EXPECT_EQ(PresetNames("Al"), (Names{"Alpha Pad"}));
    EXPECT_EQ(BankNames("", "Alien Pad"), Names{});

    // An instrument outside the product: nothing, also for a preset that exists.
    EXPECT_TRUE(Files("Alien Pad", "", 26).empty());
    EXPECT_TRUE(PresetNames("", "", 26).empty());
    EXPECT_TRUE(BankNames("", "", -1).empty());

    // With no instruments of the product, the empty list matches nothing.
    mController->mModel.mInstrumentKeys.clear();
    EXPECT_TRUE(Files("Alpha Pad", "").empty());
    EXPECT_TRUE(InstrumentNames("").empty());
}

TEST_F(ConsoleLookupsTest, PresetNamesBeginningWithTheTypedText)
{
    // Case is ignored here, unlike in the file lookup. "Alpha Pad" is in two banks but listed
    // once, and "Alien Pad" also begins with these letters but belongs to another instrument.
    EXPECT_EQ(PresetNames("al"), (Names{"Alpha Pad"}));
    EXPECT_EQ(PresetNames("O'"), (Names{"O'Hara Keys"}));
    EXPECT_EQ(PresetNames("", "My Bank"), (Names{"100% Pad", "100x Pad", "Alpha Pad", "Delta Bass",
                                                 "Epsilon Pad", "Quiet Keys", "Theta Bass"}));
    EXPECT_EQ(PresetNames("Z", "Strings Vol'1", 12), (Names{"Zeta Keys"}));
    EXPECT_TRUE(PresetNames("", "Nope").empty());
    // "%" and "_" keep their wildcard meaning.
    EXPECT_EQ(PresetNames("100%"), (Names{"100% Pad", "100x Pad"}));
    // The underscore stands for exactly one character, so "Beta" and "Zeta" match. "Theta Bass"
    // has two characters before "eta" and "Eta Pad" has none.
    EXPECT_EQ(PresetNames("_eta"), (Names{"Beta Pad", "Zeta Keys"}));
    // SQL text is a value like any other.
    EXPECT_TRUE(PresetNames("' OR 1=1 --").empty());
    EXPECT_TRUE(PresetNames("x'); DROP TABLE Preset_Id; --").empty());
    // Shows that the table named in the DROP text above is still there.
    EXPECT_EQ(PresetNames("Alp").size(), 1u);

    const Names all = PresetNames("");
    // Names from all banks come sorted and without repeats, and a hidden preset is among them.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "Hidden Pad"), all.end());
}

TEST_F(ConsoleLookupsTest, BankNamesHoldingAPresetOfTheProduct)
{
    EXPECT_EQ(BankNames(""), (Names{"My Bank", "Strings Vol'1"}));
    EXPECT_EQ(BankNames("strings vol'"), (Names{"Strings Vol'1"}));
    EXPECT_EQ(BankNames("", "Alpha Pad"), (Names{"My Bank", "Strings Vol'1"}));
    EXPECT_EQ(BankNames("", "O'Hara Keys", 12), (Names{"Strings Vol'1"}));
    EXPECT_TRUE(BankNames("", "No Such Preset").empty());
}

TEST_F(ConsoleLookupsTest, InstrumentNamesOnceEachWithAMatchingPreset)
{
    const Names all = InstrumentNames("");
    ASSERT_EQ(all.size(), 1u);
    const std::string instrument = all[0];
    // The prefix is cut from the name found, so the test does not depend on how the instrument is
    // called. Lower case shows that the match ignores case.
    std::string lower = instrument.substr(0, 3);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(InstrumentNames(lower), all);
    EXPECT_EQ(InstrumentNames("", "Alpha Pad", "My Bank"), all);
    EXPECT_TRUE(InstrumentNames("", "Alien Pad").empty());
    EXPECT_TRUE(InstrumentNames("", "Alpha Pad", "Nope").empty());
    EXPECT_TRUE(InstrumentNames("zz").empty());
}

TEST_F(ConsoleLookupsTest, TheRowReaderSkipsShortRows)
{
    std::vector<PresetFileMatch> matches;
    char path[] = "/a/b";
    char key[] = "12";
    char* texts[] = {path, key};
    // Only one column is announced although two are present, so the row is skipped, yet the result
    // is still 0. The later call with null columns does add an entry, with an empty path and
    // instrument 0.
    EXPECT_EQ(PresetBrowserController::ReadPathAndInstrumentRow(&matches, 1, texts, nullptr), 0);
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(PresetBrowserController::ReadPathAndInstrumentRow(&matches, 2, texts, nullptr), 0);
    char* nulls[] = {nullptr, nullptr};
    EXPECT_EQ(PresetBrowserController::ReadPathAndInstrumentRow(&matches, 2, nulls, nullptr), 0);
    EXPECT_EQ(matches, (std::vector<PresetFileMatch>{{"/a/b", 12}, {"", 0}}));
}
} // namespace
