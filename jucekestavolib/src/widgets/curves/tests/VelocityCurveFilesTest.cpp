// The velocity-curve files on real folders: the text a save writes (under a comma-decimal
// locale too), the listing and lookup rules, refused names, and files that must fail to load
// without blocking or reading them whole.
#include "widgets/curves/deprecated/VelocityCurveFiles.h"

#include "ScopedLocale.h"
#include "TempFolder.h"
#include "xml_tools.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Kestavo::CurvesTest
{
namespace
{
using JuceKestavoLib::VelocityCurveFiles;
using Points = std::vector<VelocityCurveFiles::CurvePoint>;

// Gives each test a factory folder path and a user folder path inside one temporary folder. The
// user folder lies two levels down, so "../x" and "../../x" would still land inside the temporary
// folder, where a test can look for them.
class VelocityCurveFilesTest : public ::testing::Test
{
protected:
    VelocityCurveFilesTest()
        : mFiles(mFolder.Path() / "Factory", mFolder.Path() / "data" / "User")
    {
    }

    std::string Read(const std::filesystem::path& file) const
    {
        // Binary mode keeps the bytes as they are on disk, so the comparisons also cover line
        // ends. A file that cannot be opened reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void WriteFactory(const std::string& file, const std::string& text) const
    {
        mFolder.Write("Factory/" + file, text);
    }

    void WriteUser(const std::string& file, const std::string& text) const
    {
        mFolder.Write("data/User/" + file, text);
    }

    // With an empty argument this is a well-formed document without points, enough for the listing
    // tests, which look only at file names.
    static std::string Curve(const std::string& points)
    {
        return R"(<?xml version="1.0" encoding="utf-8"?><rootnode>)" + points + "</rootnode>";
    }

    // Has to stay declared before mFiles: members are initialised in declaration order, and the
    // constructor builds the paths of mFiles from mFolder.Path().
    TestSupport::TempFolder mFolder;
    VelocityCurveFiles mFiles;
};

TEST_F(VelocityCurveFilesTest, ASaveWritesWhatTheXmlPrinterPrintsInAnyLocaleAndLoadsBack)
{
    // These values are exact in binary and in six decimals, so the loaded floats can be compared
    // with == after the trip through text.
    const Points curve = {{0.25f, 0.75f}, {1.0f, 0.0f}};
    std::string error;
    ASSERT_TRUE(mFiles.SaveUserCurve("Soft", curve, error)) << error;
    const std::string text = Read(mFiles.GetUserFolder() / "Soft.vel");

    // The same document printed by the XML layer itself.
    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
             {"0.250000", "0.750000"}, {"1.000000", "0.000000"}})
    {
        // The expected numbers are string literals, so no float formatting takes part in the
        // expected file and a mistake there cannot cancel out one in the save.
        XmlNode* point = AppendXmlChildNode(document, "velocity-curve-point", root);
        AppendXmlAttribute(document, point, "x", x);
        AppendXmlAttribute(document, point, "y", y);
    }
    const std::string expectedPath = (mFolder.Path() / "expected.vel").string();
    ASSERT_TRUE(SaveXmlDocument(expectedPath, &document));
    EXPECT_EQ(text, Read(expectedPath));
    EXPECT_NE(text.find("\t<velocity-curve-point x=\"0.250000\" y=\"0.750000\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t<velocity-curve-point x=\"1.000000\" y=\"0.000000\"/>"),
              std::string::npos);

    Points loaded;
    ASSERT_EQ(VelocityCurveFiles::Load(mFiles.GetUserFolder() / "Soft.vel", loaded, error),
              VelocityCurveFiles::LoadResult::Loaded)
        << error;
    EXPECT_EQ(loaded, curve);

    {
        // German writes a decimal comma, so formatting that follows the locale would give
        // "0,250000", and parsing that follows it would stop at the point in "0.250000". The save
        // is compared with the text written before the switch, and the load runs under the same
        // locale.
        KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_ALL, true);
        ASSERT_TRUE(mFiles.SaveUserCurve("Comma", curve, error)) << error;
        EXPECT_EQ(Read(mFiles.GetUserFolder() / "Comma.vel"), text);
        ASSERT_EQ(VelocityCurveFiles::Load(mFiles.GetUserFolder() / "Comma.vel", loaded, error),
                  VelocityCurveFiles::LoadResult::Loaded);
        EXPECT_EQ(loaded, curve);
    }
}

TEST_F(VelocityCurveFilesTest, NamesThatLeaveTheUserFolderWriteAndDeleteNothing)
{
    const Points curve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    std::string error;
    for (const char* name : {"../x", "../../x", "a/b", "a\\b", "/tmp/x"})
    {
        SCOPED_TRACE(name);
        // Without this, the message left by the previous name would satisfy the check that the
        // error is not empty.
        error.clear();
        EXPECT_FALSE(mFiles.SaveUserCurve(name, curve, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(mFiles.DeleteUserCurve(name));
    }
    // Where the two climbing names would have ended up: "data/User/../x.vel" is "data/x.vel", and
    // "data/User/../../x.vel" is "x.vel" in the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "data" / "x.vel"));
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "x.vel"));
    // The empty name is the file ".vel", listed as a curve without a name.
    WriteFactory("Linear.vel", Curve(""));
    // Linear.vel is there because List returns nothing without a factory folder. Factory curves
    // come first, so Linear is entry 0 and the nameless user curve entry 1.
    ASSERT_TRUE(mFiles.SaveUserCurve("", curve, error)) << error;
    ASSERT_EQ(mFiles.List().size(), 2u);
    EXPECT_EQ(mFiles.List()[1].mName, "");
    EXPECT_TRUE(mFiles.DeleteUserCurve(""));
    EXPECT_FALSE(mFiles.DeleteUserCurve("")) << "gone";
}

TEST_F(VelocityCurveFilesTest, ListingNeedsTheFactoryFolderAndTellsExtensionsByCase)
{
    WriteUser("Mine.vel", Curve(""));
    EXPECT_TRUE(mFiles.List().empty()) << "without a factory folder nothing is listed";

    WriteFactory("Soft.vel", Curve(""));
    WriteFactory("Hard.vel", Curve(""));
    WriteFactory("Soft.VEL", Curve(""));
    WriteFactory("Soft.xml", Curve(""));
    WriteUser("Soft.vel", Curve(""));
    std::filesystem::create_directories(mFolder.Path() / "Factory" / "Folder.vel");
    std::vector<std::pair<std::string, bool>> listed;
    for (const VelocityCurveFiles::Entry& entry : mFiles.List())
    {
        listed.emplace_back(entry.mName, entry.mUser);
    }
    // Factory curves come before user curves, each group sorted by name, and "Soft" may appear in
    // both. Soft.VEL and Soft.xml are left out for their extensions, and Folder.vel because it is
    // a folder.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, bool>>{
                          {"Hard", false}, {"Soft", false}, {"Mine", true}, {"Soft", true}}));
    // "Soft.xml" sorts after "Soft.vel" (and "Soft.VEL" before both): it is the file of "Soft".
    EXPECT_EQ(VelocityCurveFiles::FindFile(mFolder.Path() / "Factory", "Soft").filename(),
              "Soft.xml");
    // The lookup goes by the name without its extension and takes the last match in sort order,
    // while the listing accepts only ".vel". Here there is one candidate, so both agree.
    EXPECT_EQ(VelocityCurveFiles::FindFile(mFolder.Path() / "data" / "User", "Soft").filename(),
              "Soft.vel");
    // No match is reported as an empty path.
    EXPECT_TRUE(VelocityCurveFiles::FindFile(mFolder.Path() / "Factory", "None").empty());
}

TEST_F(VelocityCurveFilesTest, BadFilesFailOrStopWithoutBlocking)
{
    const std::filesystem::path user = mFolder.Path() / "data" / "User";
    std::filesystem::create_directories(user);

    struct Case
    {
        const char* mName;
        std::string mText;
        VelocityCurveFiles::LoadResult mResult;
    };

    std::string deep;
    for (int i = 0; i < 300; ++i)
    {
        deep += "<a>";
    }
    const std::string twoPoints =
        R"(<velocity-curve-point x="0" y="0"/><velocity-curve-point x="0.5" y="0.5"/>)";
    // A point that lacks an attribute stops the load, while a value that is not a finite float
    // fails it: 1e99 is far above the largest float, about 3.4e38. The blank text is 2 << 20 =
    // 2,097,152 characters long.
    const Case cases[] = {
        {"third point without y", Curve(twoPoints + R"(<velocity-curve-point x="1"/>)"),
         VelocityCurveFiles::LoadResult::Stopped},
        {"nan", Curve(R"(<velocity-curve-point x="nan" y="0"/>)"),
         VelocityCurveFiles::LoadResult::Failed},
        {"inf", Curve(R"(<velocity-curve-point x="0" y="inf"/>)"),
         VelocityCurveFiles::LoadResult::Failed},
        {"1e99", Curve(R"(<velocity-curve-point x="1e99" y="0"/>)"),
         VelocityCurveFiles::LoadResult::Failed},
        {"words", Curve(R"(<velocity-curve-point x="half" y="0"/>)"),
         VelocityCurveFiles::LoadResult::Failed},
        {"no rootnode", "<other/>", VelocityCurveFiles::LoadResult::Failed},
        {"broken", "<rootnode><velocity-curve-point", VelocityCurveFiles::LoadResult::Failed},
        {"300 levels", deep, VelocityCurveFiles::LoadResult::Failed},
        {"2 MiB", std::string(2 << 20, ' '), VelocityCurveFiles::LoadResult::Failed},
        {"good", Curve(twoPoints), VelocityCurveFiles::LoadResult::Loaded},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mName);
        WriteUser("X.vel", row.mText);
        // Fresh for each row, so the checks below see only what this one Load call put there.
        Points points;
        std::string error;
        EXPECT_EQ(VelocityCurveFiles::Load(user / "X.vel", points, error), row.mResult) << error;
        // Only a full load hands out points: in the first row two good points precede the bad one,
        // and the result is still empty.
        EXPECT_EQ(points.empty(), row.mResult != VelocityCurveFiles::LoadResult::Loaded);
        // Stopped leaves the error empty just as Loaded does, so a caller has to look at the
        // result to tell them apart.
        EXPECT_EQ(error.empty(), row.mResult != VelocityCurveFiles::LoadResult::Failed);
    }

    // A FIFO without a writer and a folder: refused at once.
    std::filesystem::remove(user / "X.vel");
    // mkfifo fails if the path exists, hence the removal above. An ordinary blocking open for
    // reading would wait here until a writer appears, and the test would hang.
    ASSERT_EQ(::mkfifo((user / "X.vel").c_str(), 0600), 0);
    Points points;
    std::string error;
    EXPECT_EQ(VelocityCurveFiles::Load(user / "X.vel", points, error),
              VelocityCurveFiles::LoadResult::Failed);
    std::filesystem::remove(user / "X.vel");
    std::filesystem::create_directories(user / "X.vel");
    EXPECT_EQ(VelocityCurveFiles::Load(user / "X.vel", points, error),
              VelocityCurveFiles::LoadResult::Failed);
}

TEST_F(VelocityCurveFilesTest, AUserFolderThatCannotBeMadeFailsTheSave)
{
    // A file where the folder above the user folder should be.
    mFolder.Write("data", "not a folder");
    std::string error;
    // The name and the two points are valid, so the folder is the only reason for the save to
    // fail.
    EXPECT_FALSE(mFiles.SaveUserCurve("Soft", {{0.0f, 0.0f}, {1.0f, 1.0f}}, error));
    EXPECT_FALSE(error.empty());
}
} // namespace
} // namespace Kestavo::CurvesTest
