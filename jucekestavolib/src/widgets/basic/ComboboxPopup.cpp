/*
 * Turns the combo box's display mapping into a JUCE popup menu, runs it and feeds the chosen id
 * back into the combo box. Menu ids are display indices plus one, so that 0 stays free for a
 * dismissed menu; building and applying both depend on that offset. BuildPopupMenu returns the
 * menu together with its icon rows and the id of the optional extra tick, and ShowPopupMenu keeps
 * that bundle until ApplyPopupResult has used it. Code run by the menu or by a slot may delete the
 * combo box, so a SafePointer is tested before members are touched again.
 */
#include "lookandfeel/JuceText.h"
#include "widgets/basic/Combobox.h"

// The combo box's popup menu: built from the display mapping by one step, shown modally by
// another, the chosen id applied by a third.

namespace Kestavo::JuceKestavoLib
{
namespace
{
juce::String Utf8(const std::string& text)
{
    return ToJuceString(text);
}
} // namespace

std::unique_ptr<ComboboxIconItem> Combobox::MakeIconRow(const std::string& text, bool active)
{
    auto row = std::make_unique<ComboboxIconItem>(text);
    row->SetText(text);
    row->ADrawable::SetFont(GetTextPart().GetFont(), true);
    const FilledDrawable& hover = GetHoverLook().GetBackground();
    if (hover.HasOwnColour())
    {
        row->SetHoverColour(hover.GetColour());
    }
    row->SetTextColour(GetTextColour());
    row->SetHitEverywhere(true);
    row->setEnabled(true);
    // The entry's active state is fixed here, when the row is made; kNoColour means that no
    // special background was configured and the row keeps its own.
    if (active)
    {
        if (mActiveBackgroundColour.getARGB() != kNoColour)
        {
            row->SetBackgroundColour(mActiveBackgroundColour);
        }
        row->SetActive(true);
        row->repaint();
    }
    return row;
}

Combobox::Popup Combobox::BuildPopupMenu()
{
    Popup popup;
    // The size must be read before the refresh, which can rebuild the mapping.
    const size_t before = mDisplayToParam.size();
    UpdateViewFromModel(-1);
    // A refresh that changed the number of entries left the old display value behind.
    const bool sameEntries = before == mDisplayToParam.size();

    if (mHeader)
    {
        popup.mMenu.addSectionHeader(
            Utf8(mHeaderName.empty() ? MainController().GetName() : mHeaderName));
    }
    // The clamp keeps the loop inside the mapping when mMainCount is larger than the refreshed
    // list.
    const uint64_t mainCount = std::min<uint64_t>(mMainCount, mDisplayToParam.size());
    const int rowHeight = mItemHeight > 0
                              ? static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio)
                              : getHeight();
    for (uint64_t i = 0; i < mainCount; ++i)
    {
        const std::string text = GetItemText(mDisplayToParam[i]);
        const bool current = i == mDisplayValue;
        const int id = static_cast<int>(i) + 1;
        if (mUsesIcon)
        {
            std::unique_ptr<ComboboxIconItem> row = MakeIconRow(text, current);
            // JUCE does not take ownership of a custom component passed by reference, so the row
            // moves into popup.mRows and must live there for as long as the menu is used.
            popup.mMenu.addCustomItem(id, *row, getWidth(), rowHeight, true, nullptr, Utf8(text));
            popup.mRows.push_back(std::move(row));
            continue;
        }
        juce::PopupMenu::Item item(Utf8(text));
        item.itemID = id;
        item.isTicked = current && sameEntries;
        // The current entry stays selectable even if its item is disabled.
        item.isEnabled = current || !IsItemDisabled(i);
        popup.mMenu.addItem(std::move(item));
    }
    for (const SubMenu& subMenu : mSubMenus)
    {
        juce::PopupMenu entries;
        for (const uint32_t display : subMenu.mEntries)
        {
            // A submenu entry beyond the mapping becomes item -1 rather than an out-of-range read.
            const int32_t item =
                display < mDisplayToParam.size() ? mDisplayToParam[display] : int32_t{-1};
            juce::PopupMenu::Item entry(Utf8(GetItemText(item)));
            entry.itemID = static_cast<int>(display) + 1;
            entry.isTicked = display == mDisplayValue;
            entry.isEnabled = entry.isTicked || !IsItemDisabled(display);
            entries.addItem(std::move(entry));
        }
        popup.mMenu.addSubMenu(Utf8(subMenu.mTitle), entries, subMenu.mEnabled, nullptr, false, 0);
    }
    if (GetEntryCount() > 1 && mHasAdditionalParameter)
    {
        DeclarativeUI::IParameterController& second = GetControllerChecked(1);
        // The tick takes the id after the display entries: with mDisplayCount 5 they use 1 to 5
        // and the tick gets 6. The field tells ApplyPopupResult which result means the second
        // parameter.
        popup.mAdditionalId = static_cast<int>(mDisplayCount) + 1;
        popup.mMenu.addSeparator();
        juce::PopupMenu::Item tick(Utf8(second.GetName()));
        tick.itemID = popup.mAdditionalId;
        tick.isEnabled = true;
        tick.isTicked = second.GetValue() > 0.5f;
        popup.mMenu.addItem(std::move(tick));
    }
    popup.mMenu.setLookAndFeel(&getLookAndFeel());
    popup.mItemHeight =
        mItemHeight > 0 ? static_cast<int>(GetRenderScale() * static_cast<float>(mItemHeight)) : 0;
    return popup;
}

juce::Rectangle<int> Combobox::GetScreenBottomRight() const
{
    const juce::Point<int> corner = localPointToGlobal(juce::Point<int>(getWidth(), getHeight()));
    return {corner.x, corner.y, 0, 0};
}

juce::PopupMenu::Options Combobox::GetPopupOptions(int itemHeight)
{
    const juce::PopupMenu::Options attached = juce::PopupMenu::Options().withTargetComponent(this);
    if (mAlignPopupRight)
    {
        // The empty rectangle at the corner replaces the target area that withTargetComponent took
        // from the combo box's bounds.
        return attached.withTargetScreenArea(GetScreenBottomRight())
            .withStandardItemHeight(itemHeight);
    }
    // A configured item height also forces a single column; 0 leaves both the column count and the
    // height to JUCE's defaults.
    return attached.withItemThatMustBeVisible(0)
        .withMinimumWidth(0)
        .withMaximumNumColumns(itemHeight > 0 ? 1 : 0)
        .withStandardItemHeight(itemHeight);
}

int Combobox::ShowPopupMenu()
{
    const juce::Component::SafePointer<Combobox> self(this);
    Popup popup = BuildPopupMenu();
    const juce::PopupMenu::Options options = GetPopupOptions(popup.mItemHeight);
    // The menu runs modally: parameter changes, slots, even the deletion of the combo box or of
    // the editor may happen before it returns.
    const int result =
        mPopupRunner ? mPopupRunner(popup.mMenu, options) : popup.mMenu.showMenu(options);
    if (self == nullptr)
    {
        return result;
    }
    ApplyPopupResult(result, popup);
    return result;
}

void Combobox::ApplyPopupResult(int result, const Popup& popup)
{
    if (result <= 0)
    {
        return;
    }
    // Tested before the index conversion, since this id stands for no display entry; the second
    // parameter flips around 0.5 and the displayed item stays as it is.
    if (popup.mAdditionalId != 0 && result == popup.mAdditionalId)
    {
        DeclarativeUI::IParameterController& second = GetControllerChecked(1);
        second.SetValue(second.GetValue() > 0.5f ? 0.0f : 1.0f, false);
        return;
    }
    const juce::Component::SafePointer<Combobox> self(this);
    // Undoes the offset of the menu ids: result 3 selects display index 2.
    mDisplayValue = static_cast<uint32_t>(result - 1);
    ApplyDisplayedItem();
    if (self == nullptr)
    {
        return;
    }
    EmitOwn("ClickOnItem", mClickOnItem, static_cast<int>(mDisplayValue));
    if (self == nullptr)
    {
        return;
    }
    EmitOwn("ClickOnItemString", mClickOnItemString, GetText());
}
} // namespace Kestavo::JuceKestavoLib
