#pragma once

#include "MultiColumnBrowser/IMCBBrowserItem.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The text item of the multi-column browsers ("MCBBrowsertextitem"): declared in GUI XML only as
 * the item template of a browser or a column, cloned by the column for every entry it shows.
 * @thread message
 */
class MCBBrowserItem : public IMCBBrowserItem
{
public:
    static constexpr const char* kDeclaredEntryName = "Declared_Template";

    MCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared, std::string entryName);
    ~MCBBrowserItem() override;

    /** The item of the element, its entry name "Declared_Template". */
    static std::unique_ptr<MCBBrowserItem> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** An item "tmp" of the template's size at (0, 0), with its attribute values, icon
        templates and pre-selected look. */
    std::unique_ptr<IMCBBrowserItem> Clone(const std::string& entryName) override;

    /** The last element of the text read as a path (the text itself without separator). */
    void SetLabel(const std::string& path) override;

    const std::string& GetEntryName() const { return mEntryName; }

private:
    std::string mEntryName;
};
} // namespace Kestavo::JuceKestavoLib
