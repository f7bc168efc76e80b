#include "TagsListTestSupport.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

// The tags model over the fixture's catalogue, with the list built so that posted rebuilds have a
// view to reach.

using namespace Kestavo;
using namespace Kestavo::TagsTest;
using ::testing::HasSubstr;

namespace
{
class TagsControllerTest : public TagsListFixture
{
};

TEST_F(TagsControllerTest, EditModeListsTheHiddenTagsByTheirPosition)
{
    Build();
    Tags().ReloadTags();
    Texts names;
    for (const TagRecord& tag : Tags().GetMenuTags())
        names.push_back(tag.name);
    EXPECT_EQ(names, (Texts{"Red", "Orange", "Yellow"}));
    EXPECT_FALSE(Tags().FindTag("Green").has_value());

    Tags().SetEditMode(true);
    Tags().ReloadTags();
    names.clear();
    for (const TagRecord& tag : Tags().GetMenuTags())
        names.push_back(tag.name);
    EXPECT_EQ(names, (Texts{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}));
    ASSERT_EQ(Tags().FindTag("Green"), std::optional<std::size_t>(3));
    EXPECT_FALSE(Tags().GetMenuTags()[3].shown);
    EXPECT_TRUE(Tags().GetMenuTags()[0].shown);
    EXPECT_EQ(Tags().GetMenuTags()[0].colour, "E41D1D");
    EXPECT_FALSE(Tags().FindTag("green").has_value()) << "names compare byte for byte";
}

TEST_F(TagsControllerTest, TheFirstPresetOfAHiddenTagShowsItAndRebuildsTheList)
{
    TagsListComponent& list = Build();
    EXPECT_EQ(RowNames(), (Texts{"Red", "Orange", "Yellow"}));
    const TagRecord green{"Green", "Green", "2C8F06", false};
    EXPECT_EQ(Tags().AddPresetsToTag({mPage.Paths()[0], mPage.Paths()[1]}, green), "");
    EXPECT_EQ(ShownColumn("Green"), "1");
    EXPECT_EQ(RowNames(), (Texts{"Red", "Orange", "Yellow"})) << "the rebuild is posted";
    ASSERT_TRUE(WaitFor([this] { return RowNames().size() == 4; }));
    EXPECT_EQ(RowNames(), (Texts{"Red", "Orange", "Yellow", "Green"}));
    EXPECT_EQ(list.GetItems()[3]->getName().toStdString(), "Tags List_Item_3");
    std::vector<std::string> category;
    for (const auto& child :
         mPage.Controller().mRootNode.FindOrAddChild("My Favorites", 6)->mChildren)
        category.push_back(child->mName);
    EXPECT_THAT(category, ::testing::Contains("Green")) << "the tag category is rebuilt";

    // A shown tag: no reload, no posted rebuild.
    const auto* before = list.GetItems()[0].get();
    const TagRecord red{"Red", "Red", "E41D1D", true};
    Tags().AddPresetsToTag({mPage.Paths()[2]}, red);
    Settle();
    EXPECT_EQ(list.GetItems()[0].get(), before) << "the rows stay";
    EXPECT_THAT(TagFileText("Red"), HasSubstr("Keys 1"));
}

TEST_F(TagsControllerTest, RenameRefusalsAndTheKeyName)
{
    Build();
    const TagRecord blue{"Blue", "Blue", "0087CC", false};
    const std::string fileBefore = TagFileText("Blue");
    std::string error;
    EXPECT_TRUE(Tags().RenameTag(blue, "Blue", "Blue", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(TagFileText("Blue"), fileBefore) << "renaming to its own name touches no file";

    struct Case
    {
        const char* oldName;
        const char* newName;
        const char* message;
    };

    const Case cases[] = {
        {"Blue", "Red", "This tag already exists"},
        {"Azure", "Sky", "This tag does not exist"},
        {"Blue", " Red", "This Tag name cannot start or end with a space."},
        {"Blue", "", "This Tag name cannot be empty."},
    };
    for (const Case& row : cases)
    {
        error.clear();
        EXPECT_FALSE(Tags().RenameTag(blue, row.oldName, row.newName, error)) << row.newName;
        EXPECT_EQ(error, row.message);
        EXPECT_EQ(DisplayColumn("Blue"), "Blue");
    }

    error.clear();
    EXPECT_TRUE(Tags().RenameTag(blue, "Blue", "Sea & Sky", error)) << error;
    EXPECT_EQ(DisplayColumn("Blue"), "Sea & Sky");
    EXPECT_THAT(TagFileText("Blue"), HasSubstr("\"display_name\":\"Sea & Sky\""));
    EXPECT_THAT(TagFileText("Blue"), HasSubstr("\"name\":\"Blue\"")) << "the key name stays";
    EXPECT_EQ(mPage.Catalogue().Query("SELECT COUNT(*) FROM Tags_V2 WHERE name = 'Blue'"),
              (TestSupport::CatalogueFixture::Rows{{"1"}}));
}

TEST_F(TagsControllerTest, ReplacedPathsAndTheWordForATag)
{
    Build();
    const TagRecord red{"Red", "Red", "E41D1D", true};
    Tags().AddPresetsToTag({mPage.Paths()[0]}, red);
    Tags().ReplacePresetPathInTag(mPage.Paths()[0], mPage.Paths()[3], red);
    const nlohmann::json file = nlohmann::json::parse(TagFileText("Red"));
    ASSERT_EQ(file["presets"].size(), 1u);
    EXPECT_THAT(file["presets"][0]["path"].get<std::string>(), HasSubstr("Keys 2"));
    EXPECT_EQ(TagsController::GetTagTypeName(), "Tag");
}

TEST_F(TagsControllerTest, SelectedTagNames)
{
    Build();
    Tags().SetSelectedTagName("Liked");
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), "Liked");
    Tags().SetSelectedTagName("Orange");
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), "Orange");
    Tags().SetSelectedTagName("Gone");
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), "");
}

TEST_F(TagsControllerTest, ARebuildPostedBeforeTheListWentDoesNothing)
{
    Build();
    const TagRecord green{"Green", "Green", "2C8F06", false};
    Tags().AddPresetsToTag({mPage.Paths()[0]}, green);
    int ran = 0;
    Tags().PostToView([&ran](TagsController::IView&) { ++ran; });
    mPage.Build("<gui/>");
    EXPECT_EQ(Tags().GetView(), nullptr) << "the list's destructor clears the view";
    Settle();
    EXPECT_EQ(ran, 0);
}
} // namespace
