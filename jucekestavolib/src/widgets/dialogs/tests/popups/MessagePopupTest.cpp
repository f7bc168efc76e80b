/*
 * Builds message popups from XML and checks how they find their children, dress themselves by
 * type, size themselves to a message and react to clicks. A test builds the tree, fetches the
 * popup by its title, sets type, message or button slots, opens it and clicks. SetType() resets
 * the buttons, so whatever a test wants on them is set after it. The popup's height follows from a
 * fixed part, its height in the XML less that of the message, plus the message's current height.
 */
#include "FrameTestSupport.h"
#include "LogCapture.h"
#include "lookandfeel/ALookAndFeel.h"
#include "widgets/dialogs/PopupsHelper.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::FrameTest;
using JuceKestavoLib::IMessagePopup;
using JuceKestavoLib::PopupsHelper;

namespace
{
// A 300 × 200 popup: title row, message 40 high at y 50, three buttons 30 from the bottom and a
// checkbox row.
std::string PopupXml(const std::string& name = "Main MessagePopup",
                     const std::string& attributes = "", bool withTitle = true)
{
    // Every child's title starts with the popup's own, as in "Main MessagePopup Title", since that
    // is how the popup finds it. The attributes are pasted into the tag as they are and must be
    // well-formed XML. Leaving out the title takes away a mandatory child.
    std::string xml = "<root w=\"600\" h=\"400\"><message-popup title=\"" + name +
                      "\" w=\"300\" h=\"200\" " + attributes + ">";
    if (withTitle)
    {
        xml += "<smartcomponent title=\"" + name + " Title\" x=\"40\" y=\"0\" w=\"200\" h=\"30\"/>";
    }
    xml += "<smartcomponent title=\"" + name +
           " Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
           "<smartcomponent title=\"" +
           name +
           " Message\" x=\"20\" y=\"50\" w=\"260\" h=\"40\"/>"
           "<ibutton title=\"" +
           name +
           " Buttons 1\" x=\"10\" y=\"170\" w=\"80\" h=\"20\"/>"
           "<ibutton title=\"" +
           name +
           " Buttons 2\" x=\"110\" y=\"170\" w=\"80\" h=\"20\"/>"
           "<ibutton title=\"" +
           name +
           " Buttons 3\" x=\"210\" y=\"170\" w=\"80\" h=\"20\"/>"
           "<smartcomponent title=\"" +
           name +
           " Checkbox Container\" x=\"10\" y=\"120\" w=\"200\" h=\"20\">"
           "<ibutton title=\"" +
           name +
           " Checkbox\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
           "<smartcomponent title=\"" +
           name +
           " Checkbox Text\" x=\"30\" y=\"0\" w=\"100\" h=\"20\"/>"
           "</smartcomponent>"
           "</message-popup></root>";
    return xml;
}

class MessagePopupTest : public ::testing::Test
{
protected:
    // The returned reference points into mTree, so it is good only as long as the tree keeps this
    // popup.
    MessagePopup& Build(const std::string& attributes = "")
    {
        mTree.Build(PopupXml("Main MessagePopup", attributes));
        return mTree.Get<MessagePopup>("Main MessagePopup");
    }

    // Slots count from 0 but the titles in the XML from 1, so slot 0 is "Buttons 1". The slot's
    // button must exist, as the pointer is dereferenced without a check.
    IButton& ButtonOf(MessagePopup& popup, size_t slot)
    {
        return *popup.GetButtonSlot(slot).mButton;
    }

    // Declared before mTree, so the tree's components are destroyed while JUCE is still running.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestGui mTree;
};
} // namespace

TEST_F(MessagePopupTest, ThePopupFindsItsChildrenByItsNameAndOpensDarkeningTheParent)
{
    MessagePopup& popup = Build();
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(popup.GetTitle(), nullptr);
    EXPECT_EQ(popup.GetTitle()->getName(), "Main MessagePopup Title");
    EXPECT_EQ(popup.GetMessage()->getName(), "Main MessagePopup Message");
    EXPECT_EQ(popup.GetSeparator(), nullptr) << "optional";
    EXPECT_NE(popup.GetCheckbox(), nullptr);
    EXPECT_EQ(popup.GetFlags(),
              ATopLevelComponent::kDarkeningParent | ATopLevelComponent::kCenterOnOpening);
    // The fixed part is the popup's height without its message: 200 - 40 = 160.
    EXPECT_EQ(popup.GetFixedHeight(), 160);
    EXPECT_EQ(popup.GetTitle()->GetText(), "Info") << "type 6 after the children are found";
}

TEST_F(MessagePopupTest, NamesWithoutTheTypeWordAndMissingChildrenFailTheBuild)
{
    // The children are complete here, so the name alone makes the build fail. The second case
    // turns this round: a proper name, but no title child.
    EXPECT_EQ(mTree.BuildError(PopupXml("Popup")),
              "Popup title must have the format \"<some optional string> MessagePopup\"");
    TestGui other;
    EXPECT_EQ(other.BuildError(PopupXml("Lone MessagePopup", "", false)),
              "Missing mandatory component in IMessagePopup");
}

TEST_F(MessagePopupTest, TypesGiveTheirTitleAndIcon)
{
    MessagePopup& popup = Build();
    // Types 0 and 1 have a title and a glyph of their own. The others share one glyph, and numbers
    // off the ends such as -3 fall back to "Info". One popup goes through all rows, so each
    // SetType() has to replace what the row before left behind.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "Save", "\xEE\xA8\x9C"}, {1, "Delete", "\xEE\xA8\x8A"}, {2, "Info", "\xEE\xA4\x8E"},
        {3, "Info", "\xEE\xA4\x8E"}, {4, "Error", "\xEE\xA4\x8E"},  {5, "Warning", "\xEE\xA4\x8E"},
        {6, "Info", "\xEE\xA4\x8E"}, {-3, "Info", "\xEE\xA4\x8E"},
    };
    for (const auto& [type, title, glyph] : cases)
    {
        popup.SetType(type);
        EXPECT_EQ(popup.GetTitle()->GetText(), title) << type;
        EXPECT_EQ(popup.GetTitleIcon()->GetText(), glyph) << type;
    }
}

TEST_F(MessagePopupTest, TheIconFontDrawsThePopupGlyphs)
{
    // A glyph the font lacks would leave an icon blank without any error, so the outlines
    // themselves are examined.
    const juce::Font font = JuceKestavoLib::ALookAndFeel::GetInstance().GetSymbolFont();
    for (const char* glyph : {"\xEE\xA4\x8E", "\xEE\xA8\x9C", "\xEE\xA8\x8A", "\xEE\xA4\x85"})
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions(juce::String::fromUTF8(glyph), glyphs, offsets);
        // The single glyph index is used just below, so anything but one glyph has to stop the
        // test.
        ASSERT_EQ(glyphs.size(), 1);
        juce::Path outline;
        ASSERT_TRUE(font.getTypefacePtr()->getOutlineForGlyph(glyphs[0], outline));
        EXPECT_FALSE(outline.isEmpty()) << glyph;
    }
    // Released in the test body, while mGui still keeps JUCE initialised.
    JuceKestavoLib::ALookAndFeel::ReleaseInstance();
}

TEST_F(MessagePopupTest, AfterSetTypeOnlyTheFirstPresentButtonShowsReadsOkAndCloses)
{
    MessagePopup& popup = Build();
    // Both lines put the buttons into the state opposite to the one expected, so that the checks
    // below prove SetType() resets text and visibility.
    ButtonOf(popup, 1).SetText("Cancel");
    ButtonOf(popup, 2).setVisible(true);
    popup.SetType(IMessagePopup::kTypeWarning);
    EXPECT_TRUE(ButtonOf(popup, 0).isVisible());
    EXPECT_FALSE(ButtonOf(popup, 1).isVisible());
    EXPECT_FALSE(ButtonOf(popup, 2).isVisible());
    EXPECT_EQ(ButtonOf(popup, 0).GetText(), "Ok");
    EXPECT_EQ(ButtonOf(popup, 1).GetText(), "");
    EXPECT_FALSE(popup.GetMessage()->isVisible());

    popup.OpenComponent();
    ASSERT_TRUE(popup.isVisible());
    // The test sets no callback on this slot; a click then simply closes the popup.
    Click(ButtonOf(popup, 0));
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(MessagePopupTest, ACallbackAnsweringFalseOrASlotThatDoesNotCloseKeepsThePopupOpen)
{
    MessagePopup& popup = Build();
    popup.OpenComponent();
    int calls = 0;
    // Closing needs two things, an answer of true and a slot with mCloses set. Here the answer
    // alone prevents it.
    popup.GetButtonSlot(0).mCallback = [&calls]
    {
        ++calls;
        return false;
    };
    Click(ButtonOf(popup, 0));
    EXPECT_TRUE(popup.isVisible());
    // This callback answers true, so that mCloses is the only thing left to keep the popup open.
    popup.GetButtonSlot(0).mCallback = [&calls]
    {
        ++calls;
        return true;
    };
    popup.GetButtonSlot(0).mCloses = false;
    Click(ButtonOf(popup, 0));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(calls, 2) << "called in any case";
}

TEST_F(MessagePopupTest, AThrowingCallbackIsLoggedAndThePopupStaysOpen)
{
    TestSupport::LogCapture capture;
    MessagePopup& popup = Build();
    popup.OpenComponent();
    // The explicit bool is needed, as a lambda that only throws would be deduced as void. The
    // exception must not come out of Click(), and it keeps the popup open just as an answer of
    // false does.
    popup.GetButtonSlot(0).mCallback = []() -> bool { throw std::runtime_error("disk full"); };
    Click(ButtonOf(popup, 0));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "disk full")) << capture.Dump();
}

TEST_F(MessagePopupTest, TheCheckboxCallbackRunsBeforeClosingForListedButtonsWhileTicked)
{
    MessagePopup& popup = Build();
    std::vector<std::string> journal;
    // Sets the popup up afresh for each round, since the click of the round before has closed it.
    auto configure = [&](bool ticked)
    {
        // Has to come first: SetType() hides every button but the first, so the second is shown
        // again after it.
        popup.SetType(IMessagePopup::kTypeSave);
        for (size_t i = 0; i < 2; ++i)
        {
            ButtonOf(popup, i).ShowComponent();
            // The index is captured by value, because the callback runs long after the loop
            // variable is gone.
            popup.GetButtonSlot(i).mCallback = [&journal, i]
            {
                journal.push_back("button " + std::to_string(i));
                return true;
            };
        }
        popup.SetCheckboxInUse(true);
        popup.GetCheckbox()->SetToggleState(ticked);
        // The list names the slots whose click runs the checkbox callback, here slot 0 only. The
        // callback notes whether the popup is visible at that moment, which shows that it runs
        // before the closing.
        popup.SetCheckboxCallback(
            [&journal, &popup]
            { journal.push_back(popup.isVisible() ? "checkbox, open" : "checkbox, closed"); },
            {0});
        popup.OpenComponent();
    };
    // The rounds are ticked and listed, ticked but not listed, and listed but not ticked. Only the
    // first adds a checkbox entry, and it comes after the button's own.
    configure(true);
    Click(ButtonOf(popup, 0));
    configure(true);
    Click(ButtonOf(popup, 1));
    configure(false);
    Click(ButtonOf(popup, 0));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"button 0", "checkbox, open", "button 1", "button 0"}));
}

TEST_F(MessagePopupTest, WithoutAutoResizeALongMessageKeepsBothHeights)
{
    MessagePopup& popup = Build("auto-resize=\"false\"");
    // A text this long needs far more than 40 in height at a width of 260, so unchanged heights
    // prove that nothing was resized.
    popup.SetMessage(std::string(2000, 'x'));
    EXPECT_EQ(popup.getHeight(), 200);
    EXPECT_EQ(popup.GetMessage()->getHeight(), 40);
}

TEST_F(MessagePopupTest, OneLineGivesFifteenPercentOfTheFixedHeightPlusTheTextHeight)
{
    // The fixed part is 140 - 40 = 100 here, which makes its 15 percent an even 15. The button at
    // y 110 sits 30 above the bottom.
    mTree.Build(R"(<root w="600" h="400">
        <message-popup title="Main MessagePopup" w="300" h="140">
            <smartcomponent title="Main MessagePopup Title" w="200" h="30"/>
            <smartcomponent title="Main MessagePopup Message" x="20" y="35" w="260" h="40"/>
            <ibutton title="Main MessagePopup Buttons 1" x="10" y="110" w="80" h="20"/>
        </message-popup>
    </root>)");
    auto& popup = mTree.Get<MessagePopup>("Main MessagePopup");
    ASSERT_EQ(popup.GetFixedHeight(), 100);
    SmartComponent& message = *popup.GetMessage();
    // Lays the same text out in the message's font and width of 260, so the expected height does
    // not depend on the fonts of the machine.
    juce::AttributedString text;
    text.setJustification(juce::Justification::centred);
    text.append("A short line.", message.GetTextPart().GetFont());
    juce::TextLayout layout;
    layout.createLayout(text, 260.0f);
    popup.SetMessage("A short line.");
    // The cast drops the fraction of the sum: a text height of 18.4 gives 33.4 and so a message of
    // 33, a popup of 133 and a button moved to y 103.
    EXPECT_EQ(message.getHeight(), static_cast<int>(15.0f + layout.getHeight()));
    EXPECT_EQ(popup.getHeight(), message.getHeight() + 100);
    EXPECT_EQ(popup.getHeight() - popup.GetButtonSlot(0).mButton->getY(), 30)
        << "the buttons keep their distance to the bottom";
}

TEST_F(MessagePopupTest, EveryMessageKeepsTheMessageFontSize)
{
    // Title and message are enough for the build to succeed; buttons and title icon can be left
    // out.
    mTree.Build(R"(<root w="600" h="400">
        <message-popup title="Main MessagePopup" w="300" h="140">
            <smartcomponent title="Main MessagePopup Title" w="200" h="30"/>
            <smartcomponent title="Main MessagePopup Message" x="20" y="35" w="260" h="40"
                            fontsize="26"/>
        </message-popup>
    </root>)");
    auto& popup = mTree.Get<MessagePopup>("Main MessagePopup");
    SmartComponent& message = *popup.GetMessage();
    ASSERT_FLOAT_EQ(message.GetTextPart().GetFontSize(), 26.0f);
    // The same popup takes every text in turn, so a size changed by one message, the empty one
    // included, would show up in the next rounds.
    for (const char* text : {"One.", "", "Two, a little longer.", "Three."})
    {
        popup.SetType(IMessagePopup::kTypeInfo);
        message.SetText(text);
        popup.SetMessage(text);
        EXPECT_FLOAT_EQ(message.GetTextPart().GetFontSize(), 26.0f) << text;
    }
}

TEST_F(MessagePopupTest, AHundredKilobyteMessageWithoutLineBreaksLaysOutWithinInt)
{
    MessagePopup& popup = Build();
    std::string words;
    // "word " has 5 bytes, so the loop ends after 20480 rounds at exactly 102400 bytes.
    while (words.size() < 100 * 1024)
    {
        words += "word ";
    }
    // The first text is one single word without a place to wrap, the second wraps at its spaces.
    // An overflow of the height would break the positive value or the sum with the fixed 160.
    for (const std::string& message : {std::string(100 * 1024, 'w'), words})
    {
        popup.SetMessage(message);
        const int messageHeight = popup.GetMessage()->getHeight();
        EXPECT_GT(messageHeight, 0);
        EXPECT_EQ(popup.getHeight(), messageHeight + 160);
    }
    // The words were the last text set, so this height belongs to them.
    EXPECT_GT(popup.GetMessage()->getHeight(), 10000) << "the words wrap into many lines";
}

TEST_F(MessagePopupTest, ShowInfoPopupWithAnEmptyMessageShowsTitleAndOk)
{
    MessagePopup& popup = Build();
    PopupsHelper helper;
    // Called before InitPopups(), when the helper has no popup to show; the call must pass without
    // effect.
    helper.ShowInfoPopup("Nothing", "there is no popup yet");
    // The helper asks for the plain name "MessagePopup", which the lookup maps to the tree's "Main
    // MessagePopup". It answers null for other names, so the helper has to cope with popups that
    // do not exist.
    helper.InitPopups(
        [this](const std::string& name) -> SmartComponent* {
            return name == "MessagePopup" ? &mTree.Get<MessagePopup>("Main MessagePopup") : nullptr;
        });
    ASSERT_EQ(helper.GetMessagePopup(), &popup);
    helper.ShowInfoPopup("Saved", "");
    // The helper opens the popup itself; no OpenComponent() is needed here.
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle()->GetText(), "Saved");
    EXPECT_FALSE(popup.GetMessage()->isVisible());
    EXPECT_TRUE(ButtonOf(popup, 0).isVisible());
    EXPECT_EQ(ButtonOf(popup, 0).GetText(), "Ok");
    Click(ButtonOf(popup, 0));
    EXPECT_FALSE(popup.isVisible());
}
