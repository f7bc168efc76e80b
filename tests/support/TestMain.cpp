// The main of every test program: Xlib prepared as hosts prepare it for a plug-in (thread-safe,
// errors reported and passed over) before any test can open a display, then GoogleTest's run.
// A program without windows only pays the two calls.

#include "TestXDisplay.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Kestavo::TestSupport::PrepareTestDisplay();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
