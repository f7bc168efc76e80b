#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What a "matrixline" element declares. */
struct MatrixLineAttributes
{
    std::string mOnImage;
    std::string mOffImage;
    /** Bit i set: column i exists (shown and clickable); only the lowest `mColumns` bits. */
    int32_t mMask = 0;
    int32_t mColumns = 24;
    bool mMouseToParent = true;
};

/**
 * A matrix's column count: the node's own attribute (no style), decimal with the builder's
 * constants substituted; absent gives the default, a value outside 1 .. 24 throws
 * context + ": " + attribute + " <text> is not between 1 and 24". @thread message
 */
int32_t ReadMatrixColumns(const XmlNode* node, const char* attribute, const std::string& context,
                          int32_t defaultValue, DeclarativeUI::SShared& shared);

/**
 * The attributes of a matrix line, texts from the node or else its predefined style with the
 * builder's constants substituted: "img-path" (P gives "POn.png" and "POff.png"), "img-on" and
 * "img-off" in place of those, "nb-column" (the node only, decimal, 1 .. 24, default 24: other
 * values throw), "mask" (automatic base as strtol with base 0; a present mask that reads as 0 is
 * logged "unknown mask :" + text on "description" at warning level) and "mouse-to-parent"
 * (default true). @thread message
 */
MatrixLineAttributes ReadMatrixLineAttributes(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

/**
 * "matrixline": one row of a bit matrix. Its parameter holds the bit pattern as a plain number
 * (column i is bit i, at most 24 columns so that the float holds it exactly); a click on a column
 * of the mask toggles its bit, and every column of the mask shows the image "img-on" or
 * "img-off", a square of the line's height. Columns are spread so that the first image starts at
 * the left edge and the last one ends at the right edge. With "mouse-to-parent" the parent hears
 * the line's mouse moves, entries and exits (the highlight of a matrix draws its cross-hair
 * from them). @thread message
 */
class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int32_t kMaxColumns = 24;

    MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               int32_t paramId, const MatrixLineAttributes& attributes);
    ~MatrixLine() override;

    /** "matrixline"; a line whose image cannot be found throws "Can't find image <path> for
        matrixline <name>". */
    static std::unique_ptr<MatrixLine> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared,
                                              IMidiAssignmentManager* midi);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Toggles the bit of the column under the press (cell size / 4 to its left counts too). */
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    bool IsHovered() override;
    void UpdateViewFromModel(int32_t id) override;

    /** The bit pattern of a plain value: 0 for values that are not finite or are negative. */
    static uint32_t BitsOfValue(float value);

    /** The column a press at x picks (trunc((cell size / 4 + x) / column step), 0 with one
        column); -1 outside the columns. */
    int32_t ColumnAt(int32_t x) const;

    uint32_t GetBits() const { return mBits; }

    int32_t GetMask() const { return mMask; }

    int32_t GetColumns() const { return mColumns; }

    float GetColumnStep() const { return mColumnStep; }

    int32_t GetCellSize() const { return mCellSize; }

    bool GetMouseToParent() const { return mMouseToParent; }

private:
    uint32_t ReadBits();
    void DrawCell(juce::Graphics& g, int32_t x, bool on);

    int32_t mParamId;
    uint32_t mBits = 0;
    int32_t mMask;
    int32_t mColumns;
    float mColumnStep = 0.0f;
    int32_t mCellSize = 0;
    int32_t mHalfCell = 0;
    bool mMouseToParent;
};
} // namespace Kestavo::JuceKestavoLib
