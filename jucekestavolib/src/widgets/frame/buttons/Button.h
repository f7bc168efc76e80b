#pragma once

#include "DeclarativeUI/components/SmartComponentAH.h"
#include "widgets/frame/buttons/ButtonBase.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** Transparent white: the colour of a field or attribute that was not given. */
inline constexpr uint32_t kUnsetButtonColour = 0x00FFFFFFu;
/** The same as a colour, to compare a field with. */
inline const juce::Colour kUnsetButtonColourValue{kUnsetButtonColour};

/** What GetToggleAttribute reads of a button element and SetToggleAttributes applies. */
struct ToggleAttributes
{
    std::string mImageOn;
    std::string mImageHoverOn;
    std::string mImageOff;
    std::string mImageDisable;
    std::string mImageHoverOff;
    bool mToggle = true;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    juce::Colour mTextColourActive{kUnsetButtonColour};
    juce::Colour mTextColourHover{kUnsetButtonColour};
    juce::Colour mTextColourHoverActive{kUnsetButtonColour};
    juce::Colour mBackgroundActive{kUnsetButtonColour};
    juce::Colour mBorderActive{kUnsetButtonColour};
    juce::Colour mBorderHover{kUnsetButtonColour};
    juce::Colour mBorderHoverActive{kUnsetButtonColour};
    juce::Colour mHoverActive{kUnsetButtonColour};
    std::string mTextActive;
    std::string mIconTextActive;
    std::string mHoverText;
    bool mGlowFollowsState = false;
    /** Per effect of the FX stack, by index: (visible when off, visible when on). */
    std::vector<std::pair<bool, bool>> mFxVisibility;
};

/**
 * The icon label: a short text (as a rule one glyph of an icon font) beside, above or below the
 * label, or alone. Sizes are pixels as read; UpdateAfterChildrenLoading (or the first layout with
 * a width) turns them into fractions of the button's width (x, width, font size, margins) and
 * height (y, height).
 */
struct IconAttributes
{
    bool mPresent = false;
    std::string mText;
    std::string mFontName;
    juce::Font mFont;
    float mFontSize = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    /** -1: not given. */
    float mMarginBefore = -1.0f;
    float mMarginAfter = -1.0f;
    /** Pixels, times the render scale when used. */
    float mTextMarginAfter = 0.0f;
    bool mVertical = false;
    bool mTextBeforeIcon = false;
    bool mMarginsAreFractions = true;
    bool mAutomaticLayout = true;
    /** Radians. */
    float mRotation = 0.0f;
};

/** The switch indicator: a knob drawn at one side when off and another when on. Sizes are pixels
    before the render scale. */
struct SwitchAttributes
{
    bool mSwitch = false;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    juce::Colour mColour{kUnsetButtonColour};
    juce::Colour mInactiveColour{kUnsetButtonColour};
    bool mInactiveColourGiven = false;
    /** Side flags of the drawables' sides parser. */
    int32_t mPosition = 4;
    int32_t mActivePosition = 8;
    float mShadowRadius = 0.0f;
    juce::Colour mShadowColour{0x80000000u};
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour{kUnsetButtonColour};
};

/**
 * The image and text button of the declarative UI ("button", "icon-button"), the base of most of
 * the editor's buttons. Per-state images (on, off, hover on, hover off, disabled), label texts and
 * colours, effects shown per state, an optional icon label and switch indicator. A bistable button
 * flips at each click (at the release, or at the press with "istrigonmousedown"); a momentary one
 * ("monostable") is on while pressed. A state change sends "ToggleStateChanged",
 * "ToggleStateChangedInverted", "ToggleOn" or "ToggleOff", then tells the listeners
 * (onSmartComponentStateChanged); every SetToggleState ends with "ToggleStatus" and
 * "ToggleStatusInverted". A slot or listener may delete the button: nothing touches it afterwards.
 *
 * Colour fields hold kUnsetButtonColour when not given.
 * @thread message
 */
class Button : public ButtonBase
{
public:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int32_t)>;

    /** The accessibility handler of buttons: a smart component's, with the role button. */
    class ButtonAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit ButtonAH(Button& owner);
    };

    /** The entries the "button" table adds to the smart component's, in their order. */
    static constexpr std::array<const char*, 31> kAttributeNames{"img-on",
                                                                 "img-off",
                                                                 "img-disable",
                                                                 "img-hover-on",
                                                                 "img-hover-off",
                                                                 "monostable",
                                                                 "istrigonmousedown",
                                                                 "right-click-only",
                                                                 "left-click-only",
                                                                 "text-color-active",
                                                                 "text-active",
                                                                 "text-color-hover",
                                                                 "text-color-hover-active",
                                                                 "bg-active-color",
                                                                 "border-hover-color",
                                                                 "border-active-color",
                                                                 "border-hover-active-color",
                                                                 "hover-active-color",
                                                                 "hover-text",
                                                                 "is-icon",
                                                                 "icon-text",
                                                                 "icon-text-active",
                                                                 "icon-font",
                                                                 "icon-fontsize",
                                                                 "icon-margin-before",
                                                                 "icon-margin-after",
                                                                 "vertical-icon",
                                                                 "text-before-icon",
                                                                 "switch-inactive-color",
                                                                 "switch-border-thickness",
                                                                 "switch-border-color"};

    Button(const std::string& name, bool toggle);
    ~Button() override;

    /**
     * The "button" and "icon-button" elements: the toggle attributes, the button, the icon label
     * (for "icon-button" or "is-icon" true) and the switch ("switch" true). The builder applies
     * the generic attributes afterwards, so they override the icon button's defaults.
     */
    static std::unique_ptr<Button> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /**
     * Reads the toggle attributes of an element (or its predefined style). Throws CException:
     * both click filters ("Does not support both left-click-only and right-click-only used
     * together."), a colour that parses to transparent white ("Cannot use transparentwhite
     * colour for attribute " + name + " on component " + element + "as it is the default
     * value"), and the readers' errors.
     */
    static ToggleAttributes GetToggleAttribute(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** Applies them; an image that cannot be set throws "Can't find image for button " + name. */
    void SetToggleAttributes(const ToggleAttributes& attributes);

    /**
     * Reads the icon attributes (icon present whatever the text). Throws element + ": Can't set
     * icon-margin if icon-margin-before or icon-margin-after is set.", element +
     * ": icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.", and
     * the number readers' errors ("attribute icon-rotation too big: ..." above 360).
     */
    static IconAttributes GetIconAttribute(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** Applies them with the icon button's look: all corners rounded, hover background
        0x44FFFFFF, black background, disabled overlay 0x80FFFFFF. */
    void SetIconAttributes(const IconAttributes& attributes);

    /** Places the icon and the label; nothing without icon or width. */
    void UpdateIconLayout();

    void PaintIcon(juce::Graphics& g);

    /** Reads the switch attributes over the record's values. */
    static void ReadSwitchAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                                     SwitchAttributes& attributes);

    void SetSwitchAttributes(const SwitchAttributes& attributes) { mSwitch = attributes; }

    void PaintSwitch(juce::Graphics& g);

    /** The image of a state: "img-disable" when disabled and set, else the hover or plain on/off
        image; a null image when there is none. */
    virtual juce::Image GetStateImage(bool state);

    // ButtonBase.
    bool GetToggleState() override { return mState; }

    void SetToggleState(bool state) override;

    // JUCE callbacks.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // SmartComponent hooks.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void PaintDisabledOverlay(juce::Graphics& g) override;
    void LayoutChildren() override;
    ADrawable& GetCurrentDrawable() override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    // The operations of the slots of the same names.
    void SetTextInactive(const std::string& text);
    void SetTextActive(const std::string& text);
    void SetTextColourInactive(juce::Colour colour);
    void SetTextColourActive(juce::Colour colour);
    void SetTextColourHover(juce::Colour colour);
    void SetBackgroundColourInactive(juce::Colour colour);
    void SetBackgroundColourActive(juce::Colour colour);
    void SetBackgroundColourHover(juce::Colour colour);
    void SetBorderColourInactive(juce::Colour colour);
    void SetBorderColourActive(juce::Colour colour);
    void SetIconText(const std::string& text);
    void SetSwitchColour(juce::Colour colour);

    /** The text, border and background colours of the state, as a toggle applies them; then a
        repaint. */
    void ApplyStateColours(bool state);

    bool IsToggle() const { return mToggle; }

    /** Bistable (true) or momentary (false), as "monostable" sets it. */
    void SetToggle(bool toggle) { mToggle = toggle; }

    bool IsRightClickOnly() const { return mRightClickOnly; }

    bool IsLeftClickOnly() const { return mLeftClickOnly; }

    const IconAttributes& GetIconAttributes() const { return mIcon; }

    const SwitchAttributes& GetSwitchAttributes() const { return mSwitch; }

    const std::vector<std::pair<bool, bool>>& GetFxVisibility() const { return mFxVisibility; }

    juce::Colour GetTextColourActive() const { return mTextColourActive; }

    juce::Colour GetTextColourInactive() const { return mTextColourInactive; }

    juce::Colour GetBackgroundActive() const { return mBackgroundActive; }

    juce::Colour GetBackgroundInactive() const { return mBackgroundInactive; }

    const std::string& GetActiveText() const { return mActiveText; }

    /** Whether the icon font's height follows the width (set at construction). */
    void SetIconFontFollowsWidth(bool follows) { mIconFontFollowsWidth = follows; }

protected:
    /** SetToggleState's work; false when the button was deleted by a signal's slot or a
        listener (the caller must then leave it alone). */
    bool ApplyToggleState(bool state);

    /** Enabled (with its parents), or set to react while disabled. */
    bool Reacts() const;

    /** Whether the pressed mouse button passes the right- and left-click-only filters. */
    bool PassesClickFilter(const juce::MouseEvent& event) const;

    /** Hovered, a touch, or released over the button. */
    bool IsReleasedOver(const juce::MouseEvent& event);

    /** An Alt+click while the debug window watches the button: the window's selection. */
    bool IsDebugModeClick(const juce::MouseEvent& event) const;

    /** A click the debug window takes instead of the button: IsDebugModeClick, or a Shift+click
        on the button the window selected (the mover's). */
    bool IsDeveloperClick(const juce::MouseEvent& event) const;

    /** The release handling of Button (state, then the smart component's); false when the button
        was deleted meanwhile. */
    bool HandleButtonRelease(const juce::MouseEvent& event);

    /** Fills the bounds with the graphics' colour when the state image is null or fully
        transparent, else the state image's alpha mask with it. */
    void FillStateImageMask(juce::Graphics& g);

private:
    void ApplyTextColours(bool state);
    void ApplyBorderColours(bool state);
    void SwapTexts(bool state);
    void ApplyFxVisibility(bool state);
    void ApplyBackgroundColours(bool state);
    bool ShowsNoImage();
    void ConvertIconUnits();
    void LayoutIconAndLabel();
    void SetIconFont();
    juce::Colour IconColour();
    std::string StateImageKey(bool state);
    static void AddIconAndSwitchEntries(AttributeList& list);

    bool mToggle;
    bool mState = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    bool mTextColoursGiven = false;
    juce::Colour mTextColourInactive{kUnsetButtonColour};
    juce::Colour mTextColourActive{kUnsetButtonColour};
    juce::Colour mTextColourHover{kUnsetButtonColour};
    juce::Colour mTextColourHoverActive{kUnsetButtonColour};
    bool mBackgroundColoursGiven = false;
    bool mBorderColoursGiven = false;
    juce::Colour mBackgroundActive{kUnsetButtonColour};
    juce::Colour mBackgroundInactive{0x00000000u};
    juce::Colour mSavedForeground{0x00000000u};
    bool mSavedForegroundApplied = false;
    juce::Colour mBorderActive{kUnsetButtonColour};
    juce::Colour mBorderInactive{0x00000000u};
    juce::Colour mBorderHover{kUnsetButtonColour};
    juce::Colour mBorderHoverActive{kUnsetButtonColour};
    juce::Colour mSavedInactiveHover{kUnsetButtonColour};
    bool mHoverCaptured = false;
    juce::Colour mHoverActiveColour{kUnsetButtonColour};
    std::string mActiveText;
    std::string mInactiveText;
    std::string mActiveIconText;
    std::string mInactiveIconText;
    std::string mHoverText;
    bool mGlowFollowsState = false;
    IconAttributes mIcon;
    bool mIconFontFollowsWidth = true;
    /** The icon's sizes are fractions of the button's size (converted once the children are
        loaded and the button has a width). */
    bool mIconConverted = false;
    /** The children are loaded but the button had no width yet. */
    bool mIconUnitsPending = false;
    SwitchAttributes mSwitch;
    std::vector<std::pair<bool, bool>> mFxVisibility;

    std::unique_ptr<IntSignal> mToggleStateChanged;
    std::unique_ptr<IntSignal> mToggleStateChangedInverted;
    std::unique_ptr<VoidSignal> mToggleOn;
    std::unique_ptr<VoidSignal> mToggleOff;
    std::unique_ptr<IntSignal> mToggleStatus;
    std::unique_ptr<IntSignal> mToggleStatusInverted;
};
} // namespace Kestavo::JuceKestavoLib
