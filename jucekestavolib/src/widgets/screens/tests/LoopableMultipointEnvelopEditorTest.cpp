/*
 * Builds a loopable envelope editor from generated XML on a test parameter model, then drives it
 * through host parameter changes, mouse events and direct calls. After each step the tests compare
 * three things that must agree: the editor's own indexes, the values written to the model's call
 * log, and the place of the pins or the sustain mark. The fixture owns the model, the root
 * component and the builder, and its Build replaces the previous editor, so an editor reference
 * lasts only until the next Build. The call log is cleared at the end of Build, which leaves later
 * checks with only the writes that the test itself caused. Two table-driven suites cover the
 * ordering rules and single parameter changes, and the remaining tests cover point edits, double
 * clicks, pin drags, painting and bad input.
 */
#include "widgets/screens/LoopableMultipointEnvelopEditor.h"

#include "CException.h"
#include "EnvelopeEditorTestSupport.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"
#include "widgets/screens/LooperPin.h"
#include "widgets/screens/ScreenWidgets.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using EnvelopeEditorTest::EventOn;
using Editor = LoopableMultipointEnvelopEditor;
using Strings = std::vector<std::string>;

// 400 x 200 with points of 16 pixels (widgets-scale 0.25): a level's centre is
// 8 + (1 - y) x 184; pins of trunc(200 x 0.07) = 14.
constexpr int kLoopableWidth = 400;
constexpr int kLoopableHeight = 200;
constexpr int kPinSide = 14;
// The point and tension parameters count up from id 100, and the count and loop parameters from
// here. With eight points the first group takes 100 to 122 (16 coordinates and 7 tensions), so a
// test with many more points must keep that group below 200.
constexpr int32_t kFirstRole = 200;
const juce::Colour kLoopColour(0xFF2040FFu);
const juce::Colour kPinColour(0xFFFFE000u);

// Builder that knows the screen widgets and reads its parameters from the test model. It keeps
// using the model it is given, so the fixture drops the builder before it replaces the model's
// contents.
class LoopBuilder : public TestSupport::TestUiBuilder
{
public:
    LoopBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root, nullptr, nullptr)
    {
        SetParameterModel(model);
        // The tags used in the XML are looked up in this catalogue, so the widgets have to be
        // registered before Build runs.
        RegisterScreenWidgets(GetCreatorCatalogue());
    }
};

// Five points at x 0, 0.25, 0.5, 0.75, 1 (centres 0, 100, 200, 300, 400) of eight, the loop
// from point 1 to point 3, the pins shown.
struct LoopSetup
{
    int mMaxPoints = 8;
    // Must be as long as mYs and no longer than mMaxPoints, because Build walks this list and uses
    // the same index for the levels and the parameter ids. Its length also sets the point count
    // parameter.
    std::vector<float> mXs{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    std::vector<float> mYs{0.5f, 0.8f, 0.2f, 0.6f, 0.5f};
    // Loop start and sustain are point indexes from zero. Build turns them into parameter values
    // over mMaxPoints - 1, not over the number of points in use.
    int mLoopStart = 1;
    int mSustain = 3;
    bool mDisplay = true;
    // Items of the loop start and sustain parameters; 0: max points.
    size_t mIndexItems = 0;
    // When false the three loop parameters are neither added to the model nor named in the XML, so
    // mLoopStart, mSustain and mDisplay have no effect.
    bool mWithLoopParameters = true;
    // Pasted as it stands into the opening tag, so it has to be well-formed XML attributes.
    std::string mAttributes;
    std::string mTag = "loopablemultisegment";
};

class LoopableEnvelopeTest : public ::testing::Test
{
protected:
    LoopableEnvelopeTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        // On the desktop the root has a native window, so its children can count as showing and
        // take part in painting and event handling as in a running program.
        mRoot.addToDesktop(0);
    }

    ~LoopableEnvelopeTest() override
    {
        // The editor goes while the root and the model are still whole. The members would
        // otherwise be destroyed in reverse order of declaration, with the root still on the
        // desktop.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
    }

    // "E" from the setup in a fresh model: points, tensions, the point count and the three loop
    // parameters ("Env Loop Start", "Env Sustain Point", "Env Display Sust Point").
    Editor& Build(const LoopSetup& setup)
    {
        // The old builder and the old editor must go before the model is emptied, since both were
        // set up on its parameters.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mModel = TestSupport::TestParameterControllerGenerator();
        mMaxPoints = setup.mMaxPoints;
        const int max = setup.mMaxPoints;
        Strings names;
        for (int i = 0; i < max; ++i)
        {
            // The order of the names matters because the editor finds points and tensions by their
            // position in the list: x and y of each point in turn, then the tensions, then the
            // named roles. The names count from one, so "Point4X" belongs to point 3.
            names.push_back("Point" + std::to_string(i + 1) + "X");
            names.push_back("Point" + std::to_string(i + 1) + "Y");
        }
        for (int j = 0; j + 1 < max; ++j)
        {
            names.push_back("Tension" + std::to_string(j + 1));
        }
        for (size_t p = 0; p < names.size(); ++p)
        {
            // Ids follow the list position. Points beyond those of the setup keep 0.5 in both
            // coordinates until a test brings them into use.
            mModel.AddParameter(100 + static_cast<int32_t>(p), names[p]).mValue = 0.5f;
        }
        for (size_t i = 0; i < setup.mXs.size(); ++i)
        {
            // Point i has its x at id 100 + 2i and its y at 101 + 2i, so point 3 uses 106 and 107.
            mModel.Parameter(100 + 2 * static_cast<int32_t>(i)).mValue = setup.mXs[i];
            mModel.Parameter(101 + 2 * static_cast<int32_t>(i)).mValue = setup.mYs[i];
        }
        // Only the number of items changes with mIndexItems. The values below are still scaled
        // over max - 1, which is how a test gets a parameter whose items do not match the points.
        const size_t items = setup.mIndexItems != 0 ? setup.mIndexItems : size_t(max);
        // Index 3 of eight points becomes 3 / 7. A single point has no range to divide by, so it
        // gives 0 and the build gets as far as the editor's own check.
        const auto index = [max](int i)
        { return max > 1 ? static_cast<float>(i) / static_cast<float>(max - 1) : 0.0f; };
        int32_t id = kFirstRole;
        // Adds a parameter under the next role id and also puts its name on the list, so that the
        // XML loop further down passes it to the editor.
        const auto role = [&](const std::string& name, size_t count, float value)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id++, name);
            parameter.mItems.assign(count, "item");
            parameter.mValue = value;
            names.push_back(name);
        };
        // The count parameter holds the index of the last point: five points of eight are stored
        // as 4 / 7.
        role(BasicMultiPointEnvelopEditor::kPointCountName, size_t(max),
             index(static_cast<int>(setup.mXs.size()) - 1));
        if (setup.mWithLoopParameters)
        {
            role("Env Loop Start", items, index(setup.mLoopStart));
            role("Env Sustain Point", items, index(setup.mSustain));
            role("Env Display Sust Point", 2, setup.mDisplay ? 1.0f : 0.0f);
        }
        std::string xml = "<gui><" + setup.mTag + " title=\"E\" x=\"0\" y=\"0\" w=\"" +
                          std::to_string(kLoopableWidth) + "\" h=\"" +
                          std::to_string(kLoopableHeight) +
                          "\" segment-color=\"#FF40C0FF\" widgets-scale=\"0.25\" max-points=\"" +
                          std::to_string(max) + "\" loop-color=\"#FF2040FF\" " +
                          "pin-color=\"#FFFFE000\" " + setup.mAttributes + ">";
        // One child element for each name, in list order. Changing this order would change which
        // parameter the editor takes for which coordinate or tension.
        for (const std::string& name : names)
        {
            xml += "<multiple_params param=\"" + name + "\"/>";
        }
        xml += "</" + setup.mTag + "></gui>";
        mBuilder = std::make_unique<LoopBuilder>(mRoot, mModel);
        mBuilder->Build(xml);
        auto* editor = dynamic_cast<Editor*>(mBuilder->Find("E"));
        if (editor == nullptr)
        {
            throw std::runtime_error("no loopable editor");
        }
        // Start-up writes are kept apart from those of the test. A test that expects no correction
        // at start-up reads mBuildCalls, and the others begin with an empty log.
        mBuildCalls = mModel.mCalls;
        mModel.mCalls.clear();
        return *editor;
    }

    // Gives the id of a parameter from its name, as the tests know the role parameters by name
    // only.
    int32_t Id(const std::string& name) const { return static_cast<int32_t>(mModel.Lookup(name)); }

    // The value that stands for a point index in the current build. It needs an mMaxPoints of at
    // least 2, as it divides by mMaxPoints - 1.
    float IndexValue(int index) const
    {
        return static_cast<float>(index) / static_cast<float>(mMaxPoints - 1);
    }

    // Plays the host: the value is put straight into the parameter, which leaves no entry in the
    // call log, and the editor is then told which id changed. Whatever the log holds afterwards
    // was written by the editor.
    void HostSets(Editor& editor, const std::string& name, float value)
    {
        mModel.Parameter(Id(name)).mValue = value;
        editor.UpdateViewFromModel(Id(name));
    }

    // Takes an index up to mMaxPoints - 1, so a test can also ask for an index past the points in
    // use, such as 6 when only five exist.
    void HostSetsIndex(Editor& editor, const std::string& name, int index)
    {
        HostSets(editor, name, IndexValue(index));
    }

    // The values written to the parameter (from the call log), in order.
    std::vector<std::string> Writes(const std::string& name) const
    {
        return Writes(name, mModel.mCalls);
    }

    // Works on any call log, so the same search serves the log of the build and the one of the
    // test.
    std::vector<std::string> Writes(const std::string& name, const Strings& calls) const
    {
        std::vector<std::string> values;
        // The trailing space ends the id, so a search for 20 does not pick up the calls of 201.
        // What follows the prefix is the value as text.
        const std::string prefix = "SetValue " + std::to_string(Id(name)) + " ";
        for (const std::string& call : calls)
        {
            if (call.rfind(prefix, 0) == 0)
            {
                values.push_back(call.substr(prefix.size()));
            }
        }
        return values;
    }

    // The text the call log gives an index written without notification.
    std::string Written(int index) const
    {
        // Writes are compared as text, so the rounding must match that of the log: index 3 of
        // eight is 3 / 7, or 0.428571 with six decimals.
        return juce::String(IndexValue(index), 6).toStdString();
    }

    // The x of a point's centre in the editor, worked out from the component's real bounds and not
    // from the editor's own CentreX, so the two can be checked apart.
    static int CentreX(const Editor& editor, int i)
    {
        const DraggablePoint& point = *editor.mPoints[static_cast<size_t>(i)];
        return point.getX() + point.getWidth() / 2;
    }

    // Pin 0 belongs to the loop start and pin 1 to the sustain. The reference dies with the
    // editor.
    static LooperPin& Pin(Editor& editor, int pin) { return *editor.mPins[size_t(pin)]; }

    // A press on the pin, a drag by dx, and (unless kept) the release.
    static void DragPin(Editor& editor, int pin, int dx, bool release = true)
    {
        LooperPin& handle = Pin(editor, pin);
        const juce::Point<float> down(4.0f, 4.0f);
        handle.mouseDown(EventOn(handle, down, down));
        // The drag is given relative to the press, with 3 pixels of downward movement added so
        // that it is not purely horizontal.
        handle.mouseDrag(EventOn(handle, down + juce::Point<float>(float(dx), 3.0f), down));
        if (release)
        {
            // The release is reported at the place of the press, not at the end of the drag, so
            // the result has to come from the drag events alone.
            handle.mouseUp(EventOn(handle, down, down));
        }
    }

    static void DoubleClickPoint(Editor& editor, int i)
    {
        DraggablePoint& point = *editor.mPoints[static_cast<size_t>(i)];
        const juce::Point<float> at(8.0f, 8.0f);
        // The position is the middle of a 16 pixel point, and the last argument marks the event as
        // the second click.
        point.mouseDoubleClick(EventOn(point, at, at, juce::ModifierKeys::leftButtonModifier, 2));
    }

    // One flag for each point, true where its style shows the image that serves as the sustain
    // mark. Comparing the whole list also catches a mark left behind on an earlier point.
    static std::vector<bool> Marks(const Editor& editor)
    {
        std::vector<bool> marks;
        for (const auto& point : editor.mPoints)
        {
            marks.push_back(point->GetStyle().mShowImage);
        }
        return marks;
    }

    // The rule that holds after any change. With five points the sustain lies in 1 to 3, or in 1
    // to 4 if the loop may end on the last point. The loop start is at least 0 and below the
    // sustain, or equal to it when empty loops are supported.
    static void ExpectInOrder(const Editor& editor, bool emptyLoop, bool onLast)
    {
        const int count = editor.mPointCount;
        EXPECT_GE(editor.mSustain, 1) << "never the first point";
        EXPECT_LE(editor.mSustain, onLast ? count - 1 : count - 2) << "the last point";
        EXPECT_GE(editor.mLoopStart, 0);
        if (emptyLoop)
        {
            EXPECT_LE(editor.mLoopStart, editor.mSustain);
        }
        else
        {
            EXPECT_LT(editor.mLoopStart, editor.mSustain) << "strictly before the sustain";
        }
    }

    // Paints the component with its children into an image, saves it as a PNG for inspection by
    // eye and returns it for the pixel checks.
    static juce::Image Picture(juce::Component& component, const std::string& name)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            juce::Graphics g(image);
            // The black ground makes unpainted areas opaque and known, so that they match neither
            // the loop colour nor the pin colour.
            g.fillAll(juce::Colours::black);
            component.paintEntireComponent(g, false);
        }
        juce::File file = juce::File(
            Kestavo::TestSupport::TestPicture("veltrane-loopable-" + name + ".png").string());
        // A JUCE file stream opened on an existing file writes at its end, so the picture of an
        // earlier run has to be deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    // Compares red, green and blue one by one and ignores alpha. The channels are widened to int
    // before the subtraction, so a negative difference does not wrap. Larger tolerances are used
    // where lines and edges are smoothed.
    static bool Near(juce::Colour a, juce::Colour b, int tolerance = 8)
    {
        return std::abs(a.getRed() - b.getRed()) <= tolerance &&
               std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs(a.getBlue() - b.getBlue()) <= tolerance;
    }

    // Declared first so that it is destroyed last: JUCE has to be running for as long as any
    // component exists. The model likewise stands before the root, so it outlives the components
    // that read it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<LoopBuilder> mBuilder;
    // The call log of the last build.
    Strings mBuildCalls;
    // Set by Build and used by IndexValue, so the scaling of the expected values follows the last
    // setup.
    int mMaxPoints = 8;
};

// ---------------------------------------------------------------------------------------------
// Start-up and reading

TEST_F(LoopableEnvelopeTest, StartUpMakesTwoPinsOnTheLoopPoints)
{
    Editor& editor = Build(LoopSetup());
    ASSERT_EQ(editor.mPointCount, 5);
    EXPECT_NE(editor.mLoopStartParam, -1);
    EXPECT_NE(editor.mSustainParam, -1);
    EXPECT_NE(editor.mDisplayParam, -1);
    EXPECT_EQ(editor.mLoopStart, 1);
    EXPECT_EQ(editor.mSustain, 3);
    EXPECT_TRUE(editor.mDisplaySustainPoint);
    // The colours were given as attributes in the XML, while the pin size and line size below are
    // the values used when no attribute is given.
    EXPECT_EQ(editor.mPinColour, kPinColour);
    EXPECT_EQ(editor.mLoopColour, kLoopColour);
    EXPECT_FLOAT_EQ(editor.mPinSize, 0.07f);
    EXPECT_FLOAT_EQ(editor.mPinLineSize, 1.77f);
    EXPECT_FALSE(editor.mSupportEmptyLoop);
    EXPECT_FALSE(editor.mLoopOnLastPoint);
    const char* names[] = {"EStartPin", "EEndPin"};
    for (int pin = 0; pin < 2; ++pin)
    {
        LooperPin& handle = Pin(editor, pin);
        EXPECT_EQ(handle.getName().toStdString(), names[pin]);
        EXPECT_EQ(handle.getParentComponent(), &editor);
        EXPECT_EQ(handle.mPinIndex, pin);
        EXPECT_EQ(handle.getWidth(), kPinSide);
        EXPECT_EQ(handle.getHeight(), kPinSide);
        EXPECT_EQ(handle.getY(), 0);
        EXPECT_TRUE(handle.isVisible() && handle.isEnabled());
        EXPECT_EQ(handle.getMouseCursor(),
                  juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
        // The pins are the last two children, pin 0 below pin 1. Behind the points they could not
        // be grabbed where a point covers them.
        EXPECT_EQ(editor.getIndexOfChildComponent(&handle),
                  editor.getNumChildComponents() - 2 + pin)
            << "in front";
    }
    EXPECT_EQ(Pin(editor, 0).getX(), 100) << "left edge on point 1";
    EXPECT_EQ(Pin(editor, 1).getRight(), 300) << "right edge on point 3";
    // With the pins shown no point carries the sustain mark, because the end pin already shows
    // where the sustain is.
    EXPECT_EQ(Marks(editor), std::vector<bool>(5, false));
    EXPECT_TRUE(Writes("Env Loop Start", mBuildCalls).empty()) << "nothing to correct";
    EXPECT_TRUE(Writes("Env Sustain Point", mBuildCalls).empty());
}

TEST_F(LoopableEnvelopeTest, ALaterNameMatchOverwritesAnEarlierOne)
{
    LoopSetup setup;
    setup.mAttributes = "support-empty-loop=\"1\" loop-on-last-point=\"true\" pin-size=\"0.1\" "
                        "pin-line-size=\"3\"";
    Editor& editor = Build(setup);
    EXPECT_TRUE(editor.mSupportEmptyLoop);
    EXPECT_TRUE(editor.mLoopOnLastPoint);
    // The side is a share of the editor's height: 200 x 0.1 = 20 pixels.
    EXPECT_EQ(Pin(editor, 0).getWidth(), 20);
    EXPECT_FLOAT_EQ(editor.mPinLineSize, 3.0f);

    // Two sustain names: the later is the sustain parameter; neither is a point.
    mBuilder.reset();
    // This part sets up its own model and XML instead of calling Build, which has no way to give
    // two parameters that both match the sustain name.
    mRoot.DeleteAllSmartChildren();
    mModel = TestSupport::TestParameterControllerGenerator();
    mModel.AddParameter(1, "P1X");
    mModel.AddParameter(2, "P1Y");
    mModel.AddParameter(3, "P2X");
    mModel.AddParameter(4, "P2Y");
    mModel.AddParameter(5, "T1");
    mModel.AddParameter(6, "First Sustain Point").mItems.assign(2, "i");
    mModel.AddParameter(7, "Second Sustain Point").mItems.assign(2, "i");
    mBuilder = std::make_unique<LoopBuilder>(mRoot, mModel);
    mBuilder->Build(R"(<gui><loopablemultisegment title="F" x="0" y="0" w="300" h="100"
        segment-color="#FF40C0FF" max-points="2" param="P1X">
        <multiple_params param="P1X"/><multiple_params param="P1Y"/><multiple_params param="P2X"/>
        <multiple_params param="P2Y"/><multiple_params param="T1"/>
        <multiple_params param="First Sustain Point"/><multiple_params param="Second Sustain Point"/>
      </loopablemultisegment></gui>)");
    auto& second = dynamic_cast<Editor&>(*mBuilder->Find("F"));
    // The match must not stop at the first hit: id 6 is found first, then id 7 replaces it.
    EXPECT_EQ(second.mSustainParam, 7);
    // Roles without a matching name stay at -1, the mark for an absent parameter.
    EXPECT_EQ(second.mLoopStartParam, -1);
    EXPECT_EQ(second.mDisplayParam, -1);
}

TEST_F(LoopableEnvelopeTest, ALoopParameterWhereATensionWouldBeIsNoTension)
{
    // Three points: x and y at 0 .. 5, tensions at 6 and 7; the sustain sits at 7.
    mModel = TestSupport::TestParameterControllerGenerator();
    // With three points only one tension is given, so the loop parameter falls on position 7,
    // where the second tension would be read if position alone decided.
    const Strings names = {"P1X", "P1Y", "P2X", "P2Y", "P3X", "P3Y", "T1", "Env Sustain Point"};
    for (size_t p = 0; p < names.size(); ++p)
    {
        mModel.AddParameter(int32_t(p) + 1, names[p]).mValue = 0.5f;
    }
    mModel.Parameter(1).mValue = 0.0f;
    mModel.Parameter(5).mValue = 1.0f;
    // Three items, one for each possible point, which makes the parameter usable as an index.
    mModel.Parameter(8).mItems.assign(3, "item");
    std::string xml = R"(<gui><loopablemultisegment title="E" x="0" y="0" w="400" h="200"
        segment-color="#FF40C0FF" max-points="3" widgets-scale="0.25" min-points="3">)";
    for (const std::string& name : names)
    {
        xml += "<multiple_params param=\"" + name + "\"/>";
    }
    mBuilder = std::make_unique<LoopBuilder>(mRoot, mModel);
    mBuilder->Build(xml + "</loopablemultisegment></gui>");
    auto& editor = dynamic_cast<Editor&>(*mBuilder->Find("E"));
    // This is the parameter's id, 8, whereas the tension list below holds positions in the
    // parameter list: T1 has the id 7 but stands at position 6.
    ASSERT_EQ(editor.mSustainParam, 8);
    ASSERT_EQ(editor.mTensionParams.size(), 2u);
    EXPECT_EQ(editor.mTensionParams[0], 6);
    EXPECT_EQ(editor.mTensionParams[1], -1) << "no tension of its own";
    ASSERT_EQ(editor.mPointCount, 3);
    mModel.mCalls.clear();
    editor.SendTension(1);
    // The message part runs only when the expectation fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(mModel.mCalls.empty()) << mModel.mCalls.front();
}

TEST_F(LoopableEnvelopeTest, IndexesAreWrittenOverMaxPointsAndOneMaxPointIsRefused)
{
    EXPECT_FLOAT_EQ(Editor::IndexValue(3, 8), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(Editor::IndexValue(7, 8), 1.0f);
    // With one point the range is empty and index / 0 would follow, so the function has to return
    // 0 for whatever index it gets.
    for (const int index : {0, 1, 5})
    {
        EXPECT_EQ(Editor::IndexValue(index, 1), 0.0f) << index;
    }
    // The envelope editor it derives from needs two points.
    LoopSetup setup;
    setup.mMaxPoints = 1;
    setup.mXs = {0.0f};
    setup.mYs = {0.5f};
    setup.mLoopStart = 0;
    setup.mSustain = 0;
    try
    {
        Build(setup);
        // Reached only if the build went through. The exception has to come out of the build with
        // the text checked below, since an exception of another cause would also land in the
        // handler.
        FAIL() << "built";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("needs at least 2 points"), std::string::npos)
            << error.what();
    }
}

// ---------------------------------------------------------------------------------------------
// The order of the indexes

struct OrderRule
{
    // Used as the name of the test, so it has to be unique in the table and made of letters and
    // digits.
    const char* mName;
    const char* mAttributes;
    // Has to agree with mAttributes, since the expectations are taken from these two flags and not
    // read from the editor.
    bool mEmptyLoop;
    bool mOnLast;
};

class LoopableOrderTest : public LoopableEnvelopeTest,
                          public ::testing::WithParamInterface<OrderRule>
{
};

TEST_P(LoopableOrderTest, WhateverTheParametersAndPinsAskTheIndexesStayInOrder)
{
    const OrderRule& rule = GetParam();
    for (const bool display : {true, false})
    {
        LoopSetup setup;
        setup.mDisplay = display;
        setup.mAttributes = rule.mAttributes;
        // Built once for each display state. The index pairs below run on the same editor, so each
        // one starts from whatever the one before it left and more transitions are covered than
        // with a fresh editor for each pair.
        Editor& editor = Build(setup);
        for (int start = 0; start < 8; ++start)
        {
            for (int sustain = 0; sustain < 8; ++sustain)
            {
                // Both orders are tried because the first change may push the other index: the
                // same pair can take a different path depending on which parameter arrives first.
                // The rule has to hold after each of the two changes, not only at the end.
                for (const bool sustainFirst : {true, false})
                {
                    SCOPED_TRACE(::testing::Message()
                                 << "display " << display << " start " << start << " sustain "
                                 << sustain << (sustainFirst ? " sustain first" : ""));
                    if (sustainFirst)
                    {
                        HostSetsIndex(editor, "Env Sustain Point", sustain);
                        ExpectInOrder(editor, rule.mEmptyLoop, rule.mOnLast);
                    }
                    HostSetsIndex(editor, "Env Loop Start", start);
                    ExpectInOrder(editor, rule.mEmptyLoop, rule.mOnLast);
                    if (!sustainFirst)
                    {
                        HostSetsIndex(editor, "Env Sustain Point", sustain);
                        ExpectInOrder(editor, rule.mEmptyLoop, rule.mOnLast);
                    }
                }
            }
        }
        if (!display)
        {
            // The drags need pins that are shown, so the hidden state ends here.
            continue;
        }
        // Both pins dragged onto every point, from the far left to the far right.
        for (const int pin : {0, 1})
        {
            for (int target = 0; target < 5; ++target)
            {
                SCOPED_TRACE(::testing::Message() << "pin " << pin << " onto " << target);
                const int from = Pin(editor, pin).getX();
                // Moves the pin's left edge to x = target x 100. For the end pin that is its drag
                // position too, although its right edge is the one that rests on the point.
                DragPin(editor, pin, target * 100 - from);
                ExpectInOrder(editor, rule.mEmptyLoop, rule.mOnLast);
                // A target that the rules refuse must not leave a pin where the mouse dropped it:
                // both pins have to sit on the points of the indexes that were kept.
                EXPECT_EQ(Pin(editor, 0).getX(), CentreX(editor, editor.mLoopStart));
                EXPECT_EQ(Pin(editor, 1).getRight(), CentreX(editor, editor.mSustain));
            }
        }
    }
}

const OrderRule kOrderRules[] = {
    {"Defaults", "", false, false},
    {"EmptyLoop", "support-empty-loop=\"1\"", true, false},
    {"LoopOnLastPoint", "loop-on-last-point=\"1\"", false, true},
    {"Both", "support-empty-loop=\"1\" loop-on-last-point=\"1\"", true, true},
};

INSTANTIATE_TEST_SUITE_P(Rules, LoopableOrderTest, ::testing::ValuesIn(kOrderRules),
                         [](const auto& row) { return std::string(row.param.mName); });

// ---------------------------------------------------------------------------------------------
// Parameter changes

struct ParameterCase
{
    const char* mName;
    const char* mAttributes;
    bool mDisplay;
    // The state before the change. It must already obey the rules for the row's attributes, or the
    // build itself would correct it and the test would stop at its first assertions.
    int mLoopStart;
    int mSustain;
    const char* mParameter;
    // May lie past the points in use: five points end at index 4, while eight can be asked for.
    int mAsked;
    int mExpectedLoopStart;
    int mExpectedSustain;
    // The indexes the editor writes back, in order, and not the one the host set. An empty list
    // means that nothing may be written at all.
    std::vector<int> mLoopStartWrites;
    std::vector<int> mSustainWrites;
    // True where the correction has to be logged as a warning. The logged text is searched for the
    // index that the sustain ends on.
    bool mWarns;
};

class LoopableParameterTest : public LoopableEnvelopeTest,
                              public ::testing::WithParamInterface<ParameterCase>
{
};

TEST_P(LoopableParameterTest, AParameterChangeMovesTheIndexesAsTheRulesSay)
{
    const ParameterCase& row = GetParam();
    LoopSetup setup;
    setup.mDisplay = row.mDisplay;
    setup.mLoopStart = row.mLoopStart;
    setup.mSustain = row.mSustain;
    setup.mAttributes = row.mAttributes;
    Editor& editor = Build(setup);
    // Makes sure that the build took the starting indexes as given, so the writes checked below
    // come from the change alone.
    ASSERT_EQ(editor.mLoopStart, row.mLoopStart);
    ASSERT_EQ(editor.mSustain, row.mSustain);
    // Created after the build, so that a message from start-up cannot be taken for one caused by
    // the change.
    const TestSupport::LogCapture capture;
    HostSetsIndex(editor, row.mParameter, row.mAsked);
    EXPECT_EQ(editor.mLoopStart, row.mExpectedLoopStart);
    EXPECT_EQ(editor.mSustain, row.mExpectedSustain);
    std::vector<std::string> starts;
    for (const int index : row.mLoopStartWrites)
    {
        starts.push_back(Written(index));
    }
    std::vector<std::string> sustains;
    for (const int index : row.mSustainWrites)
    {
        sustains.push_back(Written(index));
    }
    EXPECT_EQ(Writes("Env Loop Start"), starts);
    EXPECT_EQ(Writes("Env Sustain Point"), sustains);
    // Compared with the flag instead of just expected, so a warning in a row that should have none
    // is a failure as well.
    EXPECT_EQ(capture.Contains("gui", LogLevel::Warning,
                               "[MSEG] Pt " + std::to_string(row.mExpectedSustain)),
              row.mWarns)
        << capture.Dump();
    if (row.mDisplay)
    {
        EXPECT_EQ(Pin(editor, 0).getX(), CentreX(editor, editor.mLoopStart));
        EXPECT_EQ(Pin(editor, 1).getRight(), CentreX(editor, editor.mSustain));
    }
    else
    {
        // A change of the loop parameters leaves the number of points alone, so there are still
        // five flags.
        std::vector<bool> marks(5, false);
        marks[size_t(editor.mSustain)] = true;
        EXPECT_EQ(Marks(editor), marks) << "the sustain mark follows";
    }
}

const char* const kStart = "Env Loop Start";
// The two names are used by the table below and by the later tests. They must match the names
// given in Build, since Id looks the parameter up by them.
const char* const kSustain = "Env Sustain Point";

// Asking for loop start 3 with five points shows the longest path: the sustain is first taken to 3
// + 1 = 4 and written, then pulled back to 3 and written again, and the loop start goes to 2. That
// gives sustain writes of 4 and 3 and one start write of 2. A hidden sustain of 7 is past the
// points and is ignored, unlike a shown one, which is pulled back.
const ParameterCase kParameterCases[] = {
    // The sustain onto the loop start moves the loop start one before it.
    {"SustainOntoTheLoopStart", "", true, 2, 3, kSustain, 2, 1, 2, {1}, {}, false},
    {"SustainBeforeTheLoopStart", "", true, 2, 3, kSustain, 1, 0, 1, {0}, {}, false},
    {"SustainOntoAStartOfZero", "", true, 0, 2, kSustain, 0, 0, 1, {}, {1}, false},
    {"SustainOntoTheFirstPoint", "", true, 1, 3, kSustain, 0, 0, 1, {0}, {1}, false},
    {"SustainInsideTheRange", "", true, 1, 2, kSustain, 3, 1, 3, {}, {}, false},
    // Past the highest sustain index: pulled back, written and logged.
    {"SustainOntoTheLastPoint", "", true, 1, 2, kSustain, 4, 1, 3, {}, {3}, true},
    {"SustainPastThePoints", "", true, 1, 2, kSustain, 6, 1, 3, {}, {3}, true},
    {"SustainOntoTheLastPointAllowed",
     "loop-on-last-point=\"1\"",
     true,
     1,
     2,
     kSustain,
     4,
     1,
     4,
     {},
     {},
     false},
    {"EmptyLoopSustainOntoTheStart",
     "support-empty-loop=\"1\"",
     true,
     2,
     3,
     kSustain,
     2,
     2,
     2,
     {2},
     {},
     false},
    // With the pins hidden the last point selects the one before it, written back.
    {"HiddenSustainOntoTheLastPoint", "", false, 1, 2, kSustain, 4, 1, 3, {}, {3}, false},
    {"HiddenSustainOntoTheLastPointAllowed",
     "loop-on-last-point=\"1\"",
     false,
     1,
     2,
     kSustain,
     4,
     1,
     4,
     {},
     {},
     false},
    {"HiddenSustainOntoTheLoopStart", "", false, 2, 3, kSustain, 2, 1, 2, {1}, {}, false},
    {"HiddenSustainPastThePoints", "", false, 1, 2, kSustain, 7, 1, 2, {}, {}, false},
    // A loop start at or past the sustain, with a valid end, takes the sustain to d + 1.
    {"StartOntoTheSustain", "", true, 1, 2, kStart, 2, 2, 3, {}, {3}, false},
    {"StartPastTheSustain", "", true, 0, 1, kStart, 2, 2, 3, {}, {3}, false},
    {"StartBeforeTheSustain", "", true, 0, 3, kStart, 2, 2, 3, {}, {}, false},
    {"HiddenStartOntoTheSustain", "", false, 1, 2, kStart, 2, 2, 3, {}, {3}, false},
    {"EmptyLoopStartOntoTheSustain",
     "support-empty-loop=\"1\"",
     true,
     1,
     2,
     kStart,
     2,
     2,
     2,
     {},
     {},
     false},
    // d + 1 past the highest sustain index: both pulled back into the points.
    {"StartOntoThePointBeforeTheLast", "", true, 1, 2, kStart, 3, 2, 3, {2}, {4, 3}, false},
    {"StartPastThePoints", "", true, 1, 2, kStart, 6, 2, 3, {2}, {7, 3}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoopableParameterTest, ::testing::ValuesIn(kParameterCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(LoopableEnvelopeTest, ARefreshOfEveryParameterReadsTheLoopAgain)
{
    LoopSetup setup;
    setup.mDisplay = false;
    Editor& editor = Build(setup);
    mModel.Parameter(Id(kSustain)).mValue = IndexValue(2);
    // An id of -1 asks for everything to be read again, points included. The mark and the stacking
    // order therefore have to be restored on the rebuilt points.
    editor.UpdateViewFromModel(-1);
    EXPECT_EQ(editor.mSustain, 2);
    EXPECT_EQ(Marks(editor), (std::vector<bool>{false, false, true, false, false}))
        << "the new points carry the mark";
    EXPECT_EQ(editor.getIndexOfChildComponent(&Pin(editor, 0)), 1) << "still behind the points";
}

TEST_F(LoopableEnvelopeTest, TheDisplayParameterShowsAndHidesThePins)
{
    Editor& editor = Build(LoopSetup());
    HostSets(editor, "Env Display Sust Point", 0.0f);
    EXPECT_FALSE(editor.mDisplaySustainPoint);
    for (int pin = 0; pin < 2; ++pin)
    {
        EXPECT_FALSE(Pin(editor, pin).isVisible());
        EXPECT_FALSE(Pin(editor, pin).isEnabled());
        // Hidden pins are put behind the points one after the other: the second one ends at index
        // 0 and pushes the first to index 1.
        EXPECT_EQ(editor.getIndexOfChildComponent(&Pin(editor, pin)), 1 - pin) << "at the back";
    }
    // The mark takes over from the end pin as soon as the pins are hidden, without any change of
    // the sustain itself.
    EXPECT_EQ(Marks(editor), (std::vector<bool>{false, false, false, true, false}));
    HostSets(editor, "Env Display Sust Point", 1.0f);
    EXPECT_TRUE(Pin(editor, 0).isVisible() && Pin(editor, 1).isVisible());
    EXPECT_EQ(Marks(editor), std::vector<bool>(5, false));
}

// ---------------------------------------------------------------------------------------------
// Point edits

TEST_F(LoopableEnvelopeTest, APointInsertedBeforeTheLoopShiftsItAndItsRemovalShiftsItBack)
{
    for (const bool display : {true, false})
    {
        // The loop has to shift in both states, but it shows in different places: in the pins or
        // in the mark.
        SCOPED_TRACE(display ? "pins shown" : "pins hidden");
        LoopSetup setup;
        setup.mDisplay = display;
        setup.mLoopStart = 2;
        setup.mSustain = 3;
        Editor& editor = Build(setup);
        // A press on the background between points 0 and 1 inserts point 1.
        const juce::Point<float> at(50.0f, 100.0f);
        editor.mouseDown(EventOn(editor, at, at));
        editor.mouseUp(EventOn(editor, at, at));
        ASSERT_EQ(editor.mPointCount, 6);
        EXPECT_EQ(CentreX(editor, 1), 50);
        // The loop belongs to its points and not to fixed numbers. One point inserted before it
        // raises both indexes by one, and the pins stay at x 200 and 300.
        EXPECT_EQ(editor.mLoopStart, 3);
        EXPECT_EQ(editor.mSustain, 4);
        // One write for each parameter with the final index. If the two shifts were corrected
        // against each other halfway, extra writes would show up here.
        EXPECT_EQ(Writes(kStart), (Strings{Written(3)}));
        EXPECT_EQ(Writes(kSustain), (Strings{Written(4)}));
        EXPECT_EQ(mModel.Parameter(Id(kStart)).mValue, IndexValue(3));
        if (display)
        {
            EXPECT_EQ(Pin(editor, 0).getX(), 200);
            EXPECT_EQ(Pin(editor, 1).getRight(), 300);
        }
        else
        {
            EXPECT_EQ(Marks(editor), (std::vector<bool>{false, false, false, false, true, false}));
        }

        // A right click on it removes it again.
        mModel.mCalls.clear();
        // The new point is point 1. The reference must not be used after the right click, as that
        // click removes the point.
        DraggablePoint& point = *editor.mPoints[1];
        const juce::Point<float> centre(8.0f, 8.0f);
        const auto right = juce::ModifierKeys::rightButtonModifier;
        point.mouseDown(EventOn(point, centre, centre, right));
        point.mouseUp(EventOn(point, centre, centre, right));
        ASSERT_EQ(editor.mPointCount, 5);
        EXPECT_EQ(editor.mLoopStart, 2);
        EXPECT_EQ(editor.mSustain, 3);
        EXPECT_EQ(Writes(kStart), (Strings{Written(2)}));
        EXPECT_EQ(Writes(kSustain), (Strings{Written(3)}));
        if (display)
        {
            EXPECT_EQ(Pin(editor, 0).getX(), 200);
            EXPECT_EQ(Pin(editor, 1).getRight(), 300);
        }
        else
        {
            EXPECT_EQ(Marks(editor), (std::vector<bool>{false, false, false, true, false}));
        }
    }
}

TEST_F(LoopableEnvelopeTest, PointsAfterTheLoopLeaveItWhereItIs)
{
    LoopSetup setup;
    setup.mLoopStart = 1;
    setup.mSustain = 2;
    Editor& editor = Build(setup);
    // At x 350 the new point lies between point 3 at 300 and the last at 400, so it becomes point
    // 4, which the next step removes again. Both are after the sustain at 2, so neither index
    // moves and nothing is written.
    ASSERT_GE(editor.InsertPoint(350, 100, 0.5f, 0.5f, true), 0);
    EXPECT_EQ(editor.mLoopStart, 1);
    EXPECT_EQ(editor.mSustain, 2);
    editor.RemovePoint(4, true);
    EXPECT_EQ(editor.mLoopStart, 1);
    EXPECT_EQ(editor.mSustain, 2);
    EXPECT_TRUE(Writes(kStart).empty());
    EXPECT_TRUE(Writes(kSustain).empty());
    // Removing the point after the sustain makes the sustain the point before the last one.
    editor.RemovePoint(3, true);
    ASSERT_EQ(editor.mPointCount, 4);
    EXPECT_EQ(editor.mSustain, 2);
    // Three points remain, so the highest sustain index is 1. The sustain falls from 2 to 1, and
    // the loop start has to give way to 0 to stay before it.
    editor.RemovePoint(2, true);
    ASSERT_EQ(editor.mPointCount, 3);
    ExpectInOrder(editor, false, false);
    EXPECT_EQ(editor.mSustain, 1);
    EXPECT_EQ(editor.mLoopStart, 0);
}

TEST_F(LoopableEnvelopeTest, TheCountGrowsAtTheLastPointAndShrinksToTheFirstPoints)
{
    Editor& editor = Build(LoopSetup());
    const float lastY = editor.mYValues[4];
    // The parameter holds the count less one, so index 6 asks for seven points. The two additional
    // points are placed on the old last one, at x 400 and with its level.
    HostSetsIndex(editor, BasicMultiPointEnvelopEditor::kPointCountName, 6);
    ASSERT_EQ(editor.mPointCount, 7);
    for (int i = 4; i < 7; ++i)
    {
        EXPECT_EQ(CentreX(editor, i), 400) << i;
        EXPECT_NEAR(editor.mYValues[size_t(i)], lastY, 0.01f) << i;
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(CentreX(editor, i), 100 * i) << i;
    }
    EXPECT_EQ(editor.mLoopStart, 1);
    EXPECT_EQ(editor.mSustain, 3);

    // Index 2 leaves three points. They keep the first three levels, but the last of them moves
    // from x 200 to 400, as an envelope always ends at the right edge here.
    HostSetsIndex(editor, BasicMultiPointEnvelopEditor::kPointCountName, 2);
    ASSERT_EQ(editor.mPointCount, 3);
    EXPECT_EQ((std::vector<float>{editor.mYValues[0], editor.mYValues[1], editor.mYValues[2]}),
              (std::vector<float>{0.5f, 0.8f, 0.2f}));
    EXPECT_EQ(CentreX(editor, 1), 100);
    EXPECT_EQ(CentreX(editor, 2), 400) << "the end point";
    ExpectInOrder(editor, false, false);
    // Only the last write is checked: with three points the sustain has to end on 1, whatever
    // steps lead there.
    EXPECT_EQ(Writes(kSustain).back(), Written(1));
    EXPECT_EQ(Pin(editor, 1).getRight(), 100);
}

TEST_F(LoopableEnvelopeTest, WithZeroLastYAnInsertionPutsTheLastLevelOnZero)
{
    LoopSetup setup;
    setup.mAttributes = "zero-last-y=\"1\"";
    Editor& editor = Build(setup);
    ASSERT_GE(editor.InsertPoint(50, 100, 0.5f, 0.5f, true), 0);
    ASSERT_EQ(editor.mPointCount, 6);
    EXPECT_EQ(editor.mYValues[5], 0.0f);
    // The y of point 5, which is the last of the six points after the insertion: 101 + 10 = 111.
    const int32_t lastY = 101 + 2 * 5;
    EXPECT_EQ(mModel.Parameter(lastY).mValue, 0.0f);
    // A level of 0 puts the centre at 8 + 1 x 184 = 192. Points are square, so the width serves
    // for the height.
    EXPECT_EQ(editor.mPoints[5]->getY() + editor.mPoints[5]->getWidth() / 2, 192);
    // Not told: the level stays.
    mModel.Parameter(lastY).mValue = 0.5f;
    editor.mYValues[5] = 0.5f;
    ASSERT_GE(editor.InsertPoint(150, 100, 0.5f, 0.5f, false), 0);
    // The second insertion moves the last point from index 5 to 6, and its level goes with it
    // unchanged.
    EXPECT_EQ(editor.mYValues[6], 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Double clicks

TEST_F(LoopableEnvelopeTest, WithThePinsHiddenADoubleClickMovesTheSustainMark)
{
    LoopSetup setup;
    setup.mDisplay = false;
    Editor& editor = Build(setup);
    ASSERT_EQ(Marks(editor), (std::vector<bool>{false, false, false, true, false}));
    DoubleClickPoint(editor, 2);
    EXPECT_EQ(editor.mSustain, 2);
    EXPECT_EQ(Marks(editor), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(Writes(kSustain), (Strings{Written(2)}));
    // The base action of a double click on a point would change its level. Here the click selects
    // the sustain point instead.
    EXPECT_FLOAT_EQ(editor.mYValues[2], 0.2f) << "no level reset";
    // Not the first or the last point.
    for (const int end : {0, 4})
    {
        DoubleClickPoint(editor, end);
        EXPECT_EQ(editor.mSustain, 2) << end;
    }
}

TEST_F(LoopableEnvelopeTest, WithThePinsShownADoubleClickDoesNothing)
{
    Editor& editor = Build(LoopSetup());
    DoubleClickPoint(editor, 2);
    EXPECT_EQ(editor.mSustain, 3);
    EXPECT_FLOAT_EQ(editor.mYValues[2], 0.2f);
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(Marks(editor), std::vector<bool>(5, false));
}

// ---------------------------------------------------------------------------------------------
// Pins

struct SnapCase
{
    // Pixels the pin is dragged from its starting point, negative to the left.
    int mDistance;
    int mExpected;
};

TEST_F(LoopableEnvelopeTest, TheStartPinSnapsToTheNearestPointBeforeTheSustain)
{
    // The start pin begins at x 100. A drag of 50 ends at 150, halfway between points 1 and 2, and
    // stays on the lower one, while 51 goes to point 2. A drag of 300 reaches the last point but
    // is held at 2, one before the sustain at 3.
    const SnapCase cases[] = {
        {0, 1}, {49, 1}, {50, 1}, {51, 2}, {300, 2}, {-60, 0}, {-400, 0},
    };
    for (const SnapCase& row : cases)
    {
        SCOPED_TRACE(row.mDistance);
        // A fresh editor for each row, as the distances count from the pin's starting place.
        Editor& editor = Build(LoopSetup());
        DragPin(editor, 0, row.mDistance);
        EXPECT_EQ(editor.mLoopStart, row.mExpected);
        EXPECT_EQ(Pin(editor, 0).getX(), CentreX(editor, row.mExpected));
        // A drag that ends on the same index must not write it again.
        EXPECT_EQ(Writes(kStart), row.mExpected == 1 ? Strings{} : Strings{Written(row.mExpected)});
        EXPECT_EQ(editor.mActivePin, -1) << "released";
    }
}

TEST_F(LoopableEnvelopeTest, APinDragIsOneGestureOfTheLoopParameterThatTheReleaseEnds)
{
    Editor& editor = Build(LoopSetup());
    mModel.mCalls.clear();
    // Two points to the right and back one: two writes of the loop start inside one gesture.
    LooperPin& handle = Pin(editor, 0);
    const juce::Point<float> down(4.0f, 4.0f);
    handle.mouseDown(EventOn(handle, down, down));
    handle.mouseDrag(EventOn(handle, down + juce::Point<float>(120.0f, 3.0f), down));
    handle.mouseDrag(EventOn(handle, down + juce::Point<float>(60.0f, 3.0f), down));
    const std::string id = std::to_string(Id(kStart));
    Strings gestures;
    for (const std::string& call : mModel.mCalls)
    {
        // Finds both the beginning and the end of an edit of this parameter, so a gesture opened
        // twice or closed early would change the list.
        if (call.find("Edit " + id) != std::string::npos)
        {
            gestures.push_back(call);
        }
    }
    EXPECT_EQ(gestures, Strings{"BeginEdit " + id}) << "open while the pin is held";
    ASSERT_GE(Writes(kStart).size(), 1u);
    handle.mouseUp(EventOn(handle, down, down));
    ASSERT_FALSE(mModel.mCalls.empty());
    EXPECT_EQ(mModel.mCalls.back(), "EndEdit " + id);
}

TEST_F(LoopableEnvelopeTest, TheEndPinStaysAfterTheStartAndBeforeTheLastPoint)
{
    // The end pin's drag position is its left edge, 14 pixels left of the sustain's centre.
    const SnapCase cases[] = {{0, 3}, {114, 3}, {-100, 2}, {-300, 2}};
    for (const SnapCase& row : cases)
    {
        SCOPED_TRACE(row.mDistance);
        Editor& editor = Build(LoopSetup());
        DragPin(editor, 1, row.mDistance);
        EXPECT_EQ(editor.mSustain, row.mExpected);
        EXPECT_EQ(Pin(editor, 1).getRight(), CentreX(editor, row.mExpected));
    }
}

TEST_F(LoopableEnvelopeTest, EmptyLoopLetsTheStartPinOntoTheSustainPoint)
{
    for (const bool empty : {true, false})
    {
        SCOPED_TRACE(empty);
        LoopSetup setup;
        setup.mAttributes = empty ? "support-empty-loop=\"1\"" : "";
        Editor& editor = Build(setup);
        // Takes the start pin from x 100 to 300, right on the sustain point. It may stay there
        // only if empty loops are supported, otherwise it stops one point before.
        DragPin(editor, 0, 200);
        EXPECT_EQ(editor.mLoopStart, empty ? 3 : 2);
        EXPECT_EQ(Writes(kStart), (Strings{Written(empty ? 3 : 2)}));
        EXPECT_EQ(editor.mSustain, 3);
    }
}

TEST_F(LoopableEnvelopeTest, OnlyTheActivePinFollowsItsDrags)
{
    Editor& editor = Build(LoopSetup());
    // The start pin is held: the end pin's press and drag are ignored.
    DragPin(editor, 0, 0, false);
    EXPECT_EQ(editor.mActivePin, 0);
    DragPin(editor, 1, -100);
    EXPECT_EQ(editor.mSustain, 3);
    EXPECT_EQ(editor.mActivePin, 0) << "the end pin's release does not end the start pin's drag";
    // Calls the editor directly, past the pin's own mouse handling, so the check for the active
    // pin is tested in the editor itself.
    editor.PinDragged(1, {200, 0});
    EXPECT_EQ(editor.mSustain, 3);
    editor.PinReleased(0);
    EXPECT_EQ(editor.mActivePin, -1);
    editor.PinDragged(0, {300, 0});
    EXPECT_EQ(editor.mLoopStart, 1) << "no pin held";
    // Pressing a pin without moving it to another point leaves the log empty, so an edit gesture
    // may begin only once an index changes.
    EXPECT_TRUE(mModel.mCalls.empty());
}

TEST_F(LoopableEnvelopeTest, LeavingTheEditingModeHidesAndDisablesBothPins)
{
    Editor& editor = Build(LoopSetup());
    // Mode 3 is the one in which the pins can be used. The test returns to it after each other
    // mode, so every change of mode starts from shown pins.
    for (const int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        editor.SetMode(mode);
        for (int pin = 0; pin < 2; ++pin)
        {
            EXPECT_FALSE(Pin(editor, pin).isVisible());
            EXPECT_FALSE(Pin(editor, pin).isEnabled());
            // The flags start with the opposite of what is expected, so the check passes only if
            // the pin really reports them.
            bool self = true;
            bool children = true;
            Pin(editor, pin).getInterceptsMouseClicks(self, children);
            EXPECT_FALSE(self || children);
        }
        editor.SetMode(3);
        for (int pin = 0; pin < 2; ++pin)
        {
            bool self = false;
            bool children = false;
            Pin(editor, pin).getInterceptsMouseClicks(self, children);
            EXPECT_TRUE(Pin(editor, pin).isVisible() && Pin(editor, pin).isEnabled() && self);
        }
    }
}

TEST_F(LoopableEnvelopeTest, APointMovedUnderAPinTakesThePinAlong)
{
    Editor& editor = Build(LoopSetup());
    DraggablePoint& point = *editor.mPoints[1];
    const juce::Point<float> centre(8.0f, 8.0f);
    point.mouseDown(EventOn(point, centre, centre));
    point.mouseDrag(EventOn(point, centre + juce::Point<float>(30.0f, 0.0f), centre));
    point.mouseUp(EventOn(point, centre + juce::Point<float>(30.0f, 0.0f), centre));
    EXPECT_EQ(CentreX(editor, 1), 130);
    // The loop start is still index 1. The pin has to be placed again when its point moves, or it
    // would stay behind at x 100.
    EXPECT_EQ(Pin(editor, 0).getX(), 130);
    // This parameter is the x of point 3, the sustain: 0.6 x 400 = 240. The pin follows a change
    // from the host as it follows the mouse.
    HostSets(editor, "Point4X", 0.6f);
    EXPECT_EQ(Pin(editor, 1).getRight(), 240);
}

TEST_F(LoopableEnvelopeTest, ALayoutResizesAndReplacesThePins)
{
    Editor& editor = Build(LoopSetup());
    editor.setSize(400, 300);
    // The side follows the height, 300 x 0.07 = 21. The end pin is placed by its right edge, so
    // its x must be worked out again when its width changes.
    EXPECT_EQ(Pin(editor, 0).getWidth(), 21);
    EXPECT_EQ(Pin(editor, 1).getHeight(), 21);
    EXPECT_EQ(Pin(editor, 0).getX(), 100);
    EXPECT_EQ(Pin(editor, 1).getRight(), 300);
}

// ---------------------------------------------------------------------------------------------
// The loop band

struct BandCase
{
    const char* mName;
    float mLineSize;
};

TEST_F(LoopableEnvelopeTest, TheLoopBandFillsBetweenThePinsUnderTheirLinesAndTriangles)
{
    const BandCase cases[] = {{"thin", 1.77f}, {"thick", 6.0f}};
    for (const BandCase& row : cases)
    {
        SCOPED_TRACE(row.mName);
        LoopSetup setup;
        setup.mAttributes = "pin-line-size=\"" + std::to_string(row.mLineSize) + "\"";
        Editor& editor = Build(setup);
        const juce::Image image = Picture(editor, std::string("band-") + row.mName);
        // The band begins level with the tips of the triangles, halfway down the pin at y 7.
        const int half = kPinSide / 2;
        // Inside the band, clear of the points: the loop colour, from y 7 to the bottom.
        for (const auto& at : {juce::Point<int>(150, half + 1), juce::Point<int>(175, 60),
                               juce::Point<int>(250, 199), juce::Point<int>(120, 60)})
        {
            EXPECT_TRUE(Near(image.getPixelAt(at.x, at.y), kLoopColour))
                << at.toString() << " " << image.getPixelAt(at.x, at.y).toDisplayString(true);
        }
        // Above it, and either side of it: no loop colour.
        for (const auto& at : {juce::Point<int>(150, half - 2), juce::Point<int>(96, 100),
                               juce::Point<int>(304, 100), juce::Point<int>(50, 150)})
        {
            EXPECT_FALSE(Near(image.getPixelAt(at.x, at.y), kLoopColour)) << at.toString();
        }
        // The pin lines at x 100 and x 300, top to bottom, of the line size.
        for (const int x : {100, 300})
        {
            for (const int y : {20, 120, 198})
            {
                EXPECT_TRUE(Near(image.getPixelAt(x, y), kPinColour, 40))
                    << x << "," << y << " " << image.getPixelAt(x, y).toDisplayString(true);
            }
            // Distance from the middle of the line that is clear of it, with a pixel to spare for
            // smoothing: 1.77 gives 2 and 6 gives 4.
            const int beside = static_cast<int>(std::ceil(row.mLineSize / 2.0f)) + 1;
            EXPECT_FALSE(Near(image.getPixelAt(x - beside - 1, 120), kPinColour, 40));
            EXPECT_EQ(Near(image.getPixelAt(x + 2, 120), kPinColour, 40), row.mLineSize > 5.0f);
        }
        // The triangles point into the loop: (100, 0) (114, 7) (100, 14) and its mirror at 300.
        EXPECT_TRUE(Near(image.getPixelAt(104, 7), kPinColour, 40));
        EXPECT_TRUE(Near(image.getPixelAt(296, 7), kPinColour, 40));
        // At x 112 the triangle is only about two pixels high around y 7, so y 2 lies well above
        // it although it is inside the pin's square.
        EXPECT_FALSE(Near(image.getPixelAt(112, 2), kPinColour, 40)) << "outside the triangle";
    }
}

TEST_F(LoopableEnvelopeTest, WithThePinsHiddenNoBandIsPainted)
{
    LoopSetup setup;
    setup.mDisplay = false;
    Editor& editor = Build(setup);
    const juce::Image image = Picture(editor, "hidden");
    // Counts over the whole picture and not at chosen places, so that a stray line or triangle
    // would be found as well.
    int loop = 0;
    int pin = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            loop += Near(image.getPixelAt(x, y), kLoopColour, 2) ? 1 : 0;
            pin += Near(image.getPixelAt(x, y), kPinColour, 2) ? 1 : 0;
        }
    }
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(pin, 0);
    // The same editor with them shown: a band of 200 x 193.
    HostSets(editor, "Env Display Sust Point", 1.0f);
    const juce::Image shown = Picture(editor, "shown");
    EXPECT_TRUE(Near(shown.getPixelAt(175, 60), kLoopColour));
}

TEST_F(LoopableEnvelopeTest, TheRegenerationToolsBandDeletionKeepsTheLoopOnItsPoints)
{
    LoopSetup setup;
    setup.mTag = "regen-drawing_loopablemultisegment";
    setup.mLoopStart = 2;
    setup.mSustain = 3;
    Editor& editor = Build(setup);
    // The tag builds an editor with the drawing tools added. Without this check the test could
    // pass on the plain editor's own handling of the right button.
    ASSERT_NE(dynamic_cast<MsegRegenDrawingFeature<Editor>*>(&editor), nullptr);
    // A right-button band over x 50 .. 150 removes point 1.
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const juce::Point<float> from(50.0f, 120.0f);
    const juce::Point<float> to(150.0f, 120.0f);
    editor.mouseDown(EventOn(editor, from, from, right));
    editor.mouseDrag(EventOn(editor, to, from, right));
    // Taken from the root while the button is still held, so that the tools' band is part of the
    // picture. The editor sits at the root's origin, so its coordinates apply unchanged.
    const juce::Image banded = Picture(mRoot, "regen-band");
    editor.mouseUp(EventOn(editor, to, from, right));
    ASSERT_EQ(editor.mPointCount, 4);
    // Point 1 lies before the loop, so 2 and 3 become 1 and 2. The points under the pins are the
    // same as before, and the pins stay at x 200 and 300.
    EXPECT_EQ(editor.mLoopStart, 1);
    EXPECT_EQ(editor.mSustain, 2);
    EXPECT_EQ(Writes(kStart), (Strings{Written(1)}));
    EXPECT_EQ(Writes(kSustain), (Strings{Written(2)}));
    EXPECT_EQ(Pin(editor, 0).getX(), 200);
    EXPECT_EQ(Pin(editor, 1).getRight(), 300);
    // The loop band stays painted beside the tools' band, and after it.
    EXPECT_TRUE(Near(banded.getPixelAt(250, 60), kLoopColour));
    EXPECT_TRUE(Near(Picture(mRoot, "regen-released").getPixelAt(250, 60), kLoopColour));
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(LoopableEnvelopeTest, AbsentLoopParametersAreNeverWrittenNorMatched)
{
    LoopSetup setup;
    setup.mWithLoopParameters = false;
    Editor& editor = Build(setup);
    EXPECT_EQ(editor.mLoopStartParam, -1);
    EXPECT_EQ(editor.mSustainParam, -1);
    EXPECT_EQ(editor.mDisplayParam, -1);
    EXPECT_FALSE(editor.mDisplaySustainPoint);
    EXPECT_FALSE(Pin(editor, 0).isVisible());
    // Without the parameters the pins count as hidden and the sustain starts on point 1, the
    // lowest index it may have.
    EXPECT_EQ(Marks(editor), (std::vector<bool>{false, true, false, false, false}));
    ASSERT_GE(editor.InsertPoint(50, 100, 0.5f, 0.5f, true), 0);
    // The editor still keeps its loop without parameters: the insertion takes the sustain from 1
    // to 2, the double click sets it to 3, and the removal takes it back to 2.
    EXPECT_EQ(editor.mSustain, 2);
    DoubleClickPoint(editor, 3);
    EXPECT_EQ(editor.mSustain, 3);
    editor.RemovePoint(1, true);
    EXPECT_EQ(editor.mSustain, 2);
    editor.UpdateViewFromModel(-1);
    EXPECT_EQ(editor.mPointCount, 5) << "a refresh of everything reads the points";
    for (const std::string& call : mModel.mCalls)
    {
        // An absent parameter has the id -1. A write that skipped the test for it would show up in
        // the log under that id.
        EXPECT_EQ(call.rfind("SetValue -1", 0), std::string::npos) << call;
    }
}

TEST_F(LoopableEnvelopeTest, IndexParametersOfOtherItemCountsAreReadByTheirItem)
{
    LoopSetup setup;
    setup.mIndexItems = 4;
    setup.mLoopStart = 1;
    setup.mSustain = 3;
    Editor& editor = Build(setup);
    // Of 4 items, 1/7 is item 0 and 3/7 item 1.
    EXPECT_EQ(editor.mLoopStart, 0);
    EXPECT_EQ(editor.mSustain, 1);
    // 0.8 x 4 = 3.2 gives item 3, which is also the highest sustain index of five points. Scaling
    // over the item count less one would give 0.8 x 3 = 2.4 and so item 2.
    HostSets(editor, kSustain, 0.8f);
    EXPECT_EQ(editor.mSustain, 3);
    setup.mIndexItems = 20;
    // The first editor is deleted by this build, so from here on only the new reference may be
    // used.
    Editor& wide = Build(setup);
    // With 20 items these values stand for items far past the five points, so the test asks only
    // that the indexes are brought back into order.
    HostSets(wide, kStart, 0.9f);
    ExpectInOrder(wide, false, false);
    HostSets(wide, kSustain, 0.95f);
    ExpectInOrder(wide, false, false);
}

TEST_F(LoopableEnvelopeTest, PinsWithoutASizeAreNeverShown)
{
    // The last size is positive but too small: 200 x 0.001 = 0.2 is cut to 0 pixels. It has to be
    // treated like the zero and the negative one.
    for (const char* size : {"0", "-1", "0.001"})
    {
        SCOPED_TRACE(size);
        LoopSetup setup;
        setup.mAttributes = std::string("pin-size=\"") + size + "\"";
        Editor& editor = Build(setup);
        EXPECT_EQ(editor.PinSide(), 0);
        for (int pin = 0; pin < 2; ++pin)
        {
            EXPECT_TRUE(Pin(editor, pin).getBounds().isEmpty());
            EXPECT_FALSE(Pin(editor, pin).isVisible());
            // Although the display parameter is on, a pin without an area must not be shown or
            // take the mouse.
            EXPECT_FALSE(Pin(editor, pin).isEnabled());
        }
        const juce::Image image = Picture(editor, "no-pins");
        EXPECT_FALSE(Near(image.getPixelAt(175, 60), kLoopColour)) << "no band without pins";
    }
}

TEST_F(LoopableEnvelopeTest, IndexesOutsideThePointsPlaceAPinAtCentreMinusOne)
{
    Editor& editor = Build(LoopSetup());
    EXPECT_EQ(editor.CentreX(-1), -1);
    EXPECT_EQ(editor.CentreX(5), -1);
    EXPECT_EQ(editor.CentreX(1000), -1);
    // Set directly, since the ways through the parameters and pins would correct such indexes
    // before a pin is placed.
    editor.mLoopStart = -3;
    editor.mSustain = 9;
    editor.PlacePin(0);
    editor.PlacePin(1);
    EXPECT_EQ(Pin(editor, 0).getX(), -1);
    // The start pin has its left edge at -1, while the end pin has its right edge there, so its x
    // is -1 - 14 = -15.
    EXPECT_EQ(Pin(editor, 1).getX(), -1 - kPinSide);
    // There are only two pins. Both calls have to return without reaching into the list of pins.
    editor.PlacePin(2);
    editor.PlacePin(-1);
}

TEST_F(LoopableEnvelopeTest, AnEditorDeletedWhileAPinIsHeldTakesItsPinsAlong)
{
    Editor& editor = Build(LoopSetup());
    // A safe pointer turns null when its component is deleted, which shows that the pins went with
    // the editor and were not leaked.
    juce::Component::SafePointer<LooperPin> start(&Pin(editor, 0));
    juce::Component::SafePointer<LooperPin> end(&Pin(editor, 1));
    DragPin(editor, 0, 100, false);
    ASSERT_EQ(editor.mActivePin, 0);
    // The pin is still held at this point, so the editor is deleted in the middle of a drag with
    // no release to end it.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(start.getComponent(), nullptr);
    EXPECT_EQ(end.getComponent(), nullptr);
    // Lets messages that are still queued be delivered, so that one referring to the deleted
    // editor or its pins would show up within this test.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
} // namespace
} // namespace Kestavo
