/*
 * Drives a button with an on and an off state, and picks its texts, colours, effects and image
 * from that state. Mouse handlers and slots reach `ApplyToggleState` through `SetToggleState`; it
 * swaps texts and colours first, then stores `mState`, then fires signals and tells the listeners.
 * Slots may delete the button on the way, so a bail-out check or a returned false ends the work
 * before another member is touched. Painting chooses an image by state, hover and enablement,
 * while `hitTest` looks at the state alone. `UpdateAfterChildrenLoading` records the loaded
 * colours as the inactive ones that later state changes go back to.
 */
#include "widgets/frame/buttons/Button.h"

#include "CLog.h"
#include "graphics/KestavoImageManager.h"

#include <algorithm>
#include <cmath>

// The button's state, mouse, signals, slots and painting. Its attributes and table are in
// ButtonAttributes.cpp, the icon label and the switch in ButtonIcon.cpp.

namespace Kestavo::JuceKestavoLib
{
namespace
{
const juce::Colour kOpaqueBlack(0xFF000000u);

// The test is case-sensitive, so "icon.SVG" does not match. The length is checked first because
// `size() - 4` would wrap around for a shorter path.
bool EndsWithSvg(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

// Stops at the first pixel with any alpha, so only a fully transparent image costs a complete
// scan. An image without pixels counts as transparent.
bool ImageIsFullyTransparent(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            if (data.getPixelColour(x, y).getAlpha() != 0)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

Button::ButtonAH::ButtonAH(Button& owner)
    : DeclarativeUI::SmartComponentAH(owner, juce::AccessibilityRole::button)
{
}

Button::Button(const std::string& name, bool toggle)
    : ButtonBase(name)
    , mToggle(toggle)
{
}

Button::~Button() = default;

bool Button::Reacts() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

// With neither flag set every click passes; with both set none does.
bool Button::PassesClickFilter(const juce::MouseEvent& event) const
{
    const bool right = event.mods.isRightButtonDown();
    return (!mRightClickOnly || right) && (!mLeftClickOnly || !right);
}

bool Button::IsReleasedOver(const juce::MouseEvent& event)
{
    // A touch counts as released over the button wherever the finger lifts.
    if (IsHovered() || event.source.isTouch())
    {
        return true;
    }
    // The mouse source's own over test (what isMouseOver reads) is the release point inside the
    // component: events made by code carry the point only.
    const juce::Point<float> point =
        event.eventComponent == this ? event.position : event.getEventRelativeTo(this).position;
    const juce::Point<int> pixel = point.toInt();
    // `hitTest` has the last word, so a release on a part that the image leaves transparent is not
    // over the button.
    return getLocalBounds().contains(pixel) && hitTest(pixel.x, pixel.y);
}

bool Button::IsDebugModeClick(const juce::MouseEvent& event) const
{
    return IsDebugMode() && event.mods.isAltDown();
}

// Such a click still reaches the base class on release, but `HandleButtonRelease` does not toggle
// the button for it.
bool Button::IsDeveloperClick(const juce::MouseEvent& event) const
{
    return IsDebugModeClick(event) || (IsDebugSelected() && event.mods.isShiftDown());
}

// Drops the result that tells whether the button survived, so a caller that goes on using the
// button needs its own `BailOutChecker`.
void Button::SetToggleState(bool state)
{
    ApplyToggleState(state);
}

void Button::ApplyFxVisibility(bool state)
{
    DeclarativeUI::ComponentFXStack* effects = GetEffectStack();
    if (effects == nullptr)
    {
        return;
    }
    // Entry i belongs to effect i, with `first` for off and `second` for on. Surplus entries or
    // effects are left alone.
    for (size_t i = 0; i < mFxVisibility.size() && i < effects->Size(); ++i)
    {
        DeclarativeUI::ComponentFX* fx = effects->Get(i);
        const bool visible = state ? mFxVisibility[i].second : mFxVisibility[i].first;
        // An effect that comes back after being inactive may hold an image of the button's former
        // look, so the cache is dropped before it is switched on.
        if (visible && !fx->IsActive())
        {
            fx->DropCachedImage();
        }
        fx->SetActive(visible);
    }
}

// Must run only when the state really changes. Switching on saves the text now shown as the
// inactive one, so a second call with true would save the active text in its place and lose the
// original.
void Button::SwapTexts(bool state)
{
    const auto swapLabel = [this, state]
    {
        if (!state)
        {
            SetText(mInactiveText);
            return;
        }
        // With "Mute" shown and "Muted" as the active text, switching on saves "Mute" and shows
        // "Muted"; switching off puts "Mute" back.
        mInactiveText = GetText();
        SetText(mActiveText);
    };
    const auto swapIcon = [this, state](std::string& inactive, const std::string& active)
    {
        if (!state)
        {
            mIcon.mText = inactive;
        }
        else
        {
            inactive = mIcon.mText;
            mIcon.mText = active;
        }
        // An empty text means no icon, so presence is worked out again before the layout that
        // depends on it.
        mIcon.mPresent = !mIcon.mText.empty();
        UpdateIconLayout();
    };
    // When the icon has its own active text, label and icon are swapped separately. Without one,
    // the active text goes to the icon if there is one, and to the label otherwise.
    if (!mActiveIconText.empty())
    {
        if (!mActiveText.empty())
        {
            swapLabel();
        }
        if (mIcon.mPresent)
        {
            swapIcon(mInactiveIconText, mActiveIconText);
        }
    }
    else if (!mActiveText.empty())
    {
        if (mIcon.mPresent)
        {
            swapIcon(mInactiveText, mActiveText);
        }
        else
        {
            swapLabel();
        }
    }
}

// Takes the state as an argument because `ApplyToggleState` calls it before `mState` is updated.
// The normal look is changed only when state colours were given.
void Button::ApplyTextColours(bool state)
{
    if (mTextColoursGiven)
    {
        GetNormalLook().SetTextColour(state ? mTextColourActive : mTextColourInactive);
    }
    // Without a plain hover colour the hover look is left alone, even if a hover colour for the on
    // state is set.
    if (mTextColourHover == kUnsetButtonColourValue)
    {
        return;
    }
    const bool enabled = isEnabled();
    // In the on state of an enabled button its own hover colour wins, then the active colour, then
    // the plain hover colour. A disabled button that is off keeps the hover look it had.
    if (mTextColourHoverActive != kUnsetButtonColourValue && enabled && state)
    {
        GetHoverLook().SetTextColour(mTextColourHoverActive);
    }
    else if (mTextColoursGiven && state)
    {
        GetHoverLook().SetTextColour(mTextColourActive);
    }
    else if (enabled)
    {
        GetHoverLook().SetTextColour(mTextColourHover);
    }
}

// Follows the same order of precedence as `ApplyTextColours`, for the border.
void Button::ApplyBorderColours(bool state)
{
    if (mBorderColoursGiven)
    {
        GetNormalLook().SetBorderColour(state ? mBorderActive : mBorderInactive);
    }
    if (mBorderHover == kUnsetButtonColourValue)
    {
        return;
    }
    const bool enabled = isEnabled();
    if (mBorderHoverActive != kUnsetButtonColourValue && enabled && state)
    {
        GetHoverLook().SetBorderColour(mBorderHoverActive);
    }
    else if (mBorderColoursGiven && state)
    {
        GetHoverLook().SetBorderColour(mBorderActive);
    }
    else if (enabled)
    {
        GetHoverLook().SetBorderColour(mBorderHover);
    }
}

void Button::ApplyBackgroundColours(bool state)
{
    if (!mBackgroundColoursGiven)
    {
        return;
    }
    SetBackgroundColour(state ? mBackgroundActive : mBackgroundInactive);
    // The hover colour of the off state has to be read before `SetHoverColour` below replaces it,
    // and only once: a later capture could pick up the colour set for the on state.
    if (!mHoverCaptured)
    {
        const FilledDrawable& hover = GetHoverLook().GetBackground();
        mSavedInactiveHover = hover.HasOwnColour() ? hover.GetColour() : kUnsetButtonColourValue;
        mHoverCaptured = true;
    }
    // With no hover colour for the on state the active background is used, so hovering then leaves
    // the background unchanged.
    const juce::Colour hover =
        state ? (mHoverActiveColour != kUnsetButtonColourValue ? mHoverActiveColour
                                                               : mBackgroundActive)
              : mSavedInactiveHover;
    SetHoverColour(hover);
}

// Returns false when the button may no longer exist, and the caller must then leave it alone.
// Called with the state it already has, it still refreshes the colours and fires the two status
// signals.
bool Button::ApplyToggleState(bool state)
{
    const juce::Component::BailOutChecker checker(this);
    const bool changed = state != mState;
    if (changed)
    {
        ApplyFxVisibility(state);
        // The label's "TextChanged" slots may delete the button.
        SwapTexts(state);
        if (checker.shouldBailOut())
        {
            return false;
        }
    }
    ApplyTextColours(state);
    ApplyBorderColours(state);
    ApplyBackgroundColours(state);
    if (mGlowFollowsState)
    {
        GetTextPart().SetGlow(state);
    }
    if (changed)
    {
        // Stored before any signal fires, so a slot that reads the button sees the new state.
        mState = state;
        const int32_t on = state ? 1 : 0;
        // Each signal may run a slot that deletes the button, so the chain ends at the first false
        // without touching a member.
        if (!FireSignal(mToggleStateChanged, on) ||
            !FireSignal(mToggleStateChangedInverted, 1 - on))
        {
            return false;
        }
        if (!(state ? FireSignal(mToggleOn) : FireSignal(mToggleOff)))
        {
            return false;
        }
        if (!NotifyListeners("onSmartComponentStateChanged",
                             [this](DeclarativeUI::ISmartComponentListener& listener)
                             { listener.onSmartComponentStateChanged(this); }))
        {
            return false;
        }
        repaint();
    }
    // Read from `mState` again, because a slot called above may have toggled the button once more.
    // Switching on a button that is already on skips the change signals and sends just 1 and its
    // inverse 0 from here.
    const int32_t on = mState ? 1 : 0;
    return FireSignal(mToggleStatus, on) && FireSignal(mToggleStatusInverted, 1 - on);
}

void Button::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      if (GetPressClick() && PassesClickFilter(event))
                      {
                          // A button that acts on press toggles here. If it is no toggle button,
                          // `HandleButtonRelease` sets it off again.
                          SetToggleState(!mState);
                          // A slot may have deleted the button, in which case the base class must
                          // not be called.
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      SmartComponent::mouseDown(event);
                  });
}

// Returns false if the button was deleted while the release was handled.
bool Button::HandleButtonRelease(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    // Done before the test of where the pointer is, so a plain button goes off even when it is
    // released outside.
    if (!mToggle)
    {
        SetToggleState(false);
        if (checker.shouldBailOut())
        {
            return false;
        }
    }
    // A release elsewhere ends here without reaching the base class's `mouseUp`.
    if (!IsReleasedOver(event))
    {
        return true;
    }
    // A button that acts on press has already toggled in `mouseDown`; toggling again here would
    // undo it with the same click.
    if (!GetPressClick() && mToggle && !IsDeveloperClick(event) && PassesClickFilter(event))
    {
        SetToggleState(!mState);
        if (checker.shouldBailOut())
        {
            return false;
        }
    }
    SmartComponent::mouseUp(event);
    return !checker.shouldBailOut();
}

void Button::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      if (Reacts())
                      {
                          HandleButtonRelease(event);
                      }
                  });
}

void Button::mouseEnter(const juce::MouseEvent& event)
{
    GuardCallback("mouseEnter",
                  [this, &event]
                  {
                      // The colours are applied again on entry, because the enabled state they
                      // depend on may have changed since they were last set.
                      if (mState ? mTextColourHoverActive != kUnsetButtonColourValue
                                 : mTextColourHover != kUnsetButtonColourValue)
                      {
                          ApplyTextColours(mState);
                          repaint();
                      }
                      if ((mState ? mBorderHoverActive : mBorderHover) != kUnsetButtonColourValue)
                      {
                          ApplyBorderColours(mState);
                          repaint();
                      }
                      const juce::Image hoverOff = GetImageFromCache("img-hover-off");
                      const std::string hoverOffPath = GetImagePath("img-hover-off");
                      // Comparing two `juce::Image` objects tells whether they share the same
                      // pixel data, not whether they look alike. An SVG is looked up as a drawable
                      // instead.
                      if ((hoverOff.isValid() && hoverOff != GetImageFromCache("img-off")) ||
                          (EndsWithSvg(hoverOffPath) &&
                           KestavoImageManager::GetInstance().GetDrawable(hoverOffPath) != nullptr))
                      {
                          repaint();
                      }
                      if (!mHoverText.empty())
                      {
                          // The hover text goes into the hover look alone, so the normal look's
                          // text is not overwritten here.
                          GetHoverLook().SetText(mHoverText);
                          repaint();
                      }
                      SmartComponent::mouseEnter(event);
                  });
}

void Button::mouseExit(const juce::MouseEvent& event)
{
    GuardCallback("mouseExit",
                  [this, &event]
                  {
                      const juce::Image hoverOff = GetImageFromCache("img-hover-off");
                      const std::string hoverOffPath = GetImagePath("img-hover-off");
                      const FilledDrawable& hoverBackground = GetHoverLook().GetBackground();
                      // Asks whether anything about the button looks different under the pointer.
                      // A repaint is enough, as the look and image are chosen while painting.
                      if ((mState ? mTextColourHoverActive : mTextColourHover) !=
                              kUnsetButtonColourValue ||
                          (mState ? mBorderHoverActive : mBorderHover) != kUnsetButtonColourValue ||
                          (hoverBackground.HasOwnColour() &&
                           hoverBackground.GetColour() != kUnsetButtonColourValue) ||
                          (hoverOff.isValid() && hoverOff != GetImageFromCache("img-off")) ||
                          (EndsWithSvg(hoverOffPath) &&
                           KestavoImageManager::GetInstance().GetDrawable(hoverOffPath) != nullptr))
                      {
                          repaint();
                      }
                      if (!mHoverText.empty())
                      {
                          // Leaving the button brings back the text of the current state; if none
                          // is stored, the label is not touched.
                          const std::string& shown = mState ? mActiveText : mInactiveText;
                          if (!shown.empty())
                          {
                              SetText(shown);
                          }
                          repaint();
                      }
                      SmartComponent::mouseExit(event);
                  });
}

std::string Button::StateImageKey(bool state)
{
    // An image for the disabled state takes precedence over state and hover. Without one a
    // disabled button goes on to use the ordinary keys.
    if (!isEnabled() && HasImage("img-disable"))
    {
        return "img-disable";
    }
    const bool hovered = IsHovered();
    if (state)
    {
        return hovered ? "img-hover-on" : "img-on";
    }
    return hovered ? "img-hover-off" : "img-off";
}

juce::Image Button::GetStateImage(bool state)
{
    // The key is not checked for an image when it is chosen. If "img-hover-on" is picked but
    // absent, the result is a null image; "img-on" is not tried in its place.
    const std::string key = StateImageKey(state);
    return HasImage(key) ? GetImageFromCache(key) : juce::Image();
}

ADrawable& Button::GetCurrentDrawable()
{
    // A plain button is on only for the length of a press. The normal look, which carries the
    // active colours, is then used even though the pointer is over the button.
    if (!mToggle && mState)
    {
        return GetNormalLook();
    }
    return SmartComponent::GetCurrentDrawable();
}

void Button::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Image image = GetStateImage(mState);
    const int width = getWidth();
    const int height = getHeight();
    if (image.isValid())
    {
        // The image is stretched to the button's full size, whatever its proportions.
        g.drawImage(image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
        if (IsHovered() && !isMouseButtonDown() && isEnabled())
        {
            const juce::Colour hover = GetHoverLook().GetBackground().GetColour();
            if (hover.getAlpha() != 0)
            {
                g.setColour(hover);
                // Tinting follows the image's alpha, which would paint nothing for a fully
                // transparent image, so in that case the whole area is filled.
                if (ImageIsFullyTransparent(image))
                {
                    g.fillRect(getLocalBounds());
                }
                else
                {
                    g.drawImage(image, 0, 0, width, height, 0, 0, image.getWidth(),
                                image.getHeight(), true);
                }
            }
        }
        if (!isEnabled())
        {
            // The image again at the overlay's alpha, then its shape in the overlay colour.
            const juce::Colour overlay = GetDisabledOverlayColour();
            g.setOpacity(overlay.getFloatAlpha());
            g.drawImage(image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
            g.setColour(overlay);
            g.drawImage(image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight(),
                        true);
        }
    }
    else
    {
        // Reached when there is no bitmap for the state; the path may then name a vector image.
        const std::string path = GetImagePath(StateImageKey(mState));
        if (EndsWithSvg(path))
        {
            if (juce::Drawable* drawable = KestavoImageManager::GetInstance().GetDrawable(path))
            {
                // A copy takes the label colour, so the shared drawable keeps its own.
                const juce::Colour label = GetCurrentDrawable().GetTextPart().GetColour();
                std::unique_ptr<juce::Drawable> copy = drawable->createCopy();
                // Only parts drawn in opaque black take the label colour; other colours in the
                // drawing stay.
                copy->replaceColour(kOpaqueBlack, label);
                copy->drawWithin(g, getLocalBounds().toFloat(),
                                 juce::RectanglePlacement(juce::RectanglePlacement::centred), 1.0f);
            }
        }
    }
    // Drawn after the image, so the base class's content, the icon and the switch lie on top of
    // it.
    SmartComponent::PaintSmartComponent(g);
    PaintIcon(g);
    PaintSwitch(g);
}

void Button::PaintDisabledOverlay(juce::Graphics& g)
{
    // `PaintSmartComponent` has already drawn the overlay in the shape of a bitmap; filling it
    // here too would apply it twice.
    if (GetStateImage(mState).isValid())
    {
        return;
    }
    if (!isEnabled() && GetDisabledOverlayColour() != kUnsetButtonColourValue)
    {
        GetNormalLook().FillWithColour(g, GetDisabledOverlayColour());
    }
}

// Paints with the colour already set on `g`, so the caller has to choose it first. With no usable
// shape the whole area is the mask.
void Button::FillStateImageMask(juce::Graphics& g)
{
    const juce::Image image = GetStateImage(mState);
    if (!image.isValid() || ImageIsFullyTransparent(image))
    {
        g.fillRect(getLocalBounds());
        return;
    }
    g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                true);
}

bool Button::hitTest(int x, int y)
{
    const bool hit = ButtonBase::hitTest(x, y);
    if (GetHitEverywhere())
    {
        return hit;
    }
    // The image depends on the state alone, not on hover or enablement, so the clickable shape
    // does not change as the pointer enters.
    const char* key = mState ? "img-on" : "img-off";
    const juce::Image image = HasImage(key) ? GetImageFromCache(key) : juce::Image();
    if (image.isValid())
    {
        // Keeps the divisions below from dividing by zero.
        if (getWidth() <= 0 || getHeight() <= 0)
        {
            return false;
        }
        // Maps the point from button to image pixels: for an image 200 wide on a button 100 wide,
        // x 30 reads column 60.
        const int column = static_cast<int>(static_cast<double>(image.getWidth()) /
                                            static_cast<double>(getWidth()) * x);
        const int row = static_cast<int>(static_cast<double>(image.getHeight()) /
                                         static_cast<double>(getHeight()) * y);
        int alpha = 0;
        // A point that falls outside the image keeps an alpha of 0.
        if (column >= 0 && row >= 0 && column < image.getWidth() && row < image.getHeight())
        {
            alpha = image.getPixelAt(column, row).getAlpha();
        }
        // With a threshold of 0.5 an alpha of 127 (0.498) misses and 128 (0.502) hits. A threshold
        // of 0 lets even transparent pixels through.
        if (static_cast<float>(alpha) / 255.0f < GetAlphaThreshold())
        {
            return false;
        }
    }
    else if (GetNormalLook().GetBackground().GetColour().getAlpha() == 0)
    {
        return false;
    }
    return hit;
}

bool Button::ShowsNoImage()
{
    // Differs from `StateImageKey`: a disabled button without its own image counts as showing
    // none, even when images for on and off exist.
    if (!isEnabled())
    {
        return !HasImage("img-disable");
    }
    const bool hovered = IsHovered();
    const char* key =
        mState ? (hovered ? "img-hover-on" : "img-on") : (hovered ? "img-hover-off" : "img-off");
    return !HasImage(key);
}

void Button::enablementChanged()
{
    const juce::Component::BailOutChecker checker(this);
    SmartComponent::enablementChanged();
    // The base class call may have led to the button's deletion. A button that shows an image
    // keeps its foreground colour.
    if (checker.shouldBailOut() || !ShowsNoImage())
    {
        return;
    }
    const juce::Colour foreground = isEnabled() ? mSavedForeground : GetDisabledOverlayColour();
    // The flag makes the first call set the colour even when it already matches; after that only a
    // real difference does.
    if (!mSavedForegroundApplied || GetForeground().GetColour() != foreground)
    {
        GetForeground().SetColour(foreground);
        mSavedForegroundApplied = true;
    }
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return std::make_unique<ButtonAH>(*this);
}

// Takes the colours present now as those of the off state, so it has to run once they have been
// loaded. An active colour that was never set copies the inactive one, and toggling then leaves
// that colour unchanged.
void Button::UpdateAfterChildrenLoading()
{
    mTextColourInactive = GetTextPart().GetColour();
    if (mTextColourActive == kUnsetButtonColourValue)
    {
        mTextColourActive = mTextColourInactive;
    }
    mBackgroundInactive = GetBackground().GetColour();
    if (mBackgroundActive == kUnsetButtonColourValue)
    {
        mBackgroundActive = mBackgroundInactive;
    }
    mBorderInactive = GetBorderPart().GetColour();
    if (mBorderActive == kUnsetButtonColourValue)
    {
        mBorderActive = mBorderInactive;
    }
    mSavedForeground = GetForeground().GetColour();
    if (mIcon.mPresent)
    {
        // Units are converted before the layout that works with them.
        ConvertIconUnits();
        UpdateIconLayout();
    }
}

// Tells connected slots the initial state. Nothing has changed yet, so only the status pair fires,
// and the second only if the first returned true.
void Button::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    const int32_t on = mState ? 1 : 0;
    if (FireSignal(mToggleStatus, on))
    {
        FireSignal(mToggleStatusInverted, 1 - on);
    }
}

void Button::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdateIconLayout();
}

bool Button::CreateSignalOnDemand(const std::string& name)
{
    const auto make = [this, &name](auto& holder)
    {
        using Holder = typename std::decay_t<decltype(holder)>::element_type;
        // The signal's type is taken from the holder, so one lambda serves signals with and
        // without an argument. The button owns the signal and registers a plain pointer to it, so
        // a holder must not be made anew once registered.
        holder = std::make_unique<Holder>();
        RegisterSignal(name, holder.get());
        return true;
    };
    if (name == "ToggleStateChanged")
    {
        return make(mToggleStateChanged);
    }
    if (name == "ToggleStateChangedInverted")
    {
        return make(mToggleStateChangedInverted);
    }
    if (name == "ToggleOn")
    {
        return make(mToggleOn);
    }
    if (name == "ToggleOff")
    {
        return make(mToggleOff);
    }
    if (name == "ToggleStatus")
    {
        return make(mToggleStatus);
    }
    if (name == "ToggleStatusInverted")
    {
        return make(mToggleStatusInverted);
    }
    return ButtonBase::CreateSignalOnDemand(name);
}

bool Button::CreateSlotOnDemand(const std::string& name)
{
    // A slot's failure is logged; the button keeps its state.
    const auto guarded = [this, name](auto body)
    {
        // Captures `name` by copy because the slot outlives this call, while the parameter is only
        // a reference.
        return [this, name, body](auto... args)
        {
            try
            {
                body(args...);
            }
            catch (const std::exception& error)
            {
                // Covers exceptions derived from `std::exception`; others pass through to whoever
                // fired the signal.
                CLog::Log("gui", LogLevel::Error, "[Button] ", getName().toStdString(), ": slot ",
                          name, " failed: ", error.what());
            }
        };
    };
    using Text = const std::string&;
    const auto colourSlot = [this, &name, &guarded](void (Button::*set)(juce::Colour))
    {
        // The inner lambda copies the member pointer `set`, since the slot runs long after this
        // helper is gone.
        RegisterSlot<void(Text)>(name, guarded(
                                           [this, set](Text text)
                                           {
                                               (this->*set)(ColourFromHexText(text));
                                               repaint();
                                           }));
        return true;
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
    if (name == "InverseToggleState")
    {
        RegisterSlot<void()>(name, guarded([this] { SetToggleState(!mState); }));
        return true;
    }
    if (name == "ChangeToggleState")
    {
        // Any value but 0 switches on, negative ones included.
        RegisterSlot<void(int)>(name, guarded([this](int v) { SetToggleState(v != 0); }));
        return true;
    }
    if (name == "ChangeToggleStateReversed")
    {
        RegisterSlot<void(int)>(name, guarded([this](int v) { SetToggleState(v == 0); }));
        return true;
    }
    if (name == "ChangeToggleStateBasedOnMiddle")
    {
        // The middle itself counts as off: 0.5 gives off, 0.51 gives on.
        RegisterSlot<void(double)>(name, guarded([this](double v) { SetToggleState(v > 0.5); }));
        return true;
    }
    if (name == "SetSwitchColor")
    {
        return colourSlot(&Button::SetSwitchColour);
    }
    if (name == "SetTextColorInactive")
    {
        return colourSlot(&Button::SetTextColourInactive);
    }
    if (name == "SetTextColorActive")
    {
        return colourSlot(&Button::SetTextColourActive);
    }
    if (name == "SetTextColorHover")
    {
        return colourSlot(&Button::SetTextColourHover);
    }
    if (name == "SetBackgroundColorInactive")
    {
        return colourSlot(&Button::SetBackgroundColourInactive);
    }
    if (name == "SetBackgroundColorActive")
    {
        return colourSlot(&Button::SetBackgroundColourActive);
    }
    if (name == "SetBackgroundColorHover")
    {
        return colourSlot(&Button::SetBackgroundColourHover);
    }
    if (name == "SetBorderColorInactive")
    {
        return colourSlot(&Button::SetBorderColourInactive);
    }
    if (name == "SetBorderColorActive")
    {
        return colourSlot(&Button::SetBorderColourActive);
    }
    const auto textSlot = [this, &name, &guarded](void (Button::*set)(Text))
    {
        RegisterSlot<void(Text)>(name, guarded(
                                           [this, set](Text text)
                                           {
                                               (this->*set)(text);
                                               repaint();
                                           }));
        return true;
    };
    if (name == "SetTextInactive")
    {
        return textSlot(&Button::SetTextInactive);
    }
    if (name == "SetTextActive")
    {
        return textSlot(&Button::SetTextActive);
    }
    if (name == "SetIconText")
    {
        return textSlot(&Button::SetIconText);
    }
    if (name == "DisplayHoverImage")
    {
        RegisterSlot<void(int)>(name, guarded(
                                          [this](int v)
                                          {
                                              // Only values above 0 force the hover look, so -1
                                              // ends it, whereas the same value would switch on
                                              // through "ChangeToggleState".
                                              SetForcedHover(v > 0);
                                              repaint();
                                          }));
        return true;
    }
    return ButtonBase::CreateSlotOnDemand(name);
}

// While the button is on, the text is only stored; `SwapTexts` uses it when the state goes back to
// off.
void Button::SetTextInactive(const std::string& text)
{
    mInactiveText = text;
    if (!mState)
    {
        SetText(text);
    }
}

void Button::SetTextActive(const std::string& text)
{
    mActiveText = text;
    if (mState)
    {
        SetText(text);
    }
}

void Button::SetTextColourInactive(juce::Colour colour)
{
    // Without this flag `ApplyTextColours` would leave the normal look's text colour alone at each
    // state change.
    mTextColoursGiven = true;
    mTextColourInactive = colour;
    ApplyTextColours(mState);
}

void Button::SetTextColourActive(juce::Colour colour)
{
    mTextColoursGiven = true;
    mTextColourActive = colour;
    ApplyTextColours(mState);
}

void Button::SetTextColourHover(juce::Colour colour)
{
    // Only stored here; the hover look takes it when `ApplyTextColours` next runs, for example in
    // `mouseEnter`.
    mTextColourHover = colour;
}

// Shows the colours of the given state without changing `mState`, swapping texts or firing
// signals, so the argument may differ from the button's real state.
void Button::ApplyStateColours(bool state)
{
    ApplyTextColours(state);
    ApplyBorderColours(state);
    ApplyBackgroundColours(state);
    repaint();
}

void Button::SetBackgroundColourInactive(juce::Colour colour)
{
    mBackgroundColoursGiven = true;
    mBackgroundInactive = colour;
    if (!mState)
    {
        SetBackgroundColour(colour);
    }
}

void Button::SetBackgroundColourActive(juce::Colour colour)
{
    mBackgroundColoursGiven = true;
    mBackgroundActive = colour;
    if (mState)
    {
        SetBackgroundColour(colour);
        // Uses the same fallback as `ApplyBackgroundColours`, so the hover colour follows the new
        // active background unless it has one of its own.
        SetHoverColour(mHoverActiveColour != kUnsetButtonColourValue ? mHoverActiveColour : colour);
    }
}

void Button::SetBackgroundColourHover(juce::Colour colour)
{
    SetHoverColour(colour);
    // Recorded as the off state's hover colour and marked as captured, so `ApplyBackgroundColours`
    // restores this colour instead of reading one from the hover look.
    mSavedInactiveHover = colour;
    mHoverCaptured = true;
}

void Button::SetBorderColourInactive(juce::Colour colour)
{
    mBorderColoursGiven = true;
    mBorderInactive = colour;
    // Applied for the current state, so a change to the inactive colour is not seen in the normal
    // look while the button is on.
    ApplyBorderColours(mState);
}

void Button::SetBorderColourActive(juce::Colour colour)
{
    mBorderColoursGiven = true;
    mBorderActive = colour;
    ApplyBorderColours(mState);
}

void Button::SetSwitchColour(juce::Colour colour)
{
    mSwitch.mColour = colour;
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
