#include "AtomicFile.h"

#include "TempFolder.h"
#include "xml_tools.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Kestavo;
using Kestavo::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/** The temporary names the writers of the tree once used beside `target`, each made a link to
    `outside`: a writer that opened one of them would write through it. */
void PlantLinks(const fs::path& target, const fs::path& outside)
{
    const std::string pid = std::to_string(::getpid());
    for (const std::string& name :
         {target.filename().string() + ".tmp" + pid, target.filename().string() + ".tmp",
          target.filename().string() + ".part",
          "." + target.filename().string() + ".tmp-" + pid + "-0"})
        fs::create_symlink(outside, target.parent_path() / name);
}

class AtomicFileTest : public ::testing::Test
{
protected:
    TempFolder mUser;
    TempFolder mElsewhere;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    const fs::path target = mUser.Path() / "curve.vel";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "first", error)) << error;
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(target, "second", error)) << error;
    EXPECT_EQ(TempFolder::Read(target), "second");
    EXPECT_EQ(Names(mUser.Path()), (std::vector<std::string>{"curve.vel"}));

    struct stat status
    {
    };

    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "an existing file keeps its permission bits";
}

TEST_F(AtomicFileTest, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough)
{
    // The velocity-curve files were written through "<file>.tmp<pid>", opened with fopen("wb"):
    // a link planted there sent the bytes outside the user folder.
    const std::string outside = mElsewhere.Write("precious.txt", "the user's other file");
    const fs::path target = mUser.Path() / "curve.vel";
    PlantLinks(target, outside);
    ASSERT_TRUE(WriteFileAtomically(target, "curve bytes"));
    EXPECT_EQ(TempFolder::Read(outside), "the user's other file");
    EXPECT_EQ(TempFolder::Read(target), "curve bytes");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    // The planted links stay as they were: nothing of another's is removed either.
    EXPECT_EQ(Names(mUser.Path()).size(), 5u);

    // The XML writer of the curve files goes the same way.
    const fs::path xml = mUser.Path() / "other.vel";
    PlantLinks(xml, outside);
    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(SaveXmlDocument(xml.string(), &document));
    EXPECT_EQ(TempFolder::Read(outside), "the user's other file");
    EXPECT_NE(TempFolder::Read(xml).find("<rootnode"), std::string::npos);
}

TEST_F(AtomicFileTest, TemporaryFilesAreNewFilesOfUnguessableNames)
{
    const fs::path target = mUser.Path() / "tags.json";
    std::set<std::string> names;
    for (int i = 0; i < 8; ++i)
    {
        fs::path temporary;
        std::string error;
        const int fd = CreateTemporaryBeside(target, temporary, error);
        ASSERT_GE(fd, 0) << error;
        EXPECT_EQ(temporary.parent_path(), target.parent_path()) << "renamed within one folder";
        EXPECT_EQ(temporary.filename().string().rfind(".tags.json.tmp-", 0), 0u);
        EXPECT_EQ(temporary.filename().string().size(), std::string(".tags.json.tmp-").size() + 16);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temporary)));
        EXPECT_EQ(fs::file_size(temporary), 0u);
        EXPECT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
        names.insert(temporary.filename().string());
    }
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(AtomicFileTest, AFailedWriteChangesNothingAndSaysWhy)
{
    const fs::path target = mUser.Path() / "missing-folder" / "file.txt";
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target, "bytes", error));
    EXPECT_NE(error.find("cannot create a temporary file beside"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(target.parent_path()));

    // A target that is a link stays one: the file it points to is replaced.
    const std::string pointed = mElsewhere.Write("real.txt", "old");
    const fs::path link = mUser.Path() / "link.txt";
    fs::create_symlink(pointed, link);
    ASSERT_TRUE(WriteFileAtomically(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempFolder::Read(pointed), "new");
    EXPECT_EQ(Names(mElsewhere.Path()), (std::vector<std::string>{"real.txt"}));
}
} // namespace
