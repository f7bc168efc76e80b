#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/displays/IMultiPointEnvelopeEditor.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <random>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace DeclarativeUI

/**
 * Three tools over a parameter-bound multi-segment envelope editor (Editor: an
 * IMultiPointEnvelopeEditor and an IViewControlled constructed from a name, a generator and ids):
 *
 * - regeneration: "Regen On" rising takes a snapshot of the point levels with one random offset
 *   in -1 .. 1 per point; "Regen Amount" then blends every level between the snapshot and its
 *   target, clamped to 0 .. 1;
 * - drawing: while "Drawing Tool" is not item 0, a press or drag draws the grid column under the
 *   mouse ("grid-size" columns) as four points: a step from the envelope left of the column, a
 *   flat line or a ramp by the tool, a step back to the envelope right of it;
 * - band deletion: a right-button drag on the background selects a band of columns whose points,
 *   all but the first, are removed at the release.
 *
 * Parameters are found by name in the widget's list: "Regen On" and "Drawing Tool" whole,
 * "Regen Amount" contained. The random sequence is the same for every editor made (MT19937 from
 * its default seed). Everything else is Editor's. Instantiated in one .cpp per editor class.
 * @thread message
 */
template <class Editor>
class MsegRegenDrawingFeature : public Editor, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    static constexpr uint32_t kSeed = 5489u;
    /** Side of the cursor images, pixels; their hot spot is the bottom-left pixel. */
    static constexpr int kCursorSize = 30;
    /** The symbol font's drawing pencil and band glyphs. */
    static constexpr juce::juce_wchar kPencilGlyph = 0xE9FE;
    static constexpr juce::juce_wchar kBandGlyph = 0xE9F1;
    /** Alpha (of 255) of the band painted in the cursor colour. */
    static constexpr uint8_t kBandAlpha = 38;

    MsegRegenDrawingFeature(const std::string& name,
                            DeclarativeUI::IParameterControllerGenerator* generator,
                            const std::vector<int32_t>& ids);
    ~MsegRegenDrawingFeature() override;

    /** New targets: each point's level plus one random offset; the levels stay. */
    void Regenerate();
    /** Draws the grid column under the event's position with the current tool. */
    void ApplyDrawingTool(const juce::MouseEvent& event);

    /** Editor's reading, then the three parameters by name, "cursor-color", the listener. */
    void ReadAttributes(const std::vector<std::string>& parameterNames, const XmlNode* node,
                        DeclarativeUI::SShared& shared) override;
    /** Editor's start-up, the point centres, then the two cursors. */
    void UpdateAfterChildrenLoading() override;
    /** Editor's rebuild; the point centres follow it, whatever the new count. */
    void RebuildPoints(bool notify) override;
    /** Editor's front drawables, then the band. */
    void PaintFrontDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(int32_t id) override;

    // IMultiPointEnvelopeEditor::EnvelopeListener: the point centres follow the editor.
    void PointAdded(int index) override;
    bool PointRemoved(int index) override;
    void PointMoved(DraggablePoint& point, int index) override;

    // Entries are positions in the widget's parameter list; -1 where there is none.
    int32_t mRegenOnEntry = -1;
    bool mRegenOn = false;
    int32_t mRegenAmountEntry = -1;
    float mLastAmount = 0.0f;
    /** The levels at the last snapshot, and their random targets (not clamped). */
    std::vector<float> mBaseValues;
    std::vector<float> mTargetValues;
    std::mt19937 mGenerator{kSeed};
    int32_t mDrawingToolEntry = -1;
    /** 0 off, 1 flat, 2 rising ramp, 3 falling ramp; any other draws on the bottom edge. */
    int32_t mDrawingTool = 0;
    /** The centre of each point's component, in point order; (-1, -1) for none. */
    std::vector<juce::Point<int>> mPointCentres;

    /** The column drawn last in this stroke; -1 for none. */
    int32_t mLastPaintedCell = -1;
    /** The four points (fewer when the editor is full) that make up that column, by index. */
    std::vector<int64_t> mCellList;
    /** The band of a right-button drag, in the editor's pixels. */
    juce::Rectangle<int> mBand;
    juce::MouseCursor mPencilCursor;
    juce::MouseCursor mBandCursor;
    juce::Image mPencilImage;
    juce::Image mBandImage;
    juce::Colour mCursorColour{0xFFFFFFFFu};

private:
    /** Whether the change of id is the parameter at entry (a bound one). */
    bool IsEntry(int32_t entry, int32_t id);
    float EntryValue(int32_t entry) const;
    /** The blend of the snapshot by amount into the levels, written and placed. */
    void ApplyRegenAmount(float amount);
    void MoveCellPoint(size_t position, int x, int y);
    juce::Point<int> CentreOf(int index) const;
    void RebuildCentres();
    float SegmentBend(int segment) const;
    juce::Image MakeCursorImage(juce::juce_wchar glyph) const;
    juce::MouseCursor ToolCursor() const;

    bool mLoggedNoColumns = false;
};
} // namespace Kestavo::JuceKestavoLib
