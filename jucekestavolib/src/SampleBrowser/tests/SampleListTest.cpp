/*
 * Tests the sample list on its own, with a recording owner in place of the browser. Files are
 * written into a bank folder, SetFolder turns them into rows, and the tests then read the rows,
 * paint the list into an image or send it keys and clicks. The list does not carry out a choice or
 * a deletion itself: it reports to the owner, whose recorded calls, in order, are what the input
 * tests compare. Selection is set from outside through SelectItem, except for the arrow keys,
 * which also move it.
 */
#include "SampleBrowserFixture.h"

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;

namespace
{
using Strings = std::vector<std::string>;

class SampleListTest : public SampleBrowserFixture
{
protected:
    SampleList& Samples(const std::string& attributes = "")
    {
        SampleList& list = BuildSampleList(attributes);
        // This is the text of the extra first row, which appears only when the last argument of
        // SetFolder is true.
        list.SetDefaultSampleText("Default Sample");
        return list;
    }

    /** The list painted on its own (rows included) into an image of its size. */
    static juce::Image Picture(SampleList& list)
    {
        return list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    }
};

// The wildcard is split at semicolons, empty pieces are dropped and extensions are lowered, so
// "*.WAV;;*.aif" gives .wav and .aif. File names are compared without regard to case, which lets
// a.Wav in. The folder d.wav has a matching name but is no file, so it gets no row.
TEST_F(SampleListTest, TheWildcardGivesLowerCaseExtensionsAndOnlyAcceptedFilesAreRows)
{
    const std::string a = File("Bank/a.Wav");
    const std::string b = File("Bank/b.aif");
    File("Bank/c.mp3");
    Folder("Bank/d.wav");
    SampleList& list = Samples(R"(wildcard="*.WAV;;*.aif")");
    EXPECT_EQ(list.GetAcceptedExtensions(), (Strings{".wav", ".aif"}));
    list.SetFolder(Folder("Bank"), true, false, false);
    EXPECT_EQ(Names(list), (Strings{a, b}));
    EXPECT_EQ(Texts(list), (Strings{"a", "b"}));
}

// A wildcard with nothing but separators parses to an empty list, whereas leaving the attribute
// out gives .wav.
TEST_F(SampleListTest, TheWildcardDefaultsToWavFiles)
{
    EXPECT_EQ(SampleList::ParseWildcard("*.wav"), (Strings{".wav"}));
    EXPECT_EQ(SampleList::ParseWildcard(";;"), Strings{});
    SampleList& list = Samples();
    EXPECT_EQ(list.GetAcceptedExtensions(), (Strings{".wav"}));
    EXPECT_EQ(list.GetItemHeight(), 30.0f);
    EXPECT_EQ(list.GetSampleType(), "sample");
}

TEST_F(SampleListTest, RowsSortByBytesAfterTheDefaultRow)
{
    const std::string upper = File("Bank/B.wav");
    const std::string lower = File("Bank/a.wav");
    const std::string first = File("Bank/0.wav");
    SampleList& list = Samples();
    list.SetFolder(Folder("Bank"), true, false, true);
    // Byte order puts digits before capitals and capitals before small letters: 0 (0x30), B
    // (0x42), a (0x61). The default row stays in front whatever its text.
    EXPECT_EQ(Names(list), (Strings{"Default Sample", first, upper, lower}));
    EXPECT_TRUE(Row(list, 0).IsDefaultEntry());
    EXPECT_TRUE(Row(list, 0).IsProtected());
    EXPECT_EQ(Row(list, 0).GetRemoveButton(), nullptr);
    EXPECT_EQ(Row(list, 0).GetContainer(), nullptr);
    EXPECT_FALSE(Row(list, 1).IsDefaultEntry());
    EXPECT_EQ(Row(list, 1).GetContainer(), &list);
    EXPECT_NE(Row(list, 1).GetRemoveButton(), nullptr);

    // The third argument protects the rows, which then have no remove button. Without the default
    // row the first file moves up to index 0.
    list.SetFolder(Folder("Bank"), true, true, false);
    EXPECT_EQ(Names(list), (Strings{first, upper, lower}));
    EXPECT_EQ(Row(list, 0).GetRemoveButton(), nullptr) << "protected";
}

TEST_F(SampleListTest, ARowShowsTheStemOnceTheListIsLaidOut)
{
    const std::string piano = File("Bank/piano.wav");
    SampleList& list = Samples(R"(item-height="20")");
    list.SetFolder(Folder("Bank"), true, false, false);
    EXPECT_EQ(Texts(list), (Strings{"piano"}));
    EXPECT_FALSE(list.GetRowStyle().mShowExtension);
    EXPECT_EQ(Row(list, 0).getBounds(), juce::Rectangle<int>(0, 0, 290, 20));
    EXPECT_EQ(list.getHeight(), 40);
    // The folder part is dropped in both cases; the flag decides only whether the extension stays.
    EXPECT_EQ(SampleBrowserItem::DisplayText("folder/a.b", false), "a");
    EXPECT_EQ(SampleBrowserItem::DisplayText("folder/a.b", true), "a.b");
}

TEST_F(SampleListTest, SelectionColoursTheRowsOfTheName)
{
    // Two files with the same stem show the same text, and SelectItem matches that text. Both rows
    // are coloured, while the index can name just one of them: 1, the later.
    File("Bank/a.wav");
    File("Bank/a.aif");
    File("Bank/b.wav");
    SampleList& list = Samples(R"(wildcard="*.wav;*.aif" text-color="#FF808080"
                                  text-color-selected="#FFFF0000")");
    list.SetFolder(Folder("Bank"), true, false, false);
    ASSERT_EQ(Texts(list), (Strings{"a", "a", "b"}));
    const juce::uint32 normal = 0xFF808080u;
    const juce::uint32 selected = 0xFFFF0000u;
    auto colours = [&list]
    {
        std::vector<juce::uint32> argb;
        for (const auto& row : list.GetRows())
        {
            argb.push_back(row->GetTextPart().GetColour().getARGB());
        }
        return argb;
    };

    list.SelectItem("a");
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{selected, selected, normal}));
    EXPECT_EQ(list.GetSelectedIndex(), 1u) << "the later match";
    EXPECT_EQ(list.GetSelectedName(), "a");

    list.SelectItem("nothing");
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{normal, normal, normal}));
    EXPECT_EQ(list.GetSelectedIndex(), SampleBrowserList::kNoIndex);

    // Something is selected first, so that the empty name has a selection to undo.
    list.SelectItem("b");
    list.SelectItem("");
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{normal, normal, normal}));
    EXPECT_EQ(list.GetSelectedName(), "");
    EXPECT_EQ(list.GetSelectedIndex(), SampleBrowserList::kNoIndex);
}

TEST_F(SampleListTest, TheSelectedRowsLinesAreDrawnInTheSelectedColour)
{
    File("Bank/a.wav");
    File("Bank/b.wav");
    File("Bank/c.wav");
    SampleList& list = Samples(R"(item-height="30" border="1" border-thickness="2"
                                  border-color="#00000000" text-color="#FF0000FF"
                                  text-color-selected="#FF00FF00")");
    list.SetFolder(Folder("Bank"), true, false, false);
    ASSERT_EQ(list.GetRows().size(), 3u);
    // The border colour is fully transparent, and the lines are then expected in the text colour
    // at alpha 26, about a tenth of 255.
    const juce::Colour line = juce::Colour(0xFF0000FFu).withAlpha(static_cast<juce::uint8>(26));
    const juce::Colour lit(0xFF00FF00u);

    struct Case
    {
        const char* mSelected;
        std::vector<bool> mLit; // the lines at y 0, 30, 60 and the closing one at 90
    };

    // A selected row lights the line above and the line below it. Row b is index 1 and 30 pixels
    // high, so its lines are at 30 and 60; c has 60 and the closing line at 90. The empty name
    // comes last to show that the lines return to normal.
    const Case cases[] = {
        {"b", {false, true, true, false}},
        {"c", {false, false, true, true}},
        {"", {false, false, false, false}},
    };
    for (const Case& row : cases)
    {
        list.SelectItem(row.mSelected);
        const juce::Image picture = Picture(list);
        for (int i = 0; i < 4; ++i)
        {
            const juce::Colour pixel = picture.getPixelAt(280, 30 * i);
            const juce::Colour expected = row.mLit[static_cast<size_t>(i)] ? lit : line;
            // Green alone tells the colours apart, 255 when lit and 0 otherwise. Alpha may differ
            // by 1 because of rounding in the image.
            EXPECT_EQ(pixel.getGreen(), expected.getGreen()) << row.mSelected << " line " << i;
            EXPECT_NEAR(pixel.getAlpha(), expected.getAlpha(), 1) << row.mSelected << " " << i;
            EXPECT_EQ(picture.getPixelAt(280, 30 * i + 1).getAlpha(), pixel.getAlpha())
                << "2 pixels high";
            EXPECT_EQ(picture.getPixelAt(280, 30 * i + 2).getAlpha(), 0) << "only 2 high";
        }
    }
}

TEST_F(SampleListTest, ABorderThinnerThanAPixelDrawsNoLine)
{
    File("Bank/a.wav");
    SampleList& list = Samples(R"(border="1" border-thickness="0.5" border-color="#00000000"
                                  text-color="#FF0000FF")");
    list.SetFolder(Folder("Bank"), true, false, false);
    // The row is selected so that the test also covers the selected lines, which must stay undrawn
    // as well.
    list.SelectItem("a");
    const juce::Image picture = Picture(list);
    EXPECT_EQ(picture.getPixelAt(280, 0).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(280, 30).getAlpha(), 0);
}

TEST_F(SampleListTest, KeysStepReportAndCloseAndAnswerHandled)
{
    const std::string a = File("Bank/a.wav");
    const std::string b = File("Bank/b.wav");
    SampleList& list = Samples();
    list.SetFolder(Folder("Bank"), true, false, false);
    const juce::KeyPress ret(juce::KeyPress::returnKey);
    // Return is answered as handled even when there is no selection to pass on, so the key does
    // not travel further.
    EXPECT_TRUE(list.keyPressed(ret)) << "nothing selected: nothing done";
    EXPECT_TRUE(mOwner.mCalls.empty());
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(list.GetSelectedIndex(), 0u);
    // There is no row above a, so this press reports nothing; that is why four arrow presses give
    // three reports, a, b and a. The last one comes from stepping down past b to the first row.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(list.GetSelectedIndex(), 0u) << "wrapped";
    // SelectItem moves the selection without telling the owner. Return then passes on the selected
    // name b, unlike a double click, which passes the path of the row.
    list.SelectItem("b");
    EXPECT_TRUE(list.keyPressed(ret));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(mOwner.mCalls, (Strings{"OnSampleChosen " + a, "OnSampleChosen " + b,
                                      "OnSampleChosen " + a, "CloseBrowser b", "OnLeftKey"}));
}

TEST_F(SampleListTest, ClicksChooseAndADoubleClickClosesTheBrowser)
{
    const std::string a = File("Bank/a.wav");
    SampleList& list = Samples();
    list.SetFolder(Folder("Bank"), true, false, true);
    Click(Row(list, 0));
    Click(Row(list, 1));
    // The handler is called directly, without the clicks that would come before it, so the double
    // click adds a CloseBrowser call but no further choice.
    Row(list, 1).mouseDoubleClick(MouseAt(Row(list, 1), 5.0f, 5.0f, 2));
    EXPECT_EQ(mOwner.mCalls, (Strings{"OnSampleChosen Default Sample default",
                                      "OnSampleChosen " + a, "CloseBrowser " + a}));
    EXPECT_EQ(list.GetSelectedIndex(), SampleBrowserList::kNoIndex)
        << "the owner selects again once the parameter changed";
}

TEST_F(SampleListTest, ConfirmedDeletionGoesToTheOwnerAndCancelDoesNothing)
{
    const std::string a = File("Bank/piano.wav");
    SampleList& list = Samples(R"(sample-type="impulse")");
    list.SetFolder(Folder("Bank"), true, false, false);
    // The remove button opens the popup and does not choose the row as a click elsewhere on it
    // would: no call reaches the owner until Ok is pressed. The message uses the sample-type
    // attribute and the stem, while DeleteSample gets the full path.
    Click(*Row(list, 0).GetRemoveButton());
    JuceKestavoLib::MessagePopup& popup = Popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle()->GetText(), "Delete");
    EXPECT_EQ(popup.GetMessage()->GetText(),
              "Are you sure you want to delete impulse piano ? This will affect all presets using "
              "this impulse.\nIf this impulse was used in the current preset, it will be removed "
              "as well.");
    EXPECT_EQ(popup.GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(popup.GetButtonSlot(1).mButton->GetText(), "Cancel");
    Click(*popup.GetButtonSlot(1).mButton);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(mOwner.mCalls.empty());

    Click(*Row(list, 0).GetRemoveButton());
    ASSERT_TRUE(popup.isVisible());
    Click(*popup.GetButtonSlot(0).mButton);
    EXPECT_EQ(mOwner.mCalls, (Strings{"DeleteSample " + a}));
}

TEST_F(SampleListTest, AFolderIsReadUpToTheCap)
{
    const std::string bank = Folder("Big");
    // The loop runs up to and including the cap, which makes one file too many. The files are
    // .txt, so the cap counts folder entries before any filter by extension. Reaching it is logged
    // once and is not reported as an error.
    for (size_t i = 0; i <= SampleBrowserList::kMaxFolderEntries; ++i)
    {
        std::ofstream(bank + "/" + std::to_string(i) + ".txt");
    }
    TestSupport::LogCapture log;
    std::error_code error;
    const auto entries = SampleBrowserList::ListFolder(bank, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(entries.size(), SampleBrowserList::kMaxFolderEntries);
    EXPECT_EQ(log.Count("entries: the others are not listed"), 1u) << log.Dump();
}
} // namespace
