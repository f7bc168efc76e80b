/*
 * Keeps entries in a hash map under their own names, refusing a duplicate instead of replacing
 * what is there.
 */
#include "DeclarativeUI/Signals/RegistryTable.h"

#include <utility>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
const RegistryEntry* RegistryTable::Find(std::string_view name) const
{
    const auto found = mEntries.find(name);
    return found == mEntries.end() ? nullptr : &found->second;
}

bool RegistryTable::Insert(RegistryEntry entry)
{
    if (Find(entry.name) != nullptr)
    {
        return false;
    }
    // The key is a separate copy because the entry, its name included, is moved from in the same
    // call.
    std::string key = entry.name;
    mEntries.emplace(std::move(key), std::move(entry));
    return true;
}

bool RegistryTable::Erase(std::string_view name)
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
    {
        return false;
    }
    mEntries.erase(found);
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
