/*
 * Composes the whole text in the constructor, so that what() allocates nothing and cannot throw.
 */
#include "CException.h"

namespace Kestavo
{
CException::CException(const std::string& message, const char* file, int line)
    : mText(message + "(" + (file != nullptr ? file : "") + ":" + std::to_string(line) + ")")
{
}

const char* CException::what() const noexcept
{
    return mText.c_str();
}
} // namespace Kestavo
