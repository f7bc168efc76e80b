#pragma once

#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestXDisplay.h"
#include "easing/Easing.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::ContainersTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;

/** The time AnimationClock answers while a fixture lives, in nanoseconds. */
inline int64_t gNow = 0;

/** A root that answers the builder's root-view questions; its sizing flag is the test's. */
class TestRootView : public SmartComponent, public IRootView
{
public:
    using SmartComponent::SmartComponent;

    void SetSizing(bool sizing) override { mSizing = sizing; }

    bool IsSizing() const override { return mSizing; }

    void SetOpenGLBackground(SmartComponent*) override {}

    bool mSizing = false;
};

/** The GUI builder of these tests: parameters by name from the test parameter model, the
    declarative UI's own widgets ("label" among them), the containers, and the frame and basic
    widgets as the children the shadower tells apart ("ibutton", "button"). */
class ContainersTestBuilder : public UIBuilder
{
public:
    ContainersTestBuilder(SmartComponent* root,
                          TestSupport::TestParameterControllerGenerator& model)
        : UIBuilder(nullptr, nullptr, root, 0)
        , mModel(model)
    {
        RegisterDeclarativeUIWidgets(GetCreatorCatalogue());
        RegisterContainerWidgets(GetCreatorCatalogue());
        RegisterFrameWidgets(GetCreatorCatalogue());
        RegisterBasicWidgets(GetCreatorCatalogue());
    }

    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        return mModel.CreateParameterController(id);
    }

    std::unique_ptr<IParameterController>
    CreateParameterController(int32_t id, SmartComponent* owner, IViewControlled* view) override
    {
        return mModel.CreateParameterController(id, owner, view);
    }

    int32_t GetParamIdFromName(const std::string&, const std::string& name, bool&) override
    {
        return static_cast<int32_t>(mModel.Lookup(name));
    }

private:
    TestSupport::TestParameterControllerGenerator& mModel;
};

/**
 * Whole GUI documents in a temporary folder, built under a 400 x 300 root view, with the clock
 * set by the tests. The parameter model: ORDER (10, data of 4 bytes, 00 01 02 03), POS0 .. POS3
 * (11 .. 14, 4 items each), SHORT (20, data of 3 bytes), LONG (21, data of 5 bytes), PLAIN (22,
 * a number) and POS5 (23, 5 items).
 */
class ContainersFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kOrder = 10;
    static constexpr int32_t kPosition0 = 11;

    ContainersFixture()
    {
        (void)TestSupport::PrepareTestDisplay();
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        AnimationClock::SetSource([] { return gNow; });
        gNow = 1'000'000'000;
        SetData(mModel.AddParameter(kOrder, "ORDER"), {0, 1, 2, 3});
        for (int32_t k = 0; k < 4; ++k)
        {
            mModel.AddParameter(kPosition0 + k, "POS" + std::to_string(k)).mItems = {"1", "2", "3",
                                                                                     "4"};
        }
        SetData(mModel.AddParameter(20, "SHORT"), {0, 1, 2});
        SetData(mModel.AddParameter(21, "LONG"), {0, 1, 2, 3, 4});
        mModel.AddParameter(22, "PLAIN");
        mModel.AddParameter(23, "POS5").mItems = {"1", "2", "3", "4", "5"};
    }

    ~ContainersFixture() override
    {
        mBuilder.reset();
        mRoot.reset();
        AnimationClock::SetSource(nullptr);
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    static void SetData(TestSupport::TestParameter& parameter, const std::vector<uint8_t>& bytes)
    {
        parameter.mIsData = true;
        parameter.mData = bytes;
        parameter.mDataLength = static_cast<int32_t>(bytes.size());
    }

    /** A new builder and document (with an actions section); false with the error in Error(). */
    bool Build(const std::string& components, const std::string& constants = {},
               const std::string& styles = {}, const std::string& actions = {})
    {
        mBuilder.reset();
        mRoot = std::make_unique<TestRootView>("Root");
        mRoot->setSize(400, 300);
        mRoot->setVisible(true);
        mBuilder = std::make_unique<ContainersTestBuilder>(mRoot.get(), mModel);
        const std::string path =
            mTemp.Write("gui_xml/Test_gui.xml",
                        R"(<root syntax_version="2"><constants>)" + constants +
                            "</constants><predefined-styles>" + styles +
                            R"(</predefined-styles><components x="0" y="0" w="400" h="300">)" +
                            components + "</components><actions>" + actions + "</actions></root>");
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    /** The build's failure without the file prefix and the "(file:line)" of the throw site. */
    std::string Error() const
    {
        std::string text = mBuilder->GetErrorText();
        const size_t open = text.rfind('(');
        return open == std::string::npos ? text : text.substr(0, open);
    }

    SmartComponent& Get(const std::string& name) const
    {
        SmartComponent* found = mBuilder->FindRegisteredComponent(name);
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *found;
    }

    template <class T> T& GetAs(const std::string& name) const
    {
        T* typed = dynamic_cast<T*>(&Get(name));
        if (typed == nullptr)
        {
            throw std::runtime_error("component " + name + " has another class");
        }
        return *typed;
    }

    /** The document's component as the root paints it, written to the test's output folder
        (VELTRANE_TEST_OUTPUT_DIR, else the temporary folder) as name.png. */
    juce::Image Picture(const std::string& name)
    {
        const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        const char* folder = std::getenv("VELTRANE_TEST_OUTPUT_DIR");
        const juce::File file(juce::String(folder != nullptr ? folder : mTemp.Path().c_str()) +
                              "/" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (out.openedOk())
        {
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        return picture;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    std::unique_ptr<TestRootView> mRoot;
    std::unique_ptr<ContainersTestBuilder> mBuilder;
};
} // namespace Kestavo::ContainersTest
