#pragma once

#include "CException.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "SignalRecorder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/modulation/DestinationEditors.h"
#include "widgets/modulation/ModulationWidgets.h"
#include "widgets/modulation/SourceEditorBase.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/views/SoftBar.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ModulationTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using Strings = std::vector<std::string>;

// The slot layout of the test model: destination k (of 5) has its slot j parameters at
// 100 + 10k + j (amount), 200 + 10k + j (source selector: None, A, B, C) and 300 + 10k + j
// (activation); source i is switched by 400 + i. Three slots per destination exist.
inline constexpr int32_t kSlotAmount = 100;
inline constexpr int32_t kSlotSource = 200;
inline constexpr int32_t kSlotActivation = 300;
inline constexpr int32_t kSourceOn = 400;
// A row's sidechain: source selector (None, A, B, C) and amount.
inline constexpr int32_t kRowScSource = 500;
inline constexpr int32_t kRowScAmount = 501;
// The matrix of four sources by three destinations, block by block.
inline constexpr int32_t kMatrixAmount = 1000;
inline constexpr int32_t kMatrixActivated = 1100;
inline constexpr int32_t kMatrixSourceOn = 1200;
inline constexpr int32_t kMatrixNames = 1300; // items "X0", "X1", "X2"
inline constexpr int32_t kPresetLoading = 1301;
// The colours of sources A, B and C, as a source editor's attribute.
inline constexpr const char* kSourceColours = R"(src-colors="#FFFF0000,#FF00FF00,#FF0000FF")";

inline int32_t SlotId(int32_t first, int k, int j)
{
    return first + 10 * k + j;
}

/** An owner of a popup: where the pointer is, the test says. */
class TestOwner : public SmartComponent, public IModulationEditor::OwnerComp
{
public:
    explicit TestOwner(const std::string& name)
        : SmartComponent(name)
    {
    }

    bool IsMouseOver() override { return mMouseOver; }

    int32_t GetIndex() override { return mIndex; }

    juce::Rectangle<int> GetBounds() override { return getBounds(); }

    juce::Component* GetComponent() override { return this; }

    bool mMouseOver = false;
    int32_t mIndex = 0;
};

/** A source editor over a modulation list the test sets, recording what it is asked to create,
    remove and show. */
class TestSourceEditor : public SourceEditorBase
{
public:
    using SourceEditorBase::SourceEditorBase;

    std::vector<ModulationEntry> GetModulations(uint32_t destination) override
    {
        mAskedDestinations.push_back(destination);
        return mModulations;
    }

    std::optional<int32_t> CreateModulation(uint8_t source, uint32_t destination) override
    {
        mCalls.push_back("create " + std::to_string(source) + "," + std::to_string(destination));
        if (mCreatedId)
        {
            ModulationEntry entry;
            entry.mSource = source;
            entry.mAmountParam = *mCreatedId;
            mModulations.push_back(entry);
        }
        return mCreatedId;
    }

    std::optional<int32_t> CreateSidechain(uint8_t source, uint32_t destination,
                                           uint8_t sidechainSource,
                                           std::optional<int32_t> zoneParam) override
    {
        mCalls.push_back("sidechain " + std::to_string(source) + "," + std::to_string(destination) +
                         "," + std::to_string(sidechainSource) + "," +
                         (zoneParam ? std::to_string(*zoneParam) : "none"));
        return mSidechainId;
    }

    void RemoveModulation(int32_t amountParam) override
    {
        mCalls.push_back("remove " + std::to_string(amountParam));
        for (size_t i = 0; i < mModulations.size(); ++i)
        {
            if (mModulations[i].mAmountParam == amountParam)
            {
                mModulations.erase(mModulations.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }

    void RemoveSidechain(int32_t paramId, std::optional<int32_t> /*zoneParam*/) override
    {
        mCalls.push_back("remove sidechain " + std::to_string(paramId));
    }

    void CleanUpSidechain(uint8_t source, uint32_t destination,
                          std::optional<int32_t> /*zoneParam*/) override
    {
        mCalls.push_back("clean " + std::to_string(source) + "," + std::to_string(destination));
    }

    void ShowTargetsForDestination(uint32_t destination, int32_t source, int32_t paramId) override
    {
        mTargets.push_back("show " + std::to_string(destination) + "," + std::to_string(source) +
                           "," + std::to_string(paramId));
        SourceEditorBase::ShowTargetsForDestination(destination, source, paramId);
    }

    void HideTargetsForDestination(uint32_t destination) override
    {
        mTargets.push_back("hide " + std::to_string(destination));
        SourceEditorBase::HideTargetsForDestination(destination);
    }

    bool IsModulationActive(uint8_t source, uint32_t /*destination*/) override
    {
        return mInactive.count(source) == 0;
    }

    std::vector<ModulationEntry> mModulations;
    std::set<uint8_t> mInactive;
    std::optional<int32_t> mCreatedId;
    std::optional<int32_t> mSidechainId;
    std::vector<uint32_t> mAskedDestinations;
    Strings mCalls;
    Strings mTargets;
};

/** A destination editor whose rows the test sets. */
class TestDestinationEditor : public DestinationEditorBase
{
public:
    using DestinationEditorBase::DestinationEditorBase;

    std::vector<DestinationModulationRow> GetModulationsOfSource(int32_t source) override
    {
        mAsked.push_back(source);
        return mReported;
    }

    int32_t GetSourceActivatedParamId(int32_t /*source*/) override { return mSourceSwitchId; }

    std::vector<DestinationModulationRow> mReported;
    int32_t mSourceSwitchId = -1;
    std::vector<int32_t> mAsked;
};

/** A matrix editor that records its preset-loading calls. */
class RecordingMatrixEditor : public DestinationEditorWithMatrix
{
public:
    using DestinationEditorWithMatrix::DestinationEditorWithMatrix;

    void OnPresetLoadingChanged(bool loading) override { mLoading.push_back(loading); }

    std::vector<bool> mLoading;
};

/**
 * Inline GUI XML in a 400 x 300 root, built by the test UI builder with the modulation, basic,
 * slider and display widgets over the test parameter model, and the test's own "testowner",
 * "testsourceeditor", "testdestinationeditor" and "recordingmatrixeditor". Writes reach every
 * other view of a parameter. Popups are timed through the message loop.
 */
class DestinationEditorFixture : public ::testing::Test
{
protected:
    DestinationEditorFixture()
    {
        mModel.mNotifyOtherViews = true;
        for (int k = 0; k < 8; ++k)
        {
            for (int j = 0; j < 3; ++j)
            {
                const std::string suffix =
                    std::to_string(k) + (j == 0 ? "" : "_" + std::to_string(j));
                mModel.AddParameter(SlotId(kSlotAmount, k, j), "Amount" + suffix).mValue = 0.5f;
                mModel.AddParameter(SlotId(kSlotSource, k, j), "Source" + suffix).mItems = {
                    "None", "A", "B", "C"};
                mModel.AddParameter(SlotId(kSlotActivation, k, j), "DestOn" + suffix).mValue = 1.0f;
            }
        }
        for (int i = 0; i < 4; ++i)
        {
            mModel.AddParameter(kSourceOn + i, "SrcOn" + std::to_string(i)).mValue = 1.0f;
            mModel.AddParameter(kMatrixSourceOn + i, "MSrcOn" + std::to_string(i)).mValue = 1.0f;
        }
        mModel.AddParameter(kRowScSource, "ScSource").mItems = {"None", "A", "B", "C"};
        mModel.AddParameter(kRowScAmount, "ScAmount").mValue = 0.25f;
        for (int n = 0; n < 12; ++n)
        {
            mModel.AddParameter(kMatrixAmount + n, "M" + std::to_string(n)).mValue = 0.5f;
            mModel.AddParameter(kMatrixActivated + n, "MOn" + std::to_string(n)).mValue = 1.0f;
        }
        mModel.AddParameter(kMatrixNames, "MatrixNames").mItems = {"X0", "X1", "X2"};
        mModel.AddParameter(kPresetLoading, "PresetLoading");
        Reset();
    }

    ~DestinationEditorFixture() override
    {
        mBuilder.reset();
        mRoot.reset();
    }

    /** A new root and builder. */
    void Reset()
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mRoot->SetBackgroundColour(juce::Colour(0xFF101010u));
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(*mRoot);
        mBuilder->SetParameterModel(mModel);
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        RegisterContainerWidgets(mBuilder->GetCreatorCatalogue());
        RegisterModulationWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->AddFactory("testowner",
                             [](const XmlNode*, const std::string& name,
                                SShared&) -> SmartComponent* { return new TestOwner(name); });
        mBuilder->AddFactory(
            "testsourceeditor",
            [](const XmlNode* node, const std::string& name, SShared& shared) -> SmartComponent*
            { return new TestSourceEditor(node, name, shared); });
        mBuilder->AddFactory(
            "testdestinationeditor",
            [](const XmlNode* node, const std::string& name, SShared& shared) -> SmartComponent*
            { return new TestDestinationEditor(node, name, shared); });
        mBuilder->AddFactory(
            "recordingmatrixeditor",
            [](const XmlNode* node, const std::string& name, SShared& shared) -> SmartComponent*
            {
                const ParamAttributes params = ReadParamAttributes(node, name, shared, "param");
                return new RecordingMatrixEditor(node, name, shared, params.mTitles, params.mIds);
            });
    }

    void Build(const std::string& xml) { mBuilder->Build("<gui>" + xml + "</gui>"); }

    /** The text of the build's CException, or "built". */
    std::string BuildError(const std::string& xml)
    {
        Reset();
        try
        {
            Build(xml);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return "built";
    }

    SmartComponent& Widget(const std::string& name) const
    {
        SmartComponent* component = mBuilder->Find(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    template <class T> T& WidgetAs(const std::string& name) const
    {
        return dynamic_cast<T&>(Widget(name));
    }

    /** The parameter of entry 0 of a parameter-bound widget. */
    int32_t BoundId(const std::string& name) const
    {
        return WidgetAs<IViewControlled>(name).GetParamIdFromIdx(0);
    }

    /** Writes the parameter as the host would, with notify on. */
    void Write(int32_t id, float value)
    {
        mModel.CreateParameterController(id, nullptr, nullptr)->SetValue(value, true);
    }

    /** Slot j of destination k holds source s (-1: none) with the amount. */
    void SetSlot(int k, int j, int source, float amount)
    {
        Write(SlotId(kSlotSource, k, j), static_cast<float>(source + 1) / 3.0f);
        Write(SlotId(kSlotAmount, k, j), amount);
    }

    /** Records the editor's four signals as "Name(a,b)". */
    void Record(SmartComponent& editor)
    {
        for (const char* name :
             {"DestIsEdited", "GrouptIsEdited", "DestSwitchModId", "AmountIsHovered"})
        {
            const std::string text = name;
            TestSupport::SignalOf<void(int, int)>(editor, text)
                ->connect(
                    [this, text](int a, int b) {
                        mSignals.push_back(text + "(" + std::to_string(a) + "," +
                                           std::to_string(b) + ")");
                    });
        }
    }

    Strings TakeSignals() { return std::exchange(mSignals, {}); }

    /** Runs the message loop until the condition holds; false after 5 s. */
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return condition();
    }

    /** A mouse event at the point of the component. */
    static juce::MouseEvent EventAt(juce::Component& component, juce::Point<int> at)
    {
        const juce::Point<float> point = at.toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), point, juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, point, now, 0,
            false);
    }

    /** The root painted in software, kept as a PNG where VELTRANE_TEST_PICTURES points. */
    juce::Image Picture(const std::string& name) const
    {
        const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            juce::File file = juce::File(folder).getChildFile(name + ".png");
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(picture, stream);
        }
        return picture;
    }

    /** The colour of the picture at a point of the widget. */
    juce::Colour ColourAt(const juce::Image& picture, const std::string& name,
                          juce::Point<int> at) const
    {
        const juce::Point<int> point = mRoot->getLocalPoint(&Widget(name), at);
        return picture.getPixelAt(point.x, point.y);
    }

    // The pieces of the documents.

    /** Row container i (from 1) of editor "E": text, amount bar and on/off switch, and the
        sidechain selector, bar and border when asked. */
    static std::string Row(int i, bool sidechain = false, const std::string& extra = {})
    {
        const std::string p = "E Dest " + std::to_string(i) + " ";
        std::string text = R"(<smartcomponent title=")" + p + R"(Container" x="5" y=")" +
                           std::to_string(5 + 30 * (i - 1)) +
                           R"(" w="190" h="28" bg-color="#FF303840" )" + extra + ">";
        text +=
            R"(<label title=")" + p + R"(Text" x="4" y="4" w="60" h="20" text-color="#FFE0E0E0"/>)";
        text += R"(<softbar title=")" + p +
                R"(Amount" param="Amount0" x="70" y="4" w="60" h="20" fg-color="#FFFFC000"/>)";
        text += R"(<buttoncontrolled title=")" + p +
                R"(OffOn" param="DestOn0" x="136" y="4" w="20" h="20"/>)";
        if (sidechain)
        {
            text += R"(<softknob title=")" + p +
                    R"(Sidechain Source" param="ScSource" x="160" y="4" w="10" h="20"/>)";
            text +=
                R"(<smartcomponent title=")" + p +
                R"(Sidechain Amount Border" x="172" y="2" w="16" h="24" border="1" border-color="#FF808080"/>)";
            text +=
                R"(<softbar title=")" + p +
                R"(Sidechain Amount" param="ScAmount" x="174" y="4" w="12" h="20" fg-color="#FF808080"/>)";
        }
        return text + "</smartcomponent>";
    }

    static std::string Rows(int count, bool sidechain = false)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
        {
            text += Row(i, sidechain);
        }
        return text;
    }

    /** The declared slot parameters of destinations 0 .. d - 1 (and the sources' switches). */
    static std::string SlotParams(int d, bool activation, int s = 3)
    {
        std::string text;
        if (activation)
        {
            for (int i = 0; i < s; ++i)
            {
                text += R"(<multiple_params title="src)" + std::to_string(i) +
                        R"(-activated" param="SrcOn)" + std::to_string(i) + R"("/>)";
            }
        }
        for (int k = 0; k < d; ++k)
        {
            const std::string n = std::to_string(k);
            text += R"(<multiple_params title="dest)" + n + R"(-amount-first" param="Amount)" + n +
                    R"("/>)";
            text += R"(<multiple_params title="dest)" + n + R"(-src-first" param="Source)" + n +
                    R"("/>)";
            if (activation)
            {
                text += R"(<multiple_params title="dest)" + n +
                        R"(-activated-first" param="DestOn)" + n + R"("/>)";
            }
        }
        return text;
    }

    /** A slot editor "E" of 3 sources and 5 destinations (D0 .. D4), 2 slots, hidden. */
    static std::string SlotEditor(const std::string& attributes, const std::string& children,
                                  bool activation = true)
    {
        return R"(<destination-editor-with-slots title="E" x="0" y="0" w="200" h="100" hide="1")"
               R"( bg-color="#FF202020" nb-src="3" nb-dest="5" src-limit="2")"
               R"( dest-names="D0,D1,D2,D3,D4" )" +
               attributes + ">" + SlotParams(5, activation) + children +
               "</destination-editor-with-slots>";
    }

    /** The owner "O" of source index 0 at (40, 20, 60, 20). */
    static std::string Owner(const std::string& bounds = R"(x="40" y="20" w="60" h="20")",
                             const std::string& name = "O")
    {
        return R"(<testowner title=")" + name + "\" " + bounds + R"( bg-color="#FF6060A0"/>)";
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    Strings mSignals;
};
} // namespace Kestavo::ModulationTest
