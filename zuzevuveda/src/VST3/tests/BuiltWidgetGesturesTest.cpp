// Widgets of the plug-in's builder on the instrument's real parameters, as the host sees their
// edits: every drag is one gesture per parameter it moves (begin at the first write, end at the
// release), a widget deleted mid-drag still ends its gesture, sum knobs that share their
// operands all keep their sums, and a copy selector's repeated pastes make one undo step.
#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/ChangeSources.h"
#include "widget_actions/CopySelector.h"
#include "widgets/basic/Slider.h"
#include "widgets/curves/EnvelopeMixer.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/CopyIcon.h"
#include "widgets/logic/Cursor.h"
#include "widgets/screens/SampleMarker.h"
#include "widgets/screens/SampleMarkerTestAccess.h"
#include "widgets/screens/VocalFilterComponentXY.h"
#include "widgets/screens/XYPad.h"
#include "widgets/screens/XYParameterPin.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::SampleMarkerTestAccess;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** A left-button event on the component at `at`, the press having been at `down`. */
juce::MouseEvent Mouse(juce::Component& on, juce::Point<float> at, juce::Point<float> down)
{
    // One time stamp serves as both event and press time. The last argument tells JUCE whether the
    // mouse has been dragged, which here means that the point differs from the press.
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &on, &on, now, down, now, 1, at != down);
}

/** A press at `from`, one move per step, and the release at the last one. */
void Drag(juce::Component& on, juce::Point<float> from,
          const std::vector<juce::Point<float>>& steps)
{
    // The handlers are called directly, so no window or real mouse is needed. Points are in the
    // component's own coordinates, and each move also carries the press point.
    on.mouseDown(Mouse(on, from, from));
    for (const juce::Point<float> step : steps)
    {
        on.mouseDrag(Mouse(on, step, from));
    }
    // With no steps the release falls on the press point, which makes the call a plain click.
    on.mouseUp(Mouse(on, steps.empty() ? from : steps.back(), from));
}

/** The builder of the controller's slot 0 over a root of its own; the document's components
    and actions are given as text. */
class BuiltWidgetsTest : public ControllerFixture
{
protected:
    // The builder and the widgets were made with the controller and its managers, so they go
    // before the base fixture takes the controller down.
    void TearDown() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        ControllerFixture::TearDown();
    }

    // Writes a small GUI document around the given text and builds it. A failed build returns
    // false, and Error() then gives the builder's text.
    bool Build(const std::string& components, const std::string& actions = {}, int width = 400,
               int height = 300)
    {
        // The old builder and widgets go first, so a second Build in one test starts from an empty
        // root.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.setBounds(0, 0, width, height);
        mRoot.setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        // The options must be set before BuildUI() to count for this build.
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        const std::string path = mFolder.Write(
            "widgets_gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w=")" +
                                   std::to_string(width) + R"(" h=")" + std::to_string(height) +
                                   R"(">)" + components + "</components><actions>" + actions +
                                   "</actions></root>");
        const bool built = mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
        // Runs the message loop for 20 ms, so that work the widgets posted while being built is
        // done before a test touches them.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return built;
    }

    std::string Error() const { return mBuilder != nullptr ? mBuilder->GetErrorText() : ""; }

    // Throws when the name is unknown or the widget has another type. A function returning a
    // reference cannot use ASSERT, and GoogleTest reports the exception as a failure.
    template <class Widget> Widget& Find(const std::string& name) const
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder->FindRegisteredComponent(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *widget;
    }

    // A failed ASSERT here leaves only this helper, so a caller that must stop has to ask
    // HasFatalFailure().
    void Set(const std::string& name, float value)
    {
        ASSERT_TRUE(
            mController->SetParamValue(ChangeSource::kController, Id(name), ParamValue(value)));
    }

    /** The host's calls for each parameter, in order: "bppe" is one gesture of two edits. */
    std::map<ParamId, std::string> TakeKinds()
    {
        // Calls of several parameters may be interleaved, but each one keeps its own order: begins
        // of A and B, edits of A and B, then ends of A and B give "bpe" for both. The calls are
        // taken from the host, so the next call sees only newer ones.
        std::map<ParamId, std::string> kinds;
        for (const FakeHost::Call& call : mHost.TakeCalls())
        {
            kinds[call.id] += call.kind;
        }
        return kinds;
    }

    // Declared before mBuilder, which holds a pointer to it: members are destroyed in reverse
    // order, so the root outlives the builder.
    SmartComponent mRoot{"Root"};
    std::unique_ptr<JucedUIBuilder> mBuilder;
    Kestavo::TestSupport::TempFolder mFolder;
};

/** One drag over a widget of the instrument and the parameters it moves. */
struct GestureRow
{
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* mLabel;
    std::string mComponents;
    // Normalized values set before the widgets are built. Parameters not listed keep what the
    // controller starts with.
    std::vector<std::pair<const char*, float>> mStart;
    // Each of these must show exactly one gesture. Edits of other parameters are not checked.
    std::vector<const char*> mMoved;
    // Plays the mouse on the built widget. An ASSERT inside it leaves only this function, so the
    // test looks for a fatal failure afterwards.
    std::function<void(BuiltWidgetsTest&, JucedUIBuilder&)> mDrive;
};

class BuiltWidgetGestureTest : public BuiltWidgetsTest,
                               public ::testing::WithParamInterface<GestureRow>
{
};

// The same lookup as Find(), but outside the class, since the table's functions are no members of
// the fixture and cannot reach its protected ones.
template <class Widget> Widget& NamedWidget(JucedUIBuilder& builder, const std::string& name)
{
    auto* widget = dynamic_cast<Widget*>(builder.FindRegisteredComponent(name));
    if (widget == nullptr)
    {
        throw std::runtime_error("no widget " + name);
    }
    return *widget;
}

// Each row drags in at least two steps, so a widget that opened a new gesture at every move would
// give "bpebpe" and fail.
const GestureRow kGestureRows[] = {
    {"XYPad",
     R"(<xypad title="T" x="0" y="0" w="200" h="100" force-lock="0">
          <multiple_params title="XYPad X" param="VcfCutoff"/>
          <multiple_params title="XYPad Y" param="VcfRes"/>
          <smartcomponent title="T Pin" x="0" y="0" w="20" h="20" bg-color="#FFE0A040">
            <smartcomponent title="T Pin Hover" x="0" y="0" w="20" h="20" hide="1"/>
          </smartcomponent>
        </xypad>)",
     {{"VcfCutoff", 0.5f}, {"VcfRes", 0.5f}},
     {"VcfCutoff", "VcfRes"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         // The press is in the middle of the 200 by 100 pad, which fits both starts of 0.5. Each
         // step changes x and y, so both parameters have to move.
         Drag(NamedWidget<JuceKestavoLib::XYPad>(builder, "T"), {100.0f, 50.0f},
              {{120.0f, 40.0f}, {150.0f, 30.0f}});
     }},
    {"XYParameterPin",
     R"(<smartcomponent title="Pad" x="0" y="0" w="200" h="100">
          <xyparameterpin title="T" x="90" y="40" w="20" h="20" bg-color="#FFE0A040">
            <multiple_params title="Cutoff" param="VcfCutoff"/>
            <multiple_params title="Resonance" param="VcfRes"/>
          </xyparameterpin>
        </smartcomponent>)",
     {{"VcfCutoff", 0.5f}, {"VcfRes", 0.5f}},
     {"VcfCutoff", "VcfRes"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         // These points are relative to the pin, which is 20 by 20. The later ones lie outside it,
         // as a held drag goes on being sent to the component that was pressed.
         Drag(NamedWidget<JuceKestavoLib::XYParameterPin>(builder, "T"), {5.0f, 5.0f},
              {{25.0f, 0.0f}, {45.0f, -10.0f}});
     }},
    {"VocalFilterPad",
     R"(<vocalfilter title="T" x="0" y="0" w="200" h="200" fg-color="#FF40C0FF">
          <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
        </vocalfilter>)",
     {},
     {"VcfCutoff", "VcfRes"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         Drag(NamedWidget<JuceKestavoLib::VocalFilterComponentXY>(builder, "T"), {100.0f, 100.0f},
              {{120.0f, 90.0f}, {140.0f, 80.0f}});
     }},
    {"SampleMarkers",
     R"(<samplemarker title="T" x="0" y="0" w="300" h="100"
            sample-marker-color="#FFE0C020" loop-marker-color="#FF40C0FF">
          <multiple_params title="Sample Start" param="VcfCutoff"/>
          <multiple_params title="Sample End" param="VcfRes"/>
          <multiple_params title="Loop Start" param="LfoRate"/>
          <multiple_params title="Loop End" param="LfoDelay"/>
        </samplemarker>)",
     {{"VcfCutoff", 0.2f}, {"VcfRes", 0.8f}, {"LfoRate", 0.3f}, {"LfoDelay", 0.7f}},
     {"VcfRes"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         auto& markers = NamedWidget<JuceKestavoLib::SampleMarker>(builder, "T");
         using Marker = JuceKestavoLib::SampleMarker;
         // The marker's place on the screen is worked out from its current position, so the press
         // hits it without a fixed pixel in the test.
         const juce::Point<float> end(
             markers.ScreenX(SampleMarkerTestAccess::GetPosition(markers, Marker::kSampleEnd)),
             10.0f);
         // The marker under the mouse becomes active on a move, so this comes before the press.
         // The check after it makes sure that the drag holds the sample end and not a neighbour.
         markers.mouseMove(Mouse(markers, end, end));
         ASSERT_EQ(SampleMarkerTestAccess::GetActiveMarker(markers), Marker::kSampleEnd)
             << SampleMarkerTestAccess::GetPosition(markers, Marker::kSampleEnd) << " at " << end.x;
         // Moves 10 and then 20 pixels to the left with y unchanged. Only the sample end's
         // parameter is expected to have a gesture.
         Drag(markers, end,
              {end + juce::Point<float>(-10.0f, 0.0f), end + juce::Point<float>(-20.0f, 0.0f)});
     }},
    {"MultisegmentPoint",
     R"(<multisegment title="T" x="0" y="0" w="300" h="120"
            segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25">
          <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
          <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
          <multiple_params param="LfoFade"/>
        </multisegment>)",
     {{"LfoDelay", 0.5f}},
     {"LfoDelay"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         auto& editor = NamedWidget<JuceKestavoLib::BasicMultiPointEnvelopEditor>(builder, "T");
         // The size is asserted before the second point is used by index.
         ASSERT_EQ(editor.mPoints.size(), 2u);
         // The points are relative to the handle itself. Keeping x at 5 and moving only y changes
         // the point's level, here LfoDelay, and not its time.
         Drag(*editor.mPoints[1], {5.0f, 5.0f}, {{5.0f, -5.0f}, {5.0f, -15.0f}});
     }},
    {"LoopableMultisegmentPoint",
     R"(<loopablemultisegment title="T" x="0" y="0" w="300" h="120"
            segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25" loop-color="#802040FF">
          <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
          <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
          <multiple_params param="LfoFade"/><multiple_params param="UpperTranspose"/>
        </loopablemultisegment>)",
     {{"LfoDelay", 0.5f}},
     {"LfoDelay"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         // The loopable editor is found through the basic editor's type. It takes one parameter
         // more, and the same vertical drag must still move LfoDelay in one gesture.
         auto& editor = NamedWidget<JuceKestavoLib::BasicMultiPointEnvelopEditor>(builder, "T");
         ASSERT_EQ(editor.mPoints.size(), 2u);
         Drag(*editor.mPoints[1], {5.0f, 5.0f}, {{5.0f, -5.0f}, {5.0f, -15.0f}});
     }},
    {"EnvelopeMixerWeights",
     R"(<envelopemixer title="T" x="0" y="0" w="117" h="117" line-color="#FF40C0FF"
            compute-coeff="1">
          <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
          <multiple_params param="VcfMod"/><multiple_params param="VcfEnv"/>
          <multiple_params param="VcfAttack"/><multiple_params param="VcfRelease"/>
          <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
          <multiple_params param="LfoFade"/><multiple_params param="VibDepth"/>
          <multiple_params param="TremDepth"/><multiple_params param="BassSus"/>
          <multiple_params param="UpperSus"/><multiple_params param="Fx1Mix"/>
        </envelopemixer>)",
     {{"VcfCutoff", 0.0f},
      {"VcfRes", 0.0f},
      {"VcfMod", 0.5f},
      {"VcfEnv", 0.0f},
      {"VcfAttack", 0.5f},
      {"VcfRelease", 0.5f},
      {"LfoRate", 1.0f},
      {"LfoDelay", 1.0f},
      {"LfoFade", 0.0f},
      {"VibDepth", 1.0f}},
     {"VcfAttack", "VcfRelease", "TremDepth", "BassSus", "UpperSus", "Fx1Mix"},
     [](BuiltWidgetsTest&, JucedUIBuilder& builder)
     {
         auto& mixer = NamedWidget<JuceKestavoLib::EnvelopeMixer>(builder, "T");
         // The press is in the middle, 117 / 2 = 58.5, matching VcfAttack and VcfRelease at 0.5.
         // The drag goes 12 to the right and 24 up, and must move these two and the last four
         // parameters, each in a gesture of its own.
         Drag(mixer, {58.5f, 58.5f}, {{64.5f, 46.5f}, {70.5f, 34.5f}});
     }},
};

TEST_P(BuiltWidgetGestureTest, ADragIsOneGesturePerParameterItMoves)
{
    const GestureRow& row = GetParam();
    // The values are in place before the build, so the widgets are made with them and no later
    // change of value disturbs the drag.
    for (const auto& [name, value] : row.mStart)
    {
        Set(name, value);
    }
    ASSERT_TRUE(Build(row.mComponents)) << Error();
    // Drops what the start values and the build sent to the host, so that only the drag's calls
    // are counted.
    mHost.TakeCalls();
    row.mDrive(*this, *mBuilder);
    if (HasFatalFailure())
    {
        return;
    }
    const std::map<ParamId, std::string> kinds = TakeKinds();
    // One begin, at least one edit and one end. regex_match compares the whole text, so "bpebpe",
    // "pbpe" and an unfinished "bpp" all fail.
    const std::regex oneGesture("bp+e");
    for (const char* name : row.mMoved)
    {
        const auto found = kinds.find(Id(name));
        // The entry is asserted before it is dereferenced: a parameter that was not edited has
        // none.
        ASSERT_NE(found, kinds.end()) << name << " was not edited";
        EXPECT_TRUE(std::regex_match(found->second, oneGesture)) << name << ": " << found->second;
    }
}

INSTANTIATE_TEST_SUITE_P(Widgets, BuiltWidgetGestureTest, ::testing::ValuesIn(kGestureRows),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// Holds two widgets at once and deletes them without any mouseUp. The end must then come from
// their deletion, or the host would go on taking the parameters as being edited.
TEST_F(BuiltWidgetsTest, ACursorOrAFaderDeletedMidDragEndsItsGesture)
{
    ASSERT_TRUE(Build(R"(<cursor title="Wave" x="0" y="0" w="100" h="20" param="LfoWave"
                            horizontal="1"/>
                         <fader title="Cutoff" x="0" y="40" w="20" h="200" param="VcfCutoff"
                                style="kVerticalBar" fg-color="#FFE0A040" bg-color="#FF404040"
                                unbounded-drag="0"/>)"))
        << Error();
    auto& cursor = Find<JuceKestavoLib::Cursor>("Wave");
    auto& fader = Find<JuceKestavoLib::Slider>("Cutoff");
    mHost.TakeCalls();
    // The press alone already begins the cursor's gesture; the fader gets a press and a move of 20
    // pixels.
    cursor.mouseDown(Mouse(cursor, {10.0f, 10.0f}, {10.0f, 10.0f}));
    fader.mouseDown(Mouse(fader, {10.0f, 100.0f}, {10.0f, 100.0f}));
    fader.mouseDrag(Mouse(fader, {10.0f, 80.0f}, {10.0f, 100.0f}));
    std::map<ParamId, std::string> kinds = TakeKinds();
    // A parameter without calls gives an empty text, and substr(0, 1) of that is empty too, so the
    // check fails cleanly instead of throwing.
    ASSERT_EQ(kinds[Id("LfoWave")].substr(0, 1), "b");
    ASSERT_EQ(kinds[Id("VcfCutoff")].substr(0, 1), "b");
    // The editor goes while both are held.
    mBuilder.reset();
    // The widgets are deleted after their builder, in the same order as in TearDown(), which then
    // finds nothing left to do.
    mRoot.DeleteAllSmartChildren();
    kinds = TakeKinds();
    // Exactly one end and no edit: the deletion closes the gesture without writing a value once
    // more.
    EXPECT_EQ(kinds[Id("LfoWave")], "e");
    EXPECT_EQ(kinds[Id("VcfCutoff")], "e");
}

TEST_F(BuiltWidgetsTest, SumKnobsWithOtherResultsOverTheSameOperandsAllKeepTheirSums)
{
    // Cutoff = Res + Env and Mod = Res + Env (bipolar offsets).
    std::string knobs;
    // Each knob is titled with its result parameter, so it can be found by that name below. Both
    // have the same base and the same offset.
    for (const char* result : {"VcfCutoff", "VcfMod"})
    {
        knobs += std::string(R"(<softknob title=")") + result +
                 R"(" type="parametersum" x="0" y="0" w="60" h="60" param=")" + result + R"(">
                 <multiple_params title="sum-base" param="VcfRes"/>
                 <multiple_params title="sum-offset" param="VcfEnv"/>
               </softknob>)";
    }
    ASSERT_TRUE(Build(knobs)) << Error();
    // The offset is bipolar, so 0.5 stands for no offset: both sums become 0.3 + 2 * 0.5 - 1 =
    // 0.3.
    Set("VcfRes", 0.3f);
    Set("VcfEnv", 0.5f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Reads both operands anew at each call, so the checks compare with the operands as the
    // gesture left them.
    const auto sum = [this]
    {
        return mController->GetParamValue(Id("VcfRes")) +
               2.0f * mController->GetParamValue(Id("VcfEnv")) - 1.0f;
    };
    // The calls caused by setting the operands are dropped here, which leaves the counts below to
    // the knob alone.
    mHost.TakeCalls();

    // A gesture on the cutoff knob moves the cutoff: the offset follows, and the other sum too.
    Find<JuceKestavoLib::SoftKnob>("VcfCutoff").SetMainNormalizedValue(0.6f);
    // The operands and the other knob's result may follow by posted messages, so the loop runs
    // before the values are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(mController->GetParamValue(Id("VcfCutoff")), 0.6f, 0.01f);
    // The base stays at 0.3, so the offset has to carry the other 0.3: VcfEnv goes to 0.65, as 0.3
    // + 2 * 0.65 - 1 = 0.6. VcfMod has the same operands and must reach 0.6 too.
    EXPECT_NEAR(mController->GetParamValue(Id("VcfCutoff")), sum(), 0.01f);
    EXPECT_NEAR(mController->GetParamValue(Id("VcfMod")), sum(), 0.01f);
    std::map<ParamId, int> edits;
    for (const FakeHost::Call& call : mHost.TakeCalls())
    {
        // Only edits are counted, not begins and ends. Parameters that the host never heard of
        // read as 0.
        edits[call.id] += call.kind == 'p' ? 1 : 0;
    }
    // One edit each shows that the knobs settle at once. If they answered each other's changes,
    // the counts would be higher.
    EXPECT_EQ(edits[Id("VcfCutoff")], 1);
    EXPECT_EQ(edits[Id("VcfEnv")], 1);
    EXPECT_EQ(edits[Id("VcfMod")], 1);
    // The base is left alone: a change of the result is taken up by the offset only.
    EXPECT_EQ(edits[Id("VcfRes")], 0);
}

// The first click picks the source and each later one pastes into its target. The pastes share one
// transaction, which stays open until PasteDone().
TEST_F(BuiltWidgetsTest, RepeatedPastesOfACopySelectorAreOneUndoStepThatPasteDoneCloses)
{
    std::string icons;
    std::string children;
    // Makes three icons at x 30, 60 and 90 with the titles C1 to C3, and the selector's children
    // that refer to them by those names.
    for (int k = 1; k <= 3; ++k)
    {
        const std::string n = std::to_string(k);
        icons += R"(<copyicon title="C)" + n + R"(" x=")" + std::to_string(30 * k) +
                 R"(" y="40" w="24" h="24" index=")" + n + R"("/>)";
        children += R"(<component name="C)" + n + R"("/>)";
    }
    // The icons are components and the selector is an action, so the two texts go into different
    // parts of the document.
    ASSERT_TRUE(Build(icons, R"(<copyselector title="S" nb-components="3" transaction_name="T@">
                                  <multiple_params param="Macro Edited"/>
                                  <multiple_params param="Violin"/>
                                  <multiple_params param="Viola"/>
                                  <multiple_params param="Trumpet"/>)" +
                                 children + "</copyselector>"))
        << Error();
    auto* selector =
        dynamic_cast<JuceKestavoLib::CopySelector*>(mBuilder->FindRegisteredAction("S"));
    ASSERT_NE(selector, nullptr);
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    // A press and a release at the same point, which is a click without a drag.
    const auto click = [&](int n)
    {
        auto& icon = Find<JuceKestavoLib::CopyIcon>("C" + std::to_string(n));
        icon.mouseDown(Mouse(icon, {5.0f, 5.0f}, {5.0f, 5.0f}));
        icon.mouseUp(Mouse(icon, {5.0f, 5.0f}, {5.0f, 5.0f}));
    };
    click(1);
    click(2);
    // The second click made the first paste, and its transaction stays open after the mouse is
    // released.
    EXPECT_TRUE(undo.IsInTransaction());
    click(3);
    EXPECT_TRUE(undo.IsInTransaction()) << "the second paste goes on in the first's step";
    selector->PasteDone();
    EXPECT_FALSE(undo.IsInTransaction()) << "later edits are steps of their own";
    // The selector's own flag must agree with the undo history, so that a later paste would not
    // count on a step already closed.
    EXPECT_FALSE(selector->IsTransactionOpen());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
