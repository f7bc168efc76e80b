/*
 * Draws an editable quadratic curve over a pair of axes and binds its start height, middle point
 * and end height to four parameters. Mouse positions are turned into curve coordinates, written to
 * the bound parameters and read back into cached handle values, which painting and hit testing
 * use. Changes from the model enter through the same refresh step. A press opens the edit gesture
 * of the grabbed handle, drags write inside it and the release closes it, so those three events
 * have to stay paired.
 */
#include "widgets/curves/ModulationCurve.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/BoundCurveSupport.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using BoundCurveSupport::Unit;

// The ids are positional: 0 is the start's Y, 1 and 2 are the middle's X and Y, 3 is the end's Y.
// They go through RequireEntries with kEntryCount while the base is being built, because later
// code indexes mIds without a bounds check. The body can read controllers only because the base
// and mIds are ready by then.
ModulationCurve::ModulationCurve(const std::string& name, const ModulationCurveColours& colours,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, BoundCurveSupport::RequireEntries(name, ids, kEntryCount), this)
    , mIds(ids)
    , mColours(colours)
{
    SetPressClick(true);
    for (int32_t handle = 1; handle <= 3; ++handle)
    {
        RefreshHandle(handle);
    }
    repaint();
}

ModulationCurve::~ModulationCurve() = default;

// The attributes are read first because the constructor needs their ids, and applied afterwards
// because that step needs the finished curve. Each colour lookup receives the struct's own initial
// colour as its fallback.
std::unique_ptr<ModulationCurve> ModulationCurve::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    ModulationCurveColours colours;
    colours.mLine = ReadColourAttributeOrDefault("line-color", node, style, colours.mLine, shared);
    colours.mBackground =
        ReadColourAttributeOrDefault("background-color", node, style, colours.mBackground, shared);
    colours.mArrow =
        ReadColourAttributeOrDefault("arrow-color", node, style, colours.mArrow, shared);
    auto curve = std::make_unique<ModulationCurve>(
        name, colours, shared.GetParameterControllerGenerator(), params.mIds);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *curve, false);
    DeclarativeUI::RegisterParamTooltip(curve.get(), *curve, shared.GetParamTooltipManager(),
                                        params);
    return curve;
}

// Maps a handle number to its positions in mIds, so that opening and closing a gesture cover the
// same parameters. The middle handle has two, and a number other than 1 or 2 is treated as the
// end.
std::vector<size_t> ModulationCurve::EntriesOf(int32_t handle) const
{
    switch (handle)
    {
        case 1:
            return {0};
        case 2:
            return {1, 2};
        default:
            return {3};
    }
}

// An unbound entry, id -1, returns the value passed in, so refreshing it leaves the cached
// coordinate as it was.
float ModulationCurve::Read(size_t entry, float current)
{
    // GetController(-1) would answer the first entry's parameter.
    const int32_t id = mIds[entry];
    return id == -1 ? current : GetController(id).GetValue();
}

// Skips unbound entries. Together with Read this pins an unbound coordinate: if only the middle's
// Y is bound, dragging that handle moves it vertically and its X stays put.
void ModulationCurve::Write(size_t entry, float value)
{
    if (mIds[entry] != -1)
    {
        SetValue(mIds[entry], value, false);
    }
}

void ModulationCurve::RefreshHandle(int32_t handle)
{
    switch (handle)
    {
        case 1:
            mStart = Read(0, mStart);
            break;
        case 2:
            mMiddle = {Read(1, mMiddle.x), Read(2, mMiddle.y)};
            break;
        default:
            mEnd = Read(3, mEnd);
            break;
    }
}

// The changed id is ignored and all three handles are read again, so one update also picks up
// other parameters that changed in the meantime.
void ModulationCurve::UpdateViewFromModel(int32_t)
{
    for (int32_t handle = 1; handle <= 3; ++handle)
    {
        RefreshHandle(handle);
    }
    repaint();
}

// The outer handles have a fixed X, 0 for the start and 1 for the end, so only their heights are
// stored.
juce::Point<float> ModulationCurve::GetHandle(int32_t handle) const
{
    switch (handle)
    {
        case 1:
            return {0.0f, mStart};
        case 2:
            return mMiddle;
        default:
            return {1.0f, mEnd};
    }
}

// Maps curve coordinates to the nearest pixel, with Y flipped so that larger values lie higher.
// Scaling by size - 1 puts the far edge of the visible range on the last pixel: at width 101, a
// point a quarter of the way across gives 0.25 * 100 + 0.5 = 25.5, truncated to 25.
juce::Point<int> ModulationCurve::ToPixel(float x, float y) const
{
    return {static_cast<int>(
                std::trunc((x - kLeft) / kSpanX * static_cast<float>(getWidth() - 1) + 0.5f)),
            static_cast<int>(
                std::trunc((kTop - y) / kSpanY * static_cast<float>(getHeight() - 1) + 0.5f))};
}

// Divides by the full width and height, so callers must rule out an empty component first. The
// result is not limited and may lie outside 0 .. 1.
juce::Point<float> ModulationCurve::FromPointer(juce::Point<float> pointer) const
{
    return {pointer.x / static_cast<float>(getWidth()) * kSpanX + kLeft,
            kTop - pointer.y / static_cast<float>(getHeight()) * kSpanY};
}

// The middle handle is the control point, so the curve is pulled towards it and usually does not
// pass through it. With start and end at 0 and the middle at (0.5, 1), the curve peaks at 0.5.
juce::Path ModulationCurve::MakeCurve() const
{
    juce::Path curve;
    curve.startNewSubPath(ToPixel(0.0f, mStart).toFloat());
    curve.quadraticTo(ToPixel(mMiddle.x, mMiddle.y).toFloat(), ToPixel(1.0f, mEnd).toFloat());
    return curve;
}

void ModulationCurve::PaintSmartComponent(juce::Graphics& g)
{
    const auto height = static_cast<float>(getHeight());
    g.fillAll(mColours.mBackground);

    g.setColour(mColours.mArrow);
    // Sizes follow the height alone. At height 200 the lines are 2 pixels thick, the arrow heads 8
    // wide and 16 long, and the handle dots 8 across.
    const float thickness = 0.01f * height;
    const float headWidth = 0.04f * height;
    const float headLength = 0.08f * height;
    g.fillPath(
        [&]
        {
            juce::Path arrows;
            arrows.addArrow(
                juce::Line<float>(ToPixel(0.0f, 0.0f).toFloat(), ToPixel(0.0f, 1.0f).toFloat()),
                thickness, headWidth, headLength);
            arrows.addArrow(
                juce::Line<float>(ToPixel(0.0f, 0.5f).toFloat(), ToPixel(1.0f, 0.5f).toFloat()),
                thickness, headWidth, headLength);
            return arrows;
        }());

    g.setColour(mColours.mLine);
    const float s = 0.04f * height;
    for (const int32_t handle : {1, 3, 2})
    {
        const juce::Point<float> at = GetHandle(handle);
        const juce::Point<float> pixel = ToPixel(at.x, at.y).toFloat();
        g.fillEllipse(pixel.x - s / 2.0f, pixel.y - s / 2.0f, s, s);
    }
    g.strokePath(MakeCurve(), juce::PathStrokeType(thickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
}

void ModulationCurve::mouseDown(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      // This return, like the one for a press out of reach, leaves only the
                      // lambda, so SmartComponent::mouseDown still runs.
                      if (getWidth() <= 0 || getHeight() <= 0)
                      {
                          return;
                      }
                      const juce::Point<float> at =
                          FromPointer(event.getEventRelativeTo(this).position);
                      int32_t best = -1;
                      float nearest = 0.0f;
                      for (const int32_t handle : {1, 2, 3})
                      {
                          const juce::Point<float> h = GetHandle(handle);
                          // The distance is squared and measured in curve units, not pixels, so
                          // kReach is a squared limit too. For example, offsets of 0.3 and 0.4
                          // give 0.25.
                          const float distance =
                              (at.x - h.x) * (at.x - h.x) + (at.y - h.y) * (at.y - h.y);
                          // The strict comparison lets the lower-numbered handle win a tie.
                          if (best < 0 || distance < nearest)
                          {
                              best = handle;
                              nearest = distance;
                          }
                      }
                      // Written as a negated <= so that a distance that is not a number is
                      // rejected as well.
                      if (!(nearest <= kReach))
                      {
                          return;
                      }
                      mGrabbed = best;
                      // The gestures are opened before the first write, so the jump to the pointer
                      // belongs to the same edit as the drag that follows.
                      for (const size_t entry : EntriesOf(best))
                      {
                          if (mIds[entry] != -1)
                          {
                              GetController(mIds[entry]).BeginEdit(0);
                          }
                      }
                      // The handle jumps to the pointer; these values are not limited.
                      switch (best)
                      {
                          case 1:
                              Write(0, at.y);
                              mPressHandle = {0.0f, at.y};
                              break;
                          case 2:
                              Write(1, at.x);
                              Write(2, at.y);
                              mPressHandle = at;
                              break;
                          default:
                              Write(3, at.y);
                              mPressHandle = {1.0f, at.y};
                              break;
                      }
                      mPressAt = at;
                      // Reads the values back from the controllers, so the handle is drawn where
                      // the parameters say it is and not where the pointer asked for it.
                      RefreshHandle(best);
                      repaint();
                  });
    SmartComponent::mouseDown(event);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      // A value below 1 means no handle is held, as when the press landed too far
                      // from all three.
                      if (mGrabbed < 1 || getWidth() <= 0 || getHeight() <= 0)
                      {
                          return;
                      }
                      const juce::Point<float> at =
                          FromPointer(event.getEventRelativeTo(this).position);
                      // The movement since the press is added to the handle's position at the
                      // press. A handle pressed at Y 0.5 and dragged to 0.7 gets 0.5 + (0.7 - 0.5)
                      // = 0.7. For the outer handles the X result is not used.
                      const float x = Unit(mPressHandle.x + (at.x - mPressAt.x));
                      const float y = Unit(mPressHandle.y + (at.y - mPressAt.y));
                      switch (mGrabbed)
                      {
                          case 1:
                              Write(0, y);
                              break;
                          case 2:
                              Write(1, x);
                              Write(2, y);
                              break;
                          default:
                              Write(3, y);
                              break;
                      }
                      RefreshHandle(mGrabbed);
                      repaint();
                  });
    SmartComponent::mouseDrag(event);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseUp",
                  [this]
                  {
                      mPressAt = {};
                      if (mGrabbed < 1)
                      {
                          return;
                      }
                      const int32_t handle = mGrabbed;
                      // The grab is cleared before the gestures are closed, so a drag or release
                      // arriving during EndEdit finds no handle held and cannot close them twice.
                      mGrabbed = -1;
                      for (const size_t entry : EntriesOf(handle))
                      {
                          if (mIds[entry] != -1)
                          {
                              GetController(mIds[entry]).EndEdit(0);
                          }
                      }
                  });
    SmartComponent::mouseUp(event);
}
} // namespace Kestavo::JuceKestavoLib
