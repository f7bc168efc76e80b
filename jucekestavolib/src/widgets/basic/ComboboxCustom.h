#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/ReferencePosition.h"
#include "widgets/basic/Combobox.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ButtonBase;

/**
 * A combo box whose list is a window designed in GUI XML instead of a popup menu: a component
 * registered by the builder that is also a ReferencePositionHandler (a top-level panel, usually),
 * holding one button per item named window + "_Item" + (item + 1), or window + "_" + item text,
 * and optionally window + "_Close". A press shows the window beside the combo box (or beside a
 * container named in XML); a click on an item button writes that item. The combo box keeps the
 * buttons in step with the parameter: the current item's button on, disabled items disabled,
 * items the list leaves out hidden.
 *
 * The window and its buttons belong to the component tree; the combo box only listens to them
 * and forgets them when they are deleted.
 * @thread message
 */
class ComboboxCustom : public Combobox,
                       public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::ReferencePositionHandler
{
public:
    /** The window (not owned) must be registered already; InitCustomComponent checks it. */
    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t id, DeclarativeUI::SmartComponent* window);
    ~ComboboxCustom() override;

    /**
     * The "combobox-custom" element. Throws "Attribute (custom-comp) required not defined",
     * "The custom component " + name + " has not been found.", InitCustomComponent's texts and
     * what the readers throw.
     */
    static std::unique_ptr<ComboboxCustom> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

    // Listener of the window, its close button and its item buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                           bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Window + "_Item" + (item + 1), or window + "_" + item text with item-use-text-array. */
    std::string GetItemButtonName(int32_t item);
    /** Looks the item buttons up among the window's descendants and listens to them. */
    void BuildItemButtons();
    /** Toggle, enablement, visibility and texts of the item buttons from the parameter. */
    void RefreshItemButtons();
    /** Shows the window placed against the combo box's reference. */
    void OpenCustomComponent();

    DeclarativeUI::SmartComponent* GetWindow() const { return mWindow; }

    ButtonBase* GetCloseButton() const { return mCloseButton; }

    const std::vector<ButtonBase*>& GetItemButtons() const { return mItemButtons; }

    bool IsOpen() const { return mOpen; }

    bool GetCloseOnClick() const { return mCloseOnClick; }

    bool GetCloseOnDoubleClick() const { return mCloseOnDoubleClick; }

    bool GetSetItemText() const { return mSetItemText; }

    bool GetItemUsesTextArray() const { return mItemUsesTextArray; }

    const std::string& GetWindowText() const { return mWindowText; }

    const std::vector<std::string>& GetContainerNames() const { return mContainerNames; }

private:
    /** Listens to the window and its close button and registers the slots "OpenCustomComp"
        (text, ignored), "OpenCustomCompVoid" and "CloseCustomComp". Throws when the window is
        missing or no ReferencePositionHandler. */
    void InitCustomComponent();
    void StopListening();
    void HideWindow();
    /** The index of an item button, or -1. */
    int32_t FindItemButton(const DeclarativeUI::SmartComponent* component) const;

    std::string mReferenceName;
    std::vector<std::string> mContainerNames;
    DeclarativeUI::SmartComponent* mWindow;
    DeclarativeUI::ReferencePositionHandler* mWindowHandler = nullptr;
    std::string mWindowText;
    bool mOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    bool mItemUsesTextArray = false;
    std::vector<ButtonBase*> mItemButtons;
    ButtonBase* mCloseButton = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
