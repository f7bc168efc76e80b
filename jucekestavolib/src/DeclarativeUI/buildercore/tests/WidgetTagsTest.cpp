/*
 * Pins the widget tag table and its hash, partly at compile time and partly by walking the rows.
 * The hash starts at 5381 and, for each byte, multiplies by 33 and adds the byte as a signed
 * value. Lookup goes by the exact text of the tag and yields the table's own row, or null for an
 * unknown tag.
 */
#include "DeclarativeUI/buildercore/WidgetTags.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
// Read through the row rather than compared with null: under AddressSanitizer gcc does not fold
// the address of an inline variable's element in a constant expression.
static_assert(FindWidgetTag("knob")->mTag == "knob");
// Case matters in the lookup.
static_assert(FindWidgetTag("Knob") == nullptr);
// With no bytes to add, the start value comes back unchanged.
static_assert(HashWidgetTag("") == 5381u);

TEST(WidgetTags, HashTakesBytesAsSigned)
{
    // 0xE9 is -23 as a signed byte: 5381 * 33 - 23, not 5381 * 33 + 233.
    EXPECT_EQ(HashWidgetTag("\xE9"), 5381u * 33u - 23u);
    EXPECT_EQ(HashWidgetTag("a"), 5381u * 33u + 97u);
    uint64_t expected = 5381;
    for (const char c : std::string("knob"))
    {
        // The cast to unsigned makes no difference here, as the letters of "knob" are all below
        // 128.
        expected = expected * 33 + static_cast<uint64_t>(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(HashWidgetTag("knob"), expected);
}

TEST(WidgetTags, TableHoldsEveryTagOnce)
{
    std::set<std::string_view> tags;
    for (const WidgetTagRow& row : kWidgetTags)
    {
        // insert reports false in second when the tag is already there, which exposes a duplicate
        // row.
        EXPECT_TRUE(tags.insert(row.mTag).second) << row.mTag;
        const WidgetTagRow* found = FindWidgetTag(row.mTag);
        ASSERT_NE(found, nullptr) << row.mTag;
        // Comparing addresses proves that the lookup reaches this very row and not another one
        // with equal text.
        EXPECT_EQ(found, &row);
    }
    // This count has to change along with the table whenever a tag is added or removed.
    EXPECT_EQ(tags.size(), 236u);
}

// For rows with mKnown false, the form and the children flag are placeholders that the test
// doesn't compare.
struct LookupCase
{
    const char* mTag;
    bool mKnown;
    WidgetForm mForm;
    bool mBuildsChildren;
};

// Several unknown tags are near misses of known ones, differing in case or in hyphens against
// underscores, so a lookup that normalised its input would fail here.
const LookupCase kLookupCases[] = {
    {"knob", true, WidgetForm::B, false},
    {"fader", true, WidgetForm::B, false},
    {"label", true, WidgetForm::E, true},
    {"button", true, WidgetForm::A, true},
    {"presetloader", true, WidgetForm::C, true},
    {"velocityviewer", true, WidgetForm::D, true},
    {"message-popup", true, WidgetForm::F, true},
    {"opengl_knob", true, WidgetForm::G, false},
    {"smartfilledtypes", true, WidgetForm::H, true},
    {"MCBFileBrowser", true, WidgetForm::A, true},
    {"tuto_zones_selection", true, WidgetForm::A, false},
    {"tuto-zone-selection", false, WidgetForm::A, true},
    {"MCBToolbarPresetBrowser", true, WidgetForm::C, true},
    {"MCBItemseparator", true, WidgetForm::A, true},
    {"mcb-separator", false, WidgetForm::A, true},
    {"textbox-controlled", true, WidgetForm::A, true},
    {"mcbfilebrowser", false, WidgetForm::A, true},
    {"", false, WidgetForm::A, true},
    {"slider", false, WidgetForm::A, true},
    {"\xE9", false, WidgetForm::A, true},
};

TEST(WidgetTags, LookupByText)
{
    for (const LookupCase& row : kLookupCases)
    {
        const WidgetTagRow* found = FindWidgetTag(row.mTag);
        // Stops the test at the first mismatch; the null check after it is still needed for tags
        // that are rightly unknown.
        ASSERT_EQ(found != nullptr, row.mKnown) << row.mTag;
        if (found != nullptr)
        {
            EXPECT_EQ(found->mForm, row.mForm) << row.mTag;
            EXPECT_EQ(found->mBuildsChildren, row.mBuildsChildren) << row.mTag;
        }
    }
}
} // namespace
