/*
 * Draws a matrix's grid and cross-hair from positions measured on its child rows. Once the
 * children are loaded the rows are counted, and each layout then recomputes the row tops and
 * column centres that both painting and hit-testing read. Mouse events reach it by two routes,
 * directly over its own area and through the listener callbacks over a row, and both feed the same
 * hovered flag. Moves reported by a row choose the highlighted column and row, while the flag only
 * decides whether the cross-hair is visible.
 */
#include "widgets/screens/MatrixHighlight.h"

#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/ColourText.h"
#include "widgets/screens/MatrixLine.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
// The column count must not be negative, because it becomes the length of the position vector.
// Zero is allowed and leaves the grid undrawn.
MatrixHighlight::MatrixHighlight(const std::string& name, int32_t columns, juce::Colour gridColour,
                                 juce::Colour hoverColour)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , mColumns(columns)
    , mColumnPositions(static_cast<size_t>(columns), 0)
    , mGridColour(gridColour)
    , mHoverColour(hoverColour)
{
}

MatrixHighlight::~MatrixHighlight() = default;

std::unique_ptr<MatrixHighlight> MatrixHighlight::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const int32_t columns =
        ReadMatrixColumns(node, "columns", "matrixhighlight " + name, 0, shared);
    const auto colour = [&](const char* attribute)
    {
        const XmlAttribute* found = FindAttribute(node, attribute);
        return found != nullptr ? ParseColourAttribute(found, shared) : juce::Colour();
    };
    return std::make_unique<MatrixHighlight>(name, columns, colour("color"), colour("hl-color"));
}

// The row vector gets its size here, so a layout that ran earlier has filled no row positions.
// That is why the layout is run again at the end.
void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mRows = static_cast<int32_t>(GetSmartChildCount());
    mRowPositions.assign(static_cast<size_t>(mRows), 0);
    LayoutChildren();
}

void MatrixHighlight::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (GetSmartChildCount() == 0)
    {
        return;
    }
    const SmartComponent* first = GetSmartChild(0);
    mRowX = first->getX();
    mCellSize = first->getHeight();
    mHalfCell = first->getHeight() / 2;
    // A cell is as wide as the row is high, so the first and last centres lie one row height less
    // than the row's width apart. A row 480 wide and 20 high with 24 columns gives 460 / 23 = 20.
    mColumnStep = mColumns > 1 ? static_cast<float>(first->getWidth() - first->getHeight()) /
                                     static_cast<float>(mColumns - 1)
                               : 0.0f;
    // Both bounds are checked because the child count may differ from the one the vector was sized
    // for.
    for (size_t i = 0; i < mRowPositions.size() && i < GetSmartChildCount(); ++i)
    {
        mRowPositions[i] = GetSmartChild(i)->getY();
    }
    for (size_t i = 0; i < mColumnPositions.size(); ++i)
    {
        // The product is truncated before the half cell and the row's x are added. With step 20,
        // cell size 20 and rows at x 10, column 3 is centred at 60 + 10 + 10 = 80.
        mColumnPositions[i] =
            static_cast<int32_t>(static_cast<float>(i) * mColumnStep) + mCellSize / 2 + mRowX;
    }
}

void MatrixHighlight::onSmartComponentMouseMove(DeclarativeUI::SmartComponent* line,
                                                const juce::MouseEvent& event)
{
    if (line == nullptr)
    {
        return;
    }
    // The columns are placed in the highlight's coordinates: the line's x is added to the
    // event's, so that lines indented inside the highlight pick the column under the mouse.
    const juce::MouseEvent here = event.getEventRelativeTo(this);
    // One column has no spacing: anywhere on a line is on it.
    const float tolerance =
        mColumns == 1 ? std::numeric_limits<float>::infinity() : std::round(mColumnStep) * 0.5f;
    int32_t column = -1;
    for (size_t i = 0; i < mColumnPositions.size(); ++i)
    {
        // The first match wins, so a point exactly halfway goes to the left column: with centres
        // 80 and 100 and a tolerance of 10, x = 90 picks the one at 80. If no centre is near
        // enough, the column stays -1.
        if (std::abs(static_cast<float>(here.x - mColumnPositions[i])) <= tolerance)
        {
            column = static_cast<int32_t>(i);
            break;
        }
    }
    const int32_t rowY = line->getY();
    // Moves within the same cell change nothing visible, so they cause no repaint.
    if (column != mHoveredColumn || rowY != mHoveredRowY)
    {
        mHoveredColumn = column;
        mHoveredRowY = rowY;
        repaint();
    }
    SmartComponent::mouseMove(here);
}

void MatrixHighlight::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* /*line*/,
                                                 const juce::MouseEvent& /*event*/)
{
    // Repainted too, so that the cross-hair does not keep its old colour when the mouse leaves
    // the matrix straight from a line.
    if (!mHovered)
    {
        mHovered = true;
        repaint();
    }
}

void MatrixHighlight::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* /*line*/,
                                                const juce::MouseEvent& /*event*/)
{
    if (mHovered)
    {
        mHovered = false;
        repaint();
    }
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& event)
{
    mHovered = true;
    repaint();
    SmartComponent::mouseEnter(event);
}

// JUCE sends this exit before the enter of a child row. Going from the background onto a row
// therefore clears the flag first, and the row's reported enter sets it again.
void MatrixHighlight::mouseExit(const juce::MouseEvent& event)
{
    mHovered = false;
    repaint();
    SmartComponent::mouseExit(event);
}

void MatrixHighlight::PaintSmartComponent(juce::Graphics& g)
{
    if (mColumns <= 0 || mRowPositions.empty())
    {
        return;
    }
    const float thickness = static_cast<float>(getHeight()) * 0.005f;
    const auto width = static_cast<float>(getWidth());
    const auto half = static_cast<float>(mCellSize / 2);
    // The vertical lines stop at the centre of the last row, which relies on the last child being
    // the lowest one.
    const float bottom = static_cast<float>(mRowPositions.back()) + static_cast<float>(mHalfCell);
    g.setColour(mGridColour);
    for (const int32_t x : mColumnPositions)
    {
        g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x), bottom, thickness);
    }
    for (const int32_t y : mRowPositions)
    {
        const float centre = static_cast<float>(y) + half;
        g.drawLine(0.0f, centre, width, centre, thickness);
    }
    // Without hover the cross-hair is still drawn, but in a fully transparent colour, so the
    // remembered column and row survive until the next enter.
    g.setColour(mHovered ? mHoverColour : juce::Colour(0x00FFFFFFu));
    // Column -1 skips the vertical hair only; the row's hair below is drawn regardless.
    if (mHoveredColumn >= 0 && static_cast<size_t>(mHoveredColumn) < mColumnPositions.size())
    {
        const auto x = static_cast<float>(mColumnPositions[static_cast<size_t>(mHoveredColumn)]);
        g.drawLine(x, 0.0f, x, bottom, 2.0f * thickness);
    }
    const float row = static_cast<float>(mHoveredRowY) + half;
    g.drawLine(0.0f, row, width, row, 2.0f * thickness);
}
} // namespace Kestavo::JuceKestavoLib
