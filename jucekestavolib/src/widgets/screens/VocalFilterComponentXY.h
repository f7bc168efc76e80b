#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "vocalfilter": the circular XY control of a vowel filter. A dot dragged inside the circle
 * inscribed in the component drives two parameters, the first declared as X (0 left .. 1
 * right) and the second as Y (0 bottom .. 1 top; drawn as 1 - the parameter). A ring centred
 * on the component passes through the dot. Drawn in the look's foreground colour, scaled with
 * the height the component had when its children were loaded; its children (vowel labels)
 * are scaled with it. Hidden, it ignores parameter changes and refreshes once shown again.
 * @thread message
 */
class VocalFilterComponentXY : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kDotDiameter = 24.0f; // at the loaded height, pixels
    static constexpr float kInitialXY = 0.6f;

    VocalFilterComponentXY(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids);
    ~VocalFilterComponentXY() override;

    /** "vocalfilter": every declared parameter bound, at least two ("VocalFilterComponentXY " +
        name + ": needs two parameters, X and Y." otherwise); registers "initcurrentxy". */
    static std::unique_ptr<VocalFilterComponentXY> Create(const XmlNode* node,
                                                          const std::string& name,
                                                          DeclarativeUI::SShared& shared,
                                                          IMidiAssignmentManager* midi);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** While dragging: the dot under the mouse, pulled onto the circle of radius sqrt(cx cy)
        from outside it; both parameters written (not notified) inside one gesture each, which
        the release ends. */
    void mouseDrag(const juce::MouseEvent& event) override;
    /** Shown again: the dot follows the parameters. */
    void visibilityChanged() override;
    /** Remembers the height the dot's size is relative to. */
    void UpdateAfterChildrenLoading() override;
    /** The ring's outline, the disc inside it at alpha 51 and the dot at alpha 204. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Each smart child keeps its position and takes its declared share of the size. */
    void LayoutChildren() override;

    /** Only while showing: the dot from the parameters, then a repaint. */
    void UpdateViewFromModel(int32_t id) override;
    /** Every bound parameter to its default, then the same for each smart child that is a
        bound view. */
    void ResetAllToDefault(bool notify) override;

    /** Both at exactly 0.5 and no preset loading: X 0.6 and the Y parameter 0.4 (the dot at
        (0.6, 0.6)), not notified. */
    void InitCurrentXY();

    float GetX() const { return mX; }

    float GetY() const { return mY; }

    bool IsDragging() const { return mDragging; }

    int32_t GetHeightAtLoad() const { return mHeightAtLoad; }

    const std::vector<int32_t>& GetParamIds() const { return mParamIds; }

private:
    bool IsPresetLoading() const;

    std::vector<int32_t> mParamIds;
    float mX = 0.5f;
    float mY = 0.5f;
    bool mDragging = false;
    int32_t mHeightAtLoad = 0;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
