#include "widgets/dialogs/popupactions/ProgressBarPopupActions.h"

namespace Kestavo::JuceKestavoLib
{
bool ProgressBarCancelAction::operator()() const
{
    mPopup->canceled = true;
    if (mPopup->cancelCallback)
    {
        mPopup->cancelCallback();
    }
    if (mPopup->close)
    {
        mPopup->close();
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
