/*
 * Treats each item's name as an image path and keeps the item's picture and width in step with it.
 * DecorateItem loads or removes the image when the name changes, and PlaceItemExtras fits the
 * width again whenever the item is placed. Both rely on FitToImage, which takes the item's current
 * height as given and changes only the width.
 */
#include "PresetBrowser/filters/SmartFilledIcon.h"

#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kImageKey = "bg-image";

// The text is read as UTF-8 on every platform. With the error_code overload, a failed file query
// counts as "not there" instead of throwing.
bool PathExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::u8path(path), error);
}
} // namespace

SmartFilledIcon::~SmartFilledIcon() = default;

std::unique_ptr<SmartFilledIcon> SmartFilledIcon::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    return std::make_unique<SmartFilledIcon>(name, settings);
}

void SmartFilledIcon::UpdateAfterChildrenLoading()
{
    SmartFilledComponent::UpdateAfterChildrenLoading();
}

void SmartFilledIcon::FitToImage(EditableButton& item)
{
    const juce::Image image = item.GetImageFromCache(kImageKey);
    // The height check also keeps the division below from dividing by zero. An item without a
    // usable image keeps its bounds.
    if (!image.isValid() || image.getHeight() <= 0)
    {
        return;
    }
    // An item 40 high with an image of 200 × 100 becomes 40 × 200 / 100 = 80 wide. The result is
    // clamped before the cast, so a very wide image cannot overflow the int.
    const double width = static_cast<double>(item.getHeight()) * image.getWidth() /
                         static_cast<double>(image.getHeight());
    item.setBounds(item.getX(), item.getY(),
                   static_cast<int>(std::clamp(width, 0.0, static_cast<double>(kMaxLength))),
                   item.getHeight());
}

void SmartFilledIcon::DecorateItem(EditableButton& item, const std::string& name, bool, bool)
{
    // An item that already holds this path is left alone, so repeated refreshes do not load the
    // file again.
    if (item.HasImage(kImageKey) && item.GetImagePath(kImageKey) == name)
    {
        return;
    }
    if (!PathExists(name) || !item.SetImageFromFile(kImageKey, name))
    {
        item.RemoveImage(kImageKey);
        return;
    }
    FitToImage(item);
}

void SmartFilledIcon::PlaceItemExtras(int32_t index)
{
    // The base places the item first, so the width from the image is applied last and stays.
    SmartFilledComponent::PlaceItemExtras(index);
    EditableButton* item = GetItem(index);
    if (item != nullptr && item->HasImage(kImageKey) && PathExists(item->GetImagePath(kImageKey)))
    {
        FitToImage(*item);
    }
}
} // namespace Kestavo::JuceKestavoLib
