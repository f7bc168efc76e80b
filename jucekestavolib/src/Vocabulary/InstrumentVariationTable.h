#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The variations of one instrument: the parameter that selects them and their names. */
struct InstrumentVariation
{
    /** Name of the variation parameter in `PresetData::parameters`. */
    std::string parameterName;
    std::vector<std::string> variationNames;
    bool flag = false;
};

/** Product id to its variations; an instrument without an entry has none. Process-wide and
    read-only; tests may install another table with ScopedOverride.
    @thread any */
class InstrumentVariationTable
{
public:
    using Map = std::map<std::int32_t, InstrumentVariation>;

    static const Map& Current();
    static const Map& Builtin();

    /** The entry of a product, or nullptr. */
    static const InstrumentVariation* Find(std::int32_t instrumentId);

    /** Index of the variation selected by a normalized value: truncation of count × value,
        clamped to 0 .. count − 1; 0 when there are no names. */
    static std::int32_t IndexFromValue(std::size_t count, float value);

    class ScopedOverride
    {
    public:
        explicit ScopedOverride(const Map& table);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        const Map* mPrevious;
    };
};
} // namespace Kestavo::JuceKestavoLib
