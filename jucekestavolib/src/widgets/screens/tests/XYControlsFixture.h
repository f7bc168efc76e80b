#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "ScreenBuildFixture.h"

#include <cctype>
#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/** A test case's name from its mLabel: letters and digits kept, the rest as "_". */
template <class Case> std::string LabelName(const ::testing::TestParamInfo<Case>& param)
{
    std::string name = param.param.mLabel;
    for (char& c : name)
    {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

/** Records the mouse enters and exits a component receives, with their positions. */
class EnterExitRecorder : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentMouseEnter(JuceKestavoLib::DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override
    {
        Record("enter", component, event);
    }

    void onSmartComponentMouseExit(JuceKestavoLib::DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override
    {
        Record("exit", component, event);
    }

    std::vector<std::string> mEvents;

private:
    void Record(const char* what, JuceKestavoLib::DeclarativeUI::SmartComponent* component,
                const juce::MouseEvent& event)
    {
        const juce::Point<int> at = event.getPosition();
        mEvents.push_back(std::string(what) + " " + component->getName().toStdString() + " " +
                          std::to_string(at.x) + "," + std::to_string(at.y) +
                          (event.eventComponent == component ? "" : " (foreign)"));
    }
};

/**
 * The root as a window of the display, and the mouse through the window's peer: JUCE finds the
 * component under the pointer and sends it the events as it does for the user's pointer.
 * Parameters "PX" (30), "PY" (31), "PLOCK" (32), "QX" (33), "QY" (34).
 */
class XYControlsFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kPX = 30;
    static constexpr int32_t kPY = 31;
    static constexpr int32_t kLock = 32;
    static constexpr int32_t kQX = 33;
    static constexpr int32_t kQY = 34;

    XYControlsFixture()
    {
        mModel.AddParameter(kPX, "PX");
        mModel.AddParameter(kPY, "PY");
        mModel.AddParameter(kLock, "PLOCK");
        mModel.AddParameter(kQX, "QX");
        mModel.AddParameter(kQY, "QY");
    }

    ~XYControlsFixture() override
    {
        mModel.mOnChange = nullptr;
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    void PutOnScreen()
    {
        mRoot.setTopLeftPosition(0, 0);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(20);
        ASSERT_NE(mRoot.getPeer(), nullptr);
    }

    static void Pump(int milliseconds = 10)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** One pointer event at a point of the root; time in ms, strictly increasing. */
    void Pointer(juce::Point<float> at, bool pressed)
    {
        mTime += 30;
        const juce::ModifierKeys buttons(pressed ? juce::ModifierKeys::leftButtonModifier : 0);
        mRoot.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                                          buttons, juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation, mTime);
    }

    void Move(float x, float y) { Pointer({x, y}, false); }

    void Press(float x, float y) { Pointer({x, y}, true); }

    void DragTo(float x, float y) { Pointer({x, y}, true); }

    void Release(float x, float y) { Pointer({x, y}, false); }

    /** Every write, notified or not, comes back to the view, as the plug-in's parameters tell
        each of their views. */
    void EchoWritesTo(JuceKestavoLib::DeclarativeUI::IViewControlled& view)
    {
        mModel.mOnChange = [&view](int32_t id) { view.UpdateViewFromModel(id); };
    }

    /** The host or the engine changes the parameter: the views are told. */
    void HostSet(JuceKestavoLib::DeclarativeUI::IViewControlled& view, int32_t id, float value)
    {
        view.GetController(id).SetValue(value, true);
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    /** Whether the call log holds a write of the id, and whether one of them was notified. */
    bool Wrote(int32_t id, bool notified) const
    {
        const std::string prefix = "SetValue " + std::to_string(id) + " ";
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind(prefix, 0) == 0 &&
                (call.find(" notify") != std::string::npos) == notified)
            {
                return true;
            }
        }
        return false;
    }

    /** The component painted with its children onto transparent pixels; kept as
        $XY_PNG_DIR/<keepAs>.png when that folder is set. */
    static juce::Image Picture(juce::Component& component, const std::string& keepAs)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            juce::Graphics g(image);
            component.paintEntireComponent(g, false);
        }
        const char* folder = std::getenv("XY_PNG_DIR");
        if (folder != nullptr)
        {
            juce::File file = juce::File(folder).getChildFile(keepAs + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        return image;
    }

    template <class Widget> Widget& Built(const std::string& name)
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder->Find(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("not built: " + name);
        }
        return *widget;
    }

    juce::int64 mTime = 1000;
};
} // namespace Kestavo::ScreensTest
