/*
 * Opens and closes one debug window and wires its listener into every registered component, does
 * the same wiring for a tutorial editor listener, and answers whether a mode file can be read.
 * Opening builds the window first and then hands its listener to SetDebugListener; closing runs
 * the other way round. Both listener setters walk the component map in mShared, detach the old
 * listener and attach the new one, so at most one of each kind is attached through them.
 */
#include "CLog.h"
#include "DeclarativeUI/builder/AboutPanel.h"
#include "DeclarativeUI/builder/DebugWindow.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PathTools.h"

#include <filesystem>
#include <fstream>
#include <system_error>

// The builder's developer aids: mode files, the debug tool window and its listener, the tutorial
// editor's listener.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr int kDebugWindowX = 100;
constexpr int kDebugWindowY = 100;
constexpr int kDebugWindowWidth = 500;
constexpr int kDebugWindowHeight = 680;
} // namespace

bool UIBuilder::HasModeFile(const std::string& word)
{
    const std::string path = GetModeFilePath(word);
    // A folder of that name opens as a stream on Linux: only a regular file counts.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
    {
        return false;
    }
    // Opening the file tests that it can be read; its content plays no part in the answer.
    const std::ifstream in(path);
    return in.good();
}

void UIBuilder::OpenDebugWindow(bool advanced)
{
    // With a window already open the call does nothing, so a different value of advanced takes
    // effect only after a close.
    if (mDebugWindow != nullptr)
    {
        return;
    }
    mDebugWindow = std::make_unique<DebugWindow>(mPresetManager, advanced,
                                                 mCreators.GetSharedMakers().mDebugTool);
    mDebugWindow->SetCloseCallback([this] { CloseDebugWindow(); });
    mDebugWindow->setBounds(kDebugWindowX, kDebugWindowY, kDebugWindowWidth, kDebugWindowHeight);
    mDebugWindow->addToDesktop();
    mDebugWindow->setVisible(true);
    SetDebugListener(&mDebugWindow->GetListener());
}

void UIBuilder::CloseDebugWindow()
{
    if (mDebugWindow == nullptr)
    {
        return;
    }
    // The listener belongs to the window, so the components must let go of it before the window is
    // deleted; otherwise they would keep a dangling pointer.
    SetDebugListener(nullptr);
    mDebugWindow.reset();
}

// Passing null only detaches. Components registered at the time of the call are the ones reached,
// and debug mode is switched off for all of them before it is switched on again for a new
// listener.
void UIBuilder::SetDebugListener(ISmartComponentListener* listener)
{
    if (listener == mDebugListener)
    {
        return;
    }
    for (const auto& [name, component] : mShared.GetComponents())
    {
        if (component != nullptr)
        {
            if (mDebugListener != nullptr)
            {
                component->RemoveListener(mDebugListener);
            }
            component->SetDebugMode(false);
        }
    }
    mDebugListener = listener;
    if (listener == nullptr)
    {
        return;
    }
    // The cast gives null for a listener that is not an IDebugListener; such a listener is still
    // attached below, just without a rebuild target.
    if (auto* debugListener = dynamic_cast<IDebugListener*>(listener);
        debugListener != nullptr && debugListener->GetRebuildTarget() != mBaseView)
    {
        debugListener->SetRebuildTarget(mBaseView);
    }
    for (const auto& [name, component] : mShared.GetComponents())
    {
        if (component != nullptr)
        {
            component->AddListener(listener);
            component->SetDebugMode(true);
        }
    }
}

void UIBuilder::SetBaseView(BaseView* view)
{
    mBaseView = view;
    // The debug listener rebuilds the builder's view: it follows it, and forgets a view that goes.
    if (auto* debugListener = dynamic_cast<IDebugListener*>(mDebugListener))
    {
        debugListener->SetRebuildTarget(view);
    }
}

void UIBuilder::SetTutoEditorListener(ITutoEditorListener* listener)
{
    if (listener == mTutoEditorListener)
    {
        return;
    }
    if (mTutoEditorListener != nullptr)
    {
        for (const auto& [name, component] : mShared.GetComponents())
        {
            if (component != nullptr)
            {
                component->RemoveListener(mTutoEditorListener);
            }
        }
    }
    mTutoEditorListener = listener;
    if (listener == nullptr)
    {
        return;
    }
    for (const auto& [name, component] : mShared.GetComponents())
    {
        if (component != nullptr)
        {
            component->AddListener(listener);
        }
    }
    // The shared state is handed over last, when the listener is already attached to the
    // components.
    listener->SetShared(mShared);
}

void UIBuilder::OpenAboutBox()
{
    // The cast also fails when the registered component has another type, and that case ends in
    // the same log line as a missing one.
    if (auto* panel = dynamic_cast<AboutPanel*>(FindRegisteredComponent("AboutPanel")))
    {
        panel->OpenComponent();
        return;
    }
    CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", "OpenAboutBox", "] ",
              "No component called AboutPanel");
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
