#pragma once

#include <functional>

namespace Kestavo::JuceKestavoLib
{
/** What the "Cancel" button of the progress popup reads and writes; the popup embeds it. */
struct ProgressBarPopupFields
{
    /** Called when the user cancels; may be empty. */
    std::function<void()> cancelCallback;
    /** Set by "Cancel" and never cleared; the running operation polls it. */
    bool canceled = false;
    /** The popup's own close operation. */
    std::function<void()> close;
};

/**
 * "Cancel" of the progress popup: marks the popup canceled, calls the cancel callback when one is
 * set and closes the popup itself. Its button does not close the popup again.
 */
class ProgressBarCancelAction
{
public:
    static constexpr bool kClosesPopup = false;

    explicit ProgressBarCancelAction(ProgressBarPopupFields* popup)
        : mPopup(popup)
    {
    }

    /** @thread message */
    bool operator()() const;

private:
    ProgressBarPopupFields* mPopup;
};
} // namespace Kestavo::JuceKestavoLib
