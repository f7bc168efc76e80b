#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class IMessagePopup;

/**
 * The sound-design tips button ("highlightmenu"): a press opens the menu "Sound Design Tips" with
 * "Show Tips", "(Advanced) Edit Tips" (ticked from the parameters) and "Remove All", which asks
 * the shared "MessagePopup" for a confirmation and emits "RemoveAll" on "Ok". Three required
 * roles: "highlight-on", "highlight-edit", "highlight-hover"; the last is 1 while the pointer is
 * over the component named by "button" (the preview). Writes are not notified back to the menu.
 *
 * The hover button and the popup are watched through safe pointers: either may be deleted first.
 * @thread message
 */
class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRoleCount = 3,
    };

    enum Choice : int32_t
    {
        kShowTips = 1,
        kEditTips = 2,
        kRemoveAll = 3,
    };

    static const std::vector<std::string>& RoleNames();

    static constexpr const char* kConfirmation =
        "Are you sure you want to remove all Sound Design Tips from this preset?";

    /** Throws name + ": Missing required parameter ." when a role is unbound. */
    HighlightMenu(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                  std::string hoverButtonName);
    ~HighlightMenu() override;

    /** The toggle attributes, the parameters and the required "button" ("Attribute (button)
        required not defined"). */
    static std::unique_ptr<HighlightMenu> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /** The menu's items, ticked from the parameters now. */
    void FillMenu(juce::PopupMenu& menu);

    /** What a menu result does: 0 (dismissed) nothing, 1 to 3 the items. */
    void HandleChoice(int32_t choice);

    DeclarativeUI::SmartComponent* GetHoverButton() const { return mHoverButton.getComponent(); }

    const std::string& GetHoverButtonName() const { return mHoverButtonName; }

    IMessagePopup* GetMessagePopup() const;

    // Button.
    void mouseDown(const juce::MouseEvent& event) override;
    /** Finds the hover button (absent: no preview) and the popup ("Mandatory component
        MessagePopup has wrong type." for another class; absent: no removal). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    // IViewControlled: the menu reads its parameters when it opens.
    void UpdateViewFromModel(int32_t) override {}

    // ISmartComponentListener: the hover button only.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    bool IsOn(Role role);
    void Write(Role role, float value);
    bool IsHoverButton(const DeclarativeUI::SmartComponent* component) const;
    void ConfirmRemoveAll();

    std::string mHoverButtonName;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mHoverButton;
    boost::signals2::signal<void()> mRemoveAll;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPopupComponent;
    IMessagePopup* mMessagePopup = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
