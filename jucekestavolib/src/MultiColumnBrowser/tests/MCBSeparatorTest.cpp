/*
 * Checks how a list separator is read from XML markup and how copies of it are made for positions
 * in an item grid. The fixture builds a separator titled "Sep" under a root view, and the tests
 * read it directly or use it as a template. A copy is made in two steps: Clone creates the object,
 * then InitFromTemplate gives it a name, bounds and look. Built separators stay in the root's tree
 * while the tests hold plain references to them, so the tree must outlive those references.
 */
#include "MultiColumnBrowser/MCBSeparator.h"

#include "BrowserTestDisplay.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::MCBSeparator;

class SeparatorBuilder : public TestSupport::TestUiBuilder
{
public:
    explicit SeparatorBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root)
        : TestUiBuilder(root)
    {
        // Registration happens in the constructor so that the catalogue is filled before Build
        // reads a separator element.
        JuceKestavoLib::RegisterFileBrowserWidgets(GetCreatorCatalogue());
    }
};

class MCBSeparatorTest : public ::testing::Test
{
protected:
    MCBSeparatorTest() { mRoot.setSize(400, 400); }

    ~MCBSeparatorTest() override
    {
        // Runs before the members are destroyed, so the builder goes first and the children are
        // removed while the root view still exists.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    MCBSeparator& Build(const std::string& attributes)
    {
        mBuilder = std::make_unique<SeparatorBuilder>(mRoot);
        mBuilder->Build(R"(<gui><MCBItemseparator title="Sep" )" + attributes + "/></gui>");
        auto* separator = dynamic_cast<MCBSeparator*>(mBuilder->Find("Sep"));
        // A missing component and one of another type both end here as null. Throwing is used
        // because the fatal gtest assertions need a function returning void.
        if (separator == nullptr)
        {
            throw std::runtime_error("no separator");
        }
        return *separator;
    }

    // Declared first so that JUCE is started before the root view is constructed and shut down
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<SeparatorBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

TEST_F(MCBSeparatorTest, ReadsItsListAndKind)
{
    const MCBSeparator& separator =
        Build(R"(x="0" y="0" w="100" h="2" list-names="A;;B" is-vertical="true")");
    // The empty entry between the two semicolons is dropped, not kept as an empty name.
    EXPECT_EQ(separator.GetListNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(separator.IsVertical());
    EXPECT_EQ(separator.GetIndex(), 0);
}

TEST_F(MCBSeparatorTest, EmptyListIsOnlyLogged)
{
    // The separator is still created without list-names; otherwise Build would throw.
    const MCBSeparator& separator = Build(R"(x="0" y="0" w="100" h="2")");
    EXPECT_TRUE(separator.GetListNames().empty());
    EXPECT_FALSE(separator.IsVertical());
    EXPECT_TRUE(
        mLog.Contains("Mandatory attribute list-names not found or is empty for component : Sep"));
}

TEST_F(MCBSeparatorTest, PerColumnTemplateKeepsNameAndBounds)
{
    const MCBSeparator& model = Build(R"(x="3" y="5" w="100" h="2" list-names="A")");
    auto clone = MCBSeparator::Clone(model);
    EXPECT_EQ(clone->GetName(), "tmp");
    EXPECT_EQ(clone->GetIndex(), 0);
    // Index -1 asks for the template's own name and bounds, without a suffix or grid offset.
    clone->InitFromTemplate(model, -1, 0, 0, -1);
    EXPECT_EQ(clone->GetName(), "Sep");
    EXPECT_EQ(clone->getName(), "Sep");
    EXPECT_EQ(clone->getBounds(), juce::Rectangle<int>(3, 5, 100, 2));
}

TEST_F(MCBSeparatorTest, CloneForAnIndexIsNamedAfterIt)
{
    const MCBSeparator& model = Build(R"(x="0" y="0" w="100" h="2" list-names="A")");
    auto clone = MCBSeparator::Clone(model);
    clone->SetIndex(12);
    clone->InitFromTemplate(model, 12, 40, 100, 1);
    EXPECT_EQ(clone->GetName(), "Sep_12");
}

struct PlaceCase
{
    bool mVertical;
    int64_t mIndex;
    // With 0 or -1 there is no grid to compute, so the separator keeps the template's position.
    int64_t mPerRow;
    // A row separator starts at x = 0 whatever its item's column: index 3 with two per row is in
    // row 1, so y = 42 + 40 = 82. A column separator at index 2 is also in row 1, giving x = 100
    // and y = 42.
    juce::Rectangle<int> mExpected;
};

// Items of 100 x 40; separators 2 pixels thick (rows) and 6 wide (columns). With two per row,
// item i lies at x = (i mod 2) * 106, y = (i div 2) * 42.
const PlaceCase kPlaceCases[] = {
    {false, 0, 1, {0, 40, 100, 2}}, {false, 3, 1, {0, 166, 100, 2}}, {false, 3, 0, {0, 0, 100, 2}},
    {false, 3, -1, {0, 0, 100, 2}}, {false, 1, 2, {0, 40, 100, 2}},  {false, 3, 2, {0, 82, 100, 2}},
    {true, 0, 2, {100, 0, 6, 40}},  {true, 2, 2, {100, 42, 6, 40}},
};

TEST_F(MCBSeparatorTest, PlacesItselfInTheItemGrid)
{
    for (const PlaceCase& row : kPlaceCases)
    {
        SCOPED_TRACE(std::to_string(row.mIndex) + " per row " + std::to_string(row.mPerRow));
        const MCBSeparator& model =
            row.mVertical ? Build(R"(x="0" y="0" w="6" h="40" list-names="A" is-vertical="true")")
                          : Build(R"(x="0" y="0" w="100" h="2" list-names="A")");
        auto clone = MCBSeparator::Clone(model);
        clone->SetIndex(row.mIndex);
        clone->InitFromTemplate(model, row.mIndex, 40, 100, row.mPerRow, 2);
        EXPECT_EQ(clone->getBounds(), row.mExpected);
        // Each pass builds another "Sep" under the same root, so the copy, the builder and the old
        // tree are cleared first.
        clone.reset();
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }
}

TEST_F(MCBSeparatorTest, TakesOverTheDrawingValuesItResolves)
{
    const MCBSeparator& model =
        Build(R"(x="0" y="0" w="100" h="2" list-names="A" bg-color="FF112233")");
    auto clone = MCBSeparator::Clone(model);
    clone->InitFromTemplate(model, 1, 40, 100, 1);
    EXPECT_EQ(clone->GetCurrentDrawable().GetBackground().GetColour(), juce::Colour(0xFF112233u));
}

TEST_F(MCBSeparatorTest, CloneTakesOverWhatTheTemplateInherits)
{
    mBuilder = std::make_unique<SeparatorBuilder>(mRoot);
    mBuilder->Build(R"(<gui><component title="Browser" x="0" y="0" w="200" h="200"
                         fontsize="20" ellipsize="1" bg-color="FF336699" text-color="FF00FF00">
                         <MCBItemseparator title="Sep" x="0" y="0" w="100" h="2"
                             list-names="List"/>
                       </component></gui>)");
    auto& model = dynamic_cast<MCBSeparator&>(*mBuilder->Find("Sep"));
    // Drawn under the browser, the template inherits its look.
    model.SetParentDrawable(mBuilder->Find("Browser"));
    // Confirms that the template really inherits the value, since its own markup does not set it.
    ASSERT_TRUE(model.GetTextPart().GetEllipsize());
    std::unique_ptr<MCBSeparator> clone = MCBSeparator::Clone(model);
    clone->InitFromTemplate(model, 3, 40, 100, 1);
    EXPECT_EQ(clone->GetName(), "Sep_3");
    // With no parent to inherit from, the copy must hold the resolved values itself.
    EXPECT_EQ(clone->GetParentDrawable(), nullptr);
    EXPECT_TRUE(clone->GetTextPart().GetEllipsize());
    EXPECT_EQ(clone->GetTextPart().GetResolvedFont().getHeight(),
              model.GetTextPart().GetResolvedFont().getHeight());
    EXPECT_EQ(clone->GetBackground().GetColour(), juce::Colour(0xFF336699u));
    EXPECT_EQ(clone->GetTextPart().GetColour(), juce::Colour(0xFF00FF00u));
    // Every side when no look of the chain names a border style.
    EXPECT_EQ(clone->GetBorderStyle(), 15);
}

} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
