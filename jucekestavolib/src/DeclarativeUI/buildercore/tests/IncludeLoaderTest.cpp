/*
 * Drives IncludeLoader against a temporary resources folder to pin down how include names are
 * resolved, how documents are read and which errors come back. The fixture writes a main file,
 * registers the folder with Resources and hands both paths to the loader, so a test only adds the
 * files it needs. Failures are checked through the start of the exception text, while the visiting
 * tests follow the loader's current file and its nesting through callbacks.
 */
#include "DeclarativeUI/buildercore/IncludeLoader.h"

#include "CException.h"
#include "Resources.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
// Returns an empty string when nothing is thrown, so a call that wrongly succeeds fails the prefix
// checks below, as a non-empty prefix is not found in an empty text. Exceptions not derived from
// std::exception pass through.
std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return {};
}

class IncludeLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash is needed because paths are built by plain appending, here and in the
        // expected messages.
        mFolder = mTemp.Path().string() + "/resources/";
        Resources::GetInstance().AddNewResourcesPath(mFolder);
        mTemp.Write("resources/gui_xml/Main_gui.xml", "<root/>");
        mLoader.SetMainFile(mFolder + "gui_xml/Main_gui.xml", mFolder);
    }

    TestSupport::TempFolder mTemp;
    std::string mFolder;
    IncludeLoader mLoader;
};

TEST_F(IncludeLoaderTest, ReadsVersionAndRoot)
{
    mTemp.Write("resources/a.xml", R"(<?xml version="1.0"?><top syntax_version="2"><x/></top>)");
    const LoadedXmlDocument loaded = mLoader.LoadIncludeFile("a.xml", 2);
    ASSERT_NE(loaded.mRoot, nullptr);
    EXPECT_EQ(std::string(loaded.mRoot->name()), "top");
    EXPECT_EQ(loaded.mVersion, 2);
    // A root without syntax_version counts as version 1.
    mTemp.Write("resources/b.xml", "<top/>");
    EXPECT_EQ(mLoader.LoadIncludeFile("b.xml", 1).mVersion, 1);
}

TEST_F(IncludeLoaderTest, RefusesAnotherSyntaxVersion)
{
    mTemp.Write("resources/gui_xml/styles.xml", "<top/>");
    // The main file declares no version itself; the "version 2" reported for it comes from the
    // argument.
    const std::string error = ErrorOf([&] { mLoader.LoadIncludeFile("gui_xml/styles.xml", 2); });
    EXPECT_NE(error.find("The file has an incompatible syntax version.\n"
                         "  gui_xml/Main_gui.xml uses version 2.\n"
                         "  gui_xml/styles.xml uses version 1.\n"),
              std::string::npos)
        << error;
}

TEST_F(IncludeLoaderTest, EmptyAndRootlessFiles)
{
    mTemp.Write("resources/empty.xml", "");
    // rfind with position 0 tests only the start of the text, so the message may go on after the
    // path. An empty file is reported as a failed read, not as a missing root.
    EXPECT_EQ(ErrorOf([&] { mLoader.LoadIncludeFile("empty.xml", 1); })
                  .rfind("Failed to read file " + mFolder + "empty.xml", 0),
              0u);
    mTemp.Write("resources/rootless.xml", "<?xml version=\"1.0\"?>");
    EXPECT_EQ(ErrorOf([&] { IncludeLoader::LoadXmlDocument(mFolder + "rootless.xml"); })
                  .rfind("File " + mFolder + "rootless.xml has no root node.", 0),
              0u);
    // Here the message holds the name as it was asked for, without the resources folder.
    EXPECT_EQ(ErrorOf([&] { mLoader.LoadIncludeFile("missing.xml", 1); })
                  .rfind("template-xml-file: File missing.xml not found", 0),
              0u);
}

TEST_F(IncludeLoaderTest, RefusesNamesOutsideTheResources)
{
    // The third name enters one folder and climbs two, so it ends above the resources although it
    // doesn't start with a parent step.
    const char* const refused[] = {"/etc/passwd", "../secret.xml", "gui_xml/../../x.xml",
                                   "..\\x.xml", ""};
    for (const char* name : refused)
    {
        EXPECT_FALSE(IncludeLoader::IsIncludeNameAllowed(name)) << name;
        EXPECT_EQ(ErrorOf([&] { mLoader.FindInclude(name); })
                      .rfind(std::string("[XML] Include name not allowed: ") + name, 0),
                  0u)
            << name;
    }
    // The explicit length keeps the zero byte inside the name; built from the pointer alone, the
    // view would end after "a".
    EXPECT_FALSE(IncludeLoader::IsIncludeNameAllowed(std::string_view("a\0b.xml", 7)));
    // Two dots within a file name are not a parent step.
    EXPECT_TRUE(IncludeLoader::IsIncludeNameAllowed("gui_xml/a..b.xml"));

    // A link inside the resources that points out of them is refused too.
    mTemp.Write("outside.xml", "<top/>");
    std::filesystem::create_symlink(mTemp.Path() / "outside.xml", mFolder + "link.xml");
    EXPECT_EQ(ErrorOf([&] { mLoader.FindInclude("link.xml"); })
                  .rfind("[XML] Include name not allowed: link.xml", 0),
              0u);
}

TEST_F(IncludeLoaderTest, VisitRestoresTheCurrentFile)
{
    mTemp.Write("resources/inc.xml", "<top><inner/></top>");
    mLoader.SetCurrentFile("main.xml");
    std::string seen;
    std::string during;
    mLoader.VisitIncludeRoot("inc.xml", 1,
                             [&](const XmlNode* root)
                             {
                                 seen = root->first_node()->name();
                                 during = mLoader.GetCurrentFile();
                             });
    EXPECT_EQ(seen, "inner");
    EXPECT_EQ(during, mFolder + "inc.xml");
    EXPECT_EQ(mLoader.GetCurrentFile(), "main.xml");
}

TEST_F(IncludeLoaderTest, CyclesAndDepthStop)
{
    mTemp.Write("resources/self.xml", "<top/>");
    // The callback visits the file it was called for, so the second visit finds self.xml still
    // open. A std::function is used because the lambda has to refer to itself.
    std::function<void(const XmlNode*)> again = [&](const XmlNode*)
    { mLoader.VisitIncludeRoot("self.xml", 1, again); };
    EXPECT_EQ(ErrorOf([&] { mLoader.VisitIncludeRoot("self.xml", 1, again); })
                  .rfind("[XML] Include cycle: " + mFolder + "self.xml", 0),
              0u);

    // Files n0 to n17 all exist, so the stop at n16 can't come from a missing file.
    for (int i = 0; i <= 17; ++i)
    {
        mTemp.Write("resources/n" + std::to_string(i) + ".xml", "<top/>");
    }
    int depth = 0;
    std::function<void(const XmlNode*)> deeper = [&](const XmlNode*)
    {
        // Visiting n0 raises depth to 1 and asks for n1; inside n15 it becomes 16 and n16 is
        // refused. Sixteen files are open by then, and the depth limit reports the same cycle text
        // although no file repeats.
        ++depth;
        mLoader.VisitIncludeRoot("n" + std::to_string(depth) + ".xml", 1, deeper);
    };
    const std::string error = ErrorOf([&] { mLoader.VisitIncludeRoot("n0.xml", 1, deeper); });
    EXPECT_EQ(error.rfind("[XML] Include cycle: " + mFolder + "n16.xml", 0), 0u) << error;
    EXPECT_EQ(depth, 16);
}
} // namespace
