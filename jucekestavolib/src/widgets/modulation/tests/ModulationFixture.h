#pragma once

#include "ActionsTestBuilder.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/basic/ModulableButton.h"
#include "widgets/modulation/ModulationManager.h"
#include "widgets/modulation/ModulationWidgets.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/features/WithModulationDisplay.h"

#include <boost/any.hpp>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ModulationTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using TestSupport::Recorder;
using Strings = std::vector<std::string>;

// Parameter ids of the test model.
inline constexpr int32_t kCurrentSrc = 1;  // "CurrentSrc": None, A, B, C
inline constexpr int32_t kCurrentDest = 2; // "CurrentDest": None, D0, D1
inline constexpr int32_t kCutoff = 3;      // the first destination knob's own value
inline constexpr int32_t kLevel = 4;       // the second's
inline constexpr int32_t kOther = 5;       // "Other": None, A, B, C (not a selector)
// The pair blocks, three sources by two destinations each, one after the other.
inline constexpr int32_t kAmount = 1000;
inline constexpr int32_t kActivated = 1006;
inline constexpr int32_t kSidechain = 1012; // None, A, B, C, X
inline constexpr int32_t kScAmount = 1018;
inline constexpr int32_t kScActivated = 1024;
inline constexpr int32_t kAssigned = 1030; // one per destination
// The manager's usual entries: the first amount and the current source and destination.
inline const Strings kSelectors{"first-amount", "current-mod-src", "current-mod-dest"};

// Whole GUI documents with a "modulationmanager" in their actions section, built by the real
// builder with the modulation, basic and slider widgets. Parameter writes reach every other view
// of the parameter, as the plug-in's parameter manager does.
class ModulationFixture : public ::testing::Test
{
public:
    // The document's pieces.

    /** The widgets of the usual section: title buttons T0 to T2 on "CurrentSrc", amount knobs A0
        to A2, destination knobs K0 and K1 (amount and activated entries) and select buttons S0
        and S1 on "CurrentDest". */
    static std::string Widgets();

    /** The manager's parameter children for the named entries. */
    static std::string Params(const Strings& entries);

    /** The usual sources and destinations; srcExtra is added to the first source. */
    static std::string Sections(const std::string& srcExtra = {});

    /** The recorders of the manager's signals: "RF" FocusedSrc, "RH" HoveredDest, "RA"
        AtLeastOneSrcAssignedToCurrentDst, "RS" SrcAssignedToCurrentDst. */
    static std::string Recorders();

    /** Their connections (the last two with "signal-assigned-to-dst" only). */
    static std::string Connections(bool assigned);

    /** A manager "MM" over the entries, with its attributes and children, with the recorders
        before it and the connections after it. */
    static std::string Manager(const Strings& entries, const std::string& attributes,
                               const std::string& children, bool assigned = false);

protected:
    ModulationFixture()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        mModel.mNotifyOtherViews = true;
        mModel.AddParameter(kCurrentSrc, "CurrentSrc").mItems = {"None", "A", "B", "C"};
        mModel.AddParameter(kCurrentDest, "CurrentDest").mItems = {"None", "D0", "D1"};
        mModel.AddParameter(kCutoff, "Cutoff").mValue = 0.25f;
        mModel.AddParameter(kLevel, "Level").mValue = 0.75f;
        mModel.AddParameter(kOther, "Other").mItems = {"None", "A", "B", "C"};
        const auto block = [this](int32_t first, const std::string& name, float value)
        {
            for (int32_t i = 0; i < 6; ++i)
            {
                TestSupport::TestParameter& parameter =
                    mModel.AddParameter(first + i, i == 0 ? name : name + std::to_string(i));
                parameter.mValue = value;
                if (first == kSidechain)
                {
                    parameter.mItems = {"None", "A", "B", "C", "X"};
                }
            }
        };
        block(kAmount, "Amount", 0.5f);
        block(kActivated, "Activated", 1.0f);
        block(kSidechain, "Sidechain", 0.0f);
        block(kScAmount, "ScAmount", 0.0f);
        block(kScActivated, "ScActivated", 1.0f);
        mModel.AddParameter(kAssigned, "Assigned");
        mModel.AddParameter(kAssigned + 1, "Assigned1");
    }

    ~ModulationFixture() override
    {
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    // A new builder and document; false with the error in Error().
    bool Build(const std::string& components, const std::string& actions,
               const std::string& styles = {})
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<TestSupport::ActionsTestBuilder>(mRoot.get(), mModel);
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        RegisterModulationWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->mPluginComponents = mPluginComponents;
        const std::string path =
            TestSupport::WriteGuiDocument(mTemp, components, actions, {}, styles);
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    /** The usual section with the entries and attributes. */
    bool BuildSection(const Strings& entries, const std::string& attributes = {},
                      const std::string& extraWidgets = {}, const std::string& srcExtra = {},
                      bool assigned = false)
    {
        return Build(Widgets() + extraWidgets,
                     Manager(entries, attributes, Sections(srcExtra), assigned));
    }

    std::string Error() const { return TestSupport::BuildErrorText(*mBuilder); }

    ModulationManager& Manager() const
    {
        auto* manager = dynamic_cast<ModulationManager*>(mBuilder->FindRegisteredAction("MM"));
        if (manager == nullptr)
        {
            throw std::runtime_error("no manager MM");
        }
        return *manager;
    }

    Recorder& Recorded(const std::string& name) const
    {
        auto* recorder = dynamic_cast<Recorder*>(mBuilder->FindRegisteredAction(name));
        if (recorder == nullptr)
        {
            throw std::runtime_error("no recorder " + name);
        }
        return *recorder;
    }

    SmartComponent& Widget(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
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

    /** The parameter id of a widget's entry. */
    int32_t EntryId(const std::string& name, int32_t entry) const
    {
        return WidgetAs<IViewControlled>(name).GetParamIdFromIdx(entry);
    }

    WithModulationDisplay& Knob(const std::string& name) const
    {
        return WidgetAs<WithModulationDisplay>(name);
    }

    /** Writes the parameter as another widget or the host would, with notify on. */
    void Write(int32_t id, float value)
    {
        std::unique_ptr<IParameterController> writer =
            mModel.CreateParameterController(id, nullptr, nullptr);
        writer->SetValue(value, true);
    }

    /** Item k of "CurrentSrc" (0 none, s + 1 source s). */
    void SelectSrc(int item) { Write(kCurrentSrc, static_cast<float>(item) / 3.0f); }

    /** Item k of "CurrentDest" (0 none, d + 1 destination d). */
    void SelectDest(int item) { Write(kCurrentDest, static_cast<float>(item) / 2.0f); }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    /** Calls the manager's slot of that name, as a connected signal would. */
    template <class Signature, class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(Manager().GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    /** The root painted in software, the colour at the centre of a widget. */
    juce::Colour CentreColour(const std::string& name) const
    {
        const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        const juce::Point<int> centre =
            mRoot->getLocalPoint(&Widget(name), Widget(name).getLocalBounds().getCentre());
        return picture.getPixelAt(centre.x, centre.y);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::ActionsTestBuilder> mBuilder;
    /** The components of tags the builder does not know (the test's own widgets), or null. */
    std::function<std::unique_ptr<SmartComponent>(const XmlNode*, const std::string&)>
        mPluginComponents;
};

inline std::string ModulationFixture::Widgets()
{
    std::string text;
    for (int s = 0; s < 3; ++s)
    {
        const std::string n = std::to_string(s);
        text += R"(<buttoncontrolled title="T)" + n + R"(" param="CurrentSrc" x=")" +
                std::to_string(10 + 40 * s) + R"(" y="10" w="30" h="20" bg-color="#FF202020"/>)";
        text += R"(<softknob title="A)" + n + R"(" param="Amount" x=")" +
                std::to_string(10 + 40 * s) + R"(" y="40" w="30" h="30"/>)";
    }
    for (int d = 0; d < 2; ++d)
    {
        const std::string n = std::to_string(d);
        text += R"(<softknob title="K)" + n + R"(" type="modulation" param=")" +
                (d == 0 ? "Cutoff" : "Level") + R"(" x=")" + std::to_string(200 + 60 * d) +
                R"(" y="10" w="50" h="50">)" +
                R"(<multiple_params title="mod-amount" param="Amount"/>)" +
                R"(<multiple_params title="mod-activated" param="Activated"/></softknob>)";
        text += R"(<buttoncontrolled title="S)" + n + R"(" param="CurrentDest" x=")" +
                std::to_string(200 + 60 * d) + R"(" y="70" w="50" h="20" bg-color="#FF303030"/>)";
    }
    return text;
}

inline std::string ModulationFixture::Params(const Strings& entries)
{
    static const std::vector<std::pair<std::string, std::string>> kNames{
        {"first-amount", "Amount"},
        {"current-mod-src", "CurrentSrc"},
        {"current-mod-dest", "CurrentDest"},
        {"first-activated", "Activated"},
        {"first-dest-assigned", "Assigned"},
        {"first-sidechain", "Sidechain"},
        {"first-sidechain-amount", "ScAmount"},
        {"first-sidechain-activated", "ScActivated"}};
    std::string text;
    for (const std::string& entry : entries)
    {
        for (const auto& [title, parameter] : kNames)
        {
            if (title == entry)
            {
                text +=
                    R"(<multiple_params title=")" + title + R"(" param=")" + parameter + R"("/>)";
            }
        }
    }
    return text;
}

inline std::string ModulationFixture::Sections(const std::string& srcExtra)
{
    return R"(<src title="T0" amount="A0" )" + srcExtra +
           R"(/><src title="T1" amount="A1"/>)"
           R"(<src title="T2" amount="A2"/>)"
           R"(<dest title="K0" select="S0"/><dest title="K1" select="S1"/>)";
}

inline std::string ModulationFixture::Recorders()
{
    return R"(<recorder title="RF"/><recorder title="RH"/><recorder title="RA"/>)"
           R"(<recorder title="RS"/>)";
}

inline std::string ModulationFixture::Connections(bool assigned)
{
    std::string text = R"(<connect src="MM" signal="FocusedSrc" slot="Int" dest="RF"/>)"
                       R"(<connect src="MM" signal="HoveredDest" slot="Int" dest="RH"/>)";
    if (assigned)
    {
        text += R"(<connect src="MM" signal="AtLeastOneSrcAssignedToCurrentDst" slot="Int")"
                R"( dest="RA"/>)"
                R"(<connect src="MM" signal="SrcAssignedToCurrentDst" slot="IntInt")"
                R"( dest="RS"/>)";
    }
    return text;
}

inline std::string ModulationFixture::Manager(const Strings& entries, const std::string& attributes,
                                              const std::string& children, bool assigned)
{
    return Recorders() + R"(<modulationmanager title="MM" )" + attributes + ">" + Params(entries) +
           children + "</modulationmanager>" + Connections(assigned);
}
} // namespace Kestavo::ModulationTest
