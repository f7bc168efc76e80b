#pragma once

// A path of this build (the source or build tree, a test data folder, a tool or a module) that a
// test program is given by name, as VELTRANE_SOURCE_DIR and its siblings: those macros expand to
// calls of this function. The paths live in one source generated for each test program, so that
// no compile command holds a path of the checkout and a fresh clone reuses the compiler cache.
// Aborts for a name the program was not given.
const char* VeltraneBuildPath(const char* name);
