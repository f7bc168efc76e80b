#pragma once

#include <stdexcept>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Error of the text archive reader or writer. The texts are those that the archive library of
    the stored format reports, so log lines read the same whichever side raised them. */
class ArchiveException : public std::runtime_error
{
public:
    enum class Code
    {
        InvalidSignature,
        UnsupportedVersion,
        InputStreamError,
        OutputStreamError,
        /** A portable binary integer announces more bytes than its field holds. */
        IntegerSizeError,
    };

    explicit ArchiveException(Code code)
        : std::runtime_error(TextOf(code))
        , mCode(code)
    {
    }

    Code GetCode() const noexcept { return mCode; }

    static const char* TextOf(Code code) noexcept
    {
        switch (code)
        {
            case Code::InvalidSignature:
                return "invalid signature";
            case Code::UnsupportedVersion:
                return "unsupported version";
            case Code::InputStreamError:
                return "input stream error";
            case Code::OutputStreamError:
                return "output stream error";
            case Code::IntegerSizeError:
                return "requested integer size exceeds type size";
        }
        return "unknown archive error";
    }

private:
    Code mCode;
};
} // namespace Kestavo::JuceKestavoLib
