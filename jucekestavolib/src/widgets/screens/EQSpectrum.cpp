#include "widgets/screens/EQSpectrum.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <juce_opengl/juce_opengl.h>
#include <limits>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kEQSpectrumFloatMax = std::numeric_limits<float>::max();
// The easing of every fade: x squared.
constexpr uint32_t kFadeEasing = 1;
// The legend's scale is walked in whole decibels; beyond this the texts would not fit anyway.
constexpr float kLegendLimitDb = 10000.0f;

constexpr const char* kStreamTitle = "Spectrum Stream ";
constexpr const char* kEditedBandTitle = "Edited_Band";

// Titles in the order of each mode's band parameters.
constexpr std::array<const char*, 9> kForceEqTitles = {
    "Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
    "Bell Frequency",       "Bell Gain",       "Bell Q",
    "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
constexpr std::array<const char*, 4> kForceFilterTitles = {
    "Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency", "High Pass Resonance"};
constexpr std::array<const char*, 2> kSimpleTitles = {"High Pass Frequency", "Low Pass Frequency"};

// The stream number k of "Spectrum Stream k" (digits only); none when the rest is no number.
std::optional<uint64_t> StreamNumber(const std::string& title)
{
    const std::string digits = title.substr(std::strlen(kStreamTitle));
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return std::nullopt;
    }
    return std::stoull(digits);
}

// One section of the force EQ: 10 log10(N / M) at X = (f / f0)^2.
enum class Section
{
    kPeak,
    kLowShelf,
    kHighShelf,
};

float SectionDb(Section kind, float f, float f0, float q, float gain)
{
    const float ratio = f / f0;
    const float x = ratio * ratio;
    const float j = 1.0f / (q * q);
    const float a = std::pow(10.0f, gain * 0.025f);
    const float a2 = a * a;
    float n = 0.0f;
    float m = 0.0f;
    switch (kind)
    {
        case Section::kPeak:
            n = (1.0f - x) * (1.0f - x) + a2 * j * x;
            m = (1.0f - x) * (1.0f - x) + j * x / a2;
            break;
        case Section::kLowShelf:
            n = a2 * ((a - x) * (a - x) + a * j * x);
            m = (1.0f - a * x) * (1.0f - a * x) + a * j * x;
            break;
        case Section::kHighShelf:
            n = a2 * ((1.0f - a * x) * (1.0f - a * x) + a * j * x);
            m = (a - x) * (a - x) + a * j * x;
            break;
    }
    return 10.0f * std::log10(n / m);
}

// 1 / Q of a pass from its normalized resonance: r = (e^(-2.26 q) - 1) / (e^(-2.26) - 1).
float PassDamping(float resonance)
{
    const float q = std::clamp(resonance, 0.0f, 1.0f);
    const float r = std::expm1(-2.26f * q) / std::expm1(-2.26f);
    return (1.0f - r) * 1.9636412f + 0.036358833f;
}
} // namespace

void ColourFade::Start(juce::Colour c)
{
    if (IsRunning())
    {
        mFrom = mCurrent;
    }
    if (c != mTarget)
    {
        mTarget = c;
        mStepIndex = 0;
    }
}

juce::Colour ColourFade::Step()
{
    if (!IsRunning())
    {
        return mCurrent;
    }
    const float x =
        ApplyEasing(static_cast<float>(mStepIndex) / static_cast<float>(mStepCount), mEasing);
    mCurrent = mFrom.interpolatedWith(mTarget, x);
    ++mStepIndex;
    if (mStepIndex > mStepCount)
    {
        mFrom = mTarget;
        mStepIndex = -1;
    }
    return mCurrent;
}

void ColourFade::Reset(juce::Colour c)
{
    mFrom = c;
    mCurrent = c;
    mTarget = c;
    mStepIndex = -1;
}

EQSpectrum::EQSpectrum(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<uint32_t>&& streamIds, FilterCurveType type,
                       std::vector<int32_t> feedbackIds, int32_t widthId,
                       std::vector<int32_t> bandIds)
    : Spectrum(name, generator, std::move(streamIds), 4.0f)
    , mFilterCurveType(type)
    , mFeedbackIds(std::move(feedbackIds))
    , mWidthId(widthId)
    , mBandIds(std::move(bandIds))
{
    std::vector<int32_t> ids;
    for (const int32_t id : mFeedbackIds)
    {
        ids.push_back(id);
    }
    ids.push_back(mWidthId);
    for (const int32_t id : mBandIds)
    {
        ids.push_back(id);
    }
    // -1 names no parameter; asking for it would give the main (stream) controller.
    ids.erase(std::remove(ids.begin(), ids.end(), -1), ids.end());
    if (!ids.empty())
    {
        InitParameters(ids);
    }
    ResizeFilterArrays(type == kFeedback ? mFeedbackIds.size() : 1);
    RegisterFilterSlots();
}

EQSpectrum::EQSpectrum(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<uint32_t>&& streamIds, const FeedbackParams& params)
    : EQSpectrum(name, generator, std::move(streamIds), kFeedback, params.mFeedbackIds,
                 params.mWidthId, {})
{
}

EQSpectrum::EQSpectrum(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<uint32_t>&& streamIds, const ForceEqParams& params)
    : EQSpectrum(name, generator, std::move(streamIds), kForceEq, {}, -1,
                 std::vector<int32_t>(params.mIds.begin(), params.mIds.end()))
{
}

EQSpectrum::EQSpectrum(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<uint32_t>&& streamIds, const ForceFilterParams& params)
    : EQSpectrum(name, generator, std::move(streamIds), kForceFilter, {}, -1,
                 std::vector<int32_t>(params.mIds.begin(), params.mIds.end()))
{
}

EQSpectrum::EQSpectrum(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<uint32_t>&& streamIds, const SimpleHpLpParams& params)
    : EQSpectrum(name, generator, std::move(streamIds), kSimpleHpLp, {}, -1,
                 {params.mHighPassId, params.mLowPassId})
{
}

EQSpectrum::~EQSpectrum()
{
    stopTimer();
    EndGesture();
}

std::unique_ptr<EQSpectrum> EQSpectrum::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto streams = ReadRequiredNumberAttribute<uint32_t>(
        "nb-spectrum-streams", node, style, name, std::numeric_limits<uint32_t>::max(), &constants);
    const bool editedBand = ReadBoolAttribute("edited-band-param", node, style, false, constants);
    const std::string type = shared.GetRequiredAttribute("filter-curve-type", node, style, name);
    const std::vector<int32_t>& ids = params.mIds;
    const std::vector<std::string>& titles = params.mTitles;
    const uint64_t p = ids.size();
    const uint64_t s = streams;
    const uint64_t e = editedBand ? 1 : 0;
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();

    if (type == "feedback")
    {
        const auto feedbacks =
            ReadRequiredNumberAttribute<uint32_t>("nb-filter-feedbacks", node, style, name,
                                                  std::numeric_limits<uint32_t>::max(), &constants);
        if (p < s + feedbacks + 1)
        {
            KESTAVO_THROW(name + ": not enough stream/feedback parameters provided. " +
                          "nb-spectrum-streams" + " = " + std::to_string(s) + " . " +
                          "nb-filter-feedbacks" + " = " + std::to_string(feedbacks));
        }
        std::vector<uint32_t> streamIds(ids.begin(), ids.begin() + static_cast<ptrdiff_t>(s));
        FeedbackParams feedback;
        feedback.mFeedbackIds.assign(ids.begin() + static_cast<ptrdiff_t>(s),
                                     ids.begin() + static_cast<ptrdiff_t>(s + feedbacks));
        feedback.mWidthId = ids[s + feedbacks];
        auto widget = std::make_unique<EQSpectrum>(name, generator, std::move(streamIds), feedback);
        // The spectrum's attributes count every parameter as a stream here: its colours are
        // "spectrum-color-1" .. "-p".
        widget->ReadAttributes(node, name, shared, static_cast<size_t>(p));
        if (editedBand)
        {
            const auto found = std::find(titles.begin(), titles.end(), kEditedBandTitle);
            if (found != titles.end())
            {
                widget->mEditedBandId = ids[static_cast<size_t>(found - titles.begin())];
            }
        }
        if (widget->mEditedBandId != -1)
        {
            widget->InitParameters({widget->mEditedBandId});
            widget->mEditedBand = 0;
        }
        return widget;
    }

    FilterCurveType mode = kForceEq;
    uint64_t minimum = 0;
    std::vector<const char*> bandTitles;
    const char* tooFew = nullptr;
    const char* modeText = nullptr;
    if (type == "force-eq")
    {
        mode = kForceEq;
        minimum = s + e + 9;
        bandTitles.assign(kForceEqTitles.begin(), kForceEqTitles.end());
        tooFew = ": not enough spectrum stream + force EQ parameters provided.";
        modeText = "force-eq";
    }
    else if (type == "force-filter")
    {
        mode = kForceFilter;
        minimum = s + e + 4;
        bandTitles.assign(kForceFilterTitles.begin(), kForceFilterTitles.end());
        tooFew = ": not enough spectrum stream + force Filter parameters provided.";
        modeText = "force-filter";
    }
    else if (type == "simple-hp-lp")
    {
        mode = kSimpleHpLp;
        minimum = s + 2;
        bandTitles.assign(kSimpleTitles.begin(), kSimpleTitles.end());
        tooFew = ": not enough spectrum stream + Hp Lp parameters provided.";
        modeText = "simple-hp-lp";
    }
    else
    {
        CLog::Log(kGui, LogLevel::Error, "[EQSpectrum] ", name, ": filter-curve-type ", type,
                  " is none of feedback, force-eq, force-filter, simple-hp-lp: no widget");
        return nullptr;
    }
    if (p < minimum)
    {
        KESTAVO_THROW(name + tooFew);
    }
    for (size_t i = 0; i < p; ++i)
    {
        if (i >= titles.size() || titles[i].empty())
        {
            KESTAVO_THROW(name + ": Each parameter must be named.");
        }
    }

    const std::string unknown = name + ": unknown parameter for " + modeText + " mode.";
    std::vector<int32_t> streamIds(s, -1);
    std::vector<bool> streamFound(s, false);
    std::vector<int32_t> bandIds(bandTitles.size(), -1);
    std::vector<bool> bandFound(bandTitles.size(), false);
    int32_t editedBandId = -1;
    bool editedBandFound = false;
    for (size_t i = 0; i < p; ++i)
    {
        const std::string& title = titles[i];
        const auto band = std::find_if(bandTitles.begin(), bandTitles.end(),
                                       [&](const char* known) { return title == known; });
        if (band != bandTitles.end())
        {
            const auto index = static_cast<size_t>(band - bandTitles.begin());
            bandIds[index] = ids[i];
            bandFound[index] = true;
        }
        else if (title.rfind(kStreamTitle, 0) == 0)
        {
            const std::optional<uint64_t> k = StreamNumber(title);
            if (!k)
            {
                KESTAVO_THROW(unknown);
            }
            if (*k == 0 || *k > s)
            {
                KESTAVO_THROW(name + ": parameter " + title + " has no stream to bind (" +
                              "nb-spectrum-streams" + " = " + std::to_string(s) + ")");
            }
            streamIds[*k - 1] = ids[i];
            streamFound[*k - 1] = true;
        }
        else if (title == kEditedBandTitle && mode != kSimpleHpLp)
        {
            editedBandId = ids[i];
            editedBandFound = true;
        }
        else
        {
            KESTAVO_THROW(unknown);
        }
    }
    for (size_t k = 0; k < s; ++k)
    {
        if (!streamFound[k])
        {
            KESTAVO_THROW(name + ": Missing required parameter " + kStreamTitle +
                          std::to_string(k + 1));
        }
    }
    for (size_t b = 0; b < bandTitles.size(); ++b)
    {
        if (!bandFound[b] || bandIds[b] == -1)
        {
            KESTAVO_THROW(name + ": Missing required parameter " + bandTitles[b]);
        }
    }

    std::vector<uint32_t> streamList;
    for (const int32_t id : streamIds)
    {
        streamList.push_back(static_cast<uint32_t>(id));
    }
    std::unique_ptr<EQSpectrum> widget;
    switch (mode)
    {
        case kForceEq:
        {
            ForceEqParams eq;
            std::copy(bandIds.begin(), bandIds.end(), eq.mIds.begin());
            widget = std::make_unique<EQSpectrum>(name, generator, std::move(streamList), eq);
            break;
        }
        case kForceFilter:
        {
            ForceFilterParams filter;
            std::copy(bandIds.begin(), bandIds.end(), filter.mIds.begin());
            widget = std::make_unique<EQSpectrum>(name, generator, std::move(streamList), filter);
            break;
        }
        default:
            widget = std::make_unique<EQSpectrum>(name, generator, std::move(streamList),
                                                  SimpleHpLpParams{bandIds[0], bandIds[1]});
            break;
    }
    widget->ReadAttributes(node, name, shared, static_cast<size_t>(s));
    if (mode == kSimpleHpLp)
    {
        DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *widget, false);
        DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
        widget->InitMidiAssignables(
            builder != nullptr ? builder->GetMidiAssignmentManager() : nullptr, widget.get());
        DeclarativeUI::RegisterParamTooltip(widget.get(), *widget, shared.GetParamTooltipManager(),
                                            params);
    }
    if (editedBand && editedBandFound && editedBandId != -1)
    {
        widget->mEditedBandId = editedBandId;
        widget->InitParameters({editedBandId});
        widget->mEditedBand = 0;
    }
    return widget;
}

void EQSpectrum::ResizeFilterArrays(size_t count)
{
    mFilters.resize(count);
    for (Filter& filter : mFilters)
    {
        filter.mFade.SetEasing(kFadeEasing);
        filter.mFade.SetStepCount(mFadeSteps);
    }
    mFillFade.SetEasing(kFadeEasing);
    mFillFade.SetStepCount(mFadeSteps);
}

void EQSpectrum::ReadAttributes(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared, size_t streamCount)
{
    Spectrum::ReadAttributes(node, name, shared, streamCount);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](const std::string& attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto number = [&](const std::string& attribute, float current)
    {
        return ReadOptionalNumberAttribute<float>(attribute, node, style, current,
                                                  kEQSpectrumFloatMax, &constants);
    };
    const auto colour = [&](const std::string& attribute, juce::Colour fallback)
    { return ReadColourAttributeOrDefault(attribute, node, style, fallback, shared); };

    const size_t count = mFilters.size();
    for (size_t k = 0; k < count; ++k)
    {
        Filter& filter = mFilters[k];
        const std::string suffix = count == 1 ? std::string() : "-" + std::to_string(k + 1);
        filter.mColour = colour("filter-color" + suffix, juce::Colour(0xFFFFE4C4u));
        const std::string own = "filter-curve-thickness" + suffix;
        filter.mThickness = count > 1 && FindAttribute(node, own) != nullptr
                                ? ReadOptionalNumberAttribute<float>(
                                      own, node, nullptr, 4.0f, kEQSpectrumFloatMax, &constants)
                                : number("filter-curve-thickness", 4.0f);
        filter.mFillingAlpha = CheckAttributeMax("filter-use-filling-alpha" + suffix, node, style,
                                                 uint8_t{0}, uint8_t{255}, constants);
    }
    mRightClickControl = flag("enable-right-click-control", false);
    mFilterMinDb = number("filter-min-db", -30.0f);
    mFilterMaxDb = number("filter-max-db", 20.0f);
    mLegendColour = colour("filter-legend-color", juce::Colour(0xFFFFE4C4u));
    mFillColour = colour("fill-between-filters-color", juce::Colour(0xFFFFE4C4u));
    mControlPointsColour = colour("filter-control-points-color", juce::Colour(0xFFFFFFFFu));
    mSelectedPointFillColour =
        colour("filter-control-selected-point-fill-color", juce::Colour(0xFF555555u));
    mSelectedPointBorderColour =
        colour("filter-control-selected-point-border-color", juce::Colour(0xFF555555u));

    const float fadeMs = number("fill-between-filters-fadein", 0.0f);
    const int32_t period = GetPullPeriodMs();
    const float steps = period > 0 ? std::trunc(fadeMs / static_cast<float>(period)) : 1.0f;
    mFadeSteps = steps >= 1.0f ? static_cast<int32_t>(std::min(steps, 1.0e6f)) : 1;
    ResizeFilterArrays(count);

    mFillPairs.clear();
    if (const XmlAttribute* pair = GetAttributeFromNodeOrStyle("fill-between-filters", node, style))
    {
        const std::string text = shared.ResolveConstant(AttributeText(pair));
        std::pair<size_t, size_t> filters;
        if (!ParseFilterPair(text, filters))
        {
            KESTAVO_THROW(name + ": Attribute " + "fill-between-filters" + " has value: " + text +
                          ". Should be two filter numbers from 1 to " + std::to_string(count));
        }
        mFillPairs.push_back(filters);
    }
    mPointStyle =
        ReadAttributeOrDefault("point-style", node, style, "double-circle") == "simple-circle"
            ? kSimpleCircle
            : kDoubleCircle;
    mResetFrequency = flag("reset-frequency", true);
}

void EQSpectrum::RegisterFilterSlots()
{
    RegisterSlot<void(int, int)>("DisplayFilter",
                                 [this](int index, int show) { DisplayFilter(index, show); });
    RegisterSlot<void(int)>("SetFilterMindB", [this](int db) { SetFilterMinDb(db); });
    RegisterSlot<void(int)>("SetFilterMaxdB", [this](int db) { SetFilterMaxDb(db); });
    RegisterSlot<void(const std::string&, int)>("FillBetweenFilters",
                                                [this](const std::string& pair, int on)
                                                { FillBetweenFilters(pair, on); });
    RegisterSlot<void(const std::string&)>("SetFillBetweenFiltersColor",
                                           [this](const std::string& hex)
                                           { SetFillBetweenFiltersColour(hex); });
    RegisterSlot<void(const std::string&, int)>("SetFilterColor",
                                                [this](const std::string& hex, int index)
                                                { SetFilterColour(hex, index); });
    RegisterSlot<void(const std::string&)>("SetControlPointsColor", [this](const std::string& hex)
                                           { SetControlPointsColour(hex); });
    RegisterSlot<void(const std::string&)>("SetFilterControlSelectedPointBorderColor",
                                           [this](const std::string& hex)
                                           { SetSelectedPointBorderColour(hex); });
}

bool EQSpectrum::HasFilter(int index, const char* slot) const
{
    if (index >= 1 && static_cast<size_t>(index) <= mFilters.size())
    {
        return true;
    }
    CLog::Log(kGui, LogLevel::Warning, "[EQSpectrum] ", getName().toStdString(), ": ", slot,
              " filter ", index, " outside 1 .. ", mFilters.size());
    return false;
}

bool EQSpectrum::ParseFilterPair(const std::string& text, std::pair<size_t, size_t>& pair) const
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
    {
        return false;
    }
    const auto number = [&](std::string part, size_t& out)
    {
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        while (!part.empty() && blank(part.front()))
        {
            part.erase(part.begin());
        }
        while (!part.empty() && blank(part.back()))
        {
            part.pop_back();
        }
        if (part.empty() || part.size() > 9 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
        {
            return false;
        }
        const auto value = static_cast<size_t>(std::stoul(part));
        if (value < 1 || value > mFilters.size())
        {
            return false;
        }
        out = value - 1;
        return true;
    };
    return number(text.substr(0, comma), pair.first) && number(text.substr(comma + 1), pair.second);
}

void EQSpectrum::RedrawFilters()
{
    repaint();
    MarkForGLRedraw();
}

void EQSpectrum::DisplayFilter(int index, int show)
{
    if (!HasFilter(index, "DisplayFilter"))
    {
        return;
    }
    Filter& filter = mFilters[static_cast<size_t>(index - 1)];
    if (show > 0)
    {
        filter.mDisplayed = true;
        filter.mFade.Start(filter.mColour);
    }
    else
    {
        filter.mDisplayed = false;
        filter.mFade.Reset(filter.mColour.withAlpha(static_cast<juce::uint8>(0)));
    }
    RedrawFilters();
}

void EQSpectrum::SetFilterMinDb(int db)
{
    mFilterMinDb = static_cast<float>(db);
    RedrawFilters();
}

void EQSpectrum::SetFilterMaxDb(int db)
{
    mFilterMaxDb = static_cast<float>(db);
    RedrawFilters();
}

void EQSpectrum::FillBetweenFilters(const std::string& text, int on)
{
    std::pair<size_t, size_t> pair;
    if (!ParseFilterPair(text, pair))
    {
        CLog::Log(kGui, LogLevel::Warning, "[EQSpectrum] ", getName().toStdString(),
                  ": FillBetweenFilters \"", text, "\" is not two filter numbers from 1 to ",
                  mFilters.size());
        return;
    }
    const auto same = [&](const std::pair<size_t, size_t>& other)
    {
        return (other.first == pair.first && other.second == pair.second) ||
               (other.first == pair.second && other.second == pair.first);
    };
    if (on != 0)
    {
        if (std::none_of(mFillPairs.begin(), mFillPairs.end(), same))
        {
            mFillPairs.push_back(pair);
        }
        mFillFade.Start(mFillColour);
    }
    else
    {
        mFillPairs.erase(std::remove_if(mFillPairs.begin(), mFillPairs.end(), same),
                         mFillPairs.end());
        mFillFade.Reset(mFillColour.withAlpha(static_cast<juce::uint8>(0)));
    }
    RedrawFilters();
}

void EQSpectrum::SetFillBetweenFiltersColour(const std::string& hex)
{
    mFillColour = ColourFromHexText(hex);
    mFillFade.Start(mFillColour);
    RedrawFilters();
}

void EQSpectrum::SetFilterColour(const std::string& hex, int index)
{
    if (!HasFilter(index, "SetFilterColor"))
    {
        return;
    }
    Filter& filter = mFilters[static_cast<size_t>(index - 1)];
    filter.mColour = ColourFromHexText(hex);
    filter.mFade.Start(filter.mColour);
    RedrawFilters();
}

void EQSpectrum::SetControlPointsColour(const std::string& hex)
{
    mControlPointsColour = ColourFromHexText(hex);
    RedrawFilters();
}

void EQSpectrum::SetSelectedPointBorderColour(const std::string& hex)
{
    mSelectedPointBorderColour = ColourFromHexText(hex);
    RedrawFilters();
}

float EQSpectrum::Plain(int32_t id)
{
    if (id == -1)
    {
        return 0.0f;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    return controller.GetValueRange().FromNormalized(controller.GetValue());
}

float EQSpectrum::Normalized(int32_t id)
{
    return id == -1 ? 0.0f : GetController(id).GetValue();
}

int32_t EQSpectrum::FrequencyParam(int32_t band) const
{
    const auto b = static_cast<size_t>(band);
    switch (mFilterCurveType)
    {
        case kForceEq:
            return band >= 0 && band < 3 ? mBandIds[3 * b] : -1;
        case kForceFilter:
            return band >= 0 && band < 2 ? mBandIds[2 * b] : -1;
        case kSimpleHpLp:
            return band >= 0 && band < 2 ? mBandIds[b] : -1;
        default:
            return -1;
    }
}

int32_t EQSpectrum::CurveParam(int32_t band) const
{
    return mFilterCurveType == kForceEq && band >= 0 && band < 3
               ? mBandIds[3 * static_cast<size_t>(band) + 2]
               : -1;
}

int32_t EQSpectrum::VerticalParam(int32_t band, bool curve) const
{
    const auto b = static_cast<size_t>(band);
    switch (mFilterCurveType)
    {
        case kForceEq:
            return band >= 0 && band < 3 ? mBandIds[3 * b + (curve ? 2 : 1)] : -1;
        case kForceFilter:
            return band >= 0 && band < 2 ? mBandIds[2 * b + 1] : -1;
        default:
            return -1;
    }
}

std::vector<int32_t> EQSpectrum::DragParams(int32_t band, bool curve) const
{
    std::vector<int32_t> ids;
    if (!(mFilterCurveType == kForceEq && curve))
    {
        ids.push_back(FrequencyParam(band));
    }
    ids.push_back(VerticalParam(band, curve));
    ids.erase(std::remove(ids.begin(), ids.end(), -1), ids.end());
    return ids;
}

void EQSpectrum::EndGesture()
{
    for (const int32_t id : mGestureIds)
    {
        GetController(id).EndEdit(0);
    }
    mGestureIds.clear();
}

int32_t EQSpectrum::GetBandCount() const
{
    switch (mFilterCurveType)
    {
        case kForceEq:
            return 3;
        case kForceFilter:
        case kSimpleHpLp:
            return 2;
        default:
            return 0;
    }
}

GLPoint EQSpectrum::GetBandPoint(int32_t band) const
{
    if (band < 0 || band >= GetBandCount())
    {
        return {};
    }
    // The controllers' reads do not change the widget.
    auto& self = const_cast<EQSpectrum&>(*this);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float x = FrequencyToX(self.Plain(FrequencyParam(band)));
    switch (mFilterCurveType)
    {
        case kForceEq:
            return {x, height * self.Normalized(VerticalParam(band, false))};
        case kForceFilter:
            return {x, (self.Normalized(VerticalParam(band, false)) + 1.0f) * 0.5f * height};
        case kSimpleHpLp:
            return {x + width * GetPaddingRatio(), 0.8f * height};
        default:
            return {};
    }
}

bool EQSpectrum::IsPointerNear(GLPoint point, juce::Point<int> pointer) const
{
    const float dx = point.x - static_cast<float>(pointer.x);
    const float dy = static_cast<float>(pointer.y) - (static_cast<float>(getHeight()) - point.y);
    const float radius = 20.0f * GetRenderScale();
    return dx * dx + dy * dy < radius * radius;
}

int32_t EQSpectrum::PickBand(juce::Point<int> pointer) const
{
    switch (mFilterCurveType)
    {
        case kForceEq:
            for (int32_t band : {0, 1, 2})
            {
                if (IsPointerNear(GetBandPoint(band), pointer))
                {
                    return band;
                }
            }
            return -1;
        case kForceFilter:
            for (int32_t band : {0, 1})
            {
                if (IsPointerNear(GetBandPoint(band), pointer))
                {
                    return band;
                }
            }
            return -1;
        case kSimpleHpLp:
            for (int32_t band : {1, 0})
            {
                if (IsPointerNear(GetBandPoint(band), pointer))
                {
                    return band;
                }
            }
            return -1;
        default:
            return -1;
    }
}

float EQSpectrum::PixelFrequency(size_t column) const
{
    const std::vector<float>& edges = GetPointEdges();
    return column < edges.size() ? edges[column] : 0.0f;
}

void EQSpectrum::mouseMove(const juce::MouseEvent& event)
{
    const juce::Point<int> pointer = event.getPosition();
    const bool changed = PickBand(pointer) != PickBand(mLastPointer);
    mLastPointer = pointer;
    if (changed)
    {
        MarkForGLRedraw();
    }
}

void EQSpectrum::mouseDown(const juce::MouseEvent& event)
{
    mLastPointer = event.position.roundToInt();
    EndGesture();
    const int32_t band = PickBand(mLastPointer);
    if (band >= 0)
    {
        mDraggedBand = band;
        mEditedBand = band;
        const GLPoint point = GetBandPoint(band);
        mGrabOffset = {juce::roundToInt(point.x) - mLastPointer.x,
                       (getHeight() - mLastPointer.y) - juce::roundToInt(point.y)};
        // The drag is one edit gesture of each parameter it writes, press to release.
        const bool curve = event.mods.isRightButtonDown() && mRightClickControl;
        mGestureIds = DragParams(band, curve);
        for (const int32_t id : mGestureIds)
        {
            GetController(id).BeginEdit(0);
        }
    }
    else
    {
        mDraggedBand = -1;
        mGrabOffset = {0, 0};
    }
    if (mEditedBand >= 0 && mEditedBandId != -1)
    {
        const float value = mFilterCurveType == kForceEq ? static_cast<float>(mEditedBand) / 2.0f
                                                         : static_cast<float>(mEditedBand);
        SetValue(mEditedBandId, value, false);
    }
    MarkForGLRedraw();
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& event)
{
    if ((IsDisabledForEvents() && !GetReactToMouseWhenDisabled()) || mDraggedBand < 0)
    {
        return;
    }
    const juce::Point<int> pointer = event.getPosition();
    const auto width = static_cast<float>(getWidth());
    const int heightPixels = getHeight();
    if (heightPixels <= 0 || width <= 0.0f)
    {
        return;
    }
    // The resonance divides by half the height.
    if (mFilterCurveType == kForceFilter && heightPixels / 2 == 0)
    {
        return;
    }
    const auto height = static_cast<float>(heightPixels);
    auto x = static_cast<float>(pointer.x + mGrabOffset.x);
    if (mFilterCurveType == kSimpleHpLp)
    {
        const float padding = width * GetPaddingRatio();
        x = std::clamp(x, padding, std::max(padding, (1.0f - GetPaddingRatio()) * width - 1.0f)) -
            padding;
    }
    else
    {
        x = std::clamp(x, 0.0f, width - 1.0f);
    }
    const float f = PixelFrequency(static_cast<size_t>(std::max(x, 0.0f)));
    const auto y = static_cast<float>(pointer.y + mGrabOffset.y);
    const int32_t band = mDraggedBand;
    const auto toNormalized = [this](int32_t id, float plain)
    { return GetController(id).GetValueRange().ToNormalized(plain); };
    switch (mFilterCurveType)
    {
        case kForceEq:
            if (event.mods.isRightButtonDown() && mRightClickControl)
            {
                const int32_t curve = CurveParam(band);
                const float moved = static_cast<float>(pointer.y - mLastPointer.y) / height;
                SetValue(curve, std::clamp(Normalized(curve) + moved, 0.0f, 1.0f), true);
            }
            else
            {
                const int32_t frequency = FrequencyParam(band);
                SetValue(frequency, toNormalized(frequency, f), true);
                SetValue(VerticalParam(band, false), std::clamp(1.0f - y / height, 0.0f, 1.0f),
                         true);
            }
            break;
        case kForceFilter:
        {
            const int32_t frequency = FrequencyParam(band);
            SetValue(frequency, toNormalized(frequency, f), true);
            const auto half = static_cast<float>(heightPixels / 2);
            SetValue(VerticalParam(band, false), std::clamp(1.0f - y / half, 0.0f, 1.0f), true);
            break;
        }
        case kSimpleHpLp:
        {
            const int32_t highPass = FrequencyParam(0);
            const int32_t lowPass = FrequencyParam(1);
            if (band == 1)
            {
                SetValue(lowPass, toNormalized(lowPass, std::max(f, Plain(highPass))), true);
            }
            else
            {
                SetValue(highPass, toNormalized(highPass, std::min(f, Plain(lowPass))), true);
            }
            break;
        }
        default:
            break;
    }
    mLastPointer = pointer;
    MarkForGLRedraw();
}

void EQSpectrum::mouseUp(const juce::MouseEvent& event)
{
    mLastPointer = event.getPosition();
    mDraggedBand = -1;
    EndGesture();
    MarkForGLRedraw();
}

void EQSpectrum::ResetToDefault(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    if (controller.AllowsReset())
    {
        SetValue(id, controller.GetDefaultValue(), true);
    }
}

void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& event)
{
    mLastPointer = event.getPosition();
    const int32_t band = PickBand(mLastPointer);
    if (band < 0)
    {
        return;
    }
    switch (mFilterCurveType)
    {
        case kForceEq:
            if (event.mods.isRightButtonDown() && mRightClickControl)
            {
                ResetToDefault(CurveParam(band));
                break;
            }
            if (mResetFrequency)
            {
                ResetToDefault(FrequencyParam(band));
            }
            ResetToDefault(VerticalParam(band, false));
            break;
        case kForceFilter:
            if (mResetFrequency)
            {
                ResetToDefault(FrequencyParam(band));
            }
            ResetToDefault(VerticalParam(band, false));
            break;
        case kSimpleHpLp:
            ResetToDefault(FrequencyParam(band));
            break;
        default:
            break;
    }
    MarkForGLRedraw();
}

void EQSpectrum::UpdateAfterChildrenLoading()
{
    Spectrum::UpdateAfterChildrenLoading();
    for (size_t k = 0; k < mFeedbackIds.size(); ++k)
    {
        ReadFeedbackCurve(k);
    }
}

void EQSpectrum::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    Spectrum::InitAfterAllGUILoaded(shared);
    mTimerWanted = true;
}

void EQSpectrum::ReadFeedbackCurve(size_t k)
{
    const int32_t id = mFeedbackIds[k];
    if (id == -1 || k >= mFilters.size())
    {
        return;
    }
    Filter& filter = mFilters[k];
    size_t bytes = 0;
    const uint8_t* data = GetController(id).GetData(bytes);
    const size_t count = data != nullptr ? bytes / sizeof(float) : 0;
    filter.mCurve.resize(count);
    if (count > 0)
    {
        std::memcpy(filter.mCurve.data(), data, count * sizeof(float));
    }
    // The engine marks a curve it has no response for with values far above the scale; a value
    // that is not finite fails the test too.
    double sum = 0.0;
    for (const float value : filter.mCurve)
    {
        sum += static_cast<double>(value);
    }
    filter.mValid = sum < 60.0 * static_cast<double>(count);
    if (filter.mDisplayed)
    {
        RedrawFilters();
    }
}

void EQSpectrum::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        Spectrum::UpdateAfterChildrenLoading();
        for (size_t k = 0; k < mFeedbackIds.size(); ++k)
        {
            ReadFeedbackCurve(k);
        }
        mRecompute = mRecompute || mFilterCurveType != kFeedback;
        if (mEditedBandId != -1)
        {
            mEditedBand = static_cast<int32_t>(GetController(mEditedBandId).GetItemIndex());
            RedrawFilters();
        }
        return;
    }
    bool handled = false;
    if (mFilterCurveType == kFeedback)
    {
        for (size_t k = 0; k < mFeedbackIds.size(); ++k)
        {
            if (mFeedbackIds[k] == id)
            {
                ReadFeedbackCurve(k);
                handled = true;
            }
        }
    }
    else if (std::find(mBandIds.begin(), mBandIds.end(), id) != mBandIds.end())
    {
        mRecompute = true;
        handled = true;
    }
    if (mEditedBandId != -1 && id == mEditedBandId)
    {
        mEditedBand = static_cast<int32_t>(GetController(id).GetItemIndex());
        RedrawFilters();
        return;
    }
    if (handled)
    {
        return;
    }
    Spectrum::UpdateViewFromModel(id);
    // The spectrum stops its timer while a stream is missing; the forced curves and the fades
    // still need it.
    if (mTimerWanted && !isTimerRunning())
    {
        startTimer(std::max(GetPullPeriodMs(), 1));
    }
}

void EQSpectrum::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    list.clear();
    if (mFilterCurveType != kSimpleHpLp || mEditedBand < 0 || mEditedBand > 1)
    {
        return;
    }
    const int32_t id = FrequencyParam(mEditedBand);
    if (id == -1)
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    DeclarativeUI::ControlledParamInfo info;
    info.mParamId = id;
    info.mTitle = GetParamTitle(id);
    info.mValueText = FormatFixed(Plain(id), 0) + " " + controller.GetUnit();
    info.mColour = GetTooltipColour();
    info.mValueString = controller.GetValueText();
    info.mName = GetParamName(id);
    list.push_back(std::move(info));
}

void EQSpectrum::LayoutChildren()
{
    Spectrum::LayoutChildren();
    // Until a stream tells its rate the band points and curves need an axis: the spectrum's
    // grid at its 44.1 kHz stand-in rate.
    if (!(GetSampleRate() > 0.0f))
    {
        BuildFrequencyGrid();
    }
    const int width = std::max(getWidth(), 0);
    if (mWidthId != -1)
    {
        SetValue(mWidthId,
                 GetController(mWidthId).GetValueRange().ToNormalized(static_cast<float>(width)),
                 false);
    }
    const auto pixels = static_cast<size_t>(width);
    for (Filter& filter : mFilters)
    {
        filter.mVertices.assign(pixels, GLPoint{});
        filter.mStroke.clear();
        filter.mStroke.reserve(8 * pixels + 16);
    }
    mQuads.clear();
    mQuads.reserve(8 * pixels);
    if (mFilterCurveType != kFeedback)
    {
        mRecompute = true;
    }
    for (Filter& filter : mFilters)
    {
        filter.mFade.Reset(filter.mColour);
    }
    mFillFade.Reset(mFillPairs.empty() ? mFillColour.withAlpha(static_cast<juce::uint8>(0))
                                       : mFillColour);
}

void EQSpectrum::timerCallback()
{
    Spectrum::timerCallback();
    if (mRecompute && isVisible() && isShowing())
    {
        if (mFilterCurveType == kForceEq)
        {
            ComputeEqResponse();
        }
        else if (mFilterCurveType == kForceFilter)
        {
            ComputeFilterResponse();
        }
        mRecompute = false;
        MarkForGLRedraw();
    }
    const bool fading = mFillFade.IsRunning() ||
                        std::any_of(mFilters.begin(), mFilters.end(),
                                    [](const Filter& filter) { return filter.mFade.IsRunning(); });
    if (fading)
    {
        MarkForGLRedraw();
    }
}

void EQSpectrum::EqResponse(const EqSettings& settings, const float* frequencies, size_t count,
                            float* out)
{
    const float lowQ = 0.307f * settings.mLowShelfCurve + 0.4f;
    const float lowPeakGain = -0.9f * settings.mLowShelfCurve * settings.mLowShelfGain;
    const float q = std::clamp(settings.mBellQ, 0.0f, 1.0f);
    const float bellQ = 0.1f + 11.9f * std::expm1(5.0f * q) / std::expm1(5.0f);
    const float highQ = 0.307f * settings.mHighShelfCurve + 0.4f;
    const float highPeakGain = -0.9f * settings.mHighShelfCurve * settings.mHighShelfGain;
    constexpr float kButterworthQ = 0.70710677f;
    for (size_t i = 0; i < count; ++i)
    {
        const float f = frequencies[i];
        out[i] =
            SectionDb(Section::kLowShelf, f, settings.mLowShelfFrequency, lowQ,
                      settings.mLowShelfGain) +
            SectionDb(Section::kPeak, f, settings.mLowShelfFrequency, kButterworthQ, lowPeakGain) +
            SectionDb(Section::kPeak, f, settings.mBellFrequency, bellQ, settings.mBellGain) +
            SectionDb(Section::kHighShelf, f, settings.mHighShelfFrequency, highQ,
                      settings.mHighShelfGain) +
            SectionDb(Section::kPeak, f, settings.mHighShelfFrequency, kButterworthQ, highPeakGain);
    }
}

void EQSpectrum::FilterResponse(const FilterSettings& settings, const float* frequencies,
                                size_t count, float* out)
{
    const float lowDamping = PassDamping(settings.mLowPassResonance);
    const float highDamping = PassDamping(settings.mHighPassResonance);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = frequencies[i];
        float value = 0.0f;
        if (settings.mLowPassActive)
        {
            const float ratio = f / settings.mLowPassFrequency;
            const float x = ratio * ratio;
            value +=
                10.0f * std::log10(1.0f / ((1.0f - x) * (1.0f - x) + x * lowDamping * lowDamping));
        }
        if (settings.mHighPassActive)
        {
            const float ratio = f / settings.mHighPassFrequency;
            const float x = ratio * ratio;
            value += 10.0f *
                     std::log10(x * x / ((1.0f - x) * (1.0f - x) + x * highDamping * highDamping));
        }
        out[i] = value;
    }
}

EQSpectrum::Filter* EQSpectrum::PrepareForcedCurve(int32_t curveType)
{
    if (mFilterCurveType != curveType || mFilters.empty())
    {
        return nullptr;
    }
    Filter& filter = mFilters.front();
    const size_t pixels = filter.mVertices.size();
    filter.mCurve.resize(pixels);
    mPixelFrequencies.resize(pixels);
    for (size_t i = 0; i < pixels; ++i)
    {
        mPixelFrequencies[i] = PixelFrequency(i);
    }
    return &filter;
}

void EQSpectrum::ComputeEqResponse()
{
    Filter* const forced = PrepareForcedCurve(kForceEq);
    if (forced == nullptr)
    {
        return;
    }
    Filter& filter = *forced;
    const size_t pixels = filter.mVertices.size();
    EqSettings settings;
    settings.mLowShelfFrequency = Plain(mBandIds[0]);
    settings.mLowShelfGain = Plain(mBandIds[1]);
    settings.mLowShelfCurve = Normalized(mBandIds[2]);
    settings.mBellFrequency = Plain(mBandIds[3]);
    settings.mBellGain = Plain(mBandIds[4]);
    settings.mBellQ = Normalized(mBandIds[5]);
    settings.mHighShelfFrequency = Plain(mBandIds[6]);
    settings.mHighShelfGain = Plain(mBandIds[7]);
    settings.mHighShelfCurve = Normalized(mBandIds[8]);
    EqResponse(settings, mPixelFrequencies.data(), pixels, filter.mCurve.data());
}

void EQSpectrum::ComputeFilterResponse()
{
    Filter* const forced = PrepareForcedCurve(kForceFilter);
    if (forced == nullptr)
    {
        return;
    }
    Filter& filter = *forced;
    const size_t pixels = filter.mVertices.size();
    FilterSettings settings;
    settings.mLowPassFrequency = Plain(mBandIds[0]);
    settings.mLowPassResonance = Normalized(mBandIds[1]);
    settings.mLowPassActive =
        settings.mLowPassFrequency < GetController(mBandIds[0]).GetValueRange().GetMax();
    settings.mHighPassFrequency = Plain(mBandIds[2]);
    settings.mHighPassResonance = Normalized(mBandIds[3]);
    settings.mHighPassActive =
        settings.mHighPassFrequency > GetController(mBandIds[2]).GetValueRange().GetMin();
    FilterResponse(settings, mPixelFrequencies.data(), pixels, filter.mCurve.data());
}

bool EQSpectrum::BuildFilterVertices(size_t k)
{
    Filter& filter = mFilters[k];
    const auto pixels = static_cast<size_t>(std::max(getWidth(), 0));
    if (filter.mCurve.size() != pixels || filter.mVertices.size() != pixels || pixels == 0)
    {
        return false;
    }
    const float low = mFilterMinDb;
    const float high = mFilterMaxDb;
    if (!(high > low))
    {
        return false;
    }
    const auto height = static_cast<float>(getHeight());
    // Values far outside the scale (a high-pass at 0 Hz is -inf) are drawn one scale beyond
    // the edge, so the strip's geometry stays finite.
    const float range = high - low;
    for (size_t i = 0; i < pixels; ++i)
    {
        float value = filter.mCurve[i];
        if (std::isnan(value))
        {
            value = low - range;
        }
        value = std::clamp(value, low - range, high + range);
        filter.mVertices[i] = {static_cast<float>(i), (value - low) / range * height};
    }
    return true;
}

void EQSpectrum::DrawBandShape(float scale)
{
    if (mFilterCurveType != kSimpleHpLp || mFilters.empty())
    {
        return;
    }
    const GLPoint p0 = GetBandPoint(0);
    const GLPoint p1 = GetBandPoint(1);
    const float padding = static_cast<float>(getWidth()) * GetPaddingRatio();
    const GLPoint a{p0.x - padding, 0.0f};
    const GLPoint b{p1.x + padding, 0.0f};
    const float highPass = Plain(FrequencyParam(0));
    const float lowPass = Plain(FrequencyParam(1));
    std::vector<GLPoint> points{a};
    if (highPass > lowPass)
    {
        // Where the rising edge A-P0 meets the falling edge P1-B.
        const float d1x = p0.x - a.x;
        const float d1y = p0.y - a.y;
        const float d2x = b.x - p1.x;
        const float d2y = b.y - p1.y;
        const float denominator = d1x * d2y - d1y * d2x;
        if (std::abs(denominator) > 1.0e-6f)
        {
            const float t = ((p1.x - a.x) * d2y - (p1.y - a.y) * d2x) / denominator;
            points.push_back({a.x + t * d1x, a.y + t * d1y});
        }
        else
        {
            points.push_back({(p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f});
        }
    }
    else
    {
        points.push_back(p0);
        if (highPass != lowPass)
        {
            points.push_back(p1);
        }
    }
    points.push_back(b);
    const Filter& first = mFilters.front();
    StrokeToTriangleStrip(points, mStrip, scale * first.mThickness);
    DrawStrip(mStrip, first.mColour);
}

void EQSpectrum::DrawBandPoints(float scale)
{
    const int32_t count = GetBandCount();
    for (int32_t band = 0; band < count; ++band)
    {
        const GLPoint point = GetBandPoint(band);
        const bool hovered = IsPointerNear(point, mLastPointer);
        const bool edited = band == mEditedBand;
        if (mPointStyle == kSimpleCircle)
        {
            if (edited)
            {
                juce::Colour fill = mSelectedPointFillColour;
                if (!hovered)
                {
                    fill = fill.withBrightness(std::min(1.0f, fill.getBrightness() * 0.5f));
                }
                FillEllipse(point, 16.0f * scale, 16.0f * scale, fill);
                DrawRing(point, 16.0f * scale, 16.0f * scale, mSelectedPointBorderColour,
                         2.0f * scale);
            }
            else
            {
                const float radius = (hovered ? 16.0f : 9.0f) * scale;
                FillEllipse(point, radius, radius, mControlPointsColour);
            }
        }
        else if (!hovered && !edited)
        {
            DrawRing(point, 14.0f * scale, 14.0f * scale, mControlPointsColour, 2.0f * scale);
            DrawRing(point, 8.0f * scale, 8.0f * scale, mControlPointsColour, 2.0f * scale);
        }
        else
        {
            DrawRing(point, 20.0f * scale, 20.0f * scale, mControlPointsColour, 2.0f * scale);
            FillEllipse(point, 8.0f * scale, 8.0f * scale, mControlPointsColour);
        }
    }
}

void EQSpectrum::RenderOpenGL()
{
    using namespace juce::gl;
    Spectrum::RenderOpenGL();
    if (FindGLContext() == nullptr)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // The band points are picked with y upwards from the bottom; the spectrum may have flipped
    // its projection for its own curves.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    const float s = GetRenderScale();

    for (size_t k = 0; k < mFilters.size(); ++k)
    {
        Filter& filter = mFilters[k];
        filter.mBuilt = BuildFilterVertices(k);
        if (!filter.mBuilt || !filter.mValid || !(filter.mDisplayed || filter.mFade.IsRunning()))
        {
            continue;
        }
        const juce::Colour colour = filter.mFade.Step();
        StrokeToTriangleStrip(filter.mVertices, filter.mStroke, s * filter.mThickness);
        DrawStrip(filter.mStroke, colour);
    }

    bool stepped = false;
    juce::Colour fill;
    for (const auto& [a, b] : mFillPairs)
    {
        if (a >= mFilters.size() || b >= mFilters.size())
        {
            continue;
        }
        const Filter& first = mFilters[a];
        const Filter& second = mFilters[b];
        if (!first.mBuilt || !second.mBuilt)
        {
            continue;
        }
        if (!first.mValid || !second.mValid ||
            !((first.mDisplayed && second.mDisplayed) || mFillFade.IsRunning()))
        {
            continue;
        }
        if (!stepped)
        {
            fill = mFillFade.Step();
            stepped = true;
        }
        mQuads.clear();
        for (size_t j = 0; j + 1 < first.mVertices.size(); ++j)
        {
            for (const GLPoint& v : {first.mVertices[j], first.mVertices[j + 1],
                                     second.mVertices[j + 1], second.mVertices[j]})
            {
                mQuads.push_back(v.x);
                mQuads.push_back(v.y);
            }
        }
        if (mQuads.empty())
        {
            continue;
        }
        SetGLColour(fill);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, mQuads.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(mQuads.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    DrawBandShape(s);
    DrawBandPoints(s);
}

std::vector<EQSpectrum::LegendLabel> EQSpectrum::GetLegendLabels() const
{
    std::vector<LegendLabel> labels;
    const float high = std::clamp(mFilterMaxDb, -kLegendLimitDb, kLegendLimitDb);
    const float low = std::clamp(mFilterMinDb, -kLegendLimitDb, kLegendLimitDb);
    const int32_t interval = GetDbLinesInterval();
    if (!(high > low) || interval <= 0)
    {
        return labels;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float fs = GetFontSize();
    const auto topWhole = static_cast<int32_t>(high);
    const auto bottomWhole = static_cast<int32_t>(low);
    for (int32_t l = topWhole - topWhole % interval; l > bottomWhole; l -= interval)
    {
        if (l == topWhole || l == bottomWhole)
        {
            continue;
        }
        const float o = (high - static_cast<float>(l)) / (high - low) * height;
        if (o > 1.1f * fs)
        {
            labels.push_back(
                {std::to_string(l) + "dB", {width - 3.0f * fs, o - 0.5f * fs, 3.0f * fs, fs}});
        }
    }
    return labels;
}

void EQSpectrum::PaintSmartComponent(juce::Graphics& g)
{
    Spectrum::PaintSmartComponent(g);
    g.setFont(GetTextPart().GetFont());
    g.setColour(mLegendColour);
    for (const LegendLabel& label : GetLegendLabels())
    {
        g.drawText(ToJuceString(label.mText), label.mBounds, juce::Justification::centredRight,
                   false);
    }
}
} // namespace Kestavo::JuceKestavoLib
