#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** What `veltrane-preset library-bench` builds: N presets in M banks below a fresh folder. */
struct LibraryBenchOptions
{
    std::string root;
    int presets = 5000;
    int banks = 50;
    /** How many of the instrument's types the presets take in turn (1 to 13): 5 keeps the
        figures of earlier runs; 13 is every type a user can choose. */
    int types = 5;
    /** A preset file whose values and texts every preset takes (a full-size preset); empty:
        two values only. */
    std::string from;
};

/**
 * Writes the presets with the project's own writer below root / "Veltrane V2" / "User" / bank
 * (unless that folder exists: a library of an earlier run is used as it is), then times, through
 * the real browser controller on root / "db.db3": the first population, an unchanged re-scan, a
 * re-scan after 10 presets changed and a search; one "name: value" line per figure on standard
 * output. 2 when the folder already holds a catalogue, 1 when a file cannot be written.
 */
int RunLibraryBench(const LibraryBenchOptions& options);
} // namespace Kestavo::JuceKestavoLib
