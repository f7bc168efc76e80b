/*
 * Draws a ruler marked in bars, beats and subdivisions, and builds it from an XML node. Create
 * picks one of three variants by the parameters bound to the node: a fixed one, one whose
 * resolution follows a parameter, and one that switches between this axis and the plain time axis.
 * Two arrays with a flag per tick level carry the decisions to painting: UpdateVisibility fills
 * them from resolution, tick count and zoomed width, and PaintSyncedAxis reads them. A change of
 * resolution or tick count must be followed by UpdateVisibility; LayoutChildren covers changes of
 * width.
 */
#include "widgets/screens/SyncedTimeRuler.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Indexed by the result of GetTickLevel: below the strip a bar line has half alpha, a level 4 line
// a fifth.
constexpr std::array<float, SyncedTimeRuler::kLevels> kLevelAlphas{0.5f, 0.4f, 0.3f, 0.25f, 0.2f};

// Label width in pixels of a text in the font, taken to the next integer.
int TextWidth(const juce::Font& font, const char* text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(ToJuceString(text))));
}

// The steps shared by the label and the tick visibility: level 0 is decided by the caller, the
// finer levels by the width an item needs against the share of the ruler they may fill.
void UpdateFinerLevels(std::array<bool, SyncedTimeRuler::kLevels>& visible, int resolution,
                       int total, double itemA, double itemB, double share)
{
    // The length is counted in beats: four per whole bar plus the whole beats of an unfinished
    // one. 40 ticks at 16 per bar give 2 bars and part = 8 * 4 / 16 = 2, so 10 beats.
    const int bars = total / resolution;
    const int part = static_cast<int>(static_cast<double>(total % resolution) * 4.0 / resolution);
    // When the beats do not fit, nothing finer is tried, so a subdivision never shows without its
    // beats.
    if (!(itemA * (part + 4.0 * bars) <= share))
    {
        return;
    }
    visible[1] = true;
    if (resolution == 6 || resolution == 8)
    {
        visible[2] = itemA * total <= share;
    }
    else if (resolution == 12 || resolution == 16)
    {
        // Level 2 stays false here, because GetTickLevel does not return it at 12 or 16 ticks per
        // bar.
        visible[3] = itemB * total <= share;
    }
    else if (resolution == 24 || resolution == 32)
    {
        // Level 3 is every second tick, hence half the total; level 4 adds the odd ticks and needs
        // room for all. 64 ticks of 30 pixels at 32 per bar, with a share of 1050: 960 fits, 1920
        // does not, so level 4 stays hidden.
        visible[3] = itemB * (total / 2) <= share;
        visible[4] = visible[3] && itemB * total <= share;
    }
}
} // namespace

// The base starts with a length of 0; until SetTotalLength gives a tick count, PaintSyncedAxis
// fills only the strip's background.
SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom)
    : TimeRuler(name, 0.0f, rulerHeight, defaultZoom)
{
}

SyncedTimeRuler::~SyncedTimeRuler() = default;

// Guards the divisions by the resolution and by a quarter of it: a value of 2 would make b = 0 in
// GetTickLevel.
bool SyncedTimeRuler::IsValidResolution(int resolution)
{
    switch (resolution)
    {
        case 4:
        case 6:
        case 8:
        case 12:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<SyncedTimeRuler> SyncedTimeRuler::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    if (GetAttributeFromNodeOrStyle("ruler_height", node, style) == nullptr)
    {
        KESTAVO_THROW("Time Ruler - undefined ruler height");
    }
    const auto rulerHeight = ReadOptionalNumberAttribute<int32_t>(
        "ruler_height", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    if (GetAttributeFromNodeOrStyle("length", node, style) == nullptr)
    {
        KESTAVO_THROW("Synced Time Ruler - undefined length");
    }
    const auto length =
        ReadOptionalNumberAttribute<int32_t>("length", node, style, 0, kMaxLength, &constants);
    const auto defaultZoom = ReadOptionalNumberAttribute<float>(
        "default_zoom", node, style, 1.0f, static_cast<float>(kMaxZoomCap), &constants);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // A main parameter wins over a list of ids: with both present the ruler is controlled, not
    // syncable.
    const bool controlled = !params.mMainParamName.empty();
    const bool syncable = !controlled && !params.mIds.empty();
    const bool hasResolution = GetAttributeFromNodeOrStyle("resolution", node, style) != nullptr;
    // Only the fixed variant must name a resolution: the controlled one takes it from its
    // parameter, the syncable one can fall back to the time axis.
    if (!hasResolution && !controlled && !syncable)
    {
        KESTAVO_THROW("Synced Time Ruler - undefined resolution");
    }
    const auto resolution = ReadOptionalNumberAttribute<int32_t>(
        "resolution", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    if (hasResolution && !IsValidResolution(resolution))
    {
        KESTAVO_THROW("Synced Time Ruler '" + name + "': resolution " + std::to_string(resolution) +
                      " is not one of 4, 6, 8, 12, 16, 24, 32");
    }

    std::unique_ptr<SyncedTimeRuler> ruler;
    if (controlled)
    {
        auto bound = std::make_unique<SyncedTimeRulerControlled>(
            name, rulerHeight, defaultZoom, length, shared.GetParameterControllerGenerator(),
            params.mMainParamId);
        // The constructor leaves the total length at 0, so this first update is needed to give the
        // ruler an axis before the parameter next changes.
        bound->UpdateViewFromModel(params.mMainParamId);
        ruler = std::move(bound);
    }
    else if (syncable)
    {
        auto bound = std::make_unique<SyncableTimeRuler>(
            name, rulerHeight, defaultZoom, shared.GetParameterControllerGenerator(), params.mIds);
        bound->SetResolution(resolution);
        bound->SetStoredLength(length);
        bound->SetTotalLength(static_cast<float>(length));
        // A maximum zoom equal to the length lets the closest view hold a single tick, as with 64
        // ticks at zoom 64. SetMaximumZoom still applies its own cap.
        bound->SetMaximumZoom(length);
        bound->UpdateViewFromModel(params.mIds.front());
        ruler = std::move(bound);
    }
    else
    {
        ruler = std::make_unique<SyncedTimeRuler>(name, rulerHeight, defaultZoom);
        ruler->SetResolution(resolution);
        ruler->SetStoredLength(length);
        ruler->SetTotalLength(static_cast<float>(length));
        ruler->SetMaximumZoom(length);
    }
    if (GetAttributeFromNodeOrStyle("zoom_reset", node, style) != nullptr)
    {
        ruler->SetZoomReset(ReadBoolAttribute("zoom_reset", node, style, false, constants),
                            ReadBoolAttribute("auto_zoom_reset", node, style, false, constants));
    }
    if (GetAttributeFromNodeOrStyle("max-synced-zoom", node, style) != nullptr)
    {
        const std::string text = ReadAttributeOrDefault("max-synced-zoom", node, style, "");
        // Clamped while still 64 bits wide, so a huge number becomes kMaxZoomCap instead of
        // wrapping in the cast. It replaces the maximum set by the branches above and so has to
        // follow them.
        ruler->SetMaximumZoom(static_cast<int>(
            std::clamp<int64_t>(DeclarativeUI::LeadingInteger(text), 1, kMaxZoomCap)));
    }
    ruler->SetTrackpad(ReadBoolAttribute("trackpad-scroll", node, style, false, constants),
                       ReadBoolAttribute("trackpad-zoom", node, style, false, constants));
    ruler->UpdateVisibility();
    return ruler;
}

// Works from coarse to fine: the remainder within the bar, then within the beat. At 16 ticks per
// bar, tick 32 is a bar (0), tick 36 a beat (1) and tick 37 a subdivision (3).
int SyncedTimeRuler::GetTickLevel(int tick, int resolution)
{
    const int b = resolution / 4;
    const int r = tick % resolution;
    if (r == 0)
    {
        return 0;
    }
    const int p = r % b;
    if (p == 0)
    {
        return 1;
    }
    if (resolution == 6 || resolution == 8)
    {
        return 2;
    }
    // The spacing of level 3 ticks inside a beat: 1 at 12 and 16, 2 at 24 and 32. At 32, tick 10
    // has p = 2 and gets level 3, tick 11 has p = 3 and gets level 4.
    const int s = resolution % 3 != 0 ? b / 4 : b / 3;
    return p % s != 0 ? 4 : 3;
}

// Bars, beats and subdivisions count from 1. At 16 ticks per bar, tick 21 lies in bar 2 with r =
// 5, which is beat 5 / 4 + 1 = 2 and subdivision 5 % 4 + 1 = 2: "2.2.2".
std::string SyncedTimeRuler::FormatTickLabel(int tick) const
{
    const int resolution = mResolution;
    if (!IsValidResolution(resolution))
    {
        return {};
    }
    const std::string n = std::to_string(tick / resolution + 1);
    const int r = tick % resolution;
    if (r == 0)
    {
        return n;
    }
    const auto beat = [&n](int k) { return n + "." + std::to_string(k); };
    switch (resolution)
    {
        case 4:
            return beat(r + 1);
        case 6:
            return {};
        case 8:
            return r % 2 != 0 ? std::string() : beat(r / 2 + 1);
        case 12:
        case 16:
        {
            const int per = resolution / 4;
            std::string text = beat(r / per + 1);
            if (r % per != 0)
            {
                text += "." + std::to_string(r % per + 1);
            }
            return text;
        }
        default:
        {
            const int per = resolution / 4;
            const int t = r % per;
            if (t == 0)
            {
                return beat(r / per + 1);
            }
            if (t % 2 != 0)
            {
                return {};
            }
            // Only even ticks get here, so t is halved to number them without gaps: at 32, tick 42
            // has r = 10 and t = 2, giving "2.2.2".
            return beat(r / per + 1) + "." + std::to_string(t / 2 + 1);
        }
    }
}

void SyncedTimeRuler::UpdateLabelVisibility(int resolution, int total, int width)
{
    mLabelVisible.fill(false);
    if (!IsValidResolution(resolution))
    {
        return;
    }
    const juce::Font font = GetTextPart().GetFont();
    const double wA = TextWidth(font, "XX.X");
    const double wB = TextWidth(font, "X.X.X");
    const double w = width;
    // Bar labels may fill 85% of the width, the finer ones 30%. With 30 pixel labels on 600
    // pixels, 16 bars need 480 of 510 and show; their 64 beats need 1920 of 180 and do not.
    if (!(wA * (total / resolution) <= 0.85 * w))
    {
        return;
    }
    mLabelVisible[0] = true;
    UpdateFinerLevels(mLabelVisible, resolution, total, wA, wB, 0.3 * w);
}

void SyncedTimeRuler::UpdateTickVisibility(int resolution, int total, int width)
{
    mTickVisible.fill(false);
    // Bar lines are never thinned out, unlike bar labels.
    mTickVisible[0] = true;
    if (!IsValidResolution(resolution))
    {
        return;
    }
    UpdateFinerLevels(mTickVisible, resolution, total, 30.0, 30.0, 0.7 * width);
}

void SyncedTimeRuler::UpdateVisibility()
{
    // The width is the zoomed one, so zooming in lets finer levels pass the same tests.
    const int total = static_cast<int>(GetTotalLength());
    UpdateLabelVisibility(mResolution, total, getWidth());
    UpdateTickVisibility(mResolution, total, getWidth());
}

void SyncedTimeRuler::LayoutChildren()
{
    // The base class may apply the zoom and change the width, so the flags are computed after it.
    TimeRuler::LayoutChildren();
    UpdateVisibility();
}

void SyncedTimeRuler::PaintSmartComponent(juce::Graphics& g)
{
    PaintSyncedAxis(g);
}

void SyncedTimeRuler::PaintSyncedAxis(juce::Graphics& g)
{
    const int r = GetRulerStripHeight();
    const int height = getHeight();
    g.setColour(GetBackground().GetColour());
    g.fillRect(0, 0, getWidth(), r);
    const juce::Font font = GetTextPart().GetFont();
    g.setFont(font);
    const int wA = TextWidth(font, "XX.X");
    const int wB = TextWidth(font, "X.X.X");
    const int total = static_cast<int>(GetTotalLength());
    // More ticks than pixels (or no valid resolution) draws no axis at all.
    if (total <= 0 || total > getWidth() || !IsValidResolution(mResolution))
    {
        return;
    }
    // The checks above ensure at least one pixel per tick, so no two ticks share a column.
    const double px = static_cast<double>(getWidth()) / total;
    const juce::Colour line = GetMarkerLineColour();
    for (int i = 0; i < total; ++i)
    {
        const int level = GetTickLevel(i, mResolution);
        if (!mTickVisible[static_cast<size_t>(level)])
        {
            continue;
        }
        const int x = static_cast<int>(i * px);
        // Opaque through the strip only: below it the line keeps its level's alpha.
        if (r > 0)
        {
            g.setColour(line);
            g.fillRect(x, 0, 1, std::min(r, height));
        }
        if (r < height)
        {
            g.setColour(line.withAlpha(
                static_cast<juce::uint8>(kLevelAlphas[static_cast<size_t>(level)] * 255.0f)));
            g.fillRect(x, r, 1, height - r);
        }
    }
    // Labels get their own pass after the lines, so no later grid line is drawn across a text.
    g.setColour(GetMarkerTextColour());
    const double offset = 10.0 * GetRenderScale();
    for (int i = 0; i < total; ++i)
    {
        const int level = GetTickLevel(i, mResolution);
        // When the bar labels are too dense, every fourth bar keeps its label: at 16 ticks per bar
        // these are ticks 0, 64 and 128, labelled 1, 5 and 9.
        const bool barKept = level == 0 && i % (4 * mResolution) == 0;
        if (!mLabelVisible[static_cast<size_t>(level)] && !barKept)
        {
            continue;
        }
        const int x = static_cast<int>(offset + i * px);
        g.drawFittedText(ToJuceString(FormatTickLabel(i)), x, 0, std::max(wA, wB), r / 2,
                         juce::Justification::centredLeft, 1);
    }
}

SyncedTimeRulerControlled::SyncedTimeRulerControlled(
    const std::string& name, int rulerHeight, float defaultZoom, int length,
    DeclarativeUI::IParameterControllerGenerator* generator, int32_t id)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom)
    , IViewControlled(generator, id, this)
{
    SetStoredLength(length);
    // A start value that holds until UpdateViewFromModel reads the parameter's item.
    SetResolution(32);
    SetMaximumZoom(32);
}

SyncedTimeRulerControlled::~SyncedTimeRulerControlled() = default;

void SyncedTimeRulerControlled::UpdateViewFromModel(int32_t id)
{
    const size_t item = GetController(id).GetItemIndex();
    SetResolution(kResolutions[std::min(item, kResolutions.size() - 1)]);
    SetMaximumZoom(32);
    // Keeps the number of bars when the resolution changes: a stored length of 128 gives 128 ticks
    // at 32 and 48 ticks at 12, both 4 bars. Multiplying first matters, since 12 / 32 is 0 in
    // integers.
    SetTotalLength(static_cast<float>(GetResolution() * GetStoredLength() / 32));
    UpdateVisibility();
    repaint();
}

SyncableTimeRuler::SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& ids)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom)
    , IViewControlled(generator, ids, this)
    , mParamIds(ids)
{
}

SyncableTimeRuler::~SyncableTimeRuler() = default;

void SyncableTimeRuler::UpdateViewFromModel(int32_t id)
{
    // Only the first parameter switches the axis; an id of -1 also refreshes it, and other bound
    // ids are ignored.
    if (mParamIds.empty() || (id != mParamIds.front() && id != -1))
    {
        return;
    }
    mSynced = GetController(mParamIds.front()).GetItemIndex() != 0;
    repaint();
}

void SyncableTimeRuler::PaintSmartComponent(juce::Graphics& g)
{
    if (mSynced && !IsValidResolution(GetResolution()))
    {
        // Painting repeats, so the flag limits the message to one per ruler.
        if (!mLoggedMissingResolution)
        {
            mLoggedMissingResolution = true;
            CLog::Log("gui", LogLevel::Error, "Synced Time Ruler '", getName().toStdString(),
                      "': no resolution, the plain time axis is shown");
        }
        PaintTimeAxis(g);
        return;
    }
    if (mSynced)
    {
        PaintSyncedAxis(g);
        return;
    }
    PaintTimeAxis(g);
}
} // namespace Kestavo::JuceKestavoLib
