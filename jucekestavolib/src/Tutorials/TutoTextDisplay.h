#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "Tutorials/TutoBlocks.h"
#include "xml_tools.h"

#include <array>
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
 * "tuto_text_display": the explanation of the current tutorial step, a column of text blocks and
 * pictures as wide as the widget, whose height follows them. The element's children are not
 * widgets: a child named after a block kind ("title", "body", ..., "above-header") gives that
 * kind's style ("font", "fontsize", "text-color" and "text-y" required, "uppercase" optional),
 * from the child or its predefined style.
 *
 * Blocks are laid out at the render scale s: a text block with its style's font at height s x
 * font size, broken to the width and justified, followed by s x text-y of space; a picture of
 * "bitmap/tutorials/" + text below the resources, scaled to the width in proportion.
 * @thread message
 */
class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    explicit TutoTextDisplay(const std::string& name);

    static std::unique_ptr<TutoTextDisplay> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /** The blocks LayoutBlocks shows next; the tutorial controller replaces them per step. */
    void SetBlocks(std::vector<TutoContentBlock> blocks) { mBlocks = std::move(blocks); }

    const std::vector<TutoContentBlock>& GetBlocks() const { return mBlocks; }

    const TutoTextStyle& GetStyle(int32_t kind) const;

    /**
     * Rebuilds the children "TutoTextDisplay_" + kind name + "_" + n from the blocks, one below
     * the other, and sets the widget's height to their sum. Without blocks nothing changes.
     */
    void LayoutBlocks();

    /** Lays the blocks out again at the new width. */
    void LayoutChildren() override;

private:
    void ReadStyles(const XmlNode* node, DeclarativeUI::SShared& shared);

    std::vector<TutoContentBlock> mBlocks;
    std::array<TutoTextStyle, kTutoBlockKindCount> mStyles{};
    // Set while LayoutBlocks runs: the height it sets resizes the widget, which would lay the
    // same blocks out again at the same width.
    bool mLayingOut = false;
};
} // namespace Kestavo::JuceKestavoLib
