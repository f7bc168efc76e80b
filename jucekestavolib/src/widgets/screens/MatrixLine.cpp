/*
 * Implements one clickable row of bits stored in a single float parameter, together with the
 * parsing of its XML attributes. Create reads and checks the attributes, builds the line and loads
 * its images; layout then sets the cell size and column step that painting and hit-testing depend
 * on. A press turns x into a column, flips that bit in the parameter's current value and writes
 * the whole pattern back. Painting reads the parameter afresh each time, so a model change needs
 * nothing more than a repaint.
 */
#include "widgets/screens/MatrixLine.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The attribute's text with the builder's constants substituted; empty when absent. */
std::string ResolvedText(const XmlAttribute* attribute, DeclarativeUI::SShared& shared)
{
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}

// The column count must already be validated to 1 .. 24, which keeps the shift defined and the
// result within a positive int32_t.
int32_t ReadMask(const XmlAttribute* attribute, int32_t columns, DeclarativeUI::SShared& shared)
{
    if (attribute == nullptr)
    {
        return 0;
    }
    const std::string text = ResolvedText(attribute, shared);
    // strtoll keeps what strtol with base 0 reads on any platform; only the lowest columns count.
    const long long value = std::strtoll(text.c_str(), nullptr, 0);
    // Bits at or above the column count are dropped: 0x1F with 4 columns keeps 0xF.
    const auto kept = static_cast<int32_t>(static_cast<unsigned long long>(value) &
                                           ((1ull << static_cast<unsigned>(columns)) - 1ull));
    // The test is on the value before the cut, so text that does not parse is logged, and so is a
    // literal 0. A mask such as 0x100 on 4 columns ends up as 0 without a log entry.
    if (value == 0)
    {
        CLog::Log("description", LogLevel::Warning, "unknown mask :", text);
    }
    return kept;
}
} // namespace

int32_t ReadMatrixColumns(const XmlNode* node, const char* attribute, const std::string& context,
                          int32_t defaultValue, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* found = FindAttribute(node, attribute);
    if (found == nullptr)
    {
        // The default is returned unchecked, which lets a caller use one outside the permitted
        // range, as the highlight does with 0.
        return defaultValue;
    }
    const std::string text = ResolvedText(found, shared);
    // strtol sets errno on overflow but never clears it, so a stale value would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text without digits, trailing characters ("12px"), overflow and out-of-range values all end
    // in the same exception.
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < 1 ||
        value > MatrixLine::kMaxColumns)
    {
        KESTAVO_THROW(context + ": " + attribute + " " + text + " is not between 1 and " +
                      std::to_string(MatrixLine::kMaxColumns));
    }
    return static_cast<int32_t>(value);
}

MatrixLineAttributes ReadMatrixLineAttributes(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    MatrixLineAttributes attributes;
    // The path pair is filled in first so that the two specific image attributes below can each
    // replace one half of it.
    if (const XmlAttribute* path = GetAttributeFromNodeOrStyle("img-path", node, style))
    {
        const std::string text = ResolvedText(path, shared);
        attributes.mOnImage = text + "On.png";
        attributes.mOffImage = text + "Off.png";
    }
    if (const XmlAttribute* on = GetAttributeFromNodeOrStyle("img-on", node, style))
    {
        attributes.mOnImage = ResolvedText(on, shared);
    }
    if (const XmlAttribute* off = GetAttributeFromNodeOrStyle("img-off", node, style))
    {
        attributes.mOffImage = ResolvedText(off, shared);
    }
    // The columns must be known before the mask, which is cut to that many bits.
    attributes.mColumns =
        ReadMatrixColumns(node, "nb-column", "matrixline " + name, MatrixLine::kMaxColumns, shared);
    attributes.mMask =
        ReadMask(GetAttributeFromNodeOrStyle("mask", node, style), attributes.mColumns, shared);
    if (const XmlAttribute* toParent = GetAttributeFromNodeOrStyle("mouse-to-parent", node, style))
    {
        attributes.mMouseToParent = GetAttributeAsBool(toParent, name);
    }
    return attributes;
}

MatrixLine::MatrixLine(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                       const MatrixLineAttributes& attributes)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
    , mParamId(paramId)
    , mMask(attributes.mMask)
    , mColumns(attributes.mColumns)
    , mMouseToParent(attributes.mMouseToParent)
{
    // The value is read in the body because the controllers belong to a base class that has to be
    // built first.
    mBits = ReadBits();
}

MatrixLine::~MatrixLine() = default;

std::unique_ptr<MatrixLine> MatrixLine::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared,
                                               IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const MatrixLineAttributes attributes = ReadMatrixLineAttributes(node, name, shared);
    auto line = std::make_unique<MatrixLine>(name, shared.GetParameterControllerGenerator(), id,
                                             attributes);
    // An empty path is skipped without error. When an image is missing the exception leaves Create
    // and the unique_ptr destroys the half-prepared line.
    const auto image = [&](const char* key, const std::string& path)
    {
        if (!path.empty() && !line->SetImage(key, path, true))
        {
            KESTAVO_THROW("Can't find image " + path + " for matrixline " + name);
        }
    };
    image("img-on", attributes.mOnImage);
    image("img-off", attributes.mOffImage);
    line->InitMidiAssignables(midi, line.get());
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *line, false);
    return line;
}

uint32_t MatrixLine::BitsOfValue(float value)
{
    if (!std::isfinite(value) || value < 0.0f)
    {
        return 0;
    }
    // Above 2^31 the bits beyond the columns are meaningless anyway.
    const double clamped = std::min(static_cast<double>(value), 2147483647.0);
    // The fraction is cut off, so 5.9 reads as 5, which is bits 0 and 2.
    return static_cast<uint32_t>(static_cast<int64_t>(clamped));
}

uint32_t MatrixLine::ReadBits()
{
    if (GetEntryCount() == 0 || !HasControllers())
    {
        return 0;
    }
    return BitsOfValue(GetController(mParamId).GetValue());
}

int32_t MatrixLine::ColumnAt(int32_t x) const
{
    if (mColumns <= 1)
    {
        return mColumns == 1 ? 0 : -1;
    }
    // A line not yet laid out has step 0 and one narrower than its cell has a negative step.
    // Neither can be divided by meaningfully, so no column is picked.
    if (!(mColumnStep > 0.0f))
    {
        return -1;
    }
    // With cell size 20 and step 20, x = 55 gives (5 + 55) / 20 = 3, so column 3 answers from 55
    // to 74 while its image starts at 60.
    const float position = static_cast<float>(mCellSize / 4 + x) / mColumnStep;
    // This has to precede the cast, which truncates towards zero and would turn -0.3 into column
    // 0.
    if (position < 0.0f)
    {
        return -1;
    }
    const auto column = static_cast<int32_t>(position);
    return column < mColumns ? column : -1;
}

// Until this has run the step and cell size are 0, so presses find no column unless there is just
// one, and no cell is drawn.
void MatrixLine::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mCellSize = getHeight();
    mHalfCell = getHeight() / 2;
    // One column sits at the left edge: there is no spacing to divide.
    mColumnStep = mColumns > 1 ? static_cast<float>(getWidth() - 2 * mHalfCell) /
                                     static_cast<float>(mColumns - 1)
                               : 0.0f;
    repaint();
}

// The parent is looked up here and not in the constructor, since a component has no parent until
// it is added to one. A parent that is not a listener is passed over silently.
void MatrixLine::UpdateAfterChildrenLoading()
{
    if (!mMouseToParent)
    {
        return;
    }
    if (auto* listener =
            dynamic_cast<DeclarativeUI::ISmartComponentListener*>(getParentComponent()))
    {
        AddListener(listener);
    }
}

void MatrixLine::PaintSmartComponent(juce::Graphics& g)
{
    // The member mBits is refreshed only by the constructor and by presses, so it may lag behind a
    // parameter changed elsewhere; the drawing therefore does not use it.
    const uint32_t value = ReadBits();
    for (int32_t i = 0; i < mColumns; ++i)
    {
        if ((mMask & (1 << i)) == 0)
        {
            continue;
        }
        DrawCell(g, static_cast<int32_t>(mColumnStep * static_cast<float>(i)),
                 (value & (1u << i)) != 0);
    }
}

void MatrixLine::DrawCell(juce::Graphics& g, int32_t x, bool on)
{
    const juce::Image image = GetImageFromCache(on ? "img-on" : "img-off");
    if (!image.isValid() || mCellSize <= 0)
    {
        return;
    }
    const int32_t width = x + mCellSize <= getWidth() ? mCellSize : getWidth() - x;
    if (width <= 0)
    {
        return;
    }
    // The last column's image is cut at the right edge, not squeezed into what is left.
    const int32_t sourceWidth = image.getWidth() * width / mCellSize;
    g.drawImage(image, x, 0, width, mCellSize, 0, 0, sourceWidth, image.getHeight());
}

void MatrixLine::mouseDown(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    const int32_t column = ColumnAt(event.x);
    if (column >= 0 && (mMask & (1 << column)) != 0)
    {
        // Starting from the parameter's present value keeps changes made elsewhere, and the
        // exclusive or touches just one bit: 5 with column 1 becomes 7, and a second press
        // restores 5.
        mBits = ReadBits() ^ (1u << column);
        SetAllValues(static_cast<float>(mBits), true);
    }
    // The base class gets the press even when it hit no column of the mask.
    SmartComponent::mouseDown(event);
}

// A disabled line withholds its moves but not its enters and exits, so a parent's cross-hair can
// appear over it without following the mouse.
void MatrixLine::mouseMove(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    SmartComponent::mouseMove(event);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& event)
{
    if (mMouseToParent)
    {
        SmartComponent::mouseEnter(event);
    }
}

void MatrixLine::mouseExit(const juce::MouseEvent& event)
{
    if (mMouseToParent)
    {
        SmartComponent::mouseExit(event);
    }
}

bool MatrixLine::IsHovered()
{
    // The false argument leaves child components out of the test.
    return isMouseOver(false);
}

void MatrixLine::UpdateViewFromModel(int32_t /*id*/)
{
    // The id can be ignored because the line shows a single parameter, and painting fetches its
    // value again.
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
