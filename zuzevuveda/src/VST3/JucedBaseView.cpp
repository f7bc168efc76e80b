#include "VST3/JucedBaseView.h"

#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "GUI/JucedUIBuilder.h"
#include "Orvanta/controller/OrvantaController.h"
#include "VST3/AAXParameterGestures.h"
#include "VST3/BaseController.h"
#include "VST3/ForwardedKeys.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedViewComp.h"
#include "VST3/X11Connection.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
Steinberg::ViewRect RootRect(const JucedViewComp* root)
{
    return root != nullptr ? Steinberg::ViewRect(0, 0, root->getWidth(), root->getHeight())
                           : Steinberg::ViewRect(0, 0, 0, 0);
}

bool IsCubaseFamily(int32_t code)
{
    return code >= 22 && code <= 27;
}

bool IsWavelabFamily(int32_t code)
{
    return code >= 32 && code <= 36;
}

/**
 * Ends the gestures of the mouse buttons held while the editor leaves its window: their
 * release reaches no window of the editor, and JUCE would otherwise take the next press, in the
 * reopened editor, for part of the old gesture (no press, so the drag that follows is lost).
 */
void ReleaseHeldMouseButtons(juce::Component& view)
{
    const juce::ModifierKeys released = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (!source.isDragging())
        {
            continue;
        }
        juce::Component* under = source.getComponentUnderMouse();
        juce::ComponentPeer* peer = under != nullptr ? under->getPeer() : view.getPeer();
        if (peer == nullptr)
        {
            continue;
        }
        peer->handleMouseEvent(source.getType(), peer->globalToLocal(source.getScreenPosition()),
                               released, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis(), {}, source.getIndex());
    }
    juce::ModifierKeys::currentModifiers = released;
}
} // namespace

JucedBaseView::JucedBaseView(BaseController* owner,
                             JuceKestavoLib::DeclarativeUI::UIBuilder* builder, JucedViewComp* root,
                             bool guiBuilt)
    : EditorView(owner, nullptr)
    , BaseView(builder, root, guiBuilt)
    , mParamManager(owner)
    , mMidiAssignmentManager(owner)
    , mController(owner)
    , mComputerKeyboard(owner)
{
    setRect(RootRect(root));
    startTimer(kWindowStatePeriodMs);
}

JucedBaseView::~JucedBaseView()
{
    // Nothing of the view may run once its bases start going: its timer, the root's size timer
    // and OpenGL callbacks, the host's run loop.
    stopTimer();
    const bool attached = systemWindow != nullptr;
    if (attached || isOnDesktop())
    {
        // Released without removed: the host window is left as removed would, and the
        // controller hears that the editor went ("GUI Visible" and the editor-open flag).
        DetachFromParent();
    }
    if (attached)
    {
        const ScopedMessageThreadAccess access;
        removedFromParent();
    }
    mRunLoop.Unregister();
    // The root outlives the view, and the message thread's timers read its parents meanwhile.
    const ScopedMessageThreadAccess access;
    if (JucedViewComp* root = GetJucedRoot())
    {
        if (root->GetJucedBaseView() == this)
        {
            // A context attached to this view (a rebuild attaches one also to a view no host
            // window holds) goes before the view: the root would detach it from a dead view.
            root->ReleaseGLContext();
            root->SetBaseView(nullptr);
        }
        if (root->getParentComponent() == this)
        {
            removeChildComponent(root);
        }
    }
    SetRoot(nullptr);
    if (isOnDesktop())
    {
        removeFromDesktop();
    }
}

Steinberg::uint32 PLUGIN_API JucedBaseView::release()
{
    // Taken before the count drops: once it reaches zero the destructors rewrite what a call on
    // the message thread reads, the object's virtual table first.
    const ScopedMessageThreadAccess access;
    return EditorView::release();
}

JucedViewComp* JucedBaseView::GetJucedRoot() const
{
    return dynamic_cast<JucedViewComp*>(GetRoot());
}

Steinberg::tresult PLUGIN_API JucedBaseView::isPlatformTypeSupported(Steinberg::FIDString type)
{
    if (type == nullptr || std::strcmp(type, Steinberg::kPlatformTypeX11EmbedWindowID) != 0)
    {
        return Steinberg::kResultFalse;
    }
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API JucedBaseView::attached(void* parent, Steinberg::FIDString type)
{
    if (parent == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "JucedBaseView::attached called with a null parent.");
        return Steinberg::kResultFalse;
    }
    if (isPlatformTypeSupported(type) != Steinberg::kResultTrue)
    {
        CLog::Log("gui", LogLevel::Error, "JucedBaseView::attached called with unsupported type ",
                  type != nullptr ? type : "(null)");
        return Steinberg::kResultFalse;
    }
    if (mX11 == nullptr)
    {
        mX11 = std::make_unique<X11Connection>();
    }
    const auto window = reinterpret_cast<unsigned long>(parent);
    if (!mX11->IsWindow(window))
    {
        CLog::Log("gui", LogLevel::Error, "JucedBaseView::attached: the parent ", window,
                  " is no X window");
        return Steinberg::kResultFalse;
    }
    if (mParentWindow != nullptr)
    {
        // Attached twice: the first parent is left first.
        removed();
    }
    CLog::Log("gui", LogLevel::Notice, "In : ", "JucedBaseView::attached");
    // The host's thread becomes JUCE's message thread before any window work: JUCE's windows
    // are never touched by two threads at once. Without a run loop the private message thread
    // is held while the view is embedded.
    mRunLoop.Register();
    const ScopedMessageThreadAccess access;
    if (isOnDesktop())
    {
        removeFromDesktop();
    }
    setOpaque(true);
    setVisible(false);

    mParentWindow = parent;
    addToDesktop(0, parent);
    systemWindow = parent;
    attachedToParent();
    setVisible(true);

    if (JuceKestavoLib::DeclarativeUI::ViewComp* root = GetRoot())
    {
        // JUCE's OpenGL context fails hard on a server without GLX: such an editor paints in
        // software from the start.
        if (mX11->HasExtension("GLX"))
        {
            root->AttachToGLContext();
        }
        else
        {
            CLog::Log("gui", LogLevel::Warning,
                      "glGetString returned nullptr: the X server has no GLX, the editor paints "
                      "without OpenGL");
        }
        NotifyChildrenUpdated();
        root->setVisible(true);
        setRect(Steinberg::ViewRect(0, 0, root->getWidth(), root->getHeight()));
        if (JucedViewComp* juced = GetJucedRoot())
        {
            juced->SetOptimizeRequest();
        }
    }
    CLog::Log("gui", LogLevel::Notice, "Out : ", "JucedBaseView::attached");
    UpdateWindowState();
    return Steinberg::kResultOk;
}

void JucedBaseView::DetachFromParent()
{
    {
        const ScopedMessageThreadAccess access;
        LeaveHostWindow();
    }
    // Last: the private message thread may take JUCE's windows over again.
    mRunLoop.Unregister();
}

void JucedBaseView::LeaveHostWindow()
{
    ReleaseHeldMouseButtons(*this);
    if (JucedViewComp* root = GetJucedRoot())
    {
        root->ReleaseGLContext();
        if (root->isOnDesktop())
        {
            root->removeFromDesktop();
        }
        root->setVisible(false);
    }
    setVisible(false);
    // The host may destroy its window once removed returns: the view leaves it now.
    if (isOnDesktop())
    {
        removeFromDesktop();
    }
    mParentWindow = nullptr;
    systemWindow = nullptr;
}

Steinberg::tresult PLUGIN_API JucedBaseView::removed()
{
    const bool wasAttached = systemWindow != nullptr;
    DetachFromParent();
    if (wasAttached)
    {
        removedFromParent();
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API JucedBaseView::onKeyDown(Steinberg::char16 key,
                                                       Steinberg::int16 keyCode,
                                                       Steinberg::int16 modifiers)
{
    if (mKeyConsumed)
    {
        mKeyConsumed = false;
        return Steinberg::kResultTrue;
    }
    const std::optional<juce::KeyPress> press =
        ForwardedKeys::ToKeyPress(static_cast<char16_t>(key), keyCode, modifiers);
    if (!press)
    {
        return Steinberg::kResultFalse;
    }
    return ForwardedKeys::DeliverKeyPress(*this, *press) ? Steinberg::kResultTrue
                                                         : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API JucedBaseView::onKeyUp(Steinberg::char16, Steinberg::int16,
                                                     Steinberg::int16)
{
    return ForwardedKeys::DeliverKeyUp(*this) ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API JucedBaseView::getSize(Steinberg::ViewRect* size)
{
    // Hosts ask before attached, from their own thread, while the private message thread may
    // run the view's and the root's timers.
    const ScopedMessageThreadAccess access;
    if (size == nullptr || GetRoot() == nullptr)
    {
        return Steinberg::kResultFalse;
    }
    *size = Steinberg::ViewRect(0, 0, GetRoot()->getWidth(), GetRoot()->getHeight());
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API JucedBaseView::onSize(Steinberg::ViewRect* newSize)
{
    if (newSize == nullptr)
    {
        return Steinberg::kResultOk;
    }
    const ScopedMessageThreadAccess access;
    setRect(*newSize);
    const int width = std::clamp<int>(newSize->getWidth(), 0, kMaximumSide);
    const int height = std::clamp<int>(newSize->getHeight(), 0, kMaximumSide);
    setBounds(getX(), getY(), width, height);
    if (juce::ComponentPeer* peer = getPeer())
    {
        peer->updateBounds();
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API JucedBaseView::setFrame(Steinberg::IPlugFrame* frame)
{
    const ScopedMessageThreadAccess access;
    plugFrame = frame;
    mRunLoop.SetFrame(frame);
    if (GetRoot() != nullptr)
    {
        setSize(GetRoot()->getWidth(), GetRoot()->getHeight());
        GetRoot()->LayoutChildren();
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API JucedBaseView::checkSizeConstraint(Steinberg::ViewRect* proposed)
{
    const ScopedMessageThreadAccess access;
    if (proposed == nullptr || GetRoot() == nullptr)
    {
        return Steinberg::kResultFalse;
    }
    proposed->right = proposed->left + GetRoot()->getWidth();
    proposed->bottom = proposed->top + GetRoot()->getHeight();
    return Steinberg::kResultOk;
}

void JucedBaseView::OpenAboutBox()
{
    if (GetBuilder() != nullptr)
    {
        GetBuilder()->OpenAboutBox();
    }
}

void JucedBaseView::Zoom(bool in)
{
    if (GetBuilder() == nullptr)
    {
        return;
    }
    if (in)
    {
        GetBuilder()->SelectNextResolution();
    }
    else
    {
        GetBuilder()->SelectPreviousResolution();
    }
}

void JucedBaseView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mResizing)
    {
        ResizeHostToRoot(false);
    }
    else if (GetRoot() != nullptr)
    {
        GetRoot()->setBounds(0, 0, getWidth(), getHeight());
    }
}

void JucedBaseView::ResizeHostToRoot(bool force)
{
    if ((!mResizing && !force) || GetRoot() == nullptr)
    {
        return;
    }
    const juce::Rectangle<int> area = getLocalArea(GetRoot(), GetRoot()->getLocalBounds());
    const int w = area.getWidth();
    const int h = area.getHeight();
    const int32_t code = mController != nullptr ? mController->GetHostDetectionCode() : 0;
    setBounds(getX(), getY(), w, h);
    if (plugFrame != nullptr)
    {
        Steinberg::ViewRect size(0, 0, w, h);
        const Steinberg::tresult answer = plugFrame->resizeView(this, &size);
        if (answer == Steinberg::kResultFalse && IsCubaseFamily(code) && mController != nullptr &&
            mController->IsVST2WrapperHost())
        {
            onSize(&size);
            if (mParentWindow != nullptr && mX11 != nullptr)
            {
                mX11->ResizeWindow(reinterpret_cast<unsigned long>(mParentWindow), w, h);
            }
        }
    }
    if (IsWavelabFamily(code))
    {
        setBounds(0, 0, w, h);
    }
}

void JucedBaseView::SetStandaloneHost(IStandaloneHostListener* host)
{
    StandaloneHostNotifier::SetStandaloneHost(host);
    if (JucedViewComp* root = GetJucedRoot())
    {
        mAudioSettingsEnabled = true;
        root->EmitSetAudioSettingsEnabled(1);
    }
}

void JucedBaseView::UpdateWindowState()
{
    const bool visible = mParentWindow != nullptr && mX11 != nullptr &&
                         mX11->IsWindowShown(reinterpret_cast<unsigned long>(mParentWindow));
    if (mHostWindowVisible.exchange(visible) != visible && mController != nullptr)
    {
        mController->SetGuiVisible(visible);
    }
    juce::ComponentPeer* peer = getPeer();
    if (peer == nullptr && getTopLevelComponent() != nullptr)
    {
        peer = getTopLevelComponent()->getPeer();
    }
    const bool focused = peer != nullptr && peer->isFocused();
    mHostWindowFocused.exchange(focused);
    const int period = visible ? kShownWindowStatePeriodMs : kWindowStatePeriodMs;
    if (isTimerRunning() && getTimerInterval() != period)
    {
        startTimer(period);
    }
}

bool JucedBaseView::keyPressed(const juce::KeyPress& key)
{
    const int32_t scanCode = mX11 != nullptr ? mX11->QueryScanCodeOfKeyDown() : -1;
    return EditorKeyCommands::KeyPressed(*this, key, scanCode);
}

bool JucedBaseView::keyStateChanged(bool isKeyDown)
{
    if (!isKeyDown)
    {
        mComputerKeyboard.ReleaseUpKeys();
    }
    return false;
}

void JucedBaseView::focusLost(FocusChangeType)
{
    mComputerKeyboard.AllNotesOff();
}

void JucedBaseView::focusOfChildComponentChanged(FocusChangeType)
{
    mComputerKeyboard.AllNotesOff();
}

bool JucedBaseView::ResetBrowserState()
{
    if (mController == nullptr || mController->GetPresetManager() == nullptr)
    {
        return false;
    }
    try
    {
        if (!mController->HasPresetBrowserController())
        {
            throw std::runtime_error(EditorKeyCommands::kBrowserMissing);
        }
        // The store component of the new tree looks for its widgets again.
        if (const auto* browser = mController->GetPresetManager()->GetPresetBrowserController())
        {
            if (auto* store =
                    dynamic_cast<JuceKestavoLib::OrvantaController*>(browser->GetStoreController()))
            {
                store->ResetStoreGuiState();
            }
        }
        // The new tree keeps the editor's size.
        const std::string resolution =
            GetBuilder() != nullptr ? GetBuilder()->GetCurrentResolution() : std::string();
        SetRoot(nullptr);
        // The rebuild replaces the builder: the view takes the new one.
        SetBuilder(nullptr);
        const bool loaded = mController->LoadGUIDescription(false);
        SetBuilder(mController->HasUIBuilder(0) ? &mController->GetUIBuilder(0) : nullptr);
        if (mController->GetRootViewComp() != nullptr)
        {
            SetRoot(mController->GetRootViewComp());
        }
        // The new builder names the resolution of the size parameter, but its root has the
        // GUI's own size until a resolution is applied.
        if (!resolution.empty() && GetBuilder() != nullptr)
        {
            mController->SelectGuiResolution(resolution);
        }
        ResizeHostToRoot(true);
        if (JucedViewComp* root = GetJucedRoot())
        {
            root->AttachToGLContext();
            root->EmitSetAudioSettingsEnabled(mAudioSettingsEnabled ? 1 : 0);
        }
        return loaded;
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "JucedBaseView::ResetBrowserState: ", error.what());
        SetBuilder(mController->HasUIBuilder(0) ? &mController->GetUIBuilder(0) : nullptr);
    }
    return false;
}

bool JucedBaseView::IsEffectProduct() const
{
    return JuceKestavoLib::GetInstrumentCategory(
               static_cast<uint32_t>(JuceKestavoLib::ProductTable::kThisInstrumentId)) ==
           JuceKestavoLib::ProductTable::kEffectCategory;
}

bool JucedBaseView::IsStandaloneHost() const
{
    return mController != nullptr && mController->IsStandaloneHost();
}

IUndoSystem* JucedBaseView::GetUndoSystem()
{
    return mController != nullptr ? &mController->GetUndoSystem() : nullptr;
}

void JucedBaseView::ShowMessage(const std::string& text, int32_t /*milliseconds*/)
{
    // The message bar is not part of this editor yet: the text goes to the log.
    CLog::Log("gui", LogLevel::Info, text);
}

void JucedBaseView::EmitRootSignal(const std::string& name)
{
    JucedViewComp* root = GetJucedRoot();
    if (root != nullptr && name == "KeyPressedEchap")
    {
        root->EmitKeyPressedEchap();
    }
}

bool JucedBaseView::IsDebugMode() const
{
    return JuceKestavoLib::DeclarativeUI::UIBuilder::HasModeFile("debug");
}

void JucedBaseView::ToggleDebugWindow(bool ctrl)
{
    if (JuceKestavoLib::DeclarativeUI::UIBuilder* builder = GetBuilder())
    {
        if (builder->GetDebugWindow() != nullptr)
        {
            builder->CloseDebugWindow();
        }
        else
        {
            builder->OpenDebugWindow(ctrl);
        }
    }
    grabKeyboardFocus();
}

AAXJucedBaseView::AAXJucedBaseView(BaseController* owner,
                                   JuceKestavoLib::DeclarativeUI::UIBuilder* builder,
                                   JucedViewComp* root, bool guiBuilt)
    : JucedBaseView(owner, builder, root, guiBuilt)
{
    if (root != nullptr)
    {
        root->addMouseListener(this, true);
    }
}

AAXJucedBaseView::~AAXJucedBaseView()
{
    if (JuceKestavoLib::DeclarativeUI::ViewComp* root = GetRoot())
    {
        root->removeMouseListener(this);
    }
}

void AAXJucedBaseView::mouseDown(const juce::MouseEvent& event)
{
    NotifyAAXHost(event, IAAXHost::kMouseDown);
}

void AAXJucedBaseView::mouseUp(const juce::MouseEvent& event)
{
    NotifyAAXHost(event, IAAXHost::kMouseUp);
}

void AAXJucedBaseView::mouseDrag(const juce::MouseEvent& event)
{
    NotifyAAXHost(event, IAAXHost::kMouseDrag);
}

void AAXJucedBaseView::NotifyAAXHost(const juce::MouseEvent& event, int32_t kind)
{
    ZuzevuvEda::NotifyAAXHost(mAAXHost, event.eventComponent, kind);
}
} // namespace Kestavo::ZuzevuvEda
