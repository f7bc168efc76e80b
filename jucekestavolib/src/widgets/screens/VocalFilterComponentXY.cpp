/*
 * Maps a mouse position inside a circle to two parameters and draws the dot and ring from mX and
 * mY, which hold the position as shares of the size. A drag writes the parameters and then reads
 * them back through UpdateViewFromModel, the same path that outside changes take, so the dot shows
 * what the controllers hold. The vertical axis is flipped in both directions, because pixels grow
 * downwards and the Y parameter grows upwards. Gestures opened by a drag are closed by the release
 * or by the destructor.
 */
#include "widgets/screens/VocalFilterComponentXY.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
VocalFilterComponentXY::VocalFilterComponentXY(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mParamIds(ids)
{
}

VocalFilterComponentXY::~VocalFilterComponentXY()
{
    // Destroyed in the middle of a drag, the component gets no release, so open gestures are ended
    // here while the controllers can still be reached through it.
    mGestures.EndAll();
}

std::unique_ptr<VocalFilterComponentXY>
VocalFilterComponentXY::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The main parameter goes in front unless it is there already and so becomes X: main 7 with
    // the list 3, 4 gives 7, 3, 4.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    if (ids.size() < 2 || ids[0] == -1 || ids[1] == -1)
    {
        KESTAVO_THROW("VocalFilterComponentXY " + name + ": needs two parameters, X and Y.");
    }
    auto filter = std::make_unique<VocalFilterComponentXY>(
        name, shared.GetParameterControllerGenerator(), ids);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *filter, false);
    filter->InitMidiAssignables(midi, filter.get());
    // The slot captures a plain pointer because the unique_ptr is moved out to the caller on
    // return.
    VocalFilterComponentXY* self = filter.get();
    filter->RegisterSlot<void()>("initcurrentxy", [self] { self->InitCurrentXY(); });
    return filter;
}

bool VocalFilterComponentXY::IsPresetLoading() const
{
    const DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    const IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr && presets->IsLoadingPreset();
}

void VocalFilterComponentXY::InitCurrentXY()
{
    // The exact comparison works because 0.5 has an exact float value and is what both members
    // start with. A dot that is anywhere else is left alone.
    if (mX != 0.5f || mY != 0.5f || IsPresetLoading())
    {
        return;
    }
    mX = kInitialXY;
    mY = kInitialXY;
    SetValue(mParamIds[0], kInitialXY, false);
    SetValue(mParamIds[1], 1.0f - kInitialXY, false);
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::ResetAllToDefault(bool notify)
{
    IViewControlled::ResetAllToDefault(notify);
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        // Only children that are bound views themselves have parameters to reset; plain labels
        // fail the cast and are passed over.
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(entry.mChild.get()))
        {
            view->ResetAllToDefault(notify);
        }
    }
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading()
{
    mHeightAtLoad = getHeight();
}

void VocalFilterComponentXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isVisible() && isShowing())
    {
        UpdateViewFromModel(-1);
    }
}

void VocalFilterComponentXY::UpdateViewFromModel(int32_t /*id*/)
{
    // Skipping while hidden leaves mX and mY stale; visibilityChanged catches up by calling this
    // again.
    if (!isShowing())
    {
        return;
    }
    mX = GetController(mParamIds[0]).GetValue();
    mY = 1.0f - GetController(mParamIds[1]).GetValue();
    repaint();
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& event)
{
    mDragging = true;
    SmartComponent::mouseDown(event);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& event)
{
    mDragging = false;
    mGestures.EndAll();
    SmartComponent::mouseUp(event);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const auto ex = static_cast<float>(event.x);
    const auto ey = static_cast<float>(event.y);
    const float dx = ex - cx;
    const float dy = ey - cy;
    const float d2 = dx * dx + dy * dy;
    const float r2 = cx * cy;
    float x = ex;
    float y = ey;
    // Outside the circle, k is the radius divided by the distance, which pulls the point straight
    // towards the centre. In a 200 by 200 component the mouse at (220, 260) is 200 from the
    // centre, so k is 0.5 and the point becomes (160, 180): X is 0.8 and the Y parameter 0.1.
    if (d2 > r2)
    {
        const float k = 1.0f / std::sqrt(d2 / r2);
        x = k * dx + cx;
        y = k * dy + cy;
    }
    // Writing X may call UpdateViewFromModel back, which reads both values again: Y is taken
    // before.
    mX = x / width;
    mY = y / height;
    const float parameterY = 1.0f - mY;
    // Both gestures are touched before the first write, so that neither value changes outside its
    // gesture.
    mGestures.Touch(mParamIds[0]);
    mGestures.Touch(mParamIds[1]);
    SetValue(mParamIds[0], mX, false);
    SetValue(mParamIds[1], parameterY, false);
    UpdateViewFromModel(-1);
    SmartComponent::mouseDrag(event);
}

void VocalFilterComponentXY::LayoutChildren()
{
    const auto width = static_cast<double>(getWidth());
    const auto height = static_cast<double>(getHeight());
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        SmartComponent* child = entry.mChild.get();
        // A child without a finite relative width and height keeps the size it has.
        if (child == nullptr || !std::isfinite(entry.mRelativeWidth) ||
            !std::isfinite(entry.mRelativeHeight))
        {
            continue;
        }
        // Adding 0.5 before cutting rounds to the nearest pixel: a share of 0.25 of 150 is 37.5
        // and gives 38.
        child->setSize(static_cast<int>(std::trunc(width * entry.mRelativeWidth + 0.5)),
                       static_cast<int>(std::trunc(height * entry.mRelativeHeight + 0.5)));
    }
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::PaintSmartComponent(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // Before the children were loaded there is no reference height: the loaded size.
    const float s = mHeightAtLoad > 0 ? height / static_cast<float>(mHeightAtLoad) : 1.0f;
    const float d = kDotDiameter * s;
    const float r = d / 2.0f;
    const juce::Colour colour = GetCurrentDrawable().GetForeground().GetColour();
    const auto cx = static_cast<float>(getWidth() / 2);
    const auto cy = static_cast<float>(getHeight() / 2);
    // The dot's corner travels over the size less the diameter, which keeps the whole dot inside.
    // With a width of 200 and a diameter of 24, X = 1 puts it at 176 to 200.
    const float ox = (width - d) * mX;
    const float oy = (height - d) * mY;
    // The ring's radius is the distance from the component's centre to the dot's centre, so it
    // shrinks to nothing as the dot nears the middle.
    const float ring = std::hypot(cx - (ox + r), cy - (oy + r));
    const juce::Rectangle<float> circle(cx - ring, cy - ring, 2.0f * ring, 2.0f * ring);
    g.setColour(colour);
    g.drawEllipse(circle, 2.0f * s);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(51)));
    g.fillEllipse(circle);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(204)));
    g.fillEllipse(ox, oy, d, d);
}
} // namespace Kestavo::JuceKestavoLib
