#include "PluginEditorWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Veltrane::Render
{
PluginEditorWindow::PluginEditorWindow(juce::AudioPluginInstance& instance)
    : mInstance(instance)
{
    if (!mInstance.hasEditor())
    {
        return;
    }
    // The caller of createEditorIfNeeded owns the editor; its destructor tells the instance.
    mEditor.reset(mInstance.createEditorIfNeeded());
    if (mEditor == nullptr)
    {
        return;
    }
    mEditor->setOpaque(true);
    mEditor->setTopLeftPosition(0, 0);
    // Style 0: no title bar or border, so the editor's pixels start at the screen's origin.
    mEditor->addToDesktop(0);
    mEditor->setVisible(true);
    Pump(50);
}

PluginEditorWindow::~PluginEditorWindow()
{
    if (mEditor != nullptr)
    {
        mEditor->setVisible(false);
        mEditor->removeFromDesktop();
        mEditor.reset();
        Pump(20);
    }
}

int32_t PluginEditorWindow::GetWidth() const
{
    return mEditor != nullptr ? mEditor->getWidth() : 0;
}

int32_t PluginEditorWindow::GetHeight() const
{
    return mEditor != nullptr ? mEditor->getHeight() : 0;
}

std::optional<ShotImage> PluginEditorWindow::GrabWhenStable(const EditorShot& shot) const
{
    if (mEditor == nullptr)
    {
        return std::nullopt;
    }
    const juce::Rectangle<int> area = mEditor->getScreenBounds();
    return shot.GrabWhenStable(area.getX(), area.getY(), area.getWidth(), area.getHeight(), Pump);
}

void PluginEditorWindow::Pump(int32_t milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool PluginEditorWindow::ShootBundle(const std::string& bundle, const std::string& ppmPath,
                                     std::string& error)
{
    EditorShot::PrepareXlib();
    EditorShot shot;
    if (!shot.IsOpen())
    {
        error = "no X display (DISPLAY) for the editor";
        return false;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, juce::String::fromUTF8(bundle.c_str()));
    if (types.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle;
        return false;
    }
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*types[0], 48000.0, 512, message);
    if (instance == nullptr)
    {
        error = "the plug-in could not be created: " + message.toStdString();
        return false;
    }
    bool written = false;
    {
        PluginEditorWindow window(*instance);
        if (!window.IsOpen())
        {
            error = "the plug-in opened no editor";
        }
        else if (const std::optional<ShotImage> image = window.GrabWhenStable(shot); !image)
        {
            error = "the editor's picture did not settle within 10 s";
        }
        else if (!EditorShot::WritePpm(*image, ppmPath))
        {
            error = "cannot write " + ppmPath;
        }
        else
        {
            written = true;
        }
    }
    instance.reset();
    return written;
}
} // namespace Veltrane::Render
