#pragma once
// A hosted plug-in's editor on the screen as JUCE's VST3 hosting makes it (its X11 embedding and
// the run loop it offers the plug-in), in an undecorated window at (0, 0), for screenshots and
// XTest input. The calling thread acts as JUCE's message thread.

#include "EditorShot.h"
#include "PluginRenderRequest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    static constexpr int32_t kSettleCapMs = 60000;

    /** Opens the instance's editor; IsOpen says whether it has one. @thread message */
    explicit PluginEditorWindow(juce::AudioPluginInstance& instance);
    /** Closes the editor (the plug-in's view is removed and released). */
    ~PluginEditorWindow();

    PluginEditorWindow(const PluginEditorWindow&) = delete;
    PluginEditorWindow& operator=(const PluginEditorWindow&) = delete;

    bool IsOpen() const { return mEditor != nullptr; }

    int32_t GetWidth() const;
    int32_t GetHeight() const;

    /**
     * The editor's pixels once it has painted after the call and settled (EditorShot's
     * GrabWhenPainted over the editor's area of each moment, the editor's windows inside this
     * window): none after capMs, with the reason in `error`. The tool passes its --timeout;
     * the default bounds the hosted editor tests' waits, which end as soon as the editor has
     * settled and must hold on a machine loaded far beyond its cores.
     */
    std::optional<ShotImage> GrabWhenStable(const EditorShot& shot, std::string& error,
                                            int32_t capMs = kSettleCapMs) const;
    std::optional<ShotImage> GrabWhenStable(const EditorShot& shot,
                                            int32_t capMs = kSettleCapMs) const;

    /** What a click gave (Click). */
    struct ClickResult
    {
        /** The picture once the click settled; none on failure (mError says why). */
        std::optional<ShotImage> mPicture;
        /** The picture of a modal menu or dialog the click opened, if it opened one. */
        std::optional<ShotImage> mModalPicture;
        /** How many of the keys went into that modal loop. */
        std::size_t mKeysIntoModal = 0;
        std::string mError;
    };

    /**
     * Clicks at the editor point through XTest and waits for the settled picture. A click that
     * opens a modal menu or dialog holds the message loop inside it: once it has held it for a
     * second the loop's window is shot from another X connection and `keys` (steps of kind 1,
     * texts, and 2, named keys) are typed into it in order ("Up", "Return" choose a menu's last
     * entry); Escape closes it when there are none, or when it still holds the loop after them.
     * Without keys the modal picture is the click's picture. The modifier keys of `modifiers`
     * (EditorShot::Modifier bits) are held during the click.
     */
    ClickResult Click(const EditorShot& shot, int32_t x, int32_t y,
                      const std::vector<VeltraneShotStep>& keys, int32_t capMs,
                      uint32_t modifiers = 0) const;

    /** The window's screen area. */
    EditorShot::Area GetScreenArea() const;

    /** The editor's top left corner on the screen. */
    int32_t GetScreenX() const;
    int32_t GetScreenY() const;

    /** Runs the message loop for a while. */
    static void Pump(int32_t milliseconds);

    /**
     * Opens the first plug-in of the bundle, sets the request's state and values, opens its
     * editor with the pointer off it, waits for the settled picture, runs the steps in order
     * (each followed by a new settled picture), writes the last picture (PNG for a ".png" path,
     * PPM otherwise) and, when asked, the whole screen's once it has settled. False with a
     * message when any step fails; nothing is written then.
     */
    static bool ShootBundle(const VeltranePluginEditorRequest& request, std::string& error);

    /** Writes a picture as PNG through JUCE's writer; false when the file cannot be written. */
    static bool WritePng(const ShotImage& image, const std::string& path);

private:
    juce::AudioPluginInstance& mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};
} // namespace Veltrane::Render
