// The "knob-mover" action built from GUI XML by the actions' test builder over real stand-alone
// sliders (a knob with a generated strip, faders with a single cursor image), a label and an
// overlay; the tests step the timer by hand and look at the overlay's pictures.

#include "widget_actions/KnobMover.h"

#include "actions/tests/UiActionsFixture.h"
#include "graphics/KestavoImageManager.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/Slider.h"

#include <boost/any.hpp>
#include <cmath>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// Id of the knob's parameter. The faders read parameter 1, so a test can send the knob's copy and
// the fader copies to different targets.
constexpr int32_t kKnobLevel = 7;
// The images are numbered 1 to 8, and the expected frame for a value is trunc(8 x value) + 1, held
// at 8.
constexpr int kKnobFrames = 8;
const juce::Colour kCursor(0xFF00FF00u);
// Has to equal the overlay's bg-color in kWidgets, as kLabel has to equal the label's; the picture
// tests compare pixels exactly.
const juce::Colour kOverlay(0xFF000000u);
const juce::Colour kLabel(0xFF2060E0u);

// Opaque and different for every frame of the knob's strip.
juce::Colour KnobFrameColour(int frame)
{
    // The channels fit a byte for frames 1 to 8: frame 1 gives 30, 180, 41 and frame 8 gives 240,
    // 40, 48. A ninth frame would wrap red from 270 to 14.
    return juce::Colour(static_cast<uint8_t>(frame * 30), static_cast<uint8_t>(200 - frame * 20),
                        static_cast<uint8_t>(40 + frame), static_cast<uint8_t>(255));
}

// The real widgets: the knob "K" (strip of 8 frames, 40 x 40 at 10, 10), the horizontal fader
// "H" (100 x 20 at 60, 10), the vertical fader "V" (20 x 100 at 180, 10), both with a 20 x 20
// cursor, a label "L", a button "B" and a knob "S" of a single image (20 x 20 at 220, 10); above
// them the opaque overlay "Overlay", which covers the root at the same origin.
const char* const kWidgets = R"(
    <knob title="K" x="10" y="10" w="40" h="40" param="LEVEL" image="knob_8.png"/>
    <fader title="H" x="60" y="10" w="100" h="20" param="CUTOFF" style="kHorizontalFader"
           image="cursor.png"/>
    <fader title="V" x="180" y="10" w="20" h="100" param="CUTOFF" style="kVerticalFader"
           image="cursor.png"/>
    <label title="L" x="10" y="60" w="40" h="20" bg-color="#FF2060E0"/>
    <button title="B" x="10" y="90" w="40" h="20"/>
    <knob title="S" x="220" y="10" w="20" h="20" param="LEVEL" image="cursor.png" image-nb="0"/>
    <smartcomponent title="Overlay" x="0" y="0" w="400" h="300" bg-color="#FF000000"/>)";

// Adds to the base fixture the image files, a shortcut to the mover under test and one log for
// both of its signals. A test calls BuildMover first, since the accessors for the copies and the
// slots go through mMover.
class KnobMoverTest : public UiActionsFixture
{
protected:
    KnobMoverTest()
    {
        // A value at the end of the range gives the knob's copy a full half range to travel, from
        // the centre 0.5 to 1.0.
        mModel.AddParameter(kKnobLevel, "LEVEL").mValue = 1.0f;
        // The image manager is a single shared instance. It is released here and again in the
        // destructor, so that images loaded by one test are not handed to the next.
        KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().AddNewResourcesPath(mTemp.Path().string() + "/img/");
        // Frames count from 1, so the files are knob_81.png to knob_88.png, while the widget's XML
        // names only knob_8.png.
        for (int frame = 1; frame <= kKnobFrames; ++frame)
        {
            WritePng("img/knob_8" + std::to_string(frame) + ".png", KnobFrameColour(frame));
        }
        WritePng("img/cursor.png", kCursor);
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterBasicWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
    }

    ~KnobMoverTest() override
    {
        // The builder goes first because its mover still has copies to take out of the overlay,
        // and the overlay belongs to the root. The images are released last, after the widgets
        // that draw them.
        mBuilder.reset();
        mRoot.reset();
        KestavoImageManager::ReleaseInstance();
    }

    void WritePng(const std::string& path, juce::Colour colour)
    {
        // The image is 20 x 20 for a knob of 40 x 40, so a frame has to be stretched to fill the
        // knob, while the cursor fits the thickness of both faders unscaled.
        juce::Image image(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        // PNG data contains zero bytes, so the view takes its length from the stream and not from
        // a terminator.
        mTemp.Write(path,
                    std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    // The widgets and a mover "M" on the overlay with these attributes and children.
    bool BuildMover(const std::string& attributes,
                    const std::string& children =
                        R"(<knob title="K"/><knob title="H"/><knob title="V"/>)"
                        R"(<smartcomponent title="L"/>)",
                    const std::string& constants = {})
    {
        // A refused build ends here with false, and the test then reads the reason from Error().
        if (!Build(kWidgets,
                   R"(<knob-mover title="M" component="Overlay" )" + attributes + ">" + children +
                       "</knob-mover>",
                   constants))
        {
            return false;
        }
        mMover = ActionAs<KnobMover>("M");
        if (mMover == nullptr)
        {
            return false;
        }
        // Both signals append to the same list, so the tests check their order as well as their
        // number.
        for (const char* name : {"AnimationLastStep", "AnimationEnded"})
        {
            RegistryEntry entry;
            if (!mMover->GetSignal(name, entry))
            {
                return false;
            }
            // The cast needs the exact signal type and throws boost::bad_any_cast on another. The
            // handler captures this fixture; that holds because the destructor's body destroys the
            // builder before mSignals goes.
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
                ->connect([this, name] { mSignals.emplace_back(name); });
        }
        return true;
    }

    void CallSlot(const std::string& name)
    {
        RegistryEntry entry;
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // slot not called.
        ASSERT_TRUE(mMover->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void()>>(entry.value)();
    }

    SmartComponent& Component(const std::string& name) const
    {
        // The pointer is dereferenced unchecked, so the name has to be one the builder still has
        // registered.
        return *mBuilder->FindRegisteredComponent(name);
    }

    // The index follows the order of the knob children in the XML: with the default children 0 is
    // K, 1 is H and 2 is V. A wrong index throws from at().
    FakeSlider& Copy(size_t index) const { return *mMover->GetFakeSliders().at(index); }

    FakeComponent& LabelCopy() const { return *mMover->GetFakeComponents().at(0); }

    static int Alpha(const juce::Component& component)
    {
        // JUCE keeps a component's alpha in one byte, so rounding gives that byte back and the
        // tests can compare whole numbers: a quarter is 64, a half is 128.
        return juce::roundToInt(component.getAlpha() * 255.0f);
    }

    // The root as the user sees it; also written as a PNG among the test's files.
    juce::Image Picture(const std::string& name)
    {
        const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        // A JUCE file stream appends to a file that exists, so each picture of a test needs a name
        // of its own.
        juce::FileOutputStream out(juce::File((mTemp.Path() / (name + ".png")).string()));
        juce::PNGImageFormat().writeImageToStream(picture, out);
        return picture;
    }

    // The first and last columns of a row, between two columns, that hold the colour.
    static std::pair<int, int> Span(const juce::Image& picture, int y, int from, int to,
                                    juce::Colour colour)
    {
        // Both stay -1 when the colour is not in the row. Only the outer columns are reported, so
        // a gap between them would not show.
        int first = -1;
        int last = -1;
        for (int x = from; x <= to; ++x)
        {
            if (picture.getPixelAt(x, y) == colour)
            {
                first = first == -1 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }

    // Empties the log as it reads it, so each call returns just the signals since the previous
    // call.
    Strings TakeSignals() { return std::exchange(mSignals, {}); }

    // Borrowed: the builder owns the action, so this pointer must not be used after
    // mBuilder.reset().
    KnobMover* mMover = nullptr;
    Strings mSignals;
};

TEST_F(KnobMoverTest, TheCopiesWaitHiddenInTheHiddenOverlay)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    ASSERT_EQ(mMover->GetFakeSliders().size(), 3u);
    ASSERT_EQ(mMover->GetFakeComponents().size(), 1u);
    SmartComponent& overlay = Component("Overlay");
    EXPECT_FALSE(overlay.isVisible());
    const char* const names[] = {"K", "H", "V"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Copy(i).getName().toStdString(), std::string("Fake ") + names[i]);
        EXPECT_EQ(Copy(i).GetRealSlider(), &Component(names[i]));
        EXPECT_EQ(Copy(i).getParentComponent(), &overlay);
        EXPECT_EQ(Copy(i).getBounds(), Component(names[i]).getBounds());
        EXPECT_FALSE(Copy(i).isVisible());
    }
    EXPECT_EQ(LabelCopy().getName().toStdString(), "Fake L");
    EXPECT_EQ(LabelCopy().getParentComponent(), &overlay);
    EXPECT_EQ(LabelCopy().getBounds(), juce::Rectangle<int>(10, 60, 40, 20));
    // The copies lie above the overlay's own children, the knobs first.
    EXPECT_EQ(overlay.getIndexOfChildComponent(&LabelCopy()), overlay.getNumChildComponents() - 1);
}

TEST_F(KnobMoverTest, ShowMovesTheKnobCopiesFromTheCentreAndFadesTheOthersIn)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    // Set after the build to show that the targets are read at the start: the fader copies go down
    // from 0.5 to 0 while the knob's copy goes up to 1.
    mModel.Parameter(1).mValue = 0.0f; // the faders
    CallSlot("StartAnimation");
    SmartComponent& overlay = Component("Overlay");
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(mMover->isTimerRunning());
    // 400 ms over 4 steps.
    EXPECT_EQ(mMover->getTimerInterval(), 100);
    EXPECT_TRUE(Copy(0).isVisible());
    EXPECT_TRUE(LabelCopy().isVisible());
    EXPECT_EQ(Alpha(LabelCopy()), 0);
    EXPECT_FLOAT_EQ(Copy(0).mStartValue, 0.5f);
    EXPECT_FLOAT_EQ(Copy(0).mTargetValue, 1.0f);
    EXPECT_FLOAT_EQ(Copy(1).mTargetValue, 0.0f);

    std::vector<float> knob{Copy(0).mCurrentValue};
    std::vector<int> alphas;
    std::vector<Strings> signals;
    // Four steps make three moves and one closing tick. A move adds (1.0 - 0.5) / 4 = 0.125 to the
    // knob's copy, and tick n sets the label's alpha to 255 x (n - 1) / 4, which gives 0, 64 and
    // 128.
    for (int tick = 0; tick < 3; ++tick)
    {
        mMover->timerCallback();
        knob.push_back(Copy(0).mCurrentValue);
        alphas.push_back(Alpha(LabelCopy()));
        signals.push_back(TakeSignals());
    }
    EXPECT_EQ(knob, (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f}));
    // 0.5 - 3 x 0.125, the same step size downwards.
    EXPECT_FLOAT_EQ(Copy(1).mCurrentValue, 0.125f);
    EXPECT_EQ(alphas, (std::vector<int>{0, 64, 128}));
    EXPECT_EQ(signals, (std::vector<Strings>{{}, {}, {"AnimationLastStep"}}));
    EXPECT_TRUE(overlay.isVisible());

    // The fourth tick closes the run: it hides the overlay with its copies and uncovers the real
    // widgets. The step count returns to 0, ready for another start.
    mMover->timerCallback();
    EXPECT_EQ(TakeSignals(), Strings{"AnimationEnded"});
    EXPECT_FALSE(mMover->isTimerRunning());
    EXPECT_FALSE(overlay.isVisible());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Copy(i).isVisible());
    }
    EXPECT_EQ(mMover->GetStep(), 0);
}

TEST_F(KnobMoverTest, HideMovesTheKnobCopiesBackAndFadesTheOthersOut)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="hide")")) << Error();
    CallSlot("StartAnimation");
    EXPECT_EQ(Alpha(LabelCopy()), 255);
    std::vector<float> knob{Copy(0).mCurrentValue};
    std::vector<int> alphas;
    // The show run mirrored: the copy leaves the real value 1.0 for the centre in steps of 0.125,
    // and the label's alpha begins at 255 and loses a quarter per tick from the second tick on.
    for (int tick = 0; tick < 3; ++tick)
    {
        mMover->timerCallback();
        knob.push_back(Copy(0).mCurrentValue);
        alphas.push_back(Alpha(LabelCopy()));
    }
    EXPECT_EQ(knob, (std::vector<float>{1.0f, 0.875f, 0.75f, 0.625f}));
    // 255 x 2/4 on the last move.
    EXPECT_EQ(alphas, (std::vector<int>{255, 191, 128}));
    EXPECT_EQ(TakeSignals(), Strings{"AnimationLastStep"});
    mMover->timerCallback();
    EXPECT_EQ(TakeSignals(), Strings{"AnimationEnded"});
    // The overlay ends hidden after a hide run too.
    EXPECT_FALSE(Component("Overlay").isVisible());
}

TEST_F(KnobMoverTest, StopLeavesTheOverlayFrozenAndAStartBeginsAgain)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    CallSlot("StartAnimation");
    mMover->timerCallback();
    mMover->timerCallback();
    CallSlot("StopAnimation");
    EXPECT_FALSE(mMover->isTimerRunning());
    EXPECT_TRUE(Component("Overlay").isVisible());
    EXPECT_TRUE(Copy(0).isVisible());
    // Two moves of 0.125 from 0.5; stopping neither finishes the run nor resets it.
    EXPECT_FLOAT_EQ(Copy(0).mCurrentValue, 0.75f);
    EXPECT_EQ(Alpha(LabelCopy()), 64);

    // A real widget that moved is followed by its copy at the next start.
    Component("K").setBounds(20, 30, 40, 40);
    mModel.Parameter(kKnobLevel).mValue = 0.0f;
    CallSlot("StartAnimation");
    EXPECT_TRUE(mMover->isTimerRunning());
    EXPECT_EQ(Copy(0).getBounds(), juce::Rectangle<int>(20, 30, 40, 40));
    // The new run begins at the centre again, not at the 0.75 where the stopped one stood.
    EXPECT_FLOAT_EQ(Copy(0).mCurrentValue, 0.5f);
    EXPECT_FLOAT_EQ(Copy(0).mTargetValue, 0.0f);
    EXPECT_EQ(Alpha(LabelCopy()), 0);
}

TEST_F(KnobMoverTest, TheCopiesDrawTheRealSlidersImagesAtTheirOwnPositions)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    CallSlot("StartAnimation");
    const juce::Image start = Picture("show_start");
    // The knob's copy at 0.5: frame trunc(8 x 0.5) + 1 over the whole copy; the label's copy
    // still transparent over the overlay.
    EXPECT_EQ(start.getPixelAt(11, 11), KnobFrameColour(5));
    // The opposite corner has the same colour, so the small frame was stretched over the whole
    // copy.
    EXPECT_EQ(start.getPixelAt(48, 48), KnobFrameColour(5));
    EXPECT_EQ(start.getPixelAt(30, 70), kOverlay);

    // Both cursors have 100 - 20 = 80 pixels of travel. The horizontal one starts at 60 + 80 x
    // value, truncated, so 0.999 gives 139; the vertical one runs upwards, its top at 10 + 80 x (1
    // - value). For the knob, 1.0 would give frame 9 and is held at 8.
    const struct
    {
        float mValue;
        int mFrame;
        std::pair<int, int> mHorizontal; // columns of the cursor at y 20, in the copy
        std::pair<int, int> mVertical;   // rows of the cursor at x 190
    } cases[] = {
        {0.0f, 1, {60, 79}, {90, 109}},
        {1.0f, 8, {140, 159}, {10, 29}},
        {0.5f, 5, {100, 119}, {50, 69}},
        {0.999f, 8, {139, 158}, {10, 29}},
        // Beyond the ends the strip keeps its last frame; a cursor leaves its copy.
        {2.0f, 8, {-1, -1}, {-1, -1}},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.mValue);
        for (size_t i = 0; i < 3; ++i)
        {
            // Written straight into the copies, past the timer, so that one picture shows the same
            // value on all three.
            Copy(i).mCurrentValue = row.mValue;
        }
        LabelCopy().SetAlpha(1.0f, false);
        const juce::Image picture = Picture("at_" + std::to_string(row.mValue));
        EXPECT_EQ(picture.getPixelAt(30, 30), KnobFrameColour(row.mFrame));
        // Columns 60 to 159 are exactly the width of H's copy, which keeps the vertical fader's
        // cursor at 180 out of the search.
        EXPECT_EQ(Span(picture, 20, 60, 159, kCursor), row.mHorizontal);
        int top = -1;
        int bottom = -1;
        // The whole height is searched, not just rows 10 to 109 of the copy, so a cursor drawn
        // above or below it would be found.
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            if (picture.getPixelAt(190, y) == kCursor)
            {
                top = top == -1 ? y : top;
                bottom = y;
            }
        }
        EXPECT_EQ(std::make_pair(top, bottom), row.mVertical);
        EXPECT_EQ(picture.getPixelAt(30, 70), kLabel) << "the label's copy, opaque";
    }
}

TEST_F(KnobMoverTest, AKnobCopyWithoutAStripDrawsItsOneImage)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")", R"(<knob title="S"/>)"))
        << Error();
    CallSlot("StartAnimation");
    // One tick moves the value to 0.625, which must not make the copy look for another frame.
    mMover->timerCallback();
    const juce::Image picture = Picture("single");
    EXPECT_EQ(picture.getPixelAt(230, 20), kCursor);
    EXPECT_EQ(picture.getPixelAt(245, 20), kOverlay);
}

TEST_F(KnobMoverTest, ACopyWhoseRealWidgetIsGoneKeepsItsPlaceAndTheCentre)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    mRoot->DeleteSmartChild(&Component("K"));
    mRoot->DeleteSmartChild(&Component("L"));
    EXPECT_EQ(Copy(0).GetRealSlider(), nullptr);
    EXPECT_EQ(LabelCopy().GetRealComponent(), nullptr);
    CallSlot("StartAnimation");
    // With no real slider to read, the target falls back to the centre. Start and target are then
    // equal, and the tick below leaves the value at 0.5.
    EXPECT_FLOAT_EQ(Copy(0).mTargetValue, 0.5f);
    EXPECT_EQ(Copy(0).getBounds(), juce::Rectangle<int>(10, 10, 40, 40));
    mMover->timerCallback();
    EXPECT_FLOAT_EQ(Copy(0).mCurrentValue, 0.5f);
    // Nothing of them is drawn over the overlay.
    LabelCopy().SetAlpha(1.0f, false);
    // The label's copy was made opaque first, so the overlay's colour at its place cannot come
    // from a transparent copy.
    const juce::Image picture = Picture("gone");
    EXPECT_EQ(picture.getPixelAt(30, 30), kOverlay);
    EXPECT_EQ(picture.getPixelAt(30, 70), kOverlay);
}

TEST_F(KnobMoverTest, TheContainersDeletionStopsTheMoverAndDeletesTheCopies)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    CallSlot("StartAnimation");
    // The mover belongs to the builder and outlives its container, so it can still be questioned
    // and called below.
    mRoot->DeleteSmartChild(&Component("Overlay"));
    EXPECT_FALSE(mMover->isTimerRunning());
    EXPECT_EQ(mMover->GetContainer(), nullptr);
    EXPECT_TRUE(mMover->GetFakeSliders().empty());
    EXPECT_TRUE(mMover->GetFakeComponents().empty());
    // The slots and the timer find nothing to do.
    CallSlot("StartAnimation");
    CallSlot("StopAnimation");
    mMover->timerCallback();
    EXPECT_EQ(TakeSignals(), Strings{});
}

TEST_F(KnobMoverTest, TheMoversDeletionTakesItsCopiesOutOfTheContainer)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")")) << Error();
    CallSlot("StartAnimation");
    SmartComponent& overlay = Component("Overlay");
    const int withCopies = overlay.getNumChildComponents();
    // Three slider copies and one label copy; the overlay may have other children as well.
    EXPECT_GE(withCopies, 4);
    // The builder's actions go first; the components stay with the root.
    mBuilder.reset();
    EXPECT_EQ(overlay.getNumChildComponents(), withCopies - 4);
    EXPECT_TRUE(overlay.GetListeners().empty());
    // With the mover gone, a change of visibility must find no listener left behind.
    overlay.setVisible(false);
}

TEST_F(KnobMoverTest, TheTitlesTakeTheBuildersConstants)
{
    // The same constant names both kinds of child, since each kind has to resolve its title; one
    // widget may be copied as a slider and as a plain component.
    ASSERT_TRUE(BuildMover(R"(time-ms="400" nb-step="4" type="show")",
                           R"(<knob title="${KNOB}"/><smartcomponent title="${KNOB}"/>)",
                           R"(<string name="KNOB" value="K"/>)"))
        << Error();
    EXPECT_EQ(Copy(0).getName().toStdString(), "Fake K");
    EXPECT_EQ(LabelCopy().getName().toStdString(), "Fake K");
}

struct RefusedCase
{
    const char* mAttributes;
    const char* mChildren;
    const char* mError;
};

// Each row has a single fault: the child rows carry valid attributes, and the attribute rows have
// no children that could fail first.
const RefusedCase kRefused[] = {
    {R"(time-ms="400" nb-step="4" type="show")", R"(<knob title="B"/>)",
     "The child component B is not a slider."},
    {R"(time-ms="400" nb-step="4" type="show")", R"(<knob title="L"/>)",
     "The child component L is not a slider."},
    {R"(time-ms="400" nb-step="4" type="show")", R"(<knob title="Nobody"/>)",
     "The child component Nobody has not been found."},
    {R"(time-ms="400" nb-step="4" type="show")", R"(<smartcomponent title="Nobody"/>)",
     "The child component Nobody has not been found."},
    {R"(time-ms="400" nb-step="4" type="show")", R"(<knob/>)",
     "Attribute (title) required not defined"},
    {R"(time-ms="400" nb-step="4" type="show")", R"(<knob title="K"/><slider title="H"/>)",
     "[Fake Animator] Unknown node slider"},
    {R"(time-ms="400" nb-step="4" type="fade")", "",
     "Invalid type for knob mover: valid types are 'show' and 'hide'."},
    {R"(nb-step="4" type="show")", "", "Attribute (time-ms) required not defined"},
    {R"(time-ms="400" type="show")", "", "Attribute (nb-step) required not defined"},
    {R"(time-ms="400" nb-step="4")", "", "Attribute (type) required not defined"},
    {R"(time-ms="400" nb-step="0" type="show")", "", "Invalid nb-step for knob mover M"},
    {R"(time-ms="400" nb-step="-3" type="hide")", "", "Invalid nb-step for knob mover M"},
    // No number reads 0.
    {R"(time-ms="400" nb-step="many" type="hide")", "", "Invalid nb-step for knob mover M"},
};

TEST_F(KnobMoverTest, RefusesWhatItCannotMove)
{
    for (const RefusedCase& row : kRefused)
    {
        SCOPED_TRACE(std::string(row.mAttributes) + " " + row.mChildren);
        EXPECT_FALSE(BuildMover(row.mAttributes, row.mChildren));
        // BuildMover also returns false for reasons other than a refusal, so the exact text is
        // what proves the cause.
        EXPECT_EQ(Error(), row.mError);
    }
}

TEST_F(KnobMoverTest, OneStepRunsEndAtTheFirstTick)
{
    ASSERT_TRUE(BuildMover(R"(time-ms="0" nb-step="1" type="show")")) << Error();
    CallSlot("StartAnimation");
    // Even with 0 ms the run is left to the timer; the start itself does not end it.
    EXPECT_TRUE(mMover->isTimerRunning());
    mMover->timerCallback();
    // A run of n steps makes n - 1 moves. Here that is none, so AnimationLastStep is not sent and
    // the copy stays at the centre.
    EXPECT_EQ(TakeSignals(), Strings{"AnimationEnded"});
    EXPECT_FLOAT_EQ(Copy(0).mCurrentValue, 0.5f);
    EXPECT_FALSE(Component("Overlay").isVisible());
}
} // namespace
} // namespace Kestavo::UiActionsTest
