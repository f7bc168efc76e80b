/*
 * Exercises the popup that lists sample files a manager reports as missing and lets the user
 * locate each one, plus the helper that joins file extensions into a dialog filter. The fixture
 * builds the popup from inline XML, hooks it to an in-memory samples manager and a scripted file
 * dialog, then drives it from both ends. Reports from the manager add and remove rows, while
 * clicks on a row's button open the dialog and send the chosen path back as recorded stores. Tests
 * queue a dialog answer before clicking, and popup, manager and folder state are then compared
 * with what that answer should cause.
 */
#include "dialogs/input/SampleMissingPopup.h"

#include "InputPopupTestSupport.h"
#include "LogCapture.h"
#include "MemorySamplesManager.h"
#include "ScriptedFileChooser.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Kestavo
{
namespace
{
using InputPopupTest::Click;
using JuceKestavoLib::JoinWildcardPatterns;
using JuceKestavoLib::SampleMissingPopup;
using JuceKestavoLib::SampleStatus;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// One row of the table for the wildcard test: the extensions that go in and the exact filter
// string expected out.
struct JoinCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only characters googletest accepts there, such as letters and digits.
    const char* mName;
    std::vector<std::string> mItems;
    const char* mJoined;
};

// The star is put before each item and the separator only between items, so {".wav", ".aif"} gives
// "*.wav;*.aif". An empty list therefore gives an empty string, while a list with one empty item
// gives a lone "*", which as a filter matches everything. The last row pins that items pass
// through unchanged, leading blank and duplicate included.
const JoinCase kJoinCases[] = {
    {"TwoExtensions", {".wav", ".aif"}, "*.wav;*.aif"},
    {"OneExtension", {".wav"}, "*.wav"},
    {"NoneIsEmptyNotAStar", {}, ""},
    {"AnEmptyItemIsALoneStar", {""}, "*"},
    {"NothingTrimmedOrDeduplicated", {" .wav", " .wav"}, "* .wav;* .wav"},
};

class JoinWildcardPatternsTest : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinWildcardPatternsTest, JoinsEachItemAfterAStar)
{
    EXPECT_EQ(JoinWildcardPatterns(";", GetParam().mItems), GetParam().mJoined);
}

// Without this name generator the cases would be reported by index; with it a failure shows the
// row's mName.
INSTANTIATE_TEST_SUITE_P(Cases, JoinWildcardPatternsTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto& row) { return std::string(row.param.mName); });

/**
 * The popup built from inline GUI XML at a width of 1200 (top part 120 high, bottom part 240),
 * over a samples manager of parameters 1 to 3 whose samples folder is <temp>/S, with a scripted
 * open dialog.
 */
class SampleMissingPopupTest : public ::testing::Test
{
protected:
    // The samples folder S and the separate folder T must exist before the tests run, as T holds
    // files picked from outside the samples folder and mkfifo does not create parent folders.
    SampleMissingPopupTest()
    {
        mRoot.setBounds(0, 0, 1600, 1200);
        fs::create_directories(mFolder.Path() / "S");
        fs::create_directories(mFolder.Path() / "T");
    }

    // The builder goes before the components it built, and both go in the destructor body, before
    // any member is destroyed. The popup was handed the manager and the chooser's runner, so it
    // must be gone while those members still live.
    ~SampleMissingPopupTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // The switches leave out one mandatory part each, and a different title breaks the naming
    // rule, so one function yields both the valid layout and the faulty ones. Attributes are
    // pasted in unescaped. The widths and heights matter: the scaling test computes its expected
    // positions from the top part's 120, the bottom part's 240 and the width of 1200.
    static std::string PopupXml(const std::string& attributes = {}, bool top = true, bool ok = true,
                                const std::string& title = "SampleMissingPopup")
    {
        std::string xml = R"(<sample-missing-popup title=")" + title +
                          R"(" x="0" y="0" w="1200" h="400" )" + attributes + ">";
        if (top)
        {
            xml += R"(<component title="SampleMissingPopup Top" x="0" y="0" w="1200" h="120"/>)";
        }
        xml += R"(<component title="SampleMissingPopup Bottom" x="0" y="160" w="1200" h="240"/>)";
        if (ok)
        {
            xml += R"(<ibutton title="SampleMissingPopup Ok Button" x="500" y="200" w="200" )"
                   R"(h="40" text="Ok"/>)";
        }
        return xml + "</sample-missing-popup>";
    }

    // May be called more than once in a test: the former popup is removed first, but mManager and
    // mChooser are kept, so stores and dialog requests pile up across builds. The widget types
    // have to be registered before the XML is built, and the popup must exist before the runner
    // and the manager can be given to it.
    void Build(const std::string& attributes = {})
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterInputPopupWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build("<gui>" + PopupXml(attributes) + "</gui>");
        Popup().SetFileChooserRunner(mChooser.Runner());
        Popup().RegisterManager(mManager.get());
    }

    // Returns the message of the exception thrown by the build, or an empty string if it succeeds.
    // After a success the popup stays available through Popup(), but with neither file chooser nor
    // manager attached, unlike after Build.
    std::string BuildError(const std::string& xml)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterInputPopupWidgets(mBuilder->GetCreatorCatalogue());
        try
        {
            mBuilder->Build("<gui>" + xml + "</gui>");
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // Looks the popup up afresh on each call because a rebuild replaces it; a reference kept
    // across Build would dangle. The reference cast throws if the component found is of another
    // type.
    SampleMissingPopup& Popup()
    {
        return dynamic_cast<SampleMissingPopup&>(*mBuilder->Find("SampleMissingPopup"));
    }

    // Writes a real file below the temporary folder, making parent folders first, and returns its
    // path. In contrast, mFolder.File is used in the tests for paths where nothing is to be
    // written.
    std::string File(const std::string& relative, const std::string& bytes = "RIFF sound")
    {
        fs::create_directories((mFolder.Path() / relative).parent_path());
        return mFolder.Write(relative, bytes);
    }

    /** Clicks row i's button and runs the message loop until the dialog was asked. */
    void Locate(size_t row)
    {
        // The dialog is not expected to be asked within the click itself, so messages are
        // dispatched in slices of 5 ms, up to 400 times or about two seconds, until one more
        // request shows up. Callers check stores and rows right after this returns. A failed
        // ASSERT here leaves only this helper, and the calling test carries on.
        const size_t before = mChooser.Requests().size();
        Click(*Popup().GetRowButton(row));
        for (int turn = 0; turn < 400 && mChooser.Requests().size() == before; ++turn)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        ASSERT_EQ(mChooser.Requests().size(), before + 1) << "the dialog was never asked";
    }

    // Reads the text boxes by entry index, so it also checks that each entry has a row at the same
    // position.
    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < Popup().GetEntries().size(); ++i)
        {
            texts.push_back(Popup().GetRowTextBox(i)->GetText());
        }
        return texts;
    }

    // Declared first so that it is destroyed last: JUCE must stay initialised as long as
    // components exist.
    juce::ScopedJuceInitialiser_GUI mGui;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::TempFolder mFolder;
    // The initialiser reads mFolder, so this member must stay declared after it. Only the path is
    // passed here; the S folder itself is made later, in the constructor body.
    std::unique_ptr<TestSupport::MemorySamplesManager> mManager =
        std::make_unique<TestSupport::MemorySamplesManager>(std::vector<uint32_t>{1, 2, 3},
                                                            (mFolder.Path() / "S").string());
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    TestSupport::ScriptedFileChooser mChooser;
    TestSupport::LogCapture mLog;
};

TEST_F(SampleMissingPopupTest, DeclarationErrorsFailTheBuild)
{
    EXPECT_THAT(BuildError(PopupXml({}, true, true, "Missing")),
                HasSubstr("sample-missing-popup must have title=\"SampleMissingPopup\"."));
    EXPECT_THAT(BuildError(PopupXml({}, false)),
                HasSubstr("Missing mandatory Top and/or Bottom part in SampleMissingPopup"));
    EXPECT_THAT(BuildError(PopupXml({}, true, false)),
                HasSubstr("Missing mandatory Ok Button in SampleMissingPopup"));
    // Giving a font and a button size without the text box size is an error, while the next check
    // adds the third attribute and builds.
    EXPECT_THAT(BuildError(PopupXml(R"(sample-font="<Sans-Serif>" sample-button-fontsize="12")")),
                HasSubstr("Attribute (sample-textbox-fontsize) required not defined"));
    EXPECT_EQ(BuildError(PopupXml(R"(sample-font="<Sans-Serif>" sample-button-fontsize="12" )"
                                  R"(sample-textbox-fontsize="20")")),
              "");
    // These checks use the popup left behind by the last, successful BuildError call, so that call
    // must stay the last one.
    EXPECT_TRUE(Popup().HasFlag(SampleMissingPopup::kDarkeningParent));
    EXPECT_TRUE(Popup().HasFlag(SampleMissingPopup::kCenterOnOpening));
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(SampleMissingPopupTest, MissingSamplesOpenItWithOneRowEachFoundOnesCloseIt)
{
    Build();
    mManager->Report(1, SampleStatus::FileNotFound, "/S/Pads/a.wav");
    EXPECT_TRUE(Popup().isVisible());
    ASSERT_EQ(Popup().GetEntries().size(), 1u);
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"/S/Pads/a.wav"});
    EXPECT_EQ(Popup().GetRowButton(0)->GetText(), "Locate");

    // The same parameter again: one row, the latest path.
    mManager->Report(1, SampleStatus::FolderMissing, "/S/Pads/b.wav");
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"/S/Pads/b.wav"});
    mManager->Report(2, SampleStatus::FileNotFound, "/S/c.wav");
    EXPECT_EQ(Popup().GetEntries().size(), 2u);

    // Ok closes it, the rows stay, and the next missing report opens it again.
    Click(*dynamic_cast<juce::Component*>(mBuilder->Find("SampleMissingPopup Ok Button")));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(Popup().GetEntries().size(), 2u);
    mManager->Report(3, SampleStatus::FileNotFound, "/S/d.wav");
    EXPECT_TRUE(Popup().isVisible());

    // 7 and 9 count as found, like 0; the last row gone closes the popup.
    mManager->Report(3, SampleStatus::InvalidFileName, "/S/d.wav");
    // The path is empty here although the row shows "/S/c.wav", so a row is removed by parameter
    // and not by matching path.
    mManager->Report(2, SampleStatus::EmptySample, "");
    EXPECT_TRUE(Popup().isVisible());
    mManager->Report(1, SampleStatus::Success, "/S/Pads/b.wav");
    EXPECT_TRUE(Popup().GetEntries().empty());
    EXPECT_FALSE(Popup().isVisible());

    // Replaces the popup while the same manager lives on, so the next report comes after the first
    // popup has gone. The attribute changes the button's text and is accepted as "1" here and as
    // "true" in the reimport test.
    Build(R"(copy-no-relocate="1")");
    mManager->Report(1, SampleStatus::FileNotFound, "/S/Pads/a.wav");
    EXPECT_EQ(Popup().GetRowButton(0)->GetText(), "Reimport");
}

TEST_F(SampleMissingPopupTest, LocatingAPathOnceSetsEveryParameterMissingIt)
{
    mManager->mExtensions = {".wav", ".aif"};
    Build();
    // Two parameters share this path and the third has another, which is what lets one located
    // file clear two rows and leave one. The Pads folder is not created, so the dialog is asked to
    // start at a path that does not exist.
    const std::string missing = (mFolder.Path() / "S" / "Pads" / "a.wav").string();
    mManager->Report(1, SampleStatus::FileNotFound, missing);
    mManager->Report(2, SampleStatus::FileNotFound, missing);
    mManager->Report(3, SampleStatus::FileNotFound, "/S/other.wav");

    mChooser.AnswerCancel();
    Locate(0);
    EXPECT_TRUE(mManager->mStores.empty()) << "a cancel changes nothing";
    EXPECT_EQ(Popup().GetEntries().size(), 3u);
    const auto& request = mChooser.Requests().back();
    EXPECT_EQ(request.title, "Locate Sample a.wav");
    EXPECT_EQ(request.filter, "*.wav;*.aif");
    EXPECT_EQ(request.start.getFullPathName().toStdString(), missing);
    EXPECT_NE(request.flags & juce::FileBrowserComponent::openMode, 0);
    EXPECT_NE(request.flags & juce::FileBrowserComponent::canSelectFiles, 0);

    const std::string chosen = File("T/b.wav");
    mChooser.Answer({juce::File(chosen)});
    // Row 1 belongs to parameter 2, yet parameter 1 is set as well, since both miss the same path.
    Locate(1);
    EXPECT_EQ(mManager->mStores,
              (std::vector<std::pair<uint32_t, std::string>>{{1, chosen}, {2, chosen}}));
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"/S/other.wav"});
    EXPECT_FALSE(fs::exists(mFolder.Path() / "S" / "Pads")) << "no copy without reimport";

    // An answer that is no regular file is ignored.
    const std::string fifo = mFolder.File("T/pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& answer :
         {fifo, (mFolder.Path() / "T").string(), mFolder.File("T/none.wav")})
    {
        mChooser.Answer({juce::File(answer)});
        Locate(0);
    }
    EXPECT_EQ(mManager->mStores.size(), 2u);
    EXPECT_EQ(Popup().GetEntries().size(), 1u);
}

TEST_F(SampleMissingPopupTest, ReimportCopiesIntoTheExpectedFolderInsideTheSamplesFolderOnly)
{
    Build(R"(copy-no-relocate="true")");
    const fs::path samples = mFolder.Path() / "S";
    const std::string chosen = File("T/b.wav", "the chosen sound");

    // Copied beside where the sample was expected, the folder made.
    mManager->Report(1, SampleStatus::FileNotFound, (samples / "Pads" / "a.wav").string());
    mChooser.Answer({juce::File(chosen)});
    Locate(0);
    // The copy takes the folder of the missing file but the name of the chosen one: a.wav was
    // expected in Pads, b.wav was picked, so the result is Pads/b.wav.
    const fs::path copy = samples / "Pads" / "b.wav";
    EXPECT_EQ(TestSupport::TempFolder::Read(copy), "the chosen sound");
    EXPECT_EQ(mManager->mStores.back(), std::make_pair(uint32_t{1}, copy.string()));
    EXPECT_EQ(TestSupport::TempFolder::Read(chosen), "the chosen sound") << "source untouched";

    // A file already at the expected place is taken there, not copied.
    const std::string inPlace = File("S/Bass/c.wav", "in place");
    // The unchanged write time shows that the file was not rewritten; comparing its contents could
    // not tell a copy onto itself from no copy.
    const auto written = fs::last_write_time(inPlace);
    mManager->Report(2, SampleStatus::FileNotFound, (samples / "Bass" / "c.wav").string());
    mChooser.Answer({juce::File(inPlace)});
    Locate(0);
    EXPECT_EQ(mManager->mStores.back(), std::make_pair(uint32_t{2}, inPlace));
    EXPECT_EQ(fs::last_write_time(inPlace), written);

    // An expected place outside the samples folder (from a preset): nothing made or replaced
    // there, the chosen file is used where it is.
    const fs::path outside = mFolder.Path() / "Elsewhere" / "Deep";
    mManager->Report(3, SampleStatus::FileNotFound, (outside / "a.wav").string());
    mChooser.Answer({juce::File(chosen)});
    Locate(0);
    EXPECT_FALSE(fs::exists(mFolder.Path() / "Elsewhere"));
    EXPECT_EQ(mManager->mStores.back(), std::make_pair(uint32_t{3}, chosen));
    // As text this path begins with the samples folder, but the ".." leads to Elsewhere beside it.
    // A plain prefix comparison would let it through, so the check has to work on the resolved
    // path.
    mManager->Report(3, SampleStatus::FileNotFound,
                     (samples / ".." / "Elsewhere" / "a.wav").string());
    mChooser.Answer({juce::File(chosen)});
    Locate(0);
    EXPECT_FALSE(fs::exists(mFolder.Path() / "Elsewhere")) << "no way out with ..";
    EXPECT_TRUE(mLog.Contains("sample", LogLevel::Error, "is outside the samples folder"));

    // A copy that fails (the target is a folder) leaves the parameter on the chosen file.
    fs::create_directories(samples / "Keys" / "b.wav");
    mManager->Report(3, SampleStatus::FileNotFound, (samples / "Keys" / "a.wav").string());
    mChooser.Answer({juce::File(chosen)});
    Locate(0);
    EXPECT_EQ(mManager->mStores.back(), std::make_pair(uint32_t{3}, chosen));
    EXPECT_TRUE(fs::is_directory(samples / "Keys" / "b.wav"));
    EXPECT_EQ(TestSupport::TempFolder::Read(chosen), "the chosen sound");
}

TEST_F(SampleMissingPopupTest, RowsAndFontsScaleWithTheWidth)
{
    Build(R"(sample-font="<Sans-Serif>" sample-textbox-fontsize="24" sample-button-fontsize="12" )"
          R"(sample-text-color="#FFFFFFFF" sample-bg-color="#FF304050" )"
          R"(sample-button-hover="#FF506070" bg-color="#FF101418")");
    SampleMissingPopup& popup = Popup();
    mManager->Report(1, SampleStatus::FileNotFound, "/S/a.wav");
    mManager->Report(2, SampleStatus::FileNotFound, "/S/b.wav");
    // At the load width the rows are 100 apart below the top part.
    EXPECT_EQ(popup.getHeight(), 2 * 100 + 240 + 120);
    EXPECT_EQ(popup.GetRowTextBox(0)->getY(), 120 + 10);
    EXPECT_EQ(popup.GetRowTextBox(1)->getY(), 120 + 100 + 10);
    EXPECT_EQ(popup.GetRowTextBox(0)->getHeight(), 80);
    EXPECT_EQ(popup.GetRowTextBox(0)->getX(), 35);
    EXPECT_EQ(popup.GetRowTextBox(0)->getWidth(), 960);
    // The margin of 35 stands left of the box, between box and button, and right of the button: 35
    // + 960 + 35 puts the button at 1030 and leaves it 1200 - 1030 - 35 = 135 wide.
    EXPECT_EQ(popup.GetRowButton(0)->getX(), 35 + 960 + 35);
    EXPECT_EQ(popup.GetRowButton(0)->getWidth(), 1200 - 1030 - 35);
    // The sizes are compared as a ratio, 24 to 12, and not as absolute heights, so the test does
    // not depend on how a declared size maps to a JUCE font height.
    const float boxFont = popup.GetRowTextBox(0)->GetTextPart().GetFont().getHeight();
    const float buttonFont = popup.GetRowButton(0)->GetTextPart().GetFont().getHeight();
    EXPECT_NEAR(boxFont, 2.0f * buttonFont, 0.01f);

    popup.setSize(600, popup.getHeight());
    // Half the width halves everything: two rows take 100, the bottom part 120 and the top part
    // 60, so the height is 280 whatever height was passed to setSize. The second row's box then
    // starts at 60 + 50 + 5 = 115.
    EXPECT_EQ(popup.getHeight(), static_cast<int>(2 * 100.0f / 1200.0f * 600.0f) + 120 + 60);
    EXPECT_EQ(popup.GetRowTextBox(1)->getY(), 60 + 50 + 5);
    EXPECT_NEAR(popup.GetRowTextBox(0)->GetTextPart().GetFont().getHeight(), boxFont / 2, 0.01f);
    EXPECT_NEAR(popup.GetRowButton(0)->GetTextPart().GetFont().getHeight(), buttonFont / 2, 0.01f);

    // Painted under the suite's display, rows and all.
    const juce::Image picture = popup.createComponentSnapshot(popup.getLocalBounds());
    EXPECT_EQ(picture.getWidth(), 600);
    // Saves the snapshot for viewing only if the environment variable names a folder; no
    // expectation depends on it.
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::FileOutputStream out(juce::File(JuceKestavoLib::ToJuceString(pictures))
                                       .getChildFile("sample-missing-popup.png"));
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
}

TEST_F(SampleMissingPopupTest, ManagersComeAndGoAndHundredsOfRowsStayOnePerParameter)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 100; id < 400; ++id)
    {
        ids.push_back(id);
    }
    auto many = std::make_unique<TestSupport::MemorySamplesManager>(ids, "/S");
    Build();
    Popup().RegisterManager(many.get());
    Popup().RegisterManager(many.get());
    // The two are mManager, registered by Build, and many, which counts once despite being
    // registered twice.
    EXPECT_EQ(Popup().GetManagers().size(), 2u) << "a known manager is ignored";
    // The second pass reports the same 300 parameters again, so a row count of 600 would mean that
    // rows are added per report and not per parameter.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const uint32_t id : ids)
        {
            many->Report(id, SampleStatus::FileNotFound, "/S/" + std::to_string(id) + ".wav");
        }
    }
    EXPECT_EQ(Popup().GetEntries().size(), 300u);
    mManager->Report(1, SampleStatus::FileNotFound, "/S/one.wav");

    // A preset load hands the slot's listeners to a new manager of the same parameters: the
    // old one's rows go and the new one is recorded.
    auto replacement = std::make_unique<TestSupport::MemorySamplesManager>(ids, "/S");
    // The listeners must move before the old manager is destroyed, or the popup would have no link
    // to the replacement. Of the 301 rows only that of mManager's parameter 1 remains.
    many->MoveRegistrationsTo(*replacement);
    many.reset();
    EXPECT_EQ(Popup().GetEntries().size(), 1u);
    ASSERT_EQ(Popup().GetManagers().size(), 2u);
    EXPECT_EQ(Popup().GetManagers().back().mManager, replacement.get());

    // The manager goes first: its rows go, and the popup stays safe.
    mManager.reset();
    EXPECT_TRUE(Popup().GetEntries().empty());
    EXPECT_FALSE(Popup().isVisible());
    replacement->Report(150, SampleStatus::FileNotFound, "/S/150.wav");
    EXPECT_EQ(Popup().GetEntries().size(), 1u);
    replacement.reset();
    EXPECT_TRUE(Popup().GetManagers().empty());
    // Here the popup is torn down after all its managers, the reverse of the order in the
    // fixture's destructor, which afterwards finds nothing left to delete.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
}

TEST_F(SampleMissingPopupTest, MissingPathsAreShownAsPlainText)
{
    Build();
    const std::string markup = "<b>/S/&amp;\"a\".wav</b>";
    mManager->Report(1, SampleStatus::FileNotFound, markup);
    // Neither byte is valid UTF-8 on its own, and each becomes one replacement character, EF BF
    // BD, so two bytes turn into six. In such literals a hex escape swallows any hex digits that
    // follow; the dot after it ends the escape.
    mManager->Report(2, SampleStatus::FileNotFound, std::string("/S/Pad\x80\xFF.wav"));
    EXPECT_EQ(Popup().GetRowTextBox(0)->GetText(), markup);
    EXPECT_EQ(Popup().GetRowTextBox(1)->GetText(), "/S/Pad\xEF\xBF\xBD\xEF\xBF\xBD.wav");
    mChooser.AnswerCancel();
    Locate(1);
    // The expected title goes through ToJuceString because a juce::String made straight from a
    // char literal is meant for plain ASCII.
    EXPECT_EQ(mChooser.Requests().back().title,
              JuceKestavoLib::ToJuceString("Locate Sample Pad\xEF\xBF\xBD\xEF\xBF\xBD.wav"));
}
} // namespace
} // namespace Kestavo
