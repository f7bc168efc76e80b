#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace Kestavo::TestSupport
{
/**
 * Switches one C locale category (LC_NUMERIC by default) to `name` for the scope and restores the
 * previous setting afterwards. Tests that need a locale the system may lack declare it through
 * KESTAVO_REQUIRE_LOCALE, which skips the test, visibly, when it is not installed:
 *
 *     KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
 *     EXPECT_EQ(FormatSomething(0.5), "0.5");
 *
 * With `cppGlobal` the C++ global locale (std::locale::global) follows too.
 * @thread any (but the locale is process-wide: tests that use it run alone in their process)
 */
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name, int category = LC_NUMERIC, bool cppGlobal = false);
    ~ScopedLocale();

    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    /** Whether the locale is installed and now in force. */
    bool IsActive() const { return mActive; }

    const std::string& Name() const { return mName; }

private:
    std::string mName;
    int mCategory;
    bool mCppGlobal;
    std::string mPrevious;
    std::locale mPreviousCpp;
    bool mActive = false;
};
} // namespace Kestavo::TestSupport

/** Declares a ScopedLocale `variable` for `name` (LC_NUMERIC, or the further arguments), and
    skips the test with a message when the locale is not installed. */
#define KESTAVO_REQUIRE_LOCALE(variable, ...)                                                      \
    ::Kestavo::TestSupport::ScopedLocale variable(__VA_ARGS__);                                    \
    if (!variable.IsActive())                                                                      \
    GTEST_SKIP() << "the locale " << variable.Name() << " is not installed"
