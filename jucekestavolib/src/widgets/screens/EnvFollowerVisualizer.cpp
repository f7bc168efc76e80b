/*
 * Adds a horizontal threshold line to the stream tracer it derives from. Create looks up the two
 * stream ids by title, builds the widget and then reads its attributes. UpdateViewFromModel turns
 * the threshold parameter's dB value into a linear amplitude and asks for a redraw, and
 * RenderOpenGL draws the line at that height over the tracer's frame. Other parameter ids go to
 * the base class.
 */
#include "widgets/screens/EnvFollowerVisualizer.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/mapping/ValueRange.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The order is a contract: Create takes entries 0 and 1 as the streams, and kThresholdRole (2)
// must stay the index of "threshold".
const std::vector<std::string>& EntryNames()
{
    static const std::vector<std::string> names{"audio-in", "env-follower-out", "threshold"};
    return names;
}

// The first matching title wins; a title that is absent, or that has no id at its position, gives
// -1.
int32_t IdOfTitle(const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                  const std::string& title)
{
    for (size_t i = 0; i < titles.size() && i < ids.size(); ++i)
    {
        if (titles[i] == title)
        {
            return ids[i];
        }
    }
    return -1;
}
} // namespace

EnvFollowerVisualizer::EnvFollowerVisualizer(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
    std::vector<int32_t> streamIds)
    : StreamFeedbackTracer(name, generator, EntryNames(), titles, ids, 4.0f, 1, 1,
                           std::move(streamIds))
{
    // Amplitude 0 keeps the line on the bottom edge until the parameter's value arrives.
    mThreshold = 0.0f;
    mThresholdShown = true;
    mThresholdColour = juce::Colour(0xFFFFFFFFu);
    RegisterSlot<void(int)>("DisplayEnvFollowerThreshold",
                            [this](int show) { DisplayThreshold(show); });
}

std::unique_ptr<EnvFollowerVisualizer> EnvFollowerVisualizer::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // Audio stream first, value stream second.
    std::vector<int32_t> streamIds{IdOfTitle(params.mTitles, params.mIds, EntryNames()[0]),
                                   IdOfTitle(params.mTitles, params.mIds, EntryNames()[1])};
    auto visualiser =
        std::make_unique<EnvFollowerVisualizer>(name, shared.GetParameterControllerGenerator(),
                                                params.mTitles, params.mIds, std::move(streamIds));
    visualiser->ReadAttributes(node, shared);
    return visualiser;
}

void EnvFollowerVisualizer::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    StreamFeedbackTracer::ReadAttributes(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The current member is passed as the default, so a node without the attribute keeps the
    // constructor's white.
    mThresholdColour =
        ReadColourAttributeOrDefault("threshold-color", node, style, mThresholdColour, shared);
    mThresholdShown = ReadBoolAttribute("DisplayEnvFollowerThreshold", node, style, mThresholdShown,
                                        shared.GetDoubleConstants());
}

void EnvFollowerVisualizer::UpdateViewFromModel(int32_t id)
{
    const int32_t thresholdId = GetParamList().at(kThresholdRole);
    if (id == -1)
    {
        StreamFeedbackTracer::UpdateViewFromModel(-1);
        // Calls itself once more with the real id to reach the conversion below; this relies on
        // the threshold being bound, since an id of -1 would land in this branch again.
        UpdateViewFromModel(thresholdId);
        return;
    }
    if (id != thresholdId)
    {
        StreamFeedbackTracer::UpdateViewFromModel(id);
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    const float db = controller.GetValueRange().FromNormalized(controller.GetValue());
    // Amplitude is 10^(dB / 20): 0 dB gives 1, -20 dB gives 0.1.
    const auto threshold = static_cast<float>(std::pow(10.0, static_cast<double>(db) * 0.05));
    // A hidden line needs no redraw, yet the value is stored below regardless, so showing the line
    // later puts it at the current level.
    if (threshold != mThreshold && mThresholdShown)
    {
        RequestThresholdRedraw();
    }
    mThreshold = threshold;
}

void EnvFollowerVisualizer::DisplayThreshold(int show)
{
    mThresholdShown = show > 0;
    RequestThresholdRedraw();
}

void EnvFollowerVisualizer::RequestThresholdRedraw()
{
    ++mThresholdRedrawRequests;
    MarkForGLRedraw();
}

void EnvFollowerVisualizer::RenderOpenGL()
{
    StreamFeedbackTracer::RenderOpenGL();
    // The tracer has already drawn by now, which puts the line on top of it.
    if (!mThresholdShown || FindGLContext() == nullptr || !ShowsOnScreen())
    {
        return;
    }
    const float s = GetRenderScale();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // Scaling by the height less the line's thickness keeps the whole line visible for amplitudes
    // 0 to 1: at height 100 and scale 1, amplitude 1 covers y 98 to 100 and 0.5 covers 49 to 51.
    FillRectangle({0.0f, (height - 2.0f * s) * mThreshold, width, 2.0f * s}, mThresholdColour);
}
} // namespace Kestavo::JuceKestavoLib
