/*
 * Adds two filter curves and a frequency bar to the picture that Spectrum draws, and turns mouse
 * drags into parameter edits. Parameter updates and layout do not build geometry; they store
 * values and raise a recompute flag per filter, which RenderOpenGL consumes before it draws. The
 * timer notices when the spectrum has points and ends the emphasis of a filter after the idle
 * delay. A drag runs from mouseDown through mouseDrag to mouseUp, and the gestures it opens are
 * closed at the release or, at the latest, in the destructor.
 */
#include "widgets/screens/LoFiFilterScreen.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kLoFiFloatMax = std::numeric_limits<float>::max();

// The element's titles: the two streams first, then the own entries in OwnParam's order.
constexpr std::array<const char*, 9> kTitles = {
    "audio-input",   "audio-output",    "freq",           "freq-cont",       "jitter",
    "pre-filter-on", "pre-filter-freq", "post-filter-on", "post-filter-freq"};

/** The colour with its alpha times k, to the nearest integer, at most 255. */
juce::Colour ScaledAlpha(juce::Colour colour, float k)
{
    // Rounding gives 64 for an alpha of 255 at k = 0.25 (63.75). The result is held within 0 to
    // 255 because converting a float outside that range to uint8 is undefined.
    const float alpha = std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * k));
    return colour.withAlpha(static_cast<juce::uint8>(std::max(0.0f, alpha)));
}
} // namespace

LoFiFilterScreen::LoFiFilterScreen(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::vector<uint32_t>&& streamIds,
                                   const std::vector<int32_t>& ownIds)
    : Spectrum(name, generator, std::move(streamIds), 4.0f)
    , ISmartComponentListener(name)
    , mOwnParamIds(ownIds)
{
    // These are the seven own ids only; the two stream ids went to Spectrum above. The ids must
    // keep OwnParam's order, because the entries are used as indices into this list.
    InitParameters(mOwnParamIds);
    RegisterSlot<void(const std::string&)>("SetDisplayMode", [this](const std::string& mode)
                                           { SetDisplayMode(mode); });
}

LoFiFilterScreen::~LoFiFilterScreen()
{
    // The timer is stopped first, so that no callback is due while the members it uses are being
    // destroyed. Gestures left open by an unfinished drag are then closed while GetController,
    // which mGestures calls through this object, still works.
    stopTimer();
    mGestures.EndAll();
}

std::unique_ptr<LoFiFilterScreen> LoFiFilterScreen::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids;
    for (const char* title : kTitles)
    {
        // Looks each title up by name, so the element may list its parameters in any order; the
        // ids come out in the order of kTitles. The index is also checked against mIds, since a
        // title without an id at the same place counts as undefined.
        const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), title);
        const auto index = static_cast<size_t>(found - params.mTitles.begin());
        if (found == params.mTitles.end() || index >= params.mIds.size())
        {
            KESTAVO_THROW(std::string(title) + " param not defined");
        }
        ids.push_back(params.mIds[index]);
    }
    std::vector<uint32_t> streamIds = {static_cast<uint32_t>(ids[0]),
                                       static_cast<uint32_t>(ids[1])};
    // Dropping the two streams makes the indices match OwnParam: "jitter" is ids[4] and becomes
    // ownIds[2], which is kJitter.
    const std::vector<int32_t> ownIds(ids.begin() + 2, ids.end());
    auto screen = std::make_unique<LoFiFilterScreen>(name, shared.GetParameterControllerGenerator(),
                                                     std::move(streamIds), ownIds);
    screen->ReadAttributes(node, name, shared, 2);
    return screen;
}

void LoFiFilterScreen::ReadAttributes(const XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared, size_t streamCount)
{
    Spectrum::ReadAttributes(node, name, shared, streamCount);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    ReadAttributeWithStateVariants(mNyquistColour, "nyquist-color", node, style, shared,
                                   juce::Colour(0xFFFFFFFFu));
    mNyquistThickness = ReadOptionalNumberAttribute<float>("nyquist-thickness", node, style, 1.5f,
                                                           kLoFiFloatMax, &constants);
    ReadAttributeWithStateVariants(mCurveColour, "filter-curve-color", node, style, shared,
                                   juce::Colour(0xFF0000FFu));
    mCurveThickness = ReadOptionalNumberAttribute<float>("filter-curve-thickness", node, style,
                                                         2.0f, kLoFiFloatMax, &constants);
}

float LoFiFilterScreen::OwnValue(OwnParam entry)
{
    return GetController(mOwnParamIds[entry]).GetValue();
}

void LoFiFilterScreen::UpdateViewFromModel(int32_t id)
{
    // The id -1 stands for a full refresh: each own parameter goes through this method once, then
    // Spectrum refreshes its own part.
    if (id == -1)
    {
        for (const int32_t own : mOwnParamIds)
        {
            UpdateViewFromModel(own);
        }
        Spectrum::UpdateViewFromModel(-1);
        return;
    }
    // Switching a filter on requests a build, and switching it off withdraws a pending one. The
    // redraw is marked here because the check at the end of the method would miss a filter that
    // was switched off. An unchanged flag leaves an earlier request alone.
    const auto onFlag = [this](OwnParam entry, bool& on, bool& recompute)
    {
        const bool now = OwnValue(entry) > 0.5f;
        if (now != on)
        {
            on = now;
            recompute = now;
            MarkForGLRedraw();
        }
    };
    const auto offset = [this](OwnParam entry, float& stored, bool on, bool& recompute)
    {
        // Maps 0 to 1 onto -4 to +4 octaves: 0.5 gives 0, 0.75 gives +2.
        const float now = (2.0f * OwnValue(entry) - 1.0f) * kOffsetOctaves;
        if (now != stored)
        {
            stored = now;
            // While the filter is off only the offset is stored; its curve is built when the flag
            // goes on.
            recompute = on;
        }
    };
    if (id == mOwnParamIds[kPreFilterOn])
    {
        onFlag(kPreFilterOn, mPreFilterOn, mPreFilterRecompute);
    }
    else if (id == mOwnParamIds[kPostFilterOn])
    {
        onFlag(kPostFilterOn, mPostFilterOn, mPostFilterRecompute);
    }
    else if (id == mOwnParamIds[kPreFilterFreq])
    {
        offset(kPreFilterFreq, mPreFilterOffset, mPreFilterOn, mPreFilterRecompute);
    }
    else if (id == mOwnParamIds[kPostFilterFreq])
    {
        offset(kPostFilterFreq, mPostFilterOffset, mPostFilterOn, mPostFilterRecompute);
    }
    else if (id == mOwnParamIds[kFreq])
    {
        // The plain value is the rate in Hz, so 44100 gives 22050. Both corners are measured from
        // this frequency, hence both active curves are rebuilt.
        mNyquistFrequency = GetController(id).GetPlainValue() * 0.5f;
        mPreFilterRecompute = mPreFilterOn;
        mPostFilterRecompute = mPostFilterOn;
    }
    else
    {
        Spectrum::UpdateViewFromModel(id);
    }
    // A request still waiting from an earlier update also passes this test, so it asks for a frame
    // again.
    if (mPreFilterRecompute || mPostFilterRecompute)
    {
        MarkForGLRedraw();
    }
}

void LoFiFilterScreen::SetDisplayMode(const std::string& mode)
{
    if (mode == "idle")
    {
        // The mode stays as it is for now; timerCallback resets it. A repeated "idle" moves the
        // time stamp and so restarts the wait.
        mIdlePending = true;
        mIdleTimeStamp = Clock::now();
    }
    else if (mode == "pre-filter")
    {
        mFilterDisplayMode = 1;
        MarkForGLRedraw();
    }
    else if (mode == "post-filter")
    {
        mFilterDisplayMode = 2;
        MarkForGLRedraw();
    }
}

void LoFiFilterScreen::timerCallback()
{
    // The flag is set once and stays set; it holds back the Nyquist bar until the spectrum has
    // points.
    if (!mSpectrumReady && !GetPointFrequencies().empty())
    {
        mSpectrumReady = true;
    }
    if (mIdlePending && Clock::now() - mIdleTimeStamp >= std::chrono::milliseconds(kIdleDelayMs))
    {
        mIdlePending = false;
        mFilterDisplayMode = 0;
        MarkForGLRedraw();
    }
    Spectrum::timerCallback();
}

void LoFiFilterScreen::LayoutChildren()
{
    Spectrum::LayoutChildren();
    // The curves depend on the component's height and on the spectrum's points, so active filters
    // are rebuilt after the base class has laid itself out.
    mPreFilterRecompute = mPreFilterOn;
    mPostFilterRecompute = mPostFilterOn;
}

float LoFiFilterScreen::CornerFrequency(float octaves) const
{
    const float lowest = GetLowestDisplayedFrequency();
    const float highest = GetHighestDisplayedFrequency();
    // Each octave doubles the frequency: with a Nyquist frequency of 1000 Hz, an offset of 2 gives
    // 4000 Hz and -1 gives 500 Hz, before the limits below.
    const float corner = std::exp2(octaves) * mNyquistFrequency;
    // Also catches a not-a-number corner (0 Hz times an infinite factor).
    if (!(corner > lowest))
    {
        return lowest;
    }
    return std::min(corner, highest);
}

float LoFiFilterScreen::CurveHeight(float f, float corner, float height)
{
    // In double: f^4 of the highest frequencies stays far within range, and so does the ratio.
    const double c4 = std::pow(static_cast<double>(corner), 4.0);
    const double f4 = std::pow(static_cast<double>(f), 4.0);
    // Far below the corner the level is 0 and the curve lies at 0.9 of the height. At the corner
    // it is log10(0.5), about -0.301, which puts the curve near 0.45: for a height of 200, 180
    // falls to about 90. The curve crosses 0 at a level of -0.6, around 1.31 times the corner, and
    // goes negative beyond. The corner must be above 0, or f = 0 would give 0 / 0.
    const double level = std::log10(c4 / (f4 + c4));
    return static_cast<float>(0.9 * static_cast<double>(height) * (1.0 + 1.6666667 * level));
}

void LoFiFilterScreen::BuildCurve(float offset, std::vector<GLPoint>& points,
                                  std::vector<float>& strip)
{
    const std::vector<float>& frequencies = GetPointFrequencies();
    const float corner = CornerFrequency(offset);
    const auto height = static_cast<float>(getHeight());
    points.resize(frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        // The x coordinate is the index of the spectrum point, so neighbouring points lie one unit
        // apart.
        points[i] = GLPoint{static_cast<float>(i), CurveHeight(frequencies[i], corner, height)};
    }
    // Emptied first, so that no triangles of the previous curve can remain in the reused buffer.
    strip.clear();
    StrokeToTriangleStrip(points, strip, GetRenderScale() * mCurveThickness);
}

void LoFiFilterScreen::RecomputeFilters()
{
    if (mPreFilterRecompute)
    {
        BuildCurve(mPreFilterOffset, mPrePoints, mPreFilterStrip);
        ++mPreFilterBuilds;
        mPreFilterRecompute = false;
    }
    if (mPostFilterRecompute)
    {
        BuildCurve(mPostFilterOffset, mPostPoints, mPostFilterStrip);
        ++mPostFilterBuilds;
        mPostFilterOutline.clear();
        // Closes the curve into a polygon: from its last point to the bottom right corner, along
        // the bottom to the left edge and up to the first point. Without points the outline stays
        // empty, as there is no first point to return to.
        if (!mPostPoints.empty())
        {
            for (const GLPoint& point : mPostPoints)
            {
                mPostFilterOutline.push_back(point.x);
                mPostFilterOutline.push_back(point.y);
            }
            const auto width = static_cast<float>(getWidth());
            mPostFilterOutline.insert(mPostFilterOutline.end(),
                                      {width, 0.0f, 0.0f, 0.0f, 0.0f, mPostPoints[0].y});
        }
        mPostFilterRecompute = false;
    }
}

juce::Colour LoFiFilterScreen::CurrentColour(const ColourWithStateVariants& colour)
{
    // A variant counts only if it is present, so a disabled component without a disabled colour
    // can still show its hover colour.
    if (colour.mDisabledPresent && IsDisabledForEvents())
    {
        return colour.mDisabled;
    }
    if (colour.mHoverPresent && IsHovered())
    {
        return colour.mHover;
    }
    return colour.mNormal;
}

void LoFiFilterScreen::DrawPreFilter(juce::Colour colour)
{
    // The strip of a filter that was switched off is kept, so the flag must be tested before
    // drawing it.
    if (!mPreFilterOn)
    {
        return;
    }
    DrawStrip(mPreFilterStrip, ScaledAlpha(colour, mFilterDisplayMode == 1 ? 1.0f : 0.25f));
}

void LoFiFilterScreen::DrawPostFilter(juce::Colour colour)
{
    using namespace juce::gl;
    if (!mPostFilterOn)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // The fill starts at a fifth of the curve's alpha, cut to a whole number: 255 gives 51, 128
    // gives 25.
    const auto top =
        static_cast<juce::uint8>(std::trunc(static_cast<float>(colour.getAlpha()) * 0.2f));
    StencilFill(mPostFilterOutline,
                [&]
                {
                    const juce::Colour opaque = colour.withAlpha(top);
                    const juce::Colour clear = colour.withAlpha(static_cast<juce::uint8>(0));
                    // The fan runs top left, top right, bottom right, bottom left. The first two
                    // corners carry the translucent colour and the last two alpha 0, so the fill
                    // fades out downwards and ends at 15 % of the height.
                    const std::array<float, 8> vertices = {
                        0.0f, height, width, height, width, 0.15f * height, 0.0f, 0.15f * height};
                    std::array<float, 16> colours{};
                    for (size_t v = 0; v < 4; ++v)
                    {
                        const juce::Colour c = v < 2 ? opaque : clear;
                        colours[4 * v] = c.getFloatRed();
                        colours[4 * v + 1] = c.getFloatGreen();
                        colours[4 * v + 2] = c.getFloatBlue();
                        colours[4 * v + 3] = c.getFloatAlpha();
                    }
                    glEnableClientState(GL_VERTEX_ARRAY);
                    glEnableClientState(GL_COLOR_ARRAY);
                    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
                    glColorPointer(4, GL_FLOAT, 0, colours.data());
                    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
                    glDisableClientState(GL_COLOR_ARRAY);
                    glDisableClientState(GL_VERTEX_ARRAY);
                });
    // The post-filter steps back only when there is a pre-filter curve to emphasise; in mode 1
    // with the pre-filter off it keeps its full alpha.
    const bool halved = mFilterDisplayMode == 1 && mPreFilterOn;
    DrawStrip(mPostFilterStrip, ScaledAlpha(colour, halved ? 0.5f : 1.0f));
}

void LoFiFilterScreen::RenderOpenGL()
{
    // Leaving before the rebuild keeps the recompute flags set, so the work is done in the first
    // frame that has a context.
    if (FindGLContext() == nullptr)
    {
        return;
    }
    RecomputeFilters();
    Spectrum::RenderOpenGL();
    const juce::Colour curve = CurrentColour(mCurveColour);
    // What is drawn later covers what came before, so the emphasised filter goes last; mode 0 uses
    // the same order as mode 2.
    if (mFilterDisplayMode == 1)
    {
        DrawPostFilter(curve);
        DrawPreFilter(curve);
    }
    else
    {
        DrawPreFilter(curve);
        DrawPostFilter(curve);
    }
    if (mSpectrumReady)
    {
        const float w = GetRenderScale() * mNyquistThickness;
        const float x = FrequencyToX(mNyquistFrequency);
        // The bar is centred on the frequency: a thickness of 1.5 at a render scale of 2 is 3 wide
        // and starts 1.5 left of x.
        FillRectangle(
            juce::Rectangle<float>(x - w / 2.0f, 0.0f, w, static_cast<float>(getHeight())),
            CurrentColour(mNyquistColour));
    }
}

void LoFiFilterScreen::mouseDown(const juce::MouseEvent& event)
{
    Spectrum::mouseDown(event);
    mDrag.Press(event.position.roundToInt());
    // Lets the drag go on past the edges of the screen; mouseUp puts the cursor back.
    event.source.enableUnboundedMouseMovement(true);
}

void LoFiFilterScreen::mouseDrag(const juce::MouseEvent& event)
{
    const std::optional<AxisLockedDrag::Step> step = mDrag.Move(event.position.roundToInt());
    if (!step)
    {
        return;
    }
    const int32_t id = mOwnParamIds[step->horizontal ? kFreqCont : kJitter];
    DeclarativeUI::IParameterController& controller = mGestures.Touch(id);
    // Each step adds to the controller's current value, so 75 pixels change it by 0.1. As the sum
    // is clamped every time, movement beyond a limit is not saved up, and turning back takes
    // effect at once.
    const float value = std::clamp(
        controller.GetValue() + static_cast<float>(step->pixels) * kDragPerPixel, 0.0f, 1.0f);
    SetValue(id, value, true);
}

// The axis stays locked after the release: the next drag goes on along it at once.
void LoFiFilterScreen::mouseUp(const juce::MouseEvent& event)
{
    // Calls SmartComponent directly, so Spectrum's level is skipped here, unlike in mouseDown.
    SmartComponent::mouseUp(event);
    RestoreMousePosition(event);
    mGestures.EndAll();
}
} // namespace Kestavo::JuceKestavoLib
