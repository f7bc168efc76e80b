#include "VST3/JucedBaseView.h"

#include "CLog.h"
#include "DeclarativeUI/UIBuilder.h"
#include "VST3/BaseController.h"
#include "VST3/JucedViewComp.h"

#include <cstring>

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
} // namespace

JucedBaseView::JucedBaseView(BaseController* controller,
                             JuceKestavoLib::DeclarativeUI::UIBuilder* builder, JucedViewComp* root,
                             bool guiBuilt)
    : EditorView(controller, nullptr)
    , BaseView(builder, root, guiBuilt)
    , mParamManager(controller)
    , mMidiAssignmentManager(controller)
    , mController(controller)
{
    setRect(RootRect(root));
    startTimer(kWindowStatePeriodMs);
}

JucedBaseView::~JucedBaseView()
{
    stopTimer();
    // The root outlives the view: it forgets it (and its size updater) first.
    if (JucedViewComp* root = GetJucedRoot(); root != nullptr && root->GetBaseView() == this)
    {
        root->SetBaseView(nullptr);
    }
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

Steinberg::tresult PLUGIN_API JucedBaseView::onKeyDown(Steinberg::char16, Steinberg::int16,
                                                       Steinberg::int16)
{
    if (mKeyConsumed)
    {
        mKeyConsumed = false;
        return Steinberg::kResultTrue;
    }
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API JucedBaseView::getSize(Steinberg::ViewRect* size)
{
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
    setRect(*newSize);
    setBounds(getX(), getY(), newSize->getWidth(), newSize->getHeight());
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API JucedBaseView::setFrame(Steinberg::IPlugFrame* frame)
{
    plugFrame = frame;
    if (GetRoot() != nullptr)
    {
        setSize(GetRoot()->getWidth(), GetRoot()->getHeight());
        GetRoot()->LayoutChildren();
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API JucedBaseView::checkSizeConstraint(Steinberg::ViewRect* rect)
{
    if (rect == nullptr || GetRoot() == nullptr)
    {
        return Steinberg::kResultFalse;
    }
    rect->right = rect->left + GetRoot()->getWidth();
    rect->bottom = rect->top + GetRoot()->getHeight();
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
        Steinberg::ViewRect rect(0, 0, w, h);
        const Steinberg::tresult answer = plugFrame->resizeView(this, &rect);
        if (answer == Steinberg::kResultFalse && IsCubaseFamily(code) && mController != nullptr &&
            mController->IsVST2WrapperHost())
        {
            onSize(&rect);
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
} // namespace Kestavo::ZuzevuvEda
