#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Kestavo::TestSupport
{
/** Sets an environment variable (or unsets it, for nullopt) and puts the old value back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value)
        : mName(name)
    {
        if (const char* old = std::getenv(name))
        {
            mOld = old;
        }
        Set(value);
    }

    ~ScopedEnvironment() { Set(mOld); }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
        {
            setenv(mName.c_str(), value->c_str(), 1);
        }
        else
        {
            unsetenv(mName.c_str());
        }
    }

    std::string mName;
    std::optional<std::string> mOld;
};
} // namespace Kestavo::TestSupport
