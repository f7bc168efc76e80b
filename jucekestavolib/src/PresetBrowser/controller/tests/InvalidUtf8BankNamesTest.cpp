#include "InvalidUtf8Cases.h"
#include "LibraryTestCatalogue.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
// A bank whose name is not UTF-8 (as an imported bundle or a folder on disk gives it) is listed
// in the copy menu with each broken sequence shown as U+FFFD.
class InvalidUtf8BankNamesTest : public LibraryCatalogueTest,
                                 public ::testing::WithParamInterface<InvalidUtf8Case>
{
};

TEST_P(InvalidUtf8BankNamesTest, TheCopyToBankMenuShowsReplacementCharacters)
{
    const InvalidUtf8Case& c = GetParam();
    const bool created = mController->CreatePack(c.mBytes);
    RecordingTextInputPopup popup;
    const ResultMenuDescription description =
        mController->BuildCopyToBankMenu({mCold}, &popup, nullptr);
    ASSERT_EQ(description.submenus.count("Copy To Bank"), 1u);
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it(description.submenus.at("Copy To Bank")); it.next();)
    {
        items.push_back(it.getItem().text.toStdString());
        EXPECT_TRUE(Kestavo::IsValidUtf8(items.back())) << items.back();
    }
    if (created)
    {
        EXPECT_NE(std::find(items.begin(), items.end(), c.mJuce), items.end());
    }
    else
    {
        EXPECT_NE(c.mBytes.find('\0'), std::string::npos) << "only a NUL makes no bank";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidUtf8BankNamesTest, ::testing::ValuesIn(InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
