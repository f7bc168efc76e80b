/*
 * Turns a signal or slot name into a member signal or a registered callback on the component. A
 * signal name is tried against the built-in list and then the optional signal creator; a slot name
 * passes through built-ins, effect slots, one tooltip slot and the creator before the attribute
 * table is asked. Signals are allocated only when requested, so their members stay null until
 * then. Slot bodies capture the component's `this` and run later, when a connected signal fires,
 * so they read the component's state at that moment. The ones registered here are wrapped so that
 * an exception ends in the log.
 */
#include "DeclarativeUI/components/SmartComponent.h"
#include "lookandfeel/ColourText.h"

#include <cctype>
#include <functional>

// The built-in signals and slots of SmartComponent, created the first time GUI XML asks for
// their name. Names it does not know go to the signal creator, then to the attribute slots.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using TextSlot = std::function<void(const std::string&)>;
using IntSlot = std::function<void(int32_t)>;
using VoidSlot = std::function<void()>;

/** A slot body whose exception is logged, never thrown into the signal that called it. */
template <class... Args, class Body>
std::function<void(Args...)> Guarded(const char* name, Body body)
{
    // The lambda keeps the `name` pointer, not a copy of the characters, so the text has to
    // outlive the slot. The body is copied in and must own what it needs, because the function
    // that created it has long returned when the slot runs.
    return [name, body](Args... args)
    {
        try
        {
            body(args...);
        }
        catch (const std::exception& error)
        {
            SmartComponentDetail::LogCaught(name, error.what());
        }
        catch (...)
        {
            SmartComponentDetail::LogCaught(name, "unknown exception");
        }
    };
}

/** Colours of slots: names and hexadecimal texts (a slot has no build context). */
juce::Colour ParseSlotColour(const std::string& text)
{
    // One empty constant set serves each call, so no named constant from the XML can be resolved
    // here.
    static const BasicShared kNoConstants;
    return ParseColourValue(kNoConstants, text);
}

constexpr std::string_view kEffectSlotPrefix = "ActivateComponentFX_";
} // namespace

// Returns false when neither source knows the name. The built-in test comes first, so a creator
// cannot replace a built-in signal by reusing its name.
bool SmartComponent::CreateSignalOnDemand(const std::string& name)
{
    if (CreateBuiltInSignal(name))
    {
        return true;
    }
    return mSignalCreator != nullptr && mSignalCreator->RegisterSignalImpl(this, name);
}

// The order decides who wins when several sources could serve a name. "SetHeight" is also the
// attribute slot name for "height", but the built-in is found first and the table is not
// consulted. Attribute slots come last because they try each remaining name that starts with "Set"
// and log a warning when no attribute fits.
bool SmartComponent::CreateSlotOnDemand(const std::string& name)
{
    if (CreateBuiltInSlot(name) || CreateEffectSlot(name))
    {
        return true;
    }
    // This name does not start with "Set", so the attribute slots would refuse it; it needs a case
    // of its own.
    if (name == "TooltipDisplayOnlyParamName")
    {
        RegisterSlot<void(int32_t)>(
            name, Guarded<int32_t>("TooltipDisplayOnlyParamName",
                                   [this](int32_t n) { mTooltip.mShowOnlyParamName = n > 0; }));
        return true;
    }
    if (mSignalCreator != nullptr && mSignalCreator->RegisterSlotImpl(this, name))
    {
        return true;
    }
    return CreateAttributeSlot(name);
}

// Each name is tied to one signal member, and the member's own type gives the signature. The name
// must be matched exactly, including case.
bool SmartComponent::CreateBuiltInSignal(const std::string& name)
{
    // A signal already made is kept: the signal table points at it and a replacement would leave
    // that pointer dangling.
    auto make = [this, &name](auto& member)
    {
        using Signal = typename std::remove_reference_t<decltype(member)>::element_type;
        // A repeated request skips both allocation and registration, yet still reports success
        // because the signal exists.
        if (member == nullptr)
        {
            member = std::make_unique<Signal>();
            RegisterSignal(name, member.get());
        }
        return true;
    };
    if (name == "ComponentChanged")
        return make(mComponentChanged);
    if (name == "MouseDown")
        return make(mMouseDown);
    if (name == "MouseDownVoid")
        return make(mMouseDownVoid);
    if (name == "MouseUpVoid")
        return make(mMouseUpVoid);
    if (name == "MouseClick")
        return make(mMouseClick);
    if (name == "MouseDoubleClickVoid")
        return make(mMouseDoubleClickVoid);
    if (name == "MouseHover")
        return make(mMouseHover);
    if (name == "IsVisible")
        return make(mIsVisible);
    if (name == "IsNotVisible")
        return make(mIsNotVisible);
    if (name == "SwitchToVisible")
        return make(mSwitchToVisible);
    if (name == "SwitchToNotVisible")
        return make(mSwitchToNotVisible);
    if (name == "HeightChanged")
        return make(mHeightChanged);
    if (name == "WidthChanged")
        return make(mWidthChanged);
    if (name == "ComponentDraggedY")
        return make(mComponentDraggedY);
    if (name == "TextChanged")
        return make(mTextChanged);
    if (name == "TextChangedVoid")
        return make(mTextChangedVoid);
    if (name == "VisibilityChanged")
        return make(mVisibilityChanged);
    if (name == "IsShown")
        return make(mIsShown);
    if (name == "EnablementChanged")
        return make(mEnablementChanged);
    if (name == "NewTooltipMessage")
        return make(mNewTooltipMessage);
    return false;
}

// The three helpers below fix the slot's signature: text, int or no argument. A body given to the
// wrong helper would not compile or would register a signature that the intended signal does not
// have. Unlike signals, nothing is tested for earlier creation, so each call registers the slot
// again.
bool SmartComponent::CreateBuiltInSlot(const std::string& name)
{
    // The log names a slot only by kind: the texts the slots keep must be literals.
    auto text = [this, &name](auto body)
    {
        RegisterSlot<void(const std::string&)>(
            name, Guarded<const std::string&>("built-in text slot", body));
        return true;
    };
    auto integer = [this, &name](auto body)
    {
        RegisterSlot<void(int32_t)>(name, Guarded<int32_t>("built-in int slot", body));
        return true;
    };
    auto none = [this, &name](auto body)
    {
        RegisterSlot<void()>(name, Guarded<>("built-in slot", body));
        return true;
    };

    if (name == "SetImage")
        return text([this](const std::string& t) { SetImageFromFile("image", t); });
    if (name == "SetBackgroundImage" || name == "SetBackgroundImageHover")
    {
        // The key is worked out now and copied into the body, because `name` is only a reference
        // to the caller's string and may be gone when the slot runs.
        const std::string imageKey = name == "SetBackgroundImage" ? "bg-image" : "bg-image-hover";
        return text(
            [this, imageKey](const std::string& t)
            {
                if (t.empty())
                {
                    RemoveImage(imageKey);
                }
                else
                {
                    SetImage(imageKey, t, true);
                }
                // The component's background is set separately from the cached images, so it has
                // to be fetched again after "bg-image" was replaced or removed. A change of the
                // hover image leaves the current background alone.
                if (imageKey == "bg-image")
                {
                    SetBackgroundImage(GetImageFromCache("bg-image"), false);
                }
                repaint();
            });
    }
    if (name == "SetBackgroundAndHoverImages")
        return text(
            [this](const std::string& t)
            {
                if (t.empty())
                {
                    RemoveImage("bg-image");
                    RemoveImage("bg-image-hover");
                }
                else
                {
                    SetBackgroundAndHoverImages(t);
                }
                // Runs after both branches, so the background follows the cache whether the images
                // were removed or replaced.
                SetBackgroundImage(GetImageFromCache("bg-image"), false);
            });
    if (name == "UpdateOnColorChanged")
        return none([this] { UpdateOnColorChanged(); });
    if (name == "SetText")
        return text([this](const std::string& t) { SetText(t); });
    if (name == "SetTextUpperCase")
        return text(
            [this](const std::string& t)
            {
                std::string upper = t;
                for (char& c : upper)
                {
                    // std::toupper is undefined for negative values other than EOF, and char may
                    // be signed, so each byte goes through unsigned char first.
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                SetText(upper);
            });
    if (name == "SetTextColor")
        return text(
            [this](const std::string& t)
            {
                SetTextColour(ParseSlotColour(t));
                repaint();
            });
    if (name == "SetTextDisableColor")
        return text(
            [this](const std::string& t)
            {
                mDisabledLook.SetTextColour(ParseSlotColour(t));
                repaint();
            });
    if (name == "SetBackgroundColor")
        return text(
            [this](const std::string& t)
            {
                SetBackgroundColour(ParseSlotColour(t));
                repaint();
            });
    if (name == "SetBorderColor")
        return text(
            [this](const std::string& t)
            {
                SetBorderColour(ParseSlotColour(t));
                repaint();
            });
    if (name == "DisplayBorder")
        return integer(
            [this](int32_t n)
            {
                SetBorder(n > 0);
                repaint();
            });
    if (name == "SetForegroundColor")
        return text(
            [this](const std::string& t)
            {
                GetForeground().SetColour(ParseSlotColour(t));
                repaint();
            });
    // The text is ignored; the parameter exists so that a signal carrying a string can be
    // connected. The "Void" variants below do the same for signals without arguments.
    if (name == "OpenComponent")
        return text([this](const std::string&) { ShowComponent(); });
    if (name == "CloseComponent")
        return text([this](const std::string&) { HideComponent(); });
    if (name == "OpenComponentVoid")
        return none([this] { ShowComponent(); });
    if (name == "CloseComponentVoid")
        return none([this] { HideComponent(); });
    // A visible component passes 1, which hides it, and a hidden one passes 0, which shows it.
    // This is the same meaning the "hide" attribute gives to HideOrShow.
    if (name == "OpenOrCloseVoid")
        return none([this] { HideOrShow(isVisible() ? 1 : 0); });
    if (name == "OpenOrClose")
        return integer([this](int32_t n) { ShowOrHide(n); });
    if (name == "CloseOrOpen")
        return integer([this](int32_t n) { HideOrShow(n); });
    if (name == "SetHeight")
        return integer([this](int32_t n) { SetHeight(n); });
    if (name == "SetWidth")
        return integer([this](int32_t n) { SetWidth(n); });
    if (name == "SimulateMouseClick")
        return none(
            [this]
            {
                // The mouseDown handler can run code that deletes this component. The checker
                // notices the deletion, and mouseUp is then skipped instead of being called on a
                // dead object.
                const juce::Component::BailOutChecker checker(this);
                const juce::MouseEvent event = SynthesizedMouseEventOn(*this);
                mouseDown(event);
                if (!checker.shouldBailOut())
                {
                    mouseUp(event);
                }
            });
    if (name == "SimulateMouseDown")
        return none([this] { mouseDown(SynthesizedMouseEventOn(*this)); });
    if (name == "SimulateMouseUp")
        return none([this] { mouseUp(SynthesizedMouseEventOn(*this)); });
    if (name == "SimulateMouseHover")
        return integer(
            [this](int32_t n)
            {
                const juce::Component::BailOutChecker checker(this);
                if (n > 0)
                {
                    mouseEnter(SynthesizedMouseEventOn(*this));
                }
                else
                {
                    mouseExit(SynthesizedMouseEventOn(*this));
                }
                // The enter or exit handler may have deleted the component, so this test has to
                // stand before the first member access that follows.
                if (checker.shouldBailOut())
                {
                    return;
                }
                mForcedHover = n > 0;
                if (mRepaintsOnMouseActivity)
                {
                    repaint();
                }
            });
    if (name == "SetEnabled")
        return integer([this](int32_t n) { setEnabled(n > 0); });
    // Mirror of SetEnabled: 1 disables, while 0 and negative numbers enable.
    if (name == "SetDisabled")
        return integer([this](int32_t n) { setEnabled(n < 1); });
    if (name == "SetEnabledVoid")
        return none([this] { setEnabled(true); });
    if (name == "SetDisabledVoid")
        return none([this] { setEnabled(false); });
    // Maps the integer range 0 to 255 onto 0.0 to 1.0: 255 gives full opacity and 51 gives 0.2. No
    // clamping happens here.
    if (name == "SetAlpha")
        return integer([this](int32_t n)
                       { SetAlpha(static_cast<float>(n) * (1.0f / 255.0f), false); });
    // The first flag is for the component itself, the second for its children. This slot switches
    // both together; the next two leave the children clickable whatever the number is.
    if (name == "SetInterceptMouseClick")
        return integer([this](int32_t n) { setInterceptsMouseClicks(n > 0, n > 0); });
    if (name == "SetInterceptMouseClickAllowClickOnChildren")
        return integer([this](int32_t n) { setInterceptsMouseClicks(n > 0, true); });
    // Inverted input: 0 makes the component take clicks and any other number, negative ones
    // included, lets them pass.
    if (name == "SetNotInterceptMouseClickAllowClickOnChildren")
        return integer([this](int32_t n) { setInterceptsMouseClicks(n == 0, true); });
    if (name == "SetUnderlined")
        return integer(
            [this](int32_t n)
            {
                GetTextPart().SetUnderline(n > 0);
                repaint();
            });
    return false;
}

// Accepts the prefix followed by a one-based effect number, such as "ActivateComponentFX_2" for
// the second effect. Returning false is no error; it lets CreateSlotOnDemand try its later
// sources. The effects must exist before the slot is requested, since the number is checked
// against their count.
bool SmartComponent::CreateEffectSlot(const std::string& name)
{
    if (mEffects == nullptr || name.compare(0, kEffectSlotPrefix.size(), kEffectSlotPrefix) != 0)
    {
        return false;
    }
    const std::string digits = name.substr(kEffectSlotPrefix.size());
    // Nine digits give at most 999999999, which fits a 32-bit size_t, so the loop below cannot
    // overflow. Refusing a leading zero rules out 0 and leaves one spelling per effect: "2" is
    // accepted, "02" is not.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0')
    {
        return false;
    }
    size_t number = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        // For "12" the value goes from 0 to 1 and then to 1 * 10 + 2 = 12.
        number = number * 10 + static_cast<size_t>(c - '0');
    }
    if (number < 1 || number > mEffects->Size())
    {
        return false;
    }
    // The body keeps the number rather than a pointer to the effect and looks it up on each call,
    // so it tolerates effects that were removed or exchanged after registration.
    RegisterSlot<void(int32_t)>(
        name, Guarded<int32_t>("ActivateComponentFX",
                               [this, number](int32_t n)
                               {
                                   if (mEffects != nullptr)
                                   {
                                       if (ComponentFX* fx = mEffects->Get(number - 1))
                                       {
                                           // Has to be read before SetActive, otherwise the change
                                           // from inactive to active could not be recognised.
                                           const bool wasActive = fx->IsActive();
                                           fx->SetActive(n > 0);
                                           // Only a real switch-on drops the cached image, so the
                                           // effect does not start from an old picture. Sending 1
                                           // twice drops it once; sending 0 keeps it.
                                           if (!wasActive && n > 0)
                                           {
                                               fx->DropCachedImage();
                                           }
                                       }
                                   }
                                   repaint();
                               }));
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
