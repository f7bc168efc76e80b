/*
 * Checks a file drop widget built from XML: which drags it takes, which signals a drop sends and
 * in what order, and how it looks while a drag hovers. Paths of several kinds are created on disk
 * first, because a drag is judged by what a path is as well as by its name. Tests call the drag
 * callbacks directly and read the outcome from return values, recorded signals, colours and
 * painted pixels. Bad filter attributes are tested through the error that stops the build.
 */
#include "widgets/logic/FileDropTarget.h"

#include "LogicBuildFixture.h"
#include "TempFolder.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include <boost/signals2/signal.hpp>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;

// These match the fg-color default in BuildTarget and the fg-color-drag attribute in the tests
// that set it, so change both sides together.
const juce::Colour kNormal(0xFF203040u);
const juce::Colour kDrag(0xFFE0C020u);

/**
 * A temp folder holding every kind of path a drag can name: "Kick.WAV", "kick.wav.bak",
 * "snare.wav", a folder "Samples", a FIFO, a Unix socket, a link to "snare.wav" and a dangling
 * link.
 */
class DropPaths
{
public:
    DropPaths()
    {
        // The upper-case ending serves the case-insensitive filter rows, and "kick.wav.bak" serves
        // as a name that contains .wav without ending in it.
        mFolder.Write("Kick.WAV", "RIFF");
        mFolder.Write("kick.wav.bak", "RIFF");
        mFolder.Write("snare.wav", "RIFF");
        mFolder.Write("Samples/inside.wav", "RIFF");
        EXPECT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink(Path("snare.wav"), Path("link.wav"));
        // Nothing creates gone.wav, so this link leads nowhere.
        std::filesystem::create_symlink(Path("gone.wav"), Path("dangling.wav"));
        mSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = Path("socket");
        // sun_path is a small fixed array, so a long temp folder path might not fit. The copy
        // below would then cut the path and the socket would get another name, which this check
        // reports.
        EXPECT_LT(socketPath.size(), sizeof(address.sun_path));
        // string::copy adds no terminator. One byte is held back, and the zeros from address{}
        // supply it.
        socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // Binding is what creates the socket's entry in the folder, so the test needs no listen or
        // connect.
        EXPECT_EQ(::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }

    // The body runs before the members are destroyed, so the descriptor is closed while mFolder
    // still exists.
    ~DropPaths() { ::close(mSocket); }

    std::string Path(const std::string& name) const { return mFolder.File(name); }

    juce::StringArray Paths(const std::vector<std::string>& names) const
    {
        juce::StringArray paths;
        for (const std::string& name : names)
        {
            paths.add(juce::String::fromUTF8(Path(name).c_str()));
        }
        return paths;
    }

private:
    TestSupport::TempFolder mFolder;
    int mSocket = -1;
};

class FileDropTargetTest : public LogicBuildFixture
{
protected:
    // Pass bg-color and fg-color through the colours parameter and not through attributes: the
    // defaults already name both, and an XML element cannot carry the same attribute twice.
    FileDropTarget& BuildTarget(const std::string& attributes,
                                const std::string& colours = R"(bg-color="#FF101010" )"
                                                             R"(fg-color="#FF203040")")
    {
        Build(R"(<filedroptarget title="D" x="0" y="0" w="120" h="40" text="Drop here" )"
              R"(text-color="#FFFFFFFF" text-fontsize="16" )" +
              colours + " " + attributes + "/>");
        return Find<FileDropTarget>("D");
    }

    /** Records every signal of the target as "Name(args)". */
    void Record(FileDropTarget& target)
    {
        // Looks a signal up by its registered name. The entry comes back as a copy, but its value
        // holds a pointer, so connecting acts on the target's own signal.
        const auto entry = [&target](const char* name)
        {
            RegistryEntry found;
            EXPECT_TRUE(target.GetSignal(name, found)) << name;
            return found;
        };
        // any_cast throws unless the stored pointer has exactly this type, so a signal registered
        // with another signature fails the test.
        boost::any_cast<FileDropTarget::StringSignal*>(entry("FileDropped").value)
            ->connect([this](const std::string& path)
                      { mSignals.push_back("FileDropped(" + Name(path) + ")"); });
        boost::any_cast<FileDropTarget::CoordsSignal*>(entry("FileDroppedCoords").value)
            ->connect(
                [this](const std::string& path, int x, int y)
                {
                    mSignals.push_back("FileDroppedCoords(" + Name(path) + "," + std::to_string(x) +
                                       "," + std::to_string(y) + ")");
                });
        boost::any_cast<FileDropTarget::VoidSignal*>(entry("FileDroppedVoid").value)
            ->connect([this] { mSignals.push_back("FileDroppedVoid()"); });
        // The joined list is recorded in full, because Name would keep just the part after the
        // last slash.
        boost::any_cast<FileDropTarget::StringSignal*>(entry("MultipleFilesDropped").value)
            ->connect([this](const std::string& paths)
                      { mSignals.push_back("MultipleFilesDropped(" + paths + ")"); });
    }

    std::string Name(const std::string& path) const
    {
        // Dropping the folder keeps the expected strings independent of where the temp folder
        // lies.
        return std::filesystem::path(path).filename().string();
    }

    DropPaths mPaths;
    std::vector<std::string> mSignals;
};

struct AcceptCase
{
    const char* mWhat;
    const char* mAttributes;
    std::vector<std::string> mNames;
    bool mAccepted;
};

class FileDropTargetAcceptTest : public FileDropTargetTest,
                                 public ::testing::WithParamInterface<AcceptCase>
{
};

TEST_P(FileDropTargetAcceptTest, TheDragIsTestedByTypeCountAndFilter)
{
    const AcceptCase& row = GetParam();
    FileDropTarget& target = BuildTarget(row.mAttributes);
    EXPECT_EQ(target.isInterestedInFileDrag(mPaths.Paths(row.mNames)), row.mAccepted) << row.mWhat;
}

const AcceptCase kAcceptCases[] = {
    {"defaults: one file of any name", "", {"kick.wav.bak"}, true},
    {"defaults: a link to a file counts as the file", "", {"link.wav"}, true},
    {"defaults: a dangling link is not found", "", {"dangling.wav"}, false},
    {"defaults: a folder", "", {"Samples"}, false},
    {"defaults: two files", "", {"Kick.WAV", "snare.wav"}, false},
    {"defaults: a FIFO", "", {"pipe"}, false},
    {"defaults: a socket", "", {"socket"}, false},
    {"defaults: nothing", "", {}, true},
    {"folders only: a folder", R"(accept-folder="1" accept-file="0")", {"Samples"}, true},
    {"folders only: a file", R"(accept-folder="1" accept-file="0")", {"snare.wav"}, false},
    {"neither", R"(accept-file="0")", {"snare.wav"}, false},
    {"both: a folder despite the filter",
     R"(accept-folder="1" wildcard="*.wav")",
     {"Samples"},
     true},
    {"both: the filter applies to files",
     R"(accept-folder="1" wildcard="*.wav")",
     {"kick.wav.bak"},
     false},
    {"both: a FIFO is never taken", R"(accept-folder="1")", {"pipe"}, false},
    {"multiple", R"(accept-multiple="1")", {"Kick.WAV", "snare.wav", "kick.wav.bak"}, true},
    {"multiple: one refused refuses all", R"(accept-multiple="1")", {"Kick.WAV", "Samples"}, false},
    {"wildcard: case-insensitive", R"(wildcard="*.wav")", {"Kick.WAV"}, true},
    {"wildcard: the whole path must match", R"(wildcard="*.wav")", {"kick.wav.bak"}, false},
    {"wildcard: without * never a full path", R"(wildcard="kick.wav")", {"Kick.WAV"}, false},
    {"wildcard: alternatives", R"(wildcard="*.aif;*.bak")", {"kick.wav.bak"}, true},
    {"wildcard: ? is one character", R"(wildcard="*/snar?.wav")", {"snare.wav"}, true},
    {"regex unchanged", R"(regex=".*/K[a-z]+\.wav")", {"Kick.WAV"}, true},
    {"regex unchanged, no match", R"(regex=".*/K[a-z]+\.wav")", {"snare.wav"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileDropTargetAcceptTest, ::testing::ValuesIn(kAcceptCases));

// A star becomes ".*", a question mark "." and a semicolon "|", while a literal dot or bracket
// gets a backslash. Converting in one pass matters because a second one would escape the
// backslashes just added. Braces stay as they are, so a wildcard can still form an invalid
// expression.
TEST(FileDropWildcardTest, TheWildcardBecomesOneExpressionInOnePass)
{
    EXPECT_EQ(WildcardToRegex("*.wav;*.aif"), R"(.*\.wav|.*\.aif)");
    EXPECT_EQ(WildcardToRegex("a?b"), "a.b");
    EXPECT_EQ(WildcardToRegex(R"(^$()[]+/\)"), R"(\^\$\(\)\[\]\+\/\\)");
    EXPECT_EQ(WildcardToRegex("**"), ".*.*");
    EXPECT_EQ(WildcardToRegex("plain{x}"), "plain{x}");
}

TEST_F(FileDropTargetTest, AThreeFileDropEmitsEachPathThenTheEndSignalsInOrder)
{
    FileDropTarget& target = BuildTarget(R"(accept-multiple="1")");
    Record(target);
    const juce::StringArray paths = mPaths.Paths({"Kick.WAV", "snare.wav", "kick.wav.bak"});
    ASSERT_TRUE(target.isInterestedInFileDrag(paths));
    // The drag enters at another position than the drop, so a 5 or 6 in a recorded signal would
    // mean that the wrong event supplied the coordinates.
    target.fileDragEnter(paths, 5, 6);
    target.filesDropped(paths, 12, 34);
    const std::string joined = mPaths.Path("Kick.WAV") + ";" + mPaths.Path("snare.wav") + ";" +
                               mPaths.Path("kick.wav.bak");
    // For each file the plain signal comes before the one with coordinates. The two closing
    // signals come once, after the last file, the second with the full paths joined by semicolons.
    const std::vector<std::string> expected = {
        "FileDropped(Kick.WAV)",     "FileDroppedCoords(Kick.WAV,12,34)",
        "FileDropped(snare.wav)",    "FileDroppedCoords(snare.wav,12,34)",
        "FileDropped(kick.wav.bak)", "FileDroppedCoords(kick.wav.bak,12,34)",
        "FileDroppedVoid()",         "MultipleFilesDropped(" + joined + ")"};
    EXPECT_EQ(mSignals, expected);
    EXPECT_EQ(target.GetText(), "Drop here") << "the normal look is back after the drop";
    EXPECT_EQ(target.GetForeground().GetColour(), kNormal);
}

// mBackground tells which of the two fills carries the look, and so which one the test reads.
struct LookCase
{
    const char* mWhat;
    const char* mAttributes;
    const char* mColours;
    bool mBackground;
};

class FileDropTargetLookTest : public FileDropTargetTest,
                               public ::testing::WithParamInterface<LookCase>
{
};

TEST_P(FileDropTargetLookTest, AHoveringDragShowsTheDragColourAndTextAndAnExitTheNormalOnes)
{
    const LookCase& row = GetParam();
    FileDropTarget& target = BuildTarget(std::string(R"(fg-color-drag="#FFE0C020" )"
                                                     R"(drag-text="Release!" )") +
                                             row.mAttributes,
                                         row.mColours);
    const juce::Colour normal = row.mBackground ? juce::Colour(0xFF101010u) : kNormal;
    EXPECT_EQ(target.GetNormalColour(), normal) << row.mWhat;
    // Reads the colour anew at each call, since it is compared both during the hover and after the
    // exit.
    const auto fill = [&]
    {
        return row.mBackground ? target.GetBackground().GetColour()
                               : target.GetForeground().GetColour();
    };
    const juce::StringArray paths = mPaths.Paths({"snare.wav"});
    target.fileDragEnter(paths, 1, 1);
    EXPECT_EQ(fill(), kDrag);
    EXPECT_EQ(target.GetText(), "Release!");
    const juce::Image dragging = Paint(target);
    target.fileDragExit(paths);
    EXPECT_EQ(fill(), normal);
    EXPECT_EQ(target.GetText(), "Drop here");
    const juce::Image idle = Paint(target);
    EXPECT_EQ(dragging.getPixelAt(3, 3), kDrag);
    EXPECT_EQ(idle.getPixelAt(3, 3), normal);
    SaveShot(dragging, std::string("filedroptarget-drag-") + (row.mBackground ? "bg" : "fg"));
    SaveShot(idle, std::string("filedroptarget-idle-") + (row.mBackground ? "bg" : "fg"));
}

// The second row gives no fg-color: with use-bg-color the background fill has to show both the
// normal and the drag colour.
const LookCase kLookCases[] = {
    {"foreground", "", R"(bg-color="#FF101010" fg-color="#FF203040")", false},
    {"background", R"(use-bg-color="1")", R"(bg-color="#FF101010")", true}};

INSTANTIATE_TEST_SUITE_P(Looks, FileDropTargetLookTest, ::testing::ValuesIn(kLookCases));

TEST_F(FileDropTargetTest, WithTheOverlayOnlyTheOverlayIsShownAndHidden)
{
    FileDropTarget& target = BuildTarget(R"(use-opengl-overlay="1" fg-color-drag="#FFE0C020" )"
                                         R"(drag-text="Release!")");
    OpenGLRenderedSmartComponent* overlay = target.GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getName(), "D_OpenGLOverlay");
    EXPECT_EQ(target.FindChildByName("D_OpenGLOverlay", false), overlay) << "a smart child";
    EXPECT_FALSE(overlay->isVisible());
    // The bounds are in the widget's own coordinates, so covering all of its 120 by 40 area means
    // starting at 0, 0.
    EXPECT_EQ(overlay->getBounds(), juce::Rectangle<int>(0, 0, 120, 40));
    EXPECT_EQ(overlay->GetForeground().GetColour(), kDrag);
    EXPECT_EQ(overlay->GetText(), "Release!");
    EXPECT_EQ(overlay->GetBackground().GetColour(), juce::Colour(0xFF101010u)) << "a copy";

    const juce::StringArray paths = mPaths.Paths({"snare.wav"});
    target.fileDragEnter(paths, 1, 1);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(target.GetText(), "Drop here") << "the widget itself never changes";
    EXPECT_EQ(target.GetForeground().GetColour(), kNormal);
    const juce::Image dragging = Paint(target);
    EXPECT_EQ(dragging.getPixelAt(3, 3), kDrag) << "the overlay is painted over the widget";
    SaveShot(dragging, "filedroptarget-overlay");
    // No fileDragExit is sent here, so the drop has to hide the overlay itself.
    target.filesDropped(paths, 2, 2);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(FileDropTargetTest, AModalComponentInFrontRefusesEveryDrag)
{
    FileDropTarget& target = BuildTarget("");
    mRoot.setVisible(true);
    mRoot.addToDesktop(0);
    // Passing here, with the root already on the desktop, shows that the later refusal comes from
    // the modal component.
    ASSERT_TRUE(target.isInterestedInFileDrag(mPaths.Paths({"snare.wav"})));
    juce::Component modal;
    modal.setBounds(0, 0, 10, 10);
    modal.addToDesktop(0);
    // The call returns at once, so the test goes on while the component is modal. The argument
    // false means that it does not take the keyboard focus.
    modal.enterModalState(false);
    EXPECT_FALSE(target.isInterestedInFileDrag(mPaths.Paths({"snare.wav"})));
    modal.exitModalState(0);
    EXPECT_TRUE(target.isInterestedInFileDrag(mPaths.Paths({"snare.wav"})));
    mRoot.removeFromDesktop();
}

struct RefusalCase
{
    const char* mAttributes;
    const char* mError;
};

class FileDropTargetRefusalTest : public FileDropTargetTest,
                                  public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(FileDropTargetRefusalTest, BadFiltersStopTheBuildNamingTheWidget)
{
    const RefusalCase& row = GetParam();
    EXPECT_EQ(BuildError(R"(<filedroptarget title="D" x="0" y="0" w="10" h="10" )" +
                         std::string(row.mAttributes) + "/>"),
              row.mError);
}

// The wording of a regex_error belongs to the standard library in use, so the expected text is
// taken from the same failure at run time. An expression that compiles gives an empty string.
std::string RegexError(const char* expression)
{
    try
    {
        std::regex compiled(expression, std::regex::ECMAScript | std::regex::icase);
    }
    catch (const std::regex_error& error)
    {
        return error.what();
    }
    return {};
}

const std::string kParenthesis = RegexError("(");
// The table below keeps c_str() pointers into this string and the next, so both must be defined
// before it, live as long as it does and stay unchanged.
const std::string kBadBadRegex = "D: Bad regex in filedroptarget: \"(\" : " + kParenthesis;
const std::string kBadWildcard =
    "D: Bad wildcard in filedroptarget: \"{2,1}\" : " + RegexError("{2,1}");

// Both filters in the first row would be valid alone; giving them together is what is refused.
const RefusalCase kRefusalCases[] = {
    {R"(wildcard="*.wav" regex=".*")",
     "D: filedroptarget: pattern and regex are mutually exclusive."},
    {R"(regex="(")", kBadBadRegex.c_str()},
    {R"(wildcard="{2,1}")", kBadWildcard.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Refusals, FileDropTargetRefusalTest, ::testing::ValuesIn(kRefusalCases));

TEST_F(FileDropTargetTest, HostilePathsAreTestedInBoundedTime)
{
    FileDropTarget& target =
        BuildTarget(R"(accept-folder="1" accept-multiple="1" wildcard="*a*.wav")");
    // The first path has 4095 characters, which with its terminator just fills the 4096 bytes of
    // PATH_MAX on Linux; the second has 9001. The filter has two stars, so a long run of the
    // letter a can be split between them in many ways.
    juce::StringArray paths;
    // Near PATH_MAX, past it, with a newline, invalid UTF-8, and a folder of many entries.
    paths.add(juce::String::fromUTF8((std::string("/") + std::string(4094, 'a')).c_str()));
    paths.add(juce::String::fromUTF8((std::string("/") + std::string(9000, 'a')).c_str()));
    paths.add(juce::String::fromUTF8(mPaths.Path("line\nbreak.wav").c_str()));
    paths.add(juce::String::fromUTF8(mPaths.Path("bad\xC3\x28.wav").c_str()));
    TestSupport::TempFolder big;
    for (int i = 0; i < 2000; ++i)
    {
        big.Write("f" + std::to_string(i), "");
    }
    paths.add(juce::String::fromUTF8(big.Path().string().c_str()));
    // Each path is tested alone, since one refused path refuses a whole list. The answers are not
    // compared here; the calls have to return.
    for (const juce::String& path : paths)
    {
        juce::StringArray one;
        one.add(path);
        target.isInterestedInFileDrag(one);
    }
    // The same widget must still answer correctly after those paths, and a folder is taken
    // whatever the wildcard says.
    EXPECT_TRUE(target.isInterestedInFileDrag(mPaths.Paths({"Samples"})));
    // About 3000 bytes of existing path: folders of 200 characters, then the file.
    std::string deep;
    // Each folder name has 201 or 202 characters, below the usual limit of 255 for one name.
    // Together with the slashes they make 2832 characters, and "x.wav" brings that to 2837, not
    // counting the temp folder.
    for (int i = 0; i < 14; ++i)
    {
        deep += std::string(200, 'a') + std::to_string(i) + "/";
    }
    juce::StringArray wav;
    wav.add(juce::String::fromUTF8(big.Write(deep + "x.wav", "").c_str()));
    EXPECT_TRUE(target.isInterestedInFileDrag(wav)) << "a long path that exists still matches";
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
