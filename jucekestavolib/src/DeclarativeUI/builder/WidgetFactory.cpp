/*
 * Turns the tag of a GUI element into a component. Creators sit in an array parallel to
 * kWidgetTags, so registration and lookup share one index, the row's position in the table.
 * CreateComponent first settles the tags that depend on the slot or need only a plain component,
 * then asks the catalogue. Tags without a table row or a creator go on to CreateFromFallback,
 * which tries the slider factory, then either the product hook or the plugin hook. Creators have
 * to be registered before the build that needs them.
 */
#include "DeclarativeUI/builder/WidgetFactory.h"

#include "DeclarativeUI/builder/SmartComponentOver.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/DropComponentMouseGroup.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
bool CreatorCatalogue::Register(std::string_view tag, WidgetCreator creator)
{
    // FindWidgetTag returns a pointer into kWidgetTags, so subtracting the table's start gives the
    // creator's index.
    const WidgetTagRow* row = FindWidgetTag(tag);
    if (row == nullptr || !creator)
    {
        return false;
    }
    mCreators[static_cast<size_t>(row - kWidgetTags.data())] = std::move(creator);
    return true;
}

const WidgetCreator* CreatorCatalogue::Find(const WidgetTagRow& row) const
{
    // The row must be the table's own element, not a copy, or the subtraction yields no valid
    // index. The returned pointer refers to the catalogue's slot, so registering the tag again
    // changes the function behind it.
    const WidgetCreator& creator = mCreators[static_cast<size_t>(&row - kWidgetTags.data())];
    return creator ? &creator : nullptr;
}

size_t CreatorCatalogue::GetCount() const
{
    return static_cast<size_t>(std::count_if(mCreators.begin(), mCreators.end(),
                                             [](const WidgetCreator& c) { return bool(c); }));
}

bool UIBuilder::IsSecondarySlotOf(uint32_t productId) const
{
    return mSlotIndex != 0 && mInstrumentName == JuceKestavoLib::GetInstrumentName(productId, true);
}

std::unique_ptr<SmartComponent> UIBuilder::CreateComponent(const XmlNode* node,
                                                           const std::string& tag,
                                                           const std::string& name,
                                                           bool& buildChildren)
{
    const WidgetTagRow* row = FindWidgetTag(tag);
    if (row == nullptr)
    {
        return CreateFromFallback(node, tag, name, buildChildren);
    }
    const std::string_view known = row->mTag;
    // Stands in for a widget this slot doesn't show: the name still exists in the GUI, but the
    // element's children are not built.
    const auto bare = [&]
    {
        buildChildren = false;
        return std::make_unique<SmartComponent>(name);
    };
    const bool secondary = mSlotIndex != 0;
    if (secondary &&
        (known == "presetbrowser" || known == "preset-viewer" || known == "toolbar_midiconfig"))
    {
        return bare();
    }
    if (known == "preset-save-popup" && IsSecondarySlotOf(kSiblingProductId))
    {
        return bare();
    }
    // The main slot offers this toolbar to the plugin hook first, and a null result falls through
    // to the registered creator. Secondary slots skip the hook.
    if (known == "browser_toolbar_preset")
    {
        if (!secondary)
        {
            if (std::unique_ptr<SmartComponent> own = CreatePluginComponent(node, name))
            {
                return own;
            }
        }
        else if (IsSecondarySlotOf(kSecondSiblingProductId))
        {
            return bare();
        }
    }
    // Handled before the catalogue is asked, so a creator registered for one of these tags is not
    // reached from here.
    if (known == "label" || known == "smartcomponent" || known == "tuto_title")
    {
        return std::make_unique<SmartComponent>(name);
    }
    const WidgetCreator* creator = mCreators.Find(*row);
    if (creator == nullptr)
    {
        return CreateFromFallback(node, tag, name, buildChildren);
    }
    // Cleared before the creator runs, because the request carries a reference to this flag and
    // the creator may still change it.
    if (!row->mBuildsChildren)
    {
        buildChildren = false;
    }
    std::unique_ptr<SmartComponent> created =
        (*creator)(WidgetRequest{node, known, name, mShared, *this, buildChildren});
    if (known == "tuto_zones_selection" && created != nullptr)
    {
        mTutoZoneSelection = created.get();
    }
    return created;
}

SmartComponent* UIBuilder::GetTutoZoneSelection() const
{
    return mTutoZoneSelection.getComponent();
}

std::unique_ptr<SmartComponent> UIBuilder::CreateFromFallback(const XmlNode* node,
                                                              const std::string& tag,
                                                              const std::string& name,
                                                              bool& buildChildren)
{
    std::unique_ptr<SmartComponent> slider;
    if (CreateSlider(slider, node, tag, name))
    {
        buildChildren = false;
        return slider;
    }
    // An empty instrument name stands for this product itself. Only the product hook receives
    // buildChildren: id 47 is in the list and goes there, while id 48 goes to the plugin hook,
    // which leaves the flag as it was.
    const int32_t productId = mInstrumentName.empty() ? ProductTable::kThisInstrumentId
                                                      : GetInstrumentIdFromName(mInstrumentName);
    if (std::find(kProductHookIds.begin(), kProductHookIds.end(), productId) !=
        kProductHookIds.end())
    {
        return CreateProductComponent(node, name, buildChildren);
    }
    return CreatePluginComponent(node, name);
}

namespace
{
template <class Widget> WidgetCreator NamedWidget()
{
    return [](const WidgetRequest& request) { return std::make_unique<Widget>(request.mName); };
}
} // namespace

void RegisterDeclarativeUIWidgets(CreatorCatalogue& catalogue)
{
    catalogue.Register("smartcomponentmousegroup", NamedWidget<SmartComponentMouseGroup>());
    catalogue.Register("dropcomponentmousegroup", NamedWidget<DropComponentMouseGroup>());
    catalogue.Register("smartcomponentover", NamedWidget<SmartComponentOver>());
    RegisterSmallWidgets(catalogue);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
