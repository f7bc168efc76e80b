/*
 * Removes surrounding white space from the text box's content and passes it to the popup's
 * validation callback. The two button actions read the popup's fields at the moment of the click,
 * and their answer says whether the popup may close.
 */
#include "widgets/dialogs/popupactions/TextInputPopupActions.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool IsClassicSpace(char character)
{
    switch (character)
    {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            return true;
        default:
            return false;
    }
}
} // namespace

std::string TrimClassicSpace(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsClassicSpace(text[first]))
    {
        ++first;
    }
    std::size_t end = text.size();
    // The bound is first, not 0: for three blanks the loop above stops at 3, end stays 3 and the
    // result is empty.
    while (end > first && IsClassicSpace(text[end - 1]))
    {
        --end;
    }
    return std::string(text.substr(first, end - first));
}

bool TextInputOkAction::operator()() const
{
    if (!mPopup->validationCallback)
    {
        return true;
    }
    const std::string text =
        TrimClassicSpace(mPopup->textBox != nullptr ? mPopup->textBox->GetText() : "");
    return mPopup->validationCallback(text);
}

bool TextInputCancelAction::operator()() const
{
    if (mPopup->cancelCallback)
    {
        mPopup->cancelCallback();
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
