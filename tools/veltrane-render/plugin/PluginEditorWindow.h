#pragma once
// A hosted plug-in's editor on the screen as JUCE's VST3 hosting makes it (its X11 embedding and
// the run loop it offers the plug-in), in an undecorated window at (0, 0), for screenshots and
// XTest input. The calling thread acts as JUCE's message thread.

#include "EditorShot.h"

#include <memory>
#include <optional>
#include <string>

namespace juce
{
class AudioPluginInstance;
class AudioProcessorEditor;
} // namespace juce

namespace Veltrane::Render
{
class PluginEditorWindow
{
public:
    /** Opens the instance's editor; IsOpen says whether it has one. @thread message */
    explicit PluginEditorWindow(juce::AudioPluginInstance& instance);
    /** Closes the editor (the plug-in's view is removed and released). */
    ~PluginEditorWindow();

    PluginEditorWindow(const PluginEditorWindow&) = delete;
    PluginEditorWindow& operator=(const PluginEditorWindow&) = delete;

    bool IsOpen() const { return mEditor != nullptr; }

    int32_t GetWidth() const;
    int32_t GetHeight() const;

    /** The editor's pixels once two grabs 200 ms apart are equal (10 s at most). */
    std::optional<ShotImage> GrabWhenStable(const EditorShot& shot) const;

    /** Runs the message loop for a while. */
    static void Pump(int32_t milliseconds);

    /**
     * Opens the first plug-in of the bundle, its editor, and writes the settled picture to a PPM
     * file. False with a message when any step fails.
     */
    static bool ShootBundle(const std::string& bundle, const std::string& ppmPath,
                            std::string& error);

private:
    juce::AudioPluginInstance& mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};
} // namespace Veltrane::Render
