/*
 * Exercises the JoystickPath widget, a pad whose draggable points are bound to ranges of parameter
 * ids, through a test model that logs the calls made by its controllers. Most tests build the
 * element from XML, take a mark in the log, act through the mouse, a slot or a host change, then
 * compare the parameters, the log entries after the mark and the points' positions. Positions are
 * checked in pixels against two mapping functions that restate the pad's geometry. The fixture
 * owns the model, the root and the builder, and each new build destroys the previous path, so
 * references to it end there.
 */
#include "widgets/curves/JoystickPath.h"

#include "CException.h"
#include "CurveTestSupport.h"
#include "SignalRecorder.h"
#include "TestParameterController.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/curves/CurveWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;

// The four ranges of a four-point path at consecutive ids, then the single roles.
constexpr int32_t kX = 100;
// The ranges start 10 apart while a path has four points, so id kY + i belongs to point i and
// cannot run into the next range.
constexpr int32_t kY = 110;
constexpr int32_t kSynced = 120;
constexpr int32_t kFree = 130;
constexpr int32_t kLastActive = 200;
constexpr int32_t kEdited = 201;
constexpr int32_t kEditedX = 202;
constexpr int32_t kEditedY = 203;
constexpr int32_t kEditedSynced = 204;
constexpr int32_t kEditedFree = 205;
constexpr int32_t kNext = 206;
constexpr int32_t kPosition = 207;

// The pad is 400 x 400 with points of 80: a centre is trunc(320 x + 40), trunc(320 (1 - y) + 40).
constexpr int kSide = 400;

int JoystickCentreX(float x)
{
    return static_cast<int>(320.0f * x + 40.0f);
}

// The model's y grows upwards and the screen's downwards, hence the 1 - y: 0.25 gives 320 x 0.75 +
// 40 = 280.
int JoystickCentreY(float y)
{
    return static_cast<int>(320.0f * (1.0f - y) + 40.0f);
}

// The test parameter model that, when strict, makes no controller for an id it does not hold, as
// the plug-in's parameter manager does.
class PathModel : public TestSupport::TestParameterControllerGenerator
{
public:
    using TestParameterControllerGenerator::CreateParameterController;

    // The check comes before the base call, so a refused id makes no controller.
    std::unique_ptr<DeclarativeUI::IParameterController>
    CreateParameterController(int32_t id, SmartComponent* owner,
                              DeclarativeUI::IViewControlled* view) override
    {
        if (mStrict && !ParameterExists(static_cast<uint32_t>(id)))
        {
            KESTAVO_THROW("No parameter " + std::to_string(id));
        }
        return TestParameterControllerGenerator::CreateParameterController(id, owner, view);
    }

    // Off by default, which passes each request on to the base class; a test turns it on to see a
    // missing id reported.
    bool mStrict = false;
};

// A builder that is given the model and taught the curve elements in its constructor, as both must
// be in place before the first Build.
class PathBuilder : public TestSupport::TestUiBuilder
{
public:
    PathBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        SetParameterModel(model);
        RegisterCurveWidgets(GetCreatorCatalogue());
    }
};

// Ties a parameter id to the name under which the XML refers to it.
struct Binding
{
    int32_t mId;
    // The widget finds out a parameter's role from words in this name, so the wording matters.
    const char* mName;
};

// Every parameter the element may bind, by the first id of its range.
const Binding kBindings[] = {
    {kX, "Path First Point X"},
    {kY, "Path First Point Y"},
    {kSynced, "Path First Point Rate Synced"},
    {kFree, "Path First Point Rate UnSynced"},
    {kLastActive, "Path Last Active Point Index"},
    {kEdited, "Path Edited Point"},
    {kEditedX, "Path Edited X"},
    {kEditedY, "Path Edited Y"},
    {kEditedSynced, "Path Edited Rate Synced"},
    {kEditedFree, "Path Edited Rate UnSynced"},
    {kNext, "Path Feedback Next Point"},
    {kPosition, "Path Feedback Position In Segment"},
};

// Sets up a model with four points at known places and offers helpers for building the path,
// playing the host, reading the log and sending mouse events.
class JoystickPathTest : public ::testing::Test
{
protected:
    JoystickPathTest()
    {
        mRoot.setBounds(0, 0, kSide, kSide);
        mRoot.setVisible(true);
        // Starts at 1 because the first id of each range is added with the bindings below, under
        // its role's name.
        for (const int32_t first : {kX, kY, kSynced, kFree})
        {
            for (int i = 1; i < 4; ++i)
            {
                // The first id of the range is part of the name, which keeps the names of the four
                // ranges apart.
                mModel.AddParameter(first + i, "Path Point " + std::to_string(i + 1) + " " +
                                                   std::to_string(first));
            }
        }
        for (const Binding& binding : kBindings)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(binding.mId, binding.mName);
            // These three hold a point's index. Four items make an index i be written as i / 3,
            // and a value v is read as item 4 v rounded down, limited to 3; so 1 / 3 is point 1
            // and 2 / 3 is point 2.
            if (binding.mId == kLastActive || binding.mId == kEdited || binding.mId == kNext)
            {
                parameter.mItems = {"1", "2", "3", "4"};
            }
        }
        // Points 1 .. 4 at distinct places; all four active, point 0 edited.
        const float xs[] = {0.5f, 0.1f, 0.6f, 0.9f};
        // Points 1 and 2 share y = 0.25, so the segment between them is horizontal, which the
        // painting test relies on.
        const float ys[] = {0.5f, 0.25f, 0.25f, 0.8f};
        for (int i = 0; i < 4; ++i)
        {
            mModel.Parameter(kX + i).mValue = xs[i];
            mModel.Parameter(kY + i).mValue = ys[i];
            // The rates differ from point to point, so a value taken from the wrong point shows.
            mModel.Parameter(kSynced + i).mValue = 0.1f * static_cast<float>(i);
            mModel.Parameter(kFree + i).mValue = 0.2f * static_cast<float>(i);
        }
        // Unlike the starting rates, so that a reset can be seen in the values.
        mModel.Parameter(kSynced).mDefault = 0.375f;
        mModel.Parameter(kFree).mDefault = 0.625f;
        // The last item, which makes the four points active.
        mModel.Parameter(kLastActive).mValue = 1.0f;
    }

    // The builder goes first and then the components, while the model they are bound to still
    // exists.
    ~JoystickPathTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Wraps the attributes and one parameter element per name into a pad of 400 x 400, the size
    // the mapping functions assume.
    static std::string Element(const std::string& attributes, const Strings& names)
    {
        std::string xml =
            "<joystick-path title=\"J\" x=\"0\" y=\"0\" w=\"400\" h=\"400\" " + attributes + ">";
        for (const std::string& name : names)
        {
            xml += "<multiple_params param=\"" + name + "\"/>";
        }
        return xml + "</joystick-path>";
    }

    // Keeps the order of the bindings table.
    static Strings AllNames()
    {
        Strings names;
        for (const Binding& binding : kBindings)
        {
            names.push_back(binding.mName);
        }
        return names;
    }

    // Builds a path in a fresh builder and returns it. A second call in one test deletes the first
    // path, so the earlier references dangle, while the model keeps its values and its log.
    JoystickPath& Build(const std::string& attributes = "nb-points=\"4\" min-points=\"2\"",
                        const Strings& names = AllNames())
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<PathBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + Element(attributes, names) + "</gui>");
        // The cast gives null both for a missing component and for one of another type.
        auto* path = dynamic_cast<JoystickPath*>(mBuilder->Find("J"));
        if (path == nullptr)
        {
            // This type is not caught in BuildError, so a build that ends without a path fails the
            // test instead of passing as a refusal.
            throw std::runtime_error("no path");
        }
        return *path;
    }

    // Returns the text of the refusal, or "built" when there was none, so a build that wrongly
    // succeeds fails the substring check with a readable message.
    std::string BuildError(const std::string& attributes, const Strings& names)
    {
        try
        {
            Build(attributes, names);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return "built";
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    // Stores the value first and then announces it, because the path is given the id alone and
    // reads the rest from the model.
    void HostSets(JoystickPath& path, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        path.UpdateViewFromModel(id);
    }

    // The log of the controllers' calls since the mark.
    Strings CallsSince(size_t mark) const
    {
        // The mark is an index and not an iterator, so it stays valid when the log grows and
        // reallocates.
        return Strings(mModel.mCalls.begin() + static_cast<std::ptrdiff_t>(mark),
                       mModel.mCalls.end());
    }

    // Spells a write as the log does, with six decimals: point index 2 of 0 to 3 reads "SetValue
    // 200 0.666667 notify". Values that agree to six decimals compare as equal.
    static std::string Set(int32_t id, float value, bool notify = true)
    {
        return "SetValue " + std::to_string(id) + " " + juce::String(value, 6).toStdString() +
               (notify ? " notify" : "");
    }

    // The calls whose parameter is one of ids.
    static Strings CallsOn(const Strings& calls, const std::vector<int32_t>& ids)
    {
        // Keeps the order of the calls, so the result can be compared with an exact sequence.
        Strings kept;
        for (const std::string& call : calls)
        {
            // The id follows the first space, and atoi stops at the next one, so both "BeginEdit
            // 102" and "SetValue 102 0.500000" give 102. In an entry without a space, npos + 1
            // wraps to 0 and the whole text is parsed.
            const size_t space = call.find(' ');
            const std::string rest = call.substr(space + 1);
            const int32_t id = std::atoi(rest.c_str());
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
            {
                kept.push_back(call);
            }
        }
        return kept;
    }

    // Wants the complete entry, including the value and the notify mark; HasPrefix is the looser
    // test.
    static bool Has(const Strings& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // A prefix that ends in an id needs a trailing space, or "SetValue 10" would also match id
    // 100.
    static bool HasPrefix(const Strings& calls, const std::string& prefix)
    {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    // Pressing and releasing at the same position, with no drag, makes this a click.
    static void Click(juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods)
    {
        component.mouseDown(EventOn(component, at, at, mods));
        component.mouseUp(EventOn(component, at, at, mods));
    }

    static void RightClickPoint(DraggablePoint& point)
    {
        // Mouse positions are relative to the component that gets them, so the point's local
        // centre is used and not its place on the pad.
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        Click(point, centre, juce::ModifierKeys::rightButtonModifier);
    }

    // Drags a point by (dx, dy) pixels from its centre.
    static void DragPoint(DraggablePoint& point, int dx, int dy,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        // The target is worked out before the press, in the point's coordinates at that time. One
        // drag event suffices, so no later event has to allow for the point having moved.
        const juce::Point<float> to = centre + juce::Point<float>(float(dx), float(dy));
        point.mouseDown(EventOn(point, centre, centre, mods));
        point.mouseDrag(EventOn(point, to, centre, mods));
        point.mouseUp(EventOn(point, to, centre, mods));
    }

    // Paints the component over black, stores the picture as a file and returns it for pixel
    // checks. The black ground gives translucent colours a predictable result.
    static juce::Image Snapshot(juce::Component& component, const std::string& name)
    {
        // The inner block ends the life of the Graphics object before the image is encoded.
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            component.paintEntireComponent(g, false);
        }
        juce::File file = juce::File(
            Kestavo::TestSupport::TestPicture("veltrane-joystick-path-" + name + ".png").string());
        // A JUCE file stream continues at the end of an existing file, so a picture from an
        // earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    // Declared first so that JUCE is running before the components are created and until after
    // they are destroyed. The model likewise precedes the root and the builder, as members are
    // destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mJuce;
    PathModel mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<PathBuilder> mBuilder;
};

// ---------------------------------------------------------------------------------------------
// Mapping and creation

struct RefusalCase
{
    const char* mWhat;
    const char* mAttributes;
    std::vector<int32_t> mLeftOut; // bindings the element does not declare
    // A part of the message is enough; the cap rows also carry the numbers.
    const char* mError;
};

TEST_F(JoystickPathTest, AnElementWithoutItsMandatoryParametersIsRefused)
{
    // The first four rows each leave out one mandatory binding. The last two declare them all and
    // ask for too many points, the second with a count too long for an integer type.
    const RefusalCase cases[] = {
        {"no X", "nb-points=\"4\"", {kX}, "JoystickPath mandatory X or Y param missing"},
        {"no Y", "nb-points=\"4\"", {kY}, "JoystickPath mandatory X or Y param missing"},
        {"no next point",
         "nb-points=\"4\"",
         {kNext},
         "JoystickPath mandatory feedback param missing"},
        {"no position",
         "nb-points=\"4\"",
         {kPosition},
         "JoystickPath mandatory feedback param missing"},
        {"above the array cap", "nb-points=\"4097\"", {}, "J: nb-points 4097 above the maximum"},
        {"a huge count", "nb-points=\"99999999999999999999999\"", {}, "above the maximum of 4096"},
    };
    for (const RefusalCase& row : cases)
    {
        SCOPED_TRACE(row.mWhat);
        Strings names;
        for (const Binding& binding : kBindings)
        {
            // Keeps the bindings the row does not list as left out.
            if (std::find(row.mLeftOut.begin(), row.mLeftOut.end(), binding.mId) ==
                row.mLeftOut.end())
            {
                names.push_back(binding.mName);
            }
        }
        const size_t mark = mModel.mCalls.size();
        EXPECT_THAT(BuildError(row.mAttributes, names), ::testing::HasSubstr(row.mError));
        // A refused path must be gone from the root as well.
        EXPECT_EQ(mRoot.getNumChildComponents(), 0);
        // Picks the two rows about the number of points by words in their description, so
        // rewording those descriptions would silently drop the check below.
        if (std::string(row.mWhat).find("count") != std::string::npos ||
            std::string(row.mWhat).find("cap") != std::string::npos)
        {
            // The limit has to be tested before the ranges are bound, otherwise thousands of
            // controllers would be made first.
            EXPECT_FALSE(HasPrefix(CallsSince(mark), "Create")) << "refused before any binding";
        }
    }
}

TEST_F(JoystickPathTest, ACountBeyondTheModelsIdsFailsBeforeAnyPoint)
{
    // Six points want X ids 100 .. 105; the model holds 100 .. 103.
    mModel.mStrict = true;
    // Ids 100 to 103 are accepted, so the first one to be refused is 104.
    EXPECT_THAT(BuildError("nb-points=\"6\"", AllNames()),
                ::testing::HasSubstr("No parameter 104"));
    // The failure comes while binding, before a point has been added as a component.
    EXPECT_EQ(mRoot.getNumChildComponents(), 0);
    mModel.mStrict = false;
}

TEST_F(JoystickPathTest, CountsThatAreNoNumberGiveAPathWithoutPoints)
{
    // Text without a number, a negative number and a missing attribute must each come out as zero
    // points.
    for (const char* attributes : {"nb-points=\"abc\"", "nb-points=\"-3\"", ""})
    {
        SCOPED_TRACE(attributes);
        // Without points nothing asks for X or Y; the feedback roles stay mandatory.
        JoystickPath& path =
            Build(attributes, {"Path Feedback Next Point", "Path Feedback Position In Segment"});
        EXPECT_EQ(path.GetPointCount(), 0u);
        EXPECT_EQ(path.getNumChildComponents(), 0);
        // With no points there is no index to select or write; this click, the two slots and the
        // painting just have to return.
        Click(path, {100.0f, 100.0f}, juce::ModifierKeys::leftButtonModifier);
        TestSupport::SlotOf<void()>(path, "GenerateRandomPath")();
        TestSupport::SlotOf<void()>(path, "ResetPath")();
        Snapshot(path, "no-points");
    }
}

TEST_F(JoystickPathTest, NamesDecideTheRolesInTheTablesOrder)
{
    // "UnSynced" does not contain "Rate Synced": that parameter is the free rate.
    const std::vector<int32_t> list = JoystickPath::MapPathParameters(
        4, {10, 20, 30, 40, 50},
        {"A First Point X", "A First Point Y", "A First Point Rate UnSynced",
         "A Feedback Next Point", "A Feedback Position In Segment"});
    // Four blocks of four ids, for X, Y, synced and free rate, are followed by eight single roles:
    // 24 entries.
    ASSERT_EQ(list.size(), 4u * 4u + 8u);
    for (int i = 0; i < 4; ++i)
    {
        // Just the first id of a range is given, and the others are counted up from it, so the ids
        // of a range must be consecutive.
        EXPECT_EQ(list[static_cast<size_t>(i)], 10 + i);
        EXPECT_EQ(list[static_cast<size_t>(4 + i)], 20 + i);
        // An unbound entry is held as -1, so a block keeps its place when its parameter is absent.
        EXPECT_EQ(list[static_cast<size_t>(8 + i)], -1) << "no synced rate";
        EXPECT_EQ(list[static_cast<size_t>(12 + i)], 30 + i);
    }
    // The single roles start after the 4 x 4 range entries, hence the offset of 16.
    EXPECT_EQ(list[16 + JoystickPath::kFeedbackNextPoint], 40);
    EXPECT_EQ(list[16 + JoystickPath::kFeedbackPosition], 50);
    EXPECT_EQ(list[16 + JoystickPath::kLastActivePoint], -1);

    // Built through the builder, each binding lands at its own place.
    JoystickPath& path = Build();
    const std::vector<int32_t>& bound = path.GetParameterList();
    const std::pair<JoystickPath::Role, int32_t> roles[] = {
        {JoystickPath::kLastActivePoint, kLastActive},
        {JoystickPath::kEditedPoint, kEdited},
        {JoystickPath::kEditedX, kEditedX},
        {JoystickPath::kEditedY, kEditedY},
        {JoystickPath::kEditedRateSynced, kEditedSynced},
        {JoystickPath::kEditedRateFree, kEditedFree},
        {JoystickPath::kFeedbackNextPoint, kNext},
        {JoystickPath::kFeedbackPosition, kPosition}};
    for (const auto& [role, id] : roles)
    {
        // RoleIndex and RangeIndex must agree with the layout checked by hand above.
        EXPECT_EQ(bound[path.RoleIndex(role)], id) << role;
    }
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(bound[path.RangeIndex(JoystickPath::kRateSynced, i)],
                  kSynced + static_cast<int32_t>(i));
        EXPECT_EQ(bound[path.RangeIndex(JoystickPath::kRateFree, i)], kFree + static_cast<int>(i));
    }
}

// ---------------------------------------------------------------------------------------------
// Adding and removing

TEST_F(JoystickPathTest, RightClicksRemovePointsDownToTheMinimum)
{
    JoystickPath& path = Build();
    ASSERT_EQ(path.GetLastActivePoint(), 3);
    // Starts from index 3. The minimum of 2 points is index 1, so the third and fourth clicks
    // change nothing.
    const int32_t lasts[] = {2, 1, 1, 1};
    for (const int32_t expected : lasts)
    {
        const int32_t before = path.GetLastActivePoint();
        const size_t mark = mModel.mCalls.size();
        // Clicks the point that is currently last; it disappears when the removal succeeds.
        RightClickPoint(path.GetPathPoint(static_cast<size_t>(before)));
        EXPECT_EQ(path.GetLastActivePoint(), expected);
        if (expected < before)
        {
            const Strings calls = CallsSince(mark);
            // The index is normalized over 3, so index 2 is written as 2 / 3.
            EXPECT_TRUE(Has(calls, Set(kLastActive, static_cast<float>(expected) / 3.0f)));
            // The edited point moves to the new last one, since it must not stay on a point that
            // is no longer active.
            EXPECT_TRUE(Has(calls, Set(kEdited, static_cast<float>(expected) / 3.0f)));
            EXPECT_FALSE(HasPrefix(calls, "BeginEdit")) << "a one-off write";
        }
        else
        {
            EXPECT_FALSE(HasPrefix(CallsSince(mark), "SetValue")) << "the minimum is 2 points";
        }
        for (size_t i = 0; i < 4; ++i)
        {
            // Visibility follows the active range: points up to the last index are shown, the rest
            // hidden.
            EXPECT_EQ(path.GetPathPoint(i).isVisible(), static_cast<int32_t>(i) <= expected) << i;
        }
    }
    // On empty space too.
    Click(path, {20.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(path.GetLastActivePoint(), 1);
}

TEST_F(JoystickPathTest, ALeftClickOnEmptySpaceAddsTheNextPointAtTheMouse)
{
    JoystickPath& path = Build();
    // All four active: nothing is added.
    size_t mark = mModel.mCalls.size();
    // The position is clear of the four points, so the pad itself is what would react.
    Click(path, {200.0f, 40.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(HasPrefix(CallsSince(mark), "SetValue"));

    // 1 / 3 is index 1, which leaves points 2 and 3 free to be added.
    HostSets(path, kLastActive, 1.0f / 3.0f);
    ASSERT_EQ(path.GetLastActivePoint(), 1);
    mark = mModel.mCalls.size();
    Click(path, {200.0f, 120.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(path.GetLastActivePoint(), 2);
    const Strings calls = CallsSince(mark);
    EXPECT_TRUE(Has(calls, Set(kEdited, 2.0f / 3.0f)));
    EXPECT_TRUE(Has(calls, Set(kLastActive, 2.0f / 3.0f)));
    // (200 - 40) / 320 and 1 - (120 - 40) / 320.
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.5f);
    EXPECT_FLOAT_EQ(Value(kY + 2), 0.75f);
    // The centre maps back from the stored values: 320 x 0.5 + 40 = 200 and 320 x 0.25 + 40 = 120.
    EXPECT_EQ(path.CentreOf(2), juce::Point<int>(200, 120)) << "placed when the model answered";
    EXPECT_TRUE(path.GetPathPoint(2).isVisible());
    EXPECT_EQ(path.GetEditedPoint(), 2);
    EXPECT_FALSE(HasPrefix(calls, "BeginEdit"));

    // A click beyond the pad's inner square is clamped into it.
    Click(path, {395.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
    // x = 395 would give 355 / 320, about 1.11, and y = 5 gives the same; both are limited to 1.
    EXPECT_FLOAT_EQ(Value(kX + 3), 1.0f);
    EXPECT_FLOAT_EQ(Value(kY + 3), 1.0f);
}

TEST_F(JoystickPathTest, ResetPathLeavesTheFirstPointsAndResetsEveryRate)
{
    // A minimum of one point lets the reset go down to index 0; with 2 it would have to stop
    // earlier.
    JoystickPath& path = Build("nb-points=\"4\" min-points=\"1\"");
    const size_t mark = mModel.mCalls.size();
    TestSupport::SlotOf<void()>(path, "ResetPath")();
    EXPECT_EQ(path.GetLastActivePoint(), 0);
    EXPECT_TRUE(Has(CallsSince(mark), Set(kLastActive, 0.0f)));
    // The inactive points are included, so their rates do not come back when they are added again.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(Value(kSynced + i), 0.375f) << i;
        EXPECT_FLOAT_EQ(Value(kFree + i), 0.625f) << i;
        // The rates are written without the notify mark, while the last active index carries it.
        EXPECT_TRUE(Has(CallsSince(mark), Set(kFree + i, 0.625f, false)));
    }
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.6f) << "positions untouched";
    EXPECT_FALSE(path.GetPathPoint(1).isVisible());
}

// ---------------------------------------------------------------------------------------------
// Dragging

TEST_F(JoystickPathTest, APointDraggedNearPointZeroSnapsOntoItUnlessShiftIsHeld)
{
    // The same drag with different modifiers, and the model position it must end at.
    struct DragCase
    {
        const char* mWhat;
        juce::ModifierKeys mMods;
        float mX;
        float mY;
    };

    // Point 2 at (0.6, 0.25) is dragged to 8 pixels right and 8 up of point 0 at (0.5, 0.5):
    // 0.025 away on both axes.
    const float draggedX = (static_cast<float>(JoystickCentreX(0.5f) + 8) - 40.0f) / 320.0f;
    // The unsnapped result follows from the pixels: (208 - 40) / 320 = 0.525, and 1 - (192 - 40) /
    // 320 = 0.525.
    const float draggedY = 1.0f - (static_cast<float>(JoystickCentreY(0.5f) - 8) - 40.0f) / 320.0f;
    const DragCase cases[] = {
        {"snapped", juce::ModifierKeys::leftButtonModifier, 0.5f, 0.5f},
        {"with Shift",
         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                            juce::ModifierKeys::shiftModifier),
         draggedX, draggedY},
    };
    for (const DragCase& row : cases)
    {
        SCOPED_TRACE(row.mWhat);
        // The previous row has moved the point, so its start is restored before the path is built
        // and reads it.
        mModel.Parameter(kX + 2).mValue = 0.6f;
        mModel.Parameter(kY + 2).mValue = 0.25f;
        JoystickPath& path = Build();
        DraggablePoint& point = path.GetPathPoint(2);
        // Point 2 starts at (232, 280) and goes to (208, 192), a drag of -24 and -88 pixels.
        const juce::Point<int> from = path.CentreOf(2);
        const juce::Point<int> to(JoystickCentreX(0.5f) + 8, JoystickCentreY(0.5f) - 8);
        const size_t mark = mModel.mCalls.size();
        DragPoint(point, to.x - from.x, to.y - from.y, row.mMods);
        EXPECT_FLOAT_EQ(Value(kX + 2), row.mX);
        EXPECT_FLOAT_EQ(Value(kY + 2), row.mY);
        // A snapped point is back at (200, 200) although the mouse let go 8 pixels away on each
        // axis.
        EXPECT_EQ(path.CentreOf(2),
                  juce::Point<int>(JoystickCentreX(Value(kX + 2)), JoystickCentreY(Value(kY + 2))))
            << "the point follows the model, where the user put it";
        // One gesture on X and Y around the writes.
        const Strings calls = CallsOn(CallsSince(mark), {kX + 2, kY + 2});
        // Both edits are opened before the first write and closed after the last, so a host can
        // take X and Y as one gesture.
        EXPECT_EQ(calls, (Strings{"BeginEdit 102", "BeginEdit 112", Set(kX + 2, row.mX),
                                  Set(kY + 2, row.mY), "EndEdit 102", "EndEdit 112"}));
    }
}

TEST_F(JoystickPathTest, PointZeroNeverSnapsAndDragsStayOnThePad)
{
    JoystickPath& path = Build();
    // A thousand pixels right and down leave the pad on both axes, and down is towards y = 0.
    DragPoint(path.GetPathPoint(0), 1000, 1000);
    EXPECT_FLOAT_EQ(Value(kX), 1.0f);
    EXPECT_FLOAT_EQ(Value(kY), 0.0f);
    // The lowest and rightmost centre is 320 + 40 = 360, which keeps the whole point inside the
    // 400 pixels.
    EXPECT_EQ(path.CentreOf(0), juce::Point<int>(360, 360));
}

TEST_F(JoystickPathTest, ADoubleClickCentresPointZeroOnly)
{
    JoystickPath& path = Build();
    // Point 1 goes first, so its lack of effect is checked before point 0 writes anything.
    for (const size_t i : {size_t{1}, size_t{0}})
    {
        DraggablePoint& point = path.GetPathPoint(i);
        const size_t mark = mModel.mCalls.size();
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        point.mouseDoubleClick(
            EventOn(point, centre, centre, juce::ModifierKeys::leftButtonModifier, 2));
        const Strings calls = CallsOn(CallsSince(mark), {kX, kY});
        if (i == 0)
        {
            // Exactly two writes: the double click opens no edit around them.
            EXPECT_EQ(calls, (Strings{Set(kX, 0.5f), Set(kY, 0.5f)}));
        }
        else
        {
            // Checks the complete log and not just X and Y, as the other points must ignore a
            // double click altogether.
            EXPECT_TRUE(CallsSince(mark).empty());
        }
    }
    EXPECT_EQ(path.CentreOf(0), juce::Point<int>(200, 200));
}

// ---------------------------------------------------------------------------------------------
// The edited point

TEST_F(JoystickPathTest, TheEditedPointFollowsItsParameterWithinTheActivePoints)
{
    JoystickPath& path = Build();
    // Leaves points 0 to 2 active, so that index 3, asked for next, is out of reach.
    HostSets(path, kLastActive, 2.0f / 3.0f);
    ASSERT_EQ(path.GetLastActivePoint(), 2);
    HostSets(path, kEdited, 1.0f);
    EXPECT_EQ(path.GetEditedPoint(), 2) << "pulled back to the last active point";
    // The correction is written to the parameter as well; otherwise the host would go on showing a
    // point that is not active.
    EXPECT_FLOAT_EQ(Value(kEdited), 2.0f / 3.0f);
    EXPECT_TRUE(path.GetPathPoint(2).GetStyle().mRing);
    // The four mirror parameters take over the values of the newly edited point: x of point 2 is
    // 0.6 and its free rate 0.2 x 2 = 0.4.
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.6f) << "mirrored";
    EXPECT_FLOAT_EQ(Value(kEditedFree), 0.4f);

    // A left press selects.
    const juce::Point<float> centre = path.GetPathPoint(1).getLocalBounds().getCentre().toFloat();
    // A press without movement, so the selection changes while the position stays.
    Click(path.GetPathPoint(1), centre, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(path.GetEditedPoint(), 1);
    EXPECT_TRUE(path.GetPathPoint(1).GetStyle().mRing);
    EXPECT_FALSE(path.GetPathPoint(2).GetStyle().mRing) << "the previous one loses its ring";

    // The mirror moves the edited point.
    HostSets(path, kEditedX, 0.75f);
    // Writing the mirror is passed on to the edited point's own parameter, here id 101.
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.75f);
    EXPECT_EQ(path.CentreOf(1).x, JoystickCentreX(0.75f));
    EXPECT_EQ(path.CentreOf(1).y, JoystickCentreY(0.25f)) << "horizontally only";

    // X of the edited point updates the mirror without notification.
    size_t mark = mModel.mCalls.size();
    HostSets(path, kX + 1, 0.3f);
    // One silent write and nothing more. A notifying one would bring the mirror's change back to
    // the point and start a loop.
    EXPECT_EQ(CallsSince(mark), Strings{Set(kEditedX, 0.3f, false)});
    mark = mModel.mCalls.size();
    HostSets(path, kFree + 1, 0.9f);
    EXPECT_EQ(CallsSince(mark), Strings{Set(kEditedFree, 0.9f, false)});
    mark = mModel.mCalls.size();
    // Point 1 is edited, so a rate of point 2 has no mirror to refresh.
    HostSets(path, kFree + 2, 0.9f);
    EXPECT_TRUE(CallsSince(mark).empty()) << "the rate of another point";
}

TEST_F(JoystickPathTest, WithOnlyPointZeroActiveTheEditedPointIsZero)
{
    // With a minimum of one point, index 0 is a permitted last active point.
    JoystickPath& path = Build("nb-points=\"4\" min-points=\"1\"");
    HostSets(path, kEdited, 2.0f / 3.0f);
    ASSERT_EQ(path.GetEditedPoint(), 2);
    // Shrinking to point 0 pulls the edited index from 2 to 0 and writes it to the parameter.
    HostSets(path, kLastActive, 0.0f);
    EXPECT_EQ(path.GetLastActivePoint(), 0);
    EXPECT_EQ(path.GetEditedPoint(), 0);
    EXPECT_FLOAT_EQ(Value(kEdited), 0.0f);
    // When point 1 returns, the edited point moves on to it and does not stay on point 0.
    HostSets(path, kLastActive, 1.0f / 3.0f);
    EXPECT_EQ(path.GetEditedPoint(), 1) << "from point 0 to point 1";
}

// ---------------------------------------------------------------------------------------------
// Random paths

TEST_F(JoystickPathTest, ARandomPathKeepsPointZeroAndWritesValuesInTheUnitRange)
{
    for (const unsigned seed : {1u, 7u, 12345u, 987654321u})
    {
        SCOPED_TRACE(seed);
        JoystickPath& path = Build();
        // Both generators get the same seed, so the test can predict the path by drawing in the
        // same order as the widget.
        path.GetRandomGenerator().seed(seed);
        std::minstd_rand expected(seed);
        const int32_t r = JoystickPath::DrawRandom(expected);
        // The first draw sets the last index: the remainder by 3 plus 1 lies in 1 to 3, so at
        // least one point follows point 0.
        const int32_t last = (r % 3) + 1;
        const size_t mark = mModel.mCalls.size();
        TestSupport::SlotOf<void()>(path, "GenerateRandomPath")();
        EXPECT_FLOAT_EQ(Value(kLastActive), static_cast<float>(last) / 3.0f);
        EXPECT_EQ(path.GetLastActivePoint(), last);
        for (int32_t i = 1; i <= last; ++i)
        {
            // The order of draws per point is x, y, rate. Each has a statement of its own, which
            // fixes that order.
            const float x = static_cast<float>(JoystickPath::DrawRandom(expected)) / 32767.0f;
            const float y = static_cast<float>(JoystickPath::DrawRandom(expected)) / 32767.0f;
            // A single draw serves both rates, so the synced and the free one get the same value.
            const float rate = static_cast<float>(JoystickPath::DrawRandom(expected)) / 32767.0f;
            EXPECT_FLOAT_EQ(Value(kX + i), x) << i;
            EXPECT_FLOAT_EQ(Value(kY + i), y) << i;
            EXPECT_FLOAT_EQ(Value(kSynced + i), rate) << i;
            EXPECT_FLOAT_EQ(Value(kFree + i), rate) << i;
            for (const int32_t id : {kX + i, kY + i, kSynced + i, kFree + i})
            {
                EXPECT_GE(Value(id), 0.0f);
                EXPECT_LE(Value(id), 1.0f);
            }
        }
        for (const int32_t id : {kX, kY, kSynced, kFree})
        {
            // The space after the id keeps the prefix from matching a longer id. Nothing has to be
            // said about edits here, just that point 0 is not written.
            EXPECT_FALSE(HasPrefix(CallsSince(mark), "SetValue " + std::to_string(id) + " "))
                << "point 0 stays";
        }
    }
    // Draws stay within 0 .. 32767.
    std::minstd_rand generator(42);
    for (int k = 0; k < 10000; ++k)
    {
        const int32_t r = JoystickPath::DrawRandom(generator);
        ASSERT_GE(r, 0);
        // The upper end is included, which is why dividing by 32767 can give 1 but no more.
        ASSERT_LE(r, JoystickPath::kRandomMax);
    }
}

// ---------------------------------------------------------------------------------------------
// Bad model values

TEST_F(JoystickPathTest, ValuesOutsideTheUnitRangePlacePointsOnThePad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // A raw model value and the unit value at which the point must appear.
    struct PlaceCase
    {
        float mValue;
        float mPlaced;
    };

    // NaN needs a row of its own: comparisons with it are false, so a limit written as two
    // comparisons can let it through. It must land on 0, and the infinities on the nearer end.
    const PlaceCase cases[] = {{-0.5f, 0.0f}, {1.5f, 1.0f}, {nan, 0.0f}, {inf, 1.0f}, {-inf, 0.0f}};
    // Discrete roles with more items than points.
    for (const int32_t id : {kNext, kLastActive})
    {
        // Eight items make the index reach 7 while the points end at 3. The items are changed
        // before the build, so the path sees them from the start.
        mModel.Parameter(id).mItems.assign(8, "item");
    }
    JoystickPath& path = Build();
    for (const PlaceCase& row : cases)
    {
        SCOPED_TRACE(row.mValue);
        HostSets(path, kX + 1, row.mValue);
        HostSets(path, kY + 1, row.mValue);
        EXPECT_EQ(path.CentreOf(1),
                  juce::Point<int>(JoystickCentreX(row.mPlaced), JoystickCentreY(row.mPlaced)));
    }
    // Discrete values past the last point never index past the points.
    HostSets(path, kNext, 1.0f);
    // The value 1 means item 7 and must be limited to the last point.
    EXPECT_EQ(path.GetFeedbackNextPoint(), 3);
    HostSets(path, kLastActive, 0.9f);
    EXPECT_EQ(path.GetLastActivePoint(), 3);
    // The position is used when painting, so the snapshot below is the actual test; it must finish
    // with a NaN in place.
    HostSets(path, kPosition, nan);
    Snapshot(path, "bad-values");
}

TEST_F(JoystickPathTest, APathDeletedWhileAPointIsHoveredAndDraggedClosesTheGesture)
{
    JoystickPath& path = Build();
    DraggablePoint& point = path.GetPathPoint(1);
    const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
    // Point 2 hovered (its grow animation running), point 1 dragged.
    DraggablePoint& hovered = path.GetPathPoint(2);
    hovered.mouseEnter(EventOn(hovered, {40.0f, 40.0f}, {40.0f, 40.0f}));
    // Makes sure that an animation really is pending, or the deletion would not cover a running
    // timer.
    ASSERT_TRUE(hovered.isTimerRunning());
    // Opens the edit on point 1. No release follows, so closing it is left to the destruction.
    point.mouseDown(EventOn(point, centre, centre));
    point.mouseDrag(EventOn(point, centre + juce::Point<float>(10.0f, 0.0f), centre));
    const size_t mark = mModel.mCalls.size();
    // From here to the end of the test the path and its points no longer exist; just the model's
    // log may be read.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    const Strings calls = CallsSince(mark);
    // A gesture left open would keep the host waiting for its end, so both axes have to be closed.
    EXPECT_TRUE(Has(calls, "EndEdit " + std::to_string(kX + 1)));
    EXPECT_TRUE(Has(calls, "EndEdit " + std::to_string(kY + 1)));
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(JoystickPathTest, ThePositionDotSitsOnTheSegmentTheEngineIsOn)
{
    // A feedback state, namely the next point and the progress towards it, and whether the dot
    // must be visible.
    struct DotCase
    {
        const char* mWhat;
        float mNext; // normalized: item index / 4 items
        float mPosition;
        bool mShown;
    };

    // With next 0 the dot is hidden even halfway, and with next 1 at position 0 it is hidden as
    // well. Next 2 at 0.5 puts it midway between points 1 and 2.
    const DotCase cases[] = {
        {"next 0", 0.0f, 0.5f, false},
        {"next 1 at 0", 0.25f, 0.0f, false},
        {"next 2 halfway", 0.5f, 0.5f, true},
    };
    const juce::Colour segment(0xFF40C0FFu);
    for (const DotCase& row : cases)
    {
        SCOPED_TRACE(row.mWhat);
        JoystickPath& path = Build("nb-points=\"4\" segment-color=\"#FF40C0FF\"");
        // Makes points 0 and 1 the active ones, so segment 0 - 1 is the one drawn and the dot is
        // seen on empty ground.
        HostSets(path, kLastActive, 1.0f / 3.0f);
        HostSets(path, kNext, row.mNext);
        HostSets(path, kPosition, row.mPosition);
        const juce::Image picture = Snapshot(path, std::string("dot-") + row.mWhat);
        // Points 1 and 2 sit at y 280, x 72 and 232: the dot's centre is (152, 280), 12.5 wide
        // each side; the segment between them is not drawn (point 2 is not active).
        const juce::Point<int> a = path.CentreOf(1);
        // Point 2 has a centre although it is hidden, so the dot can still be placed towards it.
        const juce::Point<int> b = path.CentreOf(2);
        // The pixel positions below depend on these centres, so a wrong one ends the test here.
        ASSERT_EQ(a, juce::Point<int>(72, 280));
        ASSERT_EQ(b, juce::Point<int>(232, 280));
        // Ten pixels under the centre is inside the dot's radius of 12.5; the 20 pixels sampled
        // further down are outside.
        EXPECT_EQ(picture.getPixelAt(152, 290) == segment, row.mShown);
        EXPECT_EQ(picture.getPixelAt(152, 280) == segment, row.mShown) << "no segment 1 - 2";
        EXPECT_NE(picture.getPixelAt(152, 300), segment) << "the dot is 25 pixels wide";
        // The segment between the active points 0 and 1 is drawn: its middle, (136, 240).
        EXPECT_EQ(picture.getPixelAt((200 + 72) / 2, (200 + 280) / 2), segment);
        // The crosshair crosses the middle at 0.35 alpha over black.
        for (const juce::Point<int> at : {juce::Point<int>(200, 10), juce::Point<int>(10, 200)})
        {
            const juce::Colour c = picture.getPixelAt(at.x, at.y);
            // 0.35 of 255 is about 89, so over black the channel is 211 x 89 / 255, about 73.
            EXPECT_NEAR(c.getRed(), 0xD3 * 89 / 255, 2);
            EXPECT_EQ(c.getRed(), c.getBlue());
        }
        // Away from the cross, the dot and the points the pad paints nothing, so the black ground
        // shows.
        EXPECT_EQ(picture.getPixelAt(10, 10), juce::Colours::black);
    }
}
} // namespace
} // namespace Kestavo
