/*
 * Keeps one curve in step across its stored byte record, the numeric copy in mStoredCurve and the
 * draggable points of the envelope base. Incoming bytes pass through ConsumeGuiData, which repairs
 * them, stores the copy and rebuilds the points; the GetModel methods read that copy. Edits run
 * the other way through SendCurve, which builds a record from the points, writes it and, if
 * enabled, also writes a table of the curve's height at each note. Played notes take a separate
 * path: UpdateViewFromModel sets a counter per note, the timer counts it down and PaintGlow draws
 * what remains.
 */
#include "widgets/curves/NoteCurveEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Byte offsets into the record: a 4-byte count, then 32 floats of x (4 + 128 = 132), then 32
// floats of y (132 + 128 = 260), then the segment curves. Stored data depends on these positions,
// so moving one makes existing records read wrongly.
constexpr size_t kXOffset = 4;
constexpr size_t kYOffset = 132;
constexpr size_t kCurveOffset = 260;
constexpr float kMarginBase = 64.0f;
// The octave grid: one line and label every 12 notes from note 0 to note 120.
constexpr int kOctave = 12;
constexpr int kLastOctaveNote = 120;
// Note 0 is labelled C-2, so note 60 reads C3: 60 / 12 - 2 = 3.
constexpr int kLowestOctave = -2;
// Label sizes are fractions of the component: kLabelLeft of the width, the other three of the
// height.
constexpr float kLabelHeight = 0.05f;
constexpr float kLabelLeft = 0.01f;
constexpr float kLabelTop = 0.87f;
constexpr float kLabelBox = 0.083f;
// The glow spreads over this many columns either side of a note.
constexpr int kGlowHalfWidth = 4;

// Ties the last offset to the record size, 260 + 31 * 4 = 384, so the float writes in ToBytes
// cannot run past its array.
static_assert(kCurveOffset + NoteCurveEditor::kRecordSegments * 4 == NoteCurveEditor::kRecordSize);

// Shifting instead of copying memory fixes the order as little-endian on any host.
void PutWord(uint8_t* at, uint32_t word)
{
    for (int b = 0; b < 4; ++b)
    {
        at[b] = static_cast<uint8_t>(word >> (8 * b));
    }
}

void PutFloat(uint8_t* at, float value)
{
    uint32_t word = 0;
    // Copies the bit pattern; reading the float through an integer pointer would break the
    // aliasing rules.
    std::memcpy(&word, &value, sizeof(word));
    PutWord(at, word);
}

// The little-endian word at offset, the bytes past size taken as 0.
uint32_t GetWord(const uint8_t* data, size_t size, size_t offset)
{
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b)
    {
        if (data != nullptr && offset + b < size)
        {
            word |= static_cast<uint32_t>(data[offset + b]) << (8 * b);
        }
    }
    return word;
}

float GetFloat(const uint8_t* data, size_t size, size_t offset)
{
    const uint32_t word = GetWord(data, size, offset);
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// The clamp comes before the cast because converting a double outside the byte's range is
// undefined. A fraction of 0.25 gives 63.75, rounded to 64.
uint8_t AlphaByte(double fraction)
{
    const double byte = std::nearbyint(fraction * 255.0);
    return static_cast<uint8_t>(std::clamp(byte, 0.0, 255.0));
}
} // namespace

std::array<uint8_t, NoteCurveEditor::kRecordSize> NoteCurveEditor::CurveRecord::ToBytes() const
{
    std::array<uint8_t, kRecordSize> bytes{};
    PutWord(bytes.data(), static_cast<uint32_t>(mPointCount));
    for (size_t i = 0; i < mX.size(); ++i)
    {
        PutFloat(bytes.data() + kXOffset + 4 * i, mX[i]);
        PutFloat(bytes.data() + kYOffset + 4 * i, mY[i]);
    }
    for (size_t i = 0; i < mCurves.size(); ++i)
    {
        PutFloat(bytes.data() + kCurveOffset + 4 * i, mCurves[i]);
    }
    return bytes;
}

// Accepts null or short data without failing, and checks no values. An empty input gives a point
// count of 0, which ConsumeGuiData then corrects.
NoteCurveEditor::CurveRecord NoteCurveEditor::CurveRecord::FromBytes(const uint8_t* data,
                                                                     size_t size)
{
    CurveRecord record;
    record.mPointCount = static_cast<int32_t>(GetWord(data, size, 0));
    for (size_t i = 0; i < record.mX.size(); ++i)
    {
        record.mX[i] = GetFloat(data, size, kXOffset + 4 * i);
        record.mY[i] = GetFloat(data, size, kYOffset + 4 * i);
    }
    for (size_t i = 0; i < record.mCurves.size(); ++i)
    {
        record.mCurves[i] = GetFloat(data, size, kCurveOffset + 4 * i);
    }
    return record;
}

std::unique_ptr<DeclarativeUI::SmartComponent>
NoteCurveEditor::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(request.mNode, request.mName, request.mShared, "param");
    std::vector<int32_t> ids = attributes.mIds;
    if (ids.empty() && attributes.mMainParamId != -1)
    {
        ids.push_back(attributes.mMainParamId);
    }
    auto editor = std::make_unique<NoteCurveEditor>(
        request.mName, request.mShared.GetParameterControllerGenerator(), ids);
    // Runs on the finished editor, since it checks the bindings made by the constructor and loads
    // the first curve. If it throws, the unique_ptr destroys the editor.
    editor->ReadAttributes({}, request.mNode, request.mShared);
    return editor;
}

// Both glow vectors get one slot per note here and keep that length, which lets the painting and
// update code index them by note without a check.
NoteCurveEditor::NoteCurveEditor(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids)
    : IMultiPointEnvelopeEditor(name)
    , IViewControlled(generator, ids, this)
    , mGlowCounters(kNoteCount, 0)
    , mGlowLevels(kNoteCount, 0)
{
    mConstrainedLastPoint = true;
    mBipolar = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

NoteCurveEditor::~NoteCurveEditor()
{
    // Stops the callbacks while the glow vectors they use still exist.
    stopTimer();
}

int32_t NoteCurveEditor::BindingOf(int32_t id) const
{
    // -1 marks an unresolved parameter, so searching for it would match the first unresolved
    // entry. If an id is bound twice, the lowest index wins.
    if (id == -1)
    {
        return -1;
    }
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        if (GetEntry(i).mParamId == id)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// ----------------------------------------------------------------------------------------------
// XML and the stored curve

void NoteCurveEditor::ReadAttributes(const std::vector<std::string>& parameterNames,
                                     const XmlNode* node, DeclarativeUI::SShared& shared)
{
    IMultiPointEnvelopeEditor::ReadAttributes(parameterNames, node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* send = GetAttributeFromNodeOrStyle("send-to-processor", node, style))
    {
        const double value =
            ArithmeticExpression::Evaluate(AttributeText(send), shared.GetDoubleConstants());
        // Truncation comes first, so 0.9 counts as off and 1.0 as on. Without the attribute the
        // member keeps its default, on.
        mSendToProcessor = std::trunc(value) > 0.0;
    }
    // Bindings are positional: reaching index 128 takes 129 entries, reaching index 129 takes 130.
    // The check precedes the first lookup of the curve binding below.
    const size_t needed = static_cast<size_t>(mSendToProcessor ? kTableBinding + 1 : kTableBinding);
    if (GetEntryCount() < needed)
    {
        KESTAVO_THROW("Note curve editor - Wrong number of parameters");
    }
    size_t size = 0;
    const int32_t id = GetParamIdFromIdx(kCurveBinding);
    // An unresolved binding passes null on, which reads as an all-zero record and is taken as two
    // points.
    const uint8_t* data = id != -1 ? GetController(id).GetData(size) : nullptr;
    ConsumeGuiData(data, data != nullptr ? size : 0);
}

// Repairs a local copy before storing it, so mStoredCurve never holds a count outside 2 to 32 or a
// non-finite number from this path. All 32 slots are checked, including those beyond the point
// count. Nothing is sent back to the parameter.
bool NoteCurveEditor::ConsumeGuiData(const uint8_t* data, size_t size)
{
    CurveRecord record = CurveRecord::FromBytes(data, size);
    bool sound = true;
    if (record.mPointCount <= 1)
    {
        record.mPointCount = 2;
        sound = false;
    }
    else if (record.mPointCount > kRecordPoints)
    {
        record.mPointCount = kRecordPoints;
        sound = false;
    }
    const auto finite = [&sound](float& value)
    {
        if (!std::isfinite(value))
        {
            value = 0.0f;
            sound = false;
        }
    };
    for (size_t i = 0; i < record.mX.size(); ++i)
    {
        // Must run before the range test: NaN compares false with both limits and would pass
        // through it. Only x is limited to 0 .. 1; y and the segment curves just have to be
        // finite.
        finite(record.mX[i]);
        finite(record.mY[i]);
        if (record.mX[i] < 0.0f || record.mX[i] > 1.0f)
        {
            record.mX[i] = std::clamp(record.mX[i], 0.0f, 1.0f);
            sound = false;
        }
    }
    for (float& curve : record.mCurves)
    {
        finite(curve);
    }
    if (!sound)
    {
        CLog::Log("preset", LogLevel::Error, "Note curve editor : corrupted preset data");
    }
    // Has to precede RebuildPoints, because the GetModel methods answer from this member.
    mStoredCurve = record;
    RebuildPoints(false);
    return sound;
}

int NoteCurveEditor::GetModelPointCount()
{
    return mStoredCurve.mPointCount;
}

float NoteCurveEditor::GetModelPointX(int index)
{
    return index >= 0 && index < kRecordPoints ? mStoredCurve.mX[static_cast<size_t>(index)] : 0.0f;
}

float NoteCurveEditor::GetModelPointY(int index)
{
    return index >= 0 && index < kRecordPoints ? mStoredCurve.mY[static_cast<size_t>(index)] : 0.0f;
}

// Maps a stored curve from -L .. L to a tension of 0 .. 1, the inverse of the step in BuildRecord.
// With L = 4, a stored 2 gives (2 + 4) / 8 = 0.75 and a straight 0 gives 0.5. The test for a zero
// limit avoids a division by zero.
float NoteCurveEditor::GetModelTension(int segment)
{
    const float limit = mMaxTension;
    if (limit == 0.0f || segment < 0 || segment >= kRecordSegments)
    {
        return 0.0f;
    }
    return (mStoredCurve.mCurves[static_cast<size_t>(segment)] + limit) / (2.0f * limit);
}

// ----------------------------------------------------------------------------------------------
// Coordinates

int NoteCurveEditor::VerticalMargin() const
{
    // This is the total margin; the coordinate methods put half above the curve and leave the rest
    // below.
    return static_cast<int>(kMarginBase * mWidgetsScale * GetRenderScale());
}

float NoteCurveEditor::PixelToNormalizedX(int x, int /*previousIndex*/)
{
    const int w = getWidth();
    return w > 0 ? static_cast<float>(x) / static_cast<float>(w) : 0.0f;
}

float NoteCurveEditor::PixelToNormalizedY(int y)
{
    const int m = VerticalMargin();
    const int span = getHeight() - m;
    // With a height of 464 and a margin of 64, pixel 232 gives (232 - 32) / 400 = 0.5. The result
    // is not limited, so pixels inside the margin fall outside 0 .. 1.
    return span != 0 ? static_cast<float>(y - m / 2) / static_cast<float>(span) : 0.0f;
}

int NoteCurveEditor::PointXToPixel(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mXValues.size())
    {
        return 0;
    }
    return static_cast<int>(static_cast<float>(getWidth()) * mXValues[static_cast<size_t>(index)]);
}

int NoteCurveEditor::PointYToPixel(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mYValues.size())
    {
        return 0;
    }
    const int m = VerticalMargin();
    // Inverse of PixelToNormalizedY and must use the same half margin: 32 + 400 * 0.5 = 232.
    // Truncation can lose a fraction of a pixel on the way back.
    return static_cast<int>(static_cast<float>(m / 2) + static_cast<float>(getHeight() - m) *
                                                            mYValues[static_cast<size_t>(index)]);
}

// ----------------------------------------------------------------------------------------------
// Sending

void NoteCurveEditor::SendPointValues(int /*index*/)
{
    // The index is ignored here and in the next two methods because the curve is stored as one
    // block, so any change rewrites all of it.
    SendCurve();
}

void NoteCurveEditor::SendTension(int /*segment*/)
{
    SendCurve();
}

void NoteCurveEditor::SendValuesFrom(int /*index*/)
{
    SendCurve();
}

void NoteCurveEditor::NotifyPointChanged(int index)
{
    if (index < mPointCount)
    {
        // Moving a point reshapes the segment on each side of it, hence the start one segment
        // earlier; point 0 has none before it.
        UpdateSegmentsFrom(index > 0 ? index - 1 : 0);
    }
    mPointMovedSignal(index);
}

// Reads the edited points, not mStoredCurve. Slots past the last point stay 0, so leftovers of a
// longer curve are never written.
NoteCurveEditor::CurveRecord NoteCurveEditor::BuildRecord() const
{
    CurveRecord record;
    const int count = std::min(mPointCount, kRecordPoints);
    record.mPointCount = count;
    const float limit = mMaxTension;
    for (int i = 0; i < count && static_cast<size_t>(i) < mXValues.size(); ++i)
    {
        record.mX[static_cast<size_t>(i)] = mXValues[static_cast<size_t>(i)];
        record.mY[static_cast<size_t>(i)] = mYValues[static_cast<size_t>(i)];
    }
    // A curve of n points has n - 1 segments, so the last point adds no entry. A tension of 0.75
    // with L = 4 is stored as 2 * 4 * 0.75 - 4 = 2.
    for (int i = 0; i + 1 < count && static_cast<size_t>(i) < mTensions.size(); ++i)
    {
        record.mCurves[static_cast<size_t>(i)] =
            2.0f * limit * mTensions[static_cast<size_t>(i)] - limit;
    }
    return record;
}

// Samples the curve in pixels from the centres of the point components, so these must be laid out
// first. Notes and points are walked together in one forward pass, which relies on the points
// being ordered by x. Without points or height the table is all zeros.
std::array<float, NoteCurveEditor::kNoteCount> NoteCurveEditor::BuildNoteTable() const
{
    std::array<float, kNoteCount> table{};
    const int count = std::min(mPointCount, static_cast<int>(mPoints.size()));
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (count < 1 || h <= 0.0f)
    {
        return table;
    }
    const auto centre = [this](int i)
    {
        const DraggablePoint& point = *mPoints[static_cast<size_t>(i)];
        return juce::Point<float>(static_cast<float>(point.getX() + point.getWidth() / 2),
                                  static_cast<float>(point.getY() + point.getHeight() / 2));
    };
    int a = -1;
    int next = 0;
    float bend = 0.0f;
    for (int i = 0; i < kNoteCount; ++i)
    {
        // Spreads notes 0 to 127 over the full width: at 1270 pixels, note 64 samples x = 640.
        const float x = std::trunc(w * static_cast<float>(i) / 127.0f);
        // A loop, because several centres may lie between two notes or share one x; the last one
        // reached becomes the segment's start. Afterwards the next centre is strictly right of x,
        // which keeps the divisor below above zero.
        while (next < count && centre(next).x <= x)
        {
            a = next;
            bend = a < count - 1 && static_cast<size_t>(a) < mSegments.size()
                       ? mSegments[static_cast<size_t>(a)]->mBend
                       : 0.0f;
            ++next;
        }
        float e = 0.0f;
        if (a < 0)
        {
            // Before the first centre the curve holds the first point's height.
            e = centre(0).y;
        }
        else if (next >= count)
        {
            e = centre(a).y;
        }
        else
        {
            const juce::Point<float> pa = centre(a);
            const juce::Point<float> pb = centre(next);
            const float t = (x - pa.x) / (pb.x - pa.x);
            const float d = pb.y - pa.y;
            // Exponential shape that still meets both ends: the ratio is 0 at t = 0 and 1 at t =
            // 1. A bend of 2 at t = 0.5 gives about 1.718 / 6.389 = 0.27 of the way. A bend of 0
            // would be 0 / 0, so it takes the straight line.
            e = bend != 0.0f ? pa.y + d * std::expm1(bend * t) / std::expm1(bend) : pa.y + d * t;
        }
        // Flips the downward pixel axis and divides by the whole height, margin included: a centre
        // 116 pixels down out of 464 gives 0.75.
        table[static_cast<size_t>(i)] = 1.0f - e / h;
    }
    return table;
}

void NoteCurveEditor::WriteData(int32_t binding, const uint8_t* data, size_t size)
{
    const int32_t id = GetParamIdFromIdx(binding);
    if (id == -1)
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    // A parameter shorter than the record or the table gets the bytes it holds, never more.
    size_t held = 0;
    // Only a positive length is cast to the unsigned size. Otherwise the size of the data
    // currently held is used.
    if (controller.GetDataLength() > 0)
    {
        held = static_cast<size_t>(controller.GetDataLength());
    }
    else
    {
        controller.GetData(held);
    }
    SetValueFromData(id, data, std::min(size, held), false);
}

void NoteCurveEditor::SendCurve()
{
    // Updates the copy first, so the GetModel methods already agree with the points when the write
    // goes out.
    mStoredCurve = BuildRecord();
    const std::array<uint8_t, kRecordSize> bytes = mStoredCurve.ToBytes();
    WriteData(kCurveBinding, bytes.data(), bytes.size());
    if (mPointCount >= 2 && mSendToProcessor)
    {
        const std::array<float, kNoteCount> table = BuildNoteTable();
        std::array<uint8_t, kTableSize> tableBytes{};
        for (size_t i = 0; i < table.size(); ++i)
        {
            PutFloat(tableBytes.data() + 4 * i, table[i]);
        }
        WriteData(kTableBinding, tableBytes.data(), tableBytes.size());
    }
}

void NoteCurveEditor::PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                                   const juce::MouseEvent& event)
{
    // The base moves the point first; sending earlier would store the previous position.
    IMultiPointEnvelopeEditor::PointDragged(point, index, position, event);
    SendCurve();
}

// ----------------------------------------------------------------------------------------------
// Played notes

void NoteCurveEditor::UpdateViewFromModel(int32_t id)
{
    const int32_t binding = BindingOf(id);
    if (binding == kCurveBinding)
    {
        size_t size = 0;
        const uint8_t* data = GetController(id).GetData(size);
        ConsumeGuiData(data, data != nullptr ? size : 0);
        repaint();
        return;
    }
    // Drops ids without a binding and the note table, leaving only indices valid for the glow
    // vectors.
    if (binding < 0 || binding >= kNoteCount)
    {
        return;
    }
    const float value = GetController(id).GetValue();
    // Zero does not end a glow, it merely fails to renew it; the timer does the fading. NaN must
    // be stopped here because casting it to an integer is undefined.
    if (value == 0.0f || std::isnan(value))
    {
        return;
    }
    const size_t note = static_cast<size_t>(binding);
    // The level is either 0 or the full height at this moment: 0.5 truncates to 0, while 1 and 100
    // both give the full height. It is kept in pixels, so a later resize does not change it.
    mGlowLevels[note] =
        static_cast<int32_t>(std::clamp(std::trunc(value), 0.0f, 1.0f)) * getHeight();
    // A repeated note starts again at 20 ticks of 60 ms, about 1.2 seconds.
    mGlowCounters[note] = kGlowTicks;
    // Restarting a running timer would reset its period, and a dense stream of notes could then
    // hold back the ticks.
    if (!isTimerRunning())
    {
        startTimer(kGlowTickMs);
    }
    repaint();
}

void NoteCurveEditor::timerCallback()
{
    bool glowing = false;
    for (int32_t& counter : mGlowCounters)
    {
        if (counter > 0)
        {
            --counter;
        }
        // Tested after the decrement, so the timer stops on the tick where the last counter
        // reaches 0. The repaint below still runs then and clears the final trace.
        glowing = glowing || counter > 0;
    }
    if (!glowing)
    {
        stopTimer();
    }
    repaint();
}

// ----------------------------------------------------------------------------------------------
// Painting

void NoteCurveEditor::PaintOctaveGrid(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const double lineAlpha = std::nearbyint(static_cast<double>(mSegmentColour.getAlpha()) * 0.5);
    const juce::Colour line =
        mSegmentColour.withAlpha(static_cast<uint8_t>(std::clamp(lineAlpha, 0.0, 255.0)));
    const float dashes[] = {2.0f, 2.0f};
    const juce::Font font = GetTextPart().GetFont().withHeight(h * kLabelHeight);
    const juce::Colour text = GetTextPart().GetColour();
    for (int o = 0; o <= kLastOctaveNote; o += kOctave)
    {
        const float x = std::floor(w * static_cast<float>(o) / 127.0f);
        // Note 0 lies on the left edge and gets a label but no line.
        if (o != 0)
        {
            g.setColour(line);
            g.drawDashedLine(juce::Line<float>(x, 0.0f, x, h), dashes, 2, 1.0f);
        }
        // At a width of 1270, note 60 has its line at x = 600 and its label box at trunc(12.7 +
        // 600) = 612.
        const juce::Rectangle<float> box(std::trunc(w * kLabelLeft + x), std::trunc(h * kLabelTop),
                                         std::trunc(h * kLabelBox), std::trunc(h * kLabelBox));
        // Laid out without curtailing: a label wider than its box runs on to the right.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, "C" + juce::String(o / kOctave + kLowestOctave), 0.0f, 0.0f);
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(),
                             box.getHeight(), juce::Justification::bottomLeft);
        g.setColour(text);
        glyphs.draw(g);
    }
}

void NoteCurveEditor::PaintGlow(juce::Graphics& g)
{
    const int w = getWidth();
    const float h = static_cast<float>(getHeight());
    for (int i = 0; i < kNoteCount; ++i)
    {
        const int32_t q = mGlowCounters[static_cast<size_t>(i)];
        if (q <= 0)
        {
            continue;
        }
        const float top = h - static_cast<float>(mGlowLevels[static_cast<size_t>(i)]) + 0.5f;
        const int x0 = static_cast<int>(static_cast<float>(w) * static_cast<float>(i) / 127.0f);
        for (int column = x0 - kGlowHalfWidth; column <= x0 + kGlowHalfWidth; ++column)
        {
            const int j = std::abs(column - x0);
            const double strength = static_cast<double>((5 - j) * q);
            // Squaring makes the glow fall off quickly in both time and distance. The centre
            // column starts at (5 * 20)² * 0.0001 = 1, fully opaque, drops to 0.25 at 10 ticks,
            // and the outermost column starts at 20² * 0.0001 = 0.04.
            const juce::Colour colour =
                mSegmentColour.withAlpha(AlphaByte(strength * strength * 0.0001));
            const float left = static_cast<float>(column);
            // The column is solid from the level down and fades to transparent above it. At level
            // 0 the top lies below the component, so only the fade is drawn.
            if (top < h)
            {
                g.setColour(colour);
                g.fillRect(juce::Rectangle<float>(left, top, 1.0f, h - top));
            }
            if (top > 0.0f)
            {
                g.setGradientFill(juce::ColourGradient(
                    colour, left, top, colour.withAlpha(uint8_t{0}), left, 0.0f, false));
                g.fillRect(juce::Rectangle<float>(left, 0.0f, 1.0f, top));
            }
        }
    }
}

void NoteCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    // Later calls paint over earlier ones, so the curve and its points stay visible above grid and
    // glow.
    PaintOctaveGrid(g);
    PaintGlow(g);
    IMultiPointEnvelopeEditor::PaintSmartComponent(g);
}
} // namespace Kestavo::JuceKestavoLib
