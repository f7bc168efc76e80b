#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The name-to-entry table behind Signals and Slots. Names are case-sensitive byte strings, never
 * trimmed; a lookup takes a string view and copies nothing. Entries are never replaced; an owner
 * may withdraw one (Erase). No lock: @thread message
 */
class RegistryTable
{
public:
    /** The stored entry of that name, or null. */
    const RegistryEntry* Find(std::string_view name) const;

    /** Stores the entry under its name unless the name is taken; false when it was. */
    bool Insert(RegistryEntry entry);

    /** Removes the entry of that name; false when there was none. */
    bool Erase(std::string_view name);

    std::size_t Size() const { return mEntries.size(); }

private:
    struct NameHash
    {
        using is_transparent = void;

        std::size_t operator()(std::string_view name) const noexcept
        {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::unordered_map<std::string, RegistryEntry, NameHash, std::equal_to<>> mEntries;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
