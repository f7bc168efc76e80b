#pragma once

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "graphics/ADrawable.h"
#include "widgets/buttons/ButtonBase.h"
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
 * The binding is one parameter controller that the button owns; the controller calls
 * UpdateViewFromModel when the parameter changes.
 * @thread message
 */
class IButton : public ButtonBase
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
     * The "ibutton" element: a non-empty "type" names a composed button, which none of this
     * build knows yet ("IButton: Button unknown type='" + type + "'"); otherwise an unbound
     * button, or one bound to the parameter "param" names. The caller applies the attributes
     * (SetAttributes) and builds the children.
     */
    static std::unique_ptr<IButton> Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    // JUCE callbacks.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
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
    void UpdateViewFromModel(int32_t parameterId);

    bool IsBound() const { return mController != nullptr; }

    DeclarativeUI::IParameterController* GetController() const { return mController.get(); }

    /** The MIDI-learn state of the binding; the widget factory connects it for a bound button. */
    MidiAssignable& GetMidiAssignable() { return mMidiAssignable; }

    uint32_t GetParameterId() const { return mParameterId; }

    bool IsMonostable() const { return mMonostable; }

    bool IsInverted() const { return mInvert; }

    float GetActiveValue() const { return mActiveValue; }

    float GetInactiveValue() const { return mInactiveValue; }

    ADrawable& GetActiveLook() { return mActiveLook; }

    ADrawable& GetHoverActiveLook() { return mHoverActiveLook; }

    ADrawable& GetDisableActiveLook() { return mDisableActiveLook; }

private:
    void InitLooks();
    bool Reacts() const;

    bool UsesAlphaHitTest() const { return mAlphaHitTest; }

    std::string HitTestImageKey() const;
    juce::Colour HitTestFillColour();

    bool mMonostable = false;
    bool mToggleState = false;
    bool mPressTaken = false;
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

    std::unique_ptr<DeclarativeUI::IParameterController> mController;
    // After the controller: it unbinds itself from the controller when destroyed.
    MidiAssignable mMidiAssignable;
    uint32_t mParameterId = 0xFFFFFFFFu;
    bool mAlphaHitTest = false;
    float mAlphaHitThreshold = 64.0f / 255.0f;
};
} // namespace Kestavo::JuceKestavoLib
