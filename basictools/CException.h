#pragma once

#include <exception>
#include <string>

namespace Kestavo
{
/**
 * The exception the libraries throw; caught and logged at the host-facing functions.
 * what() gives the message followed by "(file:line)" of the throw site, with no blank between.
 */
class CException : public std::exception
{
public:
    CException(const std::string& message, const char* file, int line);

    const char* what() const noexcept override;

private:
    std::string mText;
};
} // namespace Kestavo

using Kestavo::CException;

/** Throws a CException carrying this source file's name and line. */
#define KESTAVO_THROW(message) throw Kestavo::CException((message), __FILE_NAME__, __LINE__)
