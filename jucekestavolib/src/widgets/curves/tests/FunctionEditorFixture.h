/*
 * Puts a function editor on a recording parameter model and plays both the host and the mouse
 * against it. The constructor fills mModel, a test adjusts values there, and BuildEditor then
 * creates the editor and hands it those values by id. The host helpers change the model first and
 * notify the editor second, because the notification carries just the id. What the editor writes
 * back is found in the model's bytes and in mCalls, which BuildEditor clears so that a test sees
 * its own effects. Gesture helpers call the mouse handlers of a chosen component directly, with
 * coordinates local to that component.
 */
#pragma once

// The function editor's fixture, shared by the editor's tests on the suite's display and its
// x_input tests: the test parameter model with every role's parameter, the editor built from
// inline GUI XML through the builder, and the mouse gestures sent to it.

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "GLTestWindow.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "easing/Easing.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/curves/FunctionEditorTestAccess.h"
#include "widgets/curves/ParamDataFunctionEditor.h"

#include <boost/any.hpp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::FunctionEditorTest
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// 420 x 220 with points of 20: a margin of 10 and a working area of 400 x 200.
constexpr int32_t kData = 10;
constexpr int32_t kHorizontalGrid = 11;
constexpr int32_t kVerticalGrid = 12;
constexpr int32_t kSnap = 13;
constexpr int32_t kSustain = 14;
constexpr int32_t kLoopStart = 15;
constexpr int32_t kBipolar = 16;
constexpr int32_t kPhase = 17;
constexpr int32_t kSegment = 18;
constexpr int32_t kPhase2 = 19;
constexpr int32_t kSegment2 = 20;
constexpr int32_t kTension = 21;
constexpr int32_t kPresetPath = 22;
constexpr int32_t kDrawMode = 23;

// Three floats without padding, 12 bytes. Blob and RecordOf copy it as raw memory, so another
// member would break their stride.
struct Record
{
    float mX, mY, mCurve;
};

// Lays out a 4-byte count, then 12 bytes per record; 868 bytes hold 4 + 72 * 12, so 72 records.
// The count is written as given and need not match the records, which lets a test announce more
// points than it supplies. The size must be at least 4.
inline std::vector<uint8_t> Blob(uint32_t count, const std::vector<Record>& records,
                                 size_t size = 868)
{
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), &count, 4);
    // A record is copied only when its end fits: at 868 bytes the last one is i = 71, which ends
    // exactly at 4 + 12 * 72 = 868.
    for (size_t i = 0; i < records.size() && 4 + 12 * (i + 1) <= size; ++i)
    {
        std::memcpy(bytes.data() + 4 + 12 * i, &records[i], 12);
    }
    return bytes;
}

inline uint32_t CountOf(const std::vector<uint8_t>& bytes)
{
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    return count;
}

// The index is not checked against the count or the size. Record 2 occupies bytes 28 to 39, so at
// least 40 bytes are needed to read it.
inline Record RecordOf(const std::vector<uint8_t>& bytes, size_t i)
{
    Record record{};
    std::memcpy(&record, bytes.data() + 4 + 12 * i, 12);
    return record;
}

// The parameters a role binds, by role name.
inline const std::vector<std::pair<const char*, const char*>> kAllRoles = {
    {"function-data", "FunctionData"},
    {"horizontal-grid", "HGrid"},
    {"vertical-grid", "VGrid"},
    {"snap-to-grid", "Snap"},
    {"sustain-point", "Sustain"},
    {"loopstart-point", "LoopStart"},
    {"bipolar", "Bipolar"},
    {"feedback-phase", "Phase"},
    {"feedback-next-segment-index", "Segment"},
    {"feedback-phase-additional", "Phase2"},
    {"feedback-next-segment-index-additional", "Segment2"},
    {"tension-mode", "Tension"},
    {"current-preset-path", "PresetPath"},
    {"draw-mode", "DrawMode"},
};

class FunctionEditorTest : public ::testing::Test
{
protected:
    // Runs before any build, so the names used in the XML already exist in the model. The function
    // starts with count 0, an empty function.
    FunctionEditorTest()
    {
        mRoot.setSize(500, 300);
        TestSupport::TestParameter& data = mModel.AddParameter(kData, "FunctionData");
        data.mIsData = true;
        data.mDataLength = 868;
        data.mData = Blob(0, {});
        // With three items, the value 0 shows 4 and the value 1 shows 16.
        for (const auto& [id, name] :
             {std::pair{kHorizontalGrid, "HGrid"}, {kVerticalGrid, "VGrid"}})
        {
            mModel.AddParameter(id, name).mItems = {"4", "8", "16"};
        }
        mModel.AddParameter(kSnap, "Snap");
        // With 32 items, index i is stored as i / 31: point 3 is 3 / 31.
        mModel.AddParameter(kSustain, "Sustain").mItems.assign(32, "i");
        mModel.AddParameter(kLoopStart, "LoopStart").mItems.assign(32, "i");
        mModel.AddParameter(kBipolar, "Bipolar");
        mModel.AddParameter(kPhase, "Phase");
        // One item more than there can be points in the default limit of 32, as index 0 means no
        // segment. Index i is stored as i / 32.
        mModel.AddParameter(kSegment, "Segment").mItems.assign(33, "i");
        mModel.AddParameter(kPhase2, "Phase2");
        mModel.AddParameter(kSegment2, "Segment2").mItems.assign(33, "i");
        mModel.AddParameter(kTension, "Tension");
        TestSupport::TestParameter& path = mModel.AddParameter(kPresetPath, "PresetPath");
        path.mIsData = true;
        path.mDataLength = 256;
        path.mData.assign(256, 0);
        // Four draw modes, so mode m is stored as m / 3.
        mModel.AddParameter(kDrawMode, "DrawMode").mItems.assign(4, "i");
    }

    // The window goes first because it shows mRoot, and the widgets go while the model and the log
    // still exist. The clock source is static state and would otherwise carry over into the next
    // test.
    ~FunctionEditorTest() override
    {
        mWindow.reset();
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        AnimationClock::SetSource(nullptr);
    }

    // Names are inserted without escaping, so they must not contain quotes or other XML markup.
    static std::string Params(const std::vector<std::pair<const char*, const char*>>& roles)
    {
        std::string xml;
        for (const auto& [role, name] : roles)
        {
            xml += std::string(R"(<multiple_params title=")") + role + R"(" param=")" + name +
                   R"("/>)";
        }
        return xml;
    }

    // May be called again within a test. The earlier widgets are deleted first, so references to
    // them end here.
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        RegisterCurveWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterModel(mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    // "F", 420 x 220 with points of 20 and segment handles of 20, the roles bound, then the
    // model's values taken in as the plug-in's parameters would send them.
    ParamDataFunctionEditor&
    BuildEditor(const std::string& attributes = {},
                const std::vector<std::pair<const char*, const char*>>& roles = kAllRoles)
    {
        Build(R"(<paramdata-functioneditor title="F" x="0" y="0" w="420" h="220" point-size="20" )"
              R"(segment-handle-size="20" )" +
              attributes + ">" + Params(roles) + "</paramdata-functioneditor>");
        auto* editor = dynamic_cast<ParamDataFunctionEditor*>(mBuilder->Find("F"));
        // The ASSERT macros need a function returning void; an exception fails the test from here
        // as well.
        if (editor == nullptr)
        {
            throw std::runtime_error("no function editor");
        }
        // The data comes before the sustain and loop start indexes, so these meet points already
        // loaded. Phases, segments, preset path and draw mode are not sent; a test that needs them
        // does so itself.
        for (const int32_t id : {kHorizontalGrid, kVerticalGrid, kSnap, kBipolar, kTension, kData,
                                 kSustain, kLoopStart})
        {
            editor->UpdateViewFromModel(id);
        }
        // Loading an empty function writes the default back, and that call must not count as the
        // test's.
        mModel.mCalls.clear();
        return *editor;
    }

    // An empty result means that the build succeeded.
    std::string
    BuildError(const std::string& attributes,
               const std::vector<std::pair<const char*, const char*>>& roles = kAllRoles)
    {
        try
        {
            BuildEditor(attributes, roles);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t open = text.rfind('(');
            // Drops a closing parenthesised part, so "text (detail)" gives "text " with its space
            // kept. text.back() is reached only after a parenthesis was found, hence never on an
            // empty string.
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    void HostSendsData(ParamDataFunctionEditor& editor, const std::vector<uint8_t>& bytes)
    {
        mModel.Parameter(kData).mData = bytes;
        editor.UpdateViewFromModel(kData);
    }

    // The value is the normalised one, from 0 to 1, not an item index.
    void HostSets(FunctionEditor& editor, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        editor.UpdateViewFromModel(id);
    }

    // The value positions of the points.
    static std::vector<std::pair<float, float>> Positions(FunctionEditor& editor)
    {
        std::vector<std::pair<float, float>> positions;
        for (const FunctionPoint& element : FunctionEditorTestAccess::GetPoints(editor))
        {
            positions.emplace_back(element.mValueX, element.mValueY);
        }
        return positions;
    }

    // The data writes of the function since the last clear.
    Strings DataWrites() const
    {
        Strings writes;
        for (const std::string& call : mModel.mCalls)
        {
            // rfind with position 0 matches at the start only. An id such as 101 would match the
            // prefix too, so the ids must keep to two digits.
            if (call.rfind("SetValueFromData " + std::to_string(kData), 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    // Signature must be exactly the one the slot was registered with, or any_cast throws. A
    // missing slot ends this helper but not the calling test, while an exception from the slot
    // reaches the caller.
    template <class Signature, class... Args>
    static void CallSlot(SmartComponent& component, const std::string& name, Args... args)
    {
        DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(component.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // At scale 1 a pixel of the image has the same coordinates as in the component.
    static juce::Image Snapshot(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    // The picture into VELTRANE_TEST_PICTURES when set.
    static void Keep(const juce::Image& image, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !image.isValid())
        {
            return;
        }
        // Painted onto an opaque dark copy so that transparent areas can be judged by eye; the
        // image under test stays as it was.
        juce::Image picture(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g(picture);
            g.fillAll(juce::Colour(0xFF101418u));
            g.drawImageAt(image, 0, 0);
        }
        juce::File file = juce::File(folder).getChildFile("functioneditor_" + name + ".png");
        // FileOutputStream appends to an existing file, so an older picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    // Declared first, so JUCE is initialised before the components below and shut down after them.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
    TestSupport::LogCapture mLog;
};

// Press and event share one time stamp. The event counts as dragged as soon as its position
// differs from the press position.
inline juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at,
                                juce::Point<float> down,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, clicks,
                            at != down);
}

inline const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
// The button bit stays set beside the key, as in a real drag with the button held.
inline const juce::ModifierKeys kCtrl(juce::ModifierKeys::leftButtonModifier |
                                      juce::ModifierKeys::ctrlModifier);
inline const juce::ModifierKeys kShift(juce::ModifierKeys::leftButtonModifier |
                                       juce::ModifierKeys::shiftModifier);

class GesturesTest : public FunctionEditorTest
{
protected:
    // Points at x 0, 0.25, 0.5, 0.75 (pixels 10, 110, 210, 310), all at y 0.5 (pixel 110).
    ParamDataFunctionEditor& Four(const std::string& attributes = {})
    {
        // Each call builds anew, so an editor from an earlier call is gone afterwards.
        ParamDataFunctionEditor& editor = BuildEditor(attributes);
        HostSendsData(editor, Blob(4, {{0.0f, 0.5f, 0.5f},
                                       {0.25f, 0.5f, 0.5f},
                                       {0.5f, 0.5f, 0.5f},
                                       {0.75f, 0.5f, 0.5f}}));
        mModel.mCalls.clear();
        return editor;
    }

    static void Press(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = kLeft)
    {
        c.mouseDown(EventOn(c, at, at, mods));
    }

    // Pass the same press position throughout a gesture, since it is the origin of the movement.
    static void DragTo(juce::Component& c, juce::Point<float> down, juce::Point<float> at,
                       juce::ModifierKeys mods = kLeft)
    {
        c.mouseDrag(EventOn(c, at, down, mods));
    }

    static void Release(juce::Component& c, juce::Point<float> down, juce::Point<float> at,
                        juce::ModifierKeys mods = kLeft)
    {
        c.mouseUp(EventOn(c, at, down, mods));
    }

    static DraggablePoint& PointAt(FunctionEditor& editor, size_t i)
    {
        return *FunctionEditorTestAccess::GetPoints(editor)[i].mPoint;
    }

    // Whole pixels in local coordinates: a handle of 20 x 20 gives (10, 10).
    static juce::Point<float> Centre(juce::Component& c)
    {
        return c.getLocalBounds().getCentre().toFloat();
    }

    // Gives "id text" for each item of the top level; the iterator does not enter submenus.
    static Strings Items(const juce::PopupMenu& menu)
    {
        Strings items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            items.push_back(std::to_string(it.getItem().itemID) + " " +
                            it.getItem().text.toStdString());
        }
        return items;
    }
};
} // namespace Kestavo::FunctionEditorTest
