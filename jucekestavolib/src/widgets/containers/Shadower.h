#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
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
 * A wrapper around exactly one child ("shadower") that paints a soft drop shadow of the child's
 * rectangle under it (JUCE's DropShadow). The shadow follows the child's visibility and, for a
 * Button child, its toggle state ("toggle-mode" 0: ignored; 1: only while off; other: only while
 * on). Offsets and radius are read in pixels and kept, once the children are loaded, as fractions
 * of the shadower's height, so the shadow scales with it. @thread message
 */
class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    /** Offsets and radius in pixels; alpha 0 .. 1 (values beyond are clamped when painting). */
    Shadower(const std::string& name, float offsetX, float offsetY, float radius, float alpha,
             bool clipShadow);
    ~Shadower() override;

    /**
     * Reads "radius" (4), "off-x" (2), "off-y" (2), "alpha" (0.4), "clip-shadow" (false) and
     * "toggle-mode" (1) from the node, else its predefined style; floats up to 3.4028235e38,
     * the mode up to 2147483647.
     */
    static std::unique_ptr<Shadower> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    /** Makes offsets and radius fractions of the height and watches the only child; another
        count of children throws "Shadower component <name> must have only one child.". */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component,
                                        bool showing) override;
    /** A child deleted before the shadower leaves no shadow behind. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    bool IsShadowVisible() const { return mShadowVisible; }

    /** Pixels before UpdateAfterChildrenLoading, fractions of the height after. */
    float GetOffsetX() const { return mOffsetX; }

    float GetOffsetY() const { return mOffsetY; }

    float GetRadius() const { return mRadius; }

    float GetAlpha() const { return mAlpha; }

    bool GetClipShadow() const { return mClipShadow; }

    int32_t GetToggleMode() const { return mToggleMode; }

    void SetToggleMode(int32_t mode) { mToggleMode = mode; }

    /** The shadow's colour, radius and offset for the current height, in pixels. */
    juce::DropShadow GetDropShadow() const;

private:
    /** The visibility the child's state asks for. */
    bool ComputeShadowVisibility() const;

    bool mShadowVisible = true;
    float mOffsetX;
    float mOffsetY;
    float mRadius;
    float mAlpha;
    bool mClipShadow;
    int32_t mToggleMode = 1;
    /** The watched child (owned by the child entries), null until loaded. */
    DeclarativeUI::SmartComponent* mChild = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
