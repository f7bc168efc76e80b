#pragma once

#include "Resources.h"
#include "ScreenBuildFixture.h"
#include "TempFolder.h"
#include "XmlDocument.h"
#include "graphics/KestavoImageManager.h"
#include "xml_tools.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/**
 * A 600 x 500 root in a window of the suite's display, a builder over the test model and a
 * resources folder of generated images in front of the search list. Mouse events go through the
 * window's peer, as the windowing system sends them: what is under the mouse is found by JUCE's
 * hit tests. The real pointer is never moved; the window sits in the screen's far corner, away
 * from the other tests' windows.
 */
class BitEditorFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 500;

    BitEditorFixture()
        : mPreviousResources(Resources::GetInstance().GetResourcesFolder())
    {
        Resources::GetInstance().AddNewResourcesPath(mImages.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        mRoot.setBounds(1280 - kWidth - 10, 1024 - kHeight - 10, kWidth, kHeight);
    }

    ~BitEditorFixture() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    /** Builds the elements (the children of a "gui" root) afresh. */
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
        for (const auto& style : mStyles)
        {
            mBuilder->GetShared().AddPredefinedStyle(
                style->mFirstNode->first_attribute("title")->value(), style->mFirstNode);
        }
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    /** A "predefined-style" element the next builds know by its title. */
    void AddStyle(const std::string& element) { mStyles.push_back(ParseXmlString(element)); }

    /** The build's error message without its "(file:line)", empty when it builds. */
    std::string BuildError(const std::string& elements)
    {
        try
        {
            Build(elements);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t open = text.rfind('(');
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    template <class Widget> Widget& Find(const std::string& name)
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder->Find(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *widget;
    }

    /** A size x size PNG of one colour whose last pixel column is `edge`. */
    void WriteImage(const std::string& path, int size, juce::Colour fill, juce::Colour edge)
    {
        juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), fill);
        image.clear({size - 1, 0, 1, size}, edge);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mImages.Write(path,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    }

    /** Puts the root in its window, mapped before the first event reaches it. */
    void Show()
    {
        if (!mRoot.isOnDesktop())
        {
            mRoot.setVisible(true);
            mRoot.addToDesktop(0);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        }
    }

    /** One event at a point of the root with these buttons held (none: a move or a release). */
    void Send(juce::Point<int> at, juce::ModifierKeys buttons = {})
    {
        Show();
        juce::ComponentPeer* peer = mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        mTime += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                               buttons, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, mTime);
    }

    void MoveTo(juce::Point<int> at) { Send(at); }

    /** A move to the point, then the press there. */
    void Press(juce::Point<int> at, bool right = false)
    {
        MoveTo(at);
        mButtons = right ? juce::ModifierKeys::rightButtonModifier
                         : juce::ModifierKeys::leftButtonModifier;
        Send(at, juce::ModifierKeys(mButtons));
    }

    void DragTo(juce::Point<int> at) { Send(at, juce::ModifierKeys(mButtons)); }

    void Release(juce::Point<int> at)
    {
        mButtons = 0;
        Send(at);
    }

    void Click(juce::Point<int> at, bool right = false)
    {
        Press(at, right);
        Release(at);
    }

    /** The root's software picture; kept as a PNG under $SCREENS_PNG_DIR when that is set. */
    juce::Image Picture(const std::string& keepAs = {})
    {
        juce::Image image(juce::Image::ARGB, mRoot.getWidth(), mRoot.getHeight(), true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            mRoot.paintEntireComponent(g, false);
        }
        const char* folder = std::getenv("SCREENS_PNG_DIR");
        if (folder != nullptr && !keepAs.empty())
        {
            juce::File file = juce::File(folder).getChildFile(keepAs + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    TestSupport::TempFolder mImages;
    std::string mPreviousResources;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    std::vector<std::unique_ptr<XmlDocument>> mStyles;
    std::unique_ptr<ScreenUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
    juce::int64 mTime = juce::Time::currentTimeMillis();
    int mButtons = 0;
};
} // namespace Kestavo::ScreensTest
