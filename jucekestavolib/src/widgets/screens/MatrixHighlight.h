#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "matrixhighlight": the frame of a bit matrix whose children are its "matrixline" rows. It
 * draws the grid behind the lines (one vertical line per column through the cells' centres, one
 * horizontal line per row) in "color", and a cross-hair in "hl-color" on the column and the row
 * under the mouse, which the lines report through the smart-component listener. The grid's
 * geometry comes from the first line; lines are height x 0.005 thick, the cross-hair twice that.
 * @thread message
 */
class MatrixHighlight : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    MatrixHighlight(const std::string& name, int32_t columns, juce::Colour gridColour,
                    juce::Colour hoverColour);
    ~MatrixHighlight() override;

    /** "matrixhighlight": "columns" (the node only, decimal, 1 .. 24 when present, default 0),
        "color" and "hl-color" (default transparent black). */
    static std::unique_ptr<MatrixHighlight> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* line,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* line,
                                   const juce::MouseEvent& event) override;
    /** The cross-hair moves to the column under the mouse (-1: between columns) and to the
        line's row. */
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* line,
                                   const juce::MouseEvent& event) override;

    int32_t GetColumns() const { return mColumns; }

    int32_t GetRows() const { return mRows; }

    const std::vector<int32_t>& GetColumnPositions() const { return mColumnPositions; }

    const std::vector<int32_t>& GetRowPositions() const { return mRowPositions; }

    int32_t GetHoveredColumn() const { return mHoveredColumn; }

    int32_t GetHoveredRowY() const { return mHoveredRowY; }

    bool GetHovered() const { return mHovered; }

    juce::Colour GetGridColour() const { return mGridColour; }

    juce::Colour GetHoverColour() const { return mHoverColour; }

    float GetColumnStep() const { return mColumnStep; }

    int32_t GetCellSize() const { return mCellSize; }

private:
    int32_t mColumns;
    int32_t mRows = 0;
    float mColumnStep = 0.0f;
    int32_t mCellSize = 0;
    int32_t mHalfCell = 0;
    int32_t mRowX = 0;
    std::vector<int32_t> mColumnPositions;
    std::vector<int32_t> mRowPositions;
    int32_t mHoveredColumn = 0;
    int32_t mHoveredRowY = 0;
    bool mHovered = false;
    juce::Colour mGridColour;
    juce::Colour mHoverColour;
};
} // namespace Kestavo::JuceKestavoLib
