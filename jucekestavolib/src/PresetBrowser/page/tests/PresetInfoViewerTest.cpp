/*
 * Exercises the preset info panel beside a result list, on a small library of six presets. Most
 * tests build the page, make a preset current, change a field and call SaveChanges, then read the
 * outcome back from the preset's file, the database and the panel. The current preset and the
 * selected rows are separate state: MakeCurrent sets both, Select changes the rows and leaves the
 * current preset alone. A refused save returns false, shows the message popup and puts the stored
 * values back in the fields. A successful one can rename or move files, so rows are looked up
 * again by name and no index is kept.
 */
#include "PresetBrowser/page/PresetInfoViewer.h"

#include "LogCapture.h"
#include "PageTestSupport.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/save/BrowserSaveWidgets.h"
#include "SignalRecorder.h"
#include "widgets/basic/TextBox.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <filesystem>
#include <fstream>

using namespace Kestavo;
using JuceKestavoLib::BrowserCombobox;
using JuceKestavoLib::PresetBrowser;
using JuceKestavoLib::PresetInfoRecord;
using JuceKestavoLib::PresetInfoViewer;
using JuceKestavoLib::SmartFilledComponent;
using JuceKestavoLib::TextBox;
using TestSupport::CatalogueFixture;
using TestSupport::FixturePreset;

namespace
{
// Six presets, two in each bank. Pads and Keys are user banks and editable by default; Strings is
// a factory bank. Some comments and artists are empty on purpose, because merging treats an empty
// value differently from one that differs.
std::vector<FixturePreset> InfoPresets()
{
    auto preset = [](const std::string& name, const std::string& bank, bool factory,
                     const std::string& type, const std::string& subtype,
                     const std::string& comment, const std::string& artist)
    {
        // The designer stays as the shared helper sets it and is therefore equal in all six. The
        // multiple selection test relies on this when it expects the field to show a value.
        FixturePreset row = PageTest::Preset(name, bank, factory, type, subtype);
        row.mComment = comment;
        row.mArtist = artist;
        return row;
    };
    std::vector<FixturePreset> presets = {
        preset("Pad 1", "Pads", false, "Pad", "Choir", "", "Lia"),
        preset("Pad 2", "Pads", false, "Pad", "Choir", "Airy and slow", "Lia"),
        preset("Key 1", "Keys", false, "Keys", "Bells", "Bright", "Tom"),
        preset("Key 2", "Keys", false, "Keys", "Bells", "", ""),
        preset("Violin", "Strings", true, "Strings", "Bowed Strings", "Solo line", ""),
        preset("Cello", "Strings", true, "Strings", "Bowed Strings", "", ""),
    };
    // These indexes follow the list above: 0 is "Pad 1" and 1 is "Pad 2". A preset inserted before
    // them would receive their characteristics instead.
    presets[0].mCharacteristics = {{"Styles", {"Dark"}}};
    presets[1].mCharacteristics = {{"Styles", {"Soft"}}, {"Genres", {"Ambient"}}};
    return presets;
}

// The raw string pieces end between an attribute's quotes, so the number is joined in there: y 100
// gives y="100".
std::string TextBoxXml(const std::string& name, int y, int h = 24)
{
    return R"(<textbox title=")" + name + R"(" x="10" y=")" + std::to_string(y) +
           R"(" w="300" h=")" + std::to_string(h) +
           R"(" editable="1" bg-color="#FF202830" text-color="#FFFFFFFF" )"
           R"(font="Inter-Regular.otf" fontsize="13"/>)";
}

// The inner box and button take the selector's title plus " text" and " button". Their widths, 276
// and 24, add up to the selector's 300.
std::string ComboXml(const std::string& name, const std::string& itemType, int y)
{
    return R"(<browsercombobox title=")" + name + R"(" x="10" y=")" + std::to_string(y) +
           R"(" w="300" h="24" item-type=")" + itemType + R"(">)" + R"(<textbox title=")" + name +
           R"( text" x="0" y="0" w="276" h="24" editable="1" bg-color="#FF202830" )"
           R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="13"/>)" +
           R"(<button title=")" + name +
           R"( button" x="276" y="0" w="24" h="24" bg-color="#FF405060" text="v" )"
           R"(text-color="#FFFFFFFF"/></browsercombobox>)";
}

// Used both for the filter lists of the page and for the characteristic lists of the viewer, which
// are the same kind of widget.
std::string ListXml(const std::string& name, int x, int y, int w, int h)
{
    return R"(<smartfilledcomponent title=")" + name + R"(" x=")" + std::to_string(x) + R"(" y=")" +
           std::to_string(y) + R"(" w=")" + std::to_string(w) + R"(" h=")" + std::to_string(h) +
           R"(" item-h="22" padding="4" item-bg-color="#FF303840" item-active-color="#FFC08040" )"
           R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="12"/>)";
}

/** The browser page with the viewer beside the list, the three sets and the message popup. */
std::string ViewerPageXml(bool withArtist = true)
{
    const std::string style = TestSupport::PresetBrowserFixture::kStyleAttributes;
    std::string page = R"(<presetbrowser title="Browser" x="0" y="0" w="900" h="600">)";
    page += ListXml("List Types Filter", 0, 0, 400, 20);
    page += ListXml("List Packs Filter", 0, 20, 400, 20);
    page += R"(<presetbrowserresultlistheader title="PRL Header" x="0" y="50" w="400" h="40" )" +
            style + ">" + TestSupport::PresetBrowserFixture::kHeaderChildren +
            "</presetbrowserresultlistheader>";
    page += R"(<zoomablecomponent title="PRL Zoom" x="0" y="90" w="400" h="300" )"
            R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="PRL Body">)"
            R"(<presetbrowserresultlist title="PRL Body" x="0" y="0" w="400" h="300" )" +
            style + "/></zoomablecomponent>";
    // The viewer is a child of the browser page and starts at x 420, to the right of the list that
    // ends at 400.
    page += R"(<preset-viewer title="Preset Viewer" x="420" y="0" w="470" h="600">)";
    page += TextBoxXml("Preset Name Editor", 10);
    page += ComboXml("Preset Type Selector", "Types", 40);
    page += ComboXml("Preset Pack Selector", "Packs", 70);
    page += TextBoxXml("Preset Sound Designer Editor", 100);
    // The artist editor can be left out, which lets a test check that the viewer copes without it
    // and keeps the stored artist.
    if (withArtist)
        page += TextBoxXml("Preset Artist Editor", 130);
    page += TextBoxXml("Preset Comments Editor", 160, 48);
    page += ListXml("preset_viewer_characteristics", 10, 220, 450, 60);
    // These titles are the prefix "Characteristics Set " and the name of a set. ToggleInSet joins
    // the same two parts to find a list.
    page += ListXml("Characteristics Set Styles", 10, 290, 450, 120);
    page += ListXml("Characteristics Set Genres", 10, 420, 450, 80);
    page += ListXml("Characteristics Set Characteristics", 10, 510, 450, 80);
    page += "</preset-viewer></presetbrowser>";
    return "<gui>" + page +
           R"(<message-popup title="MessagePopup" x="100" y="100" w="300" h="200">)"
           R"(<smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>)"
           R"(<smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>)"
           R"(<ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>)"
           R"(<ibutton title="MessagePopup Buttons 2" x="110" y="170" w="80" h="20"/>)"
           "</message-popup></gui>";
}

/** A preset manager without a browser controller. */
struct NoBrowserViewerManager : JuceKestavoLib::IPresetManager
{
    // Empty answers are enough here, since the one test that uses this manager expects the
    // viewer's constructor to throw for want of a browser controller.
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}
};

/** Counts the manager's current-preset notifications. */
struct ChangeCounter : JuceKestavoLib::IPresetManager::IListener
{
    // Only counts. A test compares the number before and after a save to see whether the save told
    // the manager's listeners.
    void OnCurrentPresetChanged() override { ++mChanges; }

    int mChanges = 0;
};

// Holds the page and the steps the tests share: building, choosing presets, and reading back what
// a save left in the database and on disk.
class PresetInfoViewerTest : public ::testing::Test
{
protected:
    // mCounter is declared after mPage and so destroyed before it. It has to be removed here,
    // while both exist, or the manager would keep a pointer to a destroyed listener. Some tests
    // end with sound design mode on, so it is switched off too.
    ~PresetInfoViewerTest() override
    {
        mPage.Manager().RemoveListener(&mCounter);
        mPage.Manager().SetSoundDesignMode(false);
    }

    void Build(bool withArtist = true)
    {
        mPage.BuildWithBuilder(ViewerPageXml(withArtist),
                               [](TestSupport::TestUiBuilder& builder)
                               {
                                   auto& catalogue = builder.GetCreatorCatalogue();
                                   JuceKestavoLib::RegisterBrowserFilterWidgets(catalogue);
                                   JuceKestavoLib::RegisterBrowserSaveWidgets(catalogue);
                                   JuceKestavoLib::RegisterContainerWidgets(catalogue);
                               });
        // The results have to be filled before a test starts, because Row and PathOf search the
        // model's result rows.
        mPage.Controller().RefreshResults(true, false);
        mPage.Manager().AddListener(&mCounter);
    }

    PresetInfoViewer& Viewer() { return mPage.Get<PresetInfoViewer>("Preset Viewer"); }

    PresetBrowser& Page() { return mPage.Get<PresetBrowser>("Browser"); }

    JuceKestavoLib::MessagePopup& Popup()
    {
        return mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    }

    std::string PopupMessage() { return Popup().GetMessage()->GetText(); }

    std::string PopupTitle() { return Popup().GetTitle()->GetText(); }

    // Negative when no result row has that name. Indexes can change with each refresh, so the row
    // is looked up anew wherever it is needed.
    int Row(const std::string& name) { return mPage.RowOf(name); }

    std::string PathOf(const std::string& name)
    {
        // The check comes before the cast: a negative row turned into size_t would become a huge
        // index.
        const int row = Row(name);
        return row < 0 ? std::string() : mPage.Model().mResultRows[static_cast<size_t>(row)].path;
    }

    /** The preset of that name becomes the current one; the list selects only it. */
    void MakeCurrent(const std::string& name)
    {
        // The preset is read from its file, so the current preset holds what is on disk. A failed
        // assertion ends this helper but not the test that called it, as is usual for fatal
        // assertions in a helper function.
        const std::string path = PathOf(name);
        ASSERT_FALSE(path.empty()) << name;
        JuceKestavoLib::PresetData preset;
        ASSERT_TRUE(JuceKestavoLib::PresetData::ReadPresetFile(
            path, preset, JuceKestavoLib::PresetData::eRead_None));
        mPage.Manager().SetCurrentPreset(preset, path, 0);
        // Brings the model's current row in line with the preset just set; the selection is then
        // reduced to that one row.
        mPage.Controller().SelectResultByPath(path);
        Select({name});
    }

    /** The rows of those presets selected, then the info shown again. */
    void Select(const std::vector<std::string>& names)
    {
        // The list and the model each hold the selection, so both are given the same rows before
        // the viewer refreshes.
        std::vector<int32_t> rows;
        for (const std::string& name : names)
            rows.push_back(Row(name));
        Page().GetResultList()->SetSelection(rows, false);
        mPage.Model().mSelectedRows = rows;
        Viewer().UpdateInfo();
    }

    TextBox& Name() { return *Viewer().GetNameEditor(); }

    BrowserCombobox& Pack() { return *Viewer().GetPackSelector(); }

    BrowserCombobox& Type() { return *Viewer().GetTypeSelector(); }

    CatalogueFixture::Rows Query(const std::string& sql) { return mPage.Catalogue().Query(sql); }

    // Follows the preset's pack key to the bank's name, so it shows what the database holds and
    // not what the panel displays. The name is put between single quotes in the statement, so it
    // must not contain one.
    std::string PackOfRow(const std::string& name)
    {
        const auto rows = Query("SELECT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = "
                                "pi.pack WHERE pi.name = '" +
                                name + "'");
        return rows.empty() ? std::string() : rows[0][0];
    }

    // Gives the type and subtype as one text: "Pad 1" starts as "Pad/Choir", and a type with an
    // empty subtype reads "Pad/". A preset missing from the tables gives an empty string.
    std::string TypeOfRow(const std::string& name)
    {
        const auto rows = Query("SELECT t.name || '/' || st.name FROM Preset_Id pi JOIN Types_V2 t "
                                "ON t.key_id = pi.type_v2 JOIN Subtypes_V2 st ON st.key_id = "
                                "pi.subtype_v2 WHERE pi.name = '" +
                                name + "'");
        return rows.empty() ? std::string() : rows[0][0];
    }

    // Sorted by name, so expected lists must be written in alphabetical order, whichever set a
    // name belongs to.
    std::vector<std::string> CharacteristicsOfRow(const std::string& name)
    {
        std::vector<std::string> names;
        for (const auto& row :
             Query("SELECT c.name FROM Preset_Characteristics pc JOIN Characteristics c ON "
                   "c.key_id = pc.characteristic_key JOIN Preset_Id pi ON pi.key_id = "
                   "pc.preset_key WHERE pi.name = '" +
                   name + "' ORDER BY c.name"))
            names.push_back(row[0]);
        return names;
    }

    // Uses a non-fatal check because a fatal one needs a function returning void. If the file
    // cannot be read, the test is marked as failed and goes on with whatever the preset then
    // holds.
    JuceKestavoLib::PresetData ReadFile(const std::string& path)
    {
        JuceKestavoLib::PresetData preset;
        EXPECT_TRUE(JuceKestavoLib::PresetData::ReadPresetFile(
            path, preset, JuceKestavoLib::PresetData::eRead_None))
            << path;
        return preset;
    }

    // Preset files carry no extension: "Key 2" of the bank "Keys" is Veltrane V2/User/Keys/Key 2
    // below the presets root. Factory presets lie elsewhere, so tests ask PathOf for those.
    std::filesystem::path UserFile(const std::string& bank, const std::string& name)
    {
        return mPage.Catalogue().PresetsRoot() / "Veltrane V2" / "User" / bank / name;
    }

    /** Toggles an item of a set as a click does, then the set's slot of the viewer. */
    void ToggleInSet(const std::string& set, const std::string& name, bool on)
    {
        // The item's state is set first, then the list is told, then the viewer's slot is called
        // by hand with 1 or 0. A name the set doesn't hold changes no item, but the last two calls
        // are made all the same.
        auto& list = mPage.Get<SmartFilledComponent>("Characteristics Set " + set);
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->GetText() == name)
                list.GetItem(i)->SetToggleState(on);
        list.OnItemToggled(on, name, false, false);
        TestSupport::SlotOf<void(const std::string&, int32_t)>(
            Viewer(), "AddOrRemoveCharacteristicsView")(name, on ? 1 : 0);
    }

    // Must stay the first member. JUCE has to be running before the page creates components and
    // until the last one is gone, and members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{InfoPresets()};
    ChangeCounter mCounter;
};

TEST_F(PresetInfoViewerTest, TwoPresetsWithDifferentNamesShowTheMultipleSelection)
{
    Build();
    MakeCurrent("Pad 1");
    // "Pad 1" remains the current preset while two rows are selected, so the panel must follow the
    // selection and not the current preset.
    Select({"Pad 1", "Key 1"});
    EXPECT_FALSE(Name().isEnabled());
    EXPECT_EQ(Name().GetEmptyText(), "Multiple Selection (2)");
    EXPECT_EQ(Name().GetBoxText(), "");
    // The empty text is what a box shows when it has no content. It is set on all of these, also
    // on the designer's box, which has content because the values agree.
    for (TextBox* box : {Viewer().GetDesignerEditor(), Viewer().GetCommentsEditor(),
                         Viewer().GetArtistEditor(), Pack().GetTextBox(), Type().GetTextBox()})
        EXPECT_EQ(box->GetEmptyText(), "Multiple Selection") << box->getName();
    EXPECT_EQ(Viewer().GetDesignerEditor()->GetBoxText(), "Anna") << "equal values show";

    // Taken after MakeCurrent, which may itself notify, so that the comparison below covers the
    // save alone.
    const int notifications = mCounter.mChanges;
    ASSERT_TRUE(Viewer().SaveChanges());
    // The mixed bit marks a field whose values differ and that was not edited. The save must then
    // leave each preset its own name and not write the empty box to both.
    EXPECT_TRUE(Viewer().GetLastEdit().IsMixed(PresetInfoRecord::kNameBit));
    EXPECT_GE(Row("Pad 1"), 0);
    EXPECT_GE(Row("Key 1"), 0) << "both names are kept and the results refreshed";
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key 1").string()).id.name, "Key 1");
    EXPECT_EQ(mCounter.mChanges, notifications) << "no notification of the manager";
}

TEST_F(PresetInfoViewerTest, AnEmptyMixedPackMovesNothingAndATypedPackMovesBoth)
{
    Build();
    MakeCurrent("Pad 2");
    Select({"Pad 2", "Key 2"});
    // The banks are "Pads" and "Keys", so there is no common value to show and the selector stays
    // empty.
    EXPECT_EQ(Pack().GetComboText(), "");
    ASSERT_TRUE(Viewer().SaveChanges());
    const PresetInfoRecord& edit = Viewer().GetLastEdit();
    // The bank is recorded by key and by name, so both bits must be set; one alone would leave the
    // save with half an instruction.
    EXPECT_TRUE(edit.IsMixed(PresetInfoRecord::kPackKeyBit));
    EXPECT_TRUE(edit.IsMixed(PresetInfoRecord::kPackNameBit));
    EXPECT_EQ(PackOfRow("Pad 2"), "Pads");
    EXPECT_EQ(PackOfRow("Key 2"), "Keys");
    EXPECT_TRUE(std::filesystem::exists(UserFile("Pads", "Pad 2")));
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", "Key 2")));

    // Selected again because the save refreshed the results and the old row indexes may no longer
    // fit.
    Select({"Pad 2", "Key 2"});
    Pack().SetText("Brass");
    ASSERT_TRUE(Viewer().SaveChanges());
    // A typed bank is no longer mixed and applies to both presets: the rows get the new bank, the
    // files move from Pads and Keys to Brass, and the bank stored inside the file changes with
    // them.
    EXPECT_EQ(PackOfRow("Pad 2"), "Brass");
    EXPECT_EQ(PackOfRow("Key 2"), "Brass");
    EXPECT_TRUE(std::filesystem::exists(UserFile("Brass", "Pad 2")));
    EXPECT_TRUE(std::filesystem::exists(UserFile("Brass", "Key 2")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("Pads", "Pad 2")));
    EXPECT_EQ(ReadFile(UserFile("Brass", "Key 2").string()).id.pack, "Brass");
}

TEST_F(PresetInfoViewerTest, MergingTakesALaterValueIntoAnEmptyFieldWithoutTheMixedBit)
{
    Build();
    const std::string first = std::to_string(mPage.Model().mResultRows[Row("Pad 1")].key);
    const std::string second = std::to_string(mPage.Model().mResultRows[Row("Pad 2")].key);
    PresetInfoRecord record;
    // "Pad 1" has no comment and "Pad 2" has one. An empty value does not count as a difference,
    // so the merged record takes the later text and stays unmixed, while the two names do differ
    // and give an empty, mixed name.
    ASSERT_TRUE(record.LoadFromPresetKeys(mPage.Model().mCatalogue, {first, second}));
    EXPECT_EQ(record.presetKeys, (std::vector<std::string>{first, second}));
    EXPECT_EQ(record.comment, "Airy and slow");
    EXPECT_FALSE(record.IsMixed(PresetInfoRecord::kCommentBit));
    EXPECT_TRUE(record.IsMixed(PresetInfoRecord::kNameBit));
    EXPECT_EQ(record.name, "");
    EXPECT_EQ(record.packName, "Pads");
    EXPECT_EQ(record.artist, "Lia");
    EXPECT_FALSE(record.factory);

    // More keys than one statement binds: merged in the keys' order all the same.
    std::vector<std::string> many(PresetInfoRecord::kKeysPerStatement + 20, first);
    many.back() = second;
    ASSERT_TRUE(record.LoadFromPresetKeys(mPage.Model().mCatalogue, many));
    EXPECT_EQ(record.presetKeys.size(), many.size());
    EXPECT_EQ(record.comment, "Airy and slow");

    // Keys that are no numbers are refused before any statement.
    TestSupport::LogCapture log;
    // A valid key goes first in each round, so one bad key must refuse the whole load. The keys
    // left in the record by the load before must be cleared as well.
    for (const std::string& bad : {std::string("1 OR 1=1"), std::string("7)"), std::string("")})
    {
        EXPECT_FALSE(record.LoadFromPresetKeys(mPage.Model().mCatalogue, {first, bad})) << bad;
        EXPECT_TRUE(record.presetKeys.empty());
    }
    EXPECT_TRUE(log.Contains("not a decimal number"));
    EXPECT_FALSE(log.Contains("SELECT pi.key_id AS pID")) << "no statement ran";
}

// One edit of the type selector and the types expected after the save. The table below supplies
// the cases, so a new rule needs a row and no new test body.
struct TypeCase
{
    // Becomes part of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* label;
    std::vector<std::string> selected;
    std::string shownType; // remembered type before the edit ("" keeps the shown one)
    bool clearType;
    std::string typed;
    std::string expectedFirst;  // the first preset's type/subtype after the save
    std::string expectedSecond; // the second one's ("" when one row)
};

class TypeEditTest : public PresetInfoViewerTest, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(TypeEditTest, TheTypedSubtypeDecidesTheType)
{
    const TypeCase& c = GetParam();
    Build();
    MakeCurrent(c.selected.front());
    Select(c.selected);
    // The selector remembers the type of the shown preset. Emptying it leaves the typed subtype as
    // the only clue to the type.
    if (c.clearType)
        Type().mRememberedType.clear();
    Type().SetText(c.typed);
    ASSERT_TRUE(Viewer().SaveChanges());
    EXPECT_EQ(TypeOfRow(c.selected[0]), c.expectedFirst);
    // A case with one preset has no second row to look up, so the size is checked before the index
    // is used.
    if (c.selected.size() > 1)
    {
        EXPECT_EQ(TypeOfRow(c.selected[1]), c.expectedSecond);
    }
}

// In the first case "Pad 1" starts as Pad/Choir; with its type forgotten, "Bells" is found under
// Keys and gives Keys/Bells. In the second the text equals the type itself, so the subtype is
// emptied and "Pad/" remains. In the third the two presets have different types and "Nowhere"
// belongs to neither, so both keep what they had.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeEditTest,
    ::testing::Values(
        TypeCase{"BuiltInSubtypeSelectsItsType", {"Pad 1"}, "", true, "Bells", "Keys/Bells", ""},
        TypeCase{"SubtypeEqualToTheTypeIsEmptied", {"Pad 1"}, "", false, "Pad", "Pad/", ""},
        TypeCase{"UnknownSubtypeOfTwoLeavesTheTypes",
                 {"Pad 1", "Key 1"},
                 "",
                 false,
                 "Nowhere",
                 "Pad/Choir",
                 "Keys/Bells"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(PresetInfoViewerTest, ATrailingStarAndBlanksLeaveTheNameAndTheRowFollowsTheFile)
{
    Build();
    MakeCurrent("Key 2");
    // The two leading blanks, the star and the blank before it all go, which leaves "Key Two". A
    // star at the end marks an edited preset and is not part of the name.
    Name().SetText("  Key Two *");
    ASSERT_TRUE(Viewer().SaveChanges());
    EXPECT_FALSE(std::filesystem::exists(UserFile("Keys", "Key 2")));
    ASSERT_TRUE(std::filesystem::exists(UserFile("Keys", "Key Two")));
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key Two").string()).id.name, "Key Two");
    ASSERT_GE(Row("Key Two"), 0);
    // The model keeps paths with forward slashes, so the expected path is put into that form
    // before the comparison.
    EXPECT_EQ(PathOf("Key Two"), UserFile("Keys", "Key Two").generic_string());
    EXPECT_EQ(Name().GetBoxText(), "Key Two");
}

/** A stored name, bank and designer that the fields' typing rule would not let through. */
struct StoredTexts
{
    const char* name;
    const char* bank;
    const char* designer;
};

// The texts include quotes, a percent sign, a trailing star, blanks at both ends, and a name and
// bank of 41 and 33 characters against limits of 32 and 24. One designer is written as two
// literals because a hex escape takes in every hex digit that follows, and the "e" after it would
// count as one.
const StoredTexts kStoredTexts[] = {
    {"50% Swell 18", "Kite Pack 18", "Designer 1"},
    {"\xE5\xBC\xA6\xE6\xA5\xBD 12", "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B",
     "\xCE\x94"
     "esigner"},
    {"\xCE\xA9mega Lead 30", "Kite Pack 30", "Designer: 30!"},
    {"\"Air\" 21", "Air, \"Quoted\"", "D\xFF not UTF-8"},
    {"Star*", "Kite Pack", " Spaced "},
    {"A Preset Name Of Forty One Characters Now", "A Bank Name Longer Than The Field", "Anna"},
};

// Runs the same edit once for each row of the table above, on the fixture of the other viewer
// tests.
class StoredTextsTest : public PresetInfoViewerTest,
                        public ::testing::WithParamInterface<StoredTexts>
{
};

TEST_P(StoredTextsTest, AnEditOfAnotherFieldKeepsTheNameBankAndDesignerAsStored)
{
    const StoredTexts stored = GetParam();
    TestSupport::FixturePreset row = PageTest::Preset(stored.name, stored.bank, false, "Pad", "");
    row.mDesigner = stored.designer;
    // The preset is written to the library and read into the database before the build, because
    // Build refreshes the results from there.
    mPage.Library().WriteTable({row});
    mPage.Controller().populateDatabase();
    Build();
    MakeCurrent(stored.name);
    // The field has to show the stored text unfiltered. If the typing rule shortened it here, the
    // save below would see a changed name and rename the file.
    ASSERT_EQ(Name().GetBoxText(), stored.name);

    // Only the comment changes. The save must carry over the other fields from the stored preset,
    // since their texts would not pass as typed input.
    Viewer().GetCommentsEditor()->SetText("Edited, only this");
    ASSERT_TRUE(Viewer().SaveChanges()) << PopupMessage();
    const std::filesystem::path file = UserFile(stored.bank, stored.name);
    ASSERT_TRUE(std::filesystem::exists(file)) << "the file keeps its name and bank";
    const JuceKestavoLib::PresetData written = ReadFile(file.string());
    EXPECT_EQ(written.id.name, stored.name);
    EXPECT_EQ(written.id.pack, stored.bank);
    EXPECT_EQ(written.id.soundDesigner, stored.designer);
    EXPECT_EQ(written.id.comment, "Edited, only this");
    EXPECT_EQ(PackOfRow(stored.name), stored.bank);
    EXPECT_EQ(PathOf(stored.name), file.generic_string());
    EXPECT_EQ(Name().GetBoxText(), stored.name);

    // The designer edited, the comment (the designer's text before) stays as stored too.
    Viewer().GetCommentsEditor()->SetText(stored.designer);
    // Saved first, so that the comment already holds this text on disk. The next save then changes
    // the designer alone and must not touch the comment.
    ASSERT_TRUE(Viewer().SaveChanges());
    Viewer().GetDesignerEditor()->SetText("Another Designer");
    ASSERT_TRUE(Viewer().SaveChanges()) << PopupMessage();
    const JuceKestavoLib::PresetData again = ReadFile(file.string());
    EXPECT_EQ(again.id.soundDesigner, "Another Designer");
    EXPECT_EQ(again.id.comment, stored.designer);
    EXPECT_EQ(again.id.name, stored.name);
}

INSTANTIATE_TEST_SUITE_P(Names, StoredTextsTest, ::testing::ValuesIn(kStoredTexts));

TEST_F(PresetInfoViewerTest, ATypedNameOrBankLongerThanTheFieldIsRefusedNeverCut)
{
    const std::string longName = "A Preset Name Of Forty One Characters Now";
    mPage.Library().WriteTable({PageTest::Preset(longName, "Keys", false, "Keys", "Bells")});
    mPage.Controller().populateDatabase();
    Build();
    MakeCurrent(longName);
    // A letter less, still beyond the field's 32.
    Name().SetText(longName.substr(0, longName.size() - 1));
    EXPECT_FALSE(Viewer().SaveChanges());
    EXPECT_EQ(PopupTitle(), "Operation canceled");
    EXPECT_EQ(PopupMessage(), "This preset name cannot be longer than 32 characters.");
    EXPECT_EQ(Name().GetBoxText(), longName) << "the field shows the stored name again";
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", longName)));

    // This bank name has 33 characters. The limit for banks is 24, not the 32 of preset names.
    Pack().SetText("A Bank Name Longer Than The Field");
    EXPECT_FALSE(Viewer().SaveChanges());
    EXPECT_EQ(PopupMessage(), "This bank name cannot be longer than 24 characters.");
    EXPECT_EQ(Pack().GetComboText(), "Keys");
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", longName)));
}

TEST_F(PresetInfoViewerTest, ARefusedBankLeavesNoEmptyUserBankOfItsName)
{
    Build();
    MakeCurrent("Key 2");
    // Differs from "Factory" by upper and lower case alone, so the check must not depend on case.
    Pack().SetText("fACTORY");
    EXPECT_FALSE(Viewer().SaveChanges());
    EXPECT_EQ(PopupMessage(), "This bank name is not allowed.");
    EXPECT_EQ(Pack().GetComboText(), "Keys");
    // The refusal has to come before the bank is created. Otherwise an empty user bank would stay
    // in the database although no preset moved there.
    EXPECT_TRUE(Query("SELECT name FROM Packs WHERE factory = 0 AND name = 'fACTORY'").empty());
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", "Key 2")));
}

TEST_F(PresetInfoViewerTest, AnEditEndsWhenTheFocusLeavesAsOnReturnAndOnlyEscapeCancelsIt)
{
    Build();
    // JUCE gives the keyboard focus only to components that are showing in a window, so the page
    // is put into one on the desktop.
    juce::Component window("Window");
    window.setBounds(0, 0, 900, 600);
    window.addAndMakeVisible(mPage.Root());
    window.addToDesktop(0);
    window.setVisible(true);
    // A place outside the editors that can take the focus, so a test can make an editor lose it.
    juce::Component elsewhere("Elsewhere");
    elsewhere.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(elsewhere);
    elsewhere.setBounds(0, 580, 20, 20);
    MakeCurrent("Key 2");
    TextBox& comment = *Viewer().GetCommentsEditor();
    // Selects the old text, so the inserted one replaces it, and goes through the editor as typing
    // does. The short message loop lets the editor's posted change messages arrive.
    const auto type = [](TextBox& box, const std::string& text)
    {
        box.GrabFocusAndSelectAll();
        box.GetEditor().insertTextAtCaret(juce::String(text));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    };
    // The editor tells its listeners of a focus loss through a posted message.
    const auto leave = [&elsewhere]
    {
        elsewhere.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    };

    // Tab or a click that takes the focus: the comment is saved, in the file and its row.
    type(comment, "Typed then left");
    leave();
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key 2").string()).id.comment, "Typed then left");
    EXPECT_EQ(Query("SELECT comment FROM Preset_Id WHERE name = 'Key 2'"),
              (CatalogueFixture::Rows{{"Typed then left"}}));

    // A name ended the same way goes through the same checks: a name of the bank is refused.
    type(Name(), "Key 1");
    // "Key 1" exists in the same bank, so the save started by the focus loss must be refused with
    // the popup, and the file must keep its old name.
    leave();
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(PopupTitle(), "Operation canceled");
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", "Key 2")));
    Popup().setVisible(false);

    // Escape alone cancels: nothing is written when the focus leaves afterwards.
    MakeCurrent("Key 2");
    type(comment, "Not this");
    // Pressed before the focus leaves. The focus loss that follows would otherwise save the text,
    // as it did above.
    comment.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    leave();
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key 2").string()).id.comment, "Typed then left");

    // A click on another row (it takes no focus): the edit is the shown preset's, saved first.
    type(comment, "Before the next row");
    MakeCurrent("Key 1");
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key 2").string()).id.comment, "Before the next row");
    // The other preset is checked too: a save that ran after the switch would write the pending
    // text into the newly shown preset.
    EXPECT_NE(ReadFile(UserFile("Keys", "Key 1").string()).id.comment, "Before the next row");
    // The root belongs to the fixture and outlives this local window, so it is taken out before
    // the window is destroyed.
    window.removeChildComponent(&mPage.Root());
}

TEST_F(PresetInfoViewerTest, TheNameEditorTakesThirteenCharactersOfTheShortNameInstrument)
{
    Build();
    MakeCurrent("Key 1");
    // Empties the editor without notifying anyone, inserts the text as typing would, and returns
    // what the editor's input rule let through.
    const auto typed = [this](const std::string& text)
    {
        Name().GetEditor().setText("", false);
        Name().GetEditor().insertTextAtCaret(juce::String(text));
        return Name().GetEditor().getText().toStdString();
    };
    const std::string long40(40, 'a');
    EXPECT_EQ(typed(long40).size(), 32u);
    EXPECT_EQ(typed("a/b\\c\"d"), "abcd") << "no separator reaches the name";

    // The manager hands out its current preset as const. The test changes it in place so that the
    // viewer meets the short name instrument without a preset file for it.
    auto* current = const_cast<JuceKestavoLib::PresetData*>(mPage.Manager().GetCurrentPreset());
    current->id.instrumentId = PresetInfoViewer::kShortNameInstrument;
    // Entering edit mode applies the limit again: 40 letters now leave 13 and the star is not
    // accepted.
    Viewer().SetEditMode(true);
    EXPECT_EQ(typed(long40).size(), 13u);
    EXPECT_EQ(typed("Name*"), "Name");
    Viewer().OnCurrentPresetChanged();
    // When the preset is only shown, one character more is allowed for the star that marks a
    // changed preset, so the limit is 13 + 1 = 14.
    EXPECT_EQ(typed(long40 + "*").size(), 14u);
    EXPECT_EQ(typed("Name*"), "Name*") << "showing, the name may carry the marker";
}

TEST_F(PresetInfoViewerTest, ANameOfAnotherPresetOfTheBankIsRefusedAndNothingIsWritten)
{
    Build();
    MakeCurrent("Key 2");
    // Taken before the attempts. An unchanged time shows that the file was not written at all, not
    // even with the same content.
    const auto before = std::filesystem::last_write_time(UserFile("Keys", "Key 2"));
    // The first name is taken by another preset of the bank; the other two start with a dot and
    // would not make a usable file name.
    for (const std::string& name : {std::string("Key 1"), std::string(".."), std::string(".x")})
    {
        Name().SetText(name);
        EXPECT_FALSE(Viewer().SaveChanges()) << name;
        EXPECT_TRUE(Popup().isVisible()) << name;
        EXPECT_EQ(PopupTitle(), "Operation canceled") << name;
        EXPECT_FALSE(PopupMessage().empty()) << name;
        EXPECT_EQ(Name().GetBoxText(), "Key 2") << "the editors show the stored values";
        // Hidden after each round, so that the visibility check of the next round proves that a
        // new message was shown.
        Popup().setVisible(false);
    }
    EXPECT_EQ(std::filesystem::last_write_time(UserFile("Keys", "Key 2")), before);
    EXPECT_GE(Row("Key 2"), 0);
    EXPECT_GE(Row("Key 1"), 0);
}

TEST_F(PresetInfoViewerTest, ACharacteristicPickedInASetIsSavedToThePreset)
{
    Build();
    MakeCurrent("Key 1");
    auto& styles = mPage.Get<SmartFilledComponent>("Characteristics Set Styles");
    for (const char* set : {"Styles", "Genres", "Characteristics"})
    {
        auto& list = mPage.Get<SmartFilledComponent>(std::string("Characteristics Set ") + set);
        ASSERT_GT(list.GetItemCount(), 1) << set;
        // The item " + " comes after the names of a set. Code that walks the items must not take
        // it for a characteristic.
        EXPECT_EQ(list.GetNames().back(), " + ") << set;
    }
    ToggleInSet("Styles", "Warm", true);
    // The pick has to arrive in three places: the viewer's own list, the database and the file.
    const std::vector<std::string> shown = Viewer().GetCharacteristicsView()->GetSelectedNames();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Warm"), shown.end());
    EXPECT_EQ(CharacteristicsOfRow("Key 1"), std::vector<std::string>{"Warm"});
    const auto file = ReadFile(UserFile("Keys", "Key 1").string()).id.characteristics;
    // The file groups the names by set. The assertion stops the test if the set is missing, as at
    // would then throw.
    ASSERT_EQ(file.count("Styles"), 1u);
    EXPECT_EQ(file.at("Styles"), std::vector<std::string>{"Warm"});
    EXPECT_EQ(styles.GetNames().back(), " + ");
}

TEST_F(PresetInfoViewerTest, WithSeveralPresetsOnlyTheRecordedChangesApply)
{
    Build();
    MakeCurrent("Pad 1");
    Select({"Pad 1", "Pad 2"});
    // "Pad 1" has Dark, "Pad 2" has Soft and Ambient. Adding Warm reaches both, and removing Soft
    // touches only "Pad 2". Dark and Ambient stay, so the save applies the recorded changes and
    // does not give both presets one common list.
    ToggleInSet("Styles", "Warm", true);
    ToggleInSet("Styles", "Soft", false);
    EXPECT_EQ(CharacteristicsOfRow("Pad 1"), (std::vector<std::string>{"Dark", "Warm"}));
    EXPECT_EQ(CharacteristicsOfRow("Pad 2"), (std::vector<std::string>{"Ambient", "Warm"}));
}

TEST_F(PresetInfoViewerTest, DeletingAsksForTheShownPresetsAndOkRemovesThem)
{
    Build();
    MakeCurrent("Key 2");
    // The question counts the selected presets and takes the singular for one.
    Viewer().AskDeletePresets();
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete 1 preset?");
    EXPECT_EQ(PopupTitle(), "Delete");
    EXPECT_EQ(Popup().GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(Popup().GetButtonSlot(1).mButton->GetText(), "Cancel");
    Popup().setVisible(false);

    Select({"Pad 1", "Pad 2", "Key 1"});
    Viewer().AskDeletePresets();
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete 3 presets?");
    // Slot 1 is Cancel. The popup is answered and gone after it, so the question is asked again
    // before Ok is tried.
    Popup().HandleButtonClick(Popup().GetButtonSlot(1).mButton);
    EXPECT_TRUE(std::filesystem::exists(UserFile("Pads", "Pad 1"))) << "Cancel deletes nothing";

    Viewer().AskDeletePresets();
    // Ok must remove the database rows and the files alike. "Key 2" is still the current preset
    // but is not selected, so it stays.
    Popup().HandleButtonClick(Popup().GetButtonSlot(0).mButton);
    for (const char* name : {"Pad 1", "Pad 2", "Key 1"})
        EXPECT_TRUE(
            Query(std::string("SELECT 1 FROM Preset_Id WHERE name = '") + name + "'").empty())
            << name;
    EXPECT_FALSE(std::filesystem::exists(UserFile("Pads", "Pad 1")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("Keys", "Key 1")));
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", "Key 2")));
}

TEST_F(PresetInfoViewerTest, WithoutEditRightsDeletingIsRefused)
{
    Build();
    // "Violin" is in a factory bank and sound design mode is off, which together take away the
    // right to edit.
    MakeCurrent("Violin");
    EXPECT_FALSE(Viewer().CanEdit());
    Viewer().AskDeletePresets();
    EXPECT_EQ(PopupMessage(), "You are not allowed to delete the selected presets");
    EXPECT_EQ(Popup().GetButtonSlot(0).mButton->GetText(), "Ok");
    // The same popup serves messages with one and with two buttons, so the second one has to be
    // hidden when there is nothing to choose.
    EXPECT_FALSE(Popup().GetButtonSlot(1).mButton->isVisible());
}

TEST_F(PresetInfoViewerTest, KeysActOnlyInSoundDesignMode)
{
    Build();
    MakeCurrent("Key 1");
    // Returning false leaves the key to other components. These letters are commands in sound
    // design mode only.
    for (const char key : {'q', 'z', 'd'})
        EXPECT_FALSE(Viewer().keyPressed(juce::KeyPress(key, {}, key))) << key;

    mPage.Manager().SetSoundDesignMode(true);
    // Refreshes the viewer after the mode has changed, so that its editing state is worked out
    // again.
    Viewer().UpdateInfo();
    EXPECT_TRUE(Viewer().IsEditing()) << "editing follows CanEdit";
    EXPECT_TRUE(Viewer().keyPressed(juce::KeyPress('z', {}, 'z')));
    EXPECT_FALSE(Viewer().IsEditing()) << "z saves and leaves editing";
    EXPECT_TRUE(Viewer().keyPressed(juce::KeyPress('q', {}, 'q')));
    EXPECT_TRUE(Viewer().IsEditing()) << "q switches editing on";
    EXPECT_FALSE(Viewer().keyPressed(juce::KeyPress('x', {}, 'x')));

    // d loads the next result, wrapping from the last row to the first.
    const size_t last = mPage.Model().mResultRows.size() - 1;
    // Starts from the last row, where the next index would be past the end; the step has to wrap
    // to 0.
    MakeCurrent(mPage.Model().mResultRows[last].id.name);
    EXPECT_TRUE(Viewer().keyPressed(juce::KeyPress('d', {}, 'd')));
    EXPECT_EQ(mPage.Model().mCurrentRow, 0);

    // "SaveAndLoadNextPreset": the edit is saved, then the next row is the current one.
    MakeCurrent("Key 1");
    // Remembered before the save. The comparison with row + 1 needs "Key 1" not to be the last
    // row, since the step would wrap there.
    const int row = mPage.Model().mCurrentRow;
    Viewer().GetCommentsEditor()->SetText("Saved before the next");
    TestSupport::SlotOf<void()>(Viewer(), "SaveAndLoadNextPreset")();
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key 1").string()).id.comment, "Saved before the next");
    EXPECT_EQ(mPage.Model().mCurrentRow, row + 1);
}

TEST_F(PresetInfoViewerTest, SavePresetRaisesSaveAroundTheSkipRefreshFlag)
{
    Build();
    MakeCurrent("Key 1");
    std::vector<bool> flags;
    // The flag is read at the moment Save is raised, because it is set around that signal only and
    // is clear again once the slot returns.
    TestSupport::SignalOf<void()>(Viewer(), "Save")
        ->connect([this, &flags] { flags.push_back(mPage.Manager().IsSkipRefreshOnSave()); });
    const auto save = TestSupport::SlotOf<void(int32_t)>(Viewer(), "SavePreset");
    // The value 0 must do nothing, so that releasing a button doesn't save a second time.
    save(0);
    EXPECT_TRUE(flags.empty());

    ASSERT_TRUE(Viewer().IsEditing());
    save(1);
    EXPECT_EQ(flags, std::vector<bool>{true}) << "editing: after SaveChanges applied the edit";
    EXPECT_FALSE(mPage.Manager().IsSkipRefreshOnSave());

    // The flag holds for one save of the manager, which then leaves the results alone.
    mPage.Manager().SetSkipRefreshOnSave(true);
    const size_t rowsBefore = Page().GetResultList()->mRows.size();
    JuceKestavoLib::PresetData copy = ReadFile(PathOf("Key 1"));
    copy.id.name = "Key Copy";
    EXPECT_TRUE(mPage.Manager().SavePresetFileAndUpdatePresetList(copy, 0, false, false).ok);
    EXPECT_FALSE(mPage.Manager().IsSkipRefreshOnSave());
    EXPECT_EQ(Page().GetResultList()->mRows.size(), rowsBefore) << "the list was not refreshed";
    EXPECT_FALSE(Query("SELECT 1 FROM Preset_Id WHERE name = 'Key Copy'").empty());

    mPage.Model().mResultRows.clear();
    TestSupport::SlotOf<void()>(Viewer(), "delete-preset")(); // leaves editing
    EXPECT_FALSE(Viewer().IsEditing());
    Popup().setVisible(false);
    save(1);
    // The vector keeps the entry of the first save, so the new one is the second: false, as no
    // edit had to be applied.
    EXPECT_EQ(flags, (std::vector<bool>{true, false})) << "not editing: Save with the flag clear";
}

TEST_F(PresetInfoViewerTest, TheArtistEditorStartsDisabledOutsideSoundDesignMode)
{
    Build();
    MakeCurrent("Key 1");
    EXPECT_FALSE(Viewer().GetArtistEditor()->isEnabled());
    EXPECT_TRUE(Viewer().GetNameEditor()->isEnabled());
    mPage.Manager().SetSoundDesignMode(true);
    // A change of mode does not reach the fields by itself in this test, so the states are worked
    // out again here.
    Viewer().UpdateEditState();
    EXPECT_TRUE(Viewer().GetArtistEditor()->isEnabled());
    mPage.Manager().SetSoundDesignMode(false);

    // Built again without the artist editor. A missing editor must not count as an emptied one, or
    // saving the new name would erase the artist "Tom".
    Build(false);
    MakeCurrent("Key 1");
    Name().SetText("Key One");
    ASSERT_TRUE(Viewer().SaveChanges());
    EXPECT_FALSE(Viewer().GetLastEdit().artistCleared);
    EXPECT_EQ(ReadFile(UserFile("Keys", "Key One").string()).id.artist, "Tom");

    // A current preset hidden in the browser keeps its pack.
    auto* current = const_cast<JuceKestavoLib::PresetData*>(mPage.Manager().GetCurrentPreset());
    // Marks the current preset as belonging to a playlist, after which the bank selector must be
    // disabled.
    current->id.playlistPreset = 1;
    Viewer().UpdateEditState();
    EXPECT_FALSE(Pack().isEnabled());
}

TEST_F(PresetInfoViewerTest, InSoundDesignModeAFactoryPresetIsEditedInPlace)
{
    Build();
    mPage.Manager().SetSoundDesignMode(true);
    MakeCurrent("Violin");
    ASSERT_TRUE(Viewer().CanEdit());
    Viewer().GetCommentsEditor()->SetText("Bright solo line");
    Viewer().GetArtistEditor()->SetText("Ines");
    ASSERT_TRUE(Viewer().SaveChanges());
    // PathOf is used because a factory preset does not lie below the User folder. The edit must be
    // in that same file and not in a user copy.
    const auto file = ReadFile(PathOf("Violin")).id;
    EXPECT_EQ(file.comment, "Bright solo line");
    EXPECT_EQ(file.artist, "Ines");
    EXPECT_EQ(Query("SELECT comment FROM Preset_Id WHERE name = 'Violin'"),
              (CatalogueFixture::Rows{{"Bright solo line"}}));
    EXPECT_EQ(Viewer().GetModel().GetRecord().comment, "Bright solo line")
        << "the panel shows the saved preset";

    // Another factory preset's name is refused all the same.
    MakeCurrent("Violin");
    Name().SetText("Cello");
    // "Cello" is in the same factory bank. The right to edit factory presets does not lift the
    // check for names already taken.
    EXPECT_FALSE(Viewer().SaveChanges());
    EXPECT_EQ(PopupTitle(), "Operation canceled");
}

TEST_F(PresetInfoViewerTest, AnUnreadablePresetKeepsItsFileAndTheOthersAreUpdated)
{
    Build();
    MakeCurrent("Pad 2");
    Select({"Pad 2", "Key 2"});
    {
        // Emptied and overwritten after the selection, so the preset is still listed but its file
        // can no longer be read. The inner block closes the stream, which puts the text on disk
        // before the save.
        std::ofstream broken(UserFile("Keys", "Key 2"), std::ios::binary | std::ios::trunc);
        broken << "not a preset";
    }
    Viewer().GetDesignerEditor()->SetText("Mara");
    TestSupport::LogCapture log;
    // One unreadable file does not fail the whole save. It is logged and its file and row are left
    // alone, while "Pad 2" gets the new designer.
    ASSERT_TRUE(Viewer().SaveChanges());
    EXPECT_TRUE(log.Contains("Error Can't read preset File ")) << log.Dump();
    EXPECT_EQ(ReadFile(UserFile("Pads", "Pad 2").string()).id.soundDesigner, "Mara");
    EXPECT_TRUE(std::filesystem::exists(UserFile("Keys", "Key 2")));
    EXPECT_FALSE(Query("SELECT 1 FROM Preset_Id WHERE name = 'Key 2'").empty());
}

TEST_F(PresetInfoViewerTest, MissingPartsFailWithTheirMessages)
{
    Build();
    // Runs the action and returns the text of the exception, or an empty string if none was
    // thrown, which then fails the comparison.
    const auto failure = [](auto action)
    {
        try
        {
            action();
        }
        catch (const std::exception& error)
        {
            return std::string(error.what());
        }
        return std::string();
    };
    PresetInfoViewer bare("Bare", mPage.Manager());
    EXPECT_EQ(failure([&] { bare.UpdateAfterChildrenLoading(); }),
              "Mandatory component preset_viewer_characteristics for the characteristics not "
              "found");
    // With the first mandatory child in place the check goes on to the next one, and the message
    // changes to name the comments editor. The order of the checks is therefore part of what is
    // tested.
    bare.AddSmartChild(new SmartFilledComponent(PresetInfoViewer::kCharacteristicsView,
                                                JuceKestavoLib::FilledComponentSettings{}));
    EXPECT_EQ(failure([&] { bare.UpdateAfterChildrenLoading(); }),
              "Mandatory component Preset Comments Editor not found");

    NoBrowserViewerManager manager;
    // Here the constructor itself throws, so a viewer cannot exist without a browser controller
    // and its methods need not expect that case.
    EXPECT_EQ(failure([&] { PresetInfoViewer("Other", manager); }),
              "The preset Browser Controller hasn't been created yet");
}
} // namespace
