#pragma once

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/modulation/ModulationWidgets.h"
#include "widgets/sliders/SliderFactory.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ModulationTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using Names = std::set<std::string>;

/**
 * Effect chains built from inline GUI XML by the test builder, with the basic, slider and
 * modulation widgets, over discrete parameters of the test model. Cable pictures are PNG files
 * written into a temporary folder that heads the resource folders. Host writes reach every view
 * of a parameter.
 */
class EffectChainFixture : public ::testing::Test
{
protected:
    EffectChainFixture()
        : mPreviousResources(Resources::GetInstance().GetResourcesFolder())
    {
        (void)TestSupport::PrepareTestDisplay();
        Resources::GetInstance().AddNewResourcesPath(mImages.Path().string() + "/");
        KestavoImageManager::ReleaseInstance();
        mModel.mNotifyOtherViews = true;
        Reset();
    }

    ~EffectChainFixture() override
    {
        mBuilder.reset();
        mRoot.reset();
        KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    /** A new 400 x 300 root and builder. */
    void Reset()
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, 400, 300);
        mRoot->setVisible(true);
        mRoot->SetBackgroundColour(juce::Colour(0xFF181818u));
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(*mRoot);
        mBuilder->SetParameterModel(mModel);
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        RegisterModulationWidgets(mBuilder->GetCreatorCatalogue());
    }

    void Build(const std::string& xml)
    {
        Reset();
        mBuilder->Build("<gui>" + xml + "</gui>");
    }

    /** The text of the build's CException, or "built". */
    std::string BuildError(const std::string& xml)
    {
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

    /** A width x height picture of one colour, written as file. */
    void WritePicture(const std::string& file, juce::Colour colour, int width = 40, int height = 20)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mImages.Write(file,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    /** Writes the parameter as the host would, with notify on. */
    void Write(int32_t id, float value)
    {
        mModel.CreateParameterController(id, nullptr, nullptr)->SetValue(value, true);
    }

    /** Writes item j of a discrete parameter as the host would. */
    void WriteItem(int32_t id, int item)
    {
        const size_t count = mModel.Parameter(id).mItems.size();
        Write(id, count < 2 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1));
    }

    /** Sets a parameter's value without telling anyone (a preset's value before its load). */
    void Store(int32_t id, int item)
    {
        const size_t count = mModel.Parameter(id).mItems.size();
        mModel.Parameter(id).mValue =
            count < 2 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
    }

    int ItemOf(int32_t id)
    {
        return static_cast<int>(
            mModel.CreateParameterController(id, nullptr, nullptr)->GetItemIndex());
    }

    /** The names of the widget's visible children. */
    static Names VisibleChildren(const juce::Component& widget)
    {
        Names names;
        for (int i = 0; i < widget.getNumChildComponents(); ++i)
        {
            const juce::Component* child = widget.getChildComponent(i);
            if (child->isVisible())
            {
                names.insert(child->getName().toStdString());
            }
        }
        return names;
    }

    /** The visible children whose names contain "Cable", each with the file name of its picture
        ("In Cable 0:in_1.png"). */
    static Names VisibleCables(juce::Component& widget)
    {
        Names names;
        for (int i = 0; i < widget.getNumChildComponents(); ++i)
        {
            auto* child = dynamic_cast<SmartComponent*>(widget.getChildComponent(i));
            const std::string name = child != nullptr ? child->getName().toStdString() : "";
            if (child != nullptr && child->isVisible() && name.find("Cable") != std::string::npos)
            {
                const std::string path = child->GetImagePath("bg-image");
                names.insert(name + ":" + path.substr(path.find_last_of("/\\") + 1));
            }
        }
        return names;
    }

    /** The first child of that name with those bounds, or null. */
    static juce::Component* ChildAt(juce::Component& widget, const std::string& name,
                                    juce::Rectangle<int> bounds)
    {
        for (int i = 0; i < widget.getNumChildComponents(); ++i)
        {
            juce::Component* child = widget.getChildComponent(i);
            if (child->getName().toStdString() == name && child->getBounds() == bounds)
            {
                return child;
            }
        }
        return nullptr;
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

    juce::ScopedJuceInitialiser_GUI mGui;
    std::string mPreviousResources;
    TestSupport::TempFolder mImages;
    TestSupport::TestParameterControllerGenerator mModel;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};
} // namespace Kestavo::ModulationTest
