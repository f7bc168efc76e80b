/*
 * Sets up and tears down the root of the widget tree, keeps the view that holds it at its size,
 * and tells the user when the GUI build failed. SetBaseView puts the root into the view and hands
 * the builder's error text to ShowBuildError, whose reinstall buttons lead to OpenResourcesPage.
 * SetSize, SetSizing and LayoutChildren share mSizing, so the view is fitted when the outermost
 * size change ends and not by the layouts inside it.
 */
#include "rootview/ViewComp.h"

#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/RootDisplay.h"
#include "DeclarativeUI/components/UrlLauncher.h"
#include "Utils/SharedTexts.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"
#include "rootview/BaseView.h"
#include "rootview/ProductInformation.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <regex>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
void OfferButton(IMessagePopup& popup, size_t index, const std::string& text,
                 std::function<bool()> callback)
{
    // Has to be a reference: the callback and closing flag are written into the popup's own slot.
    // A slot without a button stays untouched.
    IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(index);
    if (slot.mButton == nullptr)
    {
        return;
    }
    slot.mButton->SetText(text);
    slot.mButton->ShowComponent();
    slot.mButton->setVisible(true);
    slot.mCallback = std::move(callback);
    slot.mCloses = true;
}
} // namespace

std::string WithoutSourceLocations(const std::string& text)
{
    // Compiled once, at the first call. "Unknown tag (Builder.cpp:120)" becomes "Unknown tag",
    // while "(at 10:30)" stays because the pattern allows no space inside the brackets.
    static const std::regex location(R"(\s*\([^()\s]+:[0-9]+\))");
    return std::regex_replace(text, location, "");
}

ViewComp::ViewComp(const std::string& name)
    : SmartComponent(name)
    , mRenderContext(std::make_unique<GLRenderContext>())
    , mUrlOpener([](const std::string& url) { return UrlLauncher::Open(url); })
{
    mCallbacks.Register(*this, *this);
    SetGLContext(mRenderContext.get());
    GetHoverLook().SetGLContext(mRenderContext.get());
    GetDisabledLook().SetGLContext(mRenderContext.get());
    SetBackgroundColour(juce::Colour(kBackgroundArgb));
    setOpaque(true);
    // A component may be made visible before this override can hear of it.
    mShown = isVisible();
}

ViewComp::~ViewComp()
{
    *mAlive = false;
    // The context goes first, so that the render thread is done with the tree before the children
    // are deleted below.
    ReleaseGLContext();
    // The view may hold another root by now, which must not be cleared.
    if (BaseView* view = mView.load(); view != nullptr && view->GetRoot() == this)
    {
        view->SetRoot(nullptr);
    }
    // Runs while mRenderContext still lives, because GL-drawn descendants use it; members are
    // destroyed only after this body.
    DeleteAllSmartChildren();
    SetGLContext(nullptr);
    GetHoverLook().SetGLContext(nullptr);
    GetDisabledLook().SetGLContext(nullptr);
}

int64_t ViewComp::NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<int> ViewComp::ParseMajorVersion(const char* text)
{
    // "4.6.0" gives 4; "OpenGL ES 3.2" gives none, as it does not start with a digit.
    if (text == nullptr || *text < '0' || *text > '9')
    {
        return std::nullopt;
    }
    int major = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        major = major * 10 + (*text - '0');
        // Checked after each digit, so the value never passes 10000009 and cannot overflow an int.
        if (major > 1000000)
        {
            return std::nullopt;
        }
    }
    return major;
}

void ViewComp::SetBaseView(BaseView* view)
{
    mView = view;
    if (view == nullptr)
    {
        return;
    }
    // Hidden first, so that addAndMakeVisible is a real change and visibilityChanged runs even for
    // a root that was already visible.
    setVisible(false);
    view->addAndMakeVisible(this);
    setBounds(0, 0, getWidth(), getHeight());
    UIBuilder* builder = view->GetBuilder();
    if (builder != nullptr && !builder->GetErrorText().empty())
    {
        ShowBuildError(builder->GetErrorText());
        // ShowBuildError has just set mErrorPopup. With a popup the tree can show the error
        // itself, so the GUI still counts as built; without one the flag makes the view paint its
        // error screen.
        if (mErrorPopup == nullptr)
        {
            view->SetGuiBuilt(false);
            return;
        }
    }
    view->SetGuiBuilt(true);
}

void ViewComp::ShowBuildError(const std::string& error)
{
    mErrorPopup = IMessagePopup::FindSharedPopup(*this);
    // The callbacks hold their own share of the flag, so they can still read it after the root is
    // destroyed.
    std::shared_ptr<bool> alive = mAlive;
    if (mErrorPopup != nullptr)
    {
        IMessagePopup& popup = *mErrorPopup;
        popup.SetType(IMessagePopup::kTypeError);
        const std::string text = "Error on GUI loading: " + WithoutSourceLocations(error);
        if (SmartComponent* message = popup.GetMessage())
        {
            message->setVisible(!text.empty());
            message->SetText(text);
        }
        popup.SetMessage(text);
        OfferButton(popup, 0, "Ok", [] { return true; });
        OfferButton(popup, 1, "Reinstall",
                    [this, alive]
                    {
                        if (*alive)
                        {
                            OpenResourcesPage();
                        }
                        return true;
                    });
        popup.GetComponent().ShowComponent();
        return;
    }
    // Posted, never waited for: a host thread that holds the message manager's lock (the
    // editor is being created there) would wait for the message thread forever.
    juce::MessageManager::callAsync(
        [this, alive]
        {
            if (!*alive)
            {
                return;
            }
            juce::AlertWindow::showAsync(
                juce::MessageBoxOptions()
                    .withIconType(juce::MessageBoxIconType::InfoIcon)
                    .withTitle("Error while loading the plugin interface")
                    .withMessage("Something went wrong, we strongly recommend you to reinstall "
                                 "the product.")
                    .withButton("Reinstall")
                    .withButton("Cancel"),
                [this, alive](int result)
                {
                    // Reinstall gives 1 and Cancel 0. The flag is checked again because the root
                    // can be destroyed while the box is open.
                    if (result != 0 && *alive)
                    {
                        OpenResourcesPage();
                    }
                });
        });
}

void ViewComp::OpenResourcesPage()
{
    BaseView* view = mView.load();
    UIBuilder* builder = view != nullptr ? view->GetBuilder() : nullptr;
    const IProductInformationProvider* provider =
        builder != nullptr ? builder->GetInformationProvider() : nullptr;
    // Also reached when there is no view or no builder, since each missing link in the chain
    // yields null.
    if (provider == nullptr)
    {
        return;
    }
    const std::optional<std::string> url =
        GetUrlFromJsonInfo(*provider, IProductInformationProvider::kLinksItem,
                           std::string(SharedTexts::kResourcesUrlKey));
    if (!url)
    {
        return;
    }
    // The link comes from product data, so its form is checked before any opener, including a
    // replaced one, receives it.
    if (!UrlLauncher::IsOpenable(*url))
    {
        CLog::Log(kGui, LogLevel::Warning, "[OpenResourcesPage] refused link: ", *url);
        return;
    }
    // Calling an empty std::function would throw.
    if (mUrlOpener)
    {
        mUrlOpener(*url);
    }
}

void ViewComp::SetOpenGLBackground(SmartComponent* background)
{
    mBackgroundComponent = background;
    // A cast across to an unrelated base: null for a null background or one that is no renderer,
    // and then both fields end up null.
    mBackground = dynamic_cast<juce::OpenGLRenderer*>(background);
    if (mBackground.load() == nullptr)
    {
        mBackgroundComponent = nullptr;
    }
}

void ViewComp::SetSize(int32_t width, int32_t height)
{
    // Kept before clamping: a request for 900 with 800 available sets a height of 800, but
    // GetRequestedHeight still returns 900.
    mRequestedHeight = height;
    const int32_t available = GetAvailableHeightOnScreen();
    // False inside another sizing, whose end then fits the view and restarts the frame clock.
    const bool outermost = !mSizing;
    mSizing = true;
    setBounds(getX(), getY(), width, std::min(available, height));
    if (outermost)
    {
        FitBaseViewToRoot();
        mSizing = false;
        // Restarts the step here, so that the next frame's animation does not jump by the time the
        // sizing took.
        mLastFrameTime = NowNanoseconds();
    }
}

void ViewComp::SetSizing(bool sizing)
{
    // Only the change from true to false counts; a repeated false does nothing.
    const bool ending = mSizing && !sizing;
    mSizing = sizing;
    if (ending)
    {
        FitBaseViewToRoot();
        mLastFrameTime = NowNanoseconds();
    }
}

void ViewComp::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Zero marks the width as not taken yet. The first layout with a width sets it for good; a
    // layout at width 0 leaves it for the next one.
    if (mReferenceWidth == 0.0f)
    {
        mReferenceWidth = static_cast<float>(getWidth());
    }
    mRenderContext->UpdateCachedImage();
    if (!mSizing)
    {
        FitBaseViewToRoot();
    }
}

void ViewComp::NotifyChildrenUpdated()
{
    SmartComponent::NotifyChildrenUpdated();
    mLargestScale = RootDisplays::GetLargestScale();
    mRenderContext->UpdateCachedImage();
}

int32_t ViewComp::GetAvailableHeightOnScreen()
{
    const std::optional<RootDisplay> display = RootDisplays::FindDisplay(getScreenPosition());
    if (!display)
    {
        // No display means no limit: the minimum in SetSize then keeps the requested height.
        return std::numeric_limits<int32_t>::max();
    }
    int32_t available = display->userArea.getHeight() - getY();
    if (getParentComponent() != nullptr)
    {
        if (juce::ComponentPeer* peer = getPeer())
        {
            // The window's title bar and borders take height too: a user area of 1040, y of 0 and
            // a frame of 31 above and 8 below leave 1001.
            if (const auto frame = peer->getFrameSizeIfPresent())
            {
                available -= frame->getTopAndBottom();
            }
        }
    }
    return available;
}

void ViewComp::FitBaseViewToRoot()
{
    if (BaseView* view = mView.load())
    {
        view->setBounds(0, 0, getWidth(), getHeight());
    }
}

void ViewComp::SetShowRepaints(bool show)
{
    const bool ending = mShowRepaints && !show;
    mShowRepaints = show;
    if (ending)
    {
        repaint();
    }
}

void ViewComp::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (!mShowRepaints)
    {
        return;
    }
    // Over the children, whose opaque panels would hide it: a random hue per repaint shows
    // which areas are painted again.
    juce::Colour colour = juce::Colour::fromHSV(0.0f, 0.7f, 0.7f, 64.0f / 255.0f);
    // Where RAND_MAX is above 32767 the quotient can exceed 1; hue is circular, so just its
    // fraction counts.
    colour = colour.withRotatedHue(static_cast<float>(std::rand()) / 32767.0f);
    g.setColour(colour);
    g.fillRect(g.getClipBounds());
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
