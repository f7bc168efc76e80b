#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Something that shows an editable text, such as a dialog's text box. */
class ITextSource
{
public:
    virtual ~ITextSource() = default;

    /** The text shown now. @thread message */
    virtual const std::string& GetText() const = 0;
};
} // namespace Kestavo::JuceKestavoLib
