/*
 * Moves a tabbed group from one page to the next by shifting two components past each other on a
 * timer. SetActive settles the endpoints, the direction and the button states, then leaves the
 * movement to timerCallback, which counts mStep through the moving steps, a step that hides the
 * page left and a last one that stops the timer. Between slides mFromPage is the page on show;
 * during one, mFromPage and mToPage are the leaving and the entered page.
 */
#include "actions/SlidingTabbedGroup.h"

#include "CException.h"
#include "DeclarativeUI/builder/IButtonBase.h"
#include "DeclarativeUI/components/IMotionBlurTarget.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"
#include "easing/Easing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IMotionBlurTarget;
using DeclarativeUI::SmartComponent;

namespace
{
void SetBlur(SmartComponent* component, float amount, bool horizontal)
{
    if (auto* target = dynamic_cast<IMotionBlurTarget*>(component))
    {
        target->SetMotionBlur(amount, horizontal);
    }
}

void ClearBlur(SmartComponent* component)
{
    if (auto* target = dynamic_cast<IMotionBlurTarget*>(component))
    {
        target->ClearMotionBlur();
    }
}
} // namespace

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    int32_t paramId)
    : TabbedGroupControlled(name, generator, paramId)
{
}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
SlidingTabbedGroupControlled::Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared,
                                     DeclarativeUI::IParameterControllerGenerator* generator)
{
    const XmlNode* defaultNode = FindChildElement(node, "default");
    if (defaultNode == nullptr || FindAttribute(defaultNode, "param") == nullptr)
    {
        KESTAVO_THROW("[SlidingTabbedGroupControlled] " + name +
                      ": needs a default child with a param attribute");
    }
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(defaultNode, name, shared, "param");
    // The parameter id has to be known at construction, because the controlled base registers its
    // per-item slots there.
    auto group = std::make_unique<SlidingTabbedGroupControlled>(
        name, generator, DeclarativeUI::ControlledParamId(attributes));
    group->InitFromXML(node, name, shared);
    return group;
}

void SlidingTabbedGroupControlled::InitFromXML(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    TabbedGroupControlled::InitFromXML(node, name, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* circular = GetAttributeFromNodeOrStyle("circular-order", node, style))
    {
        mCircularOrder = shared.EvaluateExpression(AttributeText(circular)) != 0.0;
    }
    if (const XmlAttribute* horizontal =
            GetAttributeFromNodeOrStyle("horizontal-sliding", node, style))
    {
        mHorizontalSliding = shared.EvaluateExpression(AttributeText(horizontal)) != 0.0;
    }
    // Without the attribute mSteps keeps its initial 1; 240 ms give 240 / 50 = 4 steps, the
    // remainder being dropped.
    if (const XmlAttribute* time = GetAttributeFromNodeOrStyle("time-ms", node, style))
    {
        mTimeMs = ActionHelpers::TruncatedExpression(time, shared);
        // A slide shorter than one tick (or of no or negative length) takes one step: with none
        // the entered page would never be shown.
        mSteps = std::max(1, mTimeMs / kTimerIntervalMs);
    }
    if (const XmlAttribute* easing = GetAttributeFromNodeOrStyle("easing", node, style))
    {
        mEasing = ParseEasingFunction(AttributeText(easing));
    }
}

// The limit matters because PageComponent hands out just the first component: SetActive would hide
// a second one of the entered page, and no tick would show it again. An empty page passes.
void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    for (const TabbedGroupPage& page : GetPages())
    {
        if (page.mComponents.size() > 1)
        {
            KESTAVO_THROW("SlidingTabbedGroupControlled can only deal with 1 component per "
                          "controller. Name:" +
                          GetListenerName());
        }
    }
}

void SlidingTabbedGroupControlled::UpdateViewFromModel(int32_t /*id*/)
{
    // The base SetActive goes the other way, into UpdateViewFromModel, so both have to be
    // overridden together: without the override below the two would call each other without end.
    SetActive(-1, false);
}

bool SlidingTabbedGroupControlled::IsPage(int32_t page) const
{
    return page >= 0 && static_cast<size_t>(page) < GetPages().size();
}

SmartComponent* SlidingTabbedGroupControlled::PageComponent(int32_t page) const
{
    if (!IsPage(page))
    {
        return nullptr;
    }
    const std::vector<SmartComponent*>& components =
        GetPages()[static_cast<size_t>(page)].mComponents;
    return components.empty() ? nullptr : components.front();
}

void SlidingTabbedGroupControlled::SetActive(int32_t /*index*/, bool /*byClick*/)
{
    const int32_t target = CurrentIndex();
    const bool running = isTimerRunning();
    // Nothing moves when the page is already the goal of the slide or already on show. mFromPage
    // starts at 0 and AddPage sets page 0 up as the active one, so a first call for page 0 ends
    // here too; it still counts as the first activation, and the next change slides.
    if ((running && target == mToPage) || (!running && target == mFromPage))
    {
        mStarted = true;
        return;
    }
    // A retarget treats the page being entered as the one left: with 0 to 1 under way and 2
    // requested, the slide becomes 1 to 2. Page 0 loses its blur here, since later ticks no longer
    // reach it, and the loop below hides it.
    if (running)
    {
        ClearBlur(PageComponent(mFromPage));
        mFromPage = mToPage;
    }
    mToPage = target;
    if (!IsPage(mToPage) || !IsPage(mFromPage))
    {
        return;
    }
    // Copies: showing and hiding tells listeners, which may change the pages.
    const std::vector<TabbedGroupPage> pages = GetPages();
    SmartComponent* from = PageComponent(mFromPage);
    if (from != nullptr)
    {
        from->ShowComponent();
    }
    // The entered page is hidden along with the others, so that timerCallback can place it before
    // showing it. A component shared with the page left stays visible.
    for (size_t i = 0; i < pages.size(); ++i)
    {
        if (static_cast<int32_t>(i) == mFromPage)
        {
            continue;
        }
        for (SmartComponent* component : pages[i].mComponents)
        {
            if (component != from && component->isVisible())
            {
                component->HideComponent();
            }
        }
    }
    mStep = 0;
    // Circular order takes the shorter way round. With 4 pages, 3 to 0 gives -3 + 4 = 1 against 3
    // the other way and goes forwards; 0 to 3 gives 3 against 1 and goes backwards.
    if (mCircularOrder)
    {
        const auto count = static_cast<int32_t>(pages.size());
        int32_t distance = mToPage - mFromPage;
        if (distance < 0)
        {
            distance += count;
        }
        // A tie goes forwards.
        mBackwards = distance > count - distance;
    }
    else
    {
        mBackwards = mFromPage > mToPage;
    }
    // The buttons show the page the slide goes to, whatever moved it (a click has done so
    // already; the parameter, the host and the slots have not).
    if (mStarted)
    {
        for (size_t i = 0; i < pages.size(); ++i)
        {
            if (pages[i].mButton != nullptr)
            {
                pages[i].mButton->SetToggleState(static_cast<int32_t>(i) == mToPage);
            }
        }
    }
    if (running)
    {
        return;
    }
    if (mStarted)
    {
        mLastEased = mBackwards ? 0.0f : 1.0f;
        startTimer(kTimerIntervalMs);
        return;
    }
    mStarted = true;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const bool entered = static_cast<int32_t>(i) == mToPage;
        if (pages[i].mButton != nullptr)
        {
            pages[i].mButton->SetToggleState(entered);
        }
        for (SmartComponent* component : pages[i].mComponents)
        {
            component->ShowOrHide(entered ? 1 : 0);
        }
    }
    mFromPage = mToPage;
}

// With 200 ms mSteps is 4: ticks 1 to 3 move the pages, tick 4 hides the page left, and tick 5
// stops the timer and puts the entered page at the origin. With one step nothing is moved in
// between: the first tick hides, the second shows.
void SlidingTabbedGroupControlled::timerCallback()
{
    ++mStep;
    SmartComponent* out = PageComponent(mFromPage);
    if (out == nullptr)
    {
        stopTimer();
        return;
    }
    SmartComponent* in = PageComponent(mToPage);
    if (mStep < mSteps)
    {
        const int32_t width = out->getWidth();
        const int32_t height = out->getHeight();
        const float eased =
            ApplyEasing(static_cast<float>(mStep) / static_cast<float>(mSteps), mEasing);
        // In floats, truncated after: the curve's overshoot may take X beyond the page.
        const auto truncated = [](float value)
        {
            // Converting a NaN, an infinity or a value outside int32_t to an integer is undefined,
            // hence this test and the clamp. 2147483520 is the largest float below 2^31;
            // 2147483647 would round up to 2^31 itself.
            if (!std::isfinite(value))
            {
                return 0;
            }
            return static_cast<int32_t>(
                std::clamp(std::trunc(value), -2147483648.0f, 2147483520.0f));
        };
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Forwards with width 400 and eased 0.25, x is 300: the entered page sits at 300 and the
        // page left at 300 - 400 = -100. Backwards x is 100, which puts the page left at 100 and
        // the entered one at -300. The distance is the size of the page left; the entered page
        // keeps its own size.
        const int32_t x = truncated(mBackwards ? w * eased : w - w * eased);
        const int32_t y = truncated(mBackwards ? h * eased : h - h * eased);
        if (in == nullptr)
        {
            return;
        }
        const float blur = std::abs(eased - mLastEased);
        mLastEased = eased;
        SetBlur(out, blur, mHorizontalSliding);
        SetBlur(in, blur, mHorizontalSliding);
        // Backwards the page left goes from 0 towards +W and the entered one follows from -W;
        // forwards the page left goes towards -W and the entered one comes from +W.
        const int64_t along = mHorizontalSliding ? x : y;
        const int64_t length = mHorizontalSliding ? width : height;
        // The subtraction of length is done in 64 bits because an overshooting curve may already
        // have pushed the value to the int32_t limit.
        const auto position = [](int64_t value)
        {
            return static_cast<int32_t>(std::clamp<int64_t>(
                value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        };
        const int32_t outAt = position(mBackwards ? along : along - length);
        const int32_t inAt = position(mBackwards ? along - length : along);
        if (mHorizontalSliding)
        {
            out->setBounds(outAt, 0, width, height);
            in->setBounds(inAt, 0, in->getWidth(), in->getHeight());
        }
        else
        {
            out->setBounds(0, outAt, width, height);
            in->setBounds(0, inAt, in->getWidth(), in->getHeight());
        }
        if (!out->isVisible())
        {
            out->ShowComponent();
        }
        if (!in->isVisible())
        {
            in->ShowComponent();
        }
        return;
    }
    if (mStep == mSteps)
    {
        ClearBlur(out);
        ClearBlur(in);
        // Kept in a local because a listener of the first signal may change the parameter and
        // retarget the slide, which moves mFromPage; both signals have to name the same page.
        const int32_t left = mFromPage;
        EmitSwitchVisible(left);
        EmitChangeFinishedForComponent(left);
        out->HideComponent();
        return;
    }
    stopTimer();
    if (in != nullptr)
    {
        in->setBounds(0, 0, in->getWidth(), in->getHeight());
        // The entered page was hidden when the slide began; a slide of one step never showed it.
        if (!in->isVisible())
        {
            in->ShowComponent();
        }
        in->repaint();
        // Set, with the timer already stopped, before ChangeFinished goes out, so a listener that
        // changes the parameter starts a new slide from the entered page.
        mFromPage = mToPage;
    }
    EmitChangeFinished();
}
} // namespace Kestavo::JuceKestavoLib
