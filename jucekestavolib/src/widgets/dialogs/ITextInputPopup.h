#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A popup that asks for one line of text: a title, a message line, one text field limited in
 * length and characters, an OK action and an optional cancel action. The editor's shared
 * text-input dialog implements it; the browser controller only drives it. A refused OK (the
 * action answers false) leaves the popup open for another try.
 * @thread message
 */
class ITextInputPopup
{
public:
    /** Called with the popup when the user confirms; true closes it. */
    using OkAction = std::function<bool(ITextInputPopup&)>;

    virtual ~ITextInputPopup() = default;

    virtual void SetTitle(const std::string& title) = 0;

    /** The symbol beside the title: one glyph of the symbol font, UTF-8. A popup without an
        icon ignores it. */
    virtual void SetIcon(const std::string& /*glyph*/) {}

    /** The message line; shown only while it is not empty. */
    virtual void SetMessage(const std::string& message) = 0;

    /** The text field's content. */
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;

    /** At most `maxLength` characters, each one of `allowedCharacters`. */
    virtual void SetTextRestrictions(std::size_t maxLength,
                                     const std::string& allowedCharacters) = 0;

    virtual void SetOkAction(OkAction action) = 0;

    virtual bool HasCancelAction() const = 0;
    virtual void ClearCancelAction() = 0;

    /** Shows the popup, or shows it again with what was set since. */
    virtual void Show() = 0;
};
} // namespace Kestavo::JuceKestavoLib
