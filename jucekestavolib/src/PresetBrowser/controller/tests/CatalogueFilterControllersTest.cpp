/*
 * Tests the filter controllers for types, subtypes, characteristics, instruments, designers and
 * packs against a real catalogue database. Tests write rows with Exec and AddPreset, or set the
 * lists directly, then check loaded items, selections, the SQL conditions built from them and what
 * recording widgets receive. The types and subtypes controllers depend on each other: a type
 * selection limits the subtypes on show, and a subtype selection narrows the type condition.
 * Widgets are held by raw pointer, so TearDown detaches them before the controllers are destroyed.
 * The last test covers copying store icons into the user's data folder.
 */
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "RecordingFilledComponent.h"
#include "Resources.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Names = std::vector<std::string>;

namespace
{
// Fixture with a fresh, initialised controller for each test. Init also fills some tables, so a
// test that needs exact contents clears them first.
class CatalogueFilterControllersTest : public ::testing::Test, public ControllerTestBase
{
protected:
    CatalogueFilterControllersTest()
        : mController(MakeController())
    {
        mController->Init(false);
    }

    /** The tests' widgets live on their stacks and go before the controller, without taking
        themselves out as the real widgets do: the controllers forget them here, unread. */
    void TearDown() override
    {
        for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
                 &mController->mTypesController, &mController->mSubtypesController,
                 &mController->mCharacteristicsController, &mController->mDesignersController,
                 &mController->mPacksController, &mController->mVariationsController})
        {
            filter->mFilledComponents.clear();
            // The secondary widget has its own slot outside mFilledComponents, so clearing that
            // list would leave this pointer behind.
            filter->SetSecondaryComponentPointer(nullptr);
        }
        // Widgets registered for one type are kept in a further list, which just these two
        // controllers have.
        mController->mSubtypesController.mTypeComponents.clear();
        mController->mCharacteristicsController.mTypeComponents.clear();
    }

    void Exec(const std::string& sql)
    {
        // Zero means success. ASSERT_EQ returns from Exec alone, so a test carries on after a
        // failed statement, though it is marked as failed.
        ASSERT_EQ(mController->mModel.mCatalogue.execute(sql), 0) << sql;
    }

    /** A preset row of the given pack, type, subtype and designer keys. */
    void AddPreset(int key, int pack, int type, int subtype, int designer)
    {
        // The key also forms the name and the path: key 3 gives 'P3' and '/p/3', so different keys
        // never collide. The instrument is fixed at 12.
        const std::string k = std::to_string(key);
        Exec("INSERT INTO Preset_Id (key_id, name, type_v2, subtype_v2, instrument_key, "
             "sound_designer, pack, file_path, time_last_save) VALUES (" +
             k + ", 'P" + k + "', " + std::to_string(type) + ", " + std::to_string(subtype) +
             ", 12, " + std::to_string(designer) + ", " + std::to_string(pack) + ", '/p/" + k +
             "', '0')");
    }

    std::unique_ptr<CountingBrowserController> mController;
};
} // namespace

TEST_F(CatalogueFilterControllersTest, TypesOutsideTheBuiltInOrderAreNeverListed)
{
    Names names = {"Pad", "Weird", "All", "Bass", "Template"};
    // The list is both sorted and filtered: "Weird" and "All" have no place in the built-in order
    // and are removed.
    mController->mTypesController.SortItems(names);
    EXPECT_EQ(names, (Names{"Bass", "Pad", "Template"}));
}

TEST_F(CatalogueFilterControllersTest, SubtypeReplacesItsTypeInTheCondition)
{
    Exec("INSERT INTO Types_V2 (key_id, name) VALUES (3, 'Bass'), (7, 'Pad')");
    Exec("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (11, 'Warm', 7), "
         "(12, 'Airy', 7)");
    auto& types = mController->mTypesController;
    auto& subtypes = mController->mSubtypesController;
    // Set by hand instead of loaded; this map is what ties the subtype "Warm" to its type "Pad".
    subtypes.mSubtypesByType = {{"Pad", {"Airy", "Warm"}}};
    types.SetSelection({"Bass", "Pad"}, false);
    SqlQuery condition;
    SqlQuery joins;
    // No subtype is selected yet, so both types appear by their own keys, 3 and 7.
    types.BuildCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(), "(type_v2=3 OR type_v2=7)");

    subtypes.SetSelection({"Warm"}, false);
    // The same condition object is passed again and its old text is replaced, not extended. Warm
    // (key 11) now stands in for Pad (key 7), while Bass has no chosen subtype and stays as type
    // 3.
    types.BuildCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(), "(type_v2=3 OR subtype_v2=11)");
    // With Pad alone, the subtype term is all that remains; keeping type_v2=7 beside it under OR
    // would let in all other pads.
    types.SetSelection({"Pad"}, false);
    types.BuildCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(), "(subtype_v2=11)");
}

// The second argument of ToggleItem is the multi flag. Adding a type with it keeps the subtypes,
// while choosing a single new type makes them meaningless and drops them.
TEST_F(CatalogueFilterControllersTest, NewSingleTypeClearsTheSubtypes)
{
    auto& types = mController->mTypesController;
    auto& subtypes = mController->mSubtypesController;
    subtypes.mSubtypesByType = {{"Pad", {"Airy", "Warm"}}};
    types.ToggleItem("Pad", false, false);
    subtypes.SetSelection({"Warm"}, false);
    // A position other than zero, so the final check can see that the hovered index is reset
    // together with the selection.
    subtypes.mHoveredIndex = 1;
    types.ToggleItem("Bass", true, false);
    EXPECT_EQ(subtypes.GetSelection(), Names{"Warm"}) << "the multi flag keeps the subtypes";
    types.ToggleItem("Keys", false, false);
    EXPECT_TRUE(subtypes.GetSelection().empty());
    EXPECT_EQ(subtypes.mHoveredIndex, 0);
}

// Indices refer to the subtypes of the selected type, or to the whole item list when no type is
// selected.
TEST_F(CatalogueFilterControllersTest, SubtypeNavigationWorksInTheSelectedType)
{
    auto& types = mController->mTypesController;
    auto& subtypes = mController->mSubtypesController;
    subtypes.mSubtypesByType = {{"Pad", {"Airy", "Dark", "Warm"}}, {"Bass", {"Sub"}}};
    subtypes.mItems = {"Airy", "Dark", "Sub", "Warm"};
    // "Dark" is left out, so it exists under Pad but does not match the current search and must be
    // skipped by navigation.
    subtypes.mMatchingNames = {"Airy", "Warm", "Sub"};
    EXPECT_EQ(subtypes.GetItemAt(2), "Sub") << "no selected type: the items";
    types.SetSelection({"Pad"}, false);
    // Out-of-range indices are clamped to Pad's three subtypes: 99 becomes 2 (Warm) and -4 becomes
    // 0 (Airy).
    EXPECT_EQ(subtypes.GetItemAt(99), "Warm");
    EXPECT_EQ(subtypes.GetItemAt(-4), "Airy");
    // Positions in Pad's own list: Airy is 0, Warm is 2. Sub matches too but belongs to Bass, so
    // it adds no index.
    EXPECT_EQ(subtypes.GetAvailableIndices(), (std::vector<std::int32_t>{0, 2}));
    // One step forward from 0 lands on 2, because index 1 (Dark) is not available.
    EXPECT_EQ(subtypes.FindNextAvailableIndex(0, 1, true), 2);
    // Lead has no entry in the map; the lookup yields an empty name instead of falling back to the
    // items of all types.
    types.SetSelection({"Lead"}, false);
    EXPECT_EQ(subtypes.GetItemAt(0), "") << "a type without subtypes";
}

TEST_F(CatalogueFilterControllersTest, SubtypesLoadGroupsByTypeAndFillsTypeWidgets)
{
    Exec("INSERT INTO Types_V2 (key_id, name) VALUES (3, 'Bass'), (7, 'Pad')");
    // Subtype 14 has an empty name on purpose, to see how lists and navigation treat it.
    Exec("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (11, 'warm', 7), "
         "(12, 'Airy', 7), (13, 'Sub', 3), (14, '', 3)");
    Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Factory', 1)");
    AddPreset(1, 1, 7, 11, 0);
    AddPreset(2, 1, 7, 12, 0);
    AddPreset(3, 1, 3, 13, 0);
    AddPreset(4, 1, 3, 14, 0);
    auto& types = mController->mTypesController;
    auto& subtypes = mController->mSubtypesController;
    types.mItems = {"Bass", "Pad"};
    RecordingFilledComponent pad;
    RecordingFilledComponent list;
    // This widget is bound to Pad and shows that type's subtypes whatever is selected; the list
    // added below follows the selected type.
    subtypes.RegisterTypeComponent({"Pad", &pad});
    pad.SetFilterController(&subtypes);
    subtypes.AddFilledComponent(&list);
    list.SetFilterController(&subtypes);
    const SqlQuery joins(" JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 JOIN Types_V2 t ON "
                         "t.key_id = pi.type_v2 ");
    // The value with an apostrophe is bound to the open comparison, not pasted into the text, and
    // must survive being combined into the larger query. No preset has this name, so no row is
    // filtered out.
    SqlQuery condition(" WHERE pi.name != ");
    condition.Bind("O'Hara");
    subtypes.LoadItems(subtypes.BuildItemsQuery(joins, condition, "st", SqlQuery(), ""), false);
    EXPECT_EQ(subtypes.mItems, (Names{"", "Airy", "Sub", "warm"}));
    EXPECT_EQ(subtypes.GetSubtypesOfType("Pad"), (Names{"Airy", "warm"}));
    EXPECT_EQ(pad.LastFill(), (Names{"Airy", "warm"}));
    // Changing the type selection refills the list at once; the test makes no explicit refresh
    // call.
    types.SetSelection({"Bass"}, false);
    EXPECT_EQ(list.LastFill(), (Names{"", "Sub"}));
    // The list holds "" at 0 and "Sub" at 1, and only 1 may be reached.
    EXPECT_EQ(subtypes.GetAvailableIndices(), std::vector<std::int32_t>{1})
        << "the empty subtype is not an item to step to";

    // A widget taken out before it goes is never called again.
    subtypes.RemoveFilledComponent(&pad);
    ASSERT_EQ(subtypes.mTypeComponents.size(), 1u);
    // The entry for the type stays and only its widget pointer becomes null, so code that walks
    // mTypeComponents must check it.
    EXPECT_EQ(subtypes.mTypeComponents[0].component, nullptr);
    const std::size_t fills = pad.mFills.size();
    subtypes.RefreshComponents();
    EXPECT_EQ(pad.mFills.size(), fills);
}

TEST_F(CatalogueFilterControllersTest, CharacteristicsKeepQueryOrderAndSelection)
{
    auto& characteristics = mController->mCharacteristicsController;
    RecordingFilledComponent genres;
    // Registered under a label that is not one of the loaded types, so this widget is present
    // while the query's own types are grouped.
    characteristics.RegisterTypeComponent({"Home Genres", &genres});
    genres.SetFilterController(&characteristics);
    characteristics.SetSelection({"Gone"}, false);
    // A literal table replaces the catalogue query: the first column is the name, the second its
    // type. A NULL type puts "Loose" among the items without a group.
    characteristics.LoadItems(
        SqlQuery("SELECT column1, column2 FROM (VALUES ('zeta', 'Genres'), ('Ambient', 'Genres'), "
                 "('bright', 'Styles'), ('Loose', NULL))"),
        true);
    EXPECT_EQ(characteristics.mItems, (Names{"zeta", "Ambient", "bright", "Loose"}));
    // Within a type the names are sorted, although mItems above keeps the order of the query.
    EXPECT_EQ(characteristics.GetNamesOfType("Genres"), (Names{"Ambient", "zeta"}));
    EXPECT_EQ(characteristics.GetSelection(), Names{"Gone"}) << "never pruned";
    // An unknown name gives 0, the same as the first item, so the result does not prove that the
    // name exists.
    EXPECT_EQ(characteristics.IndexOf("absent"), 0);
    // From here indices count within Genres, sorted as Ambient, zeta: "zeta" is at 1, though it is
    // first in mItems.
    characteristics.mCurrentType = "Genres";
    EXPECT_EQ(characteristics.GetItemAt(1), "zeta");
    EXPECT_EQ(characteristics.GetAvailableIndices(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(characteristics.IndexOf("zeta"), 1);

    SqlQuery condition;
    SqlQuery joins;
    // Selected with O'Neil first, yet the condition starts with Ambient, so the order of the terms
    // is not the order of this call.
    characteristics.SetSelection({"O'Neil", "Ambient"}, false);
    characteristics.BuildCondition(" OR ", condition, joins);
    // "Ambient" counts in the type browsed; "O'Neil", listed by no type, by its name alone.
    EXPECT_EQ(condition.GetText(), "((c0.name = ? AND ct0.name IN ( ? )) OR (c0.name = ?))");
    // Values must line up with the placeholders: name and type for Ambient, then the bare name for
    // O'Neil.
    EXPECT_EQ(std::get<std::string>(condition.GetValues()[0]), "Ambient");
    EXPECT_EQ(std::get<std::string>(condition.GetValues()[1]), "Genres");
    EXPECT_EQ(std::get<std::string>(condition.GetValues()[2]), "O'Neil");
    EXPECT_NE(joins.GetText().find("JOIN Characteristics c0"), std::string::npos);
}

TEST_F(CatalogueFilterControllersTest, ANameChosenInOneCharacteristicsListBelongsToThatList)
{
    auto& characteristics = mController->mCharacteristicsController;
    RecordingFilledComponent styles;
    RecordingFilledComponent chars;
    RecordingFilledComponent other;
    characteristics.RegisterTypeComponent({"Styles", &styles});
    characteristics.RegisterTypeComponent({"Characteristics", &chars});
    // "Dark" occurs under two types, so the name alone does not say which list it was chosen in.
    characteristics.LoadItems(
        SqlQuery("SELECT column1, column2 FROM (VALUES ('Dark', 'Styles'), ('Dark', "
                 "'Characteristics'), ('Airy', 'Styles'))"),
        true);
    // Appends the bound values to the SQL text, so one string comparison checks both the
    // placeholders and their order.
    const auto condition = [&]
    {
        SqlQuery built;
        SqlQuery joins;
        characteristics.BuildCondition(" OR ", built, joins);
        std::string text = built.GetText();
        for (const auto& value : built.GetValues())
            text += " " + std::get<std::string>(value);
        return text;
    };

    // ToggleItemIn also takes the widget that was clicked, which limits the choice to that
    // widget's type.
    characteristics.ToggleItemIn(&chars, "Dark", false, false);
    EXPECT_TRUE(characteristics.IsSelectedIn(&chars, "Dark"));
    EXPECT_FALSE(characteristics.IsSelectedIn(&styles, "Dark")) << "only where it was chosen";
    EXPECT_EQ(condition(), "((c0.name = ? AND ct0.name IN ( ? ))) Dark Characteristics");

    // Chosen under Styles as well: both lists, both types; off in one leaves the other.
    characteristics.ToggleItemIn(&styles, "Dark", false, false);
    EXPECT_TRUE(characteristics.IsSelectedIn(&styles, "Dark"));
    EXPECT_EQ(condition(), "((c0.name = ? AND ct0.name IN ( ?, ? ))) Dark Characteristics Styles");
    // Each list's choice is removed on its own; "Dark" leaves the selection only when the second
    // list gives it up too.
    characteristics.ToggleItemIn(&chars, "Dark", false, false);
    EXPECT_FALSE(characteristics.IsSelectedIn(&chars, "Dark"));
    EXPECT_TRUE(characteristics.IsSelectedIn(&styles, "Dark"));
    characteristics.ToggleItemIn(&styles, "Dark", false, false);
    EXPECT_TRUE(characteristics.GetSelection().empty());

    // Selected by another road (a chip, a search hit): every list that has it shows it.
    characteristics.SetSelection({"Dark"}, false);
    // SetSelection names no widget, so the choice has no type attached and shows in both lists
    // that offer it.
    EXPECT_TRUE(characteristics.IsSelectedIn(&styles, "Dark"));
    EXPECT_TRUE(characteristics.IsSelectedIn(&chars, "Dark"));
    EXPECT_TRUE(characteristics.IsSelectedIn(&other, "Dark")) << "a widget of no type";
}

// "Multi" is a special entry. Alone it means presets with both instrument key parts set; together
// with another entry it is treated as an ordinary variation.
TEST_F(CatalogueFilterControllersTest, InstrumentsMultiEntry)
{
    // Only these two: the population registered the variations of every instrument.
    Exec("DELETE FROM Variations");
    Exec("INSERT INTO Variations (key_id, name, display_name, instrument_id) VALUES "
         "(5, 'Multi', 'Multi', 12), (6, 'Choir', 'Choir', 12)");
    auto& instruments = mController->mVariationsController;
    SqlQuery condition;
    SqlQuery joins;
    // Matched by a bound variation name, not by key 5: the bound value is "Calvenor", not the
    // selected text "Multi".
    instruments.SetSelection({"Multi"}, false);
    instruments.BuildCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(),
              "(v.name=? AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)");
    EXPECT_EQ(std::get<std::string>(condition.GetValues()[0]), "Calvenor");
    // With two entries the terms use the variation keys, 5 for Multi and 6 for Choir, and nothing
    // about the key parts remains.
    instruments.SetSelection({"Multi", "Choir"}, false);
    instruments.BuildCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(),
              "(instrument_variation_key_id=5 OR instrument_variation_key_id=6)");

    // The incoming " WHERE 1" gives the query a condition to extend, so the list of excluded
    // instrument keys can follow with AND.
    const SqlQuery items =
        instruments.BuildItemsQuery(SqlQuery(), SqlQuery(" WHERE 1"), "v", SqlQuery(), "");
    EXPECT_NE(items.GetText().find("v.display_name as name0"), std::string::npos);
    EXPECT_NE(items.GetText().find(" WHERE 1 AND pi.instrument_key NOT IN "
                                   "(1,3,4,6,7,8,9,16,17,18,28)"),
              std::string::npos)
        << items.GetText();
}

// Counts on both sides of the limit: 14 presets are too few, 15 are enough.
TEST_F(CatalogueFilterControllersTest, DesignersNeedFifteenPresets)
{
    Exec("INSERT INTO Sound_Designers (key_id, name) VALUES (1, 'Fourteen'), (2, 'Fifteen'), "
         "(3, 'Twenty')");
    Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Factory', 1)");
    // The key runs on across the three designers, because each preset row needs its own; 14, 15
    // and 20 presets use keys 1 to 49.
    int key = 1;
    for (const auto& [designer, count] : {std::pair{1, 14}, {2, 15}, {3, 20}})
    {
        for (int i = 0; i < count; ++i)
            AddPreset(key++, 1, 0, 0, designer);
    }
    auto& designers = mController->mDesignersController;
    // The UNION adds a name that has neither a designer row nor presets. It is still listed, after
    // the counted designers, which are ordered by falling number of presets.
    designers.LoadItems(SqlQuery("SELECT name FROM Sound_Designers UNION SELECT 'Newcomer'"),
                        false);
    EXPECT_EQ(designers.mItems, (Names{"Twenty", "Fifteen", "Newcomer"}));
}

TEST_F(CatalogueFilterControllersTest, BanksOrderAndHomeList)
{
    Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Factory', 1), (2, 'beta', 0), "
         "(3, 'Alpha', 1)");
    AddPreset(1, 1, 0, 0, 0);
    AddPreset(2, 2, 0, 0, 0);
    AddPreset(3, 3, 0, 0, 0);
    auto& banks = mController->mPacksController;
    const SqlQuery joins(" JOIN Packs p ON p.key_id = pi.pack ");
    banks.LoadItems(banks.BuildItemsQuery(joins, SqlQuery(), "p", SqlQuery(), ""), false);
    // Sorted without case: a byte comparison would put "beta" after "Factory". The factory flag
    // does not group the packs.
    EXPECT_EQ(banks.mItems, (Names{"Alpha", "beta", "Factory"}));

    // Both tables are emptied because the rows that follow reuse keys 1 and 2.
    Exec("DELETE FROM Preset_Id; DELETE FROM Packs");
    Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'b', 1), (2, 'A', 1)");
    AddPreset(1, 1, 0, 0, 0);
    AddPreset(2, 2, 0, 0, 0);
    banks.LoadItems(banks.BuildItemsQuery(joins, SqlQuery(), "p", SqlQuery(), ""), false);
    EXPECT_EQ(banks.mItems, (Names{"A", "b"}));

    RecordingFilledComponent list;
    RecordingFilledComponent home;
    banks.AddFilledComponent(&list);
    list.SetFilterController(&banks);
    // Items are set directly, so the refresh below has one known name to hand out.
    banks.mItems = {"Factory"};
    banks.SetSecondaryComponent(&home);
    home.SetFilterController(&banks);
    // The home widget is given nothing when it is attached, nor by the later refresh, although the
    // normal list receives "Factory".
    EXPECT_TRUE(home.LastFill().empty());
    banks.RefreshComponents();
    EXPECT_EQ(list.LastFill(), Names{"Factory"});
    // A refresh also updates the listener colours once.
    EXPECT_EQ(list.mColourUpdates, 1);
    EXPECT_TRUE(home.LastFill().empty());
}

namespace
{
/** Points the per-user data folder into a temp folder for one test. */
class ScopedDataRoot
{
public:
    // The temp folder is a member and exists before this body runs, so its path is ready for the
    // variable.
    ScopedDataRoot()
    {
        ::setenv("VELTRANE_DATA_ROOT", mRoot.Path().c_str(), 1);
        // The shared instance is dropped so that the next GetInstance is created with the variable
        // already set.
        Kestavo::Resources::ReleaseInstance();
    }

    ~ScopedDataRoot()
    {
        ::unsetenv("VELTRANE_DATA_ROOT");
        // Dropped again so that later tests do not keep paths into this folder, which is deleted
        // after this body, when mRoot is destroyed.
        Kestavo::Resources::ReleaseInstance();
    }

    TempFolder mRoot;
};
} // namespace

TEST_F(CatalogueFilterControllersTest, StoreIconsAreCopiedOnceIntoTheUserFolderOnly)
{
    // Must come before the first GetInstance call of the test, or the user folder would lie
    // outside the temp folder.
    ScopedDataRoot root;
    const std::string userFolder = Kestavo::Resources::GetInstance().GetUserDataFolder();
    ASSERT_FALSE(userFolder.empty());
    const std::string icons = root.mRoot.Path().string() + "/store/icons/";
    // Store icons are named after the product id, whereas the copies are named after the pack:
    // 42.png becomes Glass.png.
    root.mRoot.Write("store/icons/42.png", "icon");
    root.mRoot.Write("store/icons/43.png", "other");
    root.mRoot.Write("store/icons/44.png", "escaping");
    std::filesystem::create_directories(userFolder + "images");
    // Names match those of the store rows below, which is how a pack finds its product id. The
    // third would leave the image folder if it were used as a file name.
    Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Glass', 0), (2, 'Old', 0), "
         "(3, '../escape', 0)");
    AddPreset(1, 1, 0, 0, 0);
    AddPreset(2, 2, 0, 0, 0);
    AddPreset(3, 3, 0, 0, 0);
    // Values and text alternate: the icon folder is bound three times, once per row, between the
    // pieces of SQL.
    SqlQuery store("INSERT INTO Purchasable_Packs (product_id, name, baseline, description, "
                   "icons_folder) VALUES (42, 'Glass', '', '', ");
    store.Bind(icons)
        .Append("), (43, 'Old', '', '', ")
        .Bind(icons)
        .Append("), (44, '../escape', "
                "'', '', ")
        .Bind(icons)
        .Append(")");
    ASSERT_EQ(mController->mModel.mCatalogue.execute(store), 0);

    auto& banks = mController->mPacksController;
    RecordingFilledComponent widget;
    widget.mImageFolder = userFolder + "images/";
    banks.AddFilledComponent(&widget);
    widget.SetFilterController(&banks);
    // Loading also fills the store ids and the icon folder that GetItemImagePath needs, so it has
    // to run first.
    banks.LoadItems(banks.BuildItemsQuery(SqlQuery(" JOIN Packs p ON p.key_id = pi.pack "),
                                          SqlQuery(), "p", SqlQuery(), ""),
                    false);
    EXPECT_EQ(banks.mStorePackIds.at("Glass"), 42);
    EXPECT_EQ(banks.mStoreIconsFolder, icons);

    // Write takes a path relative to the temp folder, so the root and its slash are cut off: with
    // root /tmp/x, the folder /tmp/x/data/ becomes data/.
    root.mRoot.Write(userFolder.substr(root.mRoot.Path().string().size() + 1) + "images/Old.png",
                     "mine");
    // Started after the loading, so it counts only messages logged by the image lookups.
    LogCapture capture;
    // The lookup itself triggers the copy and returns the path of the new file.
    EXPECT_EQ(banks.GetItemImagePath("Glass"), userFolder + "images/Glass.png");
    EXPECT_EQ(TempFolder::Read(userFolder + "images/Glass.png"), "icon");
    banks.GetItemImagePath("Old");
    EXPECT_EQ(TempFolder::Read(userFolder + "images/Old.png"), "mine") << "never overwritten";
    // Asked twice on purpose: the refusal is logged once per pack, not on each lookup.
    banks.GetItemImagePath("../escape");
    banks.GetItemImagePath("../escape");
    // From images/, the name "../escape" would land one level up, so that is where a stray copy is
    // looked for.
    EXPECT_FALSE(std::filesystem::exists(userFolder + "escape.png"));
    EXPECT_EQ(capture.Count("not copied"), 1u) << capture.Dump();

    // An image folder among the installed resources (outside the per-user folder) gets nothing.
    RecordingFilledComponent installed;
    const std::string resources = root.mRoot.Path().string() + "/installed/";
    // The folder is created so that a missing directory cannot be the reason why no file appears.
    std::filesystem::create_directories(resources);
    installed.mImageFolder = resources;
    // The first widget is removed so that the image folder is taken from the installed one.
    banks.ClearFilledComponents();
    banks.AddFilledComponent(&installed);
    installed.SetFilterController(&banks);
    // Glass was copied without trouble before, so only the different folder can explain the
    // missing file.
    banks.GetItemImagePath("Glass");
    EXPECT_FALSE(std::filesystem::exists(resources + "Glass.png"));
}
