/*
 * Runs the small file browser widget against real files in a temporary folder, with its menu, file
 * dialog and signals replaced by scripted ones. The fixture writes two folders, builds the widget
 * and its popups from XML, and then plays the user: Press opens the menu and answers it with a
 * label, and Slot sends text to a named slot. The results are read from the current file, the
 * shown text, the recorded signals, the log and the disk. Later tests cover drawing, errors in the
 * XML and the variant bound to parameters. A test must set its answers before the press that uses
 * them, since menu and dialog reply at once.
 */
#include "MultiColumnBrowser/MiniFileBrowser.h"

#include "BrowserTestDisplay.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FolderOnlySamplesManager.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "ScriptedFileChooser.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "dialogs/input/TextInputPopup.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::MiniFileBrowser;
using JuceKestavoLib::MiniFileBrowserControlled;
using JuceKestavoLib::TextInputPopup;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

// Starts each title with the popup's own name, for example "MessagePopup Buttons 1", so that two
// popups can share one document without their parts being mixed up.
std::string MiniBrowserPopupChildren(const std::string& name)
{
    return R"(<label title=")" + name + R"( Title" x="20" y="10" w="360" h="30"/>)" +
           R"(<label title=")" + name + R"( Message" x="20" y="50" w="360" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 1" x="280" y="150" w="100" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 2" x="160" y="150" w="100" h="30"/>)";
}

// Only the text popup has an entry box. The two titles are the names under which the tests look
// the popups up.
const std::string kMiniBrowserPopups =
    R"(<text-input-popup title="TextInputPopup" x="50" y="50" w="400" h="200">)" +
    MiniBrowserPopupChildren("TextInputPopup") +
    R"(<textbox title="TextInputPopup Text Entry" x="20" y="100" w="360" h="28" editable="1"/>)"
    R"(</text-input-popup>)"
    R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">)" +
    MiniBrowserPopupChildren("MessagePopup") + "</message-popup>";

class FileBrowserUiBuilder : public TestSupport::TestUiBuilder
{
public:
    // Registers the widget families before anything is built, because a tag can be turned into a
    // component only once its creator is in the catalogue. The model is kept for widgets that bind
    // to parameters.
    FileBrowserUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                         TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        JuceKestavoLib::RegisterFrameWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterInputPopupWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterFileBrowserWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
    }
};

/** The labels of the built menu's items, separators as "-". */
Texts MenuLabels(const juce::PopupMenu& menu)
{
    Texts labels;
    // The iterator stands before the first item until next is called, and it does not go down into
    // submenus.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        labels.push_back(item.isSeparator ? std::string("-") : item.text.toStdString());
    }
    return labels;
}

class MiniFileBrowserTest : public ::testing::Test
{
protected:
    // Lays out the files the tests count on. A.X has its extension in capitals to show that case
    // is ignored, and notes.txt has to stay out of the lists. The path of the factory folder sorts
    // before that of the presets folder, which decides the stepping order.
    MiniFileBrowserTest()
    {
        mRoot.setSize(600, 400);
        mPresets = mTemp.Path().string() + "/presets";
        mFactory = mTemp.Path().string() + "/factory";
        std::filesystem::create_directories(mPresets);
        std::filesystem::create_directories(mFactory);
        mTemp.Write("presets/Default.x", "d");
        mTemp.Write("presets/A.X", "a");
        mTemp.Write("presets/notes.txt", "n");
        mTemp.Write("factory/F.x", "f");
    }

    // Declares the writable folder first and the read-only one second. The extra text follows them
    // inside the same parent node, which is where the menu entries are declared.
    std::string Folders(const std::string& extra = "")
    {
        return R"(<folder path=")" + mPresets + R"("/><folder path=")" + mFactory +
               R"(" is-read-only="1"/>)" + extra;
    }

    // May be called several times in one test: the old builder and its components are removed
    // first. The samples manager is passed on before the XML is read, because a sample folder
    // needs it to find its path. It throws when no browser results.
    MiniFileBrowser& Build(const std::string& children,
                           const std::string& attributes = R"(extension="*.X")")
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<FileBrowserUiBuilder>(mRoot, mModel);
        mBuilder->GetShared().SetSamplesManager(mSamples);
        mBuilder->Build("<gui>" + kMiniBrowserPopups +
                        R"(<mini_file_browser title="Browser" x="0" y="0" w="200" h="24" )"
                        R"(empty-selection-text="None" )" +
                        attributes + ">" + children + "</mini_file_browser></gui>");
        auto* browser = dynamic_cast<MiniFileBrowser*>(mBuilder->Find("Browser"));
        if (browser == nullptr)
        {
            throw std::runtime_error("no browser");
        }
        // Takes the place of the popup menu: it stores the labels and returns the id of the item
        // that carries the wanted label. The id stays 0, which in JUCE means a dismissed menu,
        // when nothing matches. An empty answer does match a separator, but a separator's id is 0
        // as well.
        browser->SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                mMenu = MenuLabels(menu);
                int id = 0;
                for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                {
                    if (it.getItem().text.toStdString() == mAnswer)
                    {
                        id = it.getItem().itemID;
                    }
                }
                return id;
            });
        // The scripted chooser answers in place of a native dialog and keeps each request for the
        // test to examine.
        browser->SetFileChooserRunner(mFiles.Runner());
        // Connected after the build, so signals sent while the widget is being created are not
        // recorded.
        mRecorder.Connect(
            *browser, {}, {},
            {"FilePathChanged", "FileNameWithExtensionChanged", "FileNameChanged", "SaveFile"});
        return *browser;
    }

    // An empty result means that the build succeeded. The error thrown by Build for a missing
    // browser is also returned as text.
    std::string BuildError(const std::string& children,
                           const std::string& attributes = R"(extension="*.X")")
    {
        try
        {
            Build(children, attributes);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    /** Presses the widget; the test chooser answers the item labelled answer (none: dismissed). */
    Texts Press(MiniFileBrowser& browser, const std::string& answer = "")
    {
        // Has to be set before the mouse event, because the menu chooser runs inside mouseDown.
        mAnswer = answer;
        // The event is made by hand and names the browser as both its target and its origin, so no
        // window or real pointer is involved.
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &browser, &browser,
                                     juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(),
                                     1, false);
        browser.mouseDown(event);
        // Holds the menu as it was shown, before the chosen item took effect.
        return mMenu;
    }

    static void Slot(MiniFileBrowser& browser, const std::string& name, const std::string& text)
    {
        // The slot is looked up with its exact signature, so this helper fits only slots that take
        // one string.
        TestSupport::SlotOf<void(const std::string&)>(browser, name)(text);
    }

    // Declared first so that JUCE is running before any component exists and is shut down after
    // the last one is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    std::string mPresets;
    std::string mFactory;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    // Declared after the model and the root it refers to, and so destroyed before them.
    std::unique_ptr<FileBrowserUiBuilder> mBuilder;
    TestSupport::ScriptedFileChooser mFiles;
    TestSupport::SignalRecorder mRecorder;
    TestSupport::LogCapture mLog;
    Texts mMenu;
    std::string mAnswer;
    // Not owned and null by default. A test that needs one has to set it before calling Build.
    JuceKestavoLib::ISamplesManager* mSamples = nullptr;
};

// Two orders apply to the same files: the menu puts Default on top, while stepping sorts by full
// path and wraps around at the end.
TEST_F(MiniFileBrowserTest, MenuListsDefaultFirstWhileSteppingFollowsByteOrder)
{
    MiniFileBrowser& browser = Build(Folders("<separator/><save/><save_as/><delete/><open/>"));
    // The star is dropped and the rest put in lower case, so "*.X" also matches Default.x.
    EXPECT_THAT(browser.GetExtensions(), ElementsAre(".x"));
    EXPECT_EQ(browser.GetShownText(), "None");
    // Save and Delete are declared as well, but they stay hidden as long as there is no current
    // file.
    EXPECT_THAT(Press(browser), ElementsAre("Default", "A", "F", "-", "Save as...", "Open..."));

    // Stepping follows the byte order of the full paths across the folders.
    Slot(browser, "SetFile", "next");
    // With no current file "next" takes the first path. "factory" sorts before "presets", and
    // within presets the capital A comes before D, so the round is F.x, A.X, Default.x and then
    // F.x again.
    EXPECT_EQ(browser.GetCurrentFile(), mFactory + "/F.x");
    Slot(browser, "SetFile", "next");
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/A.X");
    EXPECT_EQ(browser.GetShownText(), "A");
    Slot(browser, "SetFile", "next");
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/Default.x");
    // The current file now lies in the writable folder, so Save and Delete appear.
    EXPECT_THAT(Press(browser),
                ElementsAre("Default", "A", "F", "-", "Save", "Save as...", "Delete", "Open..."));
    Slot(browser, "SetFile", "next");
    EXPECT_EQ(browser.GetCurrentFile(), mFactory + "/F.x");
    // A read-only folder offers no Delete.
    EXPECT_THAT(Press(browser), ElementsAre("Default", "A", "F", "-", "Save as...", "Open..."));
}

TEST_F(MiniFileBrowserTest, StepsFromNoCurrentFileAndNotWithOneKnownFile)
{
    MiniFileBrowser& browser = Build(Folders());
    // Going back from no current file starts at the end of the order.
    Slot(browser, "SetFile", "prev");
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/Default.x");

    // Leaves F.x as the only matching file. They are removed after the build, so stepping has to
    // look at the folders again to notice.
    std::filesystem::remove(mPresets + "/A.X");
    std::filesystem::remove(mPresets + "/Default.x");
    // A full path is accepted although .txt is not among the extensions. With a single known file
    // neither direction moves away from it.
    Slot(browser, "SetFilePath", mPresets + "/notes.txt");
    Slot(browser, "SetFile", "next");
    Slot(browser, "SetFile", "prev");
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/notes.txt");
}

TEST_F(MiniFileBrowserTest, SignalsAndSlots)
{
    MiniFileBrowser& browser = Build(Folders());
    Press(browser, "A");
    // The path comes first, then the name with its extension, then the stem.
    EXPECT_THAT(mRecorder.mFired,
                ElementsAre("FilePathChanged(" + mPresets + "/A.X)",
                            "FileNameWithExtensionChanged(A.X)", "FileNameChanged(A)"));
    mRecorder.mFired.clear();

    TestSupport::SlotOf<void()>(browser, "ResetFileName")();
    // Resetting the name sends no path signal.
    EXPECT_THAT(mRecorder.mFired,
                ElementsAre("FileNameWithExtensionChanged()", "FileNameChanged()"));
    EXPECT_EQ(browser.GetShownText(), "None");
    Slot(browser, "SetFile", "next");
    // Stepping goes on from A.X, the file chosen before the reset. Starting from nothing would
    // have given F.x.
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/Default.x");

    Slot(browser, "SetFilePath", mPresets + "/missing.x");
    // A path that does not exist leaves the current file as it was.
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/Default.x");
    Slot(browser, "SetFile", "F.x");
    // A bare name is searched for in the declared folders, the read-only one included.
    EXPECT_EQ(browser.GetCurrentFile(), mFactory + "/F.x");
    // Names that could lead out of the folders are refused. The length is given for the last one
    // because a plain literal would end at its null character and become just "a".
    for (const std::string& name : Texts{"../factory/F.x", "..", ".", std::string("a\0b", 3)})
    {
        Slot(browser, "SetFile", name);
        EXPECT_EQ(browser.GetCurrentFile(), mFactory + "/F.x") << name;
    }
    EXPECT_TRUE(mLog.Contains("refused file name"));
}

// A file outside the folders can be made current through the slot, but that alone gives no right
// to overwrite it. Choosing the same file in the open dialog does.
TEST_F(MiniFileBrowserTest, SaveOnlyInsideWritableFoldersOrChosenByTheUser)
{
    MiniFileBrowser& browser = Build(Folders("<save/><open/>"));
    const std::string outside = mTemp.Write("outside.x", "o");
    Slot(browser, "SetFilePath", outside);
    EXPECT_THAT(Press(browser), ElementsAre("Default", "A", "F", "Open..."));
    browser.SaveCurrentFile();
    // The check for an empty list comes first because back() must not be called on one. The rfind
    // with position 0 tests whether the last signal starts with "SaveFile".
    EXPECT_TRUE(mRecorder.mFired.empty() || mRecorder.mFired.back().rfind("SaveFile", 0) != 0);

    mFiles.Answer({juce::File(outside)});
    Press(browser, "Open...");
    ASSERT_EQ(mFiles.Requests().size(), 1u);
    EXPECT_EQ(mFiles.Requests()[0].title, "Find a file");
    // The dialog's filter is built from the normalised extension and is therefore in lower case.
    EXPECT_EQ(mFiles.Requests()[0].filter, "*.x");
    EXPECT_THAT(Press(browser, "Save"), ElementsAre("Default", "A", "F", "Save", "Open..."));
    // Saving means sending the path; the receiver of the signal writes the content.
    EXPECT_EQ(mRecorder.mFired.back(), "SaveFile(" + outside + ")");
}

TEST_F(MiniFileBrowserTest, SaveAsChecksTheNameAndAsksBeforeReplacing)
{
    MiniFileBrowser& browser = Build(Folders("<save_as/>"));
    auto& text = dynamic_cast<TextInputPopup&>(*mBuilder->Find("TextInputPopup"));
    auto& message = dynamic_cast<MessagePopup&>(*mBuilder->Find("MessagePopup"));
    Slot(browser, "SetFile", "A.X");
    Press(browser, "Save as...");
    // The popup proposes the current file's name without its extension.
    EXPECT_EQ(static_cast<JuceKestavoLib::ITextInputPopup&>(text).GetText(), "A");
    // Refused are a leading dot, a trailing dot, a device name reserved by Windows, and an empty
    // name.
    for (const std::string name : {".hidden", "name.", "con", ""})
    {
        EXPECT_FALSE(browser.CheckSaveAsName(name, ".x", mPresets)) << name;
    }
    // Drops the signals sent when A.X became current, so that front() below is the first one of
    // the save.
    mRecorder.mFired.clear();
    // A free name is saved at once: folder, name and extension are joined to New.x, which also
    // becomes the current file.
    EXPECT_TRUE(browser.CheckSaveAsName("New", ".x", mPresets));
    EXPECT_EQ(mRecorder.mFired.front(), "SaveFile(" + mPresets + "/New.x" + ")");
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/New.x");

    mRecorder.mFired.clear();
    // The name is valid, so the answer is true, but nothing is sent until the user agrees to
    // replace the file.
    EXPECT_TRUE(browser.CheckSaveAsName("Default", ".x", mPresets));
    EXPECT_TRUE(mRecorder.mFired.empty());
    EXPECT_EQ(message.GetMessage()->GetText(),
              "File 'Default' already exists. Do you want to replace it?");
    // Runs the first button's callback, which is the one that confirms.
    message.GetButtonSlot(0).mCallback();
    EXPECT_EQ(mRecorder.mFired.front(), "SaveFile(" + mPresets + "/Default.x" + ")");
}

TEST_F(MiniFileBrowserTest, DeleteClearsTheCurrentFile)
{
    MiniFileBrowser& browser = Build(Folders("<delete/>"));
    auto& message = dynamic_cast<MessagePopup&>(*mBuilder->Find("MessagePopup"));
    Slot(browser, "SetFile", "A.X");
    // Choosing Delete only opens the question; the file goes when the first button's callback
    // runs.
    Press(browser, "Delete");
    EXPECT_EQ(message.GetMessage()->GetText(), "Are you sure you want to remove this file?");
    message.GetButtonSlot(0).mCallback();
    EXPECT_FALSE(std::filesystem::exists(mPresets + "/A.X"));
    EXPECT_EQ(browser.GetCurrentFile(), "");
    EXPECT_EQ(browser.GetShownText(), "None");
}

// Takes the way through the popup's button instead of calling CheckSaveAsName directly. A refused
// name has to leave the popup open so that the user can correct it.
TEST_F(MiniFileBrowserTest, TheRealPopupStripsBlanksAndStaysOpenOnARefusedName)
{
    MiniFileBrowser& browser = Build(Folders("<save_as/>"));
    auto& text = dynamic_cast<TextInputPopup&>(*mBuilder->Find("TextInputPopup"));
    JuceKestavoLib::ITextInputPopup& asked = text;
    Press(browser, "Save as...");
    ASSERT_TRUE(text.isVisible());
    asked.SetText("name.");
    text.GetButtonSlot(0).mCallback();
    EXPECT_TRUE(text.isVisible());
    EXPECT_TRUE(mRecorder.mFired.empty());
    // The blanks around the name are removed before it is checked and joined to the path, giving
    // New.x.
    asked.SetText("  New  ");
    text.GetButtonSlot(0).mCallback();
    EXPECT_EQ(browser.GetCurrentFile(), mPresets + "/New.x");
    ASSERT_FALSE(mRecorder.mFired.empty());
    EXPECT_EQ(mRecorder.mFired.front(), "SaveFile(" + mPresets + "/New.x)");
}

TEST_F(MiniFileBrowserTest, AFailedRemovalIsLoggedAndClearsTheCurrentFile)
{
    // A directory with a matching extension exists and can be made current, yet removing it as a
    // file fails. This provokes the error without changing any permissions.
    std::filesystem::create_directories(mPresets + "/sub.x");
    MiniFileBrowser& browser = Build(Folders("<delete/>"));
    auto& message = dynamic_cast<MessagePopup&>(*mBuilder->Find("MessagePopup"));
    Slot(browser, "SetFilePath", mPresets + "/sub.x");
    ASSERT_EQ(browser.GetCurrentFile(), mPresets + "/sub.x");
    Press(browser, "Delete");
    message.GetButtonSlot(0).mCallback();
    EXPECT_TRUE(std::filesystem::is_directory(mPresets + "/sub.x"));
    // The message joins text, path and code without spaces between them, and the comparison has to
    // match that.
    EXPECT_TRUE(mLog.Contains("Failed to remove file" + mPresets + "/sub.xError code:"));
    // The current file is cleared even though the entry is still on disk.
    EXPECT_EQ(browser.GetCurrentFile(), "");
}

// The extension is what follows from the dot on. "x" has no dot, so it stands for an empty
// extension: README is listed and Default.x is not.
TEST_F(MiniFileBrowserTest, ExtensionPieceWithoutDotListsFilesWithoutExtension)
{
    mTemp.Write("presets/README", "r");
    MiniFileBrowser& browser = Build(R"(<folder path=")" + mPresets + R"("/>)", "extension=\"x\"");
    EXPECT_THAT(Press(browser), ElementsAre("README"));
}

TEST_F(MiniFileBrowserTest, HiddenFolderIsSteppedButNotListed)
{
    MiniFileBrowser& browser =
        Build(R"(<folder path=")" + mFactory + R"(" dont-show-in-list="1"/><folder path=")" +
              mPresets + R"("/>)");
    EXPECT_THAT(Press(browser), ElementsAre("Default", "A"));
    Slot(browser, "SetFile", "next");
    EXPECT_EQ(browser.GetCurrentFile(), mFactory + "/F.x");
}

TEST_F(MiniFileBrowserTest, SampleFoldersLieUnderTheSamplesFolder)
{
    TestSupport::FolderOnlySamplesManager samples(mTemp.Path().string());
    // Build hands this pointer on, so it has to be set beforehand. The relative "factory" is then
    // joined to the manager's folder, which gives the full factory path.
    mSamples = &samples;
    MiniFileBrowser& browser = Build(R"(<folder path="factory" is-sample-path="1"/>)");
    ASSERT_EQ(browser.GetEntries().size(), 1u);
    EXPECT_EQ(browser.GetEntries()[0].mText, mFactory);
    EXPECT_THAT(Press(browser), ElementsAre("F"));
}

TEST_F(MiniFileBrowserTest, ShowsTheStemOfTheChosenFile)
{
    MiniFileBrowser& browser = Build(Folders(), R"(extension="*.X" bg-color="#FF303840" )"
                                                R"(text-color="#FFFFFFFF" fontsize="14")");
    Press(browser, "A");
    EXPECT_EQ(browser.GetShownText(), "A");
    juce::Image image(juce::Image::ARGB, browser.getWidth(), browser.getHeight(), true);
    {
        // The inner block ends the drawing before the pixels are read.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        browser.paintEntireComponent(g, false);
    }
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The background's strongest channel is 0x40, a brightness of about 0.25, so only the
            // white text can pass 0.6.
            lit += image.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 0);
    // When the variable names a folder, the picture is also written there for someone to look at.
    // The test's result does not depend on it.
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/mini_file_browser.png");
        // A JUCE output stream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
}

TEST_F(MiniFileBrowserTest, DeclarationErrors)
{
    // A folder that does not exist is an error unless its node asks for it to be created; the last
    // check below shows that case passing.
    EXPECT_THAT(BuildError(R"(<folder path=")" + mPresets + R"(/none"/>)"),
                HasSubstr(" to this node to force creating the folder at runtime."));
    EXPECT_THAT(BuildError(R"(<folder path=")" + mPresets + R"(/Default.x"/>)"),
                HasSubstr("is not a directory."));
    EXPECT_THAT(BuildError("<bogus/>"), HasSubstr("MiniFileBrowser : invalid sub-node bogus"));
    // Save as needs at least one folder it may write to.
    EXPECT_THAT(BuildError(R"(<folder path=")" + mFactory + R"(" is-read-only="1"/><save_as/>)"),
                HasSubstr("You're adding a SaveAs option but all folders are read only."));
    EXPECT_EQ(BuildError(R"(<folder path=")" + mPresets + R"(/made" create-if-doesnt-exist="1"/>)"),
              "");
}

// Follows the path both ways: a choice in the menu writes both parameters, and a change of the
// parameter moves the view.
TEST_F(MiniFileBrowserTest, ControlledWritesThePathAndFollowsTheParameter)
{
    TestSupport::TestParameter& path = mModel.AddParameter(7, "Path");
    path.mIsData = true;
    TestSupport::TestParameter& name = mModel.AddParameter(8, "Name");
    name.mIsData = true;
    name.mDataLength = 64;
    // Passes each change back to the view, as a host's controller would. The browser is looked up
    // at the time of the call because it does not exist yet when the callback is set.
    mModel.mOnChange = [this](int32_t id)
    {
        if (auto* view = dynamic_cast<MiniFileBrowserControlled*>(mBuilder->Find("Browser")))
        {
            view->UpdateViewFromModel(id);
        }
    };
    MiniFileBrowser& browser =
        Build(Folders() + R"(<multiple_params title="file-path" param="Path"/>)"
                          R"(<multiple_params title="file-name" param="Name"/>)");
    // The parameter nodes make the factory create the controlled variant of the widget.
    ASSERT_NE(dynamic_cast<MiniFileBrowserControlled*>(&browser), nullptr);
    Press(browser, "A");
    const std::string file = mPresets + "/A.X";
    // Going through c_str ends the comparison at the first null character, so padding after the
    // text does not matter.
    EXPECT_EQ(std::string(path.mData.begin(), path.mData.end()).c_str(), file);
    EXPECT_EQ(browser.GetCurrentFile(), file);
    EXPECT_EQ(std::string(name.mData.begin(), name.mData.end()).c_str(), std::string("A"));
    EXPECT_EQ(browser.GetShownText(), "A");

    // A host or preset writing the parameter moves the view.
    const std::string other = mPresets + "/Default.x";
    // Writing the bytes directly does not trigger the callback, so the view is told by hand that
    // parameter 7 has changed.
    path.mData.assign(other.begin(), other.end());
    dynamic_cast<MiniFileBrowserControlled&>(browser).UpdateViewFromModel(7);
    EXPECT_EQ(browser.GetCurrentFile(), other);
}

TEST_F(MiniFileBrowserTest, ControlledRefusesNonDataParameters)
{
    mModel.AddParameter(7, "Path");
    // The parameter is left at its default, which is not a data parameter, and the path needs one
    // that holds text. The second argument replaces the default attributes, so no extension is
    // declared here.
    EXPECT_THAT(BuildError(Folders(), "param=\"Path\""),
                HasSubstr("MiniFileBrowser : file path param must be a data."));
}
} // namespace
} // namespace Kestavo
