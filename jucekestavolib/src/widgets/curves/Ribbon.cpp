/*
 * Writes a parameter while the strip is dragged, returns it to 0.5 on release and works out where
 * the thumb belongs. The mouse callbacks, the model update and the timer share a few flags, and
 * GetThumbLeft reads them to choose between the drag position, the press position and the
 * parameter's value. mTouched decides whether a thumb shows at all, and only timerCallback clears
 * it. mouseDown opens an edit on the controller and mouseUp closes it, with the writes of the drag
 * in between.
 */
#include "widgets/curves/Ribbon.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/curves/BoundCurveSupport.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Called inside the initializer list, so an unbound parameter throws before the IViewControlled
// base is constructed. It takes the argument because mParamId is initialized only after the bases.
int32_t CheckedId(const std::string& name, int32_t id)
{
    if (id == -1)
    {
        KESTAVO_THROW(name + ": 0 parameters bound, 1 needed");
    }
    return id;
}
} // namespace

Ribbon::Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               int32_t parameterId)
    : SmartComponent(name)
    , IViewControlled(generator, CheckedId(name, parameterId), this)
    , mParamId(parameterId)
{
}

Ribbon::~Ribbon()
{
    // No tick may remain scheduled once the members that timerCallback reads are destroyed.
    stopTimer();
}

std::unique_ptr<Ribbon> Ribbon::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // On the element itself: the style is not consulted.
    const XmlAttribute* image = node->first_attribute("image");
    if (image == nullptr)
    {
        ThrowRequiredAttribute("image", "");
    }
    const std::string path = shared.ResolveConstant(AttributeText(image));
    auto ribbon = std::make_unique<Ribbon>(name, shared.GetParameterControllerGenerator(),
                                           DeclarativeUI::ControlledParamId(params));
    // An empty resolved path skips the load and is no error; a path that is given but cannot be
    // set is one.
    if (!path.empty() && !ribbon->SetImage("image", path, true))
    {
        throw CException("Can't find image " + path + " for ribbon " + name,
                         "Kestavo::JuceKestavoLib::Ribbon::Create", __LINE__);
    }
    return ribbon;
}

float Ribbon::PointerX(const juce::MouseEvent& event)
{
    // A position that is not a number would reach the parameter and the thumb's pixel.
    const float x = event.getEventRelativeTo(this).position.x;
    return std::isfinite(x) ? x : 0.0f;
}

float Ribbon::ReadValue()
{
    return GetController(mParamId).GetValue();
}

int32_t Ribbon::ImageWidth()
{
    const juce::Image image = GetImageFromCache("image");
    return image.isValid() ? image.getWidth() : 0;
}

void Ribbon::UpdateViewFromModel(int32_t)
{
    GuardCallback("UpdateViewFromModel",
                  [this]
                  {
                      mTouched = true;
                      // Ends the display at the old press position: without a press, GetThumbLeft
                      // now follows the parameter's value.
                      mReleased = false;
                      if (mDragging || mPressed)
                      {
                          repaint();
                          return;
                      }
                      // The tolerance absorbs rounding in the stored value. At the centre the
                      // thumb is not removed at once; startTimer begins the full second again,
                      // also when the timer is already running.
                      if (std::abs(ReadValue() - 0.5f) < 0.0001f)
                      {
                          startTimer(kHideMs);
                          return;
                      }
                      repaint();
                  });
}

void Ribbon::timerCallback()
{
    GuardCallback("timerCallback",
                  [this]
                  {
                      // A JUCE timer repeats until it is stopped, so this comes before every
                      // branch below.
                      stopTimer();
                      if (mPressed)
                      {
                          return;
                      }
                      // Read again because the value may have moved since the timer started; away
                      // from 0.5 the thumb stays visible.
                      if (std::abs(ReadValue() - 0.5f) < 0.0001f)
                      {
                          mTouched = false;
                          mPressX = -1;
                          repaint();
                      }
                  });
}

void Ribbon::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      // Paired with the EndEdit in mouseUp.
                      GetController(mParamId).BeginEdit(0);
                      mTouched = true;
                      mPressed = true;
                      const float x = PointerX(event);
                      const auto width = static_cast<float>(getWidth());
                      mPressX = static_cast<int32_t>(std::nearbyint(x));
                      // At a width of 200 the snap zone is 4 pixels: a press at 3 becomes 0 and
                      // one at 197 becomes 200.
                      if (static_cast<float>(mPressX) <= 0.02f * width)
                      {
                          mPressX = 0;
                      }
                      else if (static_cast<float>(mPressX) >= width - 0.02f * width)
                      {
                          mPressX = getWidth();
                      }
                      repaint();
                  });
}

void Ribbon::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      const auto c = static_cast<float>(getWidth() - 1);
                      if (!(c > 0.0f))
                      {
                          // A strip one pixel wide has no travel: nothing is written and the
                          // thumb stays where the press put it.
                          return;
                      }
                      mDragging = true;
                      // With c = 100, a press at 50 and the pointer at 100, the value is (100 +
                      // 100 - 50) x 0.005 = 0.75; from a press snapped to 0 it is 1. An image 20
                      // wide puts the thumb at 100 - 20 = 80, so its travel ends at c less the
                      // image width.
                      const float e = std::clamp(PointerX(event), 0.0f, c);
                      const auto iw = static_cast<float>(ImageWidth());
                      mThumbX = static_cast<int32_t>(std::trunc(e - iw * e / c));
                      const float value = (c + e - static_cast<float>(mPressX)) * (0.5f / c);
                      // A press snapped to the right edge (W, not c) would give a little below
                      // 0 at the left one.
                      SetAllValues(std::clamp(value, 0.0f, 1.0f), true);
                  });
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    GuardCallback("mouseUp",
                  [this]
                  {
                      // The flags change before the write, so a model update caused by it no
                      // longer takes the pressed branch.
                      mDragging = false;
                      mPressed = false;
                      mReleased = true;
                      repaint();
                      // Written before EndEdit, so the return to the centre belongs to the same
                      // edit as the drag.
                      SetAllValues(0.5f, false);
                      GetController(mParamId).EndEdit(0);
                      startTimer(kHideMs);
                  });
}

std::optional<int32_t> Ribbon::GetThumbLeft()
{
    if (!mTouched || !GetImageFromCache("image").isValid())
    {
        return std::nullopt;
    }
    if (mDragging)
    {
        return mThumbX;
    }
    const int32_t c = getWidth() - 1;
    if (c <= 0)
    {
        return 0;
    }
    const auto iw = static_cast<float>(ImageWidth());
    const auto cf = static_cast<float>(c);
    if (mPressed || mReleased)
    {
        // A press snapped to the right edge holds the width, one more than c, and is limited here.
        // With c = 100 and an image 20 wide, a press at 50 gives 50 - 10 = 40.
        const auto f = static_cast<float>(std::clamp(mPressX, 0, c));
        return static_cast<int32_t>(std::trunc(f - iw * f / cf));
    }
    const float v = BoundCurveSupport::Unit(ReadValue());
    return static_cast<int32_t>(std::trunc(cf * v - iw * v));
}

void Ribbon::PaintSmartComponent(juce::Graphics& g)
{
    const std::optional<int32_t> x = GetThumbLeft();
    if (!x)
    {
        return;
    }
    // A thumb wider than the strip starts left of it: drawn clipped.
    const juce::Image image = GetImageFromCache("image");
    const int h = getHeight();
    g.setOpacity(1.0f);
    g.drawImage(image, *x, 0, h, h, 0, 0, image.getWidth(), image.getHeight());
}
} // namespace Kestavo::JuceKestavoLib
