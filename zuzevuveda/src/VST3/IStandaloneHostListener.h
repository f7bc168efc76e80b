#pragma once

#include <cstddef>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * The maker's standalone application as the plug-in talks to it: one message receiver that
 * interprets the payload by the message kind (0 to 18). The payload is only valid during the
 * call. @thread message
 */
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;

    /** data is null for a message without payload; size may be 0 for kinds of fixed format. */
    virtual void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) = 0;
};
} // namespace Kestavo::ZuzevuvEda
