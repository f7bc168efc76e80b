#pragma once

#include <iostream>
#include <sstream>

namespace Kestavo::TestSupport
{
/** Captures what is streamed to std::cout while it lives. */
class CoutCapture
{
public:
    CoutCapture()
        : mPrevious(std::cout.rdbuf(mText.rdbuf()))
    {
    }

    ~CoutCapture() { std::cout.rdbuf(mPrevious); }

    std::string Text() const { return mText.str(); }

private:
    std::ostringstream mText;
    std::streambuf* mPrevious;
};
} // namespace Kestavo::TestSupport
