/*
 * Tests an XY control whose dot follows the mouse within a circle and drives two parameters, with
 * Y inverted between screen and parameter. Tests set the model's values, build the filter from
 * markup and refresh its view, then send mouse events, host changes or a slot call and compare the
 * dot with the parameters. A second build path supplies a preset manager whose loading state a
 * test can switch. The remaining tests cover hiding, reset, scaling, painted pixels and refused
 * markup.
 */
#include "Preset/IPresetManager.h"
#include "XYControlsFixture.h"
#include "widgets/screens/VocalFilterComponentXY.h"

#include <cmath>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::VocalFilterComponentXY;

// Says whether a preset is loading, as the editor's preset manager does.
class LoadingPresets : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return mLoading; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    JuceKestavoLib::IUndoSystem* GetUndoManager() const override { return nullptr; }

    // The one state a test changes; the other methods do nothing or return empty results.
    bool mLoading = false;
};

// The screens' test builder with a preset manager.
class PresetsScreenUiBuilder : public TestSupport::TestUiBuilder
{
public:
    PresetsScreenUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                           TestSupport::TestParameterControllerGenerator& model,
                           JuceKestavoLib::IPresetManager& presets)
        : TestUiBuilder(root, nullptr, &presets)
    {
        // The widget types and the model must be in place before Build() is called, so the
        // constructor sets up both. The builder is given the address of the preset manager, which
        // therefore has to outlive it.
        JuceKestavoLib::RegisterScreenWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
    }
};

constexpr uint32_t kColour = 0xFF40C0FFu;

// A vocal filter "V" on PX and PY, with a child slider-less label and a bound child view.
std::string FilterXml(const std::string& size = R"(w="200" h="200")",
                      const std::string& children = {})
{
    // The children go after the two parameters and inside the filter's element, which makes them
    // its child views.
    return R"(<vocalfilter title="V" x="0" y="0" )" + size +
           R"( fg-color="#FF40C0FF"><multiple_params param="PX"/><multiple_params param="PY"/>)" +
           children + "</vocalfilter>";
}

class VocalFilterTest : public XYControlsFixture
{
protected:
    VocalFilterTest() { mRoot.setSize(400, 400); }

    ~VocalFilterTest() override
    {
        // The builder goes first and then the widgets under the root, while the fixture's model
        // and root still exist.
        mPresetBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    VocalFilterComponentXY& BuildFilter(const std::string& size = R"(w="200" h="200")",
                                        const std::string& children = {})
    {
        // Removes the change hook first, so that a hook left by an earlier filter cannot run
        // during the build. The view is then filled from the model, and echoing starts last, when
        // the filter is ready to receive its own writes.
        mModel.mOnChange = nullptr;
        Build(FilterXml(size, children));
        PutOnScreen();
        auto& filter = Built<VocalFilterComponentXY>("V");
        filter.UpdateViewFromModel(-1);
        EchoWritesTo(filter);
        return filter;
    }

    void SetBoth(float x, float y)
    {
        // Sets the values without notifying a filter, so it is meant for use before a build.
        mModel.Parameter(kPX).mValue = x;
        mModel.Parameter(kPY).mValue = y;
    }

    void CallInit(VocalFilterComponentXY& filter)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(filter.GetSlot("initcurrentxy", entry));
        // The cast needs the exact type std::function<void()>; any other stored type would throw.
        boost::any_cast<std::function<void()>>(entry.value)();
    }

    /** The filter built by a builder whose preset manager is mPresets. */
    VocalFilterComponentXY& BuildWithPresets()
    {
        // Clears the usual builder and its widgets first, so that the root holds just the filter
        // made by the preset builder.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mPresetBuilder = std::make_unique<PresetsScreenUiBuilder>(mRoot, mModel, mPresets);
        mPresetBuilder->Build("<gui>" + FilterXml() + "</gui>");
        PutOnScreen();
        auto* filter = dynamic_cast<VocalFilterComponentXY*>(mPresetBuilder->Find("V"));
        if (filter == nullptr)
        {
            // A function that returns a reference cannot use ASSERT macros, so a missing widget is
            // reported by an exception, which fails the test.
            throw std::runtime_error("no vocal filter");
        }
        filter->UpdateViewFromModel(-1);
        return *filter;
    }

    // Declared before the builder that points to it, and so destroyed after it.
    LoadingPresets mPresets;
    std::unique_ptr<PresetsScreenUiBuilder> mPresetBuilder;
};

// One drag: the filter's size, the mouse position in its pixels, and the expected dot as fractions
// of its width and height.
struct VocalDragCase
{
    const char* mLabel;
    const char* mSize;
    float mToX, mToY;
    float mX, mY; // the dot, Y downwards
};

class VocalFilterDragTest : public VocalFilterTest,
                            public ::testing::WithParamInterface<VocalDragCase>
{
};

// Inside the circle of radius sqrt(cx cy) the dot is under the mouse; from outside it is pulled
// onto the circle along the line from the centre.
const VocalDragCase kDragCases[] = {
    {"inside", R"(w="200" h="200")", 120.0f, 60.0f, 0.6f, 0.3f},
    {"far right", R"(w="200" h="200")", 900.0f, 100.0f, 1.0f, 0.5f},
    {"far up left", R"(w="200" h="200")", -500.0f, -500.0f,
     static_cast<float>((100.0 - 100.0 / std::sqrt(2.0)) / 200.0),
     static_cast<float>((100.0 - 100.0 / std::sqrt(2.0)) / 200.0)},
    {"wide, far below", R"(w="400" h="100")", 200.0f, 700.0f, 0.5f,
     static_cast<float>((50.0 + std::sqrt(200.0 * 50.0)) / 100.0)},
};

TEST_P(VocalFilterDragTest, ADragPutsTheDotUnderTheMouseOrOnTheCircle)
{
    const VocalDragCase& c = GetParam();
    VocalFilterComponentXY& filter = BuildFilter(c.mSize);
    mModel.mCalls.clear();
    // This point is outside the circle at both sizes: about 103 from the centre of the square
    // filter and 190 from that of the wide one. A press there must start a drag all the same.
    Press(10.0f, 50.0f);
    EXPECT_TRUE(filter.IsDragging());
    DragTo(c.mToX, c.mToY);
    EXPECT_NEAR(filter.GetX(), c.mX, 1e-5f);
    EXPECT_NEAR(filter.GetY(), c.mY, 1e-5f);
    EXPECT_NEAR(Value(kPX), c.mX, 1e-5f);
    EXPECT_NEAR(Value(kPY), 1.0f - c.mY, 1e-5f) << "the parameter is upwards";
    EXPECT_FALSE(Wrote(kPX, true));
    EXPECT_FALSE(Wrote(kPY, true));
    Release(c.mToX, c.mToY);
    EXPECT_FALSE(filter.IsDragging());
    mModel.mCalls.clear();
    const juce::Time now = juce::Time::getCurrentTime();
    // Calls the handler directly with a hand-made event, as the normal path would send a press
    // first. The filter has to ignore it because the release ended the drag.
    filter.mouseDrag(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &filter, &filter, now, {5.0f, 5.0f}, now, 1, false));
    EXPECT_TRUE(mModel.mCalls.empty()) << "no drag without a press";
}

INSTANTIATE_TEST_SUITE_P(Cases, VocalFilterDragTest, ::testing::ValuesIn(kDragCases),
                         LabelName<VocalDragCase>);

TEST_F(VocalFilterTest, InitCurrentXYMovesACentredDotOnceAndNeverDuringAPresetLoad)
{
    SetBoth(0.5f, 0.5f);
    VocalFilterComponentXY& filter = BuildWithPresets();
    ASSERT_FLOAT_EQ(filter.GetX(), 0.5f);

    mPresets.mLoading = true;
    // The dot is centred, so the loading preset alone is what stops the move.
    CallInit(filter);
    EXPECT_FLOAT_EQ(Value(kPX), 0.5f) << "a preset is loading";
    EXPECT_FLOAT_EQ(filter.GetX(), 0.5f);

    mPresets.mLoading = false;
    mModel.mCalls.clear();
    CallInit(filter);
    EXPECT_FLOAT_EQ(Value(kPX), 0.6f);
    // The dot moves to 0.6 on both axes. Y is inverted, so its parameter gets 1 - 0.6 = 0.4.
    EXPECT_FLOAT_EQ(Value(kPY), 0.4f);
    EXPECT_FLOAT_EQ(filter.GetX(), 0.6f);
    EXPECT_FLOAT_EQ(filter.GetY(), 0.6f);
    EXPECT_FALSE(Wrote(kPX, true));

    // X is back in the centre but Y is not, which is enough to keep the dot where it is: both must
    // be centred for a move.
    HostSet(filter, kPX, 0.5f);
    HostSet(filter, kPY, 0.3f);
    CallInit(filter);
    EXPECT_FLOAT_EQ(Value(kPX), 0.5f) << "not centred";
}

TEST_F(VocalFilterTest, WhileHiddenChangesWaitUntilItIsShownAgain)
{
    SetBoth(0.5f, 0.5f);
    VocalFilterComponentXY& filter = BuildFilter();
    filter.setVisible(false);
    HostSet(filter, kPX, 0.9f);
    HostSet(filter, kPY, 0.2f);
    // The model already has the new values, but a hidden filter keeps its old dot and catches up
    // when it is shown.
    EXPECT_FLOAT_EQ(filter.GetX(), 0.5f);
    EXPECT_FLOAT_EQ(filter.GetY(), 0.5f);
    filter.setVisible(true);
    EXPECT_FLOAT_EQ(filter.GetX(), 0.9f);
    // The parameter's 0.2 counts upwards, so the dot is at 1 - 0.2 = 0.8 from the top.
    EXPECT_FLOAT_EQ(filter.GetY(), 0.8f);
}

TEST_F(VocalFilterTest, ResetAllToDefaultResetsItsParametersAndItsBoundChildren)
{
    // The four defaults differ, so a value written to the wrong parameter would be noticed. They
    // are binary fractions and have no rounding error.
    mModel.Parameter(kPX).mDefault = 0.5f;
    mModel.Parameter(kPY).mDefault = 0.25f;
    mModel.Parameter(kQX).mDefault = 0.75f;
    mModel.Parameter(kQY).mDefault = 0.125f;
    SetBoth(0.0f, 0.0f);
    mModel.Parameter(kQX).mValue = 0.0f;
    mModel.Parameter(kQY).mValue = 0.0f;
    VocalFilterComponentXY& filter =
        BuildFilter(R"(w="200" h="200")",
                    R"(<vocalfilter title="Inner" x="0" y="0" w="50" h="50">
                         <multiple_params param="QX"/><multiple_params param="QY"/>
                       </vocalfilter>
                       <smartcomponent title="Label" x="10" y="10" w="20" h="10"/>)");
    // The inner filter is bound to QX and QY and must be reset too, while the label has no
    // parameter and must not disturb the reset.
    filter.ResetAllToDefault(true);
    EXPECT_FLOAT_EQ(Value(kPX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kPY), 0.25f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.75f);
    EXPECT_FLOAT_EQ(Value(kQY), 0.125f);
    EXPECT_FLOAT_EQ(filter.GetY(), 0.75f) << "notified: the dot follows";
}

TEST_F(VocalFilterTest, ItsChildrenKeepTheirPlaceAndScaleWithIt)
{
    VocalFilterComponentXY& filter = BuildFilter(
        R"(w="200" h="100")", R"(<smartcomponent title="Label" x="10" y="20" w="40" h="10"/>)");
    // Width grows by 1.5 and height by 3, so the label goes from 40 x 10 to 60 x 30. Its corner
    // (10, 20) is not scaled.
    filter.setSize(300, 300);
    const juce::Component* label = mBuilder->Find("Label");
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(10, 20, 60, 30));
}

// The alpha of the picture's pixels along the row y from x0 to x1 (excluded).
std::vector<int> AlphaRow(const juce::Image& picture, int y, int x0, int x1)
{
    // Entry i belongs to pixel x0 + i. Rows read from x0 = 0 can therefore be indexed by x
    // directly.
    std::vector<int> row;
    for (int x = x0; x < x1; ++x)
    {
        row.push_back(picture.getPixelAt(x, y).getAlpha());
    }
    return row;
}

TEST_F(VocalFilterTest, AtTwiceItsLoadedHeightTheDotAndTheRingAreTwiceAsLarge)
{
    SetBoth(0.75f, 0.5f);
    VocalFilterComponentXY& filter = BuildFilter(R"(w="200" h="100")");
    ASSERT_EQ(filter.GetHeightAtLoad(), 100);
    // The factor is the height now over the height at load, 200 / 100 = 2.
    filter.setSize(400, 200);
    EXPECT_FLOAT_EQ(filter.GetX(), 0.75f);
    const juce::Image picture = Picture(filter, "vocalfilter_twice");
    // The dot: 48 pixels from (400 - 48) 0.75 = 264, centred on the ring of radius 88 around
    // (200, 100).
    const std::vector<int> row = AlphaRow(picture, 100, 0, 400);
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(row.begin() + 258, row.begin() + 318)));
    int dot = 0;
    for (int x = 200; x < 400; ++x)
    {
        // The limit of 100 separates the dot, at alpha 204, from the disc at 51. The ring's right
        // edge, at x = 200 + 88 = 288, falls within the dot and so adds no pixels to the count.
        dot += row[x] > 100 ? 1 : 0;
    }
    EXPECT_EQ(dot, 48);
    // Pixel 263 is the last one before the dot, which covers 264 to 311. The alphas 51 and 204 are
    // 20 and 80 percent of 255.
    EXPECT_EQ(row[263], 51) << "the disc inside the ring";
    EXPECT_EQ(row[300], 204) << "the dot outside the ring";
    EXPECT_EQ(row[320], 0);
    // The ring's outline at the left, 4 pixels wide around x = 112.
    int outline = 0;
    for (int x = 100; x < 125; ++x)
    {
        // The outline is nearly opaque, so a limit of 240 keeps out the disc and blended edge
        // pixels. Its centre is 200 - 88 = 112.
        outline += row[x] > 240 ? 1 : 0;
    }
    EXPECT_EQ(outline, 4) << ::testing::PrintToString(
        std::vector<int>(row.begin() + 105, row.begin() + 120));
    EXPECT_EQ(row[130], 51);
    // At x = 300 the dot is past the ring, so no other paint mixes into its colour. The tolerance
    // of 3 allows for rounding when the colour is recovered from a translucent pixel.
    const juce::Colour dotColour = picture.getPixelAt(300, 100);
    const juce::Colour expected(kColour);
    EXPECT_NEAR(dotColour.getRed(), expected.getRed(), 3);
    EXPECT_NEAR(dotColour.getGreen(), expected.getGreen(), 3);
    EXPECT_NEAR(dotColour.getBlue(), expected.getBlue(), 3) << "the look's foreground colour";
}

TEST_F(VocalFilterTest, AFilterWithFewerThanTwoParametersIsRefused)
{
    // One parameter and none give the same message, so the check is on the count and not on which
    // one is absent.
    EXPECT_EQ(BuildError(R"(<vocalfilter title="V" x="0" y="0" w="200" h="200">
                              <multiple_params param="PX"/></vocalfilter>)"),
              "VocalFilterComponentXY V: needs two parameters, X and Y.");
    EXPECT_EQ(BuildError(R"(<vocalfilter title="V" x="0" y="0" w="200" h="200"/>)"),
              "VocalFilterComponentXY V: needs two parameters, X and Y.");
}
} // namespace
} // namespace Kestavo::ScreensTest
