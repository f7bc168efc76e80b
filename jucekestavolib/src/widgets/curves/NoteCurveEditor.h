#pragma once

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/displays/IMultiPointEnvelopeEditor.h"
#include "xml_tools.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "notecurveeditor": a curve over the 128 MIDI notes, edited as a multi-point envelope (up to 32
 * points joined by bendable segments), over an octave grid labelled "C-2" to "C8", with a glow
 * on the notes being played.
 *
 * Bindings by index: 0 .. 127 one parameter per note (a non-zero value: the note plays), 128 the
 * curve record (kRecordSize bytes, little-endian: int32 point count at 0, 32 float32 x at 4, 32
 * float32 y at 132, 31 float32 segment curves in -L .. L at 260, L the "max-tension"), 129 the
 * note table sent towards the engine (128 float32, 1 at the top, 0 at the bottom), needed only
 * with "send-to-processor". Both data values are written without notification; the stored record
 * follows binding 128. Point y is 0 at the top and 1 at the bottom, inside a vertical margin of
 * trunc(64 x widgets scale x render scale) pixels. @thread message
 */
class NoteCurveEditor : public IMultiPointEnvelopeEditor,
                        public DeclarativeUI::IViewControlled,
                        public juce::Timer
{
public:
    static constexpr int32_t kNoteCount = 128;
    static constexpr int32_t kCurveBinding = 128;
    static constexpr int32_t kTableBinding = 129;
    static constexpr int32_t kRecordPoints = 32;
    static constexpr int32_t kRecordSegments = 31;
    static constexpr size_t kRecordSize = 384;
    static constexpr size_t kTableSize = 512;
    /** Ticks a note glows after its last non-zero value, and the tick period. */
    static constexpr int32_t kGlowTicks = 20;
    static constexpr int kGlowTickMs = 60;

    /** The curve record, kept in memory as numbers; its bytes by ToBytes and FromBytes. */
    struct CurveRecord
    {
        int32_t mPointCount = 0;
        std::array<float, kRecordPoints> mX{};
        std::array<float, kRecordPoints> mY{};
        std::array<float, kRecordSegments> mCurves{};

        std::array<uint8_t, kRecordSize> ToBytes() const;
        /** Reads as far as size goes; the rest is 0. */
        static CurveRecord FromBytes(const uint8_t* data, size_t size);
    };

    /** The factory of "notecurveeditor": the parameter attributes, the editor, ReadAttributes. */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const DeclarativeUI::WidgetRequest& request);

    NoteCurveEditor(const std::string& name,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids);
    ~NoteCurveEditor() override;

    /**
     * Takes a record: a point count of 1 or less is logged as corrupt ("Note curve editor :
     * corrupted preset data", on "preset", error level) and taken as 2; a count above 32 as 32,
     * coordinates and curves that are not finite as 0 and x outside 0 .. 1 limited to it, each
     * logged likewise once per record. The points are rebuilt from it either way. True when the
     * record was sound.
     */
    bool ConsumeGuiData(const uint8_t* data, size_t size);

    // The stored curve.
    int GetModelPointCount() override;
    float GetModelPointX(int index) override;
    float GetModelPointY(int index) override;
    float GetModelTension(int segment) override;
    float PixelToNormalizedX(int x, int previousIndex) override;
    float PixelToNormalizedY(int y) override;
    int PointXToPixel(int index) override;
    int PointYToPixel(int index) override;
    /** A point or a segment changed: the curve is sent. */
    void SendPointValues(int index) override;

    void SendPointCount() override {}

    void SendTension(int segment) override;
    /** The handles from the segment before the point, then "PointMoved". */
    void NotifyPointChanged(int index) override;
    /** Sends the curve once. */
    void SendValuesFrom(int index) override;
    /**
     * The base's attributes, then "send-to-processor" (an arithmetic expression over the
     * builder's constants, on when its truncated value is above 0; absent: on), the binding count
     * (129, 130 with send to processor: "Note curve editor - Wrong number of parameters"), then
     * the stored curve from binding 128.
     */
    void ReadAttributes(const std::vector<std::string>& parameterNames, const XmlNode* node,
                        DeclarativeUI::SShared& shared) override;
    /** The base's move and drag report, then the curve is sent. */
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;

    /** The octave grid and the glow, then the envelope. */
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;

    /** The record built from the points (at most 32 points and 31 curves, zeros beyond). */
    CurveRecord BuildRecord() const;
    /** The height of the curve at every note, 1 at the top and 0 at the bottom. */
    std::array<float, kNoteCount> BuildNoteTable() const;
    /** Writes the record to binding 128 and, with two points or more and send to processor, the
        note table to binding 129. */
    void SendCurve();

    int VerticalMargin() const;

    const CurveRecord& GetStoredCurve() const { return mStoredCurve; }

    bool IsSendingToProcessor() const { return mSendToProcessor; }

    const std::vector<int32_t>& GetGlowCounters() const { return mGlowCounters; }

    const std::vector<int32_t>& GetGlowLevels() const { return mGlowLevels; }

private:
    /** The binding index of an id; -1 when none. */
    int32_t BindingOf(int32_t id) const;
    /** Writes at most as many bytes as the binding's parameter holds. */
    void WriteData(int32_t binding, const uint8_t* data, size_t size);
    void PaintOctaveGrid(juce::Graphics& g);
    void PaintGlow(juce::Graphics& g);

    CurveRecord mStoredCurve;
    std::vector<int32_t> mGlowCounters;
    std::vector<int32_t> mGlowLevels;
    bool mSendToProcessor = true;
};
} // namespace Kestavo::JuceKestavoLib
