#pragma once

#include "dialogs/input/TextInputPopup.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/popupactions/BrowserComboboxPopupActions.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <functional>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class BrowserCombobox;

/**
 * The popup that lets the user choose or type a name, for instance the bank to save into
 * ("combobox-popup"): a message popup with an editable browser combo box
 * ("BrowserComboboxMessagePopup Save Pack Selector"), "Ok" and "Cancel". "Ok" and Return hand the
 * combo box's text, or the default text when it is empty, to the result function and close.
 * @thread message
 */
class BrowserComboboxMessagePopup : public ATopLevelComponent,
                                    public IMessagePopup,
                                    public juce::Timer
{
public:
    static constexpr uint8_t kDefaultFlags = kCloseOnEscape | kDarkeningParent | kCenterOnOpening;
    static constexpr const char* kComboboxName = "BrowserComboboxMessagePopup Save Pack Selector";
    static constexpr int kMaxLength = 32;
    static constexpr const char* kCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr int kActivationDelayMs = 500;

    explicit BrowserComboboxMessagePopup(const std::string& name);
    ~BrowserComboboxMessagePopup() override;

    /** The "combobox-popup" element: the popup with its default flags, then the top-level
        attributes. */
    static std::unique_ptr<BrowserComboboxMessagePopup>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }

    const DeclarativeUI::SmartComponent& GetComponent() const override { return *this; }

    std::string GetTypeName() const override { return "BrowserComboboxMessagePopup"; }

    /** The message popup's children, then the combo box. Throws CException "Missing mandatory
        BrowserCombobox in BrowserComboboxMessagePopup" without it. */
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    /** The type's texts, then "Ok" and "Cancel" again. */
    void SetType(int32_t type) override;
    void OpenComponent() override;
    void CloseComponent() override;
    void timerCallback() override;
    /** Return and Escape without Shift, Ctrl or Alt. */
    bool keyPressed(const juce::KeyPress& key) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;

    void SetDefaultText(const std::string& text) { mFields.defaultText = text; }

    void SetResultFunction(std::function<void(const std::string&)> function)
    {
        mFields.textCallback = std::move(function);
    }

    BrowserCombobox* GetCombobox() const { return mCombobox; }

protected:
    void ClosePopup() override { CloseComponent(); }

private:
    void InstallButtons();
    /** The result function with the text (or the default), then closing. */
    void Confirm();

    BrowserCombobox* mCombobox = nullptr;
    TextBoxSource mSource;
    BrowserComboboxPopupFields mFields;
};
} // namespace Kestavo::JuceKestavoLib
