#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "vostrelle-wavedrawer": an organ-style wave edited as a row of "nb-sliders" vertical sliders,
 * one parameter each, every slider an image of the strip "image" that moves up (value 1) and
 * down (value 0) with its parameter. Drawing across the row gives the slider nearest to the
 * mouse the value of the mouse height; Ctrl held keeps editing the slider it was held on; a
 * double click resets the nearest slider, with Shift every slider. Positions are computed in the
 * drawer's size at load and scaled uniformly to the current width. With another number of
 * parameters than sliders it is a display with every slider at mid height that ignores the mouse.
 * @thread message
 */
class VostrelleWaveDrawer : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlled
{
public:
    /** A slider count above this is refused before any slider is made. */
    static constexpr int32_t kMaxSliders = 256;

    VostrelleWaveDrawer(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& ids, int32_t sliderCount,
                        const std::string& image);
    ~VostrelleWaveDrawer() override;

    /** The parameters ("multiple_params", else "param"), "image" and "nb-sliders" (1 .. 256)
        from the node itself. */
    static std::unique_ptr<VostrelleWaveDrawer> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    /** The slider children from the strip's images; a missing image stops the build. */
    void UpdateAfterChildrenLoading() override;
    /** Each slider scaled by width / load width and placed again; no base layout. */
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

    /** Moves the slider of a key to its parameter's value (mid height when display only). */
    void PlaceSlider(int32_t key);
    /** The index (0 .. N - 1) of the slider nearest to a point of the drawer. */
    int32_t FindNearestSlider(float mx, float my) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    bool IsDisplayOnly() const { return mDisplayOnly; }

    bool IsBuilt() const { return mBuilt; }

    int32_t GetSliderCount() const { return mSliderCount; }

    int32_t GetLoadWidth() const { return mLoadWidth; }

    int32_t GetLockedSlider() const { return mLocked; }

    /** The key of slider k (its parameter id, or k when display only). */
    int32_t GetKey(int32_t k) const { return mKeys.at(static_cast<size_t>(k)); }

    /** Slider k (0 .. N - 1); null before the build. */
    DeclarativeUI::SmartComponent* GetSlider(int32_t k) const;

    int32_t GetBaseX(int32_t k) const;

    /** width / load width; 1 while either is 0. */
    float GetScale() const;

private:
    /** The slider a press or drag at my edits: the locked one while Ctrl is held. */
    int32_t ChooseSlider(float mx, float my);
    void WriteUnderMouse(const juce::MouseEvent& event, bool press);

    std::vector<int32_t> mParamIds;
    std::vector<int32_t> mKeys;
    int32_t mSliderCount = 0;
    bool mBuilt = false;
    bool mDisplayOnly = false;
    bool mEditing = false;
    int32_t mLoadWidth = 0;
    std::string mImage;
    std::map<int32_t, DeclarativeUI::SmartComponent*> mSliders;
    std::map<int32_t, int32_t> mBaseX;
    int32_t mLocked = -1;
};
} // namespace Kestavo::JuceKestavoLib
