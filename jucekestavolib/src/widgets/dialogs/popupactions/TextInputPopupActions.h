#pragma once

#include "widgets/dialogs/popupactions/ITextSource.h"

#include <functional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** What the buttons of the text-input popup read; the popup embeds it. */
struct TextInputPopupFields
{
    /** The popup's text box (a mandatory child; null reads as an empty text). */
    const ITextSource* textBox = nullptr;
    /** Answers whether the trimmed text is accepted; may be empty (everything is). */
    std::function<bool(const std::string&)> validationCallback;
    /** Called by "Cancel"; may be empty. */
    std::function<void()> cancelCallback;
};

/**
 * `text` without leading and trailing white space, as the classic locale knows it (space, tab,
 * line feed, vertical tab, form feed, carriage return); bytes of UTF-8 characters are never
 * white space, whatever the global locale says. @thread any
 */
std::string TrimClassicSpace(std::string_view text);

/**
 * "Ok" of the text-input popup: without a validation callback it accepts at once, without reading
 * the text; otherwise it answers what the callback answers for the trimmed text, and a false
 * answer keeps the popup open.
 */
class TextInputOkAction
{
public:
    static constexpr bool kClosesPopup = true;

    explicit TextInputOkAction(const TextInputPopupFields* popup)
        : mPopup(popup)
    {
    }

    /** @thread message */
    bool operator()() const;

private:
    const TextInputPopupFields* mPopup;
};

/**
 * "Cancel" of the text-input popup, installed while a cancel callback is set: calls the callback
 * the popup holds when clicked (the one set last) and closes the popup.
 */
class TextInputCancelAction
{
public:
    static constexpr bool kClosesPopup = true;

    explicit TextInputCancelAction(const TextInputPopupFields* popup)
        : mPopup(popup)
    {
    }

    /** @thread message */
    bool operator()() const;

private:
    const TextInputPopupFields* mPopup;
};
} // namespace Kestavo::JuceKestavoLib
