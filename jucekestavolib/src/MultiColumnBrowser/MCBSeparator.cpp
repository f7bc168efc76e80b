/*
 * Builds separators from XML and turns a template into placed clones. Create reads the template's
 * own attributes, Clone copies them into a new object, and InitFromTemplate adds the look the
 * template resolves, sets the name and ends in Place, which computes the bounds. Place takes the
 * item number from mIndex, so SetIndex has to run before InitFromTemplate or Place for a separator
 * that belongs to an item.
 */
#include "MultiColumnBrowser/MCBSeparator.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/JuceText.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kBackgroundImage = "bg-image";
} // namespace

MCBSeparator::MCBSeparator(const std::string& name, DeclarativeUI::SShared& shared)
    : SmartComponent(name)
    , mShared(&shared)
{
}

MCBSeparator::~MCBSeparator() = default;

std::unique_ptr<MCBSeparator> MCBSeparator::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    auto separator = std::make_unique<MCBSeparator>(name, shared);
    separator->mListNames = shared.SplitAttributeList("list-names", node, nullptr, ";");
    if (separator->mListNames.empty())
    {
        // An empty list is only logged; the separator is still created and returned, with no list
        // name to match.
        CLog::Log(kGuiUpperCategory, LogLevel::Debug, "Mandatory attribute ", "list-names",
                  " not found or is empty for component : ", name);
    }
    if (const XmlAttribute* vertical = FindAttribute(node, "is-vertical"))
    {
        separator->mVertical = GetAttributeAsBool(vertical, name);
    }
    return separator;
}

std::unique_ptr<MCBSeparator> MCBSeparator::Clone(const MCBSeparator& model)
{
    // Clone needs no XML node: list names and orientation are copied by hand here because they are
    // members of this class, not of SmartComponent.
    auto separator = std::make_unique<MCBSeparator>("tmp", *model.mShared);
    separator->CopyAttributesFrom(model);
    separator->mVertical = model.mVertical;
    separator->mListNames = model.mListNames;
    return separator;
}

void MCBSeparator::InitFromTemplate(const MCBSeparator& model, int64_t index, int32_t itemHeight,
                                    int32_t itemWidth, int64_t itemsPerRow, int32_t rowGap)
{
    mVertical = model.mVertical;
    // The clone is drawn under the column, not under the browser: what the template only
    // inherits from its own parents becomes the clone's own value.
    auto& source = const_cast<MCBSeparator&>(model).GetCurrentDrawable();
    auto& target = GetCurrentDrawable();
    // Every side when the template's chain resolves no border style.
    const int32_t borderStyle = source.GetBorderStyle();
    // Here and below, a value is written only when the resolved values differ, so a clone that
    // already resolves to the same look gets no value of its own.
    if (target.GetBorderStyle() != borderStyle)
    {
        target.SetBorderStyle(borderStyle);
    }
    const std::string imagePath = model.GetImagePath(kBackgroundImage);
    // An empty template path leaves the clone's own image as it is.
    if (!imagePath.empty() && GetImagePath(kBackgroundImage) != imagePath)
    {
        SetImage(kBackgroundImage, imagePath, false);
    }
    const bool ellipsize = source.GetTextPart().GetEllipsize();
    if (target.GetTextPart().GetEllipsize() != ellipsize)
    {
        target.GetTextPart().SetEllipsize(ellipsize);
    }
    const juce::Font font = source.GetTextPart().GetResolvedFont();
    if (target.GetTextPart().GetResolvedFont() != font)
    {
        target.GetTextPart().SetFont(font);
    }
    if (target.GetBackground().GetColour() != source.GetBackground().GetColour())
    {
        target.SetBackgroundColour(source.GetBackground().GetColour());
    }
    if (target.GetTextPart().GetColour() != source.GetTextPart().GetColour())
    {
        target.SetTextColour(source.GetTextPart().GetColour());
    }
    repaint();
    // The index argument only shapes the name: template "sep" with index 3 gives "sep_3". The
    // position comes from mIndex instead.
    const std::string name =
        index == -1 ? model.GetName() : model.GetName() + "_" + std::to_string(index);
    SetName(name);
    setName(ToJuceString(name));
    Place(model, itemHeight, itemWidth, itemsPerRow, rowGap);
}

void MCBSeparator::Place(const MCBSeparator& model, int32_t itemHeight, int32_t itemWidth,
                         int64_t itemsPerRow, int32_t rowGap)
{
    const int64_t perRow = itemsPerRow == -1 ? 0 : itemsPerRow;
    const double scale = GetRenderScale();
    const auto declared = model.getBounds();
    // Each edge is floored on its own: at scale 1.5 a height of 3 becomes 4. Item sizes and rowGap
    // are used as passed, without scaling.
    const auto floorScaled = [scale](int value)
    { return static_cast<int64_t>(std::floor(value * scale)); };
    int64_t x = floorScaled(declared.getX());
    int64_t y = floorScaled(declared.getY());
    const int64_t width = floorScaled(declared.getWidth());
    const int64_t height = floorScaled(declared.getHeight());
    const int64_t n = mIndex;
    if (perRow == 1)
    {
        // Item n has n + 1 items and n separators above its gap: with itemHeight 20, height 2 and
        // n = 3, y = 4 * 20 + 3 * 2 = 86.
        y = (n + 1) * itemHeight + n * height;
    }
    else if (perRow > 1)
    {
        // The items lie at (i mod c) * (item width + column gap) and (i div c) * (item height +
        // row gap): a column separator is as wide as the column gap, a row separator as high as
        // the row gap.
        const int64_t line = n / perRow;
        const int64_t position = n % perRow;
        if (mVertical)
        {
            x = (position + 1) * itemWidth + position * width;
            y = line * (itemHeight + rowGap);
        }
        else
        {
            // x keeps the template's value, so items of one line share the same bounds: with 3 per
            // row, n = 3, 4 and 5 give the same y.
            y = (line + 1) * itemHeight + line * height;
        }
    }
    setBounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
              static_cast<int>(height));
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
