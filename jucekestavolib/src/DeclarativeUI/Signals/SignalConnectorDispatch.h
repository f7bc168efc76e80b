#pragma once

// The dispatch on signature kinds, shared by SignalConnector.cpp and the files that instantiate
// the adapter builders. Not for other callers.

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/Signals/SignalsLog.h"
#include "DeclarativeUI/Signals/SignatureKind.h"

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
