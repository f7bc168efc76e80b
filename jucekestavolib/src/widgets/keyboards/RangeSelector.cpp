/*
 * Edits a start and a stop value as two markers drawn over a child keyboard. Create resolves the
 * parameters and pictures, the constructor checks the bound values, and UpdateAfterChildrenLoading
 * must find the child before markers can be drawn or grabbed. A press selects a marker, drag
 * events convert x back to a value and pass it to Write, and the release closes the edit gesture
 * that Write opened. Changes from the model come in through UpdateViewFromModel, which also copies
 * split parameters into the zone. The values themselves stay in the parameter controllers and are
 * read afresh for each paint and hit test.
 */
#include "widgets/keyboards/RangeSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/ColourText.h"
#include "math/FloatToString.h"
#include "widgets/frame/CurveEditor.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Start and stop must stay first: ValueAt and IdAt address them as indexes 0 and 1. The split
// entries have no fixed index, since a split start without a split stop sits at 2 instead of 3, so
// they are recognised by id.
std::vector<int32_t> ParameterList(int32_t startId, int32_t stopId,
                                   const std::optional<int32_t>& splitStopId,
                                   const std::optional<int32_t>& splitStartId)
{
    std::vector<int32_t> ids{startId, stopId};
    if (splitStopId)
    {
        ids.push_back(*splitStopId);
    }
    if (splitStartId)
    {
        ids.push_back(*splitStartId);
    }
    return ids;
}

// NaN fails both comparisons and counts as not normalized.
bool IsNormalized(float value)
{
    return value >= 0.0f && value <= 1.0f;
}
} // namespace

// The base class binds the parameters before the body runs, which lets the checks read their
// current values through the controllers. An absent split id is stored as 0, so the two flags, not
// the ids, tell whether one was declared.
RangeSelector::RangeSelector(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             int32_t startId, int32_t stopId, std::optional<int32_t> splitStopId,
                             std::optional<int32_t> splitStartId, std::vector<juce::Image> images)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::IViewControlled(
          generator, ParameterList(startId, stopId, splitStopId, splitStartId), this)
    , mSplitParamStopId(splitStopId.value_or(0))
    , mSplitParamStartId(splitStartId.value_or(0))
    , mSelectorImages(std::move(images))
    , mHasSplitStop(splitStopId.has_value())
    , mHasSplitStart(splitStartId.has_value())
{
    const float start = ValueAt(0);
    if (!IsNormalized(start))
    {
        KESTAVO_THROW("Param Value should be normalized " + FormatGeneral(start));
    }
    const float stop = ValueAt(1);
    // The order is tested before the stop's own range, which decides the message: with a start of
    // 0.2, a stop of -0.1 is reported as lower than the start, a stop of 1.2 as not normalized.
    if (stop < start)
    {
        KESTAVO_THROW("Value param " + std::to_string(IdAt(1)) + " is lower than value param " +
                      std::to_string(IdAt(0)));
    }
    if (!IsNormalized(stop))
    {
        KESTAVO_THROW("Param Value should be normalized " + FormatGeneral(stop));
    }
}

RangeSelector::~RangeSelector()
{
    // A selector destroyed in the middle of a drag still has to pair its BeginEdit with an
    // EndEdit.
    EndGesture();
    // A child that outlives the selector must not keep it as a listener; one already deleted reads
    // as null here.
    if (juce::Component* child = mKeyboardChild.getComponent())
    {
        child->removeMouseListener(this);
    }
}

std::unique_ptr<RangeSelector> RangeSelector::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const XmlAttribute* internalAttribute = FindAttribute(node, "internal");
    const bool internal = internalAttribute != nullptr &&
                          DeclarativeUI::LeadingInteger(AttributeText(internalAttribute)) > 0;
    const auto parameter = [&](const char* attributeName, bool required) -> std::optional<int32_t>
    {
        const XmlAttribute* attribute = FindAttribute(node, attributeName);
        if (attribute == nullptr)
        {
            if (required)
            {
                ThrowRequiredAttribute(attributeName, "");
            }
            return std::nullopt;
        }
        // A fresh copy for each lookup, so the node's own flag is what every parameter starts
        // from.
        bool isInternal = internal;
        return DeclarativeUI::ResolveParamId(
            name, shared, shared.ResolveConstant(AttributeText(attribute)), isInternal);
    };
    // Dereferencing relies on ThrowRequiredAttribute not returning: a missing required attribute
    // leaves by exception, never as an empty optional.
    const int32_t startId = *parameter("param-id-start", true);
    const int32_t stopId = *parameter("param-id-stop", true);
    std::vector<juce::Image> images;
    // Pictures are matched to markers by position in the list, so a lone "selector-img-path2"
    // lands at index 0 and serves the start. The result is added unchecked, and an invalid image
    // keeps its place.
    for (const char* attributeName : {"selector-img-path1", "selector-img-path2"})
    {
        if (const XmlAttribute* attribute = FindAttribute(node, attributeName))
        {
            // Only a picture the cache holds: the selector loads none itself.
            images.push_back(KestavoImageManager::GetInstance().GetCachedImage(
                shared.ResolveConstant(AttributeText(attribute))));
        }
    }
    const std::optional<int32_t> splitStopId = parameter("split-param-stop", false);
    const std::optional<int32_t> splitStartId = parameter("split-param-start", false);
    auto selector =
        std::make_unique<RangeSelector>(name, shared.GetParameterControllerGenerator(), startId,
                                        stopId, splitStopId, splitStartId, std::move(images));
    if (const XmlAttribute* colour = FindAttribute(node, "selector-color"))
    {
        selector->SetSelectorColour(ParseColourAttribute(colour, shared));
    }
    return selector;
}

float RangeSelector::ValueAt(size_t index)
{
    return GetControllerChecked(index).GetValue();
}

int32_t RangeSelector::IdAt(size_t index)
{
    return GetParamIdFromIdx(static_cast<int32_t>(index));
}

int32_t RangeSelector::PositionOf(float value) const
{
    const juce::Component* child = mKeyboardChild.getComponent();
    if (child == nullptr)
    {
        return 0;
    }
    // Using width - 1 puts value 1 on the child's last pixel. For a child at x = 10 with width
    // 201, 0.25 lies at 10 + 200 x 0.25 = 60 and 1 at 210. mouseDown repeats this formula and
    // mouseDrag inverts it, so the three must change together.
    const float x =
        static_cast<float>(child->getX()) + static_cast<float>(child->getWidth() - 1) * value;
    // NaN would pass through the clamp, and casting it to an integer is undefined.
    if (!std::isfinite(x))
    {
        return 0;
    }
    // Values come from parameters (0 .. 1); the clamp only keeps a stray one drawable.
    return static_cast<int32_t>(std::clamp(x, -1.0e9f, 1.0e9f));
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    const std::string childName = getName().toStdString() + "_Child";
    SmartComponent* child = FindChildByName(childName, false);
    if (child == nullptr)
    {
        KESTAVO_THROW("Midi Zone should have a keyboard child name " + childName);
    }
    // A repeated call may find another child; the old one must stop sending its events here.
    if (juce::Component* previous = mKeyboardChild.getComponent())
    {
        previous->removeMouseListener(this);
    }
    mKeyboardChild = child;
    child->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    // A selector without width yet keeps 1, so the grab distance stays a number.
    if (getWidth() > 0)
    {
        mInitialWidth = getWidth();
    }
    // Set before the call below, which does nothing while the flag is false.
    mGuiLoaded = true;
    UpdateGrabDistance();
}

void RangeSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdateGrabDistance();
}

void RangeSelector::UpdateGrabDistance()
{
    // Before the GUI is loaded there is no initial width to scale from: the layouts of the
    // build would make the distance the width times 10 until the next resize.
    if (mGuiLoaded)
    {
        // The horizontal reach grows with the selector: loaded at width 800 and resized to 1200 it
        // is 15 pixels. The vertical limit kGrabHeight does not scale.
        mGrabDistance = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mInitialWidth);
    }
}

void RangeSelector::SetChildEditable(bool editable)
{
    // A missing child or one of another type gives null, and the call has no effect.
    if (auto* editor = dynamic_cast<CurveEditor*>(mKeyboardChild.getComponent()))
    {
        editor->SetEditable(editable);
    }
}

void RangeSelector::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      mDragging = false;
                      const juce::Component* child = mKeyboardChild.getComponent();
                      if (child == nullptr)
                      {
                          return;
                      }
                      // The event may come from the child or a component nested in it, with
                      // positions relative to that component.
                      const juce::Point<float> at = event.getEventRelativeTo(this).position;
                      // The start is tried first and wins when both markers are in reach.
                      // Coinciding markers can still be separated either way: moving left lowers
                      // the start, moving right goes past the stop and hands the drag over.
                      for (size_t i = 0; i < 2 && !mDragging; ++i)
                      {
                          const float marker =
                              static_cast<float>(child->getX()) +
                              static_cast<float>(child->getWidth() - 1) * ValueAt(i);
                          if (std::abs(at.x - marker) < mGrabDistance && at.y <= kGrabHeight)
                          {
                              mDragParamId = IdAt(i);
                              mDragging = true;
                              // Keeps a curve editor from reacting to the same drag; mouseUp turns
                              // editing on again. No gesture opens yet, so a press without
                              // movement leaves the parameters unedited.
                              SetChildEditable(false);
                          }
                      }
                  });
}

void RangeSelector::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      const juce::Component* child = mKeyboardChild.getComponent();
                      // A child narrower than 2 pixels has no value per pixel: nothing to write.
                      if (mDragging && child != nullptr && child->getWidth() >= 2)
                      {
                          const juce::Point<float> at = event.getEventRelativeTo(this).position;
                          // The inverse of PositionOf: for a child at x = 10 with width 201, a
                          // mouse at 60 gives 50 / 200 = 0.25. Positions outside the child clamp
                          // to 0 or 1.
                          const double ratio = (static_cast<double>(at.x) - child->getX()) /
                                               static_cast<double>(child->getWidth() - 1);
                          const float value = std::clamp(static_cast<float>(ratio), 0.0f, 1.0f);
                          // Switching the parameter before writing keeps the stop from falling
                          // below the start. With start 0.3 and stop 0.5, dragging the start to
                          // 0.55 writes 0.55 to the stop; the start keeps its last written value.
                          // Equal values do not switch.
                          if (mDragParamId == IdAt(0) && value > ValueAt(1))
                          {
                              mDragParamId = IdAt(1);
                          }
                          else if (mDragParamId == IdAt(1) && value < ValueAt(0))
                          {
                              mDragParamId = IdAt(0);
                          }
                          CLog::Log("gui", LogLevel::Notice, "Drag (", getName().toStdString(),
                                    ": val = ", value, " for param ", mDragParamId);
                          Write(mDragParamId, value);
                      }
                      // The writes above are not notified back, so the markers would not follow
                      // the mouse without this.
                      repaint();
                  });
}

void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    GuardCallback("mouseUp",
                  [this]
                  {
                      mDragging = false;
                      EndGesture();
                      SetChildEditable(true);
                  });
}

void RangeSelector::Write(int32_t id, float value)
{
    // A hand-over closes the old parameter's gesture before the new one opens, so at most one is
    // open: begin start, writes, end start, begin stop, writes.
    if (mGestureOpen && mGestureParamId != id)
    {
        EndGesture();
    }
    if (!mGestureOpen)
    {
        GetController(id).BeginEdit(0);
        mGestureOpen = true;
        mGestureParamId = id;
    }
    SetValue(id, value, false);
}

void RangeSelector::EndGesture()
{
    if (!mGestureOpen)
    {
        return;
    }
    // Cleared before EndEdit, so a call arriving from within it finds nothing left to end.
    mGestureOpen = false;
    GetController(mGestureParamId).EndEdit(0);
}

void RangeSelector::UpdateViewFromModel(int32_t id)
{
    GuardCallback("UpdateViewFromModel",
                  [this, id]
                  {
                      const bool stop = mHasSplitStop && id == mSplitParamStopId;
                      // The stop takes precedence: if both split parameters share an id, the value
                      // goes to the stop alone.
                      const bool start = !stop && mHasSplitStart && id == mSplitParamStartId;
                      if (stop || start)
                      {
                          const int32_t target = IdAt(stop ? 1 : 0);
                          const float value = GetController(id).GetValue();
                          mDragParamId = target;
                          // While a drag holds the target's gesture open, the copy joins it; a
                          // second pair would nest inside the first. Otherwise the copy forms a
                          // short gesture of its own.
                          if (mGestureOpen && mGestureParamId == target)
                          {
                              SetValue(target, value, false);
                          }
                          else
                          {
                              DeclarativeUI::IParameterController& controller =
                                  GetController(target);
                              controller.BeginEdit(0);
                              SetValue(target, value, false);
                              controller.EndEdit(0);
                          }
                      }
                      repaint();
                  });
}

void RangeSelector::PaintHighlights(juce::Graphics& g)
{
    SmartComponent::PaintHighlights(g);
    // Without a child both positions would be 0 and the shading would cover the whole selector.
    if (mKeyboardChild.getComponent() == nullptr)
    {
        return;
    }
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    const int32_t startX = PositionOf(ValueAt(0));
    const int32_t stopX = PositionOf(ValueAt(1));
    g.setColour(juce::Colour(kShadeColour));
    // Shading goes first so that the markers stay on top. With the ends at 60 and 160 in a
    // selector 220 wide, it fills 0 to 60 and 160 to 220.
    g.fillRect(0, 0, startX, height);
    g.fillRect(stopX, 0, width - stopX, height);

    for (size_t i = 0; i < 2; ++i)
    {
        int32_t marker = i == 0 ? startX : stopX;
        // Chosen for each end separately: with one picture the start shows it and the stop gets
        // the triangle. An invalid picture leaves its end without a marker, with no triangle in
        // its place.
        if (i < mSelectorImages.size())
        {
            const juce::Image& image = mSelectorImages[i];
            if (!image.isValid())
            {
                continue;
            }
            const int32_t imageWidth = image.getWidth();
            if (i == 1)
            {
                // The start picture begins at its marker and the stop picture ends at its own, so
                // both lie inside the zone when it is wide enough.
                marker -= imageWidth;
            }
            // Keeps the picture within the selector. At width 220 with a picture 20 wide, a start
            // at 210 is drawn from 200, and a stop at 5 gives -15 and is drawn from 0.
            const int32_t left = marker < 0 ? 0 : std::min(marker, width - imageWidth);
            // Pictures are drawn whole, not at the shading's alpha.
            g.setOpacity(1.0f);
            // The picture keeps its width and is stretched to the selector's full height.
            g.drawImage(image, left, 0, imageWidth, height, 0, 0, imageWidth, image.getHeight());
            continue;
        }
        const auto m = static_cast<float>(marker);
        juce::Path triangle;
        // The tip lies 10 pixels down, the same depth to which mouseDown accepts a press.
        triangle.addTriangle(m - 7.0f, 0.0f, m + 7.0f, 0.0f, m, 10.0f);
        g.setColour(mSelectorColour);
        g.fillPath(triangle);
        if (height > 0)
        {
            g.fillRect(marker, 0, 1, height);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
