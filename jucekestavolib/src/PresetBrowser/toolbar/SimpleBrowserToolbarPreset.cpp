/*
 * Runs the quick filter of the small toolbar, from building the menu to applying the choice.
 * OpenPresetMenu has the menu built, shows it and passes the chosen id on together with the same
 * two name lists, because an id is just a position in them. A choice changes the bank and type
 * selections of the browser controller, then refreshes the results once, or leads to the delete
 * question.
 */
#include "PresetBrowser/toolbar/SimpleBrowserToolbarPreset.h"

#include "PresetBrowser/controller/PresetBrowserController.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/frame/buttons/Button.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::string FirstOf(const std::vector<std::string>& selection)
{
    // front() on an empty vector is undefined, so no selection becomes an empty string.
    return selection.empty() ? std::string() : selection.front();
}
} // namespace

juce::PopupMenu SimpleBrowserToolbarPreset::BuildQuickFilterMenu(std::vector<std::string>& banks,
                                                                 std::vector<std::string>& types)
{
    PresetBrowserController& browser = Browser();
    banks = browser.GetPackNames(2, 2, 12);
    types = browser.GetAvailableTypes(2, std::string(), 2, 12);
    const std::string bank = FirstOf(browser.mPacksController.GetSelection());
    const std::string type = FirstOf(browser.mTypesController.GetSelection());
    juce::PopupMenu menu;
    // Ticked in mode 0, and also in any other mode when there is neither a bank nor a type to
    // list.
    menu.addItem(1, "ALL", true, mFilterMode == 0 || (banks.empty() && types.empty()));
    menu.addSeparator();
    // One counter runs through both submenus. With 2 banks and 3 types the banks get ids 2 and 3,
    // the types 4, 5 and 6.
    int id = 2;
    juce::PopupMenu bankMenu;
    for (const std::string& name : banks)
        bankMenu.addItem(id++, ToJuceString(name), true, mFilterMode == 1 && name == bank);
    menu.addSubMenu("Banks", bankMenu);
    juce::PopupMenu typeMenu;
    for (const std::string& name : types)
        typeMenu.addItem(id++, ToJuceString(name), true, mFilterMode == 2 && name == type);
    menu.addSubMenu("Types", typeMenu);
    if (mInlineDelete)
    {
        menu.addItem(kDeleteItem, "Delete current");
        menu.addSeparator();
    }
    return menu;
}

void SimpleBrowserToolbarPreset::OpenPresetMenu()
{
    if (mPresetButton == nullptr)
        return;
    std::vector<std::string> banks;
    std::vector<std::string> types;
    const juce::PopupMenu menu = BuildQuickFilterMenu(banks, types);
    mPresetButton->SetToggleState(true);
    int chosen = 0;
    if (mMenuChooser)
    {
        chosen = mMenuChooser(menu);
    }
    else
    {
        juce::PopupMenu shown(menu);
        chosen = shown.showMenu(juce::PopupMenu::Options()
                                    .withTargetComponent(mPresetButton)
                                    .withMinimumWidth(mPresetButton->getWidth())
                                    .withMaximumNumColumns(5));
    }
    // Tested a second time, since showMenu dispatches messages while it waits and the pointer may
    // have changed meanwhile.
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(false);
    HandleQuickFilterChoice(chosen, banks, types);
}

void SimpleBrowserToolbarPreset::HandleQuickFilterChoice(int chosen,
                                                         const std::vector<std::string>& banks,
                                                         const std::vector<std::string>& types)
{
    // JUCE returns 0 when a menu is dismissed without a choice, so the filter stays as it is.
    if (chosen == 0)
        return;
    if (chosen < 0)
    {
        ConfirmDeleteCurrent();
        return;
    }
    PresetBrowserController& browser = Browser();
    // For "ALL" this wraps round to a huge value, which is harmless because the next test takes id
    // 1 before the index is used.
    const auto index = static_cast<std::size_t>(chosen - 2);
    if (chosen == 1)
    {
        browser.mPacksController.SetSelection({}, false);
        browser.mTypesController.SetSelection({}, false);
        mFilterMode = 0;
    }
    else if (index < banks.size())
    {
        // Choosing a bank clears the types and the other way round, so one kind of filter is in
        // force at a time.
        browser.mPacksController.SetSelection({banks[index]}, false);
        browser.mTypesController.SetSelection({}, false);
        mFilterMode = 1;
    }
    else if (index - banks.size() < types.size())
    {
        // With 2 banks, id 5 gives index 3, and 3 - 2 = 1 picks the second type.
        browser.mTypesController.SetSelection({types[index - banks.size()]}, false);
        browser.mPacksController.SetSelection({}, false);
        mFilterMode = 2;
    }
    else
    {
        // An id past both lists leaves the selections, the mode and the results untouched.
        return;
    }
    browser.RefreshResults(true, true);
}

void SimpleBrowserToolbarPreset::ConfirmDeleteCurrent()
{
    const PresetDataId identity = GetToolbarPresetId();
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    if (identity.isFactory && !soundDesign)
    {
        ShowMessage(IMessagePopup::kTypeDelete, "You are not allowed to delete the selected preset",
                    {{"Ok", {}}});
        return;
    }
    ShowMessage(IMessagePopup::kTypeDelete,
                "Are you sure you want to delete preset " + identity.name + "?",
                {{"Ok",
                  [this, identity]
                  {
                      PresetBrowserController& browser = Browser();
                      const std::string path = browser.GetPresetFileOfId(identity);
                      const std::string key = browser.mModel.GetPresetKeyFromPath(path);
                      browser.DeletePreset(key, path);
                      browser.RefreshResults(true, true);
                  }},
                 {"Cancel", {}}});
}
} // namespace Kestavo::JuceKestavoLib
