#pragma once

#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "graphics/KestavoImageManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::SmartTest
{
/**
 * Builds inline GUI XML under a 300 x 200 root with the test UI builder; images are written as
 * PNG files into a temporary resources folder.
 */
class UiBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        mRoot.setBounds(0, 0, 300, 200);
        mRoot.setVisible(true);
    }

    void TearDown() override { JuceKestavoLib::KestavoImageManager::ReleaseInstance(); }

    /** Builds the elements inside a root element. */
    void Build(const std::string& children) { mBuilder.Build("<gui>" + children + "</gui>"); }

    /** The CException text of a build that fails; empty when it succeeds. */
    std::string BuildError(const std::string& children)
    {
        try
        {
            Build(children);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    JuceKestavoLib::DeclarativeUI::SmartComponent& Get(const std::string& name)
    {
        JuceKestavoLib::DeclarativeUI::SmartComponent* found = mBuilder.Find(name);
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *found;
    }

    void WritePng(const std::string& name, int width, int height,
                  juce::Colour colour = juce::Colours::red)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mFolder.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

/** Whether text starts with prefix (CException texts end with their source position). */
inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace Kestavo::SmartTest
