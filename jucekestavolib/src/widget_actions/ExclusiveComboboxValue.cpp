/*
 * Greys out, in a group of comboboxes, the item that a parameter has moved to and frees the one it
 * left. Create builds the action from XML and registers the comboboxes; afterwards each parameter
 * change arrives in UpdateViewFromModel, which turns the value into an item index. mHeld remembers
 * the last item per parameter, so the next change knows what to release. Items listed as
 * non-exclusive are never disabled.
 */
#include "widget_actions/ExclusiveComboboxValue.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/Combobox.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
ExclusiveComboboxValue::ExclusiveComboboxValue(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : IViewControlled(generator, ids, nullptr)
    , ISmartComponentListener(name)
{
    // -1 means that the parameter has not reported an item yet, so its first update releases
    // nothing.
    for (const int32_t id : ids)
    {
        mHeld[id] = -1;
    }
    const size_t count = GetEntryCount() > 0 ? GetControllerChecked(0).GetItemCount() : 0;
    for (size_t i = 1; i < GetEntryCount(); ++i)
    {
        // Equal counts are required because UpdateViewFromModel scales every parameter by the item
        // count of entry 0.
        if (GetControllerChecked(i).GetItemCount() != count)
        {
            KESTAVO_THROW(std::string(
                "[ExclusiveComboboxValue] Not all the parameters have the same number of items"));
        }
    }
}

ExclusiveComboboxValue::~ExclusiveComboboxValue()
{
    for (Combobox* combobox : mComboboxes)
    {
        if (combobox != nullptr)
        {
            combobox->RemoveListener(this);
        }
    }
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ExclusiveComboboxValue::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids =
        attributes.mIds.empty() ? std::vector<int32_t>{attributes.mMainParamId} : attributes.mIds;
    auto action = std::make_unique<ExclusiveComboboxValue>(
        name, shared.GetParameterControllerGenerator(), ids);

    if (const XmlAttribute* values = FindAttribute(node, "non-excl-values"))
    {
        std::vector<std::string> texts;
        SplitString(AttributeText(values), texts, ",", true);
        std::set<int32_t> items;
        for (const std::string& text : texts)
        {
            const int64_t item = DeclarativeUI::LeadingInteger(text);
            // Clamped before narrowing, since a plain cast could wrap onto a real item: 4294967296
            // would become 0 and exempt the first item.
            items.insert(static_cast<int32_t>(std::clamp<int64_t>(
                item, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
        }
        action->SetNonExclusiveItems(std::move(items));
    }

    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string tag(child->name(), child->name_size());
        if (tag == "multiple_params")
        {
            continue;
        }
        if (tag != "combobox")
        {
            KESTAVO_THROW("[ExclusiveComboboxValue] Unknown node " + tag);
        }
        const std::string title = shared.GetRequiredAttribute("title", child, nullptr, {});
        DeclarativeUI::SmartComponent* component = shared.FindComponent(title);
        if (component == nullptr)
        {
            KESTAVO_THROW("The ExclusiveComboboxValue target component " + title +
                          " has not been found.");
        }
        // A name that is not found throws above, but a component of another type is passed over
        // without an error.
        if (auto* combobox = dynamic_cast<Combobox*>(component))
        {
            action->AddCombobox(combobox);
        }
    }
    return action;
}

// Disables nothing by itself: a newly added combobox is adjusted when UpdateViewFromModel next
// runs.
void ExclusiveComboboxValue::AddCombobox(Combobox* combobox)
{
    mComboboxes.push_back(combobox);
    combobox->AddListener(this);
}

void ExclusiveComboboxValue::UpdateViewFromModel(int32_t id)
{
    if (GetEntryCount() == 0 || mHeld.find(id) == mHeld.end())
    {
        return;
    }
    const auto count = static_cast<int64_t>(GetControllerChecked(0).GetItemCount());
    int64_t item = 0;
    if (count > 0)
    {
        // With 4 items, 0.5 gives 2, and 1.0 gives 4, which the clamp brings back to the last
        // item, 3. NaN is replaced by 0 because converting it to an integer is undefined.
        const double scaled = std::trunc(static_cast<double>(count) * GetController(id).GetValue());
        item = std::clamp<int64_t>(std::isnan(scaled) ? 0 : static_cast<int64_t>(scaled), 0,
                                   count - 1);
    }
    const auto held = static_cast<int32_t>(item);
    const int32_t previous = mHeld[id];
    for (Combobox* combobox : mComboboxes)
    {
        // Entries become null when their combobox is deleted.
        if (combobox == nullptr)
        {
            continue;
        }
        const auto items = static_cast<int64_t>(combobox->GetItemCount());
        // Release comes before disabling: when the item has not changed, the reverse order would
        // leave it enabled. The range tests cover a combobox with fewer items than the parameter.
        if (previous >= 0 && previous < items)
        {
            combobox->SetItemDisabled(previous, false);
        }
        if (held < items)
        {
            combobox->SetItemDisabled(held, mNonExclusive.count(held) == 0);
        }
    }
    // Stored even if no combobox shows the item, so that the next change releases the right one.
    mHeld[id] = held;
}

void ExclusiveComboboxValue::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Called from the component's destructor, when it is no longer a Combobox to dynamic_cast:
    // compare it as the component it was registered as.
    for (Combobox*& combobox : mComboboxes)
    {
        // The entry is nulled, not erased, and the loop runs on after a match, so a combobox
        // registered twice is forgotten in both places.
        if (combobox != nullptr &&
            static_cast<DeclarativeUI::SmartComponent*>(combobox) == component)
        {
            combobox = nullptr;
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
