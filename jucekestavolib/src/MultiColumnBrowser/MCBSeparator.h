#pragma once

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
 * The drawn gap between the items of a browser column ("MCBItemseparator"): a row separator
 * below an item or, in a column of several sub-columns, a column separator beside one. It draws
 * only the smart component's drawables. The browser hands a clone to every column its
 * "list-names" name; the column clones that one again for every gap.
 * @thread message
 */
class MCBSeparator : public DeclarativeUI::SmartComponent
{
public:
    MCBSeparator(const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBSeparator() override;

    /** "list-names" (split at ";", constants resolved) and "is-vertical", on the node only. */
    static std::unique_ptr<MCBSeparator> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /** A separator "tmp" with the template's attribute values and kind; its index is 0. */
    static std::unique_ptr<MCBSeparator> Clone(const MCBSeparator& model);

    /**
     * Takes over the template's kind and the drawing values it resolves through its own parent
     * chain, names itself (the template's name for index -1, else name + "_" + index) and
     * places itself. The browser passes -1, 0, 0, -1 for its per-column templates.
     */
    void InitFromTemplate(const MCBSeparator& model, int64_t index, int32_t itemHeight,
                          int32_t itemWidth, int64_t itemsPerRow, int32_t rowGap = 0);

    /**
     * Bounds from the template's scaled bounds: one column of items puts the separator after
     * item n at y = (n + 1) * itemHeight + n * height; items per row 0 (or -1) keeps the
     * template's bounds; several sub-columns put it in the gap of the item grid beside item n
     * (column separator) or below the line that item n ends (row separator); rowGap is the
     * height of the row separators between the lines (0 without them).
     */
    void Place(const MCBSeparator& model, int32_t itemHeight, int32_t itemWidth,
               int64_t itemsPerRow, int32_t rowGap = 0);

    const std::vector<std::string>& GetListNames() const { return mListNames; }

    int64_t GetIndex() const { return mIndex; }

    void SetIndex(int64_t index) { mIndex = index; }

    bool IsVertical() const { return mVertical; }

private:
    std::vector<std::string> mListNames;
    int64_t mIndex = 0;
    bool mVertical = false;
    DeclarativeUI::SShared* mShared;
};
} // namespace Kestavo::JuceKestavoLib
