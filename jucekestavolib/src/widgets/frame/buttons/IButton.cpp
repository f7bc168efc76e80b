/*
 * Keeps a button's on/off state and ties it to mouse input, an optional parameter, signals, slots
 * and drawing. Presses, slots and parameter changes meet in SetToggleState, which stores the
 * state, writes the parameter value if bound, then tells signals and listeners and repaints.
 * UpdateViewFromModel takes the opposite direction and raises a flag so that the value is not
 * written back. SetAttributes must run before the state is mapped to values or effects that differ
 * from the defaults. Painting and hit testing then pick looks and images from the stored state.
 */
#include "widgets/frame/buttons/IButton.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kActivePrefix = "active-";
constexpr const char* kHoverActivePrefix = "hover-active-";
constexpr const char* kDisableActivePrefix = "disable-active-";
// These strings are both the XML attribute names and the keys under which SetAttributes stores the
// images, so the HasImage lookups while painting and hit testing depend on the same spelling.
constexpr const char* kActiveImage = "active-bg-image";
constexpr const char* kHoverActiveImage = "hover-active-bg-image";
constexpr const char* kDisableActiveImage = "disable-active-bg-image";
} // namespace

// The unbound form passes no generator and an empty parameter list, so IsBound stays false: the
// state is then kept here alone and mParameterId keeps its initial 0xFFFFFFFF.
IButton::IButton(const std::string& name)
    : ButtonBase(name)
    , IViewControlled(nullptr, std::vector<int32_t>{}, this)
    , mActiveLook(name + "_active")
    , mHoverActiveLook(name + "_hover_active")
    , mDisableActiveLook(name + "_disable_active")
{
    InitLooks();
}

IButton::IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator& generator,
                 uint32_t parameterId)
    : ButtonBase(name)
    , IViewControlled(&generator, static_cast<int32_t>(parameterId), this)
    , mActiveLook(name + "_active")
    , mHoverActiveLook(name + "_hover_active")
    , mDisableActiveLook(name + "_disable_active")
{
    InitLooks();
    // A bound button without a controller would pass for an unbound one later on, so construction
    // fails here instead. The parameter id is stored once this check has passed.
    if (!HasControllers())
    {
        KESTAVO_THROW("[IButton] " + name + ": no controller for param_id " +
                      std::to_string(parameterId));
    }
    mParameterId = parameterId;
}

IButton::~IButton() = default;

// The button has one parameter at most, so entry 0 is the whole binding. The pointer stays owned
// by the entry; callers must handle null for an unbound button.
DeclarativeUI::IParameterController* IButton::GetController() const
{
    if (GetEntryCount() == 0)
    {
        return nullptr;
    }
    return GetEntry(0).mController.get();
}

MidiAssignable& IButton::GetMidiAssignable()
{
    // An unbound button has no entry to ask, so it answers with its own member, and callers get a
    // valid reference in both cases.
    if (!IsBound())
    {
        return mUnboundAssignable;
    }
    return IViewControlled::GetMidiAssignable(-1);
}

void IButton::SetMonostable(bool monostable)
{
    if (monostable != mMonostable)
    {
        mMonostable = monostable;
        repaint();
    }
}

void IButton::InitLooks()
{
    // The active look inherits what it does not set from the normal look, the hovered and
    // disabled active looks from the active one.
    mActiveLook.SetParentDrawable(&GetNormalLook());
    // The parents form a chain: a property set neither on the hovered active look nor on the
    // active look comes from the normal look. The chain holds pointers to members of this object,
    // so the looks must stay where they are.
    mHoverActiveLook.SetParentDrawable(&mActiveLook);
    mDisableActiveLook.SetParentDrawable(&mActiveLook);
    for (ADrawable* look : {&mActiveLook, &mHoverActiveLook, &mDisableActiveLook})
    {
        look->SetRepaintHandler(this);
    }
}

// A disabled button still takes mouse input when it was told to react while disabled. The mouse
// handlers and the learn overlay share this test.
bool IButton::Reacts() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

void IButton::mouseEnter(const juce::MouseEvent& event)
{
    if (Reacts())
    {
        SmartComponent::mouseEnter(event);
    }
}

void IButton::mouseExit(const juce::MouseEvent& event)
{
    if (Reacts())
    {
        SmartComponent::mouseExit(event);
    }
}

void IButton::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      if (DeclarativeUI::IParameterController* controller = GetController())
                      {
                          // The controller sees the touch before the state changes. When it
                          // answers true, the press is its own: nothing toggles, and the
                          // remembered answer makes mouseUp ignore the matching release too.
                          mPressTaken =
                              controller->NotifyTouched(event.mods.isRightButtonDown(), false);
                          if (mPressTaken)
                          {
                              return;
                          }
                      }
                      else
                      {
                          // Without a controller nobody can claim the press, so the answer left by
                          // an earlier press is cleared; otherwise mouseUp could skip this
                          // release.
                          mPressTaken = false;
                      }
                      if (mMonostable)
                      {
                          // Set before the state changes, because signals and listeners run inside
                          // SetToggleState and may hide the button; ReleaseIfGone then already
                          // knows that it is held.
                          mHeldDown = true;
                          SetToggleState(true);
                      }
                      else if (GetPressClick())
                      {
                          // With the press option the toggle happens here and mouseUp leaves the
                          // state alone; without it the roles swap. Either way one click toggles
                          // once.
                          SetToggleState(!mToggleState);
                      }
                      SmartComponent::mouseDown(event);
                  });
}

// Finishes what mouseDown began: a monostable button goes off, and one that toggles on release
// flips now. The position is not checked, so letting go outside the button counts as well.
void IButton::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      if (!Reacts() || mPressTaken)
                      {
                          return;
                      }
                      if (mMonostable)
                      {
                          mHeldDown = false;
                          SetToggleState(false);
                      }
                      else if (!GetPressClick())
                      {
                          SetToggleState(!mToggleState);
                      }
                      SmartComponent::mouseUp(event);
                  });
}

void IButton::parentHierarchyChanged()
{
    ButtonBase::parentHierarchyChanged();
    ReleaseIfGone();
}

void IButton::visibilityChanged()
{
    ButtonBase::visibilityChanged();
    ReleaseIfGone();
}

// Stands in for the release that a held monostable button misses when it leaves the screen. Both
// the hierarchy and the visibility callback lead here, and the call does nothing unless the button
// is held and no longer showing.
void IButton::ReleaseIfGone()
{
    if (!mHeldDown || isShowing())
    {
        return;
    }
    GuardCallback("ReleaseIfGone",
                  [this]
                  {
                      // Cleared first, so that a nested call caused by the state change finds
                      // nothing held. A mouseUp that still arrives later sets false again, which
                      // SetToggleState ignores.
                      mHeldDown = false;
                      SetToggleState(false);
                  });
}

void IButton::SetToggleState(bool state)
{
    // Setting the present state again writes no value and fires no signal. This also ends the loop
    // when a parameter write comes back through UpdateViewFromModel with the same state.
    if (state == mToggleState)
    {
        return;
    }
    // Stored before the parameter is written, so code called back during the write or from a
    // signal already reads the new state.
    mToggleState = state;
    if (IsBound() && !mUpdatingFromModel)
    {
        SetAllValues(GetValueForState(state), true);
    }
    // The order is fixed: the integer signal, then the on or off signal, then the listeners, then
    // the repaint. A false answer from one step ends the method at once, without touching the
    // button again.
    if (!FireSignal(mToggleStateChanged, static_cast<int32_t>(state ? 1 : 0)))
    {
        return;
    }
    if (!(state ? FireSignal(mToggledOn) : FireSignal(mToggledOff)))
    {
        return;
    }
    if (!NotifyListeners("onSmartComponentStateChanged",
                         [this](DeclarativeUI::ISmartComponentListener& listener)
                         { listener.onSmartComponentStateChanged(this); }))
    {
        return;
    }
    repaint();
}

float IButton::GetValueForState(bool state)
{
    // With active 1, inactive 0 and no inversion, on writes 1 and off writes 0. With inversion, on
    // equals mInvert and writes 0, while off writes 1.
    return state == mInvert ? mInactiveValue : mActiveValue;
}

bool IButton::GetStateFromParam(int32_t)
{
    // One controller: index −1 and 0 both name it.
    const DeclarativeUI::IParameterController* controller = GetController();
    if (controller == nullptr)
    {
        return mToggleState;
    }
    // The inverse of GetValueForState. With active 1 and inversion, a value of 0 gives false !=
    // true, so the button is on. The comparison is exact: without inversion, 0.5 counts as off,
    // just like the inactive value.
    return (controller->GetValue() == mActiveValue) != mInvert;
}

// Signals, listeners and the repaint still run for a change that comes from the parameter; only
// the write back is left out. A composition that overrides GetStateFromParam to return the present
// state therefore sees no change here.
void IButton::UpdateViewFromModel(int32_t parameterId)
{
    if (!IsBound())
    {
        return;
    }
    mUpdatingFromModel = true;
    try
    {
        SetToggleState(GetStateFromParam(parameterId < 0 ? -1 : 0));
    }
    catch (...)
    {
        // Without this reset an exception would leave the flag raised, and later clicks would no
        // longer reach the parameter.
        mUpdatingFromModel = false;
        throw;
    }
    mUpdatingFromModel = false;
}

// SetToggleState fires on changes only, so the starting state is announced once here to whatever
// was connected during loading, in the same order as for a change.
void IButton::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    if (!FireSignal(mToggleStateChanged, static_cast<int32_t>(mToggleState ? 1 : 0)))
    {
        return;
    }
    if (mToggleState)
    {
        FireSignal(mToggledOn);
    }
    else
    {
        FireSignal(mToggledOff);
    }
}

// The signals stay null until they are requested by name. The button owns each one and registers a
// raw pointer to it; names it does not know go to the base class.
bool IButton::CreateSignalOnDemand(const std::string& name)
{
    if (name == "ToggledOn")
    {
        mToggledOn = std::make_unique<VoidSignal>();
        RegisterSignal(name, mToggledOn.get());
        return true;
    }
    if (name == "ToggledOff")
    {
        mToggledOff = std::make_unique<VoidSignal>();
        RegisterSignal(name, mToggledOff.get());
        return true;
    }
    if (name == "ToggleStateChanged")
    {
        mToggleStateChanged = std::make_unique<IntSignal>();
        RegisterSignal(name, mToggleStateChanged.get());
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool IButton::CreateSlotOnDemand(const std::string& name)
{
    // Wraps a slot body so that a standard exception is logged with the button and slot name
    // instead of reaching the caller. Name and body are captured by copy, since the slot outlives
    // this call.
    const auto guarded = [this, name](auto body)
    {
        return [this, name, body](auto... args)
        {
            try
            {
                body(args...);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[IButton] ", getName().toStdString(), ": slot ",
                          name, " failed: ", error.what());
            }
        };
    };
    if (name == "SwitchOn")
    {
        RegisterSlot<void()>(name, guarded([this] { SetToggleState(true); }));
        return true;
    }
    if (name == "SwitchOff")
    {
        RegisterSlot<void()>(name, guarded([this] { SetToggleState(false); }));
        return true;
    }
    if (name == "SetToggleState")
    {
        // Values above 0 switch on; 0 and negative numbers switch off.
        RegisterSlot<void(int32_t)>(name, guarded([this](int32_t v) { SetToggleState(v > 0); }));
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

void IButton::SetAttributes(const XmlNode* node, const XmlNode* style,
                            DeclarativeUI::SShared& shared)
{
    // The base class goes first: the effect flags further down are taken from the effect stack as
    // it stands after this call.
    SmartComponent::SetAttributes(node, style, shared);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string name = getName().toStdString();

    mMonostable = ReadBoolAttribute("monostable", node, style, mMonostable, constants);
    SetPressClick(ReadBoolAttribute("trig-on-mouse-down", node, style, GetPressClick(), constants));

    if (const DeclarativeUI::IParameterController* controller = GetController())
    {
        mInvert = ReadBoolAttribute("invert", node, style, mInvert, constants);
        const size_t count = controller->GetItemCount();
        if (controller->IsDiscrete() && count > 0)
        {
            constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
            // Item indexes become normalized values by dividing by the last index. With 5 items
            // last is 4, so index 4 gives 1.0 and index 3 gives 0.75. With a single item both
            // values are set to 0, which avoids dividing by zero and ends in the exception at the
            // bottom.
            const int32_t last = static_cast<int32_t>(count - 1);
            const int32_t active = ReadOptionalNumberAttribute<int32_t>(
                "active-discrete-value", node, style, last, kMax, &constants);
            const int32_t inactive = ReadOptionalNumberAttribute<int32_t>(
                "inactive-discrete-value", node, style, 0, kMax, &constants);
            mActiveValue = last == 0 ? 0.0f : static_cast<float>(active) / static_cast<float>(last);
            mInactiveValue =
                last == 0 ? 0.0f : static_cast<float>(inactive) / static_cast<float>(last);
        }
        else
        {
            constexpr float kMax = std::numeric_limits<float>::max();
            mActiveValue = ReadOptionalNumberAttribute<float>("active-value", node, style,
                                                              mActiveValue, kMax, &constants);
            mInactiveValue = ReadOptionalNumberAttribute<float>("inactive-value", node, style,
                                                                mInactiveValue, kMax, &constants);
        }
    }

    const std::pair<const char*, ADrawable*> looks[] = {
        {kActivePrefix, &mActiveLook},
        {kHoverActivePrefix, &mHoverActiveLook},
        {kDisableActivePrefix, &mDisableActiveLook}};
    for (const auto& [prefix, look] : looks)
    {
        if (HasAttributeInNodeOrStyle(prefix, node, style))
        {
            look->InitFromXML(node, style, shared, prefix, false);
        }
    }

    for (const char* key : {kActiveImage, kDisableActiveImage, kHoverActiveImage})
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(key, node, style);
        if (attribute == nullptr)
        {
            continue;
        }
        const std::string path = shared.ResolveConstant(AttributeText(attribute));
        if (!SetImage(key, path, true))
        {
            KESTAVO_THROW("Can't find image " + path + " for component " + name);
        }
    }

    // Records which effects run in each state, for PrePaint to apply. The off state keeps the
    // present setting, and the on state uses it as the default. Attribute numbers start at 1, so
    // the effect at index 0 reads "active-fx1-on".
    if (DeclarativeUI::ComponentFXStack* effects = GetEffectStack())
    {
        mInactiveEffects.assign(effects->Size(), 0);
        mActiveEffects.assign(effects->Size(), 0);
        for (size_t i = 0; i < effects->Size(); ++i)
        {
            const bool enabled = effects->Get(i)->IsActive();
            mInactiveEffects[i] = enabled ? 1 : 0;
            const std::string key = "active-fx" + std::to_string(i + 1) + "-on";
            mActiveEffects[i] = ReadBoolAttribute(key, node, style, enabled, constants) ? 1 : 0;
        }
    }

    mAlphaHitTest = ReadBoolAttribute("alpha-hit-test", node, style, mAlphaHitTest, constants);
    mAlphaHitThreshold = ReadOptionalNumberAttribute<float>(
        "alpha-hit-test-threshold", node, style, mAlphaHitThreshold,
        std::numeric_limits<float>::max(), &constants);
    // Must follow the loading of the images above: without an active image the alpha test is
    // switched off, whatever the attribute says.
    if (!HasImage(kActiveImage))
    {
        mAlphaHitTest = false;
    }

    // With equal values GetStateFromParam could not tell the two states apart. An unbound button
    // writes no value, so it is not checked.
    if (IsBound() && !(mActiveValue != mInactiveValue))
    {
        KESTAVO_THROW("[IButton] " + name +
                      ": active-value and inactive-value cannot be the same.");
    }
}

const AttributeList& IButton::GetClassAttributeList()
{
    // Built on the first call and shared afterwards; the language makes the initialization of this
    // static thread-safe. The base table is copied, so the entries added here leave it unchanged.
    static const AttributeList table = []
    {
        using B = IButton;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("ibutton");
        list.AddPrefixedAttributes(kActivePrefix, AttributeList::LocateMember(&B::mActiveLook),
                                   ADrawable::GetClassAttributeList());
        list.AddPrefixedAttributes(kHoverActivePrefix,
                                   AttributeList::LocateMember(&B::mHoverActiveLook),
                                   ADrawable::GetClassAttributeList());
        list.AddPrefixedAttributes(kDisableActivePrefix,
                                   AttributeList::LocateMember(&B::mDisableActiveLook),
                                   ADrawable::GetClassAttributeList());
        list.AddBoolAccessors<B>(
            "monostable", false, [](const B& b) { return b.IsMonostable(); },
            [](B& b, bool monostable) { b.SetMonostable(monostable); });
        for (const char* image : {kActiveImage, kHoverActiveImage, kDisableActiveImage})
        {
            list.AddStringAttribute<B>(image);
        }
        list.AddBoolAccessors<B>(
            "trig-on-mouse-down", false, [](const B& b) { return b.GetTrigOnMouseDown(); },
            [](B& b, bool press) { b.SetTrigOnMouseDown(press); });
        return list;
    }();
    return table;
}

ADrawable& IButton::GetCurrentDrawable()
{
    if (!mToggleState)
    {
        return SmartComponent::GetCurrentDrawable();
    }
    // Disabled wins over hovered: a disabled button under the mouse shows the disabled active
    // look.
    if (!isEnabled())
    {
        return mDisableActiveLook;
    }
    return IsHovered() ? mHoverActiveLook : mActiveLook;
}

std::string IButton::GetCurrentBackgroundImagePath()
{
    // Returns an image key and falls back step by step. A disabled button that is on but has just
    // "active-bg-image" gets that one; with no active image at all it goes on to the images of the
    // off state. The final "bg-image" is returned unchecked, so callers must test the image.
    if (mToggleState)
    {
        if (!isEnabled() && HasImage(kDisableActiveImage))
        {
            return kDisableActiveImage;
        }
        if (IsHovered() && HasImage(kHoverActiveImage))
        {
            return kHoverActiveImage;
        }
        if (HasImage(kActiveImage))
        {
            return kActiveImage;
        }
    }
    if (!isEnabled() && HasImage("disable-bg-image"))
    {
        return "disable-bg-image";
    }
    if (IsHovered() && HasImage("bg-image-hover"))
    {
        return "bg-image-hover";
    }
    return "bg-image";
}

void IButton::PrePaint()
{
    DeclarativeUI::ComponentFXStack* effects = GetEffectStack();
    if (effects == nullptr)
    {
        return;
    }
    const std::vector<uint8_t>& wanted = mToggleState ? mActiveEffects : mInactiveEffects;
    // Both bounds are needed: the vectors are empty until SetAttributes fills them, and the stack
    // may differ in size from what was recorded.
    for (size_t i = 0; i < wanted.size() && i < effects->Size(); ++i)
    {
        DeclarativeUI::ComponentFX* fx = effects->Get(i);
        const bool on = wanted[i] != 0;
        // An effect that goes from off to on drops its cached image, so that it does not show a
        // picture made before it was switched off.
        if (on && on != fx->IsActive())
        {
            fx->DropCachedImage();
        }
        fx->SetActive(on);
    }
}

void IButton::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    // While a learn mode is on, the bound button is tinted with the overlay colour over its
    // current image, or over its current look's outline when it shows no image.
    if (!Reacts() || !IsBound() || !GetMidiAssignable().PaintLearnOverlay(g))
    {
        return;
    }
    const juce::Image image = GetImageFromCache(GetCurrentBackgroundImagePath());
    if (!image.isValid())
    {
        const juce::Path outline = GetCurrentDrawable().GetOutline().ToPath();
        if (!outline.isEmpty() && !g.getClipBounds().isEmpty())
        {
            g.fillPath(outline);
        }
        return;
    }
    // The last argument makes JUCE use the image's alpha as a mask filled with the current colour,
    // so the tint follows the shape of the image rather than the full rectangle.
    g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                true);
}

void IButton::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Runs after the base layout so that the active looks take over the normal look's new bounds;
    // otherwise switching the state could move or resize the drawing.
    const juce::Rectangle<float> bounds = GetNormalLook().FindBounds();
    mActiveLook.SetBounds(bounds);
    mHoverActiveLook.SetBounds(bounds);
    mDisableActiveLook.SetBounds(bounds);
}

// Chooses the image for the alpha test from the on and enabled states; hovering plays no part. If
// the chosen key has no image, "bg-image" is used.
std::string IButton::HitTestImageKey() const
{
    const bool disabled = !isEnabled();
    std::string key;
    if (mToggleState)
    {
        key = disabled ? kDisableActiveImage : kActiveImage;
    }
    else
    {
        key = disabled && HasImage("disable-bg-image") ? "disable-bg-image" : "bg-image";
    }
    return HasImage(key) ? key : "bg-image";
}

juce::Colour IButton::HitTestFillColour()
{
    const bool disabled = !isEnabled();
    ADrawable& look = mToggleState ? (disabled ? mDisableActiveLook : mActiveLook)
                                   : (disabled ? GetDisabledLook() : GetNormalLook());
    return look.GetBackground().GetColour();
}

bool IButton::hitTest(int x, int y)
{
    const bool inside = getLocalBounds().contains(x, y) && juce::Component::hitTest(x, y);
    // Points outside end here, so the divisions below never see a zero width or height: an empty
    // rectangle contains no point.
    if (!UsesAlphaHitTest() || !inside)
    {
        return inside;
    }
    const juce::Image image = GetImageFromCache(HitTestImageKey());
    if (image.isValid())
    {
        // Scales the point to image pixels: on a button 100 wide with an image 200 wide, x = 30
        // reads column 60. The default threshold is 64/255, about 0.25, so a pixel with alpha 0.2
        // misses and one exactly at the threshold hits.
        const int px = static_cast<int>(static_cast<double>(x) * image.getWidth() / getWidth());
        const int py = static_cast<int>(static_cast<double>(y) * image.getHeight() / getHeight());
        float alpha = 0.0f;
        if (px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight())
        {
            alpha = image.getPixelAt(px, py).getFloatAlpha();
        }
        return alpha >= mAlphaHitThreshold;
    }
    // Without a valid image the background colour of the look decides for the whole area. The
    // threshold is not used here: any alpha above zero is a hit.
    return HitTestFillColour().getAlpha() != 0;
}
} // namespace Kestavo::JuceKestavoLib
