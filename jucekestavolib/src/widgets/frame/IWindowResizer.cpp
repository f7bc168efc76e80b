/*
 * Resizes the editor's root view by a scaled step when a button is toggled. ResizeWindow does the
 * work if the render context already has a root view; otherwise it records the direction and
 * starts a timer. The timer callback looks again until the root view exists, then calls
 * ResizeWindow with the button's state at that moment.
 */
#include "widgets/frame/IWindowResizer.h"

#include "DeclarativeUI/builder/IRootView.h"
#include "graphics/GLRenderContext.h"
#include "widgets/frame/buttons/ButtonBase.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The root view of a render context: the component it renders when that is a root view.
DeclarativeUI::SmartComponent* FindRootView(const GLRenderContext* context)
{
    if (context == nullptr)
    {
        return nullptr;
    }
    // A null owner passes through both casts as null, so callers have a single "not ready" result
    // to test.
    auto* root = dynamic_cast<DeclarativeUI::SmartComponent*>(context->GetOwner());
    return dynamic_cast<DeclarativeUI::IRootView*>(root) != nullptr ? root : nullptr;
}
} // namespace

IWindowResizer::IWindowResizer(ButtonBase& button)
    : mButton(button)
{
}

IWindowResizer::~IWindowResizer()
{
    stopTimer();
}

void IWindowResizer::timerCallback()
{
    if (!mRetryPending)
    {
        stopTimer();
        return;
    }
    GLRenderContext* context = mButton.FindRenderContext();
    // ResizeWindow is entered only with a root view present, so a tick never reaches its branch
    // that cancels a pending retry.
    if (FindRootView(context) != nullptr)
    {
        ResizeWindow(context, mButton.GetToggleState());
    }
}

void IWindowResizer::ApplyCurrentState()
{
    if (mButton.GetToggleState())
    {
        ResizeWindow(mButton.FindRenderContext(), true);
    }
}

void IWindowResizer::ResizeWindow(GLRenderContext* context, bool grow)
{
    DeclarativeUI::SmartComponent* root = FindRootView(context);
    if (root == nullptr)
    {
        // A pending grow followed by a shrink adds up to nothing, so both are dropped. Keeping the
        // retry would apply one step without its counterpart.
        if (mRetryPending && mPendingGrow != grow)
        {
            mRetryPending = false;
            stopTimer();
            return;
        }
        mRetryPending = true;
        mPendingGrow = grow;
        startTimer(kRetryIntervalMs);
        return;
    }
    const float sign = grow ? 1.0f : -1.0f;
    const float scale = context->GetRenderScale();
    // The step is floored before the sign is applied, so growing and shrinking at one scale move
    // by equal amounts: 101 at scale 1.5 is 151.5, hence 151 either way.
    const float dx = std::floor(static_cast<float>(mWidthResize) * scale);
    const float dy = std::floor(static_cast<float>(mHeightResize) * scale);
    const int32_t requested = dynamic_cast<DeclarativeUI::IRootView*>(root)->GetRequestedHeight();
    const auto width = static_cast<int32_t>(static_cast<float>(root->getWidth()) + sign * dx);
    // A root view that keeps no requested height (-1) grows from its current one.
    const int32_t base = requested == -1 ? root->getHeight() : std::max(requested, 0);
    // With a requested height of 600 and a scaled step of 61, growing asks for 661. Negative
    // requests other than -1 count as 0.
    const auto height = static_cast<int32_t>(static_cast<float>(base) + sign * dy);
    // The retry is cleared before SetSize, so code that runs during the resize finds none pending.
    mRetryPending = false;
    stopTimer();
    root->SetSize(width, height);
}

int32_t IWindowResizer::GetExtraWidth() const
{
    const GLRenderContext* context = mButton.FindRenderContext();
    // Without a render context the step counts at scale 1.
    const float scale = context != nullptr ? context->GetRenderScale() : 1.0f;
    return static_cast<int32_t>(std::floor(static_cast<float>(mWidthResize) * scale));
}
} // namespace Kestavo::JuceKestavoLib
