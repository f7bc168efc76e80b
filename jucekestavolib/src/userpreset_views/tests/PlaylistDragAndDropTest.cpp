// The playlist view's drag and drop over "Set" (two songs of three presets, rows 30 high): row
// drags started from synthesized drag events, the target callbacks driven with drag details the
// test builds, and real drags through the display's pointer (XTest), from the view's own rows and
// from the result list of the page beside it.

#include "LogCapture.h"
#include "PlaylistComponentTestSupport.h"
#include "PointerGesture.h"
#include "PresetBrowser/page/PresetsResultList.h"

#include <memory>

namespace Kestavo::TagsTest
{
namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;
using JuceKestavoLib::DraggedPreset;
using JuceKestavoLib::PresetData;

using FileSource = PresetFilesDragSource;

// Most tests treat a drag as two separate halves. StartDrag runs the source half, which sets the
// selection and the controller's clipboard; itemDragMove and itemDropped then run the target half
// with details from From(), so the drop point is chosen freely and does not depend on the pointer.
class PlaylistDragAndDropTest : public PlaylistComponentTest
{
protected:
    /** A drag event of the row: pressed at `down`, now at `at` (row coordinates). */
    juce::MouseEvent DragEvent(int index, juce::Point<float> down, juce::Point<float> at,
                               juce::ModifierKeys mods = {})
    {
        juce::Component& row = Row(index);
        const juce::Time time(juce::Time::currentTimeMillis() - 5000);
        // The press point and the current point together give the drag distance, and the final
        // true marks the mouse as moved since the press. Both points are relative to the row.
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), at,
            mods.withFlags(juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &row, &row, time, down, time, 1, true);
    }

    /** Drags row `index` far enough to start a drag. */
    void StartDrag(int index, juce::ModifierKeys mods = {})
    {
        // From y 10 to y 30 is 20 pixels, well over the six at which a drag still does not start.
        View().onSmartComponentMouseDrag(&Row(index),
                                         DragEvent(index, {20.0f, 10.0f}, {20.0f, 30.0f}, mods));
    }

    // The point is in the target's coordinates. The default description is the one for the view's
    // own rows; drags from a result list pass "ROW_PRESET_DRAG" instead.
    static Details From(juce::Component* source, juce::Point<int> at,
                        const char* description = PlaylistComponent::kDragDescription)
    {
        return Details(juce::var(description), source, at);
    }

    void SelectSingle(int index) { View().SelectSingleEntry(index); }

    /** The page of the real drags: the view (in a 300 high zoomable) beside the result list. */
    PlaylistComponent& BuildDragPage()
    {
        PlaylistComponent& view = Build(DragPageXml());
        // The result list starts at x 420 and is 400 wide, so the page must reach 820. Build sized
        // the window from the page's first bounds, so the window has to be enlarged as well.
        mPage.Root().setSize(std::max(mPage.Root().getWidth(), 820),
                             std::max(mPage.Root().getHeight(), 360));
        mWindow.setSize(std::max(mWindow.getWidth(), 820), std::max(mWindow.getHeight(), 400));
        Settle();
        return view;
    }

    static std::string DragPageXml()
    {
        // The slice stops before the popups because Xml() appends them itself; copying them here
        // would put them on the page twice.
        std::string results = TestSupport::PresetBrowserFixture::PageXml();
        const std::size_t from = results.find("<presetbrowserresultlistheader");
        const std::size_t to = results.find("<message-popup");
        // A height of 300 shows all eight rows of "Set" (240 pixels) at once, so pointer positions
        // can be worked out without scrolling.
        return Xml("", true, 300,
                   R"(<component title="Results" x="420" y="0" w="400" h="340">)" +
                       results.substr(from, to - from) + "</component>");
    }

    /** The dragging line is shown at y (its top one pixel above, kept inside the view). */
    bool LineShownAt(int y)
    {
        juce::Component& line = View().GetDraggingLine();
        // The line sits one pixel above the row border: for y = 180 its top is at 179. At the
        // edges it is clamped, so y = 0 gives 0, and in a view 240 high y = 240 gives 237.
        return line.isVisible() && line.getY() == std::clamp(y - 1, 0, View().getHeight() - 3);
    }
};

// A position in this list is also the row index and the index into the controller's entries: 2 is
// Bravo, 4 the second header.
const Texts kSet{"H Song 1", "P Alpha", "P Bravo", "P Charlie",
                 "H Song 2", "P Delta", "P Echo",  "P Foxtrot"};

TEST_F(PlaylistDragAndDropTest, DragsStartBeyondSixPixelsAfterRounding)
{
    MakeSet();
    Build();

    struct Case
    {
        float mDistance;
        bool mStarts;
    };

    // The distance is rounded to whole pixels before it is compared with six: 6.4 becomes 6 and
    // starts nothing, 6.6 becomes 7 and starts. The cases that start nothing come first because a
    // started drag leaves its row selected, and they expect an empty selection.
    for (const Case c : {Case{6.0f, false}, Case{6.4f, false}, Case{6.6f, true}, Case{7.0f, true}})
    {
        SCOPED_TRACE(c.mDistance);
        // A started drag fills the clipboard, so emptying it before each case makes its size show
        // whether this one started.
        Controller().clipboard.clear();
        View().onSmartComponentMouseDrag(
            &Row(2), DragEvent(2, {20.0f, 10.0f}, {20.0f, 10.0f + c.mDistance}));
        EXPECT_EQ(Controller().clipboard.size(), c.mStarts ? 1u : 0u);
        EXPECT_EQ(Selection(), c.mStarts ? std::set<std::int32_t>{2} : std::set<std::int32_t>{});
    }
    EXPECT_EQ(View().GetDragSourcePlaylist(), "Set");

    // Outside a drag-and-drop container nothing starts.
    Controller().clipboard.clear();
    // This parent is a component but no drag-and-drop container, so the view finds none above it.
    juce::Component plain;
    mWindow.removeChildComponent(&mPage.Root());
    plain.addChildComponent(mPage.Root());
    StartDrag(5);
    EXPECT_TRUE(Controller().clipboard.empty());
    // The page goes back into the window before the local parent is destroyed, and TearDown finds
    // it where it expects it.
    plain.removeChildComponent(&mPage.Root());
    mWindow.addAndMakeVisible(mPage.Root());
}

TEST_F(PlaylistDragAndDropTest, AnUnselectedRowIsDraggedAloneOrJoinsWithCtrl)
{
    MakeSet();
    PlaylistComponent& view = Build();
    Click(1);
    // Row 3 is not part of the selection, so dragging it replaces row 1 and moves the anchor
    // along.
    StartDrag(3);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{3}));
    EXPECT_EQ(view.GetAnchor(), 3);
    ASSERT_EQ(Controller().clipboard.size(), 1u);
    EXPECT_EQ(Controller().clipboard[0].preset.name, "Charlie");

    // With Ctrl the dragged row joins the selection. Row 5 is Delta, since the header at 4 counts
    // as a row.
    StartDrag(5, Ctrl());
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{3, 5}));
    ASSERT_EQ(Controller().clipboard.size(), 2u);
    EXPECT_EQ(Controller().clipboard[1].preset.name, "Delta");
    EXPECT_EQ(view.GetDraggedPresetCount(), 2);
    // The single path is that of the first selected preset, Charlie in row 3. Asking for the count
    // and the path does not fill the cache of dragged entries, as the next check shows.
    EXPECT_EQ(view.GetDraggedPresetPath(), Controller().entries[3].preset.filePath);
    EXPECT_FALSE(view.mDraggedEntriesFilled);

    // A selected row drags the selection as it is.
    StartDrag(3);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{3, 5}));

    // Songs: the clipboard keeps no headers and the view offers no presets.
    StartDrag(4);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{4}));
    EXPECT_EQ(view.GetSelectionKind(), PlaylistComponent::kSongs);
    EXPECT_TRUE(Controller().clipboard.empty());
    EXPECT_EQ(view.GetDraggedPresetCount(), 0);
    EXPECT_TRUE(view.GetDraggedPresets().empty());
    EXPECT_EQ(view.GetDraggedPresetPath(), "");
    // With Ctrl a preset row does not join songs.
    StartDrag(6, Ctrl());
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{6}));
    EXPECT_EQ(view.GetSelectionKind(), PlaylistComponent::kPresets);
}

TEST_F(PlaylistDragAndDropTest, TheImageStacksTheSelectedRowsAtSeventyPercent)
{
    MakeSet();
    PlaylistComponent& view = Build();
    Click(1);
    Click(2, Ctrl());
    std::int32_t offsetY = -1;
    // The offset is returned through the second argument: the grabbed row's distance from the top
    // of the image. Rows 1 and 2 are stacked and row 2 is grabbed, so it is 30.
    const juce::Image image = view.CreateDragImage(2, offsetY);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), Row(2).getWidth());
    EXPECT_EQ(image.getHeight(), 60) << "both rows";
    EXPECT_EQ(offsetY, 30) << "the first row is above the grabbed one";
    for (const int index : {1, 2})
    {
        SCOPED_TRACE(index);
        // Each row is painted alone at full strength, as the reference for its part of the drag
        // image.
        juce::Image alone(juce::Image::ARGB, Row(index).getWidth(), 30, true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g(alone);
            Row(index).PaintSmartComponent(g);
        }
        int compared = 0;
        // Taking every third line and every seventh column keeps the check short: for a row 400
        // wide that is 10 * 58 = 580 points.
        for (int y = 0; y < 30; y += 3)
            for (int x = 0; x < alone.getWidth(); x += 7)
            {
                const juce::Colour row = alone.getPixelAt(x, y);
                // Row 1 is at the top of the image and row 2 starts at 30, hence the shift by
                // (index - 1) * 30.
                const juce::Colour dragged = image.getPixelAt(x, (index - 1) * 30 + y);
                ASSERT_NEAR(dragged.getAlpha(), row.getAlpha() * 0.7, 1.5) << x << "," << y;
                // Colours are compared where the row is opaque; there the drag image should differ
                // from it in alpha alone.
                if (row.getAlpha() == 255)
                {
                    ++compared;
                    // Premultiplied storage rounds the colour by up to two steps at this alpha.
                    ASSERT_NEAR(dragged.getRed(), row.getRed(), 2);
                    ASSERT_NEAR(dragged.getGreen(), row.getGreen(), 2);
                    ASSERT_NEAR(dragged.getBlue(), row.getBlue(), 2);
                }
            }
        // Guards against a loop that passes because it found no opaque point to compare.
        EXPECT_GT(compared, 100) << "the selected rows are opaque";
    }
    // x = 5 lies left of the text, which starts at 8, so both points show plain background at the
    // same height in their rows.
    EXPECT_EQ(image.getPixelAt(5, 5), image.getPixelAt(5, 35)) << "both in the active colour";
    // 255 * 0.7 is 178.5, stored as 178.
    EXPECT_EQ(juce::Colour(image.getPixelAt(5, 5)).getAlpha(), 178);
}

TEST_F(PlaylistDragAndDropTest, DropPositions)
{
    MakeSet();
    PlaylistComponent& view = Build();

    struct Case
    {
        const char* mWhat;
        int mSelect;
        juce::Point<int> mAt;
        // The row after which the drop lands: -1 means before the first row, and -2 means there is
        // no drop position.
        std::int32_t mIndex;
    };

    // Presets go by the halves of a row. Row 1 covers 30 to 60, so y 40 gives 0 and y 50 gives 1;
    // on the first row the result is 0, which keeps presets behind the first header. Songs go by
    // the halves of a song. Song 1 covers 0 to 120, so y 50 gives -1, while 60 and 80 give 3, the
    // row before Song 2's header.
    const Case cases[] = {
        {"presets on the upper half of the first row", 1, {20, 5}, 0},
        {"presets on the upper half of a preset row", 1, {20, 40}, 0},
        {"presets on the lower half of a preset row", 1, {20, 50}, 1},
        {"presets inside a song are not snapped", 1, {20, 80}, 2},
        {"a song on the upper half of the first row", 4, {20, 5}, -1},
        {"a song nearer the start of its song", 4, {20, 50}, -1},
        {"a song nearer the next song", 4, {20, 80}, 3},
        {"a song half-way: ties to the next", 4, {20, 60}, 3},
        {"a song in the last song", 0, {20, 170}, 3},
        {"beside the rows", 1, {450, 50}, -2},
        {"beside the rows for songs", 4, {-5, 50}, -2},
        {"below the last row", 1, {20, 250}, 7},
        {"below the last row for songs", 4, {20, 250}, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // The kind of the selected row, header or preset, decides which of the two rules applies.
        SelectSingle(c.mSelect);
        const Details details = From(&view, c.mAt);
        // The move has to come first: songs are snapped while a drag is over the view, and the
        // snapped index is read right after it.
        view.itemDragMove(details);
        EXPECT_TRUE(view.IsDragOver());
        EXPECT_EQ(view.GetSnappedDropIndex(details), c.mIndex);
        if (c.mIndex >= -1)
            EXPECT_TRUE(LineShownAt(c.mIndex == -1 ? 0 : 30 * (c.mIndex + 1)));
        else
            EXPECT_FALSE(view.GetDraggingLine().isVisible());
        view.itemDragExit(details);
        EXPECT_FALSE(view.IsDragOver());
        EXPECT_FALSE(view.GetDraggingLine().isVisible());
    }
    // Without a drag over the view songs are not snapped.
    SelectSingle(4);
    // The same point gave 3 during a drag. Without one, the plain row rule applies: 80 is in the
    // lower half of row 2.
    EXPECT_EQ(view.GetSnappedDropIndex(From(&view, {20, 80})), 2);

    // A drop beside the rows clears the feedback and moves nothing.
    SelectSingle(1);
    view.itemDragMove(From(&view, {20, 50}));
    ASSERT_TRUE(view.GetDraggingLine().isVisible());
    // x = 450 is outside the view, which is 400 wide.
    view.itemDropped(From(&view, {450, 50}));
    EXPECT_EQ(Rows(), kSet);
    EXPECT_FALSE(view.GetDraggingLine().isVisible());
    EXPECT_FALSE(view.IsDragOver());
}

TEST_F(PlaylistDragAndDropTest, RowsDroppedOnTheViewMovePresetsAndSongs)
{
    MakeSet();
    PlaylistComponent& view = Build();
    TestSupport::SignalRecorder signals;
    signals.Connect(view, {"ItemDropped"}, {});
    // Alpha and Bravo after Delta.
    Click(1);
    // Ctrl adds row 2 to the clicked row 1, so Alpha and Bravo travel together.
    StartDrag(2, Ctrl());
    view.itemDragMove(From(&view, {20, 170}));
    // y = 170 is in the lower half of row 5 (150 to 180), so the presets land after Delta.
    view.itemDropped(From(&view, {20, 170}));
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"ItemDropped"}));
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Charlie", "H Song 2", "P Delta", "P Alpha", "P Bravo",
                             "P Echo", "P Foxtrot"}));
    EXPECT_EQ(FileSongs("Set"),
              (Texts{"Song 1 0: Charlie", "Song 2 1: Delta Alpha Bravo Echo Foxtrot"}));
    // The move has to reach both stores: the JSON file and the catalogue must list the same songs
    // in the same order.
    EXPECT_EQ(CatalogueSongs("Set"), FileSongs("Set"));

    // Song 2 before Song 1.
    SelectSingle(2);
    // Song 2's header is now row 2, since two presets left the first song. The drop at y 5 gives
    // -1, so the song moves to the front with its presets and both songs get new indices.
    StartDrag(2);
    view.itemDragMove(From(&view, {20, 5}));
    view.itemDropped(From(&view, {20, 5}));
    EXPECT_EQ(Rows(), (Texts{"H Song 2", "P Delta", "P Alpha", "P Bravo", "P Echo", "P Foxtrot",
                             "H Song 1", "P Charlie"}));
    EXPECT_EQ(FileSongs("Set"),
              (Texts{"Song 2 0: Delta Alpha Bravo Echo Foxtrot", "Song 1 1: Charlie"}));
    EXPECT_EQ(CatalogueSongs("Set"), FileSongs("Set"));
    EXPECT_FALSE(view.IsDragOver());
}

TEST_F(PlaylistDragAndDropTest, PresetsDroppedFromAResultListGoUnderTheLine)
{
    MakeSet();
    PlaylistComponent& view = Build();
    const std::string bravo = mPage.Paths()[1];
    FileSource source({bravo});
    const Details details = From(&source, {20, 170}, "ROW_PRESET_DRAG");
    ASSERT_TRUE(view.isInterestedInDragSource(details));
    view.itemDragMove(details);
    // For presets from another source the header of the receiving song is highlighted: y = 170
    // falls into the song whose header is row 4.
    EXPECT_EQ(view.GetDropHighlightIndex(), 4);
    EXPECT_TRUE(Row(4).GetToggleState()) << "the receiving song's header";
    EXPECT_FALSE(Row(0).GetToggleState());
    EXPECT_TRUE(LineShownAt(180)) << "under Delta";
    // Moving on to the first song moves the highlight.
    view.itemDragMove(From(&source, {20, 50}, "ROW_PRESET_DRAG"));
    EXPECT_EQ(view.GetDropHighlightIndex(), 0);
    EXPECT_FALSE(Row(4).GetToggleState());
    // Goes back to the second song, so that the drop below happens with the line under Delta
    // again.
    view.itemDragMove(details);

    const std::string originalUuid = Controller().entries[2].preset.uuid;
    view.itemDropped(details);
    EXPECT_EQ(view.GetDropHighlightIndex(), -1);
    EXPECT_FALSE(Row(4).GetToggleState());
    EXPECT_FALSE(view.GetDraggingLine().isVisible());
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "P Charlie", "H Song 2", "P Delta",
                             "P Bravo", "P Echo", "P Foxtrot"}));
    // The new entry follows Delta in row 5, so it is entry 6. It gets its own uuid and its own
    // file, which keeps it distinct from the Bravo already in the first song.
    const JuceKestavoLib::PlaylistPresetRecord& dropped = Controller().entries[6].preset;
    EXPECT_NE(dropped.uuid, originalUuid);
    EXPECT_FALSE(dropped.uuid.empty());
    EXPECT_NE(dropped.filePath, bravo) << "a copy in the playlist";
    EXPECT_TRUE(std::filesystem::exists(dropped.filePath));
    EXPECT_EQ(FileSongs("Set"),
              (Texts{"Song 1 0: Alpha Bravo Charlie", "Song 2 1: Delta Bravo Echo Foxtrot"}));
    EXPECT_EQ(CatalogueSongs("Set"), FileSongs("Set"));
    // Presets from another source come from that source, not through the clipboard, which stays
    // empty.
    EXPECT_TRUE(Controller().clipboard.empty());

    // While songs are selected in the view, dropped presets snap to the songs' starts.
    SelectSingle(4);
    FileSource echo({mPage.Paths()[4]});
    const Details inSong1 = From(&echo, {20, 80}, "ROW_PRESET_DRAG");
    view.itemDragMove(inSong1);
    EXPECT_EQ(view.GetSnappedDropIndex(inSong1), 3);
    view.itemDropped(inSong1);
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "P Charlie", "P Echo", "H Song 2",
                             "P Delta", "P Bravo", "P Echo", "P Foxtrot"}));
    // The first song's start: after its header, never before it.
    FileSource alpha({mPage.Paths()[0]});
    // Echo's arrival pushed the second header from row 4 to row 5.
    SelectSingle(5);
    const Details top = From(&alpha, {20, 5}, "ROW_PRESET_DRAG");
    view.itemDragMove(top);
    EXPECT_EQ(view.GetSnappedDropIndex(top), -1);
    view.itemDropped(top);
    EXPECT_EQ(Rows().at(0), "H Song 1");
    EXPECT_EQ(Rows().at(1), "P Alpha");
    // Eight rows at the start plus the three presets dropped so far.
    EXPECT_EQ(Rows().size(), 11u);
    EXPECT_EQ(CatalogueSongs("Set"), FileSongs("Set"));

    // A source whose cache is filled hands its cache over.
    FileSource cached({});
    DraggedPreset entry;
    entry.mPath = mPage.Paths()[5];
    ASSERT_TRUE(PresetData::ReadPresetFile(entry.mPath, entry.mPreset, 0));
    cached.mDraggedEntries.push_back(entry);
    cached.mDraggedEntriesFilled = true;
    // Back to a preset row, so the row rule applies: y = 40 is in the upper half of row 1, which
    // puts the preset right behind the header.
    SelectSingle(1);
    view.itemDragMove(From(&cached, {20, 40}, "ROW_PRESET_DRAG"));
    view.itemDropped(From(&cached, {20, 40}, "ROW_PRESET_DRAG"));
    EXPECT_FALSE(cached.mDraggedEntriesFilled);
    EXPECT_TRUE(cached.mDraggedEntries.empty());
    EXPECT_EQ(Rows().at(1), "P Foxtrot");
}

TEST_F(PlaylistDragAndDropTest, ADropAfterThePlaylistChangedCopiesIntoTheShownOne)
{
    MakeSet();
    std::string other = "Other";
    std::string error;
    ASSERT_TRUE(Controller().CreatePlaylist(other, error, false, {})) << error;
    ASSERT_TRUE(Controller().AddSong(Controller().GetPlaylistRow("Other"), "Intro", error, false));
    Controller().AddPresetFilesToSong({{mPage.Paths()[5], -1}},
                                      Controller().GetPlaylistRow("Other"), "Intro");
    Controller().SetCurrentPlaylist("Set");
    Settle();
    PlaylistComponent& view = Build();
    const Texts before = FileSongs("Set");
    Click(1);
    StartDrag(2, Ctrl());
    // The clipboard now holds two presets of "Set", and the switch that follows makes "Other" the
    // shown playlist before they are dropped.
    ASSERT_EQ(Controller().clipboard.size(), 2u);
    Controller().SetCurrentPlaylist("Other");
    Settle();
    ASSERT_EQ(Rows(), (Texts{"H Intro", "P Foxtrot"}));
    view.itemDragMove(From(&view, {20, 50}));
    view.itemDropped(From(&view, {20, 50}));
    EXPECT_EQ(Rows(), (Texts{"H Intro", "P Foxtrot", "P Alpha", "P Bravo"}));
    EXPECT_EQ(FileSongs("Other"), (Texts{"Intro 0: Foxtrot Alpha Bravo"}));
    EXPECT_EQ(CatalogueSongs("Other"), FileSongs("Other"));
    // The presets were copied: the playlist they came from keeps its songs in both stores.
    EXPECT_EQ(FileSongs("Set"), before);
    EXPECT_EQ(CatalogueSongs("Set"), before);

    // Another playlist view refuses these rows; sources are told apart as the Part says.
    PlaylistComponent second("Second", Controller());
    FileSource results({mPage.Paths()[0]});
    juce::Component plain;

    struct Case
    {
        PlaylistComponent* mTarget;
        juce::Component* mSource;
        const char* mDescription;
        bool mInterested;
    };

    // Both the description and the source count. The view's own row description is accepted from
    // the view itself, and "ROW_PRESET_DRAG" from a source that offers presets; a plain component
    // or no source at all is refused.
    for (const Case& c : {Case{&second, &view, PlaylistComponent::kDragDescription, false},
                          Case{&view, &view, PlaylistComponent::kDragDescription, true},
                          Case{&view, &results, "ROW_PRESET_DRAG", true},
                          Case{&view, &results, PlaylistComponent::kDragDescription, false},
                          Case{&view, &plain, "ROW_PRESET_DRAG", false},
                          Case{&view, nullptr, "ROW_PRESET_DRAG", false}})
        EXPECT_EQ(c.mTarget->isInterestedInDragSource(From(c.mSource, {}, c.mDescription)),
                  c.mInterested)
            << c.mDescription;
}

TEST_F(PlaylistDragAndDropTest, ADragHeldAtTheTopEdgeScrollsUntilItMovesAway)
{
    MakeSet();
    PlaylistComponent& view = Build();
    JuceKestavoLib::ZoomableComponent& zoomable = *view.GetZoomable();
    JuceKestavoLib::KestavoViewport& viewport = zoomable.GetViewport();
    // Starting at 100 leaves room to scroll up. The rows are 240 high and the zoomable shows 60,
    // so there is something to scroll.
    viewport.setViewPosition(0, 100);
    FileSource source({mPage.Paths()[0]});
    const auto at = [&](int y)
    {
        // The point is given relative to the zoomable and converted at each call, because the view
        // moves underneath while it scrolls.
        return From(&source, view.getLocalPoint(&zoomable, juce::Point<int>(20, y)),
                    "ROW_PRESET_DRAG");
    };
    view.itemDragMove(at(5));
    EXPECT_EQ(zoomable.GetAutoScrollStep(), -10);
    EXPECT_EQ(viewport.getViewPositionY(), 100) << "the first step waits";
    ASSERT_TRUE(
        TestSupport::PointerGesture::WaitFor([&] { return viewport.getViewPositionY() < 100; }));
    EXPECT_EQ(viewport.getViewPositionY() % 10, 0) << "steps of 10";
    // From 100 down to 70 takes three steps of 10, which shows that the scrolling repeats without
    // further moves.
    ASSERT_TRUE(
        TestSupport::PointerGesture::WaitFor([&] { return viewport.getViewPositionY() <= 70; }))
        << "and then it keeps scrolling";
    // y = 30 is the middle of the 60 high zoomable, away from both edges.
    view.itemDragMove(at(30));
    EXPECT_FALSE(zoomable.isTimerRunning(JuceKestavoLib::ZoomableComponent::kAutoScrollTimer));
    const int stopped = viewport.getViewPositionY();
    Settle();
    EXPECT_EQ(viewport.getViewPositionY(), stopped);

    // A drag leaving at the edge stops the scrolling too.
    viewport.setViewPosition(0, 100);
    view.itemDragMove(at(5));
    view.itemDragExit(at(5));
    EXPECT_FALSE(zoomable.isTimerRunning(JuceKestavoLib::ZoomableComponent::kAutoScrollTimer));
}

TEST_F(PlaylistDragAndDropTest, AnUnreadablePresetIsLoggedAndLeftOut)
{
    MakeSet();
    PlaylistComponent& view = Build();
    Click(1);
    Click(2, Ctrl());
    Click(3, Ctrl());
    const std::string gone = Controller().entries[2].preset.filePath;
    // The file of the middle one of three selected presets is removed, so the check also covers
    // that the other two keep their order.
    ASSERT_TRUE(std::filesystem::remove(gone));
    TestSupport::LogCapture capture;
    const std::vector<DraggedPreset> presets = view.GetDraggedPresets();
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].mPath, Controller().entries[1].preset.filePath);
    EXPECT_EQ(presets[1].mPath, Controller().entries[3].preset.filePath);
    EXPECT_EQ(presets[1].mPreset.id.name, "Charlie");
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error, "Preset " + gone + " could not be read"));
}

TEST_F(PlaylistDragAndDropTest, DeletedSourcesStrayDropsAndRefusedMovesChangeNothing)
{
    MakeSet();
    PlaylistComponent& view = Build();
    auto source = std::make_unique<FileSource>(std::vector<std::string>{mPage.Paths()[0]});
    const Details details = From(source.get(), {20, 50}, "ROW_PRESET_DRAG");
    view.itemDragMove(details);
    // The details refer to the source weakly, so deleting it leaves them without a source. The
    // next move and the drop must then do nothing and clear the highlight.
    source.reset();
    view.itemDragMove(details);
    view.itemDropped(details);
    EXPECT_EQ(Rows(), kSet);
    EXPECT_FALSE(view.isInterestedInDragSource(details));
    EXPECT_EQ(view.GetDropHighlightIndex(), -1);

    FileSource stray({mPage.Paths()[0]});
    view.itemDropped(From(&stray, {-20, 50}, "ROW_PRESET_DRAG"));
    EXPECT_EQ(Rows(), kSet);

    // The controller refuses a target outside the entries: the rows stay as it reports them.
    Click(1);
    StartDrag(1);
    TestSupport::LogCapture capture;
    // Called directly, since 99 is beyond the eight entries and no drop position leads there.
    // StartDrag has filled the clipboard, so there is something to move.
    view.MoveDraggedItems(99);
    EXPECT_TRUE(capture.Contains("Trying to move presets to invalid index 99"));
    EXPECT_EQ(Rows(), kSet);
    EXPECT_EQ(FileSongs("Set"),
              (Texts{"Song 1 0: Alpha Bravo Charlie", "Song 2 1: Delta Echo Foxtrot"}));
}

TEST_F(PlaylistDragAndDropTest, ThePasteOfTheRowMenuGoesWhereADropAtTheRowWould)
{
    MakeSet();
    Build();
    Click(1);
    Key('C', Ctrl(), 'c');
    // Set before the right click, because the menu is answered while the click is handled.
    mMenuAnswer = PlaylistComponent::kPasteItem;
    RightClick(5);
    // Eight rows plus the pasted one.
    WaitFor([this] { return Rows().size() == 9; });
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "P Charlie", "H Song 2", "P Delta",
                             "P Alpha", "P Echo", "P Foxtrot"}));
}

TEST_F(PlaylistDragAndDropTest, ARealDragOfAResultIntoTheSecondSong)
{
    MakeSet();
    PlaylistComponent& view = BuildDragPage();
    auto& list = mPage.Get<JuceKestavoLib::PresetBrowserResultList>("PRL Body");
    mPage.FillResults(list);
    Settle();
    // The row is looked up by name, so the test does not depend on the order of the result list.
    const int row = mPage.RowOf("Alpha");
    ASSERT_GE(row, 0);
    // Emptied first so that the check at the end shows that this drag put nothing into it.
    Controller().clipboard.clear();
    TestSupport::PointerGesture pointer(mWindow);
    ASSERT_TRUE(pointer.IsReady()) << "needs XTest";
    const juce::Point<int> press =
        TestSupport::PointerGesture::OnScreen(list, 100, row * list.GetRowHeight() + 5);
    // Over Echo's lower half: after Echo, in the second song.
    const juce::Point<int> drop = TestSupport::PointerGesture::OnScreen(view, 100, 6 * 30 + 22);
    ASSERT_TRUE(pointer.MoveTo(press));
    ASSERT_TRUE(pointer.Button(1, true));
    // A short move of 20 pixels starts the drag before the pointer travels to the view.
    ASSERT_TRUE(pointer.MoveTo(press + juce::Point<int>(-20, 0)));
    ASSERT_TRUE(pointer.MoveTo(drop, 8));
    // The button is released once the view has seen the drag, otherwise the drop could come before
    // it.
    ASSERT_TRUE(WaitFor([&view] { return view.IsDragOver(); }));
    EXPECT_EQ(view.GetDropHighlightIndex(), 4);
    ASSERT_TRUE(pointer.Button(1, false));
    ASSERT_TRUE(WaitFor([this] { return Rows().size() == 9; }));
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "P Charlie", "H Song 2", "P Delta",
                             "P Echo", "P Alpha", "P Foxtrot"}));
    EXPECT_EQ(FileSongs("Set"),
              (Texts{"Song 1 0: Alpha Bravo Charlie", "Song 2 1: Delta Echo Alpha Foxtrot"}));
    EXPECT_EQ(CatalogueSongs("Set"), FileSongs("Set"));
    EXPECT_TRUE(Controller().clipboard.empty()) << "nothing was copied from the view";
    EXPECT_FALSE(view.IsDragOver());
}

TEST_F(PlaylistDragAndDropTest, ARealDragOfTwoRowsKeepsTheGrabbedRowUnderThePointer)
{
    MakeSet();
    PlaylistComponent& view = BuildDragPage();
    Click(1);
    Click(2, Ctrl());
    TestSupport::PointerGesture pointer(mWindow);
    ASSERT_TRUE(pointer.IsReady()) << "needs XTest";
    const juce::Point<int> press = TestSupport::PointerGesture::OnScreen(Row(2), 50, 12);
    ASSERT_TRUE(pointer.MoveTo(press));
    ASSERT_TRUE(pointer.Button(1, true));
    // Ten pixels are more than the six a drag needs.
    ASSERT_TRUE(pointer.MoveTo(press + juce::Point<int>(0, 10)));
    // The drag image is the container's child that is not the page.
    juce::Component* image = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            for (juce::Component* child : mWindow.getChildren())
                if (child != &mPage.Root())
                    image = child;
            return image != nullptr;
        }));
    EXPECT_EQ(image->getHeight(), 60);
    // Row 2 is the second row of the image, so the pressed point is 30 + 12 from its top.
    const juce::Point<int> grabbedAt = image->localPointToGlobal(juce::Point<int>(50, 30 + 12));
    EXPECT_EQ(grabbedAt, press + juce::Point<int>(0, 10))
        << "the grabbed point follows the pointer";
    // Dropped under Echo: after it.
    ASSERT_TRUE(pointer.MoveTo(TestSupport::PointerGesture::OnScreen(view, 100, 6 * 30 + 22), 8));
    // The drop rebuilds the rows inside the grabbed row's mouse-up: the window hears no more of
    // that release, so the test waits for the rows.
    ASSERT_TRUE(pointer.GetShot().PressButton(1, false));
    // A move leaves the number of rows at eight, so the wait looks for Charlie, who becomes the
    // first preset once Alpha and Bravo are gone.
    ASSERT_TRUE(WaitFor([this] { return Rows().at(1) == "P Charlie"; }));
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Charlie", "H Song 2", "P Delta", "P Echo", "P Alpha",
                             "P Bravo", "P Foxtrot"}));
    EXPECT_EQ(CatalogueSongs("Set"), FileSongs("Set"));
}
} // namespace
} // namespace Kestavo::TagsTest
