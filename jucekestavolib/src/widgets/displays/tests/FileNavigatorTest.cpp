/*
 * Drives a file navigator from GUI XML to its signals and its stored folder, without opening a
 * real dialog. Build creates the navigator with a recorder connected to its signals and slots, and
 * replaces its chooser by one that only logs the request and keeps the callback. A test opens a
 * dialog, then hands over the chosen paths through Answer, and checks the recorded signals, the
 * bytes of the folder parameter and the start folder of the next request. The model, the signal
 * list and the dialog log belong to the fixture and outlive each built GUI, so their references
 * stay valid across repeated builds.
 */
#include "widgets/displays/FileNavigator.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "Utf8Text.h"
#include "ZoomableTestSupport.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/displays/DisplayWidgets.h"

#include <boost/signals2/signal.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::FileNavigatorTest
{
namespace
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using Strings = std::vector<std::string>;

// The fixture registers its "Folder" parameter under this id, and the navigator finds it by name
// through the builder.
constexpr int32_t kFolderParam = 40;

// What the dialogs were asked, and the answer of the one open now (the test gives it).
struct DialogLog
{
    // Requests pile up over the whole test, also across builds, so tests look at back() or at an
    // index counted from the first dialog.
    std::vector<IFileChooser::Request> mRequests;
    IFileChooser::Answer mPending;
};

class AnsweringChooser : public IFileChooser
{
public:
    explicit AnsweringChooser(DialogLog& log)
        : mLog(log)
    {
    }

    // Returns before any choice is made, like a dialog that stays open. A second launch overwrites
    // the pending callback, so Answer reaches the dialog opened last.
    bool Launch(const Request& request, Answer answer) override
    {
        mLog.mRequests.push_back(request);
        mLog.mPending = std::move(answer);
        return true;
    }

private:
    DialogLog& mLog;
};

// Hears the navigator's four signals as "File:<path>", "Multi:<paths>", "Folder:<path>" and
// "Void", and drives its slots through "Open1", "Open2", "Open3" and "UseDefault".
class Recorder : public ISmartComponentListener, public Signals, public Slots
{
public:
    explicit Recorder(const std::string& name, Strings& seen)
        : ISmartComponentListener(name)
    {
        for (const char* kind : {"File", "Multi", "Folder"})
        {
            const std::string prefix = std::string(kind) + ":";
            // The prefix is captured by value because it ends with the loop pass, while the list
            // is captured by reference and must outlive the recorder.
            RegisterSlot<void(const std::string&)>(kind, [&seen, prefix](const std::string& text)
                                                   { seen.push_back(prefix + text); });
        }
        RegisterSlot<void()>("Void", [&seen] { seen.push_back("Void"); });
        // Signals are registered by address, so the GUI XML can connect them by name and a test
        // fires them through the public members.
        RegisterSignal("Open1", &mOpen1);
        RegisterSignal("Open2", &mOpen2);
        RegisterSignal("Open3", &mOpen3);
        RegisterSignal("UseDefault", &mUseDefault);
    }

    boost::signals2::signal<void()> mOpen1;
    boost::signals2::signal<void()> mOpen2;
    boost::signals2::signal<void()> mOpen3;
    boost::signals2::signal<void(int)> mUseDefault;
};

// Lets the real widget creators run against the test model: parameter lookups and controllers are
// forwarded to it, and the one action node it creates itself is the recorder.
class NavigatorBuilder : public UIBuilder
{
public:
    NavigatorBuilder(SmartComponent* root, TestSupport::TestParameterControllerGenerator& model,
                     Strings& seen)
        : UIBuilder(nullptr, nullptr, root, 0)
        , mModel(model)
        , mSeen(seen)
    {
        RegisterBasicWidgets(GetCreatorCatalogue());
        RegisterDisplayWidgets(GetCreatorCatalogue());
    }

    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        return mModel.CreateParameterController(id);
    }

    std::unique_ptr<IParameterController>
    CreateParameterController(int32_t id, SmartComponent* owner, IViewControlled* view) override
    {
        return mModel.CreateParameterController(id, owner, view);
    }

    int32_t GetParamIdFromName(const std::string&, const std::string& name, bool&) override
    {
        return static_cast<int32_t>(mModel.Lookup(name));
    }

    void RebindParameterController(IParameterController& controller, int32_t id,
                                   IViewControlled* view) override
    {
        mModel.RebindParameterController(controller, id, view);
    }

    std::unique_ptr<ISmartComponentListener> CreatePluginAction(const XmlNode* node,
                                                                const std::string& name) override
    {
        // The name is read with its explicit size, so it need not end in a zero. Other action
        // nodes get a null result.
        if (std::string(node->name(), node->name_size()) != "recorder")
        {
            return nullptr;
        }
        auto recorder = std::make_unique<Recorder>(name, mSeen);
        mRecorder = recorder.get();
        return recorder;
    }

    // Not owned: the recorder itself is handed to the caller of CreatePluginAction. It stays null
    // until a recorder node has been met, and may be used only while the built GUI exists.
    Recorder* mRecorder = nullptr;

private:
    TestSupport::TestParameterControllerGenerator& mModel;
    Strings& mSeen;
};

// A navigator "N" bound to the 256-byte data parameter "Folder", built from GUI XML with a
// recorder "R" on its signals, its dialogs answered by the test; the per-user data root is a
// temp folder.
class FileNavigatorTest : public ::testing::Test
{
protected:
    FileNavigatorTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", Path("data").c_str(), 1);
        // Drops an instance that may have been created under another data root, so the next use
        // starts with the variable set above. The destructor does the same, so the temp folder
        // does not leak into later tests.
        Resources::ReleaseInstance();
        TestSupport::TestParameter& folder = mModel.AddParameter(kFolderParam, "Folder");
        folder.mIsData = true;
        // The declared length is the full size of the folder field, which the tests of the stored
        // bytes rely on.
        folder.mDataLength = static_cast<int32_t>(FileNavigator::kFolderDataSize);
        MakeFolder("a/sub");
        MakeFile("a/b.wav");
        MakeFile("a/x.wav");
        MakeFile("a/y.wav");
        MakeFolder("other");
        MakeFolder("data/Presets");
    }

    ~FileNavigatorTest() override
    {
        // The builder goes before the root it was given a pointer to, and both go before the
        // shared resources are released.
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    std::string Path(const std::string& relative) const
    {
        return (mTemp.Path() / relative).string();
    }

    void MakeFolder(const std::string& relative) const
    {
        std::filesystem::create_directories(Path(relative));
    }

    void MakeFile(const std::string& relative) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream(Path(relative)) << "RIFF";
    }

    // attributes: of the navigator; inner: its children.
    FileNavigator& Build(const std::string& attributes = R"(param="Folder")",
                         const std::string& inner = {})
    {
        // An earlier builder still points at the earlier root, so it must go before the root is
        // replaced. References from an earlier Build are invalid from here on.
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(300, 200);
        mBuilder = std::make_unique<NavigatorBuilder>(mRoot.get(), mModel, mSeen);
        const std::string path = mTemp.Write(
            "gui_xml/Test_gui.xml",
            R"(<root syntax_version="2"><constants/><predefined-styles/>)"
            R"(<components x="0" y="0" w="300" h="200">)"
            R"(<file_navigator title="N" x="0" y="0" w="100" h="40" )" +
                attributes + ">" + inner +
                R"(</file_navigator></components><actions><recorder title="R"/>)"
                R"(<connect src="N" signal="FileChanged" slot="File" dest="R"/>)"
                R"(<connect src="N" signal="MultiFileChanged" slot="Multi" dest="R"/>)"
                R"(<connect src="N" signal="FolderChanged" slot="Folder" dest="R"/>)"
                R"(<connect src="N" signal="FileChangedVoid" slot="Void" dest="R"/>)"
                R"(<connect src="R" signal="Open1" slot="OpenFileBrowser" dest="N"/>)"
                R"(<connect src="R" signal="Open2" slot="OpenMultiFileBrowser" dest="N"/>)"
                R"(<connect src="R" signal="Open3" slot="OpenFolderBrowser" dest="N"/>)"
                R"(<connect src="R" signal="UseDefault" slot="UseDefaultPath" dest="N"/>)"
                "</actions></root>");
        if (!mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
        {
            // Failures are thrown because the function returns a reference, and the ASSERT macros
            // work only in functions returning void.
            throw std::runtime_error(mBuilder->GetErrorText());
        }
        auto* navigator = dynamic_cast<FileNavigator*>(mBuilder->FindRegisteredComponent("N"));
        if (navigator == nullptr)
        {
            throw std::runtime_error("no navigator N");
        }
        // The chooser is replaced before the navigator is handed out, so no test opens a real
        // dialog.
        navigator->SetChooser(std::make_unique<AnsweringChooser>(mDialogs));
        // Whatever building the GUI caused is forgotten here, so tests compare against exactly
        // what their own steps produce. The dialog log is kept.
        mSeen.clear();
        mModel.mCalls.clear();
        return *navigator;
    }

    // Answers the open dialog with these paths (none: cancelled).
    void Answer(const Strings& paths)
    {
        ASSERT_TRUE(mDialogs.mPending) << "no dialog open";
        juce::Array<juce::File> files;
        for (const std::string& path : paths)
        {
            files.add(juce::File(juce::String(path)));
        }
        // The callback is taken out and the slot emptied before the call, so a dialog opened from
        // within the answer would keep its own callback, and a second Answer without a dialog
        // fails.
        IFileChooser::Answer answer = std::move(mDialogs.mPending);
        mDialogs.mPending = nullptr;
        answer(files);
    }

    // The folder parameter's text and whether every byte after it is zero.
    std::string StoredFolder(bool* zeroFilled = nullptr) const
    {
        // Without a zero byte the find gives npos and the whole value is the text. For a 20-byte
        // text in a 256-byte value, zeroFilled demands that bytes 20 to 255 are all zero.
        const std::vector<uint8_t>& data = mModel.FindParameter(kFolderParam)->mData;
        const std::string bytes(data.begin(), data.end());
        const std::string text = bytes.substr(0, bytes.find('\0'));
        if (zeroFilled != nullptr)
        {
            *zeroFilled = data.size() == FileNavigator::kFolderDataSize &&
                          bytes.find_first_not_of('\0', text.size()) == std::string::npos;
        }
        return text;
    }

    void SetStoredFolder(FileNavigator& navigator, const std::string& bytes)
    {
        // Writes the bytes straight into the model with no padding or terminator, then notifies
        // the navigator as for a change from outside.
        mModel.Parameter(kFolderParam).mData.assign(bytes.begin(), bytes.end());
        navigator.UpdateViewFromModel(kFolderParam);
    }

    // Declared first so that it is built before and destroyed after every component below it.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    Strings mSeen;
    DialogLog mDialogs;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<NavigatorBuilder> mBuilder;
};

TEST_F(FileNavigatorTest, AChosenFileStoresItsFolderAndIsReportedWithItsPath)
{
    FileNavigator& navigator = Build();
    ASSERT_TRUE(navigator.OpenFileBrowser(true));
    Answer({Path("a/b.wav")});

    bool zeroFilled = false;
    EXPECT_EQ(StoredFolder(&zeroFilled), Path("a"));
    EXPECT_TRUE(zeroFilled) << "256 bytes, zero after the text";
    // The file signal carries the full path and comes before the one without arguments, while the
    // parameter holds only the folder.
    EXPECT_EQ(mSeen, (Strings{"File:" + Path("a/b.wav"), "Void"}));
    EXPECT_EQ(navigator.GetCurrentPath(), Path("a/b.wav"));
    // The stored folder came back through the parameter and starts the next dialog.
    EXPECT_EQ(navigator.GetStartFolder().getFullPathName().toStdString(), Path("a"));
}

TEST_F(FileNavigatorTest, SeveralFilesAreReportedTogetherAndAFolderAmongThemIsRefused)
{
    FileNavigator& navigator = Build();
    ASSERT_TRUE(navigator.OpenMultiFileBrowser(true));
    Answer({Path("a/x.wav"), Path("a/y.wav")});
    // Every path is followed by a semicolon, the last one too. The folder stored is the one the
    // files lie in.
    EXPECT_EQ(mSeen, (Strings{"Multi:" + Path("a/x.wav") + ";" + Path("a/y.wav") + ";", "Void"}));
    EXPECT_EQ(StoredFolder(), Path("a"));
    EXPECT_TRUE(navigator.GetCurrentPath().empty()) << "several files leave the current path";

    mSeen.clear();
    ASSERT_TRUE(navigator.OpenMultiFileBrowser(true));
    // The first path is a valid file, but the folder beside it rejects the whole answer, so no
    // partial list is reported.
    Answer({Path("a/x.wav"), Path("a/sub")});
    EXPECT_TRUE(mSeen.empty());
}

TEST_F(FileNavigatorTest, AChosenFolderStoresItsParent)
{
    FileNavigator& navigator = Build();
    ASSERT_TRUE(navigator.OpenFolderBrowser(true));
    EXPECT_EQ(mDialogs.mRequests.back().mKind, IFileChooser::Kind::Folder);
    Answer({Path("a/sub")});
    EXPECT_EQ(StoredFolder(), Path("a"));
    // Choosing a folder emits no "Void", unlike choosing files. The parent is stored, so the next
    // dialog starts where the chosen folder can be seen.
    EXPECT_EQ(mSeen, (Strings{"Folder:" + Path("a/sub")}));
    EXPECT_EQ(navigator.GetCurrentPath(), Path("a/sub"));
}

TEST_F(FileNavigatorTest, ACancelledOrImpossibleChoiceChangesNothing)
{
    struct Case
    {
        // Each case names the opening method by member pointer and the paths to answer with; an
        // empty list stands for a cancelled dialog.
        const char* mWhat;
        bool (FileNavigator::*mOpen)(bool);
        Strings mPaths;
    };

    const std::vector<Case> cases = {
        {"cancelled file", &FileNavigator::OpenFileBrowser, {}},
        {"file gone", &FileNavigator::OpenFileBrowser, {Path("a/gone.wav")}},
        {"folder for a file", &FileNavigator::OpenFileBrowser, {Path("a/sub")}},
        {"cancelled folder", &FileNavigator::OpenFolderBrowser, {}},
        {"file for a folder", &FileNavigator::OpenFolderBrowser, {Path("a/b.wav")}},
        {"folder gone", &FileNavigator::OpenFolderBrowser, {Path("gone")}},
        {"cancelled files", &FileNavigator::OpenMultiFileBrowser, {}},
        {"one file gone", &FileNavigator::OpenMultiFileBrowser, {Path("a/x.wav"), Path("gone")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        FileNavigator& navigator = Build();
        ASSERT_TRUE((navigator.*c.mOpen)(true));
        Answer(c.mPaths);
        EXPECT_TRUE(mSeen.empty());
        // The streamed front() is evaluated only when the check fails, that is when the list has
        // an entry, so it never reads an empty list.
        EXPECT_TRUE(mModel.mCalls.empty()) << mModel.mCalls.front();
        EXPECT_TRUE(navigator.GetCurrentPath().empty());
    }
}

TEST_F(FileNavigatorTest, TheDialogsStartWhereTheAttributesAndTheStoredFolderSay)
{
    // The attribute default-path appears twice: the first folder does not exist, so the second is
    // taken. Its placeholder expands to the data root set by the fixture, which holds the Presets
    // folder.
    FileNavigator& navigator =
        Build(R"(param="Folder" wildcard="   " default-path=")" + Path("missing") +
              R"(" default-path="${__PROGRAM_DATA__}/Presets")");
    EXPECT_EQ(navigator.GetDefaultFolder().getFullPathName().toStdString(), Path("data/Presets"));
    ASSERT_TRUE(navigator.OpenFileBrowser(true));
    EXPECT_EQ(mDialogs.mRequests.back().mPatterns, "*") << "a blank wildcard offers every file";
    EXPECT_EQ(mDialogs.mRequests.back().mStart.getFullPathName().toStdString(),
              Path("data/Presets"));
    Answer({Path("a/b.wav")});

    // The parameter's folder, also one set from outside, starts the next dialog...
    SetStoredFolder(navigator, Path("other") + std::string(4, '\0'));
    // The value set above ends in four zero bytes, which must not become part of the start folder.
    navigator.OpenFileBrowser(true);
    EXPECT_EQ(mDialogs.mRequests.back().mStart.getFullPathName().toStdString(), Path("other"));
    Answer({});
    // ... until "UseDefaultPath" 1 sends every dialog to the default folder.
    mBuilder->mRecorder->mUseDefault(1);
    // The stored folder still exists, so only the switch can send this dialog to the default
    // folder. It is switched off again below, which leaves the missing folder as the sole reason
    // for the last fallback.
    navigator.OpenFolderBrowser(true);
    EXPECT_EQ(mDialogs.mRequests.back().mStart.getFullPathName().toStdString(),
              Path("data/Presets"));
    Answer({});
    mBuilder->mRecorder->mUseDefault(0);
    // A stored folder that is gone starts at the default folder too.
    SetStoredFolder(navigator, Path("removed"));
    navigator.OpenFileBrowser(true);
    EXPECT_EQ(mDialogs.mRequests.back().mStart.getFullPathName().toStdString(),
              Path("data/Presets"));
}

TEST_F(FileNavigatorTest, TitlesAndWildcardComeFromTheNodeAsWritten)
{
    FileNavigator& navigator =
        Build(R"(param="Folder" wildcard="*.wav;*.aif" file-navigator-title="Load a sample" )"
              R"(multifile-navigator-title="Load samples" folder-navigator-title="Pick a folder")");
    // Three dialogs are opened without an answer in between, so each request is found at its own
    // index.
    navigator.OpenFileBrowser(true);
    navigator.OpenMultiFileBrowser(true);
    navigator.OpenFolderBrowser(true);
    ASSERT_EQ(mDialogs.mRequests.size(), 3u);
    EXPECT_EQ(mDialogs.mRequests[0].mTitle, "Load a sample");
    EXPECT_EQ(mDialogs.mRequests[1].mTitle, "Load samples");
    EXPECT_EQ(mDialogs.mRequests[2].mTitle, "Pick a folder");
    EXPECT_EQ(mDialogs.mRequests[0].mPatterns, "*.wav;*.aif");
    EXPECT_EQ(mDialogs.mRequests[1].mKind, IFileChooser::Kind::MultipleFiles);

    // Building again destroys the first navigator, so the reference above must not be used after
    // this. Without the attributes the built-in prompts and the pattern for every file apply.
    FileNavigator& plain = Build();
    plain.OpenFileBrowser(true);
    EXPECT_EQ(mDialogs.mRequests.back().mTitle, "Please select a file to load...");
    EXPECT_EQ(plain.GetMultipleFilePrompt(), "Please select one or multiple files to load...");
    EXPECT_EQ(plain.GetFolderPrompt(), "Please select a folder to load...");
    EXPECT_EQ(mDialogs.mRequests.back().mPatterns, "*");
}

TEST_F(FileNavigatorTest, TheSelectorsClickAndTheSlotsOpenTheirDialogs)
{
    FileNavigator& navigator =
        Build(R"(param="Folder" selector-name="Pick")",
              R"(<component title="Pick" x="0" y="0" w="40" h="20" bg-color="#FF808080"/>)");
    ASSERT_NE(navigator.GetSelector(), nullptr);
    SmartComponent& pick = *navigator.GetSelector();
    // Down and up at the same spot make a click on the child named by selector-name, which opens
    // the single-file dialog.
    pick.mouseDown(ZoomableTest::MouseAt(pick, {5.0f, 5.0f}));
    pick.mouseUp(ZoomableTest::MouseAt(pick, {5.0f, 5.0f}));
    ASSERT_EQ(mDialogs.mRequests.size(), 1u);
    EXPECT_EQ(mDialogs.mRequests[0].mKind, IFileChooser::Kind::File);
    Answer({Path("a/b.wav")});
    EXPECT_EQ(mSeen, (Strings{"File:" + Path("a/b.wav"), "Void"}));

    Recorder& recorder = *mBuilder->mRecorder;
    recorder.mOpen1();
    recorder.mOpen2();
    recorder.mOpen3();
    // One request from the click and three from the slots, in the order in which the signals were
    // fired.
    ASSERT_EQ(mDialogs.mRequests.size(), 4u);
    EXPECT_EQ(mDialogs.mRequests[1].mKind, IFileChooser::Kind::File);
    EXPECT_EQ(mDialogs.mRequests[2].mKind, IFileChooser::Kind::MultipleFiles);
    EXPECT_EQ(mDialogs.mRequests[3].mKind, IFileChooser::Kind::Folder);
}

TEST_F(FileNavigatorTest, WithoutParameterNoFolderIsStored)
{
    FileNavigator& navigator = Build("");
    ASSERT_TRUE(navigator.OpenFileBrowser(true));
    Answer({Path("a/b.wav")});
    EXPECT_EQ(mSeen, (Strings{"File:" + Path("a/b.wav"), "Void"}));
    // The signals are sent as usual, but the model sees no call and the parameter keeps its empty
    // value.
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_TRUE(mModel.FindParameter(kFolderParam)->mData.empty());
}

TEST_F(FileNavigatorTest, StoredFoldersAreReadWithinTheirBytesAndOnlyWhenTheyAreText)
{
    FileNavigator& navigator = Build();
    // No terminating zero: the value's own length ends the text.
    SetStoredFolder(navigator, Path("other"));
    EXPECT_EQ(navigator.GetLastFolder().getFullPathName().toStdString(), Path("other"));

    // Capturing starts before the bad values: bytes that cannot occur in UTF-8, a two-byte
    // character cut after its first byte, and a relative path. All three keep the last good
    // folder, and together they log a single message.
    TestSupport::LogCapture capture;
    SetStoredFolder(navigator, "/tmp/\xff\xfe");
    SetStoredFolder(navigator, "/tmp/\xc3");
    SetStoredFolder(navigator, "relative/folder");
    EXPECT_EQ(navigator.GetLastFolder().getFullPathName().toStdString(), Path("other"));
    EXPECT_EQ(capture.Count("the stored folder is not an absolute UTF-8 path"), 1u)
        << capture.Dump();
}

TEST_F(FileNavigatorTest, ALongFolderIsCutBetweenCharacters)
{
    // A folder of two-byte characters placed so that its byte 255 is a character's second byte.
    std::string relative = "long/" + std::string(100, 'x');
    // Makes the distance from the start of the two-byte characters to byte 254 even. If they start
    // at 120, 67 of them end exactly at 254 and the next one covers bytes 254 and 255; a start at
    // 121 is moved to 122 by one more x.
    if ((254 - (Path(relative).size() + 1)) % 2 != 0)
    {
        relative += "x";
    }
    relative += "/";
    for (int i = 0; i < 70; ++i)
    {
        relative += "\xc3\xa9";
    }
    // The 70 characters take 140 bytes, so the difference is where they start. It must lie before
    // 254, or the cut would not fall among them.
    ASSERT_LT(Path(relative).size() - 140, 254u) << "the temp folder's path is too long";
    MakeFile(relative + "/take.wav");
    FileNavigator& navigator = Build();
    ASSERT_TRUE(navigator.OpenFileBrowser(true));
    Answer({Path(relative + "/take.wav")});
    const std::string stored = StoredFolder();
    // A value of 256 bytes with a terminating zero has room for 255, but that would keep half a
    // character, so the text ends one byte earlier.
    EXPECT_EQ(stored.size(), 254u);
    EXPECT_TRUE(IsValidUtf8(stored));
    EXPECT_EQ(Path(relative).substr(0, stored.size()), stored);
}

TEST_F(FileNavigatorTest, AnAnswerAfterTheNavigatorIsGoneDoesNothing)
{
    Build().OpenFileBrowser(true);
    // The callback is copied out to play a dialog that is answered after the GUI is gone; it must
    // notice this and touch neither navigator nor model.
    IFileChooser::Answer late = mDialogs.mPending;
    mBuilder.reset();
    mRoot.reset();
    juce::Array<juce::File> files;
    files.add(juce::File(juce::String(Path("a/b.wav"))));
    // Clears calls made while building or tearing down, so the check below concerns the late
    // answer alone.
    mModel.mCalls.clear();
    late(files);
    EXPECT_TRUE(mSeen.empty());
    EXPECT_TRUE(mModel.mCalls.empty());
}
} // namespace
} // namespace Kestavo::FileNavigatorTest
