#include "widgets/dialogs/popupactions/BrowserComboboxPopupActions.h"

namespace Kestavo::JuceKestavoLib
{
bool BrowserComboboxOkAction::operator()() const
{
    // A copy: the callback may change the text box while it runs.
    std::string text = mPopup->textBox != nullptr ? mPopup->textBox->GetText() : std::string();
    if (text.empty())
    {
        text = mPopup->defaultText;
    }
    if (mPopup->textCallback)
    {
        mPopup->textCallback(text);
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
