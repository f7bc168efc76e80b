// The named scales of the scale selector.

#include "widgets/basic/Scales.h"

#include <initializer_list>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// One row of the built-in table. Scales are told apart by name and not by mask: "Phrygian", "Acid
// Trap Style" and "All About The Bass" share mask 1451 and differ in their weights.
struct NamedScale
{
    const char* mName;
    // Bit i stands for the note i semitones above C. Major is 2741 = 2048 + 512 + 128 + 32 + 16 +
    // 4 + 1, so bits 0, 2, 4, 5, 7, 9 and 11: C, D, E, F, G, A, B.
    uint32_t mMask;
    // Values run from 1 to 6; Scales subtracts 1 before scaling them to a slider position.
    std::array<uint8_t, 12> mWeights;
};

// Weights from C to B.
constexpr NamedScale kScales[] = {
    {"Chromatic", 4095, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    {"Major", 2741, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}},
    {"Natural Minor", 1453, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1}},
    {"Harmonic Minor", 2477, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3}},
    {"Melodic Minor", 2733, {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3}},
    {"Lydian", 2773, {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2}},
    {"Mixolydian", 1717, {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1}},
    {"Dorian", 1709, {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1}},
    {"Phrygian", 1451, {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1}},
    {"Locrian", 1387, {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1}},
    {"Major Pentatonic", 661, {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1}},
    {"Minor Pentatonic", 1193, {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1}},
    {"Blues", 1257, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}},
    {"Fifth", 129, {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1}},
    {"Acid Trap Style", 1451, {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1}},
    {"Pentacidic", 1187, {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1}},
    {"All About The Bass", 1451, {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1}},
    {"Fifth Cruiser", 1449, {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1}},
    {"Acid Dreams", 1741, {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1}},
    {"Wonky Acid", 521, {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1}},
    {"Diminished", 585, {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1}},
    {"Desert", 1203, {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1}},
    {"Maj/Min", 1177, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}},
    {"BlueAcid", 1725, {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1}},
    {"Asian Penta", 661, {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1}},
    {"Contrasting Minor", 1453, {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1}},
    {"Oriental", 1741, {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1}},
    {"Japanese Thriller", 397, {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1}},
    {"Swinggity", 1257, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}},
};

std::map<std::string, ScaleRecord, std::less<>> BuildScaleTable()
{
    std::map<std::string, ScaleRecord, std::less<>> table;
    for (const NamedScale& scale : kScales)
    {
        // The first entry wins in emplace, so a repeated name further down kScales would be
        // ignored.
        table.emplace(scale.mName, ScaleRecord{scale.mMask, scale.mWeights});
    }
    return table;
}
} // namespace

const std::map<std::string, ScaleRecord, std::less<>>& GetScaleTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::map<std::string, ScaleRecord, std::less<>> table = BuildScaleTable();
    return table;
}
} // namespace Kestavo::JuceKestavoLib
