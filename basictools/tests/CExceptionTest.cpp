/*
 * Checks that an exception's text is its message followed by file and line in brackets.
 */
#include "CException.h"

#include <gtest/gtest.h>

TEST(CExceptionTest, WhatIsMessageThenFileAndLineWithoutBlank)
{
    const Kestavo::CException exception("Bad thing", "Reader.cpp", 42);
    EXPECT_STREQ(exception.what(), "Bad thing(Reader.cpp:42)");
}

TEST(CExceptionTest, MacroNamesTheThrowSite)
{
    try
    {
        KESTAVO_THROW("Broken");
        FAIL();
    }
    catch (const std::exception& exception)
    {
        // rfind at position 0 tests a prefix, leaving the line number free.
        EXPECT_EQ(std::string(exception.what()).rfind("Broken(CExceptionTest.cpp:", 0), 0u)
            << exception.what();
    }
}
