#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace Debug
{
class BasicUIBuilder;
class WidgetEditor;

/**
 * The widget editor's window, "Widget Editor": it builds the editor's own GUI
 * ("gui_xml/gui-widget-editor-generated.xml" of the resources folder) into a WidgetEditor with a
 * BasicUIBuilder and shows it centred on the main display. A build that fails logs the condition
 * "isGuiXmlOK" with "Build ui failed for file " + the path on "gui", calls the close callback when
 * one is set, and the window stays invisible. The close button calls the close callback (which
 * may delete the window); without one it does nothing.
 * @thread message
 */
class WidgetEditorWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Widget Editor";
    static constexpr juce::uint32 kBackgroundArgb = 0xFF1B1B20u;
    static constexpr const char* kGuiFile = "gui_xml/gui-widget-editor-generated.xml";

    /** Always on top unless notOnTop; the preset manager is not owned. */
    WidgetEditorWindow(bool notOnTop, IPresetManager* presetManager);
    ~WidgetEditorWindow() override;

    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }

    void closeButtonPressed() override;

    /** Shows the window with the built editor as its content, sized to the window. */
    void AttachGUI();

    /** Whether the editor's GUI was built. */
    bool IsBuilt() const { return mBuilt; }

    const std::string& GetGuiFilePath() const { return mGuiFilePath; }

    WidgetEditor* GetEditor() const { return mEditor; }

    BasicUIBuilder* GetBuilder() const { return mBuilder.get(); }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

private:
    std::function<void()> mCloseCallback;
    std::string mGuiFilePath;
    IPresetManager* mPresetManager;
    /** Owned until AttachGUI hands it to the window as its content. */
    std::unique_ptr<WidgetEditor> mOwnedEditor;
    WidgetEditor* mEditor = nullptr;
    std::unique_ptr<BasicUIBuilder> mBuilder;
    bool mBuilt = false;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
