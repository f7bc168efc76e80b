#pragma once

#include "PresetBrowser/filters/SmartFilledComponent.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A filter widget whose items show the image at the file path that is their text
 * ("smartfilledicon"): an item takes the image's aspect ratio at its height; a path where no
 * file exists removes the item's image.
 * @thread message
 */
class SmartFilledIcon : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    ~SmartFilledIcon() override;

    static std::unique_ptr<SmartFilledIcon> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void PlaceItemExtras(int32_t index) override;
    void DecorateItem(EditableButton& item, const std::string& name, bool selected,
                      bool matching) override;

private:
    /** Width := height × image width ÷ image height, from the item's "bg-image". */
    static void FitToImage(EditableButton& item);
};
} // namespace Kestavo::JuceKestavoLib
