#pragma once

#include "DeclarativeUI/Signals/SignatureKind.h"

#include <boost/any.hpp>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * One registered signal or slot, copied out by every lookup. In a signal table `value` holds a
 * plain pointer to the boost::signals2::signal of the kind (not owned); in a slot table it holds
 * the std::function of the kind by value.
 */
struct RegistryEntry
{
    std::string name;
    SignatureKind kind = e_void_bytes;
    boost::any value;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
