/*
 * Sends paths to a "file-path-formatter" action and checks the four texts it emits: the path, the
 * file name with and without its extension, and the name of the parent folder. A formatter gets
 * its path through the slot "FormatFilePath" or, when bound, from a data parameter. Two real files
 * in a temporary folder give the existence check something to find. The table of cases runs
 * through the unbound form, and separate tests cover binding, styles and defaults.
 */
#include "actions/FilePathFormatter.h"

#include "UiActionsFixture.h"

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// What a formatter emits, in signal order, for a path; "F" in the texts stands for the test's
// temporary folder, which holds F/Sounds/Pads/warm.wav and F/Sounds/a.b.wav.
struct PathCase
{
    const char* mName;
    // A std::string and not a plain pointer, because one row has a NUL character inside its path,
    // where a C string would end.
    std::string mPath;
    bool mCheck;
    Strings mExpected;
};

// Repeats "a/" up to 102400 characters and adds the file name. It must stay above the table:
// objects in one source file are initialized from top to bottom, and the table copies this text.
const std::string kHuge = []
{
    std::string path;
    while (path.size() < 100 * 1024)
    {
        path += "a/";
    }
    return path + "long.wav";
}();

// A path that fails the existence check gives the same four texts as an empty one. Without the
// check the path is merely split as text, and backslashes come out as slashes. A trailing slash
// marks a folder: "F/Sounds/" has no file name, and its parent folder is "Sounds". A NUL or
// invalid UTF-8 empties the result even without the check. The length of 24 in the NUL row is the
// 22 characters of the path, the NUL and the "x".
const PathCase kPathCases[] = {
    {"existing",
     "F/Sounds/Pads/warm.wav",
     true,
     {"F/Sounds/Pads/warm.wav", "warm.wav", "warm", "Pads"}},
    {"missing", "F/Sounds/Pads/cold.wav", true, {"", "(no file)", "(no file)", "(no folder)"}},
    {"missing unchecked",
     "F/Sounds/Pads/cold.wav",
     false,
     {"F/Sounds/Pads/cold.wav", "cold.wav", "cold", "Pads"}},
    {"two extensions", "F/Sounds/a.b.wav", true, {"F/Sounds/a.b.wav", "a.b.wav", "a.b", "Sounds"}},
    {"drive letter",
     "C:\\Sounds\\Pads\\warm.wav",
     false,
     {"C:/Sounds/Pads/warm.wav", "warm.wav", "warm", "Pads"}},
    {"backslashes",
     "F\\Sounds\\Pads\\warm.wav",
     true,
     {"F/Sounds/Pads/warm.wav", "warm.wav", "warm", "Pads"}},
    {"file name only", "warm.wav", false, {"warm.wav", "warm.wav", "warm", "(no folder)"}},
    {"empty", "", true, {"", "(no file)", "(no file)", "(no folder)"}},
    {"empty unchecked", "", false, {"", "(no file)", "(no file)", "(no folder)"}},
    {"root", "/", true, {"/", "(no file)", "(no file)", "(no folder)"}},
    {"folder", "F/Sounds/", true, {"F/Sounds/", "(no file)", "(no file)", "Sounds"}},
    {"NUL",
     std::string("F/Sounds/Pads/warm.wav\0x", 24),
     false,
     {"", "(no file)", "(no file)", "(no folder)"}},
    {"invalid UTF-8",
     "F/Sounds/\xff\xfe.wav",
     false,
     {"", "(no file)", "(no file)", "(no folder)"}},
    {"100 kB", kHuge, true, {"", "(no file)", "(no file)", "(no folder)"}},
    {"100 kB unchecked", kHuge, false, {kHuge, "long.wav", "long", "a"}},
};

class FilePathFormatterTest : public UiActionsFixture,
                              public ::testing::WithParamInterface<PathCase>
{
protected:
    FilePathFormatterTest()
    {
        mFolder = mTemp.Path().string();
        mTemp.Write("Sounds/Pads/warm.wav", "RIFF");
        mTemp.Write("Sounds/a.b.wav", "RIFF");
    }

    std::string InFolder(std::string text) const
    {
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for a prefix. Both separators are accepted for the row written with backslashes.
        if (text.rfind("F/", 0) == 0 || text.rfind("F\\", 0) == 0)
        {
            // Replaces the letter and leaves the separator, so a backslash path keeps its form.
            // Expected pieces such as "warm.wav" do not start with the mark and come back
            // unchanged.
            text.replace(0, 1, mFolder);
        }
        return text;
    }

    // The four signals go to R's slot "Text"; R's "SendText" is the slot "FormatFilePath".
    static std::string Connections(const std::string& formatter, bool feed)
    {
        std::string text;
        for (const char* signal : {"FilePath", "FileNameWithExt", "FileName", "ParentFolderName"})
        {
            text += std::string(R"x(<connect signal=")x") + signal + R"x(" src=")x" + formatter +
                    R"x(" slot="Text" dest="R"/>)x";
        }
        // A bound formatter does not have the slot "FormatFilePath", so the test with a parameter
        // leaves this connection out.
        if (feed)
        {
            text += R"x(<connect signal="SendText" src="R" slot="FormatFilePath" dest=")x" +
                    formatter + R"x("/>)x";
        }
        return text;
    }

    std::string mFolder;
    TestSupport::LogCapture mLog;
};

TEST_P(FilePathFormatterTest, PathsAreSplitIntoTheirPieces)
{
    const PathCase& row = GetParam();
    ASSERT_TRUE(Build("", std::string(R"x(<recorder title="R"/>
        <file-path-formatter title="P" empty-path-file-name="(no file)"
            empty-path-parent-folder-name="(no folder)" check-if-path-exists=")x") +
                              (row.mCheck ? "true" : "false") + R"x("/>)x" +
                              Connections("P", true)))
        << Error();
    EXPECT_EQ(Recorded().Take(), Strings{}) << "an unbound formatter waits for a path";
    Recorded().mSendText(InFolder(row.mPath));
    Strings expected;
    // The expected texts go through the same replacement as the input, as the temporary folder has
    // another name on each run.
    for (const std::string& text : row.mExpected)
    {
        expected.push_back(InFolder(text));
    }
    const Strings seen = Recorded().Take();
    // All four signals are sent for each path, also for an empty or refused one, so that no
    // receiver keeps a piece of the previous path.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, FilePathFormatterTest, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& param)
                         {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "two extensions" becomes "two_extensions". The results must also
                             // differ from each other, which a new row has to respect.
                             std::string name = param.param.mName;
                             for (char& c : name)
                             {
                                 // std::isalnum is undefined for negative values, which a plain
                                 // char can have; the cast rules them out.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(FilePathFormatterTest, LabelsShowThePiecesOfABoundDataParameter)
{
    // The stored data is longer than the path and filled up with zero bytes. The formatter must
    // end the text at the first of them, as the path expected below has none.
    SetData(mModel.Parameter(5), mFolder + "/Sounds/Pads/warm.wav" + std::string(4, '\0'));
    ASSERT_TRUE(Build(R"x(<label title="Name" x="0" y="0" w="200" h="30"/>
                          <label title="Folder" x="0" y="30" w="200" h="30"/>)x",
                      R"x(<recorder title="R"/>
        <file-path-formatter title="P" param="PATH" empty-path-file-name="(none)"/>
        <connect signal="FileName" src="P" slot="SetText" dest="Name"/>
        <connect signal="ParentFolderName" src="P" slot="SetText" dest="Folder"/>)x" +
                          Connections("P", false)))
        << Error();
    auto* formatter = ActionAs<FilePathFormatter>("P");
    ASSERT_NE(formatter, nullptr);
    EXPECT_TRUE(formatter->IsBound());
    // The parameter is the single source of a bound formatter, so the slot for handing it a path
    // is not offered.
    EXPECT_FALSE(formatter->HasSlot("FormatFilePath"));
    // Formatted once the GUI is loaded.
    EXPECT_EQ(Recorded().Take(),
              (Strings{mFolder + "/Sounds/Pads/warm.wav", "warm.wav", "warm", "Pads"}));
    EXPECT_EQ(LabelText("Name"), "warm");
    EXPECT_EQ(LabelText("Folder"), "Pads");

    // And at each change of the parameter.
    const std::string other = mFolder + "/Sounds/a.b.wav";
    formatter->SetValueFromData(5, reinterpret_cast<const uint8_t*>(other.data()), other.size(),
                                true);
    EXPECT_EQ(Recorded().Take(), (Strings{other, "a.b.wav", "a.b", "Sounds"}));
    EXPECT_EQ(LabelText("Name"), "a.b");
    const std::string gone = mFolder + "/Sounds/gone.wav";
    formatter->SetValueFromData(5, reinterpret_cast<const uint8_t*>(gone.data()), gone.size(),
                                true);
    // The file does not exist, so the replacement texts appear. The one for the parent folder is
    // not set in the XML and is empty.
    EXPECT_EQ(Recorded().Take(), (Strings{"", "(none)", "(none)", ""}));
    EXPECT_EQ(LabelText("Name"), "(none)");
}

// The three attributes come from the style and not from the action's own element, and "${NONE}" in
// the style is resolved to "(none)".
TEST_F(FilePathFormatterTest, AttributesMayComeFromAStyleWithConstants)
{
    ASSERT_TRUE(Build("",
                      R"x(<recorder title="R"/>
        <file-path-formatter title="P" predefined-style="PathStyle"/>)x" +
                          Connections("P", true),
                      R"x(<string name="NONE" value="(none)"/>)x",
                      R"x(<predefined-style title="PathStyle" check-if-path-exists="false"
                           empty-path-file-name="${NONE}" empty-path-parent-folder-name="-"/>)x"))
        << Error();
    auto* formatter = ActionAs<FilePathFormatter>("P");
    ASSERT_NE(formatter, nullptr);
    EXPECT_FALSE(formatter->IsCheckingIfPathExists());
    Recorded().mSendText("Nowhere/");
    // The folder does not exist, but the check is off: the trailing slash alone makes "Nowhere"
    // the parent folder and leaves the file name empty.
    EXPECT_EQ(Recorded().Take(), (Strings{"Nowhere/", "(none)", "(none)", "Nowhere"}));
    Recorded().mSendText("");
    EXPECT_EQ(Recorded().Take(), (Strings{"", "(none)", "(none)", "-"}));
}

// CUTOFF holds a number, from which no path can be read, so the build is refused instead of
// leaving a formatter without input.
TEST_F(FilePathFormatterTest, OnlyADataParameterCanBeBound)
{
    EXPECT_FALSE(Build("", R"x(<file-path-formatter title="P" param="CUTOFF"/>)x"));
    EXPECT_EQ(Error(), "[FilePathFormatter] Parameter CUTOFF is not a data.");
}

// Shows the defaults: without attributes the existence check is on and the replacement for a
// missing file name is empty.
TEST_F(FilePathFormatterTest, AnUnboundFormatterHasItsSlot)
{
    ASSERT_TRUE(Build("", R"x(<file-path-formatter title="P"/>)x")) << Error();
    auto* formatter = ActionAs<FilePathFormatter>("P");
    ASSERT_NE(formatter, nullptr);
    EXPECT_FALSE(formatter->IsBound());
    EXPECT_TRUE(formatter->HasSlot("FormatFilePath"));
    EXPECT_TRUE(formatter->IsCheckingIfPathExists());
    EXPECT_EQ(formatter->GetEmptyFileNameText(), "");
}
} // namespace
} // namespace Kestavo::UiActionsTest
