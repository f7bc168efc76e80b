#include "MultiColumnBrowser/MCBBrowserItem.h"

#include "DeclarativeUI/core/SShared.h"

namespace Kestavo::JuceKestavoLib
{
MCBBrowserItem::MCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared,
                               std::string entryName)
    : IMCBBrowserItem(name, shared)
    , mEntryName(std::move(entryName))
{
}

MCBBrowserItem::~MCBBrowserItem() = default;

std::unique_ptr<MCBBrowserItem> MCBBrowserItem::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto item = std::make_unique<MCBBrowserItem>(name, shared, kDeclaredEntryName);
    item->ReadXmlAttributes(node);
    return item;
}

std::unique_ptr<IMCBBrowserItem> MCBBrowserItem::Clone(const std::string& entryName)
{
    auto item = std::make_unique<MCBBrowserItem>("tmp", *mShared, entryName);
    item->setBounds(0, 0, getWidth(), getHeight());
    item->SetParentDrawable(GetParentDrawable());
    item->CopyAttributesFrom(*this);
    item->mSubMenuIconTemplate = mSubMenuIconTemplate;
    item->mDeleteIconTemplate = mDeleteIconTemplate;
    item->mPreSelectedColours = mPreSelectedColours;
    item->mToggleAttributes = mToggleAttributes;
    return item;
}

void MCBBrowserItem::SetLabel(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    SetText(separator == std::string::npos ? path : path.substr(separator + 1));
    LayoutChildren();
}
} // namespace Kestavo::JuceKestavoLib
