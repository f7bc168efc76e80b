/*
 * Gives filter items one image child each, shown while the item is selected. Create turns the node
 * and its style into settings and bounded paddings. DecorateItem removes the item's other
 * children, makes the image when first needed and refreshes its picture, and PlaceItemExtras keeps
 * it aligned with the item. The item holds the image as its smart child while this widget is the
 * image's JUCE parent, so image bounds are in the widget's coordinates.
 */
#include "PresetBrowser/filters/SmartFilledWithImage.h"

#include "DeclarativeUI/core/SShared.h"
#include "PresetBrowser/controller/SmartFilledController.h"
#include "Utils/XMLUtils.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
int32_t ReadPadding(std::string_view name, const XmlNode* node, const XmlNode* style,
                    DeclarativeUI::SShared& shared, int32_t fallback)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return fallback;
    }
    const double value =
        shared.EvaluateExpression(shared.ResolveConstant(AttributeText(attribute)));
    // NaN is caught before the clamp, and the clamp runs on the double, because converting a NaN
    // or an out-of-range double to int32_t is undefined. A value of -5 gives 0, and fractions are
    // cut off.
    return std::isnan(value)
               ? 0
               : static_cast<int32_t>(std::clamp(
                     value, 0.0, static_cast<double>(SimpleFilledComponent::kMaxLength)));
}
} // namespace

SmartFilledWithImage::SmartFilledWithImage(const std::string& name,
                                           const FilledComponentSettings& settings,
                                           int32_t horizontalPadding, int32_t topPadding,
                                           int32_t corner)
    : SmartFilledComponent(name, settings)
    , mHorizontalPadding(horizontalPadding)
    , mTopPadding(topPadding)
    , mCorner(corner)
{
    // Inherited members cannot go in the initialiser list, so they are set once the base is built.
    mArrowKeysNavigation = false;
    mTitleEnd = kTabSuffix;
    mFocusAfterClick = true;
}

SmartFilledWithImage::~SmartFilledWithImage() = default;

std::unique_ptr<SmartFilledWithImage> SmartFilledWithImage::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    return std::make_unique<SmartFilledWithImage>(
        name, settings,
        ReadPadding("image-horizontal-padding", node, style, shared, kDefaultPadding),
        ReadPadding("image-top-padding", node, style, shared, kDefaultPadding),
        ReadPadding("image-corner", node, style, shared, 0));
}

std::string SmartFilledWithImage::ImageChildName(const std::string& itemText) const
{
    return getName().toStdString() + " image " + itemText;
}

juce::Rectangle<int> SmartFilledWithImage::ImageBounds(const EditableButton& item) const
{
    const float h = static_cast<float>(mHorizontalPadding) * mScale;
    const float t = static_cast<float>(mTopPadding) * mScale;
    // An item narrower than its two paddings gives width 0, not a negative one.
    const int w = std::max(0, static_cast<int>(static_cast<float>(item.getWidth()) - 2.0f * h));
    // At scale 1 with both paddings 15, an item 200 wide at (10, 20) gives (25, 35, 170, 170). The
    // height follows the width, not the item's height.
    return {static_cast<int>(h) + item.getX(), static_cast<int>(t) + item.getY(), w, w};
}

void SmartFilledWithImage::DecorateItem(EditableButton& item, const std::string& name,
                                        bool selected, bool)
{
    item.GetTextPart().SetFontSize(0.375f * static_cast<float>(item.getHeight()));
    item.GetTextPart().SetJustification(juce::Justification::left);
    const std::string imageName = ImageChildName(item.GetText());
    // Collected first and deleted in a second loop, since deleting during the walk would change
    // the entries being iterated.
    std::vector<SmartComponent*> others;
    for (const DeclarativeUI::SmartChildEntry& entry : item.GetChildEntries())
    {
        if (entry.mChild != nullptr && entry.mName != imageName)
        {
            others.push_back(entry.mChild.get());
        }
    }
    for (SmartComponent* other : others)
    {
        other->RemoveListener(this);
        item.DeleteSmartChild(other);
    }
    const std::string path = mController != nullptr ? mController->GetItemImagePath(name) : "";
    if (path.empty())
    {
        return;
    }
    SmartComponent* image = item.FindChildByName(imageName, false);
    if (image == nullptr)
    {
        auto created = std::make_unique<SmartComponent>(imageName);
        created->setInterceptsMouseClicks(false, false);
        created->SetGLContext(FindRenderContext());
        created->SetTextColour(item.GetTextPart().GetColour());
        created->setEnabled(item.isEnabled());
        created->setBounds(ImageBounds(item));
        if (mCorner > 0)
        {
            created->SetRoundedCornersSize(GetRenderScale() * static_cast<float>(mCorner));
        }
        // The raw pointer is taken before release() hands the object to the item;
        // addAndMakeVisible takes no ownership.
        image = created.get();
        item.AddSmartChild(created.release());
        addAndMakeVisible(*image);
        image->toFront(false);
    }
    image->SetImageFromFile("bg-image", path);
    // Needed for a new image too, which addAndMakeVisible has just shown whatever the selection.
    image->setVisible(selected);
}

void SmartFilledWithImage::PlaceItemExtras(int32_t index)
{
    SmartFilledComponent::PlaceItemExtras(index);
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    // JUCE does not move the image along with the item, which is not its parent, so its bounds are
    // worked out again here.
    if (SmartComponent* image = item->FindChildByName(ImageChildName(item->GetText()), false))
    {
        image->setBounds(ImageBounds(*item));
    }
}
} // namespace Kestavo::JuceKestavoLib
