/*
 * Checks how names stored in the catalogue are merged with the built-in tables of characteristics,
 * types and subtypes. Each test adds presets through Add, which writes a preset and links its
 * characteristics, then asks the controller or its model for the merged list. Catalogue names lead
 * the characteristic lists, subtypes are merged into one sorted list, and types follow a fixed
 * display order.
 */
#include "BrowserTestCatalogue.h"
#include "Vocabulary/Characteristics.h"
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Names = std::vector<std::string>;

namespace
{
/** A started controller on a real catalogue that holds only the presets a test adds. */
class BuiltInVocabularyTest : public ::testing::Test, public ControllerTestBase
{
protected:
    BuiltInVocabularyTest()
    {
        // Init runs before the instrument is added and the view is set; the tests then work on
        // instrument 12, the one that Add and the subtype queries use.
        mController = std::make_unique<BrowserUnderTest>(mCatalogue.CataloguePath(), &mHwManager,
                                                         std::vector<std::string>{"Veltrane V2"});
        mController->Init(false);
        mController->mModel.AddInstruments({12});
        // Marks the first browse as done by hand, because these tests query the lists without ever
        // browsing.
        mController->mFirstBrowseDone = true;
        mController->mBrowserView = &mView;
    }

    // The controller holds a pointer to mView, so it is destroyed first, while the view and the
    // hardware manager still exist.
    ~BuiltInVocabularyTest() override { mController.reset(); }

    // Stores one preset of instrument 12 in pack "Bank". The name also forms the path, so two
    // presets of a test need different names.
    void Add(const std::string& name, const std::string& type, const std::string& subtype,
             const CharacteristicLists& characteristics)
    {
        auto& model = mController->mModel;
        PresetDataId identity;
        identity.name = name;
        identity.pack = "Bank";
        identity.instrumentId = 12;
        identity.instrumentVersion = "2.13";
        identity.type = type;
        identity.subtype = subtype;
        identity.soundDesigner = "Ann";
        identity.characteristics = characteristics;
        const std::int32_t key =
            model.AddOrUpdatePreset(identity, mCatalogue.PresetPath("Bank/" + name), 1000);
        // A key above zero means the row was stored. On failure ASSERT_GT leaves Add only, before
        // the linking, and the calling test goes on.
        ASSERT_GT(key, 0) << name;
        // Linking is a separate step that needs the new row's key, passed as text. The
        // characteristics in the identity alone are not relied on here.
        model.LinkPresetToCharacteristics(characteristics, std::to_string(key),
                                          model.GetCharacteristicKeys());
    }

    HardwarePresetManager mHwManager;
    ResultRecordingBrowserView mView;
    std::unique_ptr<BrowserUnderTest> mController;
};

TEST_F(BuiltInVocabularyTest, WithoutPresetsTheFilterIsTheBuiltInTable)
{
    // Copied into the type that the controller returns, so the two can be compared directly.
    const CharacteristicLists builtin(InstrumentCharacteristics().begin(),
                                      InstrumentCharacteristics().end());
    // The sound design state of the hardware manager must make no difference to the result.
    for (const bool soundDesign : {false, true})
    {
        mHwManager.mSoundDesign = soundDesign;
        EXPECT_EQ(mController->GetCharacteristicsByType(), builtin) << soundDesign;
    }
}

TEST_F(BuiltInVocabularyTest, CatalogueGenresComeFirstThenTheBuiltInOnes)
{
    // Added in the order Rock, Latin but expected as Latin, Rock: the catalogue part is sorted,
    // not kept in order of insertion.
    Add("Loud", "Lead", "Hard Lead", {{"Genres", {"Rock"}}});
    Add("Warm", "Pad", "Bright Pad", {{"Genres", {"Latin"}}});

    const Names genres = mController->GetCharacteristicsByType().at("Genres");
    Names expected = {"Latin", "Rock"};
    // The built-in genres keep their own order, and the two already listed from the catalogue are
    // skipped so that no genre appears twice.
    for (const std::string& genre : InstrumentCharacteristics().at("Genres"))
        if (genre != "Latin" && genre != "Rock")
            expected.push_back(genre);
    EXPECT_EQ(genres, expected);
    // Two catalogue genres plus 49 remaining built-in ones make 51, and index 2 is where the
    // built-in part starts.
    ASSERT_EQ(genres.size(), 51u);
    EXPECT_EQ(genres[2], "60s");
}

TEST_F(BuiltInVocabularyTest, ThePinnedCharacteristicIsListedFirst)
{
    // The pinned name is given in the middle and the others in reverse order, so the expected
    // order cannot come from the input.
    Add("Warm", "Pad", "Bright Pad",
        {{"Characteristics", {"Analog", PinnedCharacteristicName, "Acoustic"}}});
    const Names words = mController->GetCharacteristicsByType().at("Characteristics");
    // Guards the next check, whose range of three elements would run past the end of a shorter
    // list.
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(Names(words.begin(), words.begin() + 3),
              (Names{PinnedCharacteristicName, "Acoustic", "Analog"}));
    // Acoustic comes from the catalogue, so the built-in part that follows must not list it again.
    EXPECT_EQ(std::count(words.begin(), words.end(), "Acoustic"), 1);
}

TEST_F(BuiltInVocabularyTest, SubtypesOfATypeJoinTheBuiltInOnesSortedWithoutCase)
{
    // Only "Bright Pad" comes from the catalogue; the other five names are built in, and the new
    // one is sorted in among them rather than put in front.
    Add("Warm", "Pad", "Bright Pad", {});
    EXPECT_EQ(mController->mModel.GetSubtypesOfType("Pad", 12),
              (Names{"Atmosphere", "Bright Pad", "Choir", "Classic Synth Pad", "Evolving Pad",
                     "Strings Pad"}));
    // The lower-case name tests the ordering: compared byte by byte, "airy glass" would come after
    // "Strings Pad", but without case it precedes "Atmosphere".
    Add("Glass", "Pad", "airy glass", {});
    EXPECT_EQ(mController->mModel.GetSubtypesOfType("Pad", 12),
              (Names{"airy glass", "Atmosphere", "Bright Pad", "Choir", "Classic Synth Pad",
                     "Evolving Pad", "Strings Pad"}));
    // A type with neither built-in nor stored subtypes gives an empty list, not an error.
    EXPECT_EQ(mController->mModel.GetSubtypesOfType("Template", 12), Names{});
}

TEST_F(BuiltInVocabularyTest, TheTypesFilterShowsTheDisplayOrder)
{
    Names types = {"Template", "Vocal", "Bass", "EQ", "Custom", "Electric Piano"};
    // SortItems changes the list in place and also filters it: six names go in, "EQ" is dropped,
    // and five come back in display order rather than alphabetically.
    mController->mTypesController.SortItems(types);
    EXPECT_EQ(types, (Names{"Bass", "Electric Piano", "Vocal", "Custom", "Template"}));
}
} // namespace
