/*
 * Checks what the preset browser controller reads from a filled catalogue: the tree of filter
 * categories, preset lists narrowed by several filters, type and pack names, name suggestions and
 * characteristics merged with the built-in taxonomy. Most tests share the catalogue of the base
 * fixture, and the expected lists name its presets and packs; one test builds a controller of its
 * own on an empty catalogue. Several filters have a value that means no restriction, such as 2 for
 * mode and origin or an empty pack name. The last test reads the logged SQL to prove that such
 * values add no condition.
 */
#include "BrowserTestCatalogue.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "Vocabulary/PresetCatalogues.h"

#include <algorithm>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Names = std::vector<std::string>;

namespace
{
class CategoriesAndQueriesTest : public BrowserCatalogueTest
{
protected:
    // Sorts the names, so tests using it say nothing about the order in which presets are
    // returned.
    static Names NamesOf(const std::vector<PresetDataId>& presets)
    {
        Names names;
        for (const auto& preset : presets)
            names.push_back(preset.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Keeps the order of the tree and looks at direct children only, because the order of the
    // categories is part of what is checked.
    Names ChildNames(const Subvisitable& node) const
    {
        Names names;
        for (const auto& child : node.mChildren)
            names.push_back(child->mName);
        return names;
    }

    PlaylistController* InstallPlaylists() { return &InstallPlaylistController(*mController); }
};
} // namespace

TEST_F(CategoriesAndQueriesTest, CategoriesFollowTheEnabledListsTagsAndPlaylists)
{
    PlaylistController* playlists = InstallPlaylists();
    // With variations enabled and no playlists yet, "Instruments" is listed and "My Playlists" is
    // not. The second build below turns both conditions round.
    mController->mVariationsController.mEnabled = true;
    mController->BuildFilterCategories();
    EXPECT_EQ(ChildNames(mController->mRootNode),
              (Names{"Instruments", "Types", "My Favorites", "Characteristics", "Sound Banks",
                     "Artists"}));
    // Index 2 holds because "Instruments" comes first in this build. After the second build the
    // same index is "My Playlists", as "Instruments" has gone and everything moved up by one.
    const Subvisitable& favorites = *mController->mRootNode.mChildren[2];
    EXPECT_EQ(favorites.mKind, 6);
    // The population gave the catalogue the built-in tags; those shown in menus are listed too.
    EXPECT_EQ(ChildNames(favorites),
              (Names{"Liked Sounds", "Red", "Bob's Tag", "Orange", "Yellow"}));

    const Subvisitable& types = *mController->mRootNode.mChildren[1];
    // Each level of the tree is served by a different controller: the node itself by the types
    // controller, its child by the subtypes controller.
    EXPECT_EQ(types.mController, &mController->mTypesController);
    ASSERT_EQ(types.mChildren.size(), 1u);
    EXPECT_EQ(types.mChildren[0]->mKind, 2);
    EXPECT_EQ(types.mChildren[0]->mController, &mController->mSubtypesController);

    playlists->playlists = {{"Gig", 0}, {"Rehearsal", 1}};
    mController->mVariationsController.mEnabled = false;
    // Building again replaces the earlier entries instead of adding to them, so the references
    // taken above are not used after this call.
    mController->BuildFilterCategories();
    EXPECT_EQ(ChildNames(mController->mRootNode),
              (Names{"Types", "My Favorites", "My Playlists", "Characteristics", "Sound Banks",
                     "Artists"}));
    EXPECT_EQ(ChildNames(*mController->mRootNode.mChildren[2]), (Names{"Gig", "Rehearsal"}));
}

TEST_F(CategoriesAndQueriesTest, PresetsOfTheModeAndInstrument)
{
    EXPECT_EQ(mController->GetPresets(0, 12).size(), 10u);
    EXPECT_EQ(NamesOf(mController->GetPresets(1, PresetBrowserController::kAnyInstrument)),
              (Names{"Multi Thing"}));
    // Mode 2 takes both modes: the 10 presets of mode 0 and the single one of mode 1 make 11.
    // Restricting to the instrument list drops "Multi Thing" and gives 10 again.
    EXPECT_EQ(mController->GetPresets(2, PresetBrowserController::kAnyInstrument).size(), 11u)
        << "hidden left out";
    EXPECT_EQ(mController->GetPresets(2, PresetBrowserController::kInstrumentList).size(), 10u);
}

TEST_F(CategoriesAndQueriesTest, PresetsByTypesAndPacks)
{
    auto& c = *mController;
    EXPECT_EQ(NamesOf(c.GetPresetsByTypesAndPacks(2, "", 2, "", 105, "", {"Bright", "Dark", "Wide"},
                                                  true)),
              (Names{"Alpha Pad", "Eta Pad"}));
    EXPECT_EQ(NamesOf(c.GetPresetsByTypesAndPacks(2, "Strings Vol'1", 2, "Bass", 60, "", {}, true)),
              (Names{"Gamma Bass"}));
    // This call and the next differ only in the origin argument. Origin 1 stands for user packs
    // and finds nothing, while origin 0 stands for factory packs and finds the preset.
    EXPECT_EQ(NamesOf(c.GetPresetsByTypesAndPacks(2, "", 1, "Keys", 12, "Other", {}, false)),
              (Names{}));
    EXPECT_EQ(NamesOf(c.GetPresetsByTypesAndPacks(2, "", 0, "Keys", 12, "Other", {}, false)),
              (Names{"O'Hara Keys"}));
    EXPECT_TRUE(c.GetPresetsByTypesAndPacks(2, "Strings Vol", 2, "", 105, "", {}, true).empty())
        << "names match exactly";
    // The quotes stay part of the pack name being looked for. Were they read as SQL, the condition
    // would be true for every row and the list would not be empty.
    EXPECT_TRUE(c.GetPresetsByTypesAndPacks(2, "x' OR '1'='1", 2, "", 105, "", {}, true).empty());
}

TEST_F(CategoriesAndQueriesTest, AvailableTypesAndPackNames)
{
    auto& c = *mController;
    EXPECT_EQ(c.GetAvailableTypes(2, "", 2, 105), (Names{"Bass", "Keys", "Pad"}));
    EXPECT_EQ(c.GetAvailableTypes(0, "My Bank", 1, 12), (Names{"Bass", "Keys", "Pad"}));
    EXPECT_EQ(c.GetAvailableTypes(1, "", 2, 12), (Names{}));
    // GetPackNames takes the origin first and the mode second, the reverse of GetAvailableTypes.
    // So (0, 2, 12) asks for factory packs in any mode, which leaves out "My Bank".
    EXPECT_EQ(c.GetPackNames(2, 2, 105), (Names{"My Bank", "Strings Vol'1"}));
    EXPECT_EQ(c.GetPackNames(0, 2, 12), (Names{"Strings Vol'1"}));
    EXPECT_EQ(c.GetPackNames(1, 0, 12), (Names{"My Bank"}));

    // The argument runs against the column: 1 selects factory = 0, the user packs. The outer join
    // keeps packs without presets, which is why "Empty" appears below, and the result follows the
    // pack keys rather than the alphabet.
    EXPECT_EQ(PresetBrowserController::BuildPackNamesQuery(1).GetText(),
              "SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = "
              "p.key_id  WHERE  p.factory = 0 ORDER BY p.key_id");
    EXPECT_EQ(c.GetPackNamesByFactory(1), (Names{"My Bank"}));
    EXPECT_EQ(c.GetPackNamesByFactory(0), (Names{"Strings Vol'1"}));
    c.mModel.GetOrInsertPackKey("Empty", false);
    EXPECT_EQ(c.GetPackNamesByFactory(2), (Names{"Strings Vol'1", "My Bank", "Empty"}));
}

TEST_F(CategoriesAndQueriesTest, NameSuggestionsBindThePatternAndTakeOnlyKnownTables)
{
    auto& c = *mController;
    const SqlQuery query =
        c.BuildNameSuggestionQuery("Sound_Designers", "sound_designer", MakeSqlLikePattern("O'N"));
    std::vector<std::string> names;
    c.mModel.mCatalogue.execute(query, &SqlFirstColumnListCallback, &names);
    EXPECT_EQ(names, (Names{"O'Neil"}));

    const SqlQuery characteristics = c.BuildNameSuggestionQuery(
        "Characteristics", "characteristic_key", MakeSqlLikePattern("W"));
    // The same list receives the next result, so the earlier name has to go first.
    names.clear();
    c.mModel.mCatalogue.execute(characteristics, &SqlFirstColumnListCallback, &names);
    EXPECT_EQ(names, (Names{"Wide"}));

    LogCapture capture;
    // Table and column names cannot be bound as values, so they are checked against known ones
    // instead. A refusal gives an empty query and an error line. "Packs" with "type_v2" is refused
    // too, so a real table name alone is not enough.
    EXPECT_TRUE(
        c.BuildNameSuggestionQuery("Preset_Id; DROP TABLE Packs", "pack", MakeSqlLikePattern("x"))
            .IsEmpty());
    EXPECT_TRUE(c.BuildNameSuggestionQuery("Packs", "type_v2", MakeSqlLikePattern("x")).IsEmpty());
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "Name suggestions refused"));
}

TEST_F(CategoriesAndQueriesTest, CharacteristicsMergeTheTaxonomy)
{
    auto& c = *mController;
    const auto& taxonomy = PresetCatalogues::Current().CharacteristicsFor(12);
    const CharacteristicLists byType = c.GetCharacteristicsByType();
    const auto& found = byType.at("Characteristics");
    // Stops the test here if there are fewer than three names, since the next check reads up to
    // begin() + 3.
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(Names(found.begin(), found.begin() + 3), (Names{"Bright", "Dark", "Wide"}))
        << "the catalogue's names first";
    EXPECT_EQ(std::count(found.begin(), found.end(), "Bright"), 1);
    // A name found in both the catalogue and the taxonomy must be listed once, so every taxonomy
    // name has to count exactly 1.
    for (const auto& name : taxonomy.at("Characteristics"))
        EXPECT_EQ(std::count(found.begin(), found.end(), name), 1) << name;

    PresetDataId odd;
    odd.name = "Odd";
    odd.pack = "My Bank";
    odd.instrumentId = 12;
    odd.type = "Pad";
    odd.soundDesigner = "Ann";
    odd.characteristics = {{"Moods", {"Eerie"}}};
    // The row has to be stored first, because linking its characteristics needs the key this call
    // returns, passed on as text.
    const auto key = c.mModel.AddOrUpdatePreset(odd, mCatalogue.PresetPath("My Bank/Odd"), 1);
    c.mModel.LinkPresetToCharacteristics(odd.characteristics, std::to_string(key),
                                         c.mModel.GetCharacteristicKeys());
    EXPECT_EQ(c.GetCharacteristicsByType().at("Moods"), (Names{"Eerie"}))
        << "a type the taxonomy lacks stays";

    const Names flat = c.GetCharacteristicNames();
    EXPECT_NE(std::find(flat.begin(), flat.end(), "Eerie"), flat.end());
    // The lists are joined in the order of the map's keys, so "a" gives 1 and 2 before "b" gives
    // 3, whatever the order they were written in.
    EXPECT_EQ(PresetBrowserController::FlattenNameMap({{"b", {"3"}}, {"a", {"1", "2"}}}),
              (Names{"1", "2", "3"}));
}

TEST(CharacteristicsTaxonomyTest, SoundDesignModeGivesTheTaxonomyOnAnEmptyCatalogue)
{
    // Declared first and so destroyed last, which keeps JUCE initialised for as long as the
    // controller lives. The manager likewise outlives the controller that holds its address, and
    // its sound design flag is set before the controller is built.
    juce::ScopedJuceInitialiser_GUI juce;
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    HardwarePresetManager manager;
    manager.mSoundDesign = true;
    PresetBrowserController controller(catalogue.CataloguePath(), &manager, {"Veltrane V2"});
    const auto& taxonomy = PresetCatalogues::Current().CharacteristicsFor(12);
    EXPECT_EQ(controller.GetCharacteristicsByType(),
              CharacteristicLists(taxonomy.begin(), taxonomy.end()));
}

TEST_F(CategoriesAndQueriesTest, AnyInstrumentAnyModeAndBothOriginsAddNoCondition)
{
    auto& c = *mController;
    LogCapture capture;
    c.GetPresetsByTypesAndPacks(2, "", 2, "", 105, "", {}, true);
    c.GetAvailableTypes(2, "", 2, 105);
    std::vector<std::string> statements;
    // The log holds other lines as well. Searching backwards from position 0 can only match at the
    // start of the text, so this keeps just the lines that begin with the execute mark.
    for (const auto& line : capture.Lines())
        if (line.mCategory == "database" && line.mText.rfind("[execute] ", 0) == 0)
            statements.push_back(line.mText);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(statements.empty());
    for (const std::string& sql : statements)
    {
        EXPECT_EQ(sql.find("pi.mode ="), std::string::npos) << sql;
        EXPECT_EQ(sql.find("p.factory ="), std::string::npos) << sql;
        EXPECT_EQ(sql.find("pi.instrument_key ="), std::string::npos) << sql;
        EXPECT_EQ(sql.find("nbCharacs"), std::string::npos) << sql;
    }
    // The last statement belongs to GetAvailableTypes, which was called last; with any instrument
    // allowed it has no need of the Instruments table.
    EXPECT_EQ(statements.back().find("Instruments"), std::string::npos) << statements.back();
}
