#pragma once

#include "PresetBrowser/filters/SmartFilledComponent.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A filter widget whose items show a square image from their controller (pack images) while
 * selected, under a left-aligned text ("smartfilledwithimage"): the image child (name + " image
 * " + item text) sits "image-horizontal-padding" and "image-top-padding" into the item, as wide
 * as the item less both paddings. Tab walks the items (no arrow-key navigation).
 * @thread message
 */
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    static constexpr int32_t kDefaultPadding = 15;

    SmartFilledWithImage(const std::string& name, const FilledComponentSettings& settings,
                         int32_t horizontalPadding, int32_t topPadding, int32_t corner);
    ~SmartFilledWithImage() override;

    /** The filled-component attributes, "image-horizontal-padding" [15], "image-top-padding"
        [15] and "image-corner" [0] (expressions, node or style). Failures are CException. */
    static std::unique_ptr<SmartFilledWithImage>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void PlaceItemExtras(int32_t index) override;
    void DecorateItem(EditableButton& item, const std::string& name, bool selected,
                      bool matching) override;

    std::string ImageChildName(const std::string& itemText) const;

    int32_t GetHorizontalPadding() const { return mHorizontalPadding; }

    int32_t GetTopPadding() const { return mTopPadding; }

    int32_t GetCorner() const { return mCorner; }

private:
    juce::Rectangle<int> ImageBounds(const EditableButton& item) const;

    int32_t mHorizontalPadding;
    int32_t mTopPadding;
    int32_t mCorner;
};
} // namespace Kestavo::JuceKestavoLib
