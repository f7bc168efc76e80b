#pragma once

// The dispatch on signature kinds, shared by SignalConnector.cpp and the files that instantiate
// the adapter builders. Not for other callers.

#include "SignalConnector.h"
#include "SignalsLog.h"
#include "SignatureKind.h"

#include <cstddef>
#include <utility>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
template <typename Step> bool SignalConnector::CallWithSignature(SignatureKind kind, Step&& step)
{
    bool result = false;
    const bool known = [&]<std::size_t... Kinds>(std::index_sequence<Kinds...>)
    {
        return ((kind == static_cast<SignatureKind>(Kinds) &&
                 (result = step(SignatureTag<SignatureOf<Kinds>>{}), true)) ||
                ...);
    }
    (std::make_index_sequence<kSignatureCount>{});
    if (!known)
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error,
                            "This signal type does not exist");
    }
    return result;
}

} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
