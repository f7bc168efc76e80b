/*
 * Shows a row of image sliders and lets the mouse draw their values as one curve. The sliders are
 * built once after loading, their base positions fixed in pixels of the load width; later sizes
 * are handled by a scale transform, so positions are computed in unscaled pixels and mouse input
 * is divided by the same scale. Mouse events go to the drawer, which picks the nearest slider and
 * writes its parameter. mKeys links a slider's index to its entries in mSliders and mBaseX.
 * Without one parameter per slider the drawer is display only and ignores the mouse.
 */
#include "widgets/screens/VostrelleWaveDrawer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kSpread = 0.98f;    // of the load width the sliders' base positions span
constexpr float kLowShift = 0.015f; // lower sliders sit up to 1.5 % further right
} // namespace

VostrelleWaveDrawer::VostrelleWaveDrawer(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& ids, int32_t sliderCount,
                                         const std::string& image)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mParamIds(ids)
    , mSliderCount(sliderCount)
    , mDisplayOnly(static_cast<size_t>(sliderCount) != ids.size())
    , mImage(image)
{
    // A bound drawer uses the parameter ids as keys, so a change can be looked up by its id. A
    // display-only one has no id for each slider and uses the indices 0 to count - 1.
    if (mDisplayOnly)
    {
        for (int32_t k = 0; k < sliderCount; ++k)
        {
            mKeys.push_back(k);
        }
    }
    else
    {
        mKeys = ids;
    }
}

VostrelleWaveDrawer::~VostrelleWaveDrawer() = default;

std::unique_ptr<VostrelleWaveDrawer> VostrelleWaveDrawer::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The main parameter serves only as a stand-alone binding; once a list is declared, the list
    // alone decides the order of the sliders.
    if (ids.empty() && params.mMainParamId != -1)
    {
        ids.push_back(params.mMainParamId);
    }
    const std::string image = ReadRequiredAttribute("image", node, nullptr, "");
    const int32_t count = ReadRequiredNumberAttribute<int32_t>(
        "nb-sliders", node, nullptr, "vostrelle-wavedrawer " + name, kMaxSliders, nullptr);
    if (count <= 0)
    {
        KESTAVO_THROW("vostrelle-wavedrawer " + name + ": nb-sliders must be at least 1 (" +
                      std::to_string(count) + ")");
    }
    return std::make_unique<VostrelleWaveDrawer>(name, shared.GetParameterControllerGenerator(),
                                                 ids, count, image);
}

void VostrelleWaveDrawer::UpdateAfterChildrenLoading()
{
    // A second call would add every slider again, so only the first one builds.
    if (mBuilt)
    {
        return;
    }
    mLoadWidth = getWidth();
    const std::string name = getName().toStdString();
    // Frames and slider names count from 1, while keys and base positions count from 0, hence the
    // k - 1 below.
    for (int32_t k = 1; k <= mSliderCount; ++k)
    {
        const std::string frame = mImage + "[" + std::to_string(k) + "]";
        auto slider =
            std::make_unique<DeclarativeUI::SmartComponent>(name + "Slider" + std::to_string(k));
        // A frame of a strip of numbered files or of a strip file; the frame itself must load.
        if (!slider->SetImageFromFile("bg-image", frame) ||
            !slider->GetImageFromCache("bg-image").isValid())
        {
            throw CException(
                "Can't find image " + frame + " for vostrelle-wavedrawer " + name,
                "Kestavo::JuceKestavoLib::VostrelleWaveDrawer::UpdateAfterChildrenLoading",
                __LINE__);
        }
        slider->FitSizeToContent("bg-image");
        if (slider->getWidth() <= 0 || slider->getHeight() <= 0)
        {
            // The size query reads whole files: a strip frame gives its size once loaded.
            const juce::Image image = slider->GetImageFromCache("bg-image");
            slider->setSize(image.getWidth(), image.getHeight());
        }
        // The sliders let clicks through to the drawer, so that one drag can pass over several of
        // them.
        slider->setInterceptsMouseClicks(false, false);
        // The unique_ptr gives the slider up here and AddSmartChild takes it; mSliders keeps a
        // plain pointer for lookup.
        DeclarativeUI::SmartComponent* child = slider.release();
        AddSmartChild(child);
        child->setVisible(true);
        addAndMakeVisible(child);
        const int32_t key = mKeys[static_cast<size_t>(k - 1)];
        mSliders[key] = child;
        // The base positions are evenly spaced from the left edge: a load width of 400 with 4
        // sliders gives 0, 98, 196 and 294.
        mBaseX[key] = static_cast<int32_t>(
            std::lround(static_cast<double>(mLoadWidth) * kSpread * (k - 1) / mSliderCount));
    }
    // Must be set before the layout call, which returns at once while it is false.
    mBuilt = true;
    LayoutChildren();
}

float VostrelleWaveDrawer::GetScale() const
{
    // A drawer that had no width at load keeps its sliders unscaled.
    return mLoadWidth > 0 && getWidth() > 0
               ? static_cast<float>(getWidth()) / static_cast<float>(mLoadWidth)
               : 1.0f;
}

void VostrelleWaveDrawer::LayoutChildren()
{
    if (!mBuilt)
    {
        return;
    }
    const float scale = GetScale();
    for (const int32_t key : mKeys)
    {
        // The transform enlarges both the slider's image and its position, so PlaceSlider must set
        // bounds in unscaled pixels.
        mSliders.at(key)->setTransform(juce::AffineTransform::scale(scale));
        PlaceSlider(key);
    }
}

void VostrelleWaveDrawer::UpdateViewFromModel(int32_t id)
{
    // In a display-only drawer the keys are indices, so a parameter id could match a slider it has
    // nothing to do with.
    if (!mDisplayOnly)
    {
        PlaceSlider(id);
    }
}

// A value of 1 puts the slider at the top and 0 at the bottom, shifted slightly right on the way
// down. With a base of 196, an unscaled height of 300, a slider 60 high and the value 0.25, e is
// 0.75, x is 198 and y is 240 * 0.75 = 180.
void VostrelleWaveDrawer::PlaceSlider(int32_t key)
{
    // The map is empty until the sliders are built, so an early update, like an unknown id,
    // changes nothing.
    const auto found = mSliders.find(key);
    if (found == mSliders.end())
    {
        return;
    }
    DeclarativeUI::SmartComponent& slider = *found->second;
    const float value = mDisplayOnly ? 0.5f : GetController(key).GetValue();
    const float e = 1.0f - value;
    const int32_t x = static_cast<int32_t>((1.0f + kLowShift * e) * mBaseX.at(key));
    const float unscaledHeight = static_cast<float>(getHeight()) / GetScale();
    const int32_t y = static_cast<int32_t>((unscaledHeight - slider.getHeight()) * e);
    slider.setBounds(x, y, slider.getWidth(), slider.getHeight());
}

DeclarativeUI::SmartComponent* VostrelleWaveDrawer::GetSlider(int32_t k) const
{
    const auto found = mSliders.find(GetKey(k));
    return found != mSliders.end() ? found->second : nullptr;
}

int32_t VostrelleWaveDrawer::GetBaseX(int32_t k) const
{
    // Throws std::out_of_range for a key without a base position, so the sliders must have been
    // built first.
    return mBaseX.at(GetKey(k));
}

// Compares the mouse with where each slider would stand at the mouse's own height, using the same
// right shift as PlaceSlider. With bases 0, 98, 196 and 294, the mouse at 150 on the top edge is
// 52 from the second and 46 from the third, so index 2 wins. On a tie the lower index stays.
int32_t VostrelleWaveDrawer::FindNearestSlider(float mx, float my) const
{
    if (mBaseX.empty())
    {
        return 0;
    }
    const float height = static_cast<float>(getHeight());
    const float depth = height > 0.0f ? my / height : 0.0f;
    // Brings the mouse into the unscaled pixels of the base positions: at scale 2, a mouse at 300
    // looks for 150.
    const float target = mx / GetScale();
    int32_t best = 0;
    float bestDistance = 0.0f;
    for (int32_t k = 0; k < mSliderCount; ++k)
    {
        const int32_t xk = static_cast<int32_t>((1.0f + kLowShift * depth) * GetBaseX(k));
        const float distance = std::abs(target - static_cast<float>(xk));
        if (k == 0 || distance < bestDistance)
        {
            best = k;
            bestDistance = distance;
        }
    }
    return std::clamp(best, 0, mSliderCount - 1);
}

// With Ctrl held (Command on macOS), the first slider found is kept in mLocked, and moving
// sideways goes on changing that one. Any value outside the slider indices means no lock, and -1
// is the one stored here. The mouse release does not clear the lock; the next call without the key
// does.
int32_t VostrelleWaveDrawer::ChooseSlider(float mx, float my)
{
    // Read now, not from the event: Ctrl released during a drag ends the lock at the next event.
    const bool ctrl = juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown();
    if (mLocked < 0 || mLocked >= mSliderCount)
    {
        const int32_t k = FindNearestSlider(mx, my);
        mLocked = ctrl ? k : -1;
        return k;
    }
    if (ctrl)
    {
        return mLocked;
    }
    mLocked = -1;
    return FindNearestSlider(mx, my);
}

void VostrelleWaveDrawer::WriteUnderMouse(const juce::MouseEvent& event, bool press)
{
    const juce::Point<float> at = event.getEventRelativeTo(this).position;
    const float height = static_cast<float>(getHeight());
    if (height <= 0.0f || mParamIds.empty())
    {
        return;
    }
    const int32_t k = ChooseSlider(at.x, at.y);
    // A drag may reach any slider, so the press opens an edit on every parameter before the first
    // value is written. mEditing keeps a second press from opening them twice.
    if (press && !mEditing)
    {
        for (const int32_t id : mParamIds)
        {
            GetController(id).BeginEdit(0);
        }
        mEditing = true;
    }
    // The clamp holds the value at 1 above the drawer and at 0 below it. At a height of 300, a
    // mouse at 75 writes 0.75.
    const float value = 1.0f - std::clamp(at.y / height, 0.0f, 1.0f);
    // The index fits because the mouse handlers come here only when there are as many parameters
    // as sliders.
    SetValue(mParamIds[static_cast<size_t>(k)], value, true);
}

void VostrelleWaveDrawer::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!mDisplayOnly && mBuilt)
                      {
                          WriteUnderMouse(event, true);
                      }
                  });
}

void VostrelleWaveDrawer::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (!mDisplayOnly && mBuilt)
                      {
                          WriteUnderMouse(event, false);
                      }
                  });
}

void VostrelleWaveDrawer::mouseUp(const juce::MouseEvent& /*event*/)
{
    GuardCallback("mouseUp",
                  [this]
                  {
                      // A release without an edit opened by a press must not end one, so each
                      // EndEdit has its BeginEdit.
                      if (mDisplayOnly || !mEditing)
                      {
                          return;
                      }
                      mEditing = false;
                      for (const int32_t id : mParamIds)
                      {
                          GetController(id).EndEdit(0);
                      }
                  });
}

void VostrelleWaveDrawer::mouseDoubleClick(const juce::MouseEvent& event)
{
    GuardCallback("mouseDoubleClick",
                  [this, &event]
                  {
                      if (mDisplayOnly || !mBuilt || mParamIds.empty())
                      {
                          return;
                      }
                      // With Shift the whole row returns to its defaults, otherwise only the
                      // slider nearest to the mouse.
                      if (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown())
                      {
                          for (const int32_t id : mParamIds)
                          {
                              SetValue(id, GetParamDefaultValue(id), true);
                          }
                          return;
                      }
                      const juce::Point<float> at = event.getEventRelativeTo(this).position;
                      // Searches directly instead of through ChooseSlider, so a Ctrl lock neither
                      // steers the reset nor is changed by it.
                      const int32_t id =
                          mParamIds[static_cast<size_t>(FindNearestSlider(at.x, at.y))];
                      SetValue(id, GetParamDefaultValue(id), true);
                  });
}
} // namespace Kestavo::JuceKestavoLib
