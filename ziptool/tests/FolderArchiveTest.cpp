// Folder archives written from real folders and read back with Info-ZIP's unzip and zipinfo.
#include "FolderArchive.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::zip
{
namespace
{
namespace fs = std::filesystem;
using Kestavo::TestSupport::RunTool;
using Kestavo::TestSupport::TempFolder;
using Kestavo::TestSupport::ToolRun;

/** A folder of tutorials with their presets, and a folder for the archives. */
class FolderArchiveTest : public ::testing::Test
{
protected:
    // Written out of name order on purpose of the checks below: Bass.xml comes last here but first
    // in the archive. The 4000 equal bytes give deflate something to shrink, and the empty file
    // covers an entry of size zero.
    FolderArchiveTest()
    {
        mSource.Write("Intro.xml", "<rootnode>\n\t<screen cond=\"next\"/>\n</rootnode>");
        mSource.Write("presets/Intro_Step1", std::string(4000, 'p'));
        mSource.Write("presets/empty", "");
        mSource.Write("Bass.xml", "<rootnode/>");
    }

    // The target lies in mOut and the source in mSource, so the archive and any temporary file
    // beside it can never become entries of the archive itself.
    FolderArchiveRequest Request(const std::string& prefix = {}) const
    {
        FolderArchiveRequest request;
        request.mFolder = mSource.Path();
        request.mTarget = Target();
        request.mPrefix = prefix;
        request.mLogCategory = "TutoEditor";
        request.mLogTag = "[ExportTutos]";
        return request;
    }

    fs::path Target() const { return mOut.Path() / "export.zip"; }

    /** zipinfo's lines of the entries: permissions, version, system, size, type, method, date,
        time, name. */
    std::vector<std::vector<std::string>> Entries() const
    {
        // A non-zero status fails the test but does not stop it; the parsing below then goes on
        // with whatever output there was.
        const ToolRun run = RunTool("zipinfo", "'" + Target().string() + "'");
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        std::vector<std::vector<std::string>> entries;
        std::istringstream lines(run.mOutput);
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream words(line);
            std::vector<std::string> fields;
            for (std::string word; words >> word;)
                fields.push_back(word);
            // Header and total lines of zipinfo are dropped by the word count or by their first
            // letter. A name with a space would make ten words and vanish from the result, so
            // entry names in these tests contain none.
            if (fields.size() == 9 && (fields[0][0] == '-' || fields[0][0] == 'd'))
                entries.push_back(fields);
        }
        return entries;
    }

    /** The files beside the target (the target itself left out). */
    std::vector<std::string> Beside() const
    {
        // The iterator builds its paths from mOut.Path(), as Target does, so the two compare
        // equal. When there is no target, nothing is left out.
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(mOut.Path()))
            if (entry.path() != Target())
                names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder mSource;
    TempFolder mOut;
    TestSupport::LogCapture mLog;
};

TEST_F(FolderArchiveTest, NamesRelativeToTheFolderInNameOrderWithFilesDeflatedAtMost)
{
    std::vector<std::string> told;
    FolderArchiveRequest request = Request();
    // The callback holds a reference to told, which must therefore outlive the call of
    // WriteFolderArchive below.
    request.mEntryWritten = [&told](const std::string& name) { told.push_back(name); };
    std::string error;
    ASSERT_TRUE(WriteFolderArchive(request, error)) << error;
    EXPECT_EQ(RunTool("unzip", "-tq '" + Target().string() + "'").mStatus, 0);

    const auto entries = Entries();
    std::vector<std::string> names;
    for (const auto& entry : entries)
    {
        names.push_back(entry[8]);
        // Folder entries and the empty file have no data to deflate, so the method is checked just
        // for files with content.
        if (entry[0][0] == '-' && entry[3] != "0")
        {
            EXPECT_EQ(entry[5], "defX") << entry[8] << ": deflated at the maximum level";
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Bass.xml", "Intro.xml", "presets/",
                                               "presets/Intro_Step1", "presets/empty"}));
    // The callback reports folder entries too, with the same names and in the same order as the
    // archive stores them.
    EXPECT_EQ(told, names);
    EXPECT_TRUE(fs::is_regular_file(mSource.Path() / "presets/Intro_Step1")) << "the folder stays";
    EXPECT_TRUE(Beside().empty()) << "no temporary file left";
}

TEST_F(FolderArchiveTest, APrefixHoldsEveryEntryWithoutAnEntryOfItsOwn)
{
    std::string error;
    ASSERT_TRUE(WriteFolderArchive(Request("Tutorials/"), error)) << error;
    std::vector<std::string> names;
    for (const auto& entry : Entries())
        names.push_back(entry[8]);
    // The prefix brings its own slash and is put directly before each name. The list has five
    // entries as without a prefix, so a sixth one for Tutorials/ itself would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Tutorials/Bass.xml", "Tutorials/Intro.xml", "Tutorials/presets/",
                         "Tutorials/presets/Intro_Step1", "Tutorials/presets/empty"}));
}

TEST_F(FolderArchiveTest, LinksAreNeitherFollowedNorStored)
{
    TempFolder outside;
    outside.Write("secret.txt", "not ours");
    // One link to a folder and one to a file, at different depths. Following the first would show
    // up as a name such as away/secret.txt, which the search for away also catches.
    fs::create_directory_symlink(outside.Path(), mSource.Path() / "away");
    fs::create_symlink(outside.Path() / "secret.txt", mSource.Path() / "presets" / "link");
    std::string error;
    ASSERT_TRUE(WriteFolderArchive(Request(), error)) << error;
    for (const auto& entry : Entries())
    {
        EXPECT_EQ(entry[8].find("away"), std::string::npos) << entry[8];
        EXPECT_EQ(entry[8].find("link"), std::string::npos) << entry[8];
    }
    EXPECT_TRUE(mLog.Contains("TutoEditor", LogLevel::Info, "[ExportTutos] Not exported (a link)"))
        << mLog.Dump();
}

TEST_F(FolderArchiveTest, AFailureLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the archive is attempted.
    std::ofstream(Target()) << "the archive before";
    FolderArchiveRequest request = Request();
    request.mFolder = mSource.Path() / "missing";
    std::string error;
    EXPECT_FALSE(WriteFolderArchive(request, error));
    EXPECT_FALSE(error.empty());
    std::ifstream kept(Target());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the archive before");
    EXPECT_TRUE(Beside().empty()) << "no temporary file left";

    // The second failure has a good source but a target whose parent folder does not exist. The
    // error text is cleared first, or the message of the first failure would satisfy the check.
    request = Request();
    request.mTarget = mOut.Path() / "no such folder" / "export.zip";
    error.clear();
    EXPECT_FALSE(WriteFolderArchive(request, error));
    EXPECT_FALSE(error.empty());
}
} // namespace
} // namespace Kestavo::zip
