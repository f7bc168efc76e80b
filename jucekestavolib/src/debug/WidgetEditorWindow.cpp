#include "debug/WidgetEditorWindow.h"

#include "CLog.h"
#include "Resources.h"
#include "debug/BasicUIBuilder.h"
#include "debug/WidgetEditor.h"
#include "lookandfeel/JuceText.h"

namespace Kestavo::JuceKestavoLib::Debug
{
WidgetEditorWindow::WidgetEditorWindow(bool notOnTop, IPresetManager* presetManager)
    : juce::DocumentWindow(ToJuceString(kTitle), juce::Colour(kBackgroundArgb),
                           juce::DocumentWindow::allButtons, true)
    , mGuiFilePath(Resources::GetInstance().GetResourcesFolder() + kGuiFile)
    , mPresetManager(presetManager)
{
    setAlwaysOnTop(!notOnTop);
    mOwnedEditor = std::make_unique<WidgetEditor>(this, mPresetManager);
    mEditor = mOwnedEditor.get();
    mBuilder = std::make_unique<BasicUIBuilder>(mEditor);
    bool built = mBuilder->BuildUIFromXML(mGuiFilePath, nullptr);
    if (built && !mEditor->IsInitialised())
    {
        // The root is not one of the registered components the build initialises.
        try
        {
            mEditor->InitAfterAllGUILoaded(mBuilder->GetShared());
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Error, "[XML] Error on parse file ", mGuiFilePath, " : ",
                      error.what());
            built = false;
        }
    }
    mBuilt = built;
    if (built)
    {
        AttachGUI();
        centreWithSize(getWidth(), getHeight());
        return;
    }
    // The condition check's entry, with the message after the source position.
    CLog::Log("gui", LogLevel::Error, "Condition failed  => isGuiXmlOK\nin file : ", __FILE_NAME__,
              ":", __LINE__, "\n", "Build ui failed for file ", mGuiFilePath);
    if (mCloseCallback)
    {
        mCloseCallback();
    }
}

WidgetEditorWindow::~WidgetEditorWindow()
{
    // The editor (the window's content once attached) goes before its builder.
    clearContentComponent();
    mOwnedEditor.reset();
    mEditor = nullptr;
    mBuilder.reset();
}

void WidgetEditorWindow::closeButtonPressed()
{
    if (mCloseCallback)
    {
        // The callback may delete this window: nothing of it is used afterwards.
        std::function<void()> callback = mCloseCallback;
        callback();
    }
}

void WidgetEditorWindow::AttachGUI()
{
    setVisible(true);
    const int width = mEditor->getWidth();
    const int height = mEditor->getHeight();
    if (mOwnedEditor != nullptr)
    {
        setContentOwned(mOwnedEditor.release(), true);
    }
    mEditor->AttachToGLContext();
    mEditor->setBounds(0, 0, width, height);
}
} // namespace Kestavo::JuceKestavoLib::Debug
