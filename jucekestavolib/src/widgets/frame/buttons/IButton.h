#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "Utils/AttributeList.h"
#include "graphics/ADrawable.h"
#include "widgets/frame/buttons/ButtonBase.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace DeclarativeUI

/**
 * The declared two-state button ("ibutton"): each state drawn with full looks and optional
 * background images, optionally bound to one parameter, to which it writes a normalized value
 * for its active and inactive states. It toggles at the release, at the press with
 * "trig-on-mouse-down", or is on while pressed when monostable.
 *
 * The binding is the IViewControlled side with zero or one parameter; its controller calls
 * UpdateViewFromModel when the parameter changes.
 * @thread message
 */
class IButton : public ButtonBase, public DeclarativeUI::IViewControlled
{
public:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int32_t)>;

    explicit IButton(const std::string& name);
    /** Bound to the parameter through a controller of the generator (which throws when it
        cannot make one). */
    IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator& generator,
            uint32_t parameterId);
    ~IButton() override;

    /**
     * The "ibutton" element: a non-empty "type" names a composed button ("mousegroup",
     * "toggle-switch", "icon", "increment"; any other throws "IButton: Button unknown type='" +
     * type + "'"); otherwise an unbound button, or one bound to the parameter "param" names,
     * with its parameter options (macro parameter, tooltip name and colour) and its registration
     * with the parameter tooltip manager. When the build records used kinds, "IButton" and, for
     * a type, "IButton_" + type are recorded. The caller applies the attributes (SetAttributes),
     * MIDI learn and builds the children.
     */
    static std::unique_ptr<IButton> Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    /** The binding steps after construction: parameter options, then the tooltip manager. */
    void ApplyBinding(const XmlNode* node, DeclarativeUI::SShared& shared,
                      const DeclarativeUI::ParamAttributes& params);

    /**
     * The class's table, built once and shared: the smart component's entries under the name
     * "ibutton", the three active looks under "active-", "hover-active-" and "disable-active-",
     * "monostable", the three active images and "trig-on-mouse-down". @thread any
     */
    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    // JUCE callbacks.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** A monostable button held while its window goes away (the host closes the editor) gets
        no release: it writes its inactive value here. */
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;

    // SmartComponent hooks.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void PrePaint() override;
    void LayoutChildren() override;
    ADrawable& GetCurrentDrawable() override;
    std::string GetCurrentBackgroundImagePath() override;
    /** Throws "[IButton] " + name + ": active-value and inactive-value cannot be the same." for
        a bound button whose two values are equal, and "Can't find image " + path +
        " for component " + name for an active-state image that cannot be set. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    bool GetToggleState() override { return mToggleState; }

    void SetToggleState(bool state) override;

    /** The inactive value when state equals the invert flag, else the active value. */
    virtual float GetValueForState(bool state);
    /** Whether controller i's value (−1: the first) is exactly the active value, XOR invert. */
    virtual bool GetStateFromParam(int32_t index);

    /** The parameter changed: the state follows it without writing it back. */
    void UpdateViewFromModel(int32_t parameterId) override;

    bool IsBound() const { return HasControllers(); }

    using IViewControlled::GetController;

    /** The bound parameter's controller; null when unbound. */
    DeclarativeUI::IParameterController* GetController() const;

    using IViewControlled::GetMidiAssignable;

    /** The MIDI-learn state of the binding (an inert one when unbound); the widget factory
        connects it for a bound button. */
    MidiAssignable& GetMidiAssignable();

    uint32_t GetParameterId() const { return mParameterId; }

    bool IsMonostable() const { return mMonostable; }

    void SetMonostable(bool monostable);

    bool GetTrigOnMouseDown() const { return GetPressClick(); }

    void SetTrigOnMouseDown(bool press) { SetPressClick(press); }

    bool IsInverted() const { return mInvert; }

    float GetActiveValue() const { return mActiveValue; }

    float GetInactiveValue() const { return mInactiveValue; }

    ADrawable& GetActiveLook() { return mActiveLook; }

    ADrawable& GetHoverActiveLook() { return mHoverActiveLook; }

    ADrawable& GetDisableActiveLook() { return mDisableActiveLook; }

    /** "alpha-hit-test": presses where the current image's alpha lies below the threshold
        (0 .. 1, "alpha-hit-test-threshold") miss the button. A widget that clones buttons from
        a template passes the template's settings on with these. */
    bool GetAlphaHitTest() const { return mAlphaHitTest; }

    float GetAlphaHitTestThreshold() const { return mAlphaHitThreshold; }

    void SetAlphaHitTest(bool alphaHitTest, float threshold)
    {
        mAlphaHitTest = alphaHitTest;
        mAlphaHitThreshold = threshold;
    }

private:
    void ReleaseIfGone();

    void InitLooks();
    bool Reacts() const;

    bool UsesAlphaHitTest() const { return mAlphaHitTest; }

    std::string HitTestImageKey() const;
    juce::Colour HitTestFillColour();

    bool mMonostable = false;
    bool mToggleState = false;
    bool mPressTaken = false;
    // A monostable button pressed and not yet released.
    bool mHeldDown = false;
    float mActiveValue = 1.0f;
    float mInactiveValue = 0.0f;
    bool mInvert = false;
    ADrawable mActiveLook;
    ADrawable mHoverActiveLook;
    ADrawable mDisableActiveLook;
    std::vector<uint8_t> mInactiveEffects;
    std::vector<uint8_t> mActiveEffects;
    std::unique_ptr<VoidSignal> mToggledOn;
    std::unique_ptr<VoidSignal> mToggledOff;
    std::unique_ptr<IntSignal> mToggleStateChanged;
    bool mUpdatingFromModel = false;

    // What GetMidiAssignable answers for an unbound button: attached to nothing.
    MidiAssignable mUnboundAssignable;
    uint32_t mParameterId = 0xFFFFFFFFu;
    bool mAlphaHitTest = false;
    float mAlphaHitThreshold = 64.0f / 255.0f;
};
} // namespace Kestavo::JuceKestavoLib
