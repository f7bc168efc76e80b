#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetPartNames.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"
#include "PresetBrowser/presetui/PresetWidgets.h"
#include "SaveTestSupport.h"
#include "TestPictures.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/TypeTaxonomy.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace Kestavo::SaveTest
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::ProductTable;
using ::testing::HasSubstr;

class PresetSavePopupTest : public SaveFixture
{
protected:
    /** The folder the manager saves into: the catalogue's, as in the plug-in. */
    fs::path ManagerRoot()
    {
        return mPage.Catalogue().PresetsRoot() /
               JuceKestavoLib::GetInstrumentName(ProductTable::kThisInstrumentId, true);
    }

    /** Every preset file of the library (the manager's folder is inside it), sorted. */
    Texts Files()
    {
        Texts files;
        for (const fs::path& root : {mPage.Catalogue().PresetsRoot()})
        {
            std::error_code error;
            for (auto entry = fs::recursive_directory_iterator(root, error);
                 !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
                if (entry->is_regular_file() && entry->path().extension() != ".db3")
                    files.push_back(entry->path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    /** Clicks the message popup's button of that index. */
    void Answer(size_t index)
    {
        mMessage->HandleButtonClick(mMessage->GetButtonSlot(index).mButton);
    }
};

TEST_F(PresetSavePopupTest, ThePopupFindsItsChildrenAndRestrictsWhatTheyTake)
{
    BuildPage();
    EXPECT_NE(mPopup->GetArtistEditor(), nullptr);
    ASSERT_EQ(mPopup->GetViewers().size(), 3u);
    EXPECT_EQ(mPopup->GetViewers()[0].first, "Styles");
    EXPECT_EQ(mPopup->GetViewers()[2].first, "Characteristics");
    EXPECT_EQ(Type().GetItemType(), BrowserCombobox::kTypes);
    EXPECT_EQ(Bank().GetItemType(), BrowserCombobox::kPacks);
    EXPECT_FALSE(Type().GetTextBox()->IsEditable()) << "types are chosen from the menu";
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_TRUE(mPopup->GetEditableCharacteristics());
    EXPECT_EQ(mPopup->GetResizeMode(),
              JuceKestavoLib::DeclarativeUI::SmartComponent::kResizeScaled);

    // Characters outside the sets never reach the fields; lengths are capped.
    const struct
    {
        const char* suffix;
        std::string typed;
        std::string kept;
    } rows[] = {
        {" Save Author Name Editor", "Ann/a\\..:Z", "Anna..Z"},
        {" Save Author Name Editor", std::string(30, 'a'), std::string(21, 'a')},
        {" Save Artist Name Editor", "Bo;b", "Bob"},
        {" Save Comment Name Editor", "a/b;c\"d", "a/b;c\"d"},
        {" Save Comment Name Editor", std::string(300, 'c'), std::string(250, 'c')},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        TextBox& box = Editor(row.suffix);
        TypeInto(box, row.typed);
        EXPECT_EQ(box.GetBoxText(), row.kept);
    }
    TextBox& type = *Type().GetTextBox();
    TypeInto(type, "Pads/Leads #1 and more!");
    EXPECT_EQ(type.GetBoxText(), "Pads/Leads #1 and mo");
}

TEST_F(PresetSavePopupTest, NameLengthDependsOnTheInstrumentAndBadCharactersAreRefused)
{
    BuildPage();
    for (const auto& [instrument, length] : {std::pair{66, 13}, {12, 32}, {60, 32}})
    {
        SCOPED_TRACE(instrument);
        PresetDataId id = Identity("X");
        id.instrumentId = instrument;
        Open(id);
        TypeInto(*mPopup->GetNameEditor(), std::string(40, 'n'));
        EXPECT_EQ(mPopup->GetNameEditor()->GetBoxText().size(), static_cast<size_t>(length));
    }
    // Slashes, back-slashes, NUL and characters outside the set never reach a path.
    TypeInto(*mPopup->GetNameEditor(), std::string("a/b\\c") + '\0' + "d\xC3\xA9");
    EXPECT_EQ(mPopup->GetNameEditor()->GetBoxText(), "abc");
    TypeInto(*Bank().GetTextBox(), "../Up");
    EXPECT_EQ(Bank().GetComboText(), "..Up");
    TypeInto(*Bank().GetTextBox(), std::string(30, 'b'));
    EXPECT_EQ(Bank().GetComboText(), std::string(24, 'b'));
}

struct BankCase
{
    const char* label;
    const char* bank;
    bool soundDesign;
    const char* shown;
};

class PresetSavePopupBankTest : public PresetSavePopupTest,
                                public ::testing::WithParamInterface<BankCase>
{
};

TEST_P(PresetSavePopupBankTest, TheBankFieldShowsAKnownUserBankElseUserOrFactory)
{
    BuildPage();
    const BankCase& row = GetParam();
    Manager().SetSoundDesignMode(row.soundDesign);
    Open(Identity("X", row.bank, std::string(row.bank) == "Factory"));
    EXPECT_EQ(Bank().GetComboText(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Banks, PresetSavePopupBankTest,
    ::testing::Values(BankCase{"UserBank", "Pads", false, "Pads"},
                      BankCase{"UserBankSoundDesign", "Keys", true, "Keys"},
                      BankCase{"FactorySoundDesign", "Factory", true, "Factory"},
                      BankCase{"Factory", "Factory", false, "User"},
                      BankCase{"Unknown", "Brass", false, "User"},
                      BankCase{"FactoryBankOutside", "Strings", false, "User"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(PresetSavePopupTest, TheTitleNamesThePartOrTheHostsMultiPreset)
{
    BuildPage();
    PresetDataId id = Identity("X");
    Open(id);
    EXPECT_EQ(mPopup->GetTitleComponent()->GetText(), "Save As");
    id.instrumentId = ProductTable::kHostProductId;
    id.mode = PresetDataId::eMode_Multi;
    Open(id);
    EXPECT_EQ(mPopup->GetTitleComponent()->GetText(), "Save As Calvenor Preset");
    // Part 1 of a multi of a product with named parts.
    id.instrumentId = 13;
    Open(id, 1);
    const std::string part = JuceKestavoLib::BuildPartSlotName(0, 13).second;
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(mPopup->GetTitleComponent()->GetText(), "Save As (" + part + ")");
}

TEST_F(PresetSavePopupTest, PreparingFillsTheFieldsAndThePresetsCharacteristics)
{
    BuildPage();
    PresetDataId id = Identity("Glass");
    id.artist = "Bo";
    id.playlistPreset = 3;
    const auto values = mPopup->GetCharacteristicValues();
    ASSERT_FALSE(values.empty());
    const auto& [category, words] = *values.begin();
    ASSERT_FALSE(words.empty());
    id.characteristics[category] = {words.front()};
    Open(id);
    EXPECT_EQ(mPopup->GetNameEditor()->GetBoxText(), "Glass");
    EXPECT_EQ(mPopup->GetAuthorEditor()->GetBoxText(), "Anna");
    EXPECT_EQ(mPopup->GetArtistEditor()->GetBoxText(), "Bo");
    EXPECT_EQ(mPopup->GetCommentEditor()->GetBoxText(), "Warm and slow");
    EXPECT_EQ(Type().GetComboText(), "Soft");
    EXPECT_EQ(Type().mRememberedType, "") << "looked up again when saving";
    EXPECT_EQ(mPopup->GetStoredIdentity().playlistPreset, 0) << "shown in the browser";
    EXPECT_TRUE(mPopup->GetNameEditor()->IsEditable());
    for (const auto& [name, viewer] : mPopup->GetViewers())
    {
        SCOPED_TRACE(name);
        const auto found = values.find(name);
        if (found == values.end())
            continue;
        Texts expected = found->second;
        expected.push_back(" + ");
        EXPECT_EQ(viewer->JuceKestavoLib::SimpleFilledComponent::GetNames(), expected);
        if (name == category)
        {
            EXPECT_EQ(viewer->GetSelectedNames(), Texts{words.front()});
        }
    }
}

TEST_F(PresetSavePopupTest, WithoutEditableCharacteristicsTheViewersOfferNoAddEntry)
{
    BuildPage(SavePageXml(true, true, R"(editable-characteristics="0")"));
    Open(Identity("Glass"));
    for (const auto& [name, viewer] : mPopup->GetViewers())
    {
        const Texts names = viewer->JuceKestavoLib::SimpleFilledComponent::GetNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), " + "), 0) << name;
    }
}

TEST_F(PresetSavePopupTest, APresetWithoutSubtypeOpensOnDefaultAndSavesAsCustom)
{
    BuildPage();
    PresetDataId id = Identity("Glass");
    id.subtype.clear();
    Open(id);
    EXPECT_EQ(Type().GetComboText(), "Default");
    EXPECT_EQ(Type().mPreviousType, "Template");
    EXPECT_EQ(Type().mRememberedType, "");
    EXPECT_FALSE(Type().mNewEntry);
    const PresetDataId built = mPopup->BuildIdentityToSave();
    EXPECT_EQ(built.subtype, "Default");
    const auto mapped = JuceKestavoLib::LookupTypeNameMapping(id.instrumentId, "Default");
    EXPECT_EQ(built.type, mapped ? *mapped : "Custom");
}

TEST_F(PresetSavePopupTest, ASubtypeWithoutRememberedTypeTakesTheTaxonomysType)
{
    BuildPage();
    const auto& taxonomy = JuceKestavoLib::GetTypeTaxonomy(ProductTable::kThisInstrumentId);
    std::string type;
    std::string subtype;
    for (const auto& [name, subtypes] : taxonomy)
        if (type.empty() && !subtypes.empty())
        {
            type = name;
            subtype = subtypes.front();
        }
    ASSERT_FALSE(subtype.empty());
    PresetDataId id = Identity("Glass");
    id.subtype = subtype;
    id.type = "Other";
    Open(id);
    PresetDataId built = mPopup->BuildIdentityToSave();
    EXPECT_EQ(built.type, *JuceKestavoLib::LookupTypeNameMapping(id.instrumentId, subtype));
    EXPECT_EQ(Type().mRememberedType, built.type);
    EXPECT_EQ(Type().mPreviousType, built.type);

    id.subtype = "Nowhere Sound";
    Open(id);
    EXPECT_EQ(mPopup->BuildIdentityToSave().type, "Custom");
}

TEST_F(PresetSavePopupTest, AnAcceptedSaveHandsTheTrimmedIdentityOverAndCloses)
{
    BuildPage();
    Open(Identity("Old"));
    EXPECT_TRUE(mPopup->isVisible());
    TypeInto(*mPopup->GetNameEditor(), "  Glass Harp \t");
    mPopup->GetNameEditor()->NotifyTextValidated(true);
    EXPECT_EQ(mPopup->GetNameEditor()->GetBoxText(), "Glass Harp") << "shown trimmed";
    TypeInto(*mPopup->GetAuthorEditor(), " Eva ");
    TypeInto(*Bank().GetTextBox(), " New Bank ");
    Bank().GetTextBox()->NotifyTextValidated(true);
    EXPECT_EQ(Bank().GetComboText(), "New Bank");
    TypeInto(*mPopup->GetCommentEditor(), " keep ");
    SmartFilledComponent& styles = *mPopup->GetViewers()[0].second;
    const Texts styleNames = styles.JuceKestavoLib::SimpleFilledComponent::GetNames();
    ASSERT_GE(styleNames.size(), 2u);
    styles.UpdateItemStates({styleNames[0]}, false);
    const Texts before = Files();

    Click(*mPopup->GetOkButton());

    ASSERT_EQ(mListener.mSaved.size(), 1u) << mCapture.Dump();
    const PresetDataId& saved = mListener.mSaved[0];
    EXPECT_EQ(saved.name, "Glass Harp");
    EXPECT_EQ(saved.soundDesigner, "Eva");
    EXPECT_EQ(saved.pack, "New Bank");
    EXPECT_EQ(saved.comment, " keep ") << "comments are kept as typed";
    EXPECT_EQ(saved.subtype, "Soft");
    EXPECT_FALSE(saved.isFactory);
    EXPECT_EQ(saved.characteristics.at("Styles"), Texts{styleNames[0]});
    EXPECT_GT(saved.saveTime, 1700000000u);
    EXPECT_EQ(mListener.mConfirmed, std::vector<bool>{true});
    EXPECT_EQ(mListener.mEvents, (Texts{"closed", "save Glass Harp"}));
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(Files(), before) << "the popup itself writes nothing";
}

TEST_F(PresetSavePopupTest, AFactoryPresetSavedAsOutsideSoundDesignBecomesAUserCopy)
{
    BuildPage();
    Open(Identity("Violin", "Strings", true));
    TypeInto(*mPopup->GetNameEditor(), "My Violin");
    Click(*mPopup->GetOkButton());
    ASSERT_EQ(mListener.mSaved.size(), 1u) << mCapture.Dump();
    const PresetDataId& saved = mListener.mSaved[0];
    EXPECT_FALSE(saved.isFactory);
    EXPECT_EQ(saved.pack, "User");
    EXPECT_TRUE(saved.originalFactory);
    EXPECT_EQ(saved.originalPackName, "Strings");
    EXPECT_EQ(saved.originalPresetName, "Violin");
}

TEST_F(PresetSavePopupTest, InSoundDesignModeTheIdentityIsFactory)
{
    BuildPage();
    Manager().SetSoundDesignMode(true);
    Open(Identity("Violin", "Strings", true));
    TypeInto(*mPopup->GetNameEditor(), "Viola");
    Click(*mPopup->GetOkButton());
    ASSERT_EQ(mListener.mSaved.size(), 1u) << mCapture.Dump();
    EXPECT_TRUE(mListener.mSaved[0].isFactory);
    EXPECT_EQ(mListener.mSaved[0].pack, "Strings");
    EXPECT_TRUE(
        mCapture.Contains("preset", LogLevel::Notice, "Sound Design Mode : save into Factory"));
}

struct RefusalCase
{
    const char* label;
    const char* suffix; // the field typed into
    std::string typed;
    const char* title;
    const char* message;
};

class PresetSavePopupRefusalTest : public PresetSavePopupTest,
                                   public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PresetSavePopupRefusalTest, ARefusedSaveShowsWhyKeepsThePopupAndWritesNothing)
{
    BuildPage();
    const RefusalCase& row = GetParam();
    Open(Identity("Glass"));
    TextBox& box = std::string(row.suffix) == "bank"   ? *Bank().GetTextBox()
                   : std::string(row.suffix) == "type" ? *Type().GetTextBox()
                                                       : Editor(row.suffix);
    box.SetText(row.typed);
    if (std::string(row.suffix) == "type")
        Type().mRememberedType.clear();
    const Texts before = Files();
    Click(*mPopup->GetOkButton());
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_TRUE(mMessage->isVisible());
    EXPECT_EQ(MessageTitle(), row.title);
    EXPECT_EQ(MessageText(), row.message);
    EXPECT_EQ(mMessage->GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PresetSavePopupRefusalTest,
    ::testing::Values(
        RefusalCase{"NoName", " Save Preset Name Editor", "  ", "Missing information",
                    "Preset's name is mandatory"},
        RefusalCase{"NoAuthor", " Save Author Name Editor", "", "Missing information",
                    "Author's name is mandatory"},
        RefusalCase{"NoBank", "bank", " ", "Missing information", "Bank's name is mandatory"},
        RefusalCase{"FactoryBank", "bank", "factory", "Reserved bank name",
                    "factory is a reserved bank name"},
        RefusalCase{"DotBank", "bank", "Pads.", "Action canceled",
                    "This bank name cannot start or end with a dot."},
        RefusalCase{"ReservedName", " Save Preset Name Editor", "CON", "Action canceled",
                    "This preset name cannot be used because it's reserved by the system."},
        RefusalCase{"ReservedPort", " Save Preset Name Editor", "lpt9", "Action canceled",
                    "This preset name cannot be used because it's reserved by the system."},
        RefusalCase{"DotName", " Save Preset Name Editor", "..", "Action canceled",
                    "This preset name cannot start or end with a dot."}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(PresetSavePopupTest, ANameDifferingOnlyInCaseFromAPresetFileIsRefused)
{
    BuildPage();
    // The library's preset where the manager looks for files.
    const fs::path file = ManagerRoot() / "User" / "Pads" / "Pad 1";
    fs::create_directories(file.parent_path());
    if (!fs::equivalent(mPage.Paths()[0], file))
        fs::copy_file(mPage.Paths()[0], file, fs::copy_options::overwrite_existing);
    PresetDataId other = Identity("pad 1");
    EXPECT_TRUE(Manager().PresetFileExists(other)) << "names compared without regard to case";
    EXPECT_TRUE(Manager().PresetFileExists(Identity("Pad 1")));
    other.pack = "Keys";
    EXPECT_FALSE(Manager().PresetFileExists(other)) << "only in the preset's bank";
    EXPECT_FALSE(Manager().PresetFileExists(Identity("Pad")));

    Open(Identity("Glass"));
    TypeInto(*mPopup->GetNameEditor(), "PAD 1");
    const Texts before = Files();
    Click(*mPopup->GetOkButton());
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_EQ(MessageTitle(), "Overwriting (Case-Sensitive)");
    EXPECT_EQ(MessageText(),
              "You are trying to update to an existing preset.\nOperation not permitted.");
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(Files(), before);
    fs::remove(file);
}

TEST_F(PresetSavePopupTest, OverwritingAsksFirstOkSavesCancelReopensTheFieldsAsTheyWere)
{
    BuildPage();
    Open(Identity("Glass"));
    TypeInto(*mPopup->GetNameEditor(), "Pad 1");
    TypeInto(*mPopup->GetCommentEditor(), "Second take");
    Click(*mPopup->GetOkButton());
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_TRUE(mMessage->isVisible());
    EXPECT_EQ(MessageTitle(), "Save");
    EXPECT_EQ(MessageText(), "The preset you chose already exists. Are you sure you want to "
                             "overwrite it ? This operation cannot be reverted.");
    EXPECT_EQ(mMessage->GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(mMessage->GetButtonSlot(1).mButton->GetText(), "Cancel");

    Answer(1);
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetNameEditor()->GetBoxText(), "Pad 1");
    EXPECT_EQ(mPopup->GetCommentEditor()->GetBoxText(), "Second take");
    EXPECT_TRUE(mCapture.Contains(
        "preset", LogLevel::Info,
        "save action canceled by the user to not overwrite another preset p : Pad 1"));
    EXPECT_TRUE(mListener.mSaved.empty());

    Click(*mPopup->GetOkButton());
    Answer(0);
    ASSERT_EQ(mListener.mSaved.size(), 1u);
    EXPECT_EQ(mListener.mSaved[0].name, "Pad 1");
    EXPECT_EQ(mListener.mSaved[0].comment, "Second take");
    EXPECT_EQ(mListener.mConfirmed, std::vector<bool>{true});
    EXPECT_FALSE(mMessage->isVisible());
    // Each close told the listener: the refusal's, the cancel's reopening closed again.
    EXPECT_EQ(std::count(mListener.mEvents.begin(), mListener.mEvents.end(), "closed"), 2);
}

TEST_F(PresetSavePopupTest, InSoundDesignModeTheOverwriteQuestionNamesTheSide)
{
    BuildPage();
    Manager().SetSoundDesignMode(true);
    // A factory preset over itself.
    Open(Identity("Violin", "Strings", true));
    Click(*mPopup->GetOkButton());
    EXPECT_EQ(MessageText(), "The preset you chose already exists (FACTORY). Are you sure you "
                             "want to overwrite it ? This operation cannot be reverted.");
    Answer(1);
    // A user preset saved over a factory one.
    Open(Identity("Pad 1", "Pads", false));
    TypeInto(*mPopup->GetNameEditor(), "Violin");
    TypeInto(*Bank().GetTextBox(), "Strings");
    Click(*mPopup->GetOkButton());
    EXPECT_THAT(MessageText(), HasSubstr("You are trying to save a modified USER preset under a "
                                         "FACTORY preset with the SAME PRESET and BANK name."));
    Answer(0);
    ASSERT_EQ(mListener.mSaved.size(), 1u);
    EXPECT_TRUE(mListener.mSaved[0].isFactory);
    EXPECT_EQ(mListener.mSaved[0].name, "Violin");
}

TEST_F(PresetSavePopupTest, ReturnInAnyFieldSavesAndEndsTheTypeSelectorsEditing)
{
    BuildPage();
    for (const char* field : {"name", "author", "artist", "comment", "bank", "type"})
    {
        SCOPED_TRACE(field);
        mListener.mSaved.clear();
        Open(Identity("Glass"));
        const std::string f = field;
        TextBox& box = f == "name"      ? *mPopup->GetNameEditor()
                       : f == "author"  ? *mPopup->GetAuthorEditor()
                       : f == "artist"  ? *mPopup->GetArtistEditor()
                       : f == "comment" ? *mPopup->GetCommentEditor()
                       : f == "bank"    ? *Bank().GetTextBox()
                                        : *Type().GetTextBox();
        if (f == "type")
            Type().SetTextEditing(true);
        box.textEditorReturnKeyPressed(box.GetEditor());
        EXPECT_EQ(mListener.mSaved.size(), 1u);
        EXPECT_FALSE(Type().GetTextBox()->IsEditable());
    }
}

TEST_F(PresetSavePopupTest, CancelClosesAndTellsTheListener)
{
    BuildPage();
    Open(Identity("Glass"));
    Click(*mPopup->GetCancelButton());
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_EQ(mListener.mEvents, Texts{"closed"});
    EXPECT_TRUE(mListener.mSaved.empty());
}

TEST_F(PresetSavePopupTest, HalfASecondAfterOpeningTheNameIsFocusedAndSelected)
{
    BuildPage();
    PutOnDesktop();
    Open(Identity("Glass"));
    TextBox& name = *mPopup->GetNameEditor();
    EXPECT_FALSE(name.GetEditor().hasKeyboardFocus(false));
    RunFor(700);
    EXPECT_TRUE(name.GetEditor().hasKeyboardFocus(false));
    EXPECT_EQ(name.GetEditor().getHighlightedRegion(), juce::Range<int>(0, 5));
}

TEST_F(PresetSavePopupTest, AListenerThatDeletesThePopupWhileSavingIsSafe)
{
    BuildPage();
    Open(Identity("Glass"));
    mListener.mOnSave = [this] { mPage.Root().DeleteAllSmartChildren(); };
    Click(*mPopup->GetOkButton());
    EXPECT_EQ(mListener.mEvents, (Texts{"closed", "save Glass"}));
}

TEST_F(PresetSavePopupTest, MissingMandatoryChildrenFailTheBuild)
{
    for (const char* removed : {" Save Preset Name Editor", " Save Pack Selector",
                                " Save Buttons Ok", " Toolbar_Save Title"})
    {
        SCOPED_TRACE(removed);
        std::string xml = SavePageXml();
        const std::string name = std::string("PresetSavePopup") + removed + "\"";
        const size_t at = xml.find(name);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, name.size() - 1, "Other Name");
        try
        {
            BuildPage(xml);
            ADD_FAILURE() << "built";
        }
        catch (const std::exception& error)
        {
            EXPECT_THAT(error.what(), HasSubstr("Missing mandatory components in PresetSavePopup"));
        }
    }
    // The artist editor and the viewers are optional.
    BuildPage(SavePageXml(false, false));
    EXPECT_EQ(mPopup->GetArtistEditor(), nullptr);
    EXPECT_TRUE(mPopup->GetViewers().empty());
    Open(Identity("Glass"));
    Click(*mPopup->GetOkButton());
    EXPECT_EQ(mListener.mSaved.size(), 1u);
}

TEST_F(PresetSavePopupTest, WithoutBrowserControllerTheQueriesFailAndPreparingGoesOn)
{
    BuildPage();
    // The page's last use of its controller: the manager drops it.
    Manager().SetPresetBrowserController(nullptr);
    for (const auto& query : {std::function<void()>([this] { mPopup->GetBankNames(); }),
                              std::function<void()>([this] { mPopup->GetCharacteristicValues(); })})
    {
        try
        {
            query();
            ADD_FAILURE() << "answered";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    EXPECT_FALSE(mPopup->PresetExists(Identity("Pad 1")));
    Open(Identity("Glass", "Pads"));
    EXPECT_EQ(Bank().GetComboText(), "User");
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "The preset Browser Controller hasn't been created yet"));
}

TEST_F(PresetSavePopupTest, ThePopupAndItsMenusPaintAsTheUserSeesThem)
{
    BuildPage();
    PresetDataId id = Identity("Glass Harp");
    const auto values = mPopup->GetCharacteristicValues();
    for (const auto& [category, words] : values)
        if (!words.empty())
            id.characteristics[category] = {words.front()};
    Open(id);
    mPage.Root().setSize(600, 330);
    const juce::Image picture = mPage.Root().createComponentSnapshot({0, 0, 600, 330});
    juce::File out = juce::File(Kestavo::TestSupport::TestPicture("save_popup.png").string());
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    // The popup's own background and the name's field are where they were declared.
    EXPECT_EQ(picture.getPixelAt(15, 295), juce::Colour(0xFF101418));
    EXPECT_EQ(picture.getPixelAt(40, 60).getARGB(), 0xFF202830u);
}

TEST_F(PresetSavePopupTest, AMultiLoaderPartIsSavedThroughTheRealPopup)
{
    std::string xml = SavePageXml();
    xml.insert(xml.size() - 6,
               R"(<presetmultiloader title="Multi" x="0" y="300" w="450" h="40" nb-child="1">)"
               R"(<button title="PresetMultiLoader_Button_save1" x="0" y="0" w="20" h="20" )"
               R"(bg-color="#FF303030"/>)"
               R"(<presetloader title="PresetMultiLoader_Preset_Single1" x="30" y="0" w="200" )"
               R"(h="20"/></presetmultiloader>)");
    mPage.Build(xml,
                [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                {
                    RegisterSaveFamilies(catalogue);
                    JuceKestavoLib::RegisterPresetWidgets(catalogue);
                });
    mPopup = &mPage.Get<PresetSavePopup>("PresetSavePopup");
    auto& multi = mPage.Get<JuceKestavoLib::PresetMultiLoaderComponent>("Multi");
    ASSERT_EQ(multi.GetSavePopup(), mPopup);
    // The part shows the library's "Pad 2".
    multi.GetRows()[0].loader->GetPresetMenu().mSelectedPreset =
        mPage.Controller().GetPresetIdentityByPath(mPage.Paths()[1]);
    ASSERT_EQ(multi.GetRows()[0].loader->GetPresetMenu().mSelectedPreset.name, "Pad 2");
    Click(*multi.GetRows()[0].saveButton);
    EXPECT_EQ(mPopup->GetNameEditor()->GetBoxText(), "Pad 2");
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetListener(), &multi);
    TypeInto(*mPopup->GetNameEditor(), "Part Take");
    TypeInto(*mPopup->GetAuthorEditor(), "Eva");
    TypeInto(*Bank().GetTextBox(), "Parts");
    Click(*mPopup->GetOkButton());
    EXPECT_FALSE(mPopup->isVisible());
    const fs::path saved = ManagerRoot() / "User" / "Parts" / "Part Take";
    ASSERT_TRUE(fs::is_regular_file(saved)) << mCapture.Dump();
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(saved, read, 0));
    EXPECT_EQ(read.id.name, "Part Take");
    EXPECT_EQ(read.id.soundDesigner, "Eva");
    EXPECT_EQ(read.id.subtype, "Warm Pad");
    EXPECT_EQ(read.id.mode, PresetDataId::eMode_Single);
    fs::remove_all(saved.parent_path());
}
} // namespace
} // namespace Kestavo::SaveTest
