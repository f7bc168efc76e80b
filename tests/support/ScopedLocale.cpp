/*
 * Switches a C locale category, and on request the C++ global locale, saving the earlier settings
 * so the destructor can restore them; a failed switch leaves nothing to restore.
 */
#include "ScopedLocale.h"

#include <stdexcept>

namespace Kestavo::TestSupport
{
ScopedLocale::ScopedLocale(const char* name, int category, bool cppGlobal)
    : mName(name)
    , mCategory(category)
    , mCppGlobal(cppGlobal)
{
    if (const char* previous = std::setlocale(category, nullptr))
    {
        mPrevious = previous;
    }
    mActive = std::setlocale(category, name) != nullptr;
    if (mActive && cppGlobal)
    {
        try
        {
            mPreviousCpp = std::locale::global(std::locale(name));
        }
        catch (const std::runtime_error&)
        {
            std::setlocale(category, mPrevious.c_str());
            mActive = false;
        }
    }
}

ScopedLocale::~ScopedLocale()
{
    if (!mActive)
    {
        return;
    }
    // The C category is restored last, because installing a named C++ locale also sets the C one.
    if (mCppGlobal)
    {
        std::locale::global(mPreviousCpp);
    }
    std::setlocale(mCategory, mPrevious.empty() ? "C" : mPrevious.c_str());
}
} // namespace Kestavo::TestSupport
