/*
 * Runs a file browser over real files in a temporary folder and checks what it lists, how it
 * sorts, and how it saves, deletes and selects entries. The fixture writes a Factory and a User
 * side, points the Resources singleton at them and builds the browser from inline XML beside two
 * popups. Tests call slots or methods, then read the tree, the log, the signals, the bound
 * parameters or the disk. Each Build() destroys the browser before it, so its nodes and references
 * end there.
 */
#include "MultiColumnBrowser/MCBFileBrowser.h"

#include "BrowserTestDisplay.h"
#include "CException.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "PathTools.h"
#include "Resources.h"
#include "ScopedDataRoot.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "dialogs/input/TextInputPopup.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::MCBFileBrowser;
using JuceKestavoLib::MCBFileBrowserTreeNode;
using JuceKestavoLib::MCBTreeNode;
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::TextInputPopup;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

// Each child's title is the popup's title plus a suffix, so one text serves both popups and the
// names stay unique in the build.
std::string FileBrowserPopupChildren(const std::string& name)
{
    return R"(<label title=")" + name + R"( Title" x="20" y="10" w="360" h="30"/>)" +
           R"(<label title=")" + name + R"( Message" x="20" y="50" w="360" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 1" x="280" y="150" w="100" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 2" x="160" y="150" w="100" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 3" x="40" y="150" w="100" h="30"/>)";
}

// Tests look the popups up by these two titles. The text-input popup has one child more, the
// editable box.
const std::string kFileBrowserPopups =
    R"(<text-input-popup title="TextInputPopup" x="50" y="50" w="400" h="200">)" +
    FileBrowserPopupChildren("TextInputPopup") +
    R"(<textbox title="TextInputPopup Text Entry" x="20" y="100" w="360" h="28" editable="1"/>)"
    R"(</text-input-popup>)"
    R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">)" +
    FileBrowserPopupChildren("MessagePopup") + "</message-popup>";

/** ATTRS: the browser's attributes; PARAMS: its bound parameters. */
const std::string kFileBrowser =
    R"(<MCBFileBrowser title="Files" x="0" y="0" w="640" h="300" zoomable-component="Zoom"
           list-container="Lists" list-template="ListTemplate" item-template="Item"
           animation-duration-ms="0" ATTRS>
         PARAMS
         <zoomablecomponent title="Zoom" x="0" y="0" w="640" h="300" attached_comp="Lists"
             show-scrollbar="0">
           <flex-horizontal title="Lists" x="0" y="0" w="640" h="300"
               adapt-to-children-length="1"/>
         </zoomablecomponent>
         <MCBBrowserlistcontainer title="ListTemplate" x="0" y="0" w="210" h="300"/>
         <MCBBrowsertextitem title="Item" x="0" y="0" w="210" h="30" list-names=""
             bg-active-color="FF3060C0" bg-color-pre-selected="FF305030" bg-color="FF202020"
             text-color="FFE0E0E0">
           <component title="Item_SubMenuIcon" x="190" y="10" w="10" h="10"/>
           <component title="Item_DeleteIcon" x="170" y="10" w="10" h="10"/>
         </MCBBrowsertextitem>
       </MCBFileBrowser>)";

std::string FillTemplate(std::string text, const std::map<std::string, std::string>& values)
{
    // Fills the first place of each key and skips a key that is not found. The map goes in key
    // order, so ATTRS is replaced before PARAMS, and the word PARAMS inside an attribute text
    // would take the second value.
    for (const auto& [key, value] : values)
    {
        const size_t at = text.find(key);
        if (at != std::string::npos)
        {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

class FileBrowserBuilder : public TestSupport::TestUiBuilder
{
public:
    FileBrowserBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                       TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        // Every widget family used in the markup, popups included, has to be registered before
        // Build() reads it.
        JuceKestavoLib::RegisterFrameWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterInputPopupWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterContainerWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDisplayWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterFileBrowserWidgets(GetCreatorCatalogue());
        // The model is set here, ahead of any Build(), so that parameters named in the markup can
        // be resolved.
        SetParameterModel(model);
    }
};

/**
 * A resources folder holding Presets/Factory and Presets/User with real files, links, hidden,
 * ignored and other-extension folders, shown by a file browser built from inline GUI XML on a
 * root on the desktop, beside the shared text-input and message popups.
 */
class MCBFileBrowserTest : public ::testing::Test
{
protected:
    MCBFileBrowserTest()
    {
        mRoot.setSize(800, 600);
        // JUCE counts a component as showing only when its top-level parent has a window, so the
        // root gets one.
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        mResources = mTemp.Path() / "res";
        mPresets = mResources / "Presets";
        // The names cover one rule each: "Item 10" and "Item 2" for natural order, "alpha" and
        // "Alpha" for names that differ by case, "User/Factory" for a user folder with a special
        // name, and names that are not ASCII or not UTF-8 for path handling. The alpha pair needs
        // a file system that tells case apart.
        for (const char* file :
             {"Factory/A/a1.ext", "Factory/A/Sub/deep.ext", "Factory/A/notes.txt",
              "Factory/Item 10/x.ext", "Factory/Item 2/y.ext", "Factory/.hidden/h.ext",
              "Factory/Ignored/i.ext", "Factory/OnlyTxt/t.txt", "Factory/alpha/p.ext",
              "Factory/Alpha/q.ext", "User/B/b1.ext", "User/direct.ext", "User/Factory/f.ext",
              "User/B/it's \"q\" & co.ext", "User/B/caf\xC3\xA9.ext", "User/B/\xFF\xFE.ext",
              "User/noext"})
        {
            Write(mPresets / file, "data");
        }
        // The links lead to entries that are listed under their real paths, so a scan that
        // followed them would show the same content twice.
        fs::create_symlink(mPresets / "Factory/A/a1.ext", mPresets / "Factory/link.ext");
        fs::create_directory_symlink(mPresets / "Factory/A", mPresets / "Factory/LinkDir");
        // Resources is a singleton that lives on between tests, so every test has to set its own
        // folder.
        Resources::GetInstance().SetResourcesFolder(mResources.string());
        mData = fs::path(Resources::GetInstance().GetUserDataFolder());
        // Without this, folders saved by an earlier run could appear in a browser that names this
        // list file. A missing file is no error for fs::remove.
        fs::remove(mData / "folders.json");
        mModel.AddParameter(1, "Path").mIsData = true;
        mModel.Parameter(1).mDataLength = 512;
        mModel.AddParameter(2, "Name").mIsData = true;
        mModel.Parameter(2).mDataLength = 256;
    }

    ~MCBFileBrowserTest() override
    {
        // The builder goes before the components it made, and the root leaves the desktop last.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        std::error_code error;
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the program.
        fs::remove(mData / "folders.json", error);
    }

    static void Write(const fs::path& path, const std::string& content)
    {
        // Missing parent folders are made on the way, and an existing file is replaced, so a test
        // can write the same path again.
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // when Write() returns.
        std::ofstream(path, std::ios::binary) << content;
    }

    MCBFileBrowser& Build(const std::string& attributes, const std::string& params = "")
    {
        // The old browser and popups go first because the new ones carry the same titles. This is
        // what lets one test build several browsers in a row.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<FileBrowserBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + kFileBrowserPopups +
                        FillTemplate(kFileBrowser, {{"ATTRS", attributes}, {"PARAMS", params}}) +
                        "</gui>");
        auto* browser = dynamic_cast<MCBFileBrowser*>(mBuilder->Find("Files"));
        if (browser == nullptr)
        {
            throw std::runtime_error("no browser");
        }
        return *browser;
    }

    std::string BuildError(const std::string& attributes)
    {
        try
        {
            // The browser itself is not needed. A build that succeeds gives an empty text, which
            // fails the substring checks made on the result.
            Build(attributes);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    /** The display names of the first column, in order. */
    static Texts FirstColumn(const MCBFileBrowser& browser)
    {
        Texts names;
        // The root node is not shown itself: its children are the first column. The root must not
        // be null here.
        for (const auto& child : browser.GetRoot()->GetChildren())
        {
            names.push_back(child->GetDisplayName());
        }
        return names;
    }

    /** Every full path of the tree, relative to Presets/Factory or Presets/User. */
    std::set<std::string> Listed(const MCBFileBrowser& browser) const
    {
        std::set<std::string> listed;
        browser.GetRoot()->Visit(
            [&](MCBTreeNode& node)
            {
                // Visit() also passes the root, which has no parent and stands for no entry.
                if (node.GetParent() == nullptr)
                {
                    return;
                }
                const fs::path full(node.GetFullPath());
                for (const char* side : {"Factory", "User"})
                {
                    // This compares the path texts without touching the disk. For Factory/A/a1.ext
                    // it gives "A/a1.ext" against Factory but "../Factory/A/a1.ext" against User,
                    // so the leading ".." tells which side an entry is not on.
                    const fs::path relative = full.lexically_relative(mPresets / side);
                    if (!relative.empty() && *relative.begin() != "..")
                    {
                        listed.insert(std::string(side) + "/" + relative.string());
                    }
                }
            });
        return listed;
    }

    static MCBTreeNode* Child(const MCBTreeNode* node, const std::string& displayName)
    {
        // Looks one level down and returns the first match, or null. The node must not be null, so
        // in nested calls the inner name has to exist.
        for (const auto& child : node->GetChildren())
        {
            if (child->GetDisplayName() == displayName)
            {
                return child.get();
            }
        }
        return nullptr;
    }

    static std::string DataText(TestSupport::TestParameter& parameter)
    {
        std::string text(parameter.mData.begin(), parameter.mData.end());
        // The text ends at the first zero byte. Without one, find() gives npos and the whole data
        // is kept.
        return text.substr(0, text.find('\0'));
    }

    std::string ListFile() const { return TestSupport::TempFolder::Read(mData / "folders.json"); }

    // Members are destroyed in reverse order, so JUCE, declared first, outlasts the components,
    // and the builder goes before the model and the root it refers to.
    juce::ScopedJuceInitialiser_GUI mGui;
    // The per-user data folder of this test, away from the user's own.
    TestSupport::ScopedDataRoot mDataRoot;
    TestSupport::TempFolder mTemp;
    fs::path mResources;
    fs::path mPresets;
    fs::path mData;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<FileBrowserBuilder> mBuilder;
    TestSupport::SignalRecorder mRecorder;
    TestSupport::LogCapture mLog;
};

// The attributes most tests start from: entries ending in ".ext" are accepted and the folder
// "Ignored" is left out.
constexpr const char* kBasic = R"(root-folder="Presets" extensions=".ext" ignore-folder="Ignored")";

TEST_F(MCBFileBrowserTest, FactoryAndUserRootsShareTheFirstColumn)
{
    MCBFileBrowser& browser = Build(kBasic);
    // One declared root folder stands for two on disk, its Factory and its User subfolder.
    EXPECT_EQ(browser.GetRootFolders(), (Texts{"Presets/Factory", "Presets/User"}));
    const MCBTreeNode* root = browser.GetRoot();
    ASSERT_NE(root, nullptr);
    // The root has no depth, so that the entries of the first column start at 0.
    EXPECT_EQ(root->GetDepth(), MCBTreeNode::kNone);

    const MCBTreeNode* a = Child(root, "A");
    const MCBTreeNode* b = Child(root, "B");
    const MCBTreeNode* direct = Child(root, "direct");
    ASSERT_TRUE(a != nullptr && b != nullptr && direct != nullptr);
    EXPECT_EQ(a->GetDepth(), 0u);
    // The flag is inherited: A lies on the Factory side, and so do its file and the file two
    // levels down.
    EXPECT_TRUE(a->IsFactory());
    EXPECT_TRUE(Child(a, "a1")->IsFactory());
    EXPECT_TRUE(Child(Child(a, "Sub"), "deep")->IsFactory());
    EXPECT_FALSE(b->IsFactory());
    EXPECT_FALSE(Child(b, "b1")->IsFactory());
    // A file lying directly in a root folder keeps the root's flag.
    EXPECT_TRUE(direct->IsFactory());

    // Relocated entries hold their absolute path; the others are joined below them with "/".
    EXPECT_TRUE(a->IsRelocated());
    EXPECT_EQ(a->GetFullPath(), (mPresets / "Factory/A").string());
    const MCBTreeNode* deep = Child(Child(a, "Sub"), "deep");
    // Below a relocated entry a node stores only its own name, so its full path is built by
    // walking up: Factory/A, then "Sub", then "deep.ext".
    EXPECT_EQ(deep->GetPath(), "deep.ext");
    EXPECT_EQ(deep->GetFullPath(), (mPresets / "Factory/A/Sub/deep.ext").string());
    // With true the result is the folder holding the entry, with a closing "/". A first-column
    // entry has no node with a path above it, so it gives an empty text.
    EXPECT_EQ(deep->GetFullPath(true), (mPresets / "Factory/A/Sub").string() + "/");
    EXPECT_EQ(a->GetFullPath(true), "");
}

TEST_F(MCBFileBrowserTest, FactoryFirstUserLastFoldersBeforeLeavesNaturalOrder)
{
    // Adds a folder named "User", so that the rule for the last place has an entry to act on; the
    // leaf "Zed" tests folders against leaves.
    Write(mPresets / "User/User/mine.ext", "m");
    Write(mPresets / "Factory/Zed.ext", "z");
    MCBFileBrowser& browser = Build(kBasic);
    const Texts names = FirstColumn(browser);
    ASSERT_GE(names.size(), 4u);
    // This entry is User/Factory, so the first place goes by the name and not by the side the
    // folder lies on.
    EXPECT_EQ(names.front(), "Factory");
    EXPECT_EQ(names.back(), "User");
    // Gives the position in the column, or names.size() for a name that is not there.
    const auto at = [&names](const std::string& name)
    { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // Numbers are compared by value. Plain text order would put "Item 10" first, as "1" sorts
    // before "2".
    EXPECT_LT(at("Item 2"), at("Item 10"));
    // B is a folder and "direct" a file; the next check does the same for "Zed" against "Item 10".
    EXPECT_LT(at("B"), at("direct"));
    EXPECT_LT(at("Item 10"), at("Zed"));
    // Equal under the order: the scan's order on disk stays.
    Texts diskOrder;
    // The order of a directory_iterator is unspecified, so the expected order of the two names is
    // read from the same folder instead of being written down.
    for (const fs::directory_entry& entry : fs::directory_iterator(mPresets / "Factory"))
    {
        const std::string name = entry.path().filename().string();
        if (name == "alpha" || name == "Alpha")
        {
            diskOrder.push_back(name);
        }
    }
    ASSERT_EQ(diskOrder.size(), 2u);
    // The names are equal to the sort, so they must be neighbours and a stable sort must keep the
    // order in which they were scanned.
    EXPECT_EQ(at(diskOrder[0]) + 1, at(diskOrder[1]));
    // Indexes follow the order at every level.
    for (size_t i = 0; i < browser.GetRoot()->GetChildCount(); ++i)
    {
        EXPECT_EQ(browser.GetRoot()->GetChildren()[i]->GetIndex(), i);
    }
}

struct ListingCase
{
    const char* mAttributes;
    // Full paths that have to be in the tree exactly as written.
    std::vector<std::string> mListed;
    // Starts of paths: no listed entry may begin with one, so naming a folder also rules out
    // everything below it.
    std::vector<std::string> mNotListed;
};

class MCBFileBrowserListingTest : public MCBFileBrowserTest,
                                  public ::testing::WithParamInterface<ListingCase>
{
};

// In the second row ".EXT" accepts a1.ext, so case does not count in extensions, and "all" drops
// the folders below the first column: Factory/A stays while Factory/A/Sub goes.
const ListingCase kListings[] = {
    {kBasic,
     {"Factory/A/a1.ext", "Factory/A/Sub/deep.ext", "User/B/it's \"q\" & co.ext",
      "User/B/caf\xC3\xA9.ext", "User/B/\xFF\xFE.ext"},
     {"Factory/.hidden", "Factory/Ignored", "Factory/OnlyTxt", "Factory/A/notes.txt",
      "Factory/link.ext", "Factory/LinkDir", "User/noext"}},
    {R"(root-folder="Presets" extensions=".EXT" ignore-folder="all;Ignored")",
     {"Factory/A", "Factory/A/a1.ext", "User/B/b1.ext"},
     {"Factory/A/Sub", "Factory/A/Sub/deep.ext", "Factory/Ignored", "Factory/link.ext"}},
    // No extension at all: everything but the links.
    {R"(root-folder="Presets" wildcards="")",
     {"Factory/.hidden/h.ext", "Factory/Ignored/i.ext", "Factory/OnlyTxt/t.txt",
      "Factory/A/notes.txt", "User/noext"},
     {"Factory/link.ext", "Factory/LinkDir"}},
    // "*" alone: the empty extension, names without one.
    {R"(root-folder="Presets" wildcards="*;x.wav;;*.ext")",
     {"User/noext", "Factory/A/a1.ext"},
     {"Factory/A/notes.txt", "Factory/link.ext"}},
};

TEST_P(MCBFileBrowserListingTest, ListsWhatTheAttributesAccept)
{
    const ListingCase& row = GetParam();
    MCBFileBrowser& browser = Build(row.mAttributes);
    const std::set<std::string> listed = Listed(browser);
    for (const std::string& path : row.mListed)
    {
        EXPECT_EQ(listed.count(path), 1u) << path;
    }
    for (const std::string& path : row.mNotListed)
    {
        for (const std::string& entry : listed)
        {
            // rfind() with position 0 can match only at the start, so 0 means that the entry
            // begins with the path.
            EXPECT_NE(entry.rfind(path, 0), 0u) << path << " listed as " << entry;
        }
    }
}

// Each row of the table runs as a test of its own, with a fresh fixture and fresh files.
INSTANTIATE_TEST_SUITE_P(Attributes, MCBFileBrowserListingTest, ::testing::ValuesIn(kListings));

TEST_F(MCBFileBrowserTest, ExtensionAttributes)
{
    MCBFileBrowser& legacy = Build(R"(root-folder="Presets" wildcards="*;x.wav;;*.ext")");
    // The text has four parts. "*" becomes the empty extension and "*.ext" becomes ".ext", while
    // "x.wav", which has no leading "*", and the empty part are dropped.
    EXPECT_EQ(legacy.GetExtensions(), (Texts{"", ".ext"}));
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning,
                              "Files MCBFileBrowser uses legacy attribute \"wildcards\", should be "
                              "ported to \"extensions\" and format should be adapted."));
    // Empty parts are dropped here too, so ";;" does not add the empty extension.
    EXPECT_EQ(Build(R"(root-folder="Presets" extensions=".a;;.b")").GetExtensions(),
              (Texts{".a", ".b"}));
    // The two attributes exclude each other, and the build fails instead of preferring one of
    // them.
    EXPECT_THAT(BuildError(R"(root-folder="Presets" extensions=".a" wildcards="*.b")"),
                HasSubstr("[MCBFileBrowser] cannot use both attributes 'wildcards' and "
                          "'extensions' together, prefer using attribute extensions"));
    EXPECT_THAT(BuildError(R"(extensions=".a")"),
                HasSubstr("Attribute (root-folder) required not defined"));
    MCBFileBrowser& flat = Build(R"(root-folder="Presets/Factory" uses-factory-user-path="0"
                                   extensions=".ext" ignore-folder="all")");
    // With the Factory and User split turned off, the declared folder is used as it is and is the
    // only root.
    EXPECT_EQ(flat.GetRootFolders(), (Texts{"Presets/Factory"}));
    EXPECT_TRUE(flat.IgnoresAllSubfolders());
    // Ignoring all subfolders still leaves the folders of the first column.
    EXPECT_NE(Child(flat.GetRoot(), "A"), nullptr);
}

TEST_F(MCBFileBrowserTest, MissingFoldersAreLoggedAndSkipped)
{
    Resources::GetInstance().SetResourcesFolder((mTemp.Path() / "nowhere").string());
    MCBFileBrowser& browser = Build(kBasic);
    // With neither root folder on disk there is no tree at all, so a null root is a normal state
    // that callers must expect.
    EXPECT_EQ(browser.GetRoot(), nullptr);
    EXPECT_TRUE(
        mLog.Contains("filesystem", LogLevel::Error, "not found on disk. Cannot create data tree"));
    // The folder is set back before the second half, which removes the User side alone.
    Resources::GetInstance().SetResourcesFolder(mResources.string());
    fs::remove_all(mPresets / "User");
    MCBFileBrowser& half = Build(kBasic);
    ASSERT_NE(half.GetRoot(), nullptr);
    // One missing side does not stop the other: Factory is still listed and the error names the
    // User folder.
    EXPECT_NE(Child(half.GetRoot(), "A"), nullptr);
    EXPECT_TRUE(mLog.Contains("filesystem", LogLevel::Error,
                              "Folder " + (mPresets / "User").string() +
                                  " not found on disk. Cannot create data tree"));
}

TEST_F(MCBFileBrowserTest, UserDirectoryIsCreatedOnce)
{
    MCBFileBrowser& browser = Build(std::string(kBasic) + R"( create-user-directory="1")");
    // The folder for the user's own files is a "User" folder inside the User side.
    EXPECT_EQ(browser.GetUserFolder(), mPresets / "User" / "User");
    EXPECT_TRUE(fs::is_directory(mPresets / "User" / "User"));
    EXPECT_FALSE(mLog.Contains("init", LogLevel::Debug, "Could not create folder. Path is : "));
    // On the second build the folder is already there, so nothing is created, and this is logged
    // as a debug message and not as an error.
    Build(std::string(kBasic) + R"( create-user-directory="1")");
    EXPECT_TRUE(mLog.Contains("init", LogLevel::Debug,
                              "Could not create folder. Path is : \"" +
                                  (mPresets / "User/User").string() + "\""));
}

TEST_F(MCBFileBrowserTest, AddedFoldersAreListedSavedAndRemoved)
{
    // The quotes and the accented letter in the name have to survive being written to the JSON
    // list and read from the tree.
    const fs::path extra = mTemp.Path() / "Extra \"one\" caf\xC3\xA9";
    Write(extra / "Inner/e.ext", "e");
    Write(extra / "top.ext", "t");
    MCBFileBrowser& browser = Build(std::string(kBasic) + R"( user-folders-file="folders.json")");
    EXPECT_TRUE(browser.GetUserFolders().empty());

    // The path takes a detour through "./" and "Inner/..". It is resolved before it is stored, so
    // different spellings of one folder give the same entry.
    TestSupport::SlotOf<void(const std::string&)>(browser, "AddUserFolder")(
        (mTemp.Path() / "./Extra \"one\" caf\xC3\xA9/Inner/..").string());
    ASSERT_EQ(browser.GetUserFolders().size(), 1u);
    EXPECT_EQ(browser.GetUserFolders().front(), fs::canonical(extra));
    const std::string written = ListFile();
    EXPECT_THAT(written, HasSubstr("\"user-folders\""));
    EXPECT_THAT(written, HasSubstr("\n"));
    auto* added = dynamic_cast<MCBFileBrowserTreeNode*>(
        Child(browser.GetRoot(), "Extra \"one\" caf\xC3\xA9"));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->mIsUserFolder);
    EXPECT_FALSE(added->IsFactory());
    // The mark of an added folder passes down to its files, which decides later whether they may
    // be deleted.
    EXPECT_TRUE(
        dynamic_cast<MCBFileBrowserTreeNode*>(Child(Child(added, "Inner"), "e"))->mIsUserFolder);

    // The same folder again writes nothing.
    fs::remove(mData / "folders.json");
    browser.AddUserFolder(extra.string());
    // The list file was removed just before, so its absence shows that adding a known folder saves
    // nothing.
    EXPECT_FALSE(fs::exists(mData / "folders.json"));
    // Puts the list file back, so that the removal below has an entry to take out of it.
    browser.SaveUserFolders();

    // Removing it leaves the disk alone.
    TestSupport::SlotOf<void(const std::string&)>(browser, "RemoveUserFolder")(extra.string());
    EXPECT_TRUE(browser.GetUserFolders().empty());
    // Removal takes the folder out of the list and the tree and leaves its files where they are.
    EXPECT_TRUE(fs::exists(extra / "top.ext"));
    EXPECT_EQ(Child(browser.GetRoot(), "Extra \"one\" caf\xC3\xA9"), nullptr);
    EXPECT_THAT(ListFile(), ::testing::Not(HasSubstr("Extra")));
}

TEST_F(MCBFileBrowserTest, DrivesAndMissingFoldersAreRefused)
{
    // This folder holds an accepted file, yet it is refused below because its name is not valid
    // UTF-8.
    Write(mTemp.Path() / "\xFF\xFE" / "e.ext", "e");
    MCBFileBrowser& browser = Build(std::string(kBasic) + R"( user-folders-file="folders.json")");
    auto& message = dynamic_cast<MessagePopup&>(*mBuilder->Find("MessagePopup"));
    // The refused paths are the file system's root, a missing folder, a relative path, a file, and
    // the folder with the invalid name.
    for (const std::string& path :
         {std::string("/"), (mTemp.Path() / "missing").string(), std::string("relative/x"),
          (mPresets / "User/direct.ext").string(), (mTemp.Path() / "\xFF\xFE").string()})
    {
        // The log is cleared and the popup closed in every round, so each path has to produce its
        // own error and message.
        mLog.Clear();
        message.CloseComponent();
        browser.AddUserFolder(path);
        EXPECT_TRUE(mLog.Contains("filesystem", LogLevel::Error,
                                  "Tried to add unsupported user path to MCB : Files. Error "
                                  "path is : " +
                                      path))
            << path;
        EXPECT_TRUE(message.isVisible()) << path;
        EXPECT_EQ(message.GetTitle()->GetText(), "User Folder Error");
        EXPECT_EQ(message.GetMessage()->GetText(),
                  "Hard drives cannot be added as a user folder.\nOnly folders containing audio "
                  "files can be added.");
        // The message offers a single button, as there is nothing to decide.
        EXPECT_TRUE(message.GetButtonSlot(0).mButton->isVisible());
        EXPECT_FALSE(message.GetButtonSlot(1).mButton->isVisible());
    }
    EXPECT_TRUE(browser.GetUserFolders().empty());
    // A refused path does not even create the list file.
    EXPECT_FALSE(fs::exists(mData / "folders.json"));
}

struct ListFileCase
{
    // May point into a string owned by the test, which then has to outlive the table.
    const char* mText;
    size_t mFolders;
};

TEST_F(MCBFileBrowserTest, ListFilesThatGiveNoFolderAreKept)
{
    const fs::path extra = mTemp.Path() / "Extra";
    Write(extra / "e.ext", "e");
    const std::string good = "{\"user-folders\": [\"" + extra.string() + "\", 3, \"\"]}";
    // The first four texts give no folder: a number in place of the list, a text cut off, an array
    // at the top level, and very deep nesting. None of them may stop the browser from being built.
    const ListFileCase cases[] = {
        {"{\"user-folders\": 5}", 0},
        {"{\"user-folders\": [", 0},
        {"[\"x\"]", 0},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         0},
        {good.c_str(), 2},
    };
    for (const ListFileCase& row : cases)
    {
        Write(mData / "folders.json", row.mText);
        MCBFileBrowser& browser =
            Build(std::string(kBasic) + R"( user-folders-file="folders.json")");
        EXPECT_EQ(browser.GetUserFolders().size(), row.mFolders) << row.mText;
        // Reading never rewrites the file.
        EXPECT_EQ(ListFile(), row.mText);
    }
    // A list past the cap of the reader: no more than the cap are listed.
    std::string many = "{\"user-folders\": [";
    // The same folder is repeated past the cap. Reading does not merge duplicates, so the size
    // checked below is the cap itself and not 1.
    for (size_t i = 0; i < MCBFileBrowser::kMaxUserFolders + 10; ++i)
    {
        many += (i == 0 ? "\"" : ",\"") + extra.string() + "\"";
    }
    Write(mData / "folders.json", many + "]}");
    EXPECT_EQ(
        Build(std::string(kBasic) + R"( user-folders-file="folders.json")").GetUserFolders().size(),
        MCBFileBrowser::kMaxUserFolders);
    // One byte more than the accepted file size; the result is an empty list and not a failed
    // build.
    Write(mData / "folders.json", std::string(MCBFileBrowser::kMaxUserFoldersFileBytes + 1, ' '));
    EXPECT_TRUE(Build(std::string(kBasic) + R"( user-folders-file="folders.json")")
                    .GetUserFolders()
                    .empty());
}

TEST_F(MCBFileBrowserTest, AnEmptyListFileNameCannotBeSaved)
{
    const fs::path extra = mTemp.Path() / "Extra";
    Write(extra / "e.ext", "e");
    // These attributes name no list file, so there is nowhere to save the added folder.
    MCBFileBrowser& browser = Build(kBasic);
    browser.AddUserFolder(extra.string());
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "Could not open user folder list JSON file  for saving"));
    // A folder that could not be saved does not appear in the tree either.
    EXPECT_EQ(Child(browser.GetRoot(), "Extra"), nullptr);
}

TEST_F(MCBFileBrowserTest, SaveAsAnnouncesThePathAndSelectsTheNewFile)
{
    // The user directory is where "Save As" writes, and the bound parameter receives the name of
    // the selected entry.
    MCBFileBrowser& browser =
        Build(std::string(kBasic) + R"( create-user-directory="1")",
              R"(<multiple_params title="selected-item-name" param="Name"/>)");
    auto& text = dynamic_cast<TextInputPopup&>(*mBuilder->Find("TextInputPopup"));
    auto& message = dynamic_cast<MessagePopup&>(*mBuilder->Find("MessagePopup"));
    // The input text is set and read through this interface, while the buttons and the title are
    // reached through the popup's own type.
    JuceKestavoLib::ITextInputPopup& asked = text;
    // The browser only announces a path and writes no file. The listener connected below does it,
    // so the file exists when the browser looks for it afterwards.
    mRecorder.Connect(browser, {}, {}, {"SaveFile", "ItemNameChanged"});
    // Whoever listens writes the file.
    TestSupport::SignalOf<void(const std::string&)>(browser, "SaveFile")
        ->connect([](const std::string& path) { Write(path, "song"); });
    const std::string user = (mPresets / "User/User").string();

    TestSupport::SlotOf<void()>(browser, "SaveAs")();
    ASSERT_TRUE(text.isVisible());
    EXPECT_EQ(text.GetTitle()->GetText(), "Save As");
    // Refused are a leading dot, a closing dot, a name Windows reserves for a device, a path
    // separator and letters outside ASCII.
    for (const std::string refused : {".song", "song.", "con", "a/b", "\xC3\xA9t\xC3\xA9"})
    {
        asked.SetText(refused);
        // False means the name was not taken, and the input popup stays open for another try.
        EXPECT_FALSE(browser.SaveAsAccept(refused)) << refused;
    }
    // Spaces around the name are trimmed before the check, so they do not hide the leading dot.
    asked.SetText("  .song");
    text.GetButtonSlot(0).mCallback();
    EXPECT_TRUE(text.isVisible());
    EXPECT_TRUE(mRecorder.mFired.empty());

    asked.SetText("  My Song  ");
    text.GetButtonSlot(0).mCallback();
    // The order matters: the file has to be written during SaveFile before it can be found and
    // selected. The trimmed name gets the browser's extension, "My Song" becoming "My Song.ext".
    EXPECT_THAT(mRecorder.mFired,
                ElementsAre("SaveFile(" + user + "/My Song.ext)", "ItemNameChanged(My Song)"));
    // The parameter holds the display name, without folder or extension.
    EXPECT_EQ(DataText(mModel.Parameter(2)), "My Song");
    ASSERT_NE(browser.GetCurrentNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentNode()->GetFullPath(), user + "/My Song.ext");

    // An existing name asks first; "Cancel" changes nothing.
    mRecorder.mFired.clear();
    TestSupport::SlotOf<void()>(browser, "SaveAs")();
    // The popup opens with the name of the current entry already filled in.
    EXPECT_EQ(asked.GetText(), "My Song");
    // True although nothing is saved yet: the name is valid, and the decision moves on to the
    // message popup.
    EXPECT_TRUE(browser.SaveAsAccept("My Song"));
    EXPECT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetMessage()->GetText(),
              "File 'My Song' already exists. Do you want to replace it?");
    message.GetButtonSlot(1).mCallback();
    // Button 1 is "Cancel", so no path is announced and the existing file is left alone.
    EXPECT_TRUE(mRecorder.mFired.empty());
    EXPECT_TRUE(browser.SaveAsAccept("My Song"));
    message.GetButtonSlot(0).mCallback();
    // Button 0 replaces the file. The entry was already the current one, so no name change follows
    // this time.
    EXPECT_THAT(mRecorder.mFired, ElementsAre("SaveFile(" + user + "/My Song.ext)"));

    // "Save" announces the current entry.
    mRecorder.mFired.clear();
    // No question is asked here, although the file exists.
    TestSupport::SlotOf<void()>(browser, "Save")();
    EXPECT_THAT(mRecorder.mFired, ElementsAre("SaveFile(" + user + "/My Song.ext)"));
}

TEST_F(MCBFileBrowserTest, SaveAsWithoutUserFolderOnlyLogs)
{
    MCBFileBrowser& browser = Build(kBasic);
    auto& text = dynamic_cast<TextInputPopup&>(*mBuilder->Find("TextInputPopup"));
    // Without create-user-directory this browser has no user folder, so the input popup does not
    // open.
    browser.SaveAs();
    EXPECT_FALSE(text.isVisible());
    EXPECT_TRUE(mLog.Contains("init", LogLevel::Debug, "User folder is none. Can't save file."));
}

TEST_F(MCBFileBrowserTest, SaveAsWithoutExtensionSavesTheBareName)
{
    MCBFileBrowser& browser =
        Build(R"(root-folder="Presets" wildcards="" create-user-directory="1")");
    mRecorder.Connect(browser, {}, {}, {"SaveFile"});
    // An empty extension list gives nothing to append, so the announced path ends in the name as
    // typed.
    EXPECT_TRUE(browser.SaveAsAccept("Bare"));
    EXPECT_THAT(mRecorder.mFired,
                ElementsAre("SaveFile(" + (mPresets / "User/User/Bare").string() + ")"));
}

TEST_F(MCBFileBrowserTest, RemovalOfUserFoldersAndFiles)
{
    const fs::path extra = mTemp.Path() / "Extra";
    Write(extra / "e.ext", "e");
    // Written before the build, as the browser reads its list while it is created.
    Write(mData / "folders.json", "{\"user-folders\": [\"" + extra.string() + "\"]}");
    MCBFileBrowser& browser = Build(std::string(kBasic) + R"( user-folders-file="folders.json")");
    auto& message = dynamic_cast<MessagePopup&>(*mBuilder->Find("MessagePopup"));
    MCBTreeNode* added = Child(browser.GetRoot(), "Extra");
    ASSERT_NE(added, nullptr);

    // Deletable: the added folder in the first column, user files; not files inside an added
    // folder, nor factory content.
    EXPECT_TRUE(dynamic_cast<MCBFileBrowserTreeNode*>(added)->mIsUserFolder);
    // The delete mark of a row is asked for by column and index, the way a column asks for its
    // rows.
    EXPECT_TRUE(browser.GetItemInfo(0, added->GetIndex()).mDeletable);
    EXPECT_FALSE(browser.GetItemInfo(0, Child(browser.GetRoot(), "A")->GetIndex()).mDeletable);
    EXPECT_TRUE(browser.GetItemInfo(0, Child(browser.GetRoot(), "B")->GetIndex()).mDeletable);

    // Only opens the question; the removal itself runs in the callback of button 0.
    browser.AskDeleteItem(added);
    ASSERT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetTitle()->GetText(), "Remove Folder");
    EXPECT_EQ(message.GetMessage()->GetText(),
              "Are you sure you want to remove this folder (it will not be deleted from the "
              "disk) ?");
    // The tree loses the folder here, so "added" must not be used after this line; later nodes are
    // looked up from the root again.
    EXPECT_TRUE(message.GetButtonSlot(0).mCallback());
    EXPECT_TRUE(fs::exists(extra / "e.ext"));
    EXPECT_TRUE(browser.GetUserFolders().empty());
    EXPECT_THAT(ListFile(), ::testing::Not(HasSubstr("Extra")));
    EXPECT_EQ(Child(browser.GetRoot(), "Extra"), nullptr);

    // A user file is removed from the disk; a folder gone from the disk answers false.
    MCBTreeNode* b1 = Child(Child(browser.GetRoot(), "B"), "b1");
    ASSERT_NE(b1, nullptr);
    // Called directly, without the question, and this time the file on disk goes too.
    EXPECT_TRUE(browser.DeleteItem(b1));
    EXPECT_FALSE(fs::exists(mPresets / "User/B/b1.ext"));
    MCBTreeNode* item2 = Child(browser.GetRoot(), "Item 2");
    // The folder is removed behind the browser's back. Its nodes are still in the tree, so "y" can
    // be found but no longer deleted.
    fs::remove_all(mPresets / "Factory/Item 2");
    EXPECT_FALSE(browser.DeleteItem(Child(item2, "y")));
    EXPECT_TRUE(mLog.Contains("MCBFileBrowser", LogLevel::Error,
                              "Failed to remove file" +
                                  (mPresets / "Factory/Item 2/y.ext").string() + "Error code:"));
    // A folder that is not empty stays.
    EXPECT_FALSE(browser.DeleteItem(Child(browser.GetRoot(), "A")));
    EXPECT_TRUE(fs::exists(mPresets / "Factory/A/a1.ext"));
}

TEST_F(MCBFileBrowserTest, FilesInsideAddedFoldersAndOutsideTheRootsStay)
{
    const fs::path extra = mTemp.Path() / "Extra";
    Write(extra / "e.ext", "e");
    Write(mData / "folders.json", "{\"user-folders\": [\"" + extra.string() + "\"]}");
    MCBFileBrowser& browser = Build(std::string(kBasic) + R"( user-folders-file="folders.json")");
    MCBTreeNode* added = Child(browser.GetRoot(), "Extra");
    ASSERT_NE(added, nullptr);
    // The added folder may be taken off the list, but the files in it belong to the user's disk
    // and are not deleted through the browser.
    EXPECT_FALSE(browser.DeleteItem(Child(added, "e")));
    EXPECT_TRUE(fs::exists(extra / "e.ext"));
    // A node whose path leads out of the roots (as a reshaping rule may leave it) stays too.
    MCBTreeNode* a1 = Child(Child(browser.GetRoot(), "A"), "a1");
    Write(mTemp.Path() / "outside.ext", "o");
    a1->SetPath("../../../outside.ext");
    EXPECT_FALSE(browser.DeleteItem(a1));
    EXPECT_TRUE(fs::exists(mTemp.Path() / "outside.ext"));
}

TEST_F(MCBFileBrowserTest, AMissingSelectedPathFallsBackToTheFirstLeaf)
{
    MCBFileBrowser& browser =
        Build(kBasic, R"(<multiple_params title="selected-item" param="Path"/>)");
    mRecorder.Connect(browser, {}, {},
                      {"ItemPathChanged", "ItemNameChanged", "ParentItemNameChanged",
                       "FirstColumnItemNameChanged"});
    const std::string gone = (mPresets / "Factory/A/Gone Song.ext").string();
    // The path is stored as plain bytes without a closing zero, so its length comes from the data.
    mModel.Parameter(1).mData.assign(gone.begin(), gone.end());
    browser.UpdateViewFromModel(1);
    EXPECT_TRUE(browser.IsInitialPathMissing());
    ASSERT_NE(browser.GetCurrentNode(), nullptr);
    // The fallback is the first leaf below the first entry of the first column, even when the
    // missing path names another folder.
    EXPECT_EQ(browser.GetCurrentNode(), browser.GetRoot()->GetChildren()[0]->GetFirstLeaf());
    // The name still comes from the missing path, without its extension, so the user can see what
    // was asked for. The other three signals are sent with empty texts, since no entry matches
    // them.
    EXPECT_THAT(mRecorder.mFired,
                ElementsAre("ItemPathChanged()", "ItemNameChanged(Gone Song)",
                            "ParentItemNameChanged()", "FirstColumnItemNameChanged()"));

    // An existing path is found (written with "\" as stored paths may be).
    mRecorder.mFired.clear();
    std::string found = (mPresets / "User/B/b1.ext").string();
    // Both separators have to lead to the same entry, so the slashes are turned round before the
    // path is stored.
    std::replace(found.begin(), found.end(), '/', '\\');
    mModel.Parameter(1).mData.assign(found.begin(), found.end());
    browser.UpdateViewFromModel(1);
    EXPECT_FALSE(browser.IsInitialPathMissing());
    EXPECT_EQ(browser.GetCurrentNode()->GetFullPath(), (mPresets / "User/B/b1.ext").string());
    // The order of the signals is the same as above. Parent and first column are both "B" because
    // b1 lies directly in that folder.
    EXPECT_THAT(mRecorder.mFired,
                ElementsAre("ItemPathChanged(b1.ext)", "ItemNameChanged(b1)",
                            "ParentItemNameChanged(B)", "FirstColumnItemNameChanged(B)"));
}

TEST_F(MCBFileBrowserTest, InitialEntryFromNameDefaultAndDummy)
{
    MCBFileBrowser& named =
        Build(kBasic, R"(<multiple_params title="selected-item-name" param="Name"/>)");
    // The name parameter is still empty, so the search ends at the first leaf.
    EXPECT_EQ(named.FindInitialNode(), named.GetRoot()->GetChildren()[0]->GetFirstLeaf());
    const std::string name = "deep";
    mModel.Parameter(2).mData.assign(name.begin(), name.end());
    // The parameter is read again on each call, and a bare name is searched through the whole
    // tree: "deep" lies two folders down.
    EXPECT_EQ(named.FindInitialNode()->GetFullPath(),
              (mPresets / "Factory/A/Sub/deep.ext").string());

    MCBFileBrowser& byDefault =
        Build(std::string(kBasic) + R"( default-item="Presets/User/B/b1.ext")",
              R"(<multiple_params title="selected-item" param="Path"/>)");
    // This browser is bound to the path parameter, which holds nothing, so default-item decides.
    // Its path starts at the resources folder.
    EXPECT_EQ(byDefault.FindInitialNode()->GetFullPath(), (mPresets / "User/B/b1.ext").string());
    // Taking the default does not count as a missing path.
    EXPECT_FALSE(byDefault.IsInitialPathMissing());

    // A "dummy-item" that marks no entry gives the first leaf.
    MCBFileBrowser& dummy = Build(std::string(kBasic) + R"( dummy-item="///")",
                                  R"(<multiple_params title="selected-item" param="Path"/>)");
    EXPECT_EQ(dummy.FindInitialNode(), dummy.GetRoot()->GetChildren()[0]->GetFirstLeaf());
}

TEST_F(MCBFileBrowserTest, ScansStopAtTheirCaps)
{
    fs::path deep = mPresets / "Factory/Deep";
    // Goes four levels past the cap. Every level gets a file of its own, so no folder on the way
    // is without an accepted entry.
    for (size_t i = 0; i < MCBFileBrowser::kMaxScanLevels + 4; ++i)
    {
        deep /= "d";
        Write(deep / "x.ext", "x");
    }
    MCBFileBrowser& browser = Build(kBasic);
    size_t levels = 0;
    // Walks down the chain, starting at "Deep" itself, until a level is not in the tree.
    for (const MCBTreeNode* node = Child(browser.GetRoot(), "Deep"); node != nullptr;
         node = Child(node, "d"))
    {
        ++levels;
    }
    EXPECT_LT(levels, MCBFileBrowser::kMaxScanLevels);
    EXPECT_TRUE(mLog.Contains("filesystem", LogLevel::Warning, "levels"));

    const fs::path many = mPresets / "Factory/Many";
    fs::create_directories(many);
    // Five files more than the cap in one folder, besides those the fixture has already written.
    for (size_t i = 0; i < MCBFileBrowser::kMaxScanEntries + 5; ++i)
    {
        // The temporary stream creates an empty file and closes it at once; the scan needs only
        // the name.
        std::ofstream(many / (std::to_string(i) + ".ext"));
    }
    // Clears the warning about levels from the first build before looking for the one about
    // entries.
    mLog.Clear();
    MCBFileBrowser& capped = Build(kBasic);
    size_t entries = 0;
    capped.GetRoot()->Visit([&entries](MCBTreeNode&) { ++entries; });
    // The added 1 is the root, which Visit() counts although it is no entry from the disk.
    EXPECT_LE(entries, MCBFileBrowser::kMaxScanEntries + 1);
    EXPECT_TRUE(mLog.Contains("filesystem", LogLevel::Warning, "entries"));
}

TEST_F(MCBFileBrowserTest, AClickOnALeafWritesTheBoundPath)
{
    MCBFileBrowser& browser =
        Build(kBasic, R"(<multiple_params title="selected-item" param="Path"/>)");
    // The columns are made when the browser is shown, and a click needs a column to refer to.
    browser.ShowComponent();
    ASSERT_FALSE(browser.GetColumns().empty());
    const MCBTreeNode* b = Child(browser.GetRoot(), "B");
    ASSERT_NE(b, nullptr);
    // Clicking the folder fills the next column with its content, so the second click names column
    // 1 and an index among B's children.
    browser.OnItemClicked(0, b->GetIndex());
    browser.OnItemClicked(1, Child(b, "b1")->GetIndex());
    // The bound parameter receives the absolute path, unlike the name parameter, which gets only
    // the display name.
    EXPECT_EQ(DataText(mModel.Parameter(1)), (mPresets / "User/B/b1.ext").string());

    // What the user sees, for a look at the columns.
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        browser.ShowComponent();
        browser.OnItemClicked(0, b->GetIndex());
        const juce::Image shot = browser.createComponentSnapshot(browser.getLocalBounds());
        juce::File file(juce::String(folder) + "/mcb-file-browser.png");
        // Removed first, because a juce::FileOutputStream would otherwise add the new image after
        // the old content.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}
} // namespace
} // namespace Kestavo
