#pragma once

namespace Kestavo::JuceKestavoLib
{
// Sets a component's "laying out" flag for its lifetime, and clears it however the layout ends.
struct LayoutFlag
{
    explicit LayoutFlag(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }

    ~LayoutFlag() { mFlag = false; }

    LayoutFlag(const LayoutFlag&) = delete;
    LayoutFlag& operator=(const LayoutFlag&) = delete;

    bool& mFlag;
};
} // namespace Kestavo::JuceKestavoLib
