/*
 * Tests the bank lists on a page built from XML, with presets on disk and in a catalogue, bank
 * images in a folder of the test's own, and scripted answers in place of a user. Each test calls
 * Build once, then sends right clicks that record the menu shown and return the id of the entry
 * the test chose. The chosen operation runs inside that click, so the checks can follow at once.
 * They look at four places that have to agree: the preset files, the catalogue rows, the image
 * files and the recorded popups, toolbar calls or log lines. The environment variable, the
 * Resources instance and the rename hook are shared by the whole process and are put back after
 * use.
 */
#include "PresetBrowser/filters/SmartFilledBank.h"

#include "PageTestSupport.h"
#include "PathTools.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "RecordingBrowserViews.h"
#include "Resources.h"
#include "ScriptedFileChooser.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "Vocabulary/ProductTable.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// The bank lists of the browser ("smartfilledbanklist", "smartfilledbankimage") on the browser
// controller's packs filter over a real preset library: user banks "Strings" and "Brass", the
// factory bank "Factory", bank images in the per-user data folder. Menus are read and answered
// through the lists' menu chooser, file dialogs through a scripted runner.

using namespace Kestavo;
using namespace Kestavo::PageTest;
using JuceKestavoLib::SmartFilledBankImage;
using JuceKestavoLib::SmartFilledBankList;
namespace fs = std::filesystem;

namespace
{
// A global because the hook is handed over as a plain function without arguments and cannot carry
// the folder itself. It has to be set before the hook is installed.
fs::path gImagesFolder;

/** A write's temporary files in gImagesFolder go (the hook of SafeFileWrite before its rename). */
void RemoveTemporaryFiles()
{
    // With the error_code overload, a folder that cannot be opened gives an empty loop instead of
    // an exception thrown into the writer that called the hook.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(gImagesFolder, error))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            fs::remove(entry.path(), error);
}

// The order is relied on by the tests, which index Paths() with it: 0 and 1 are in Strings, 2 and
// 3 in Brass, 4 is the factory preset. Add new presets at the end, or adjust those indexes.
std::vector<TestSupport::FixturePreset> BankPresets()
{
    return {Preset("Violin", "Strings", false, "Strings"),
            Preset("Cello", "Strings", false, "Strings"), Preset("Horn", "Brass", false, "Brass"),
            Preset("Tuba", "Brass", false, "Brass"), Preset("Piano", "Factory", true, "Keys")};
}

std::string BankTextOf(const JuceKestavoLib::DeclarativeUI::SmartComponent* component)
{
    return component == nullptr ? "<none>" : component->GetText();
}

/** A PNG of that size: each pixel's red is its x, its green its y (both modulo 256). */
void WriteBankPng(const fs::path& path, int width, int height)
{
    // The pixels start uninitialised, which is fine because the loops set each one. Position coded
    // into colour lets a test tell which part of a picture survived a crop.
    juce::Image image(juce::Image::ARGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<uint8_t>(x % 256),
                                          static_cast<uint8_t>(y % 256), 77, uint8_t{255}));
    // juce::FileOutputStream writes at the end of an existing file. Without the removal a second
    // picture would be appended to the first and the old one would still be read.
    fs::remove(path);
    juce::FileOutputStream stream(juce::File(juce::String(path.string())));
    // A fatal assertion in a helper returns from the helper only. The test is marked as failed,
    // but the caller carries on with its next statement.
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

/** The component painted in software, written as a PNG of the test's picture folder. */
void Snapshot(juce::Component& component, const std::string& file)
{
    // The software image type keeps the pixels in ordinary memory on every platform. The image is
    // cleared first, then filled with black, so transparent parts of the component show as black.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        component.paintEntireComponent(g, true);
    }
    // An earlier run may have left this picture, and the stream would append to it.
    juce::File out(juce::File(Kestavo::TestSupport::TestPicture(file).string()));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

/**
 * A data root of the test's own, in force from construction: Resources is made again so that its
 * per-user folder (and the shared folder in it) is below the root. The previous root and a
 * fresh Resources come back at the end.
 */
class ScopedDataRoot
{
public:
    ScopedDataRoot()
    {
        // The value is copied into a string because setenv may invalidate the pointer that getenv
        // returned. An empty optional records that the variable was not set at all, which differs
        // from being set to an empty text.
        if (const char* previous = std::getenv(kDataRootVariable))
            mPrevious = previous;
        ::setenv(kDataRootVariable, mRoot.Path().c_str(), 1);
        // Released only after the variable has changed, so that the next instance is made under
        // the new root.
        Resources::ReleaseInstance();
        fs::create_directories(fs::path(mRoot.Path()) / "Kestavo" / "Shared");
    }

    ~ScopedDataRoot()
    {
        // A variable that did not exist before is removed again instead of being left empty. The
        // release comes last, for the same reason as in the constructor: the next instance must
        // see the restored value. mRoot is destroyed after this body, so the folder object
        // outlives the switch back.
        if (mPrevious)
            ::setenv(kDataRootVariable, mPrevious->c_str(), 1);
        else
            ::unsetenv(kDataRootVariable);
        Resources::ReleaseInstance();
    }

    std::string Path() const { return mRoot.Path().string(); }

private:
    TestSupport::TempFolder mRoot;
    std::optional<std::string> mPrevious;
};

// googletest makes a new object of this class for each test, so the library, the recorded menus
// and the data root start afresh every time. Tests call Build themselves because one of them needs
// a page without the text-input popup.
class BankListTest : public ::testing::Test
{
protected:
    BankListTest()
    {
        // The controller is asked for the folder instead of the path being put together here, so
        // the tests write where the lists look. It is emptied because one test counts its entries
        // and others expect a bank to have no image at first.
        mImages = mPage.Controller().GetBankImagesFolder();
        fs::create_directories(mImages);
        for (const auto& entry : fs::directory_iterator(mImages))
            fs::remove_all(entry.path());
    }

    void SetUp() override
    {
        // These checks are in SetUp because fatal assertions cannot be used in a constructor, and
        // because a fatal failure here keeps the test body from running.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
        ASSERT_FALSE(mImages.empty());
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // that the image folder's path starts with the test's root.
        ASSERT_EQ(mImages.string().rfind(mDataRoot.Path(), 0), 0u) << mImages;
    }

    // mToolbar is declared after mPage and is therefore destroyed before it. The controller has to
    // drop its pointer while both still exist.
    ~BankListTest() override { mPage.Controller().ClearToolbar(&mToolbar); }

    /** The lists of the banks beside the types list, the message popup and (with `textInput`)
        the shared text-input popup, bound by the browser controller. */
    void Build(bool textInput = true)
    {
        // The slash after the folder belongs to the attribute. generic_string gives forward
        // slashes on every platform, the same form that the image cache is asked with later.
        const std::string images = "image-path=\"" + mImages.generic_string() + "/\" ";
        std::string xml = "<gui>";
        xml += R"(<smartfilledcomponent title="List Types Filter" x="0" y="0" w="600" h="20" )"
               R"(item-h="20"/>)";
        xml += R"(<smartfilledbanklist title="List Packs Filter" x="0" y="30" w="600" h="20" )"
               R"(item-h="20" )" +
               images + "/>";
        xml += R"(<smartfilledbankimage title="Grid Packs Filter" x="0" y="60" w="600" h="200" )"
               R"(item-h="190" elem-by-row="3" bg-color="#FF202020" text-color="#FFFFFFFF" )"
               R"(item-bg-color="#FF303030" )" +
               images + "/>";
        const std::string page = TestSupport::PresetBrowserFixture::PageXml("", "", textInput);
        // Takes the fixture's page from its message popup to the end, which also supplies the
        // closing tag for the "<gui>" opened above. If the fixture had no "<message-popup", find
        // would return npos and substr would throw std::out_of_range.
        xml += page.substr(page.find("<message-popup"));
        mPage.Build(xml, [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                    { JuceKestavoLib::RegisterBrowserFilterWidgets(catalogue); });
        mPage.Controller().setBrowserComponent(&mView, &mPage.Root());
        mPage.Controller().Refilter(true);
        mPage.Controller().SetToolbar(&mToolbar);
        // The choosers answer immediately with an item id, so no menu window has to be shown and
        // no message loop has to run. The lambdas hold this, which is valid because the lists
        // belong to mPage, a member of the same object.
        List().SetMenuChooser([this](const juce::PopupMenu& menu) { return Answer(menu); });
        Grid().SetMenuChooser([this](const juce::PopupMenu& menu) { return Answer(menu); });
        List().SetFileChooserRunner(mFiles.Runner());
        Grid().SetFileChooserRunner(mFiles.Runner());
    }

    using Bank = JuceKestavoLib::SimpleFilledComponent;

    SmartFilledBankList& List() { return mPage.Get<SmartFilledBankList>("List Packs Filter"); }

    SmartFilledBankImage& Grid() { return mPage.Get<SmartFilledBankImage>("Grid Packs Filter"); }

    JuceKestavoLib::MessagePopup& Popup()
    {
        return mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    }

    TestSupport::TestTextInputPopup& TextInput()
    {
        return mPage.Get<TestSupport::TestTextInputPopup>("TextInputPopup");
    }

    // Records every menu it is asked about, even when no entry matches, because RightClick
    // recognises a shown menu by the growth of mMenus. The 0 returned without a match is what JUCE
    // reports for a dismissed menu.
    int Answer(const juce::PopupMenu& menu)
    {
        mMenus.emplace_back();
        ReadMenu(menu, "", mMenus.back());
        for (const MenuEntry& entry : mMenus.back())
            if (entry.mPath == mChoice)
                return entry.mId;
        return 0;
    }

    /** A right click on the bank's item; the menu answered with the entry of that text (none:
        dismissed). Whether a menu showed. */
    bool RightClick(Bank& list, const std::string& bank, const std::string& choice = "")
    {
        mChoice = choice;
        // Comparing the count before and after tells whether this click opened a menu. A factory
        // bank opens none and gives false without a failure, while a bank that is not in the list
        // gives false and a failure.
        const size_t before = mMenus.size();
        for (int32_t i = 0; i < list.GetShownCount(); ++i)
        {
            JuceKestavoLib::EditableButton* item = list.GetItem(i);
            if (item->GetText() == bank)
            {
                // Read before the click, since the chosen operation runs within the mouse handlers
                // and can change the list. The log checks need this component name, not the bank's
                // text.
                mItemName = item->getName().toStdString();
                const bool selected = item->GetToggleState();
                // Through the button's own handlers, as the mouse sends them.
                const auto mods = juce::ModifierKeys::rightButtonModifier;
                item->mouseDown(MouseAt(*item, {4.0f, 4.0f}, mods));
                item->mouseUp(MouseAt(*item, {4.0f, 4.0f}, mods));
                EXPECT_EQ(item->GetToggleState(), selected) << "a right click selects nothing";
                return mMenus.size() > before;
            }
        }
        ADD_FAILURE() << "no item " << bank;
        return false;
    }

    // Reads the latest recorded menu, so at least one must have been recorded before: back() on an
    // empty vector is undefined.
    std::vector<std::string> MenuTexts() const
    {
        std::vector<std::string> texts;
        for (const MenuEntry& entry : mMenus.back())
            texts.push_back(entry.mPath);
        return texts;
    }

    // With the argument 1 the controller names the user banks, so "Factory" is not among them.
    std::vector<std::string> UserBanks() { return mPage.Controller().GetPackNamesByFactory(1); }

    // The extension is appended to the whole name and does not replace anything, so a bank called
    // "a.b" would have the image "a.b.png".
    fs::path ImageOf(const std::string& bank) const { return mImages / (bank + ".png"); }

    /** The popup's button: its callback, as a click runs it. */
    bool Press(size_t button) { return Popup().GetButtonSlot(button).mCallback(); }

    // The order of these members matters. JUCE is initialised first and shut down last, and the
    // data root is in force before mPage makes its controller, whose image folder has to lie below
    // it.
    juce::ScopedJuceInitialiser_GUI mGui;
    ScopedDataRoot mDataRoot;
    TestSupport::PresetBrowserFixture mPage{BankPresets()};
    TestSupport::RecordingBrowserView mView;
    TestSupport::RecordingToolbarView mToolbar;
    TestSupport::ScriptedFileChooser mFiles;
    // Holds the pictures to import, apart from mImages, so that they are not counted when a test
    // inspects the bank image folder.
    TestSupport::TempFolder mSources;
    fs::path mImages;
    // The entry text that Answer looks for. RightClick overwrites it each time, so a choice does
    // not carry over to the next click.
    std::string mChoice;
    /** The component name of the last right-clicked item. */
    std::string mItemName;
    // One inner list per menu, oldest first. Tests that build a menu directly add their own
    // element so that MenuTexts can read it.
    std::vector<std::vector<MenuEntry>> mMenus;
};

using Texts = std::vector<std::string>;

TEST_F(BankListTest, FactoryBanksOpenNoMenuAndUserBanksOfferTheirOperations)
{
    Build();
    ASSERT_EQ(UserBanks(), (Texts{"Brass", "Strings"}));
    // Both lists are driven through their common base, so the text list and the image grid must
    // offer the same menu.
    for (Bank* list : {static_cast<Bank*>(&List()), static_cast<Bank*>(&Grid())})
    {
        EXPECT_FALSE(RightClick(*list, "Factory")) << list->getName();
        EXPECT_TRUE(RightClick(*list, "Strings"));
        EXPECT_EQ(MenuTexts(), (Texts{"Delete bank Strings", "Rename bank Strings",
                                      "Export bank Strings", "Import image"}));
        for (const MenuEntry& entry : mMenus.back())
            EXPECT_TRUE(entry.mHasImage) << entry.mPath;
    }
    // "Calvenor Factory" counts as a factory bank although no list names it.
    EXPECT_TRUE(List().IsFactoryBank("Calvenor Factory"));
    EXPECT_TRUE(List().IsFactoryBank("Factory"));
    EXPECT_FALSE(List().IsFactoryBank("Brass"));

    // "Delete image" once the bank's image exists.
    WriteBankPng(ImageOf("Brass"), 10, 10);
    EXPECT_TRUE(RightClick(List(), "Brass"));
    EXPECT_EQ(MenuTexts(), (Texts{"Delete bank Brass", "Rename bank Brass", "Export bank Brass",
                                  "Import image", "Delete image"}));

    // A bank the catalogue does not list as a user pack: only its deletion.
    const juce::PopupMenu unknown = List().BuildBankMenu("Imported");
    // BuildBankMenu only returns the menu and the chooser is not asked, so the reading is stored
    // by hand here.
    mMenus.emplace_back();
    ReadMenu(unknown, "", mMenus.back());
    EXPECT_EQ(MenuTexts(), (Texts{"Delete bank Imported"}));

    // An effect product never offers the image items.
    const std::int32_t own = mPage.Controller().mInstrumentKey;
    // Looks for the first key from 1 to 104 that counts as an effect. If there is none the loop
    // stops at 105, and the assertion ends the test before the controller's key has been touched.
    std::int32_t effect = 1;
    while (effect < 105 && !JuceKestavoLib::IsEffectsInstrument(effect))
        ++effect;
    ASSERT_LT(effect, 105);
    mPage.Controller().mInstrumentKey = effect;
    mMenus.emplace_back();
    ReadMenu(List().BuildBankMenu("Brass"), "", mMenus.back());
    // The key is put back as soon as the menu has been read, because the left click below has to
    // run with the original product.
    mPage.Controller().mInstrumentKey = own;
    EXPECT_EQ(MenuTexts(), (Texts{"Delete bank Brass", "Rename bank Brass", "Export bank Brass"}));

    // A left click is the filter's own: it selects the bank.
    JuceKestavoLib::EditableButton* brass = nullptr;
    for (int32_t i = 0; i < List().GetShownCount(); ++i)
        if (List().GetItem(i)->GetText() == "Brass")
            brass = List().GetItem(i);
    ASSERT_NE(brass, nullptr);
    const size_t menus = mMenus.size();
    List().onSmartComponentClicked(
        brass, MouseAt(*brass, {4.0f, 4.0f}, juce::ModifierKeys::leftButtonModifier));
    // An unchanged count shows that the left click opened no menu.
    EXPECT_EQ(mMenus.size(), menus);
    EXPECT_EQ(mPage.Controller().mPacksController.GetSelection(), (Texts{"Brass"}));
}

TEST_F(BankListTest, WithoutATextInputPopupThereIsNoRenameEntry)
{
    Build(false);
    EXPECT_TRUE(RightClick(List(), "Strings"));
    EXPECT_EQ(MenuTexts(), (Texts{"Delete bank Strings", "Export bank Strings", "Import image"}));
}

TEST_F(BankListTest, DeletingABankAsksFirstAndOkRemovesItsPresetsAndImage)
{
    Build();
    WriteBankPng(ImageOf("Strings"), 8, 8);
    // Fetched before anything is deleted, so the list still names the files that should disappear.
    const std::vector<std::string> paths = mPage.Paths();
    TestSupport::LogCapture log;

    EXPECT_TRUE(RightClick(List(), "Strings", "Delete bank Strings"));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Info, "Right-Click - Delete " + mItemName))
        << log.Dump();
    // The name is parked in the list while the question is open. The popup's callback has no bank
    // argument, so the deletion takes its target from here.
    EXPECT_EQ(List().GetBankAwaitingDeletion(), "Strings");
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(BankTextOf(Popup().GetTitleIcon()), JuceKestavoLib::IMessagePopup::kDeleteGlyph);
    EXPECT_EQ(BankTextOf(Popup().GetMessage()),
              "Are you sure you want to delete bank Strings ? This will delete any presets it "
              "contains. This process cannot be undone.");

    // Cancel changes nothing.
    EXPECT_TRUE(Press(1));
    EXPECT_EQ(UserBanks(), (Texts{"Brass", "Strings"}));
    EXPECT_TRUE(fs::exists(paths[0]));

    EXPECT_TRUE(RightClick(List(), "Strings", "Delete bank Strings"));
    EXPECT_TRUE(Press(0));
    EXPECT_EQ(UserBanks(), (Texts{"Brass"}));
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[1]));
    // Index 2 is Horn in the bank Brass, which shows that the deletion stayed within Strings.
    EXPECT_TRUE(fs::exists(paths[2]));
    EXPECT_FALSE(fs::exists(ImageOf("Strings")));
    // The result is rows of texts, so the count is the first cell of the first row and is compared
    // with "0" as text.
    EXPECT_EQ(mPage.Catalogue()
                  .Query("SELECT COUNT(*) FROM Preset_Id WHERE name IN ('Violin', 'Cello')")
                  .front()
                  .front(),
              "0");
    EXPECT_EQ(List().GetBankAwaitingDeletion(), "Strings") << "kept after the answer";

    // The factory bank, set as awaiting deletion, stays; the answer is still true.
    List().SetBankAwaitingDeletion("Factory");
    // True does not prove that something was deleted, so the file itself is checked as well.
    EXPECT_TRUE(List().DeleteBank());
    EXPECT_TRUE(fs::exists(paths[4]));

    // Without a browser controller nothing happens.
    mPage.Controller().mPacksController.mBrowserController = nullptr;
    List().SetBankAwaitingDeletion("Brass");
    EXPECT_FALSE(List().DeleteBank());
    EXPECT_FALSE(List().RenameBank("Brass", "Winds"));
    // The pointer is put back before the banks are read, so that the packs controller is whole
    // again for the rest of the test and the teardown.
    mPage.Controller().mPacksController.mBrowserController = &mPage.Controller();
    EXPECT_EQ(UserBanks(), (Texts{"Brass"}));
}

TEST_F(BankListTest, RenamingGoesThroughTheTextPopupAndTheSaveTargetCheck)
{
    Build();
    WriteBankPng(ImageOf("Brass"), 8, 8);
    EXPECT_TRUE(RightClick(List(), "Brass", "Rename bank Brass"));
    TestSupport::TestTextInputPopup& popup = TextInput();
    EXPECT_EQ(popup.mShows, 1);
    EXPECT_EQ(popup.mTitle, "Please choose a new name for this bank :");
    EXPECT_EQ(popup.mIcon, "\xEE\xA7\xBE");
    // The field starts with the current name, so the user edits it instead of typing it anew.
    EXPECT_EQ(popup.mText, "Brass");
    EXPECT_EQ(popup.mMaxLength, 24u);
    EXPECT_EQ(popup.mAllowed,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    EXPECT_FALSE(popup.mHasCancel);

    EXPECT_TRUE(popup.Confirm("Winds")) << "the popup closes";
    // Winds takes the place that Brass had, although it sorts after Strings by name. A rename
    // leaves the order of the banks alone.
    EXPECT_EQ(UserBanks(), (Texts{"Winds", "Strings"}));
    EXPECT_FALSE(fs::exists(ImageOf("Brass")));
    EXPECT_TRUE(fs::exists(ImageOf("Winds")));
    // The image, the bank's folder and the preset in it all follow the new name. The old image
    // name must be gone too, or a later bank called Brass would pick it up.
    EXPECT_TRUE(fs::exists(mPage.Library().PathOf("Veltrane V2/User/Winds/Horn")));
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(BankListTest, ARefusedNameShowsTheReasonAndChangesNothing)
{
    Build();
    const std::vector<std::string> paths = mPage.Paths();

    // A refused name with the part of the message that identifies the reason. The popup's text is
    // searched for it, so wording around it may differ.
    struct Case
    {
        std::string mName;
        std::string mMessage;
    };

    // The check's reasons: a leading space, a reserved device name.
    for (const Case& c : {Case{" Brass", "bank name cannot start or end with a space."},
                          Case{"CON", "bank name cannot be used because it's reserved by the "
                                      "system."}})
    {
        // Hidden at the start of each round, so that a visible popup must come from this refusal
        // and not from the one before.
        Popup().setVisible(false);
        // The result is true even for a refused name. The refusal shows only in the popup and in
        // the unchanged library, so both are checked.
        EXPECT_TRUE(List().RenameBank("Brass", c.mName));
        EXPECT_TRUE(Popup().isVisible()) << c.mName;
        EXPECT_EQ(BankTextOf(Popup().GetTitle()), "Operation canceled");
        EXPECT_NE(BankTextOf(Popup().GetMessage()).find(c.mMessage), std::string::npos)
            << BankTextOf(Popup().GetMessage());
        EXPECT_TRUE(Popup().GetMessage()->isVisible());
        EXPECT_EQ(Popup().GetButtonSlot(0).mButton->GetText(), "Ok");
        EXPECT_FALSE(Popup().GetButtonSlot(1).mButton->isVisible());
        EXPECT_TRUE(Press(0));
        EXPECT_EQ(UserBanks(), (Texts{"Brass", "Strings"}));
        for (const std::string& path : paths)
            EXPECT_TRUE(fs::exists(path)) << path;
    }

    // The controller's own refusals pass silently: the factory bank, another user bank's name.
    Popup().setVisible(false);
    EXPECT_TRUE(List().RenameBank("Factory", "Keys"));
    EXPECT_TRUE(List().RenameBank("Brass", "Strings"));
    EXPECT_EQ(UserBanks(), (Texts{"Brass", "Strings"}));
    for (const std::string& path : paths)
        EXPECT_TRUE(fs::exists(path)) << path;

    // A move that cannot be done (a file where the bank's folder would go) moves nothing.
    const fs::path blocker = fs::path(paths[2]).parent_path().parent_path() / "Winds";
    // From .../Brass/Horn two steps up lead to the folder that holds the banks. A plain file named
    // Winds there prevents a folder of that name. The unnamed stream closes at the end of the
    // statement, so the file exists before the rename starts.
    std::ofstream(blocker) << "in the way";
    EXPECT_TRUE(List().RenameBank("Brass", "Winds"));
    EXPECT_EQ(UserBanks(), (Texts{"Brass", "Strings"}));
    for (const std::string& path : paths)
        EXPECT_TRUE(fs::exists(path)) << path;
    // Horn and Tuba still have their rows under Brass, so the catalogue agrees with the files
    // after the failed move.
    EXPECT_EQ(mPage.Catalogue()
                  .Query("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Brass/%'")
                  .front()
                  .front(),
              "2");
}

TEST_F(BankListTest, ExportReachesTheToolbar)
{
    Build();
    TestSupport::LogCapture log;
    EXPECT_TRUE(RightClick(Grid(), "Brass", "Export bank Brass"));
    EXPECT_EQ(mToolbar.mExportedBanks, (Texts{"Brass"}));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Info, "Right-Click - Export " + mItemName))
        << log.Dump();
}

TEST_F(BankListTest, AnImportedImageIsItsCentredSquareAndReplacesTheShownOne)
{
    Build();
    mPage.Controller().mPacksController.SetSelection({"Brass"}, false);
    const fs::path source = fs::path(mSources.Path()) / "wide.png";
    WriteBankPng(source, 300, 200);
    WriteBankPng(ImageOf("Brass"), 20, 20);
    // The grid shows the old image first, so the caches hold it.
    const std::string shown = Grid().GetItemImagePath("Brass", false, true);
    EXPECT_EQ(fs::path(shown), ImageOf("Brass"));

    TestSupport::LogCapture log;
    // The answer is queued before the click because the dialog runner is called while the click is
    // being handled.
    mFiles.Answer({juce::File(juce::String(source.string()))});
    EXPECT_TRUE(RightClick(Grid(), "Brass", "Import image"));
    ASSERT_EQ(mFiles.Requests().size(), 1u);
    EXPECT_EQ(mFiles.Requests()[0].title, "Import png Image");
    EXPECT_EQ(mFiles.Requests()[0].filter, "*.png");
    EXPECT_TRUE(
        log.Contains("gui", LogLevel::Info, "Right-Click - Import Pack Image " + mItemName));

    const juce::Image written =
        juce::ImageFileFormat::loadFrom(juce::File(juce::String(ImageOf("Brass").string())));
    // The shorter side of 300 x 200 gives a square of 200, and (300 - 200) / 2 = 50 columns are
    // cut off on the left.
    ASSERT_EQ(written.getWidth(), 200);
    ASSERT_EQ(written.getHeight(), 200);
    // The four corners show that the cut is in the right place, and an inner point that the
    // picture is not scaled. At x = 199 the red is 249, so neither channel wraps at 256, and PNG
    // keeps the values exactly.
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 0}, {0, 199}, {199, 199}, {100, 57}})
    {
        const juce::Colour pixel = written.getPixelAt(x, y);
        EXPECT_EQ(pixel.getRed(), (x + 50) % 256) << x << "," << y;
        EXPECT_EQ(pixel.getGreen(), y) << x << "," << y;
    }
    EXPECT_FALSE(fs::exists(ImageOf("Brass").string() + ".tmp"));
    // The image manager holds the new picture, and the widget shows it.
    const juce::Image cached = JuceKestavoLib::KestavoImageManager::GetInstance().GetCachedImage(
        ImageOf("Brass").generic_string());
    // The old picture was 20 pixels wide, so 200 shows that the cached image was replaced and not
    // just the file.
    EXPECT_EQ(cached.getWidth(), 200);
    JuceKestavoLib::DeclarativeUI::SmartComponent* image = nullptr;
    for (int32_t i = 0; i < Grid().GetShownCount(); ++i)
        if (Grid().GetItem(i)->GetText() == "Brass")
            image = Grid().GetItem(i)->FindChildByName(Grid().ImageChildName("Brass"), false);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    // Leaves a picture to look at; nothing is compared with it.
    Snapshot(Grid(), "bank_grid_imported.png");

    // "Delete image" removes it and refreshes the widgets.
    EXPECT_TRUE(RightClick(List(), "Brass", "Delete image"));
    EXPECT_FALSE(fs::exists(ImageOf("Brass")));
    EXPECT_TRUE(RightClick(List(), "Brass"));
    // "Delete image" would stand last if the file still counted as present, so the last entry is
    // enough to check.
    EXPECT_EQ(MenuTexts().back(), "Import image");
}

TEST_F(BankListTest, FilesThatAreNoUsableImageChangeNothing)
{
    Build();
    WriteBankPng(ImageOf("Brass"), 20, 20);
    // The size serves as the mark of the old image: each failed import below must leave it
    // unchanged.
    const auto before = fs::file_size(ImageOf("Brass"));
    const fs::path folder = mSources.Path();
    std::ofstream(folder / "text.png") << "not an image at all";
    // Opening and closing the stream is enough to create a file of zero bytes.
    std::ofstream(folder / "empty.png");
    // A PNG header claiming 9000 x 10 pixels, with no pixel data after it.
    {
        // The inner block closes the stream, so the header is on disk before the import reads it.
        std::ofstream huge(folder / "huge.png", std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0,
                                        13,   'I', 'H', 'D', 'R',  0,    0,    0x23, 0x28, 0, 0,
                                        0,    10,  8,   6,   0,    0,    0,    0,    0,    0, 0};
        huge.write(reinterpret_cast<const char*>(header), sizeof(header));
    }
    // "missing.png" is not created above, which covers a source that does not exist.
    for (const char* name : {"text.png", "empty.png", "huge.png", "missing.png"})
    {
        TestSupport::LogCapture log;
        // Called directly and not through the menu, because the menu path does not hand back the
        // result of the import.
        EXPECT_FALSE(
            Grid().ImportBankImage("Brass", juce::File(juce::String((folder / name).string()))))
            << name;
        EXPECT_TRUE(log.Contains("preset", LogLevel::Error, "[ImportBankImage]")) << log.Dump();
        EXPECT_EQ(fs::file_size(ImageOf("Brass")), before) << name;
    }
    // A write that fails (its temporary file gone before the rename) keeps the old image, and
    // leaves no file of its own beside it.
    WriteBankPng(folder / "good.png", 30, 30);
    // The hook reads this folder, so it is set before the hook goes in.
    gImagesFolder = ImageOf("Brass").parent_path();
    JuceKestavoLib::SafeFileWrite::SetBeforeRenameHook(&RemoveTemporaryFiles);
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(Grid().ImportBankImage(
            "Brass", juce::File(juce::String((folder / "good.png").string()))));
        EXPECT_TRUE(log.Contains("preset", LogLevel::Error, "[SetBankImage] could not write"))
            << log.Dump();
        EXPECT_EQ(fs::file_size(ImageOf("Brass")), before);
    }
    // The hook applies to every write in the process. Left in place, it would make the writes of
    // later tests fail too.
    JuceKestavoLib::SafeFileWrite::SetBeforeRenameHook(nullptr);
    // The search text is shorter than the one used by the hook, so it also finds temporary files
    // whose name has no dash after ".tmp".
    for (const fs::directory_entry& entry : fs::directory_iterator(gImagesFolder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // A cancelled dialog changes nothing either.
    mFiles.AnswerCancel();
    EXPECT_TRUE(RightClick(Grid(), "Brass", "Import image"));
    EXPECT_EQ(fs::file_size(ImageOf("Brass")), before);
}

TEST_F(BankListTest, BankNamesThatAreNoSafeComponentNeverMakeAnImagePath)
{
    Build();
    const fs::path source = fs::path(mSources.Path()) / "square.png";
    WriteBankPng(source, 16, 16);
    // The names cover an empty text, the folder itself, its parent, a path out of the folder, a
    // backslash and an embedded NUL. The last needs its length of 3, since a string made from the
    // bare literal would end at the NUL and be just "a".
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("../Brass"),
          std::string("a\\b"), std::string("a\0b", 3)})
    {
        SCOPED_TRACE(name);
        TestSupport::LogCapture log;
        EXPECT_FALSE(List().GetBankImageFile(name).has_value());
        EXPECT_FALSE(List().ImportBankImage(name, juce::File(juce::String(source.string()))));
        EXPECT_FALSE(List().SetBankImage(name, std::nullopt));
        EXPECT_TRUE(log.Contains("preset", LogLevel::Error, "is not one file name")) << log.Dump();
        // The deletion entry is expected even for these names, so building the menu must cope with
        // a bank that can have no image file.
        mMenus.emplace_back();
        ReadMenu(List().BuildBankMenu(name), "", mMenus.back());
        // The menu shows the name as every outside text reaches JUCE: a NUL as U+FFFD.
        std::string shown = name;
        if (const size_t nul = shown.find('\0'); nul != std::string::npos)
            shown.replace(nul, 1, "\xEF\xBF\xBD");
        EXPECT_EQ(MenuTexts().front(), "Delete bank " + shown);
    }
    // The folder was emptied when the test was set up and the source picture lies elsewhere, so a
    // single entry would mean that one of the names had been turned into a file there.
    EXPECT_EQ(std::distance(fs::directory_iterator(mImages), fs::directory_iterator()), 0);
}
} // namespace
