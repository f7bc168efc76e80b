// The widget templates read from their folder: categories and templates in byte order, each file
// cut into its widget and its styles.

#include "debug/TemplateCatalog.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::Debug::TemplateCatalog;
using JuceKestavoLib::Debug::TemplateEntry;

namespace
{
struct CutCase
{
    // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* mName;
    // A std::string and not a C string, because one case contains a zero byte that would end the
    // text early.
    std::string mText;
    std::vector<std::string> mPieces;
};

// GoogleTest prints parameters through this, so a failure shows the case's name and not raw bytes.
std::ostream& operator<<(std::ostream& out, const CutCase& c)
{
    return out << c.mName;
}

class TemplateCutTest : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(TemplateCutTest, Pieces)
{
    EXPECT_EQ(TemplateCatalog::Cut(GetParam().mText), GetParam().mPieces);
}

// A cut falls at a comma directly after a closing bracket: the bracket stays with the piece, while
// the comma and the white space behind it go. White space at the end of the last piece is kept, as
// in the newline after P. The rule knows nothing of quotes, so a separator inside a value cuts
// too, and the rest, which opens no tag, gives no piece.
INSTANTIATE_TEST_SUITE_P(
    Files, TemplateCutTest,
    ::testing::Values(CutCase{"WidgetAndTwoStyles",
                              "<a x=\"1\"/>,<s title=\"S\"/>,\n<s title=\"P\"/>\n",
                              {"<a x=\"1\"/>", "<s title=\"S\"/>", "<s title=\"P\"/>\n"}},
                      CutCase{"NoSeparatorIsOnePiece", "<a/>", {"<a/>"}},
                      CutCase{"EmptyFile", "", {""}},
                      CutCase{"NothingAfterTheLastComma", "<a/>,  ", {"<a/>"}},
                      CutCase{"SeparatorInsideAValueCutsThere", "<a t=\"x>,y\"/>", {"<a t=\"x>"}},
                      CutCase{"BinaryWithoutSeparator",
                              std::string("\0\x01\xff", 3),
                              {std::string("\0\x01\xff", 3)}}),
    [](const auto& row) { return std::string(row.param.mName); });
} // namespace

TEST(TemplateCatalog, CategoriesAndTemplatesInByteOrder)
{
    TestSupport::TempFolder folder;
    // Labels has no .xml file, so it does not become a category. It is also written before Knobs,
    // so the order checked below cannot come from creation order.
    folder.Write("Labels/only.txt", "<a/>");
    folder.Write("Knobs/knob.xml", "<softknob title=\"K\"/>,<predefined-style title=\"S:P\"/>,"
                                   "<predefined-style title=\"P\"/>");
    // Neither this file nor the empty one becomes a template: the extension is matched by case,
    // and a file without content is passed over.
    folder.Write("Knobs/notes.XML", "<a/>");
    folder.Write("Knobs/empty.xml", "");
    for (int i = 9; i >= 0; --i)
    {
        folder.Write("Zones/t" + std::to_string(i) + ".xml",
                     "<z title=\"" + std::to_string(i) + "\"/>");
    }
    folder.Write("stray.xml", "<a/>");
    // Links are not followed, neither to a folder nor to a file; otherwise there would be a third
    // category and an eleventh template in Zones.
    std::filesystem::create_directory_symlink(folder.Path() / "Knobs", folder.Path() / "Linked");
    std::filesystem::create_symlink(folder.Path() / "Knobs/knob.xml",
                                    folder.Path() / "Zones/zlink.xml");

    TemplateCatalog catalog;
    catalog.Load(folder.Path().string() + "/");
    // The first count is the categories, the others the templates of each: 2 + 1 + 10 = 13
    // entries, with the categories in front as group 0.
    EXPECT_EQ(catalog.GetCounts(), (std::vector<int32_t>{2, 1, 10}));
    const std::vector<TemplateEntry>& entries = catalog.GetEntries();
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(entries[0].mTitle, "Knobs");
    EXPECT_EQ(entries[0].mGroup, 0);
    EXPECT_EQ(entries[0].mPosition, 0);
    // A category carries a widget to preview as well, here the one from its template knob.xml.
    EXPECT_EQ(entries[0].mText, "<softknob title=\"K\"/>");
    EXPECT_EQ(entries[1].mTitle, "Zones");
    EXPECT_EQ(entries[1].mPosition, 1);
    EXPECT_EQ(entries[2].mTitle, "knob");
    EXPECT_EQ(entries[2].mGroup, 1);
    // The file has three pieces: the first is the widget in mText, and the two left over are the
    // styles in file order.
    ASSERT_EQ(entries[2].mStyles.size(), 2u);
    EXPECT_EQ(entries[2].mStyles[1], "<predefined-style title=\"P\"/>");
    for (int i = 0; i < 10; ++i)
    {
        // Entries 0 and 1 are categories and 2 is the one template of Knobs, so Zones fills 3 to
        // 12. Its files were written from 9 down to 0, yet come out ascending.
        EXPECT_EQ(entries[3 + i].mTitle, "t" + std::to_string(i));
        EXPECT_EQ(entries[3 + i].mGroup, 2);
    }

    // A missing folder is an error for the caller to handle, not an empty catalog.
    EXPECT_THROW(catalog.Load((folder.Path() / "missing").string()),
                 std::filesystem::filesystem_error);
}
