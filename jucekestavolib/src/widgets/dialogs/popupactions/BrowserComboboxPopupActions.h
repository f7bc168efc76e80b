#pragma once

#include "widgets/dialogs/popupactions/ITextSource.h"

#include <functional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** What the "Ok" button of the combo-box popup reads; the popup embeds it. */
struct BrowserComboboxPopupFields
{
    /** The combo box's text box; null when the combo box was declared without one. */
    const ITextSource* textBox = nullptr;
    /** Passed on when the text box is empty. */
    std::string defaultText;
    /** Receives the chosen text; may be empty. */
    std::function<void(const std::string&)> textCallback;
};

/**
 * "Ok" of the combo-box popup: hands the text box's text, or the default text when that is empty,
 * to the text callback, and closes the popup. Only emptiness is tested: blanks pass unchanged. A
 * missing text box reads as empty; a missing callback is skipped. Holds only the fields' address,
 * so it must not outlive the popup.
 */
class BrowserComboboxOkAction
{
public:
    /** The button closes the popup when the action answers true. */
    static constexpr bool kClosesPopup = true;

    explicit BrowserComboboxOkAction(const BrowserComboboxPopupFields* popup)
        : mPopup(popup)
    {
    }

    /** @thread message */
    bool operator()() const;

private:
    const BrowserComboboxPopupFields* mPopup;
};
} // namespace Kestavo::JuceKestavoLib
