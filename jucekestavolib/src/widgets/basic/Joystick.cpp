#include "widgets/basic/Joystick.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"
#include "math/mapping/PotardMappingUtils.h"
#include "widgets/sliders/DefaultLinearMapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The rotated pad's constants, kept bit for bit: the angle is a little less than pi / 4.
const float kFrameAngle = std::bit_cast<float>(0xBF490E99u);
const float kInputAngle = std::bit_cast<float>(0x3F490E99u);
const float kFrameScale = std::bit_cast<float>(0x3F3504F3u);
const float kInputScale = std::bit_cast<float>(0x3FB504F3u);

constexpr float kSensitivity = 250.0f;
constexpr float kFineSensitivity = 4000.0f;

/** The frame count a grid file names after its last "_" (grid_16.png: 16); empty when none. */
std::optional<int32_t> CountFromFileName(const std::string& path)
{
    std::string stem = path.substr(path.find_last_of("/\\") + 1);
    stem = stem.substr(0, stem.rfind('.'));
    const size_t underscore = stem.rfind('_');
    try
    {
        return std::stoi(underscore == std::string::npos ? stem : stem.substr(underscore + 1));
    }
    catch (const std::logic_error&)
    {
        return std::nullopt;
    }
}

} // namespace

Joystick::Joystick(const std::string& name, const JoystickAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& parameterIds)
    : SmartComponent(name)
    , IViewControlled(generator, parameterIds, this)
    , mImageCount(attributes.mImageCount)
    , mParamIds(parameterIds)
    , mRotate(attributes.mRotate)
{
    mValueRangeX = GetController(mParamIds.at(0)).GetValueRange();
    mValueRangeY = GetController(mParamIds.at(1)).GetValueRange();
    const auto [x, y] = CurrentValues();
    mPressValueX = x;
    mPressValueY = y;
    UpdateViewFromModel(-1);
    if (attributes.mCustomMapping)
    {
        mValueRangeX = attributes.mValueRangeX;
        mValueRangeY = attributes.mValueRangeY;
    }
    if (attributes.mPrecision != -1)
    {
        mValueRangeX.SetPrecision(attributes.mPrecision);
        mValueRangeY.SetPrecision(attributes.mPrecision);
    }
}

Joystick::~Joystick() = default;

JoystickAttribute Joystick::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    JoystickAttribute attributes;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* image = GetAttributeFromNodeOrStyle("image", node, style))
    {
        attributes.mImagePath = shared.ResolveConstant(AttributeText(image));
        if (const std::optional<int32_t> count = CountFromFileName(attributes.mImagePath))
        {
            attributes.mImageCount = *count;
        }
        else
        {
            const XmlAttribute* number = GetAttributeFromNodeOrStyle("image-nb", node, style);
            if (number == nullptr)
            {
                ThrowRequiredAttribute("image-nb", "");
            }
            attributes.mImageCount = static_cast<int32_t>(std::clamp<int64_t>(
                DeclarativeUI::LeadingInteger(AttributeText(number)), 0, INT32_MAX));
        }
    }
    const XmlAttribute* mapping = GetAttributeFromNodeOrStyle("mapping", node, style);
    const XmlAttribute* minimum = GetAttributeFromNodeOrStyle("mapping-min", node, style);
    const XmlAttribute* maximum = GetAttributeFromNodeOrStyle("mapping-max", node, style);
    if (mapping != nullptr || minimum != nullptr || maximum != nullptr)
    {
        if (minimum == nullptr)
        {
            ThrowRequiredAttribute("mapping-min", "");
        }
        if (maximum == nullptr)
        {
            ThrowRequiredAttribute("mapping-max", "");
        }
        MappingTools::PotardMappingHolder holder;
        PotardMappingUtils::MakeMappingFromName(
            holder, mapping != nullptr ? AttributeText(mapping) : GetDefaultLinearMapping());
        MappingTools::ValueRange range;
        range.SetMapping(holder);
        range.SetRange(static_cast<float>(ParseLeadingDouble(AttributeText(minimum))),
                       static_cast<float>(ParseLeadingDouble(AttributeText(maximum))));
        attributes.mValueRangeX = range;
        attributes.mValueRangeY = range;
        attributes.mCustomMapping = true;
    }
    if (const XmlAttribute* precision =
            GetAttributeFromNodeOrStyle("mapping-precision", node, style))
    {
        attributes.mPrecision = static_cast<int32_t>(std::clamp<int64_t>(
            DeclarativeUI::LeadingInteger(AttributeText(precision)), INT32_MIN, INT32_MAX));
    }
    attributes.mRotate =
        ReadBoolAttribute("rotate", node, style, false, shared.GetDoubleConstants());
    return attributes;
}

std::unique_ptr<Joystick> Joystick::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared,
                                           IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    if (ids.size() < 2 || ids[0] == -1 || ids[1] == -1)
    {
        KESTAVO_THROW("Joystick " + name + ": needs two parameters");
    }
    const JoystickAttribute attributes = ReadAttributes(node, shared);
    auto joystick =
        std::make_unique<Joystick>(name, attributes, shared.GetParameterControllerGenerator(), ids);
    if (!attributes.mImagePath.empty())
    {
        if (!joystick->SetImageFromFile("image", attributes.mImagePath))
        {
            KESTAVO_THROW("Can't find image " + attributes.mImagePath + " for joystick " + name);
        }
        joystick->FitSizeToContent("image");
    }
    joystick->InitMidiAssignables(midi, joystick.get());
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *joystick, false);
    return joystick;
}

int32_t Joystick::GetFrameIndex(float x, float y) const
{
    const auto n = static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(mImageCount, 0))));
    if (n < 1)
    {
        return 1;
    }
    float u = x;
    float v = 1.0f - y;
    if (mRotate)
    {
        const float c = std::cos(kFrameAngle);
        const float s = std::sin(kFrameAngle);
        u = 0.5f + kFrameScale * (c * (x - 0.5f) - s * (y - 0.5f));
        v = 0.5f + kFrameScale * (s * (x - 0.5f) + c * (y - 0.5f));
    }
    const auto cell = [n](float position)
    {
        const float scaled = static_cast<float>(n) * position;
        // Outside the pad (or not a number) counts as its nearest edge.
        if (!(scaled > 0.0f))
        {
            return 0;
        }
        return std::min(static_cast<int32_t>(std::min(scaled, static_cast<float>(n))), n - 1);
    };
    return cell(u) + 1 + n * cell(v);
}

void Joystick::TransformInput(float& x, float& y)
{
    if (!mRotate)
    {
        y = -y;
        return;
    }
    const float c = std::cos(kInputAngle);
    const float s = std::sin(kInputAngle);
    const float dx = x;
    const float dy = y;
    x = kInputScale * (c * dx - s * dy);
    y = kInputScale * (s * dx + c * dy);
}

std::pair<float, float> Joystick::CurrentValues()
{
    return {GetController(mParamIds[0]).GetValue(), GetController(mParamIds[1]).GetValue()};
}

bool Joystick::Reacts() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

bool Joystick::IsAssigning()
{
    return GetMidiAssignable(mParamIds[0]).IsAssigning();
}

void Joystick::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      GetController(mParamIds[0]).BeginEdit(0);
                      GetController(mParamIds[1]).BeginEdit(0);
                      GetController(mParamIds[event.mods.isShiftDown() ? 1 : 0])
                          .NotifyTouched(event.mods.isRightButtonDown(), false);
                      if (IsAssigning())
                      {
                          return;
                      }
                      const auto [x, y] = CurrentValues();
                      mPressValueX = x;
                      mPressValueY = y;
                      SmartComponent::mouseDown(event);
                  });
}

void Joystick::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseDrag",
        [this, &event]
        {
            if (!Reacts() || IsAssigning())
            {
                return;
            }
            const float sensitivity = event.mods.isRightButtonDown() || event.mods.isCtrlDown()
                                          ? kFineSensitivity
                                          : kSensitivity;
            auto dx =
                static_cast<float>(juce::roundToInt(event.position.x - event.mouseDownPosition.x));
            auto dy =
                static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y));
            TransformInput(dx, dy);
            const float x = std::clamp(mPressValueX + dx / sensitivity, 0.0f, 1.0f);
            const float y = std::clamp(mPressValueY + dy / sensitivity, 0.0f, 1.0f);
            const juce::Component::BailOutChecker checker(this);
            SetValue(mParamIds[0], x, true);
            if (checker.shouldBailOut())
            {
                return;
            }
            SetValue(mParamIds[1], y, true);
            if (checker.shouldBailOut())
            {
                return;
            }
            LogDrag('X', mPressValueX, x, sensitivity, dx);
            LogDrag('Y', mPressValueY, y, sensitivity, dy);
            SmartComponent::mouseDrag(event);
        });
}

void Joystick::LogDrag(char axis, float pressValue, float value, float sensitivity,
                       float offset) const
{
    if (!CLog::IsEnabled("gui_event", LogLevel::Notice))
    {
        return;
    }
    const std::string name(1, axis);
    CLog::Log("gui_event", LogLevel::Notice, "Joystick::MouseDrag mGuiOldValueNormalized", name,
              "=", FormatGeneral(pressValue), " - mParamFloatValue=", FormatGeneral(value),
              "\n[LOG] ## sensitivity = ", FormatGeneral(sensitivity), "\n[LOG] ## mouseDiff", name,
              " = ", FormatGeneral(offset / sensitivity), "\n[LOG] ## offset", name, " = ",
              FormatGeneral(offset));
}

void Joystick::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      GetController(mParamIds[0]).EndEdit(0);
                      GetController(mParamIds[1]).EndEdit(0);
                      SmartComponent::mouseUp(event);
                  });
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& event)
{
    GuardCallback("mouseDoubleClick",
                  [this, &event]
                  {
                      if (IsAssigning() || !GetController(mParamIds[0]).AllowsReset() ||
                          !GetController(mParamIds[1]).AllowsReset())
                      {
                          return;
                      }
                      if (event.mods.isCtrlDown())
                      {
                          const auto [x, y] = CurrentValues();
                          SetValue(mParamIds[0], x, false);
                          SetValue(mParamIds[1], y, false);
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      SetValue(mParamIds[0], 0.5f, true);
                      if (!checker.shouldBailOut())
                      {
                          SetValue(mParamIds[1], 0.5f, true);
                      }
                  });
}

void Joystick::UpdateViewFromModel(int32_t /*id*/)
{
    if (GetEntryCount() < 2)
    {
        return;
    }
    const auto [x, y] = CurrentValues();
    const int32_t frame = GetFrameIndex(x, y);
    if (frame != mCurrentFrame && frame > 0)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

std::string Joystick::GetWidgetValueText(int32_t id)
{
    if (id == mParamIds[0])
    {
        return FloatToString(mValueRangeX.FromNormalized(CurrentValues().first),
                             mValueRangeX.GetPrecision());
    }
    if (id == mParamIds[1])
    {
        return FloatToString(mValueRangeY.FromNormalized(CurrentValues().second),
                             mValueRangeY.GetPrecision());
    }
    return FloatToString(0.0, mValueRangeX.GetPrecision());
}

void Joystick::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    const auto [x, y] = CurrentValues();
    DeclarativeUI::ControlledParamInfo info;
    info.mParamId = mParamIds[0];
    info.mTitle = GetParamTitle(mParamIds[0]);
    // "X:%.3f, Y:%.3f" in the C locale, whatever the host set.
    info.mValueText = "X:" + FormatFixed(mValueRangeX.FromNormalized(x), 3) +
                      ", Y:" + FormatFixed(mValueRangeY.FromNormalized(y), 3);
    info.mValueText.resize(std::min<size_t>(info.mValueText.size(), 29));
    list.assign(1, info);
}

void Joystick::PaintSmartComponent(juce::Graphics& g)
{
    if (mImageCount == 0)
    {
        return;
    }
    const juce::Image frame = GetImage("image", static_cast<uint32_t>(mCurrentFrame));
    if (!frame.isValid())
    {
        return;
    }
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    g.drawImage(frame, area);
    if (GetMidiAssignable(mParamIds[0]).PaintLearnOverlay(g))
    {
        g.fillRect(area);
    }
    const juce::Colour hover = GetHoverLook().GetBackground().GetColour();
    if (isEnabled() && isMouseOver(false) && hover.getAlpha() != 0)
    {
        g.setColour(hover);
        g.drawImage(frame, area, juce::RectanglePlacement::stretchToFit, true);
    }
}

void Joystick::FitSizeToContent(const std::string& key)
{
    // A grid keeps each picture in a frame of its own: the pad is one frame's size.
    int32_t width = 0;
    int32_t height = 0;
    if (!GetImageStripInfo(key, 1, width, height))
    {
        return;
    }
    setBounds(getX(), getY(), getWidth() <= 0 ? width : getWidth(),
              getHeight() <= 0 ? height : getHeight());
}

const AttributeList& Joystick::GetClassAttributeList()
{
    static const AttributeList table = []
    {
        using C = Joystick;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("joystick");
        list.AddIntAccessors<C>(
            "image-nb", 0, [](const C& c) { return c.mImageCount; },
            [](C& c, int32_t value)
            {
                c.mImageCount = value;
                c.repaint();
            });
        list.AddBoolAccessors<C>(
            "rotate", false, [](const C& c) { return c.mRotate; },
            [](C& c, bool value)
            {
                c.mRotate = value;
                c.repaint();
            });
        return list;
    }();
    return table;
}

const AttributeList& Joystick::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
