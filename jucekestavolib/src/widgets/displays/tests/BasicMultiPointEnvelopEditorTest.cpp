/*
 * Exercises the multi-point envelope editor from both sides: parameters changed by the host must
 * move the view, and mouse gestures must write the right parameters inside the right undo steps.
 * The fixture fills a test parameter model, builds the editor from an XML string and then calls
 * its handlers directly. Parameter writes and undo transactions land in one shared call log, so a
 * test takes the log's size as a mark, acts, and checks what was added and in which order.
 * References to an editor last until the next build or reset.
 */
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"

#include "CException.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "EnvelopeEditorTestSupport.h"
#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "StandInUndoSystem.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/displays/DisplayWidgets.h"

#include <algorithm>
#include <boost/signals2/signal.hpp>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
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
using EnvelopeEditorTest::EventOn;
using BasicEditor = BasicMultiPointEnvelopEditor;
using Strings = std::vector<std::string>;

// Writes the transactions into the parameter model's call log, so that their order with the
// writes shows.
class RecordingUndo : public TestSupport::StandInUndoSystem
{
public:
    // Keeps a reference to the model's log, so the model must outlive this object. The fixture's
    // Reset assigns into the same model object, which leaves the reference valid.
    explicit RecordingUndo(Strings& calls)
        : mCalls(calls)
    {
    }

    void BeginTransaction(const std::string& name, bool reverse) override
    {
        // Logged before the base class acts, so the line precedes anything that opening the
        // transaction may add.
        mCalls.push_back("Begin " + name);
        StandInUndoSystem::BeginTransaction(name, reverse);
    }

    void EndTransaction(bool keep) override
    {
        // A kept transaction reads "End keep" and any other plain "End"; InStep and the tests look
        // for the first form.
        mCalls.push_back(std::string("End") + (keep ? " keep" : ""));
        StandInUndoSystem::EndTransaction(keep);
    }

private:
    Strings& mCalls;
};

class TestPresets : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return mLoading; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    IUndoSystem* GetUndoManager() const override { return mUndo; }

    // Not owned; the fixture points it at its own recorder.
    IUndoSystem* mUndo = nullptr;
    bool mLoading = false;
};

// The GUI builder over the test parameter model: names resolve through the model, controllers
// are the model's, the preset manager is the test's.
class EnvelopeBuilder : public TestSupport::TestUiBuilder
{
public:
    EnvelopeBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model,
                    IPresetManager* presets)
        : TestUiBuilder(root, nullptr, presets)
    {
        // The model and the widget creators are set up here so that "multisegment" elements and
        // parameter names resolve as soon as Build is called.
        SetParameterModel(model);
        RegisterDisplayWidgets(GetCreatorCatalogue());
    }
};

// A source of the stacked editors' "Status" (index, mode).
class StatusSource : public SmartComponent
{
public:
    StatusSource()
        : SmartComponent("Source")
    {
        // Registers the member's address under the name that SignalConnector looks up, with the
        // same signature as the editor's slot.
        RegisterSignal<void(int, int)>("Status", &mStatus);
    }

    boost::signals2::signal<void(int, int)> mStatus;
};

// Records what the cached image of a component is told to redraw.
class RecordingCache : public juce::CachedComponentImage
{
public:
    void paint(juce::Graphics&) override {}

    bool invalidateAll() override
    {
        // JUCE calls this for a repaint of the whole component and the overload below for a
        // repaint of a part, so the two records tell full repaints from partial ones. Returning
        // true lets the repaint go on to the parent.
        ++mAll;
        return true;
    }

    bool invalidate(const juce::Rectangle<int>& area) override
    {
        mAreas.push_back(area);
        return true;
    }

    void releaseResources() override {}

    int mAll = 0;
    std::vector<juce::Rectangle<int>> mAreas;
};

std::string ValueText(float value)
{
    // Six decimals, the form in which the log shows values: 0.3f becomes "0.300000". The tests
    // compare whole lines, so both sides need the same precision.
    return juce::String(value, 6).toStdString();
}

// Point i's x and y at ids 100 + 2i and 101 + 2i ("Point<i+1>X", "Point<i+1>Y"), tension j at
// 100 + 2 x max points + j ("Tension<j+1>"); the roles from id 200.
constexpr int32_t kFirstRole = 200;

// Owns the parameter model, the undo recorder, the root component and the builder for one test.
// The helpers fall into three groups: Parameters, FourPoints and Build prepare an editor, HostSets
// and DragPoint act on it, and WritesSince, Has and InStep read the log.
class BasicEnvelopeTest : public ::testing::Test
{
protected:
    BasicEnvelopeTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        // The edited x and y roles follow only an editor that is showing.
        mRoot.addToDesktop(0);
        mPresets.mUndo = &mUndo;
    }

    ~BasicEnvelopeTest() override
    {
        // The builder goes first, then the children it made, and the root leaves the desktop last,
        // when nothing is left inside it.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
    }

    // No editor, an empty parameter model.
    void Reset()
    {
        // Tests that loop over variants call this before each build. The fresh model drops the old
        // parameters, values, hooks and log, so Parameters can hand out the same ids again.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mModel = TestSupport::TestParameterControllerGenerator();
    }

    // The point, tension and role parameters of an editor of maxPoints; roles are names.
    Strings Parameters(int maxPoints, const Strings& roles)
    {
        Strings names;
        for (int i = 0; i < maxPoints; ++i)
        {
            names.push_back("Point" + std::to_string(i + 1) + "X");
            names.push_back("Point" + std::to_string(i + 1) + "Y");
        }
        // One tension fewer than points, since a tension belongs to a segment. Eight points give
        // 16 + 7 = 23 names with ids 100 to 122. The scheme holds up to 33 points (last id 197);
        // with 34 the ids would run into the roles at 200.
        for (int j = 0; j + 1 < maxPoints; ++j)
        {
            names.push_back("Tension" + std::to_string(j + 1));
        }
        for (size_t p = 0; p < names.size(); ++p)
        {
            // Everything starts at 0.5. FourPoints overwrites the first four points and the count,
            // so the tensions and the remaining points stay in the middle.
            mModel.AddParameter(100 + static_cast<int32_t>(p), names[p]).mValue = 0.5f;
        }
        int32_t id = kFirstRole;
        for (const std::string& role : roles)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id++, role);
            // Parameters that pick a point get one item per point. The count has to match by its
            // whole name, the other two by a part of it, so a prefix such as "Env " does no harm.
            // "Env Edited X" and "Env Current Phase Position" match neither and stay continuous.
            if (role == BasicEditor::kPointCountName ||
                role.find("Edited Point") != std::string::npos ||
                role.find("Feedback Current Phase") != std::string::npos)
            {
                parameter.mItems.assign(static_cast<size_t>(maxPoints), "item");
            }
            names.push_back(role);
        }
        return names;
    }

    // The model of the first four points: x 0, 0.25, 0.5, 1; y 0.5, 0.8, 0.2, 0.5; 4 of 8 points.
    void FourPoints(int maxPoints = 8)
    {
        const float xs[] = {0.0f, 0.25f, 0.5f, 1.0f};
        const float ys[] = {0.5f, 0.8f, 0.2f, 0.5f};
        for (int i = 0; i < 4; ++i)
        {
            mModel.Parameter(100 + 2 * i).mValue = xs[i];
            mModel.Parameter(101 + 2 * i).mValue = ys[i];
        }
        // The lookup answers 0xFFFFFFFF for an unknown name. Some tests leave the count out or
        // give it another name, and then there is nothing to set here.
        if (mModel.Lookup(BasicEditor::kPointCountName) != 0xFFFFFFFFu)
        {
            // The count is stored as a normalised item index, and item 0 means one point: four
            // points of eight are item 3, hence 3 / 7. maxPoints must be the number given to
            // Parameters.
            mModel.Parameter(static_cast<int32_t>(mModel.Lookup(BasicEditor::kPointCountName)))
                .mValue = 3.0f / static_cast<float>(maxPoints - 1);
        }
    }

    static std::string Element(const std::string& title, const std::string& attributes,
                               const Strings& names)
    {
        // The default point size is added only when the caller gives none, so the element never
        // carries "widgets-scale" twice. A scale of 1 means points of 64 pixels, so 0.25 gives the
        // 16 that the expected positions rely on.
        std::string xml = "<multisegment title=\"" + title +
                          "\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" segment-color=\"#FF40C0FF\" " +
                          std::string(attributes.find("widgets-scale") == std::string::npos
                                          ? "widgets-scale=\"0.25\" "
                                          : "") +
                          attributes + ">";
        // The order of the names matters: the editor reads points and tensions by position in this
        // list, x before y, and the roles follow them.
        for (const std::string& name : names)
        {
            xml += "<multiple_params param=\"" + name + "\"/>";
        }
        return xml + "</multisegment>";
    }

    // "E" at the root's origin, 400 x 200, points of 16 pixels.
    BasicEditor& Build(const std::string& attributes, const Strings& names,
                       const std::string& more = {})
    {
        // Removes the previous builder and its components before the new ones are made. An editor
        // reference from an earlier call is dangling from here on.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<EnvelopeBuilder>(mRoot, mModel, &mPresets);
        mBuilder->Build("<gui>" + Element("E", attributes, names) + more + "</gui>");
        return Find("E");
    }

    BasicEditor& Find(const std::string& name)
    {
        // A missing component and one of another class both give null here, so either ends in the
        // exception and callers can use the reference without a check.
        auto* editor = dynamic_cast<BasicEditor*>(mBuilder->Find(name));
        if (editor == nullptr)
        {
            throw std::runtime_error("no editor " + name);
        }
        return *editor;
    }

    // The standard editor: 4 of 8 points, the count, edited and added/removed roles.
    BasicEditor& BuildStandard(const std::string& attributes = {}, Strings extraRoles = {})
    {
        // These six roles take ids 200 to 205 and entries 23 to 28 of the list; extra roles begin
        // at id 206 and entry 29.
        Strings roles{BasicEditor::kPointCountName,
                      "Env Edited Point",
                      "Env Edited X",
                      "Env Edited Y",
                      "Env Added Point",
                      "Env Removed Point"};
        roles.insert(roles.end(), extraRoles.begin(), extraRoles.end());
        const Strings names = Parameters(8, roles);
        FourPoints();
        return Build("max-points=\"8\" " + attributes, names);
    }

    // An unknown name comes out as -1, the lookup's 0xFFFFFFFF read as a signed number.
    int32_t Id(const std::string& name) const { return static_cast<int32_t>(mModel.Lookup(name)); }

    float Value(const std::string& name) { return mModel.Parameter(Id(name)).mValue; }

    // The host sets a parameter and tells the editor.
    void HostSets(BasicEditor& editor, const std::string& name, float value)
    {
        // The field is assigned directly and not through the model's SetValue, so this step leaves
        // no line in the log and a later WritesSince shows the editor's own reactions alone.
        mModel.Parameter(Id(name)).mValue = value;
        editor.UpdateViewFromModel(Id(name));
    }

    static juce::Point<int> Centre(const BasicEditor& editor, int i)
    {
        // The centre carries the value: x = 0.25 in an editor 400 pixels wide puts it at 100,
        // while the component's left edge is at 92.
        return editor.mPoints[static_cast<size_t>(i)]->getBounds().getCentre();
    }

    static int CentreY(const BasicEditor& editor, int i)
    {
        const DraggablePoint& point = *editor.mPoints[static_cast<size_t>(i)];
        // Half the width is added, not half the height, so the result does not depend on how tall
        // the component is.
        return point.getY() + point.getWidth() / 2;
    }

    // P / 2 + (1 - y) x (h - P) for the 400 x 200 editor with points of 16.
    static int ExpectedCentreY(float y) { return static_cast<int>(8.0f + (1.0f - y) * 184.0f); }

    static void DragPoint(BasicEditor& editor, int i, int dx, int dy,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Coordinates are local to the point, and all three events carry the same press position,
        // from which the drag distance follows. With dx and dy of 0 the gesture is a plain click,
        // which the tests use with the right button to remove a point.
        DraggablePoint& point = *editor.mPoints[static_cast<size_t>(i)];
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        const juce::Point<float> to = centre + juce::Point<float>(float(dx), float(dy));
        point.mouseDown(EventOn(point, centre, centre, mods));
        point.mouseDrag(EventOn(point, to, centre, mods));
        point.mouseUp(EventOn(point, to, centre, mods));
    }

    // Writes of the log since the mark, as "<name> <value>", in order.
    Strings WritesSince(size_t mark) const
    {
        Strings writes;
        for (size_t k = mark; k < mModel.mCalls.size(); ++k)
        {
            const std::string& call = mModel.mCalls[k];
            // rfind with position 0 tests for a prefix. Calls that are neither writes nor
            // transaction lines are dropped.
            if (call.rfind("SetValue ", 0) == 0)
            {
                // "SetValue " is nine characters long, so the id starts at 9. "SetValue 102
                // 0.300000" has its next space at 12, the id is 102, and the line becomes "Point2X
                // 0.300000".
                const size_t space = call.find(' ', 9);
                const int32_t id = std::stoi(call.substr(9, space - 9));
                const TestSupport::TestParameter* parameter = mModel.FindParameter(id);
                // The rest of the call is kept as it stands, so any extra text after the value
                // makes an exact comparison fail. An id that the model does not know shows as "?".
                writes.push_back((parameter != nullptr ? parameter->mName : "?") +
                                 call.substr(space));
            }
            else if (call.rfind("Begin ", 0) == 0 || call.rfind("End", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    static bool Has(const Strings& writes, const std::string& line)
    {
        return std::find(writes.begin(), writes.end(), line) != writes.end();
    }

    // Whether the line comes after the transaction's begin and before its end.
    static bool InStep(const Strings& writes, const std::string& begin, const std::string& line)
    {
        // Both later searches start at the begin line, so a write logged before it does not count.
        // A missing line gives the end iterator, which is never less than the closing position,
        // and a transaction that was not closed with "End keep" fails the last condition. With
        // several transactions of one name, the first is examined.
        const auto opened = std::find(writes.begin(), writes.end(), begin);
        const auto found = std::find(opened, writes.end(), line);
        const auto closed = std::find(opened, writes.end(), "End keep");
        return opened != writes.end() && found < closed && closed != writes.end();
    }

    static juce::Image Snapshot(juce::Component& component, const std::string& name)
    {
        // The image starts out clear and gets a black background, so translucent colours in the
        // picture are blended as they would be on black.
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            // The inner scope ends the Graphics object before the image is encoded.
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            component.paintEntireComponent(g, false);
        }
        juce::File file = juce::File(
            Kestavo::TestSupport::TestPicture("veltrane-multisegment-" + name + ".png").string());
        // A juce::FileOutputStream continues at the end of an existing file, so a picture from an
        // earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    // Declaration order is relied on: JUCE is initialised before the first component and shut down
    // after the last, and the model exists before the recorder that refers to its log.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TestParameterControllerGenerator mModel;
    RecordingUndo mUndo{mModel.mCalls};
    TestPresets mPresets;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<EnvelopeBuilder> mBuilder;
};

// ---------------------------------------------------------------------------------------------
// Model to view

TEST_F(BasicEnvelopeTest, TheParametersPlaceThePoints)
{
    BasicEditor& editor = BuildStandard();
    ASSERT_EQ(editor.mPointCount, 4) << "item 3 of 8";
    const int xs[] = {0, 100, 200, 400};
    const float ys[] = {0.5f, 0.8f, 0.2f, 0.5f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Centre(editor, i).x, xs[i]) << i;
        EXPECT_EQ(CentreY(editor, i), ExpectedCentreY(ys[i])) << i;
    }
    // One ordinate changes and the other points stay; 0.9 puts the centre at 8 + 0.1 x 184 = 26.
    HostSets(editor, "Point3Y", 0.9f);
    EXPECT_EQ(CentreY(editor, 2), ExpectedCentreY(0.9f));
    // 5 / 7 is item 5 of 8, so six points show. The two new ones take the parameters' start values
    // of 0.5.
    HostSets(editor, BasicEditor::kPointCountName, 5.0f / 7.0f);
    EXPECT_EQ(editor.mPointCount, 6);
    Snapshot(mRoot, "six-points");
}

TEST_F(BasicEnvelopeTest, APointCountNamedByItsEntrysTitleCountsThePoints)
{
    // One count per curve in the description: "Curve2_Points", found by its entry's title; no
    // tensions, so the count sits right after the points.
    const Strings names = Parameters(8, {"Curve2_Points"});
    // The standard count name is not in this model, so the count is skipped here and set by hand
    // below.
    FourPoints();
    TestSupport::TestParameter& count = mModel.Parameter(Id("Curve2_Points"));
    // Parameters recognises the count by its standard name alone, so this one has no items yet.
    // Eight items make 2 / 7 item 2, which is three points.
    count.mItems.assign(8, "item");
    count.mValue = 2.0f / 7.0f;
    std::string xml;
    // The first 16 names are the x and y of eight points. The seven tensions that Parameters also
    // made are left out, in line with has-tension="0".
    for (int i = 0; i < 16; ++i)
    {
        xml += "<multiple_params title=\"P" + std::to_string(i) + "\" param=\"" +
               names[static_cast<size_t>(i)] + "\"/>";
    }
    // The title states the role and the param attribute names the parameter. The title is what
    // makes this entry the count.
    xml += std::string("<multiple_params title=\"") + BasicEditor::kPointCountName +
           "\" param=\"Curve2_Points\"/>";
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<EnvelopeBuilder>(mRoot, mModel, &mPresets);
    mBuilder->Build("<gui><multisegment title=\"E\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" "
                    "widgets-scale=\"0.25\" segment-color=\"#FF40C0FF\" max-points=\"8\" "
                    "has-tension=\"0\">" +
                    xml + "</multisegment></gui>");
    BasicEditor& editor = Find("E");
    EXPECT_EQ(editor.mPointCount, 3);
    HostSets(editor, "Curve2_Points", 1.0f / 7.0f);
    EXPECT_EQ(editor.mPointCount, 2);
}

TEST_F(BasicEnvelopeTest, WithALinkTheFirstPointFollowsTheLast)
{
    BasicEditor& editor = BuildStandard("link-first-last=\"true\"");
    const size_t mark = mModel.mCalls.size();
    // The host changes the last point only; the first has to follow in the editor's values, on
    // screen and in the model.
    HostSets(editor, "Point4Y", 0.75f);
    EXPECT_FLOAT_EQ(editor.mYValues[0], 0.75f);
    EXPECT_EQ(CentreY(editor, 0), ExpectedCentreY(0.75f));
    EXPECT_TRUE(Has(WritesSince(mark), "Point1Y " + ValueText(0.75f))) << "written, not notified";
}

TEST_F(BasicEnvelopeTest, AnEditedXOutsideTheNeighboursStopsOnTheNearerOne)
{
    BasicEditor& editor = BuildStandard();
    // 1 / 8 + 0.01 = 0.135 lies just inside the second of eight equal ranges (0.125 to 0.25), so
    // item 1 is chosen. The 0.01 keeps the value off the boundary.
    HostSets(editor, "Env Edited Point", 1.0f / 8.0f + 0.01f);
    ASSERT_EQ(editor.mEditedPoint, 1);
    const size_t mark = mModel.mCalls.size();
    // Point 1 is at 0.25 between 0 and 0.5, so 0.7 is beyond its right neighbour and has to stop
    // at 0.5.
    HostSets(editor, "Env Edited X", 0.7f);
    EXPECT_FLOAT_EQ(editor.mXValues[1], 0.5f) << "the right neighbour";
    EXPECT_EQ(Centre(editor, 1).x, 200);
    const Strings writes = WritesSince(mark);
    // The role gets the point's old x, 0.25, back before the point itself is written with 0.5.
    EXPECT_TRUE(Has(writes, "Env Edited X " + ValueText(0.25f))) << "written back first";
    EXPECT_TRUE(Has(writes, "Point2X " + ValueText(0.5f)));
    HostSets(editor, "Env Edited X", 0.3f);
    EXPECT_FLOAT_EQ(editor.mXValues[1], 0.3f) << "within";
    // Point 2 between 0.3 and 1: a value left of point 1 stops on it.
    HostSets(editor, "Env Edited Point", 2.0f / 8.0f + 0.01f);
    // Its left neighbour was moved to 0.3 above, so that is now the lower limit; 0.1 is outside
    // and 0.3 is where the point lands.
    ASSERT_EQ(editor.mEditedPoint, 2);
    HostSets(editor, "Env Edited X", 0.1f);
    EXPECT_FLOAT_EQ(editor.mXValues[2], 0.3f) << "the left neighbour";
    EXPECT_FLOAT_EQ(Value("Point3X"), 0.3f);
}

TEST_F(BasicEnvelopeTest, NothingMovesFromTheEditedRolesWhileALoadIsInProgress)
{
    BasicEditor& editor = BuildStandard();
    // While the model is busy the editor must ignore the roles, or a load would move points on the
    // strength of values that are only passing through.
    mModel.mBusy = true;
    HostSets(editor, "Env Edited Point", 2.0f / 8.0f + 0.01f);
    EXPECT_EQ(editor.mEditedPoint, 0);
    HostSets(editor, "Env Edited Y", 0.9f);
    EXPECT_FLOAT_EQ(editor.mYValues[0], 0.5f);
    mModel.mBusy = false;
    // The point chosen during the load is not taken up afterwards: point 0 is still the edited
    // one, so it is Point1Y that changes.
    HostSets(editor, "Env Edited Y", 0.9f);
    EXPECT_FLOAT_EQ(editor.mYValues[0], 0.9f);
    EXPECT_FLOAT_EQ(Value("Point1Y"), 0.9f);
}

// ---------------------------------------------------------------------------------------------
// View to model

TEST_F(BasicEnvelopeTest, DraggingAPointWritesItsParametersWithoutNotification)
{
    // Both variants must end in the same values. They differ in when the writes come: during the
    // drag, or held back until the button is released.
    for (const bool onMouseUp : {false, true})
    {
        SCOPED_TRACE(onMouseUp ? "set-value-on-mouse-up" : "while dragging");
        Reset();
        BasicEditor& editor = BuildStandard(onMouseUp ? "set-value-on-mouse-up=\"true\"" : "");
        DraggablePoint& point = *editor.mPoints[1];
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        // 20 pixels of 400 add 0.05 to x, so 0.25 becomes 0.3. Vertically the centre goes from 44
        // to 14, and 14 - 8 = 6 of the 184 usable pixels gives about 0.967.
        const juce::Point<float> to = centre + juce::Point<float>(20.0f, -30.0f);
        const size_t mark = mModel.mCalls.size();
        point.mouseDown(EventOn(point, centre, centre));
        point.mouseDrag(EventOn(point, to, centre));
        // Read before the release, so it holds what the drag alone has written. The later list
        // starts at the same mark and covers the whole gesture.
        const Strings dragged = WritesSince(mark);
        EXPECT_EQ(Has(dragged, "Point2X " + ValueText(0.3f)), !onMouseUp);
        point.mouseUp(EventOn(point, to, centre));
        const Strings released = WritesSince(mark);
        EXPECT_TRUE(Has(released, "Point2X " + ValueText(0.3f)));
        EXPECT_TRUE(Has(released, "Point2Y " + ValueText(editor.mYValues[1])));
        EXPECT_FLOAT_EQ(editor.mYValues[1], 1.0f - (44.0f - 30.0f - 8.0f) / 184.0f);
        // Goes through the whole log since the reset, so the build and the drag are both covered.
        for (const std::string& call : mModel.mCalls)
        {
            EXPECT_EQ(call.find("notify"), std::string::npos) << call;
        }
    }
}

TEST_F(BasicEnvelopeTest, AddingAndRemovingAPointAreOneUndoStepEach)
{
    BasicEditor& editor = BuildStandard();
    size_t mark = mModel.mCalls.size();
    // x = 150 is 0.375, between point 1 at 0.25 and point 2 at 0.5, so the new point takes index 2
    // and the two behind it move up by one.
    const juce::Point<float> at(150.0f, 100.0f);
    editor.mouseDown(EventOn(editor, at, at));
    editor.mouseUp(EventOn(editor, at, at));
    ASSERT_EQ(editor.mPointCount, 5);
    Strings writes = WritesSince(mark);
    const std::string adding = "Begin E : Adding Point";
    // The first line is the begin, so no parameter is written ahead of the transaction.
    EXPECT_EQ(writes.front(), adding);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), adding), 1);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "End keep"), 1);
    // The new point has index 2, so (2 + 1) / 7 = 3 / 7.
    EXPECT_TRUE(InStep(writes, adding, "Env Added Point " + ValueText(3.0f / 7.0f)))
        << "(i + 1) / (max - 1)";
    // Five points are item 4, hence 4 / 7. The count belongs to the same step as the coordinates,
    // so one undo restores both.
    EXPECT_TRUE(InStep(writes, adding,
                       std::string(BasicEditor::kPointCountName) + " " + ValueText(4.0f / 7.0f)));
    EXPECT_TRUE(InStep(writes, adding, "Point3X " + ValueText(150.0f / 400.0f)));
    // The old last point moved from index 3 to 4 and its x of 1 is written at the new place.
    // Points ahead of the insertion keep their parameters and get no write.
    EXPECT_TRUE(InStep(writes, adding, "Point5X " + ValueText(1.0f))) << "the values from it on";
    EXPECT_FALSE(Has(writes, "Point1X " + ValueText(0.0f))) << "nothing before it";

    mark = mModel.mCalls.size();
    // A right click without movement removes the point just added. The last point returns to index
    // 3, so Point4X is written with 1 again.
    DragPoint(editor, 2, 0, 0, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(editor.mPointCount, 4);
    writes = WritesSince(mark);
    const std::string removing = "Begin E : Removing Point";
    EXPECT_EQ(std::count(writes.begin(), writes.end(), removing), 1);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "End keep"), 1);
    EXPECT_TRUE(InStep(writes, removing, "Env Removed Point " + ValueText(3.0f / 7.0f)));
    EXPECT_TRUE(InStep(writes, removing, "Point4X " + ValueText(1.0f)));

    // Inside a transaction that is already open, no step of its own.
    mUndo.mOpen = true;
    // A new mark is needed: the log already holds the steps from above, and the absence checks
    // below would find them.
    mark = mModel.mCalls.size();
    editor.mouseDown(EventOn(editor, at, at));
    editor.mouseUp(EventOn(editor, at, at));
    EXPECT_EQ(editor.mPointCount, 5);
    writes = WritesSince(mark);
    EXPECT_FALSE(Has(writes, "Begin E : Adding Point"));
    EXPECT_FALSE(Has(writes, "End keep"));
    EXPECT_TRUE(Has(writes, "Env Added Point " + ValueText(3.0f / 7.0f)));
}

// A write that throws ends the transaction the editor began.
TEST_F(BasicEnvelopeTest, TheUndoStepIsClosedWhenAWriteFails)
{
    BasicEditor& editor = BuildStandard();
    // Makes the first write of the insertion throw. The exception has to reach the caller, with
    // the transaction closed on the way out.
    mModel.mOnChange = [](int32_t) { throw std::runtime_error("write refused"); };
    EXPECT_THROW(editor.OnPointInserted(1), std::runtime_error);
    // Taken out again so that later writes, such as those during the fixture's clean-up, do not
    // throw.
    mModel.mOnChange = nullptr;
    EXPECT_FALSE(mUndo.mOpen);
    // The step is closed as kept although the write failed, and nothing is logged after it.
    EXPECT_EQ(mModel.mCalls.back(), "End keep");
}

// ---------------------------------------------------------------------------------------------
// Constraints

TEST_F(BasicEnvelopeTest, ZeroFirstLastHoldsBothEnds)
{
    BasicEditor& editor = BuildStandard("zero-first-last=\"true\"", {"Env Bipolar"});
    const juce::Point<int> first = Centre(editor, 0);
    const juce::Point<int> last = Centre(editor, 3);
    const size_t mark = mModel.mCalls.size();
    // The ends are dragged in opposite directions, each towards the inside of the editor
    // horizontally, so an end that is not held would visibly move and log a write.
    DragPoint(editor, 0, 30, -40);
    DragPoint(editor, 3, -30, 40);
    EXPECT_EQ(Centre(editor, 0), first);
    EXPECT_EQ(Centre(editor, 3), last);
    EXPECT_TRUE(WritesSince(mark).empty());
    // Both ends start at 0.5 and must still be there once the curve is bipolar, in the editor's
    // lists as well as in the model.
    HostSets(editor, "Env Bipolar", 1.0f);
    EXPECT_TRUE(editor.mBipolar);
    EXPECT_FLOAT_EQ(editor.mYValues[0], 0.5f);
    EXPECT_FLOAT_EQ(editor.mYValues[3], 0.5f);
    EXPECT_FLOAT_EQ(Value("Point1Y"), 0.5f);
    EXPECT_FLOAT_EQ(Value("Point4Y"), 0.5f);
}

TEST_F(BasicEnvelopeTest, TheLastPointCanBeRemovedOnlyWithoutAnyOfTheFourFlags)
{
    const char* flags[] = {"constrained-last-point", "link-first-last", "zero-first-last",
                           "zero-last-y"};
    std::string allOff;
    for (const char* flag : flags)
    {
        // Each flag is written out as false, so the result does not hang on what the editor
        // assumes for an absent attribute.
        allOff += std::string(flag) + "=\"false\" ";
    }
    EXPECT_TRUE(BuildStandard(allOff).CanRemoveLastPoint());
    for (const char* flag : flags)
    {
        SCOPED_TRACE(flag);
        std::string attributes;
        for (const char* other : flags)
        {
            // Turns on one flag at a time with the other three off, which shows that each of the
            // four is enough on its own.
            attributes += std::string(other) + (other == flag ? "=\"true\" " : "=\"false\" ");
        }
        Reset();
        EXPECT_FALSE(BuildStandard(attributes).CanRemoveLastPoint());
    }
}

struct DoubleClickCase
{
    // Attributes that decide the resting height, and the height expected after the double click: 0
    // for a plain curve, 0.5 for a bipolar one or one without level.
    const char* mAttributes;
    float mY;
};

class DoubleClickTest : public BasicEnvelopeTest,
                        public ::testing::WithParamInterface<DoubleClickCase>
{
};

TEST_P(DoubleClickTest, ADoubleClickResetsTheHeight)
{
    BasicEditor& editor = BuildStandard(GetParam().mAttributes);
    // Point 1 starts at 0.8, so the reset is a real change in all three cases. The centre should
    // end at 192 for a height of 0 and at 100 for 0.5.
    DraggablePoint& point = *editor.mPoints[1];
    const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
    point.mouseDoubleClick(
        EventOn(point, centre, centre, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ(editor.mYValues[1], GetParam().mY);
    EXPECT_EQ(CentreY(editor, 1), ExpectedCentreY(GetParam().mY));
}

INSTANTIATE_TEST_SUITE_P(Resets, DoubleClickTest,
                         ::testing::Values(DoubleClickCase{"", 0.0f},
                                           DoubleClickCase{"bipolar=\"true\"", 0.5f},
                                           DoubleClickCase{"without-level=\"true\"", 0.5f}));

TEST_F(BasicEnvelopeTest, WithoutTensionsTheSegmentsAreStraightAndTakeNoClicks)
{
    BasicEditor& editor = BuildStandard("has-tension=\"false\"");
    // Four points are joined by three segments.
    ASSERT_EQ(editor.mSegments.size(), 3u);
    EXPECT_TRUE(editor.mTensionParams.empty());
    for (const auto& segment : editor.mSegments)
    {
        EXPECT_NE(dynamic_cast<BasicEditor::NotBendableSegment*>(segment.get()), nullptr);
        // Both flags start as true, so the check below proves that the segment reported false.
        bool self = true;
        bool children = true;
        segment->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children);
    }
    EXPECT_FLOAT_EQ(editor.GetModelTension(1), 0.5f);
    const size_t mark = mModel.mCalls.size();
    // The events are passed to the handle directly and so get past the click setting checked
    // above. The handle itself also has to leave its bend at 0 and write no tension.
    BasicEditor::BendableSegment& handle = *editor.mSegments[1];
    const juce::Point<float> centre = handle.getLocalBounds().getCentre().toFloat();
    handle.mouseDown(EventOn(handle, centre, centre));
    handle.mouseDrag(EventOn(handle, centre + juce::Point<float>(0.0f, -40.0f), centre));
    handle.mouseUp(EventOn(handle, centre + juce::Point<float>(0.0f, -40.0f), centre));
    EXPECT_FLOAT_EQ(handle.mBend, 0.0f);
    for (const std::string& write : WritesSince(mark))
    {
        EXPECT_EQ(write.rfind("Tension", 0), std::string::npos) << write;
    }
}

TEST_F(BasicEnvelopeTest, TheSelectionTellsTheEndsAndTheLastPointItsPosition)
{
    BasicEditor& editor = BuildStandard();
    StatusSource source;
    boost::signals2::signal<void()> ask;
    source.RegisterSignal<void()>("Ask", &ask);

    // Notes both selection signals in one list, so their relative order can be checked, and keeps
    // the positions apart.
    struct Heard : public SmartComponent
    {
        Heard()
            : SmartComponent("Heard")
        {
            RegisterSlot<void(int)>("First", [this](int v)
                                    { mSeen.push_back("first " + std::to_string(v)); });
            RegisterSlot<void(int)>("Last", [this](int v)
                                    { mSeen.push_back("last " + std::to_string(v)); });
            RegisterSlot<void(double)>("Position", [this](double v) { mPositions.push_back(v); });
        }

        Strings mSeen;
        std::vector<double> mPositions;
    } heard;

    DeclarativeUI::SignalConnector toHeard(&editor, &heard);
    ASSERT_TRUE(toHeard.ConnectByName("IsFirstPointSelected", "First"));
    ASSERT_TRUE(toHeard.ConnectByName("IsLastPointSelected", "Last"));
    ASSERT_TRUE(toHeard.ConnectByName("SendLastPtPosition", "Position"));
    DeclarativeUI::SignalConnector toEditor(&source, &editor);
    // Here the editor is the receiver: firing "Ask" makes it answer through SendLastPtPosition.
    ASSERT_TRUE(toEditor.ConnectByName("Ask", "LastPtPositionAsked"));

    editor.SetEditedPoint(3, true);
    // A change of selection first clears both states and then reports the one that holds, so a
    // listener gets two zeros before the 1.
    EXPECT_EQ(heard.mSeen, (Strings{"first 0", "last 0", "last 1"}));
    // Selecting a point also writes the roles: its index over the highest index, 3 / 7, and its x.
    EXPECT_FLOAT_EQ(Value("Env Edited Point"), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(Value("Env Edited X"), 1.0f);
    heard.mSeen.clear();
    editor.SetEditedPoint(0, false);
    EXPECT_EQ(heard.mSeen, (Strings{"first 0", "last 0", "first 1"}));
    ask();
    // The last point's right edge: 400 + 8 of 400.
    ASSERT_EQ(heard.mPositions.size(), 1u);
    EXPECT_DOUBLE_EQ(heard.mPositions[0], 408.0 / 400.0);
}

TEST_F(BasicEnvelopeTest, TheScaleRoleZoomsTheCurveTowardsTheBottom)
{
    BasicEditor& editor = BuildStandard({}, {"Env Scale"});
    // Taken before the zoom, so the expected value follows from the real start position and not
    // from a rounded constant.
    const float before = editor.DisplayY(1);
    HostSets(editor, "Env Scale", 0.75f);
    // A role value of 0.75 means a zoom of 0.5. A centre at 44 would then show at (44 - 200) x 0.5
    // + 200 = 122.
    EXPECT_FLOAT_EQ(editor.mVerticalZoom, 0.5f);
    // (c - h) x z + h: half-way between the point's centre and the bottom.
    EXPECT_FLOAT_EQ(editor.DisplayY(1), (before - 200.0f) * 0.5f + 200.0f);
    Snapshot(mRoot, "scale-half");
}

// ---------------------------------------------------------------------------------------------
// Modes

TEST_F(BasicEnvelopeTest, StatusChoosesTheModeOfTheEditorWithThatIndex)
{
    const Strings names = Parameters(8, {BasicEditor::kPointCountName});
    FourPoints();
    const std::string colours =
        "display-color=\"#FFFFC040\" hl-color=\"#FFFF4080\" alpha-multiplier=\"2\" ";
    mBuilder = std::make_unique<EnvelopeBuilder>(mRoot, mModel, &mPresets);
    // Two editors lie on top of each other over the same parameters. B's index is written as a
    // sum, so attributes are evaluated as expressions and it comes out as 2.
    mBuilder->Build("<gui>" + Element("A", colours + "max-points=\"8\" index=\"1\"", names) +
                    Element("B", colours + "max-points=\"8\" index=\"1 + 1\"", names) + "</gui>");
    BasicEditor& a = Find("A");
    BasicEditor& b = Find("B");
    StatusSource source;
    for (BasicEditor* editor : {&a, &b})
    {
        // The connector lives for one pass of the loop, yet the signals fired below still arrive,
        // so a connection does not depend on the connector staying alive.
        DeclarativeUI::SignalConnector connector(&source, editor);
        ASSERT_TRUE(connector.ConnectByName("Status", "Status"));
    }
    // The signal counts editors from 0 and the attribute from 1: index 1 reaches B, whose
    // attribute is 2, while A is expected to stay in mode 3.
    source.mStatus(1, 0);
    EXPECT_EQ(a.mMode, 3);
    ASSERT_EQ(b.mMode, 0);
    EXPECT_FALSE(b.mDrawAlpha);
    EXPECT_FALSE(b.mDrawGlow);
    EXPECT_EQ(b.mSegmentColour.getARGB(), 0x33FF4080u) << "highlight colour at alpha 51";
    Snapshot(mRoot, "mode-0-behind-3");
    for (const int mode : {1, 2})
    {
        source.mStatus(1, mode);
        // The alpha multiplier of 2 doubles the base of 0.2, so the fill is at 0.4. Mode 3 starts
        // from 0.1 and ends at 0.2.
        EXPECT_FLOAT_EQ(b.mFillAlpha, 2.0f * 0.2f);
        EXPECT_TRUE(b.mDrawAlpha);
        EXPECT_EQ(b.mSegmentColour.getARGB(), mode == 1 ? 0xFFFFC040u : 0xFFFF4080u);
        // Shown in front of the edited one, without its points.
        Snapshot(mRoot, "mode-" + std::to_string(mode) + "-in-front");
    }
    // Only the editor in mode 3 may take the mouse. An editor in any other mode would otherwise
    // catch clicks meant for the one being edited, so its points are hidden too.
    for (const int mode : {0, 1, 2})
    {
        source.mStatus(1, mode);
        bool self = true;
        bool children = true;
        b.getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children) << mode;
        EXPECT_FALSE(b.mPoints[1]->isVisible()) << mode;
    }
    source.mStatus(1, 3);
    EXPECT_EQ(a.mMode, 3) << "index 1 is left alone";
    EXPECT_EQ(b.mMode, 3);
    EXPECT_TRUE(b.mPoints[1]->isVisible());
    EXPECT_TRUE(b.mDrawGlow);
    EXPECT_EQ(b.mSegmentColour.getARGB(), 0xFF40C0FFu);
    EXPECT_FLOAT_EQ(b.mFillAlpha, 2.0f * 0.1f);
    // Starts as false this time, so that true has to come from the editor.
    bool self = false;
    bool children = false;
    b.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);
}

// ---------------------------------------------------------------------------------------------
// Grid and snapping

TEST_F(BasicEnvelopeTest, PointsSnapToTheGridWithinTheTolerance)
{
    struct Case
    {
        const char* mMagnetism;
        float mTo;
        float mLands;
    };

    // Sixteen columns over 400 pixels put a line every 25. A target of 0.49 is 4 pixels from the
    // line at 0.5 and snaps, 0.47 is 12 away and does not. 0.48, at 8 pixels, snaps with a
    // magnetism of 0.45 but not with 0.7 or the default, so a larger value narrows the catch.
    const Case cases[] = {{"", 0.49f, 0.5f},
                          {"", 0.47f, 0.47f},
                          {"", 0.48f, 0.48f},
                          {"magnetism=\"0.7\"", 0.48f, 0.48f},
                          {"magnetism=\"0.45\"", 0.48f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mMagnetism) + " " + std::to_string(c.mTo));
        Reset();
        BasicEditor& editor =
            BuildStandard(std::string("grid-size=\"16\" ") + c.mMagnetism, {"Env Snap To Grid"});
        HostSets(editor, "Env Snap To Grid", 1.0f);
        ASSERT_TRUE(editor.mSnapOn);
        // Point 2 (at 0.5) is the neighbour on the right: move point 2 from 0.25.
        const int target = static_cast<int>(std::lround(c.mTo * 400.0f));
        // Point 1 starts with its centre at 100, so a target of 196 means a drag of 96 pixels.
        DragPoint(editor, 1, target - 100, 0);
        // Allows one and a half pixels, since the drag moves in whole pixels.
        EXPECT_NEAR(editor.mXValues[1], c.mLands, 1.5f / 400.0f);
    }
}

TEST_F(BasicEnvelopeTest, EveryFourthGridLineIsStrongerExceptTheRightEdge)
{
    BasicEditor& editor =
        BuildStandard("grid-size=\"16\" border-color=\"#FFFFFFFF\"", {"Env Snap To Grid"});
    // With all four points at the bottom the curve stays clear of row 20, where the lines are
    // measured.
    for (int i = 0; i < 4; ++i)
    {
        HostSets(editor, "Point" + std::to_string(i + 1) + "Y", 0.0f);
    }
    // Painted one pixel wider than the editor, so that line 16 at x = 400 shows.
    juce::Image image(juce::Image::ARGB, 401, 200, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        editor.PaintSmartComponent(g);
    }
    // Line n lies at x = 25n. On black with a white border colour, the red channel equals the
    // line's opacity out of 255.
    const auto level = [&image](int line) { return image.getPixelAt(line * 25, 20).getRed(); };
    const int plain = level(1);
    EXPECT_NEAR(plain, 20, 1) << "round(255 x 0.08)";
    for (int line = 1; line <= 16; ++line)
    {
        const bool quarter = line % 4 == 0 && line != 16;
        EXPECT_NEAR(level(line), quarter ? 56 : plain, 1) << "line " << line;
    }
    EXPECT_EQ(image.getPixelAt(10, 20).getRed(), 0) << "between lines";
    Snapshot(mRoot, "grid-16");
}

TEST_F(BasicEnvelopeTest, SetGridSizeChoosesTheColumns)
{
    BasicEditor& editor = BuildStandard("grid-size=\"16\"", {"Env Snap To Grid"});
    StatusSource source;
    boost::signals2::signal<void(double, double)> grid;
    source.RegisterSignal<void(double, double)>("Grid", &grid);
    DeclarativeUI::SignalConnector connector(&source, &editor);
    ASSERT_TRUE(connector.ConnectByName("Grid", "SetGridSize"));
    // The first argument picks one of three column counts: 0 gives 128, 0.5 gives 64 and 1 gives
    // 32. 0.2 still counts as the first, and values outside 0 to 1 act like the nearer end.
    const std::pair<double, int> cases[] = {{0.0, 128}, {0.2, 128},  {0.5, 64},
                                            {1.0, 32},  {-3.0, 128}, {9.0, 32}};
    for (const auto& [value, columns] : cases)
    {
        grid(value, 0.0);
        EXPECT_EQ(editor.mGridColumns, columns) << value;
    }
}

// ---------------------------------------------------------------------------------------------
// Playhead

TEST_F(BasicEnvelopeTest, ThePlayheadSitsOnTheCurveAndRepaintsOnlyItsMarkers)
{
    for (const bool line : {false, true})
    {
        SCOPED_TRACE(line ? "line" : "dot");
        Reset();
        // Full-size points make the marker large enough to sample: the dot is 25.6 pixels across,
        // so it reaches 12.8 to each side of its centre.
        BasicEditor& editor = BuildStandard(
            std::string("widgets-scale=\"1\" ") + (line ? "display-feedback-line=\"true\"" : ""),
            {"Env Feedback Current Phase", "Env Current Phase Position"});
        const juce::Colour segment(0xFF40C0FFu);
        // Point 0 of 64 pixels: a dot of 25.6.
        EXPECT_TRUE(editor.GetPlayheadBounds().isEmpty()) << "point role 0 shows nothing";
        // Allocated with new because the editor takes ownership on the next line. The pointer must
        // not be used after the image is replaced.
        RecordingCache* cache = new RecordingCache();
        editor.setCachedComponentImage(cache);
        // Installing it repaints the whole editor once.
        cache->mAll = 0;
        // 0.26 is item 2, and item 0 shows nothing, so this is the segment from point 1 to point
        // 2. A phase of 0.5 puts the marker half-way, at x = (100 + 200) / 2 = 150, with its left
        // edge at 137.2.
        HostSets(editor, "Env Feedback Current Phase", 2.0f / 8.0f + 0.01f);
        HostSets(editor, "Env Current Phase Position", 0.5f);
        // The editor owns its cached image: the record is read before it goes.
        const int all = cache->mAll;
        // Copied while the record is alive, since taking the cached image away destroys it.
        const std::vector<juce::Rectangle<int>> areas = cache->mAreas;
        editor.setCachedComponentImage(nullptr);
        const juce::Point<int> a = Centre(editor, 1);
        const juce::Point<int> b = Centre(editor, 2);
        const float u = static_cast<float>(a.x + b.x) / 2.0f;
        const float y = static_cast<float>(a.y + b.y) / 2.0f;
        const juce::Rectangle<float> marker = editor.GetPlayheadBounds();
        EXPECT_FLOAT_EQ(marker.getX(), u - 12.8f);
        // A line starts at the curve and runs down, so its top lies on the curve; a dot is centred
        // on it.
        EXPECT_NEAR(line ? marker.getY() : marker.getCentreY(), y, 1.0f);
        Snapshot(editor, line ? "playhead-line" : "playhead-dot");
        // The editor's own painting, without the points and handles on top.
        juce::Image picture(juce::Image::ARGB, 400, 200, true);
        {
            juce::Graphics g(picture);
            g.fillAll(juce::Colours::black);
            editor.PaintSmartComponent(g);
        }
        if (line)
        {
            // 40 pixels below the curve. The fill is there in both samples, so the line has to be
            // clearly brighter than the pixel 6 to its left.
            const int row = static_cast<int>(y) + 40;
            const juce::Colour on = picture.getPixelAt(static_cast<int>(marker.getX()), row);
            const juce::Colour beside =
                picture.getPixelAt(static_cast<int>(marker.getX()) - 6, row);
            EXPECT_GT(on.getBlue(), beside.getBlue() + 60) << "a line down from the curve";
        }
        else
        {
            // 8 pixels above the centre is still inside the dot's radius of 12.8 but beyond the
            // stroke of the curve.
            EXPECT_EQ(picture.getPixelAt(static_cast<int>(u), static_cast<int>(y) - 8).getARGB(),
                      segment.getARGB())
                << "the dot, clear of the stroke";
        }
        // Only the marker areas: none of the whole editor. The point change shows nothing before
        // (point 0) and the marker at phase 0 after; the phase change the old and new marker.
        EXPECT_EQ(all, 0);
        ASSERT_EQ(areas.size(), 3u);
        // The last request is for the marker's new place, rounded outwards to whole pixels (137 to
        // 163, 26 wide) and cut to the editor.
        EXPECT_EQ(areas.back(),
                  marker.getSmallestIntegerContainer().getIntersection(editor.getLocalBounds()));
        for (const juce::Rectangle<int>& area : areas)
        {
            EXPECT_LT(area.getWidth(), 30) << area.toString();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(BasicEnvelopeTest, OnePointIsRefusedByTheBuild)
{
    const Strings names = Parameters(2, {BasicEditor::kPointCountName});
    TestSupport::TempFolder folder;
    const std::string path =
        folder.Write("gui_xml/Main_gui.xml",
                     "<root syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"600\" h=\"400\">" +
                         Element("E", "max-points=\"1\"", names) + "</components></root>");
    // Goes through a file and BuildUI, which reports a bad editor by returning false with an error
    // text. Build on a string throws instead, as the refused cases below rely on.
    mBuilder = std::make_unique<EnvelopeBuilder>(mRoot, mModel, &mPresets);
    EXPECT_FALSE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr));
    EXPECT_THAT(mBuilder->GetErrorText(), ::testing::StartsWith("[XML] Error on parse file "));
    EXPECT_THAT(mBuilder->GetErrorText(),
                ::testing::HasSubstr("BasicMultiPointEnvelopEditor needs at least 2 points"));
}

struct RefusedCase
{
    // Becomes the suffix of the test's name, which googletest limits to letters, digits and
    // underscores.
    const char* mName;
    std::string mAttributes;
    Strings mRoles;
    std::string mError;
};

class RefusedEnvelopeTest : public BasicEnvelopeTest,
                            public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedEnvelopeTest, BadAttributesFailTheBuild)
{
    const RefusedCase& c = GetParam();
    const Strings names = Parameters(4, c.mRoles);
    try
    {
        Build("max-points=\"4\" " + c.mAttributes, names);
        // Reached only when the build went through; FAIL then records the failure and returns.
        FAIL() << "built";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(c.mError));
    }
}

// A role named "Snap To Grid" makes grid-size compulsory, which is why the first two cases add it.
// The other two need no role, since an expression that cannot be parsed is refused by itself.
INSTANTIATE_TEST_SUITE_P(
    Attributes, RefusedEnvelopeTest,
    ::testing::Values(
        RefusedCase{
            "NoGridSize", "", {"Snap To Grid"}, "Attribute (grid-size) required not defined"},
        RefusedCase{"GridTooBig",
                    "grid-size=\"2000\"",
                    {"Snap To Grid"},
                    "attribute grid-size too big: 2000 (max 1024)"},
        RefusedCase{
            "IndexNotAnExpression", "index=\"2 $ 3\"", {}, "Unknown character or missing operator"},
        RefusedCase{"MagnetismNotAnExpression",
                    "magnetism=\"0.1 # 2\"",
                    {},
                    "Unknown character or missing operator"}),
    [](const ::testing::TestParamInfo<RefusedCase>& row) { return row.param.mName; });

TEST_F(BasicEnvelopeTest, UnboundPositionsReadDefaultsAndAreNeverWritten)
{
    // Three parameters for four points: point 0's x and y and point 1's x.
    Parameters(4, {});
    const Strings names{"Point1X", "Point1Y", "Point2X"};
    mModel.Parameter(Id("Point1Y")).mValue = 0.3f;
    mModel.Parameter(Id("Point2X")).mValue = 0.6f;
    TestSupport::LogCapture log;
    // The last point is left free, so that the drag below can move point 1, which is the last of
    // two.
    BasicEditor& editor = Build("max-points=\"4\" constrained-last-point=\"false\"", names);
    // Without a count parameter the editor falls back to its minimum of two points, although
    // parameters for less than two full points are bound.
    ASSERT_EQ(editor.mPointCount, 2) << "no point count parameter: min points";
    EXPECT_FLOAT_EQ(editor.mYValues[1], 0.0f) << "point 1's y has no parameter";
    EXPECT_FLOAT_EQ(editor.GetModelTension(0), 0.0f);
    const size_t mark = mModel.mCalls.size();
    // 20 pixels to the left take x from 0.6 to 0.55, which goes to Point2X. The vertical part
    // changes a value that has no parameter, so nothing is written for it.
    DragPoint(editor, 1, -20, -30);
    const juce::Point<float> at(300.0f, 100.0f);
    editor.mouseDown(EventOn(editor, at, at));
    editor.mouseUp(EventOn(editor, at, at));
    // The click at x = 300 adds a point in the editor even though neither its position nor the
    // count can be stored.
    EXPECT_EQ(editor.mPointCount, 3);
    for (const std::string& write : WritesSince(mark))
    {
        EXPECT_TRUE(write.rfind("Point2X ", 0) == 0 || write.rfind("Begin", 0) == 0 ||
                    write.rfind("End", 0) == 0)
            << write << ": only the bound x of a moved point";
    }
    EXPECT_FLOAT_EQ(Value("Point1X"), 0.5f) << "the main parameter is not written";
    EXPECT_FLOAT_EQ(Value("Point1Y"), 0.3f);
    editor.mouseDown(EventOn(editor, at, at));
    editor.mouseUp(EventOn(editor, at, at));
    // One entry after two clicks: the message is not repeated for each insertion.
    EXPECT_EQ(log.Count("EnvelopLastActivePointIndex parameter: the point count is not written"),
              1u)
        << log.Dump();
}

TEST_F(BasicEnvelopeTest, ARoleWhereAPointWouldBeIsNoPoint)
{
    // Two points' parameters, then the count where point 3's x would be, for four points.
    Parameters(4, {BasicEditor::kPointCountName});
    const Strings names{"Point1X", "Point1Y", "Point2X", "Point2Y", BasicEditor::kPointCountName};
    mModel.Parameter(Id(BasicEditor::kPointCountName)).mValue = 1.0f / 3.0f;
    BasicEditor& editor = Build("max-points=\"4\"", names);
    ASSERT_EQ(editor.mPointCount, 2);
    // -1 marks a position without a parameter. The fifth entry would be point 2's x, but it is the
    // count, so the point stays unbound and reads 0.
    EXPECT_EQ(editor.mPointParams[4], -1);
    EXPECT_FLOAT_EQ(editor.GetModelPointX(2), 0.0f);
    const size_t mark = mModel.mCalls.size();
    const juce::Point<float> at(300.0f, 100.0f);
    editor.mouseDown(EventOn(editor, at, at));
    editor.mouseUp(EventOn(editor, at, at));
    ASSERT_EQ(editor.mPointCount, 3);
    // Three points of four are item 2, hence 2 / 3. Searches the raw log by id, so the check does
    // not depend on how WritesSince names the parameter.
    EXPECT_EQ(std::count(mModel.mCalls.begin() + static_cast<long>(mark), mModel.mCalls.end(),
                         "SetValue " + std::to_string(Id(BasicEditor::kPointCountName)) + " " +
                             ValueText(2.0f / 3.0f)),
              1)
        << "the count is written as the count only";
    EXPECT_FLOAT_EQ(Value(BasicEditor::kPointCountName), 2.0f / 3.0f);
}

TEST_F(BasicEnvelopeTest, PointsAddedFromTheModelStayHiddenBehindTheEditedEditor)
{
    BasicEditor& editor = BuildStandard();
    editor.SetMode(1);
    // The count grows from four to six while the editor is in the background, and the two new
    // points must be created hidden like the others.
    HostSets(editor, BasicEditor::kPointCountName, 5.0f / 7.0f);
    ASSERT_EQ(editor.mPointCount, 6);
    for (const auto& point : editor.mPoints)
    {
        EXPECT_FALSE(point->isVisible());
    }
    editor.SetMode(3);
    // The last point was made while hidden, so it is the one that shows whether the mode change
    // reaches points added later.
    EXPECT_TRUE(editor.mPoints.back()->isVisible());
}

TEST_F(BasicEnvelopeTest, RandomAmountsOutsideThePointsAndCountsBeyondThemAreBounded)
{
    BasicEditor& editor = BuildStandard("show-random=\"true\"", {"RandX2", "RandY9", "RandX0"});
    // 16 point and 7 tension positions, 6 roles, then "RandX2": point 2's x amount, entry 2.
    EXPECT_EQ(editor.mRandomParams[2], 29);
    EXPECT_EQ(std::count(editor.mRandomParams.begin(), editor.mRandomParams.end(), -1),
              static_cast<long>(editor.mRandomParams.size()) - 1)
        << "RandY9 and RandX0 are no point's";
    HostSets(editor, "RandX2", 0.4f);
    // The name counts points from 1 and the list from 0, so RandX2 lands in element 1.
    EXPECT_FLOAT_EQ(editor.mRandomX[1], 0.4f);
    // Item 39 of a count parameter of 40 items would be past the lists.
    mModel.Parameter(Id(BasicEditor::kPointCountName)).mItems.assign(40, "item");
    // 0.99 of 40 items is item 39, which would mean 40 points; the editor stops at its maximum of
    // eight.
    HostSets(editor, BasicEditor::kPointCountName, 0.99f);
    EXPECT_EQ(editor.mPointCount, 8);
}

TEST_F(BasicEnvelopeTest, ZeroOrNegativeGridSizesDrawAndSnapNothing)
{
    // Neither size gives a usable column width, so the editor has to build and then act as if
    // there were no grid.
    for (const char* size : {"0", "-4"})
    {
        SCOPED_TRACE(size);
        Reset();
        BasicEditor& editor =
            BuildStandard(std::string("grid-size=\"") + size + "\" border-color=\"#FFFFFFFF\"",
                          {"Env Snap To Grid"});
        HostSets(editor, "Env Snap To Grid", 1.0f);
        // 96 pixels take the centre from 100 to 196, so x is 0.49. With 16 columns this value
        // snaps to 0.5, as an earlier test shows; here it must stay.
        DragPoint(editor, 1, 96, 0);
        EXPECT_NEAR(editor.mXValues[1], 196.0f / 400.0f, 1.0e-6f);
        juce::Image image(juce::Image::ARGB, 400, 200, true);
        juce::Graphics g(image);
        editor.PaintSmartComponent(g);
        // Unlike the other painted images, this one is not filled first, so an untouched pixel
        // keeps alpha 0. x = 200 is the middle of the editor, where an even number of columns
        // would draw a line.
        EXPECT_EQ(image.getPixelAt(200, 5).getAlpha(), 0);
    }
}
} // namespace
} // namespace Kestavo
