/*
 * Builds sample lists and folder explorers from markup, drives them with clicks and key presses,
 * and checks their rows, selections, painted pixels and reports to the owner. Files have to exist
 * before SetFolder, because that call reads the disk and makes the rows. One recording owner
 * serves all lists of a test, and emptying its log between steps ties a report to the step that
 * caused it. No browser stands above the lists here, so a cue or choice sent to the owner does not
 * come back as a selection unless the test calls SelectItem itself. The explorer tests derive from
 * the list fixture and share its helpers.
 */
#include "SampleBrowser/NewSampleList.h"

#include "SampleBrowser/SampleFolderExplorer.h"
#include "SampleBrowserFixture.h"

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;
using JuceKestavoLib::NewSampleBrowserItem;
using JuceKestavoLib::NewSampleBrowserList;
using JuceKestavoLib::NewSampleList;
using JuceKestavoLib::SampleFolderExplorer;

namespace
{
using Strings = std::vector<std::string>;

/** Records what a new sample list tells its owner, in order. */
class RecordingSampleOwner : public NewSampleList::Owner
{
public:
    void OnLeftKey() override { mCalls.push_back("OnLeftKey"); }

    void OnSampleChosen(const std::string& path, bool none, int64_t depth) override
    {
        // The word none stands between path and depth for the no-sample row alone: "OnSampleChosen
        // x none 0" against "OnSampleChosen <path> 0". Tests compare these strings exactly, so the
        // spacing matters.
        mCalls.push_back("OnSampleChosen " + path + (none ? " none " : " ") +
                         std::to_string(depth));
    }

    void OnSampleCued(const std::string& path, int64_t depth) override
    {
        mCalls.push_back("OnSampleCued " + path + " " + std::to_string(depth));
    }

    void DeleteSample(const std::string& path) override
    {
        mCalls.push_back("DeleteSample " + path);
    }

    void OnSampleDoubleClicked(const std::string& path) override
    {
        mCalls.push_back("OnSampleDoubleClicked " + path);
    }

    /** The calls so far, forgotten. */
    Strings Take() { return std::exchange(mCalls, {}); }

    // Read directly where a test expects silence; unlike Take, that leaves the log as it is.
    Strings mCalls;
};

// Plain keys without modifiers. The tests hand them straight to keyPressed, so no window or
// keyboard focus is needed.
const juce::KeyPress kUp(juce::KeyPress::upKey);
const juce::KeyPress kDown(juce::KeyPress::downKey);
const juce::KeyPress kLeft(juce::KeyPress::leftKey);
const juce::KeyPress kRight(juce::KeyPress::rightKey);
const juce::KeyPress kReturn(juce::KeyPress::returnKey);

// Plays a whole double click at the component's centre: a first click, a second press and release,
// then mouseDoubleClick. A row that acts on a click has therefore acted twice before the double
// click arrives, which is why expected logs begin with two equal cue or choice lines.
void DoubleClick(juce::Component& component)
{
    Click(component);
    const float x = static_cast<float>(component.getWidth()) / 2.0f;
    const float y = static_cast<float>(component.getHeight()) / 2.0f;
    component.mouseDown(MouseAt(component, x, y, 2));
    component.mouseUp(MouseAt(component, x, y, 2));
    component.mouseDoubleClick(MouseAt(component, x, y, 2));
}

// Keeps the helpers that build a list of either kind and look into its rows, together with the
// owner that listens to it.
class NewSampleListTest : public SampleBrowserFixture
{
protected:
    // Builds a single 300 x 100 element and returns it as List, which has to be the type the tag
    // produces. The attributes are pasted in as they are; the blank before them is already in the
    // markup. Treat the returned reference as dead after the next call, since that drops the build
    // it belongs to.
    template <typename List> List& BuildList(const char* tag, const std::string& attributes)
    {
        // Dropping the earlier build first lets one test build several lists under the same title.
        DropBuild();
        Build(InZoomable("<" + std::string(tag) +
                             R"( title="Samples" x="0" y="0" w="300" h="100" )" + attributes + "/>",
                         "Samples"));
        List& list = Built<List>("Samples", tag);
        // Attached after the build, so nothing that happens while building is recorded.
        list.SetOwner(&mSampleOwner);
        return list;
    }

    NewSampleList& Samples(const std::string& attributes = "")
    {
        return BuildList<NewSampleList>("newsamplelist", attributes);
    }

    SampleFolderExplorer& Explorer(const std::string& attributes = "")
    {
        return BuildList<SampleFolderExplorer>("samplefolderexplorer", attributes);
    }

    /** Three samples a, b, c in "Bank", the list showing them. */
    NewSampleList& ThreeSamples(const std::string& attributes = "")
    {
        // Written out of order on purpose: rows a, b, c then cannot simply follow the order of
        // creation.
        for (const char* name : {"Bank/c.wav", "Bank/a.wav", "Bank/b.wav"})
        {
            File(name);
        }
        NewSampleList& list = Samples(attributes);
        // The third argument asks for read-only rows and the fourth for the no-sample row, as the
        // later tests show. Here both are off, so index 0 is a.wav, 1 is b.wav and 2 is c.wav.
        list.SetFolder(Folder("Bank"), true, false, false);
        return list;
    }

    // Joins strings without touching the disk, unlike File and Folder. The result serves as a
    // folder to list and as an expected name, since file and folder rows are named by their full
    // path.
    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }

    static Strings RowNames(const NewSampleBrowserList& list)
    {
        Strings names;
        for (const auto& row : list.GetRows())
        {
            names.push_back(row->GetName());
        }
        return names;
    }

    /** Each row's depth, as the explorer keeps it in the tag. */
    static std::vector<int64_t> Tags(const NewSampleBrowserList& list)
    {
        std::vector<int64_t> tags;
        for (const auto& row : list.GetRows())
        {
            tags.push_back(row->GetTag());
        }
        return tags;
    }

    // Throws instead of returning null, so a missing row fails the test with its name. Tests look
    // rows up again after a folder opens or closes, because that changes which rows there are and
    // at which index.
    static NewSampleBrowserItem& RowNamed(const NewSampleBrowserList& list, const std::string& name)
    {
        for (const auto& row : list.GetRows())
        {
            if (row->GetName() == name)
            {
                return *row;
            }
        }
        throw std::runtime_error("no row " + name);
    }

    RecordingSampleOwner mSampleOwner;
};

// The wildcard is cut at semicolons, empty pieces are dropped and the rest is put in lower case:
// "*.WAV;*.aif;;" gives .wav and .aif. Of the files in B this accepts kick.wav and pad.AIF, and
// refuses loop.mp3, the dotless wav, and deep.wav one folder down.
TEST_F(NewSampleListTest, TheWildcardAcceptsItsExtensionsInAnyCaseAndOnlyDirectFiles)
{
    for (const char* name : {"B/pad.AIF", "B/kick.wav", "B/loop.mp3", "B/Sub/deep.wav", "B/wav"})
    {
        File(name);
    }
    // A directory whose name fits the wildcard; it must not turn into a row.
    Folder("B/folder.wav");
    NewSampleList& list = Samples(R"(wildcard="*.WAV;*.aif;;" sample-type="impulse")");
    EXPECT_EQ(list.GetAcceptedExtensions(), (Strings{".wav", ".aif"}));
    EXPECT_EQ(list.GetItemKind(), "impulse");
    EXPECT_EQ(list.GetItemStyle().mItemHeight, 30.0f) << "an item height of 0 becomes 30";
    EXPECT_FALSE(list.UsesCueItem());
    EXPECT_TRUE(list.HighlightsLastLine());
    EXPECT_FALSE(list.ClosesOnItemDoubleClick());
    list.SetFolder(Path("B"), true, false, false);
    EXPECT_EQ(RowNames(list), (Strings{Path("B/kick.wav"), Path("B/pad.AIF")}));
    for (const auto& row : list.GetRows())
    {
        EXPECT_FALSE(row->IsReadOnly());
        EXPECT_FALSE(row->IsFolder());
        EXPECT_EQ(row->GetContainer(), &list);
        // The shown text is the file name without folder and extension, while the row's name stays
        // the full path.
        EXPECT_EQ(row->GetText(), row == list.GetRows()[0] ? "kick" : "pad");
    }
}

TEST_F(NewSampleListTest, RowsAreLaidOutAtTheItemHeightWithTheirPaddings)
{
    NewSampleList& list = ThreeSamples();
    // Inset (int)(300 x 0.031) = 9, no gap; the content (3 + 1) x 30.
    EXPECT_EQ(list.GetRows()[1]->getBounds(), juce::Rectangle<int>(0, 30, 291, 30));
    EXPECT_EQ(list.getHeight(), 120);

    // This drops the first build, so list must not be used from here on. The files remain on disk,
    // and Path is enough to name their folder.
    NewSampleList& padded = Samples(R"(item-height="20" item-padding-x="10" item-padding-y="5")");
    padded.SetFolder(Path("Bank"), true, false, false);
    // Row 2 starts at 2 x (20 + 5) = 50 and is 300 - 10 = 290 wide, the given padding taking the
    // place of the inset of 9. The height is (3 + 1) x 20 = 80, still enough for the last row,
    // which ends at 70.
    EXPECT_EQ(padded.GetRows()[2]->getBounds(), juce::Rectangle<int>(0, 50, 290, 20));
    EXPECT_EQ(padded.getHeight(), 80) << "the gaps are not counted";
}

TEST_F(NewSampleListTest, TheNoSampleRowComesFirstAndIsChosenAsNone)
{
    NewSampleList& list = Samples();
    File("Bank/a.wav");
    // Given before SetFolder, which makes the row. The row's name is this word itself, not a path.
    list.SetNoneRowName("x");
    list.SetFolder(Path("Bank"), true, true, true);
    ASSERT_EQ(RowNames(list), (Strings{"x", Path("Bank/a.wav")}));
    const NewSampleBrowserItem& none = *list.GetRows()[0];
    EXPECT_TRUE(none.IsNoneItem());
    EXPECT_TRUE(none.IsReadOnly());
    EXPECT_EQ(none.GetContainer(), nullptr);
    EXPECT_EQ(none.GetRemoveButton(), nullptr);
    EXPECT_TRUE(list.GetRows()[1]->IsReadOnly()) << "read-only as asked";
    Click(*list.GetRows()[0]);
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleChosen x none 0"}));
}

// Clicks and arrow keys cue, while a double click or Return chooses. Nobody feeds the cues back
// here, so the list's own selections move by keys and SelectItem alone.
TEST_F(NewSampleListTest, InCueModeAClickCuesAndADoubleClickChooses)
{
    NewSampleList& list = ThreeSamples(R"(use-cue-item="1")");
    const std::string a = Path("Bank/a.wav");
    const std::string b = Path("Bank/b.wav");
    const std::string c = Path("Bank/c.wav");
    // Switched off first, so that finding it on after the click proves the click did it.
    list.setWantsKeyboardFocus(false);
    Click(*list.GetRows()[1]);
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleCued " + b + " 0"}));
    EXPECT_TRUE(list.getWantsKeyboardFocus()) << "a choice wants the keys";

    // Each of the two clicks cues (the browser's cue does not move the main selection).
    DoubleClick(*list.GetRows()[2]);
    EXPECT_EQ(mSampleOwner.Take(),
              (Strings{"OnSampleCued " + c + " 0", "OnSampleCued " + c + " 0",
                       "OnSampleChosen " + c + " 0", "OnSampleDoubleClicked " + c}));

    // The keys move the cue selection, which the browser sets from what was cued.
    EXPECT_TRUE(list.keyPressed(kUp)) << "nothing cued: row 0";
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    EXPECT_TRUE(list.keyPressed(kUp)) << "the first row: nothing";
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    EXPECT_TRUE(list.keyPressed(kDown));
    EXPECT_TRUE(list.keyPressed(kDown));
    EXPECT_EQ(list.GetSelectedIndex(false), 2);
    EXPECT_TRUE(list.keyPressed(kDown)) << "the last row wraps to the first";
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    // Even the double click that chose c left this at -1: choosing is reported to the owner and
    // not stored by the list.
    EXPECT_EQ(list.GetSelectedIndex(true), -1) << "the main selection did not move";
    // Five presses give four cues. The second Up, already on the first row, is consumed without a
    // report.
    EXPECT_EQ(mSampleOwner.Take(),
              (Strings{"OnSampleCued " + a + " 0", "OnSampleCued " + b + " 0",
                       "OnSampleCued " + c + " 0", "OnSampleCued " + a + " 0"}));

    EXPECT_TRUE(list.keyPressed(kReturn)) << "no main selection: nothing";
    // Selecting reports nothing. Return then chooses the main selection b, although the cue
    // selection stands on row 0.
    list.SelectItem(b, false);
    EXPECT_TRUE(list.keyPressed(kReturn));
    EXPECT_TRUE(list.keyPressed(kLeft));
    // A plain list leaves Right unhandled; the folder explorer gives it a meaning.
    EXPECT_FALSE(list.keyPressed(kRight));
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleChosen " + b + " 0", "OnLeftKey"}));
}

// One attribute string and whether the double click itself is to be reported after the two
// choices.
struct DoubleClickCase
{
    const char* mAttributes;
    bool mReported;
};

// Adds the parameter to the list fixture, so each attribute string runs as a separate test with a
// new owner and an empty log.
class NewSampleListDoubleClickTest : public NewSampleListTest,
                                     public ::testing::WithParamInterface<DoubleClickCase>
{
};

// In cue mode a double click is reported without any further attribute; outside it,
// close-on-item-double-click has to ask for it.
TEST_P(NewSampleListDoubleClickTest, WithoutCueModeADoubleClickReportsOnlyWhenAsked)
{
    NewSampleList& list = ThreeSamples(GetParam().mAttributes);
    const std::string a = Path("Bank/a.wav");
    DoubleClick(*list.GetRows()[0]);
    // Each of the two clicks chooses: nothing here selects the row as the browser would.
    Strings expected{"OnSampleChosen " + a + " 0", "OnSampleChosen " + a + " 0"};
    if (GetParam().mReported)
    {
        // Comes last, because the comparison is ordered and mouseDoubleClick follows both clicks.
        expected.push_back("OnSampleDoubleClicked " + a);
    }
    EXPECT_EQ(mSampleOwner.Take(), expected);
}

// Leaving the attribute out has to behave like "0".
const DoubleClickCase kDoubleClickCases[] = {
    {"", false},
    {R"(close-on-item-double-click="1")", true},
    {R"(close-on-item-double-click="0")", false},
};

INSTANTIATE_TEST_SUITE_P(Flags, NewSampleListDoubleClickTest,
                         ::testing::ValuesIn(kDoubleClickCases));

// Text and background show the main selection in both modes. The selected border marks the main
// selection in choice mode until something is cued, and then moves to the cued row; in cue mode it
// belongs to the cue from the start.
TEST_F(NewSampleListTest, TheMainSelectionTakesTheSelectedLookAndACuedRowOnlyItsBorder)
{
    // All six colours differ, so a matching colour identifies both the part and its state.
    const std::string look = R"(text-color="#FF808080" bg-color="#FF101010"
        border-color="#FF404040" text-color-selected="#FFFFFF00" bg-color-selected="#FF203040"
        border-color-selected="#FFFF0000")";
    for (const bool cueMode : {false, true})
    {
        SCOPED_TRACE(cueMode ? "cue mode" : "choice mode");
        NewSampleList& list = ThreeSamples(look + (cueMode ? R"( use-cue-item="1")" : ""));
        // The two flags run opposite ways: true means the cue for SelectItem, but the main
        // selection for GetSelectedIndex. Mixing them up checks the wrong selection.
        list.SelectItem(Path("Bank/b.wav"), false);
        EXPECT_EQ(list.GetSelectedIndex(true), 1);
        EXPECT_EQ(list.GetSelectedName(), Path("Bank/b.wav"));
        const NewSampleBrowserItem& chosen = *list.GetRows()[1];
        const NewSampleBrowserItem& other = *list.GetRows()[0];
        EXPECT_EQ(chosen.GetTextPart().GetColour(), juce::Colour(0xFFFFFF00u));
        EXPECT_EQ(chosen.GetBackground().GetColour(), juce::Colour(0xFF203040u));
        if (cueMode)
        {
            // In cue mode the selected border is kept for the cued row, so a row that is merely
            // chosen must not have it.
            EXPECT_NE(chosen.GetBorderPart().GetColour(), juce::Colour(0xFFFF0000u));
        }
        else
        {
            EXPECT_EQ(chosen.GetBorderPart().GetColour(), juce::Colour(0xFFFF0000u));
            EXPECT_EQ(other.GetBorderPart().GetColour(), juce::Colour(0xFF404040u));
        }
        EXPECT_EQ(other.GetTextPart().GetColour(), juce::Colour(0xFF808080u));
        EXPECT_EQ(other.GetBackground().GetColour(), juce::Colour(0xFF101010u));

        // Cueing by call works in choice mode as well. There it takes the red border away from row
        // 1, which keeps its selected text and background.
        list.SelectItem(Path("Bank/c.wav"), true);
        EXPECT_EQ(list.GetSelectedIndex(false), 2);
        EXPECT_EQ(list.GetCueSelectedName(), Path("Bank/c.wav"));
        EXPECT_EQ(list.GetSelectedIndex(true), 1) << "cueing keeps the main selection";
        const NewSampleBrowserItem& cued = *list.GetRows()[2];
        EXPECT_EQ(cued.GetBorderPart().GetColour(), juce::Colour(0xFFFF0000u));
        EXPECT_EQ(cued.GetTextPart().GetColour(), juce::Colour(0xFF808080u));
        EXPECT_EQ(cued.GetBackground().GetColour(), juce::Colour(0xFF101010u));
        EXPECT_EQ(chosen.GetBorderPart().GetColour(), juce::Colour(0xFF404040u))
            << "a cue resets the other borders";
        EXPECT_EQ(chosen.GetTextPart().GetColour(), juce::Colour(0xFFFFFF00u));

        list.SelectItem("", false);
        EXPECT_EQ(list.GetSelectedIndex(true), -1);
    }
}

TEST_F(NewSampleListTest, SelectItemReadsTheRowsBackslashesAsSlashesAndComparesBytes)
{
    // The bytes 0xff and 0xfe never occur in UTF-8. The dot ends the second escape; a hex digit in
    // its place would be read as part of the number.
    const std::string broken = "Bank/\xff\xfe.wav";
    File(broken);
    File("Bank/a.wav");
    NewSampleList& list = Samples();
    list.SetFolder(Path("Bank"), true, false, false);
    ASSERT_EQ(list.GetRows().size(), 2u);
    list.SelectItem(Path(broken), false);
    // The byte 0xff sorts after the 0x61 of "a", so the odd name is the second row.
    EXPECT_EQ(list.GetSelectedIndex(true), 1) << "a name that is not UTF-8 is kept byte for byte";
    EXPECT_EQ(list.GetSelectedName(), Path(broken));
    const juce::Image picture = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(picture.isValid()) << "painted through the checked conversion";
}

TEST_F(NewSampleListTest, TheRemoveButtonAsksWithTheKindWordThenTellsTheOwner)
{
    File("Bank/kick.wav");
    // Turned on before SetFolder makes the rows, so that even the no-sample row gets a remove
    // button to click.
    mPresetManager.mWrite = true;
    NewSampleList& list = Samples(R"(sample-type="impulse")");
    list.SetNoneRowName("none");
    list.SetFolder(Path("Bank"), true, false, true);
    ASSERT_EQ(list.GetRows().size(), 2u);
    ASSERT_NE(list.GetRows()[0]->GetRemoveButton(), nullptr) << "the write flag";
    Click(*list.GetRows()[0]->GetRemoveButton());
    EXPECT_FALSE(Popup().isVisible()) << "the no-sample row has no container";

    Click(*list.GetRows()[1]->GetRemoveButton());
    JuceKestavoLib::MessagePopup& popup = Popup();
    ASSERT_TRUE(popup.isVisible());
    // The word impulse comes from sample-type, and kick is the row's shown text without path or
    // extension.
    EXPECT_EQ(popup.GetMessage()->GetText(),
              "Are you sure you want to delete impulse kick? This will affect all presets using "
              "this impulse.\nIf this impulse was used in the current preset, it will be removed "
              "as well.");
    // Runs the first button's action as a press would. The log then holds a single line, so
    // neither click on a remove button had told the owner anything before this confirmation.
    EXPECT_TRUE(popup.GetButtonSlot(0).mCallback());
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"DeleteSample " + Path("Bank/kick.wav")}));
}

// Each report has to be skipped when there is no owner, while keys stay consumed and the cue
// selection still moves.
TEST_F(NewSampleListTest, WithoutAnOwnerTheSelectionsStillMove)
{
    NewSampleList& list = ThreeSamples(R"(use-cue-item="1")");
    list.SetOwner(nullptr);
    // With nothing cued, Down starts at row 0 just as Up does.
    EXPECT_TRUE(list.keyPressed(kDown));
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    DoubleClick(*list.GetRows()[1]);
    EXPECT_TRUE(list.keyPressed(kLeft));
    // The recorder still exists and is merely detached, so an empty log shows that the list let go
    // of it.
    EXPECT_TRUE(mSampleOwner.mCalls.empty());
}

// Reads the lines from single pixels of a snapshot. Separators need border="1" and enough
// thickness: 2 draws them, 0.5 does not. The line under the last row takes the selected text
// colour when that row is selected, unless highlight-last-line is "0".
TEST_F(NewSampleListTest, SeparatorLinesFollowTheBorderThicknessAndLightTheLastSelectedRow)
{
    // Attributes and selection go in; the other two flags say whether separators appear and
    // whether the one below the last row is lit.
    struct Case
    {
        const char* mAttributes;
        bool mSelectLast;
        bool mLines;
        bool mLitBottom;
    };

    const Case cases[] = {
        {R"(border="1" border-thickness="0.5")", true, false, false},
        {R"(border="0" border-thickness="2")", false, false, false},
        {R"(border="1" border-thickness="2")", false, true, false},
        {R"(border="1" border-thickness="2")", true, true, true},
        {R"(border="1" border-thickness="2" highlight-last-line="0")", true, true, false},
    };
    for (const char* name : {"Bank/c.wav", "Bank/a.wav", "Bank/b.wav"})
    {
        File(name);
    }
    int index = 0;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mAttributes);
        // A new list for each case, since the border settings come in through the markup.
        NewSampleList& list =
            Samples(std::string(R"(text-color="#FFFFFFFF" text-color-selected="#FFFF2000" )") +
                    row.mAttributes);
        list.SetFolder(Path("Bank"), true, false, false);
        if (row.mSelectLast)
        {
            list.SelectItem(Path("Bank/c.wav"), false);
        }
        list.setSize(list.getWidth(), list.getHeight() + 4);
        const juce::Image picture = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
        // If the variable names a folder, the picture is also saved there for a person to look at.
        // The checks below do not depend on it.
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            juce::File file(juce::String(folder) + "/newsamplelist-lines-" + juce::String(index) +
                            ".png");
            // A FileOutputStream continues at the end of an existing file, so an old picture would
            // stay in front of the new one.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        // Counted even when no picture is saved, so a file number is the position in cases, from 0
        // to 4.
        ++index;
        // At the right end of each row, where no text is drawn; rows have no fill of their own.
        const int x = list.GetRows()[0]->getRight() - 3;
        for (const auto& item : list.GetRows())
        {
            const juce::Colour top = picture.getPixelAt(x, item->getY());
            const juce::Colour middle = picture.getPixelAt(x, item->getY() + 10);
            // The snapshot starts transparent. Alpha 0 ten pixels down shows the row paints
            // nothing there, so alpha at the top edge comes from the line alone.
            EXPECT_EQ(middle.getAlpha(), 0);
            if (row.mLines)
            {
                // The tolerance of 2 leaves room for rounding when the line is blended.
                EXPECT_NEAR(top.getAlpha(), NewSampleList::kLineAlpha, 2) << item->GetName();
                EXPECT_EQ(picture.getPixelAt(x, item->getY() + 1).getAlpha(), top.getAlpha())
                    << "two pixels high";
            }
            else
            {
                EXPECT_EQ(top.getAlpha(), 0) << item->GetName();
            }
        }
        // getBottom is one past the row's last pixel, so this reads the closing line beneath the
        // list, not part of the row.
        const juce::Colour bottom = picture.getPixelAt(x, list.GetRows().back()->getBottom());
        if (row.mLitBottom)
        {
            EXPECT_EQ(bottom, juce::Colour(0xFFFF2000u));
        }
        else
        {
            // With separators on, the closing line is still drawn at the ordinary alpha when the
            // last row is unselected or the highlight is off.
            EXPECT_NEAR(bottom.getAlpha(), row.mLines ? NewSampleList::kLineAlpha : 0, 2);
        }
    }
}

// Adds a small tree of sample folders to the list fixture. An explorer's rows are read with the
// same helpers, and a row's tag tells how deep it lies.
class SampleFolderExplorerTest : public NewSampleListTest
{
protected:
    /** E: folders A (B with in.wav, then a.wav) and x (y.wav), the file k.wav, a refused n.mp3. */
    SampleFolderExplorer& Tree(const std::string& attributes = "", bool explorerMode = true)
    {
        for (const char* name : {"E/A/B/in.wav", "E/A/a.wav", "E/x/y.wav", "E/k.wav", "E/n.mp3"})
        {
            File(name);
        }
        SampleFolderExplorer& explorer = Explorer(attributes);
        // Set before SetFolder, because the mode decides which glyphs the folder rows are made
        // with.
        explorer.SetExplorerMode(explorerMode);
        // Asks for read-only rows and a no-sample row. The explorer applies the first to the top
        // level and ignores the second.
        explorer.SetFolder(Path("E"), true, true, true);
        return explorer;
    }

    // Gives the full row name for a path inside the tree, such as E("A/B") for the folder B within
    // A.
    std::string E(const std::string& relative) const { return Path("E/" + relative); }
};

// Folders precede files, so x comes before k.wav. A click puts a folder's entries directly after
// its row with a tag one higher, and the owner hears nothing until a file is clicked.
TEST_F(SampleFolderExplorerTest, FoldersComeFirstAndOpenInPlaceOneLevelDeeper)
{
    SampleFolderExplorer& explorer = Tree();
    EXPECT_EQ(explorer.GetFolderIndent(), 20.0f);
    EXPECT_EQ(explorer.GetKeyboardRow(), -1);
    EXPECT_EQ(RowNames(explorer), (Strings{E("A"), E("x"), E("k.wav")}))
        << "the no-sample row is never made";
    EXPECT_TRUE(explorer.GetRows()[0]->IsFolder());
    EXPECT_TRUE(explorer.GetRows()[0]->IsReadOnly()) << "read-only as asked at the top";
    EXPECT_EQ(explorer.GetRows()[0]->GetRemoveButton(), nullptr);
    EXPECT_EQ(explorer.GetRows()[0]->GetFolderIcon()->GetText(),
              NewSampleBrowserItem::kClosedFolderGlyph);

    Click(RowNamed(explorer, E("A")));
    EXPECT_EQ(RowNames(explorer), (Strings{E("A"), E("A/B"), E("A/a.wav"), E("x"), E("k.wav")}));
    EXPECT_EQ(Tags(explorer), (std::vector<int64_t>{0, 1, 1, 0, 0}));
    EXPECT_TRUE(mSampleOwner.mCalls.empty()) << "folders are not samples";
    const NewSampleBrowserItem& a = RowNamed(explorer, E("A"));
    EXPECT_TRUE(a.mExpanded);
    EXPECT_EQ(a.GetFolderIcon()->GetText(), NewSampleBrowserItem::kOpenFolderGlyph);
    EXPECT_FALSE(RowNamed(explorer, E("A/a.wav")).IsReadOnly()) << "never read-only when opened";
    // The open path holds bare folder names, outermost first, not full paths.
    EXPECT_EQ(explorer.GetOpenPath(), (Strings{"A"}));
    EXPECT_EQ(explorer.GetKeyboardRow(), 0);
    // Indented by the level: x = 20, the inset (int)(300 x 0.031) = 9 kept at the right.
    EXPECT_EQ(RowNamed(explorer, E("A/B")).getBounds(), juce::Rectangle<int>(20, 30, 271, 30));
    EXPECT_EQ(explorer.getHeight(), 6 * 30);

    Click(RowNamed(explorer, E("A/a.wav")));
    // The depth reported to the owner is the row's tag, here 1 for a file inside A.
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleChosen " + E("A/a.wav") + " 1"}));
    EXPECT_EQ(explorer.GetKeyboardRow(), 2);
}

// SetFolder makes the rows afresh and then walks the remembered names, A and then B, opening each
// again at its level.
TEST_F(SampleFolderExplorerTest, ARebuildReopensTheChainOfOpenFolders)
{
    SampleFolderExplorer& explorer = Tree();
    Click(RowNamed(explorer, E("A")));
    Click(RowNamed(explorer, E("A/B")));
    EXPECT_EQ(explorer.GetOpenPath(), (Strings{"A", "B"}));
    const Strings open{E("A"), E("A/B"), E("A/B/in.wav"), E("A/a.wav"), E("x"), E("k.wav")};
    EXPECT_EQ(RowNames(explorer), open);
    EXPECT_EQ(Tags(explorer), (std::vector<int64_t>{0, 1, 2, 1, 0, 0}));

    explorer.SetFolder(Path("E"), true, true, false);
    EXPECT_EQ(RowNames(explorer), open);
    EXPECT_TRUE(RowNamed(explorer, E("A")).mExpanded);
    EXPECT_TRUE(RowNamed(explorer, E("A/B")).mExpanded);
    EXPECT_EQ(RowNamed(explorer, E("A/B")).GetFolderIcon()->GetText(),
              NewSampleBrowserItem::kOpenFolderGlyph);
    EXPECT_EQ(explorer.GetKeyboardRow(), 1) << "the keyboard row stays where it was";

    // Opening another folder makes it the chain: only it opens after the next rebuild.
    Click(RowNamed(explorer, E("x")));
    // The path is a single chain, not a set of open folders. A and B still show their entries at
    // this point, but the chain has forgotten them, so the rebuild leaves them closed.
    EXPECT_EQ(explorer.GetOpenPath(), (Strings{"x"}));
    explorer.SetFolder(Path("E"), true, true, false);
    EXPECT_EQ(RowNames(explorer), (Strings{E("A"), E("x"), E("x/y.wav"), E("k.wav")}))
        << "a folder named with one character is reopened too";
}

// Closing removes the rows after the folder for as long as their tag is higher. For A/B with tag 1
// that is in.wav with tag 2, and it stops at a.wav with tag 1; for A it stops at x with tag 0.
TEST_F(SampleFolderExplorerTest, ClosingAFolderRemovesExactlyTheDeeperRowsThatFollowIt)
{
    SampleFolderExplorer& explorer = Tree();
    Click(RowNamed(explorer, E("A")));
    Click(RowNamed(explorer, E("A/B")));
    Click(RowNamed(explorer, E("x")));
    ASSERT_EQ(explorer.GetRows().size(), 7u);

    Click(RowNamed(explorer, E("A/B")));
    EXPECT_EQ(RowNames(explorer),
              (Strings{E("A"), E("A/B"), E("A/a.wav"), E("x"), E("x/y.wav"), E("k.wav")}));
    EXPECT_FALSE(RowNamed(explorer, E("A/B")).mExpanded);
    EXPECT_EQ(RowNamed(explorer, E("A/B")).GetFolderIcon()->GetText(),
              NewSampleBrowserItem::kClosedFolderGlyph);
    // Opening x had made the chain just x. Closing A/B replaces it with the parents of the closed
    // folder, although x is still open.
    EXPECT_EQ(explorer.GetOpenPath(), (Strings{"A"})) << "the closed folder leaves the chain";

    Click(RowNamed(explorer, E("A")));
    EXPECT_EQ(RowNames(explorer), (Strings{E("A"), E("x"), E("x/y.wav"), E("k.wav")}));
    // Four rows remain, and the height counts one more: (4 + 1) x 30.
    EXPECT_EQ(explorer.getHeight(), 5 * 30);
}

// Left and Right depend on the row: Right opens a closed folder, Left closes an open one below the
// top level, and Left on a top-level folder goes to the owner. Return toggles a folder.
TEST_F(SampleFolderExplorerTest, TheArrowKeysMoveTheKeyboardRowAndOpenAndCloseFolders)
{
    SampleFolderExplorer& explorer =
        Tree(R"(border-color="#FF404040" border-color-selected="#FFFF0000")");
    // Not consumed, unlike in the plain list, where Down without a cue starts at row 0. A click
    // has to set the keyboard row first.
    EXPECT_FALSE(explorer.keyPressed(kDown)) << "no keyboard row yet";

    Click(RowNamed(explorer, E("A")));
    ASSERT_EQ(explorer.GetKeyboardRow(), 0);
    EXPECT_TRUE(explorer.keyPressed(kLeft));
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnLeftKey"}));
    EXPECT_TRUE(RowNamed(explorer, E("A")).mExpanded) << "a top-level folder stays open";

    EXPECT_TRUE(explorer.keyPressed(kDown));
    EXPECT_EQ(explorer.GetKeyboardRow(), 1);
    EXPECT_EQ(explorer.GetRows()[1]->GetBorderPart().GetColour(), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(explorer.GetRows()[0]->GetBorderPart().GetColour(), juce::Colour(0xFF404040u));
    EXPECT_TRUE(mSampleOwner.mCalls.empty()) << "a folder is not cued";

    EXPECT_TRUE(explorer.keyPressed(kRight)) << "a closed folder opens";
    EXPECT_TRUE(RowNamed(explorer, E("A/B")).mExpanded);
    EXPECT_EQ(explorer.GetRows().size(), 6u);
    EXPECT_TRUE(explorer.keyPressed(kRight)) << "an open folder: nothing";
    EXPECT_EQ(explorer.GetRows().size(), 6u);
    EXPECT_TRUE(explorer.keyPressed(kLeft)) << "an open deeper folder closes";
    EXPECT_FALSE(RowNamed(explorer, E("A/B")).mExpanded);
    EXPECT_EQ(explorer.GetRows().size(), 5u);
    EXPECT_TRUE(explorer.keyPressed(kReturn)) << "Return opens a folder";
    EXPECT_TRUE(RowNamed(explorer, E("A/B")).mExpanded);
    EXPECT_TRUE(explorer.keyPressed(kReturn)) << "and closes it";
    EXPECT_FALSE(RowNamed(explorer, E("A/B")).mExpanded);

    EXPECT_TRUE(explorer.keyPressed(kDown));
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleCued " + E("A/a.wav") + " 1"}));
    EXPECT_TRUE(explorer.keyPressed(kLeft)) << "a deeper file: nothing";
    EXPECT_TRUE(mSampleOwner.mCalls.empty());
    EXPECT_FALSE(explorer.keyPressed(juce::KeyPress('q')));

    // Five rows are left and the keyboard stands on row 2. The first press reaches x, a folder and
    // so not cued, the second cues k.wav, and the other three are consumed without effect. The
    // plain list would wrap here.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(explorer.keyPressed(kDown));
    }
    EXPECT_EQ(explorer.GetKeyboardRow(), 4) << "the last row is as far as Down goes";
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleCued " + E("k.wav") + " 0"}));
}

// On a file these keys follow the cue selection, not the keyboard row. Clicking f3 sets the
// keyboard row to 2 but leaves the cue unset, so Right falls back to row 0 and moves both there.
TEST_F(SampleFolderExplorerTest, RightAndReturnOnAFileTakeTheCuedRowOrTheFirst)
{
    for (const char* name : {"F/f1.wav", "F/f2.wav", "F/f3.wav"})
    {
        File(name);
    }
    SampleFolderExplorer& explorer = Explorer(R"(use-cue-item="1")");
    explorer.SetFolder(Path("F"), true, false, false);
    const std::string f1 = Path("F/f1.wav");
    const std::string f3 = Path("F/f3.wav");
    Click(*explorer.GetRows()[2]);
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleCued " + f3 + " 0"}));
    EXPECT_EQ(explorer.GetKeyboardRow(), 2);

    EXPECT_TRUE(explorer.keyPressed(kRight)) << "nothing cued: row 0";
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleCued " + f1 + " 0"}));
    EXPECT_EQ(explorer.GetSelectedIndex(false), 0);
    EXPECT_EQ(explorer.GetKeyboardRow(), 0);

    explorer.SelectItem(f3, true);
    EXPECT_TRUE(explorer.keyPressed(kRight));
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleCued " + f3 + " 0"}));
    // Return takes the cued f3, and afterwards the main selection is row 2 too. In the plain list
    // Return reports the existing main selection instead.
    EXPECT_TRUE(explorer.keyPressed(kReturn));
    EXPECT_EQ(mSampleOwner.Take(), (Strings{"OnSampleChosen " + f3 + " 0"}));
    EXPECT_EQ(explorer.GetSelectedIndex(true), 2);
}

// Without explorer mode a folder has a bank glyph as its logo in place of the folder icon, yet a
// click still opens it in place.
TEST_F(SampleFolderExplorerTest, OutsideExplorerModeFolderRowsShowBankGlyphsAndMayBeRemoved)
{
    SampleFolderExplorer& explorer = Tree(R"(folder-item-offsetx="15")", false);
    const NewSampleBrowserItem& a = RowNamed(explorer, E("A"));
    EXPECT_EQ(a.GetFolderIcon(), nullptr);
    ASSERT_NE(a.GetLogo(), nullptr);
    EXPECT_EQ(a.GetLogo()->GetText(), NewSampleBrowserItem::kFactoryBankGlyph);
    Click(RowNamed(explorer, E("A")));
    const NewSampleBrowserItem& inner = RowNamed(explorer, E("A/B"));
    // A was asked for as read-only, while rows added by opening are not. The inner folder thus
    // shows the other bank glyph and has a remove button.
    EXPECT_EQ(inner.GetLogo()->GetText(), NewSampleBrowserItem::kUserBankGlyph);
    ASSERT_NE(inner.GetRemoveButton(), nullptr);
    // One level deep at 15 for each level.
    EXPECT_EQ(inner.getX(), 15);
}

TEST_F(SampleFolderExplorerTest, AFolderThatVanishedOpensEmpty)
{
    SampleFolderExplorer& explorer = Tree();
    // Removed after the rows were made, so the click opens a folder that is no longer there. It
    // must count as expanded with no entries, and not throw.
    std::filesystem::remove_all(E("x"));
    Click(RowNamed(explorer, E("x")));
    EXPECT_TRUE(RowNamed(explorer, E("x")).mExpanded);
    EXPECT_EQ(RowNames(explorer), (Strings{E("A"), E("x"), E("k.wav")}));
}

// With the cap at 64 the chain is 67 folders deep. The list starts with one row and each opening
// adds one, except the last, whose folder is empty: 1 + 66 = 67 rows. Openings 65 to 67 are past
// the cap and log once each.
TEST_F(SampleFolderExplorerTest, TheOpenPathStopsAtSixtyFourLevels)
{
    // Real folders: the system stops resolving a chain of links after 40.
    const size_t levels = SampleFolderExplorer::kMaxOpenPathDepth + 3;
    std::string chain = "L";
    for (size_t level = 0; level < levels; ++level)
    {
        chain += "/d";
    }
    Folder(chain);
    const std::string loop = Path("L");
    SampleFolderExplorer& explorer = Explorer();
    explorer.SetFolder(loop, true, false, false);
    TestSupport::LogCapture log;
    for (size_t level = 0; level < levels; ++level)
    {
        // The last row is the deepest folder so far, so each pass goes one level further down.
        explorer.OnItemSelected(explorer.GetRows().back().get(), false);
    }
    EXPECT_EQ(explorer.GetRows().size(), levels);
    EXPECT_EQ(explorer.GetOpenPath().size(), SampleFolderExplorer::kMaxOpenPathDepth);
    EXPECT_EQ(log.Count("levels deep"), 3u) << "once for each opening past the cap";

    explorer.SetFolder(loop, true, false, false);
    // The rebuild has 64 names to reopen, and each adds a row to the first: 65 rows, the last of
    // them closed.
    EXPECT_EQ(explorer.GetRows().size(), SampleFolderExplorer::kMaxOpenPathDepth + 1);
    EXPECT_FALSE(explorer.GetRows().back()->mExpanded);
}

TEST_F(SampleFolderExplorerTest, AHugeFolderIsListedUpToTheCapOnce)
{
    const std::string big = Folder("Big");
    // Runs up to and including the cap, which makes one file too many.
    for (size_t i = 0; i <= JuceKestavoLib::SampleBrowserList::kMaxFolderEntries; ++i)
    {
        std::ofstream(big + "/" + std::to_string(i) + ".txt");
    }
    SampleFolderExplorer& explorer = Explorer();
    TestSupport::LogCapture log;
    explorer.SetFolder(big, true, false, false);
    // None of the .txt files is accepted, yet the cap is reached: it counts directory entries, not
    // rows.
    EXPECT_TRUE(explorer.GetRows().empty());
    EXPECT_EQ(log.Count("entries: the others are not listed"), 1u) << log.Dump();
}

TEST_F(SampleFolderExplorerTest, AFolderIndentAboveTheLargestDoubleIsRefused)
{
    // 10^200 squared: no double holds it.
    const std::string big = "1" + std::string(200, '0');
    // The value is a product. Each factor fits in a double, but 10^400 is beyond the largest,
    // about 1.8 x 10^308, so the multiplication overflows and the build has to fail naming the
    // attribute.
    const std::string error = BuildError(InZoomable(
        R"(<samplefolderexplorer title="S" x="0" y="0" w="9" h="9" folder-item-offsetx=")" + big +
            "*" + big + R"("/>)",
        "S"));
    EXPECT_NE(error.find("attribute folder-item-offsetx too big"), std::string::npos) << error;
}

TEST_F(SampleFolderExplorerTest, OpenFoldersArePaintedWithTheirIndicators)
{
    SampleFolderExplorer& explorer =
        Tree(R"(text-color="#FFE0E0E0" bg-color="#FF202020" item-height="26")");
    Click(RowNamed(explorer, E("A")));
    Click(RowNamed(explorer, E("A/B")));
    const juce::Image picture =
        explorer.createComponentSnapshot(explorer.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(picture.isValid());
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/samplefolderexplorer.png");
        // Without this the new picture would be appended to the old file.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    // Each indicator draws in the text colour inside its square, the deeper ones further right.
    for (const char* name : {"A", "A/B"})
    {
        const NewSampleBrowserItem& row = RowNamed(explorer, E(name));
        // The icon's bounds are relative to its row. Adding the row's position gives explorer
        // coordinates, which are those of the picture.
        const juce::Rectangle<int> icon = row.GetFolderIcon()->getBounds() + row.getPosition();
        int bright = 0;
        for (int y = icon.getY(); y < icon.getBottom(); ++y)
        {
            for (int x = icon.getX(); x < icon.getRight(); ++x)
            {
                // The text colour has brightness 0xE0 / 255, about 0.88, and the background 0x20 /
                // 255, about 0.13, so 0.7 separates them and skips the faint edge pixels.
                bright += picture.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
            }
        }
        // A low bar on purpose: it shows that something was drawn without depending on the glyph's
        // exact shape.
        EXPECT_GT(bright, 5) << name;
    }
}
} // namespace
