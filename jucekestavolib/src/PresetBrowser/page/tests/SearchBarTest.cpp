/*
 * Checks how text in the preset browser's search bar becomes filter hits in the result dialog, and
 * how keys, mouse and focus then apply or dismiss them. A test builds a page from XML over the
 * fixture's presets, then either types into the bar and waits out its refresh delay, or calls the
 * dialog's Search and reads the hits straight away. Tests that send keys with Key call Show after
 * Build, because Key goes through the window Show creates. Hits are read by section: 1 types, 2
 * subtypes, 3 styles, 4 banks. The expected names and counts follow from the preset list in the
 * support header, so a preset added there can change them.
 */
#include "SearchBarTestSupport.h"

#include <algorithm>
#include <cctype>

using namespace Kestavo;
using namespace Kestavo::SearchBarTest;

namespace
{
// Lowers byte by byte, which is enough for the plain ASCII searched for here. The lambda takes
// unsigned char because std::tolower is undefined for negative values, which the bytes of an
// accented UTF-8 letter become where char is signed.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Adds nothing to the fixture but gives these tests their own suite name. GoogleTest constructs a
// new instance for each test, so no filter, focus or window carries over from one to the next.
class SearchResultTest : public SearchBarFixture
{
};

TEST_F(SearchResultTest, TypingRunsOneSearchAfterTheDelayAndListsShownNamesWithinEachLimit)
{
    Build();
    Show();
    TestSupport::SignalRecorder signals;
    // Connected before the first letter, so a search fired too early is recorded as well.
    signals.Connect(Bar(), {"SearchChanged"}, {});
    StartEditing();
    Type("S", false);
    Type("S", false);
    Type("s", false);
    // Passing true makes the editor notify its listeners, so this counts as a fourth edit after
    // the three typed letters. All four must end in a single search.
    Bar().GetEditor().setText("s", true);
    Dispatch(250);
    EXPECT_TRUE(signals.mFired.empty()) << "no search before the delay after the last letter";
    ASSERT_TRUE(DispatchUntil([&] { return !signals.mFired.empty(); }, 1000));
    // Waits on after the first signal, so that a second search left over from an earlier letter
    // would still be caught.
    Dispatch(500);
    EXPECT_EQ(signals.mFired, std::vector<std::string>{"SearchChanged"});

    ASSERT_TRUE(Dialog().IsShowing());
    EXPECT_TRUE(Dialog().isVisible());
    // Pairs of section and hit limit. The presets hold more matches for "s" than each limit
    // allows: the styles Soft, Lush, Sharp and Sparse all contain it, yet only 3 may be listed.
    const std::vector<std::pair<int, size_t>> limits = {{1, 3}, {2, 2}, {3, 3}, {4, 2}};
    for (const auto& [section, limit] : limits)
    {
        SCOPED_TRACE(section);
        const std::vector<std::string> hits = Hits(section);
        EXPECT_EQ(hits.size(), limit);
        for (const std::string& hit : hits)
        {
            EXPECT_NE(Lower(hit).find('s'), std::string::npos) << hit;
            EXPECT_NE(hit, "Hidden Strings Type");
        }
    }
    EXPECT_EQ(Dialog().GetShownSections(), 4);
    // Zone 0 is hidden in this search but keeps its height, so it serves as the unit: four shown
    // sections make four zone heights.
    EXPECT_EQ(Dialog().getHeight(), 4 * Dialog().GetZone(0)->getHeight())
        << "the height follows the sections this search shows";
    for (int section : {0, 5, 6, 7})
    {
        EXPECT_FALSE(Dialog().GetZone(section)->isVisible()) << section;
    }

    // The hidden preset's type is listed nowhere; its subtype is, by another preset.
    Bar().GetEditor().setText("hidden", true);
    Dispatch(Bar().GetRefreshDelay() + 100);
    EXPECT_TRUE(Hits(1).empty());
    EXPECT_EQ(Hits(2), std::vector<std::string>{"Hidden Gem"});
    EXPECT_EQ(Dialog().GetShownSections(), 1);

    // Emptying the text has to close the dialog, not search for everything.
    Bar().GetEditor().setText("", true);
    Dispatch(Bar().GetRefreshDelay() + 100);
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(SearchResultTest, QuotesWildcardsBackslashesAndAccentsReachTheCatalogueAsValues)
{
    Build();
    // Opened before the searches so that an error logged by any of them is still there for the
    // check at the end.
    TestSupport::LogCapture log(LogLevel::Error);

    struct Case
    {
        const char* mText;
        std::vector<std::string> mSubtypes;
        std::vector<std::string> mBanks;
    };

    // Each case gives the text and the subtypes and banks it must find. "'s" is in both Tenor's
    // and Winds's, while "r's" is only in Tenor's. "' OR '1'='1" would match every row if it
    // became part of the statement; as a value it matches none.
    for (const Case& c : {Case{"'s", {"Tenor's"}, {"Winds's"}}, Case{"r's", {"Tenor's"}, {}},
                          Case{"\\", {}, {}}, Case{"caf\xC3\xA9", {}, {"Caf\xC3\xA9"}},
                          Case{"' OR '1'='1", {}, {}}, Case{"zq_", {}, {}}})
    {
        SCOPED_TRACE(c.mText);
        Dialog().Search(c.mText, 0, 0, 400);
        EXPECT_EQ(Hits(2), c.mSubtypes);
        EXPECT_EQ(Hits(4), c.mBanks);
        EXPECT_TRUE(Hits(1).empty());
        // The dialog shows only if the text found something, so a search without hits also closes
        // what the previous case left open.
        EXPECT_EQ(Dialog().IsShowing(), !c.mSubtypes.empty() || !c.mBanks.empty());
    }
    // "_" keeps its LIKE meaning: any one character.
    Dialog().Search("s_t", 0, 0, 400);
    // The "Set" in Bass Set fits s, any character, t. Strings does not: its t comes directly after
    // the S.
    EXPECT_EQ(Hits(4), std::vector<std::string>{"Bass Set"});
    EXPECT_FALSE(log.Contains("database", LogLevel::Error, "")) << "no statement failed";
}

TEST_F(SearchResultTest, PlacementKeepsTheFirstOfARowAndDropsWhatDoesNotFit)
{
    // Rows of 390 instead of the default 1000, narrow enough for two matching banks to compete for
    // the space.
    Build(PageXml(R"(cross="1")", DialogChildren("", 390)));
    Dialog().Search("ocean", 0, 0, 400);
    ASSERT_TRUE(Dialog().IsShowing());
    const std::vector<std::string> banks = Hits(4);
    // Going by the width formula checked below, Ocean takes 30 + 16 * 5 = 110. With the gap of 10
    // and the 430 of Oceanic Expanse Wide Deep, the row would need 550 of its 390.
    ASSERT_EQ(banks.size(), 1u) << "the second bank does not fit after the first";
    SmartComponent* row = Dialog().GetSection(4);
    ASSERT_EQ(row->GetSmartChildCount(), 1u);

    // Alone in its row, a result wider than the row is still shown.
    Dialog().Search("oceanic", 0, 0, 400);
    ASSERT_EQ(Hits(4), std::vector<std::string>{"Oceanic Expanse Wide Deep"});
    SearchResultComponent& wide = *Dialog().GetResults().front();
    // The name has 25 characters at 16 each, plus 30, which gives 430. That is also the minimum
    // width expected in the flex item, so the layout cannot shrink it to the row.
    EXPECT_EQ(wide.getWidth(), 30 + 16 * 25);
    EXPECT_GT(wide.getWidth(), row->getWidth());
    EXPECT_EQ(wide.getHeight(), SearchResultDialog::kItemHeight);
    EXPECT_TRUE(wide.isVisible());
    EXPECT_EQ(wide.GetFlexItem().mAlignSelf, 3);
    EXPECT_EQ(wide.GetFlexItem().mMargins[1], 10.0f);
    EXPECT_EQ(wide.GetFlexItem().mMaxHeight, 45.0f);
    EXPECT_EQ(wide.GetFlexItem().mMinWidth, 430.0f);
    EXPECT_EQ(wide.getName(), "Bank Oceanic Expanse Wide Deep Filter Result");
    EXPECT_EQ(wide.GetRoundedCornersSize(), 10.0f);
    EXPECT_TRUE(wide.getWantsKeyboardFocus());

    Dialog().Search("s", 0, 0, 400);
    // Indexed by section number, so entry 0 is only a filler. The search must not return a result
    // from a section above 4.
    const std::vector<std::string> words = {"", "type", "sub-type", "style", "bank"};
    for (const SearchResultComponent* result : Dialog().GetResults())
    {
        EXPECT_EQ(result->getTitle().toStdString(),
                  "Filter by " + words[static_cast<size_t>(result->GetSection())] + " : " +
                      result->GetEntry().GetName() + ". Press Enter to add this filter");
        // A result's index is its position in the whole list, not within its row. Selection by
        // index depends on the two agreeing.
        EXPECT_EQ(result->GetIndex(),
                  std::find(Dialog().GetResults().begin(), Dialog().GetResults().end(), result) -
                      Dialog().GetResults().begin());
    }
    // In a row, results follow each other with the gap, within the row.
    for (int section = 1; section <= 4; ++section)
    {
        SmartComponent* s = Dialog().GetSection(section);
        // Starts at the second child and compares it with the one before, so rows with one result
        // or none have nothing to check.
        for (size_t i = 1; i < s->GetSmartChildCount(); ++i)
        {
            EXPECT_NEAR(s->GetSmartChild(i)->getX(), s->GetSmartChild(i - 1)->getRight() + 10, 1);
            EXPECT_LT(s->GetSmartChild(i)->getRight(), s->getWidth());
        }
    }
}

// Counts the pixels of an area whose red, green and blue each differ by less than 40 from the
// colour, which takes in slightly blended text edges. The active and normal text colours have
// green 128 and 208, 80 apart, so no pixel can count for both.
int CountPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) < 40 &&
                std::abs(p.getGreen() - colour.getGreen()) < 40 &&
                std::abs(p.getBlue() - colour.getBlue()) < 40)
                ++count;
        }
    return count;
}

TEST_F(SearchResultTest, ActiveHitsAreDrawnInTheActiveColourAndAResizeHidesTheResults)
{
    Build();
    Activate(FilterEntry::kType, "Strings");
    Dialog().Search("str", 0, 0, 400);
    ASSERT_TRUE(Dialog().IsShowing());
    const juce::Image image = Paint(Dialog(), "search_result_dialog.png");
    const juce::Colour active(0xFFFF8000u);
    const juce::Colour normal(0xFFD0D0D0u);
    int checked = 0;
    for (const SearchResultComponent* result : Dialog().GetResults())
    {
        // The image was painted from the dialog, so the result's bounds are converted to the
        // dialog's coordinates before pixels are counted.
        const juce::Rectangle<int> area = Dialog().getLocalArea(result, result->getLocalBounds());
        // The category has to be compared too: a bank is also called Strings, and it must stay in
        // the normal colour when only the type is active.
        const bool isActive = result->GetEntry().GetCategory() == FilterEntry::kType &&
                              result->GetEntry().GetName() == "Strings";
        SCOPED_TRACE(result->getName().toStdString());
        EXPECT_EQ(CountPixels(image, area, active) > 20, isActive);
        EXPECT_EQ(CountPixels(image, area, normal) > 20, !isActive);
        EXPECT_GT(CountPixels(image, area, juce::Colour(0xFF203040u)), area.getWidth() * 10)
            << "on the item background";
        ++checked;
    }
    EXPECT_GE(checked, 3) << "the type, the bank and the subtype";

    // The size must differ from the current one, since JUCE reports no resize when the bounds stay
    // the same.
    mPage.Root().setSize(700, 520);
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(SearchResultTest, ArrowKeysStepThroughTheResultsAndUpGivesTheFocusBack)
{
    Build();
    Show();
    StartEditing();
    Type("s");
    ASSERT_TRUE(Dialog().IsShowing());
    const auto& results = Dialog().GetResults();
    // The sum of the four section limits: 3 + 2 + 3 + 2.
    ASSERT_EQ(results.size(), 10u);
    const auto first = [&](int section)
    {
        return static_cast<int32_t>(std::find_if(results.begin(), results.end(),
                                                 [section](const SearchResultComponent* r)
                                                 { return r->GetSection() == section; }) -
                                    results.begin());
    };
    // The rows are declared 1000 wide and the dialog 400, so a result can be placed in its row and
    // still end beyond the dialog's right edge. The arrow keys must pass over such results.
    const auto reachable = [&](int32_t i)
    {
        return Dialog()
                   .getLocalArea(results[static_cast<size_t>(i)],
                                 results[static_cast<size_t>(i)]->getLocalBounds())
                   .getRight() <= Dialog().getWidth();
    };
    const auto focused = [&] { return juce::Component::getCurrentlyFocusedComponent(); };

    Key(juce::KeyPress::downKey);
    ASSERT_TRUE(Dialog().HasSelection());
    EXPECT_EQ(Dialog().GetSelectedIndex(), 0);
    EXPECT_EQ(focused(), results[0]);
    EXPECT_EQ(results[0]->GetBackground().GetColour(), juce::Colour(0xFF3070C0u))
        << "the selected result shows the hover background";

    Key(juce::KeyPress::rightKey);
    EXPECT_EQ(Dialog().GetSelectedIndex(), 1);
    EXPECT_EQ(focused(), results[1]);
    EXPECT_EQ(results[0]->GetBackground().GetColour(), juce::Colour(0xFF203040u));
    Key(juce::KeyPress::rightKey);
    int32_t next = 2;
    // Finds the next result a user can see, whichever row it is in. This relies on some result
    // after index 2 lying within the dialog's width.
    while (!reachable(next))
        ++next;
    EXPECT_GT(next, 2) << "the third type lies beyond the dialog's width";
    EXPECT_EQ(Dialog().GetSelectedIndex(), next) << "skipped";
    // Going back, Left passes over the same unreachable result and lands on 1, not 2.
    Key(juce::KeyPress::leftKey);
    EXPECT_EQ(Dialog().GetSelectedIndex(), 1);

    Key(juce::KeyPress::downKey);
    EXPECT_EQ(Dialog().GetSelectedIndex(), first(2)) << "the subtypes' first";
    Key(juce::KeyPress::downKey);
    EXPECT_EQ(Dialog().GetSelectedIndex(), first(3)) << "the styles' first";
    Key(juce::KeyPress::upKey);
    EXPECT_EQ(Dialog().GetSelectedIndex(), first(2));
    // Up goes to the first result of the row above. The row was left from index 1, but that
    // position is not remembered.
    Key(juce::KeyPress::upKey);
    EXPECT_EQ(Dialog().GetSelectedIndex(), 0);
    Key(juce::KeyPress::upKey);
    EXPECT_FALSE(Dialog().HasSelection());
    EXPECT_EQ(focused(), &Bar());
    EXPECT_FALSE(Dialog().IsShowing()) << "the bar took the focus";

    // Return on the focused bar hands the focus to its editor: the results come back.
    Key(juce::KeyPress::returnKey);
    EXPECT_TRUE(Bar().GetEditor().hasKeyboardFocus(false));
    EXPECT_TRUE(Dialog().IsShowing());
}

TEST_F(SearchResultTest, ReturnAppliesTheHighlightedResultOrLoadsTheFirstPreset)
{
    Build();
    Show();
    TestSupport::SignalRecorder signals;
    signals.Connect(Bar(), {"FilterValidatedVoid"}, {"FilterValidated", "IsEmpty"});
    StartEditing();
    Type("str");
    ASSERT_TRUE(Dialog().IsShowing());
    ASSERT_EQ(Hits(1), std::vector<std::string>{"Strings"});
    Key(juce::KeyPress::downKey);
    // Drops the signals fired while typing, so the exact list below holds only what Return causes.
    signals.mFired.clear();
    Key(juce::KeyPress::returnKey);
    Dispatch(Bar().GetRefreshDelay() + 100);

    EXPECT_EQ(mPage.Controller().mTypesController.GetSelection(),
              std::vector<std::string>{"Strings"});
    ASSERT_EQ(Chips().GetShownCount(), 1);
    EXPECT_EQ(Chips().GetItem(0)->GetText(), "Strings");
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"FilterValidated(1)", "FilterValidated(0)",
                                                        "FilterValidatedVoid", "IsEmpty(1)"}));
    EXPECT_EQ(Bar().GetBoxText(), "");
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_EQ(mPage.Model().mCurrentRow, -1) << "nothing loaded";
    EXPECT_EQ(mView.mResultListFocusRequests, 1);

    // Without a highlighted result: the dialog hides and the first result is loaded.
    StartEditing();
    Type("pa");
    ASSERT_TRUE(Dialog().IsShowing());
    signals.mFired.clear();
    Key(juce::KeyPress::returnKey);
    Dispatch(Bar().GetRefreshDelay() + 100);
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"FilterValidated(1)", "FilterValidated(0)",
                                                        "FilterValidatedVoid"}));
    // Row 0 is now loaded, where applying a filter above left the row at -1. Both ways of pressing
    // Return move the focus to the result list, so the request count goes from 1 to 2.
    EXPECT_EQ(mPage.Model().mCurrentRow, 0);
    EXPECT_EQ(mView.mResultListFocusRequests, 2);

    // A mouse down on a result applies it.
    StartEditing();
    Type("bras");
    // The preset stores this type as Brass, but the hit and the selection both use the name Brass
    // & Winds.
    ASSERT_EQ(Hits(1), std::vector<std::string>{"Brass & Winds"});
    SearchResultComponent& brass = *Dialog().GetResults().front();
    // The event is handed straight to the result, and no mouse up follows: the press alone must
    // apply the filter.
    brass.mouseDown(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
        juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &brass, &brass,
        juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false));
    // The new type joins the Strings chosen earlier instead of replacing it, and comes first
    // although it was added last.
    EXPECT_EQ(mPage.Controller().mTypesController.GetSelection(),
              (std::vector<std::string>{"Brass & Winds", "Strings"}));
    // An index beyond the results is refused with false.
    EXPECT_FALSE(Bar().SelectResultByIndex(99));
}

TEST_F(SearchResultTest, EscapeHidesTheResultsThenRestoresTheTextFromBeforeEditing)
{
    Build();
    Show();
    StartEditing();
    Type("pad");
    ASSERT_TRUE(Dialog().IsShowing());
    // The first Escape only closes the results; text and focus stay, so the user can go on typing.
    // Only the second one gives up the edit.
    Key(juce::KeyPress::escapeKey);
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_EQ(Bar().GetEditor().getText(), "pad");
    EXPECT_TRUE(Bar().GetEditor().hasKeyboardFocus(false));
    Key(juce::KeyPress::escapeKey);
    // Waits past the refresh delay, so a search set off by the restored text would have had time
    // to reopen the dialog.
    Dispatch(Bar().GetRefreshDelay() + 100);
    EXPECT_EQ(Bar().GetEditor().getText(), "");
    EXPECT_EQ(Bar().GetBoxText(), "");
    EXPECT_FALSE(Dialog().IsShowing());
}

TEST_F(SearchResultTest, ADialogTornDownBeforeTheBarLeavesTheBarWorkingWithoutIt)
{
    Build();
    Show();
    // The GUI's teardown order is the document's: the dialog may go before the bar.
    mPage.Root().DeleteSmartChild(&Dialog());
    // The bar must drop its pointer when the dialog is deleted. From here on the test asks the bar
    // for it and no longer calls Dialog().
    EXPECT_EQ(Bar().GetResultDialog(), nullptr);
    StartEditing();
    Type("pad");
    EXPECT_EQ(Bar().GetEditor().getText(), "pad");
    // Without results to hide, Escape gives back the text from before editing.
    Key(juce::KeyPress::escapeKey);
    EXPECT_EQ(Bar().GetEditor().getText(), "");
    Type("bass");
    Key(juce::KeyPress::returnKey);
    EXPECT_EQ(Bar().GetResultDialog(), nullptr);
}

TEST_F(SearchResultTest, ANewSearchWhileAResultHasTheFocusMovesItToTheBar)
{
    Build();
    Show();
    StartEditing();
    Type("s");
    Key(juce::KeyPress::downKey);
    // Stops here if the focus never left the editor, since the focus check after the search would
    // then pass without proving anything.
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), Dialog().GetResults()[0]);
    Dialog().Search("pad", 0, 0, 400);
    EXPECT_TRUE(Bar().GetEditor().hasKeyboardFocus(false));
    for (const SearchResultComponent* result : Dialog().GetResults())
    {
        EXPECT_NE(Lower(result->GetEntry().GetName()).find("pad"), std::string::npos);
    }
    EXPECT_FALSE(Dialog().HasSelection());
}

TEST_F(SearchResultTest, BrokenDialogsAndMissingPartsFailWithTheirMessages)
{
    struct Case
    {
        std::string mXml;
        std::string mMessage;
    };

    std::string wrongType = PageXml();
    // A replace of length 0 inserts: a plain component with the dialog's title goes in front of
    // the dialog element, which is then erased. The 23 is the length of the closing tag, so the
    // cut includes it.
    wrongType.replace(wrongType.find("<search-result-dialog"), 0,
                      R"(<smartcomponent title="SearchResultDialog" x="0" y="0" w="4" h="4"/>)");
    wrongType.erase(wrongType.find("<search-result-dialog"),
                    wrongType.find("</search-result-dialog>") + 23 -
                        wrongType.find("<search-result-dialog"));
    // Leaving out a zone still keeps its row, placed directly in the column, so the Banks case
    // gets past the check for result rows and fails on zones alone. In the widths, "12+" ends
    // where an operand is due and "1 2x" has two numbers with no operator between them.
    const std::vector<Case> cases = {
        {wrongType, "Mandatory component SearchResultDialog has wrong type."},
        {PageXml(R"(cross="1")", DialogChildren("Style Filter Result")),
         "SearchResultDialog not all mandatory Results component have been found."},
        {PageXml(R"(cross="1")", DialogChildren("Banks Filter Zone")),
         "SearchResultDialog not all mandatory Zones component have been found."},
        {PageXml(R"(cross="1")", DialogChildren(), "",
                 std::string(kDialogColours) + R"( search-result-width="12+")"),
         "Unexpected end"},
        {PageXml(R"(cross="1")", DialogChildren(), "",
                 std::string(kDialogColours) + R"( search-result-width="1 2x")"),
         "Unknown character or missing operator"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMessage);
        std::string error;
        try
        {
            Build(c.mXml);
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        // If Build does not throw, error stays empty, the message is not found in it and the case
        // fails.
        EXPECT_NE(error.find(c.mMessage), std::string::npos) << error;
    }

    // An arithmetic width over the builder's constants, truncated.
    Build(PageXml(R"(cross="1")", DialogChildren(), "",
                  std::string(kDialogColours) + R"( search-result-width="601 / 2")"));
    // 601 / 2 is 300.5. The odd number matters: rounding up would give 301.
    EXPECT_EQ(Dialog().GetResultWidth(), 300);
    Dialog().Search("s", 0, 0, 50);
    // The width from the XML wins over the 50 passed to Search.
    EXPECT_EQ(Dialog().getWidth(), 300);

    // Keys while the result list is missing: logged, unhandled.
    std::string noList = PageXml();
    // Cuts the last five characters, Body and the quote, and appends Other and a quote, which
    // gives "PRL Other". The title and the attribute referring to it change together, so the page
    // still builds and only the lookup of the list by its usual title fails.
    for (const std::string old : {"title=\"PRL Body\"", "attached_comp=\"PRL Body\""})
        noList.replace(noList.find(old), old.size(), old.substr(0, old.size() - 5) + "Other\"");
    Build(noList);
    TestSupport::LogCapture log;
    // Called directly on the bar, so no window or focus is needed.
    EXPECT_FALSE(Bar().HandleKey(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error,
                             "Missing components in SmartSearchBarPresetBrowser::keyPressed."));
    EXPECT_THROW(JuceKestavoLib::SearchCategoryName(9), std::runtime_error);
    EXPECT_EQ(JuceKestavoLib::SearchCategoryName(5), "Store (Bank)");
}
} // namespace
