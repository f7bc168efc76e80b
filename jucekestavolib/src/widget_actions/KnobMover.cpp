/*
 * Plays a "show" or "hide" animation in a container, using copies of real widgets: knob copies
 * travel between the centre and the real position, other copies fade. GetComponents creates the
 * copies, hides them and the container, and must run before StartAnimation has anything to move.
 * StartAnimation sets the end points and starts the timer; each timerCallback then advances one
 * step until the last one hides the container and sends "AnimationEnded". The container is not
 * owned: its deletion stops the timer, drops the copies and sets mContainer to null, which the
 * code tests after calls that may cause it.
 */
#include "widget_actions/KnobMover.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kImage = "image";
// Middle of the 0 to 1 travel: where a "show" starts and a "hide" ends.
constexpr float kCentre = 0.5f;

// Never returns null, so callers can use the result directly.
const XmlAttribute* Required(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, {});
    }
    return attribute;
}

/** What atoi reads (the leading integer, 0 for no number), limited to the int range. */
int32_t ReadInt(const XmlAttribute* attribute)
{
    const std::string text = AttributeText(attribute);
    return static_cast<int32_t>(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10),
                                                      std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

/** Where the copy starts its travel: the real slider's drawn position, or the centre. */
float RealPosition(const FakeSlider& copy)
{
    Slider* real = copy.GetRealSlider();
    return real != nullptr ? real->GetSnappedValue() : kCentre;
}

/** A copy takes its real widget's bounds (in that widget's parent) while the widget lives. */
void RefreshBounds(juce::Component& copy, const juce::Component* real)
{
    // The real widget may have moved or been resized since the copies were made, so StartAnimation
    // calls this on each run.
    if (real != nullptr && real->getBounds() != copy.getBounds())
    {
        copy.setBounds(real->getBounds());
    }
}
} // namespace

KnobMoverParams KnobMoverParams::Read(const XmlNode* node, const std::string& name)
{
    KnobMoverParams params;
    params.timeMs = ReadInt(Required(node, "time-ms"));
    params.nbStep = ReadInt(Required(node, "nb-step"));
    params.type = AttributeText(Required(node, "type"));
    if (params.type != "show" && params.type != "hide")
    {
        KESTAVO_THROW("Invalid type for knob mover: valid types are 'show' and 'hide'.");
    }
    // The timer period and every move divide by it.
    if (params.nbStep < 1)
    {
        KESTAVO_THROW("Invalid nb-step for knob mover " + name);
    }
    return params;
}

FakeSlider::FakeSlider(Slider& realSlider)
    : SmartComponent("Fake " + realSlider.getName().toStdString())
    , mRealSlider(&realSlider)
{
}

FakeSlider::~FakeSlider() = default;

// Null once the real slider is deleted; the copy itself may live on and then paints nothing.
Slider* FakeSlider::GetRealSlider() const
{
    return mRealSlider.getComponent();
}

void FakeSlider::PaintSmartComponent(juce::Graphics& g)
{
    Slider* real = mRealSlider.getComponent();
    if (real == nullptr)
    {
        return;
    }
    const SliderStyle style = real->GetStyle();
    const bool fader = style == kVerticalFader || style == kHorizontalFader;
    // Any other slider style has no drawing here and leaves the copy blank.
    if (style != kRotaryKnob && !fader)
    {
        return;
    }
    const float v = mCurrentValue;
    const int w = getWidth();
    const int h = getHeight();
    const int32_t frames = real->GetImageCount();
    // Knobs, and faders that have a frame strip, fill the whole copy with one image. A fader
    // without frames goes on to the code below, which moves a single image along the track.
    if (style == kRotaryKnob || frames > 0)
    {
        juce::Image image;
        if (frames > 0)
        {
            // Clamped in float first: a value outside 0 .. 1 must not overflow the int.
            const float position =
                std::clamp(static_cast<float>(frames) * v, 0.0f, static_cast<float>(frames - 1));
            // Frames are numbered from 1. With 64 frames, 0.5 gives position 32 and frame 33,
            // while 1.0 gives 64, is limited to 63 and picks frame 64.
            image = real->GetImage(kImage, static_cast<uint32_t>(position) + 1);
        }
        else
        {
            // A knob without a strip: its one image, as the real knob draws it.
            image = real->GetImageFromCache(kImage);
        }
        if (image.isValid())
        {
            g.drawImage(image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
        }
        return;
    }
    const juce::Image image = real->GetImageFromCache(kImage);
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    // The sizes are divisors below, so an empty image must stop here.
    if (!image.isValid() || iw <= 0 || ih <= 0)
    {
        return;
    }
    if (style == kHorizontalFader)
    {
        // The image is scaled to the full height with its proportions kept, and its left edge
        // travels over the width that remains. A 40 x 20 image in a 200 x 30 copy becomes 60 wide,
        // and at 0.25 it is drawn at x = 35.
        const int w2 = static_cast<int>(static_cast<double>(iw) * h / ih);
        const int x = static_cast<int>(static_cast<double>(w - w2) * v);
        g.drawImage(image, x, 0, w2, h, 0, 0, iw, ih);
    }
    else
    {
        // Same scaling by width, with the travel reversed because y grows downwards: 1.0 is the
        // top. A 20 x 40 image in a 30 x 160 copy becomes 60 high, and at 0.25 it is drawn at y =
        // 75.
        const int h2 = static_cast<int>(static_cast<double>(ih) * w / iw);
        const int y = static_cast<int>((1.0 - static_cast<double>(v)) * (h - h2));
        g.drawImage(image, 0, y, w, h2, 0, 0, iw, ih);
    }
}

FakeComponent::FakeComponent(DeclarativeUI::SmartComponent& realComponent)
    : SmartComponent("Fake " + realComponent.getName().toStdString())
    , mRealComponent(&realComponent)
{
}

FakeComponent::~FakeComponent() = default;

void FakeComponent::PaintSmartComponent(juce::Graphics& g)
{
    if (DeclarativeUI::SmartComponent* real = mRealComponent.getComponent())
    {
        // The real component paints straight into the copy's graphics context, using its own size,
        // so the copy needs the same bounds to look the same.
        real->PaintSmartComponent(g);
    }
}

std::unique_ptr<KnobMover> KnobMover::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SmartComponent* container,
                                             DeclarativeUI::SShared& shared)
{
    // The constructor and the methods accept a null container, but a mover built from XML must
    // have one.
    if (container == nullptr)
    {
        KESTAVO_THROW("No component for knob mover " + name);
    }
    const KnobMoverParams params = KnobMoverParams::Read(node, name);
    auto mover =
        std::make_unique<KnobMover>(name, container, params.timeMs, params.nbStep, params.type);
    mover->GetComponents(node, shared);
    return mover;
}

KnobMover::KnobMover(const std::string& name, DeclarativeUI::SmartComponent* container,
                     int32_t timeMs, int32_t nbStep, const std::string& type)
    : ISmartComponentListener(name)
    , mContainer(container)
    , mTimeMs(timeMs)
    , mNbStep(nbStep)
    , mType(type)
{
    // Listening is what lets onSmartComponentDeleted clear mContainer before the pointer dangles.
    if (mContainer != nullptr)
    {
        mContainer->AddListener(this);
    }
    RegisterSignal("AnimationEnded", &mAnimationEnded);
    RegisterSignal("AnimationLastStep", &mAnimationLastStep);
    RegisterSlot<void()>("StartAnimation", [this] { StartAnimation(); });
    RegisterSlot<void()>("StopAnimation", [this] { StopAnimation(); });
}

KnobMover::~KnobMover()
{
    // The timer stops first so that no tick is left to use the copies deleted next.
    stopTimer();
    // The copies leave the container as they go.
    DeleteCopies();
    if (mContainer != nullptr)
    {
        mContainer->RemoveListener(this);
    }
}

void KnobMover::DeleteCopies()
{
    mFakeSliders.clear();
    mFakeComponents.clear();
}

void KnobMover::GetComponents(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    // A second call starts over instead of adding to the copies of the first.
    DeleteCopies();
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are skipped, but an element with an unknown tag
        // throws.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag(child->name(), child->name_size());
        const bool knob = tag == "knob";
        if (!knob && tag != "smartcomponent")
        {
            throw CException("[Fake Animator] Unknown node " + tag,
                             "Kestavo::JuceKestavoLib::KnobMover::GetComponents", __LINE__);
        }
        const std::string title = shared.ResolveConstant(AttributeText(Required(child, "title")));
        DeclarativeUI::SmartComponent* real = shared.FindComponent(title);
        if (real == nullptr)
        {
            KESTAVO_THROW("The child component " + title + " has not been found.");
        }
        if (knob)
        {
            // A "knob" must name a Slider, because its copy reads the slider's style, images and
            // position. A "smartcomponent" may name any component.
            auto* slider = dynamic_cast<Slider*>(real);
            if (slider == nullptr)
            {
                KESTAVO_THROW("The child component " + title + " is not a slider.");
            }
            mFakeSliders.push_back(std::make_unique<FakeSlider>(*slider));
        }
        else
        {
            mFakeComponents.push_back(std::make_unique<FakeComponent>(*real));
        }
    }
    if (mContainer == nullptr)
    {
        return;
    }
    const auto place = [this](DeclarativeUI::SmartComponent& copy, const juce::Component* real)
    {
        if (real != nullptr)
        {
            copy.setBounds(real->getBounds());
        }
        // JUCE's addChildComponent does not make the child visible, and -1 puts it in front of its
        // siblings. The copied bounds are relative to the real widget's parent and are applied
        // unchanged inside the container.
        mContainer->addChildComponent(copy, -1);
        copy.setVisible(false);
    };
    for (const std::unique_ptr<FakeSlider>& copy : mFakeSliders)
    {
        place(*copy, copy->GetRealSlider());
    }
    for (const std::unique_ptr<FakeComponent>& copy : mFakeComponents)
    {
        place(*copy, copy->GetRealComponent());
    }
    mContainer->setVisible(false);
}

void KnobMover::StartAnimation()
{
    if (!mEnabled)
    {
        return;
    }
    // A call during a running animation stops it before the end points are set again.
    stopTimer();
    if (mContainer == nullptr)
    {
        return;
    }
    const bool show = mType == "show";
    for (const std::unique_ptr<FakeSlider>& copy : mFakeSliders)
    {
        const float real = RealPosition(*copy);
        // With the real knob at 0.8, "show" runs from 0.5 to 0.8 and "hide" from 0.8 to 0.5. The
        // real position is read on each start, so the copy follows changes made since the last
        // run.
        copy->mStartValue = show ? kCentre : real;
        copy->mCurrentValue = copy->mStartValue;
        copy->mTargetValue = show ? real : kCentre;
        RefreshBounds(*copy, copy->GetRealSlider());
        copy->setVisible(true);
    }
    for (const std::unique_ptr<FakeComponent>& copy : mFakeComponents)
    {
        RefreshBounds(*copy, copy->GetRealComponent());
        copy->setVisible(true);
        // "show" fades in from transparent and "hide" fades out from opaque, in line with the
        // alpha set at each tick.
        copy->SetAlpha(show ? 0.0f : 1.0f, false);
    }
    mContainer->setVisible(true);
    // A listener of the container may have deleted it.
    if (mContainer != nullptr)
    {
        // Integer division: 500 ms in 20 steps gives a 25 ms period. When the steps outnumber the
        // milliseconds the result is 0, which JUCE raises to 1 ms.
        startTimer(mTimeMs / mNbStep);
    }
}

void KnobMover::StopAnimation()
{
    // The copies and the container stay visible as they are, and "AnimationEnded" is not sent.
    if (mEnabled && isTimerRunning())
    {
        stopTimer();
    }
}

void KnobMover::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component != mContainer)
    {
        return;
    }
    stopTimer();
    // The copies are children of the container, so they are released while it is still being
    // deleted. Clearing the pointer afterwards keeps the destructor from calling RemoveListener on
    // it.
    DeleteCopies();
    mContainer = nullptr;
}

void KnobMover::timerCallback()
{
    if (mContainer == nullptr)
    {
        stopTimer();
        return;
    }
    // mStep counts from 0. With 10 steps, the ticks at 0 to 8 move the copies and the tick at 9
    // ends the run. With a single step the first tick ends it, and "AnimationLastStep" is not
    // sent.
    if (mStep >= mNbStep - 1)
    {
        stopTimer();
        for (const std::unique_ptr<FakeSlider>& copy : mFakeSliders)
        {
            copy->setVisible(false);
        }
        Signals::EmitCatching(GetListenerName(), "AnimationEnded", &mAnimationEnded);
        mStep = 0;
        // A slot of "AnimationEnded" may have deleted the container, so it is tested again. Hiding
        // it also takes the faded copies off the screen, as only the knob copies were hidden
        // above.
        if (mContainer != nullptr)
        {
            mContainer->setVisible(false);
        }
        return;
    }
    // Sent before the last move, at mStep 8 of 10.
    if (mStep == mNbStep - 2)
    {
        Signals::EmitCatching(GetListenerName(), "AnimationLastStep", &mAnimationLastStep);
        // A slot may have deleted the container and, with it, the copies that the loops below
        // would use.
        if (mContainer == nullptr)
        {
            return;
        }
    }
    const float steps = static_cast<float>(mNbStep);
    for (const std::unique_ptr<FakeSlider>& copy : mFakeSliders)
    {
        // Equal increments: going from 0.5 to 0.8 in 10 steps adds 0.03 per tick.
        copy->mCurrentValue += (copy->mTargetValue - copy->mStartValue) / steps;
    }
    // With 10 steps x takes 0.0, 0.1 and so on up to 0.8; for "hide" it is mirrored and falls from
    // 1.0 to 0.2.
    float x = static_cast<float>(mStep) / steps;
    if (mType == "hide")
    {
        x = 1.0f - x;
    }
    // The alpha is rounded to one of 256 levels: 0.5 becomes 128, which is then set as about
    // 0.502.
    const int alpha = std::clamp(static_cast<int>(std::lround(x * 255.0f)), 0, 255);
    for (const std::unique_ptr<FakeComponent>& copy : mFakeComponents)
    {
        copy->SetAlpha(static_cast<float>(alpha) / 255.0f, false);
    }
    // Writing mCurrentValue does not redraw anything, so this repaint is what makes the knob
    // copies appear at their new position.
    mContainer->repaint();
    ++mStep;
}
} // namespace Kestavo::JuceKestavoLib
