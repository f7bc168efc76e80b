#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The cursor ("cursor"): one discrete parameter shown as a bar across a track, the track on one
 * side of the bar covered by a tinted overlay, with an optional handle child named
 * "<name>_CursorSelector" that moves with the bar. Dragging the bar or the handle along the axis
 * picks the item whose bar position is nearest the pointer, inside one edit gesture; the pointer
 * is hidden while it drags and put back on the bar's centre line at the release. Lengths of the
 * attributes are pixels at render scale 1; the bar and overlay rectangles are in the component's
 * own pixels.
 * @thread message
 */
class Cursor : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public DeclarativeUI::ISmartComponentListener
{
public:
    Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           int32_t paramId);
    ~Cursor() override;

    /** Throws CException: a missing "param", attributes that do not parse, margins across the
        axis. */
    static std::unique_ptr<Cursor> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    using DeclarativeUI::SmartComponent::SetAttributes;
    /** Reads the node's attributes, else its style's; a missing one keeps the current value. */
    void SetAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    void UpdateSizes();
    void UpdatePositions();
    /** The item nearest the event's position (in this component's coordinates), written with
        notification when it differs from the current one. */
    void SetValueFromPosition(const juce::MouseEvent& event);
    /** Ends the unbounded movement and puts the pointer on the bar's centre line, at the press
        position across the axis. */
    void RestorePointer(const juce::MouseEvent& event);

    float GetValue() const { return mValue; }

    bool IsHorizontal() const { return mHorizontal != 0; }

    juce::Rectangle<float> GetBarBounds() const { return mBar; }

    juce::Rectangle<float> GetOverlayBounds() const { return mOverlay; }

    DeclarativeUI::SmartComponent* GetSelector() const { return mSelector; }

    /** The bar and the selector together (see hitTest). */
    juce::Rectangle<float> GetHitArea() const;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

private:
    juce::MouseCursor AxisCursor() const;
    /** Starts the press's gesture on a parameter that has items to pick from. */
    void BeginGesture(const juce::MouseEvent& event);
    void EndGesture();
    void HideSelectorOutside(const juce::MouseEvent& event);

    // Track limits along the axis in pixels: L and R (horizontal) or T and B (vertical).
    float TrackStart() const;
    float TrackEnd() const;

    float mValue = 0.0f;
    int32_t mHorizontal = 0;
    juce::Rectangle<float> mBar;
    float mThickness = 5.0f;
    juce::Colour mCursorColour{0xFF000000u};
    float mCornerSize = 0.0f;
    DeclarativeUI::SmartComponent* mSelector = nullptr;
    float mMarginTop = 0.0f;
    float mMarginBottom = 0.0f;
    float mMarginLeft = 0.0f;
    float mMarginRight = 0.0f;
    bool mSelectorHoverOnly = false;
    bool mSelectorClampToEdges = false;
    juce::Colour mUpperOverlayColour{0x00FFFFFFu};
    juce::Rectangle<float> mOverlay;
    // The controller whose gesture the current press opened; null outside a drag.
    DeclarativeUI::IParameterController* mEditing = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
