// The "exclusive_combobox" action over real combo boxes built from GUI XML by the actions' test
// builder: which items each combo box's menu offers.

#include "widget_actions/ExclusiveComboboxValue.h"

#include "actions/tests/UiActionsFixture.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/Combobox.h"

namespace Kestavo::UiActionsTest
{
namespace
{
constexpr int32_t kFirst = 40;

class ExclusiveComboboxValueTest : public UiActionsFixture
{
protected:
    ExclusiveComboboxValueTest()
    {
        mModel.AddParameter(kFirst, "SLOT1").mItems = {"A", "B", "C", "D"};
        mModel.AddParameter(kFirst + 1, "SLOT2").mItems = {"A", "B", "C", "D"};
        mModel.AddParameter(kFirst + 2, "SHORT").mItems = {"A", "B"};
        mModel.AddParameter(kFirst + 3, "THREE").mItems = {"A", "B", "C"};
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterBasicWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
    }

    // Combo boxes "C1" on SLOT1, "C2" on SLOT2 and "S" on SHORT; the action "X" over SLOT1 and
    // SLOT2 with these attributes and children.
    bool BuildExclusive(const std::string& attributes, const std::string& children,
                        const std::string& parameters = R"(<multiple_params title="a" )"
                                                        R"(param="SLOT1"/><multiple_params )"
                                                        R"(title="b" param="SLOT2"/>)")
    {
        return Build(R"(<combobox title="C1" x="0" y="0" w="100" h="20" param="SLOT1"/>)"
                     R"(<combobox title="C2" x="0" y="30" w="100" h="20" param="SLOT2"/>)"
                     R"(<combobox title="S" x="0" y="60" w="100" h="20" param="SHORT"/>)"
                     R"(<button title="B" x="0" y="90" w="20" h="20"/>)",
                     R"(<exclusive_combobox title="X" )" + attributes + ">" + parameters +
                         children + "</exclusive_combobox>");
    }

    Combobox& Box(const std::string& name) const
    {
        auto* box = dynamic_cast<Combobox*>(mBuilder->FindRegisteredComponent(name));
        if (box == nullptr)
        {
            throw std::runtime_error("no combo box " + name);
        }
        return *box;
    }

    // What the combo box's menu offers: one letter per item, lower case when greyed.
    std::string Offered(const std::string& name) const
    {
        Combobox::Popup popup = Box(name).BuildPopupMenu();
        std::string offered;
        for (juce::PopupMenu::MenuItemIterator item(popup.mMenu); item.next();)
        {
            const juce::PopupMenu::Item& entry = item.getItem();
            if (entry.itemID == 0)
            {
                continue;
            }
            const char letter = entry.text.toStdString().front();
            offered += entry.isEnabled ? letter : static_cast<char>(letter - 'A' + 'a');
        }
        return offered;
    }

    // The host moves a parameter to an item: the action hears of it.
    void MoveTo(int32_t id, int item, int count = 4)
    {
        mModel.Parameter(id).mValue = static_cast<float>(item) / static_cast<float>(count - 1);
        ActionAs<ExclusiveComboboxValue>("X")->UpdateViewFromModel(id);
    }

    bool Failed(const std::string& expected) const
    {
        return Error().find(expected) != std::string::npos;
    }
};

TEST_F(ExclusiveComboboxValueTest, AnItemOneParameterHoldsIsGreyedForTheOthers)
{
    ASSERT_TRUE(BuildExclusive("", R"(<combobox title="C1"/><combobox title="C2"/>)")) << Error();
    EXPECT_EQ(Offered("C1"), "ABCD") << "nothing is greyed before the first change";
    // Each menu keeps its own current item enabled and greys the other's.
    MoveTo(kFirst, 1);
    MoveTo(kFirst + 1, 3);
    EXPECT_EQ(Offered("C1"), "ABCd");
    EXPECT_EQ(Offered("C2"), "AbCD");
    MoveTo(kFirst, 2);
    EXPECT_EQ(Offered("C1"), "ABCd");
    EXPECT_EQ(Offered("C2"), "ABcD");

    // Automation can give both the same item; one leaving it frees it.
    MoveTo(kFirst, 3);
    MoveTo(kFirst, 0);
    EXPECT_FALSE(Box("C1").IsItemDisabled(3));
    EXPECT_FALSE(Box("C2").IsItemDisabled(3));
    EXPECT_TRUE(Box("C2").IsItemDisabled(0));
}

TEST_F(ExclusiveComboboxValueTest, NonExclusiveItemsAndShortBoxesAndDeletedBoxes)
{
    ASSERT_TRUE(BuildExclusive(R"(non-excl-values="0")",
                               R"(<combobox title="C1"/><combobox title="S"/>)"
                               R"(<combobox title="B"/>)"))
        << Error();
    MoveTo(kFirst, 0);
    MoveTo(kFirst + 1, 0);
    EXPECT_FALSE(Box("C1").IsItemDisabled(0)) << "item 0 is shared";
    Box("S").SetItemDisabled(1, true);
    MoveTo(kFirst + 1, 3);
    EXPECT_EQ(Offered("C1"), "ABCd");
    EXPECT_TRUE(Box("S").IsItemDisabled(1)) << "flags beyond the short box's items are not touched";
    EXPECT_FALSE(Box("S").IsItemDisabled(0));

    mRoot->DeleteSmartChild(&Box("C1"));
    MoveTo(kFirst + 1, 2);
    EXPECT_EQ(ActionAs<ExclusiveComboboxValue>("X")->GetHeldItems().at(kFirst + 1), 2);
    EXPECT_TRUE(Box("S").IsItemDisabled(1));
}

struct RefusedExclusive
{
    std::string mChildren;
    std::string mParameters;
    std::string mExpected;
};

std::ostream& operator<<(std::ostream& out, const RefusedExclusive& refused)
{
    return out << refused.mExpected;
}

class ExclusiveComboboxRefusals : public ExclusiveComboboxValueTest,
                                  public ::testing::WithParamInterface<RefusedExclusive>
{
};

TEST_P(ExclusiveComboboxRefusals, SayWhy)
{
    const RefusedExclusive& refused = GetParam();
    EXPECT_FALSE(refused.mParameters.empty()
                     ? BuildExclusive("", refused.mChildren)
                     : BuildExclusive("", refused.mChildren, refused.mParameters));
    EXPECT_TRUE(Failed(refused.mExpected)) << Error();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExclusiveComboboxRefusals,
    ::testing::Values(
        RefusedExclusive{R"(<foo/>)", "", "[ExclusiveComboboxValue] Unknown node foo"},
        RefusedExclusive{R"(<combobox/>)", "", "Attribute (title) required not defined"},
        RefusedExclusive{R"(<combobox title="Nobody"/>)", "",
                         "The ExclusiveComboboxValue target component Nobody has not been found."},
        RefusedExclusive{"",
                         R"(<multiple_params title="a" param="SLOT1"/>)"
                         R"(<multiple_params title="b" param="THREE"/>)",
                         "[ExclusiveComboboxValue] Not all the parameters have the same number "
                         "of items"}));
} // namespace
} // namespace Kestavo::UiActionsTest
