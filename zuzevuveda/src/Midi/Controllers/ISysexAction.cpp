/*
 * Gives actions a name fixed at construction and neutral defaults: not a component, nothing done
 * after the build.
 */
#include "Midi/Controllers/ISysexAction.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
ISysexAction::ISysexAction(std::string name)
    : mName(std::move(name))
{
}

ISysexAction::~ISysexAction() = default;

bool ISysexAction::IsComponent() const
{
    return false;
}

void ISysexAction::OnBuildFinished(SysexShared& /*shared*/)
{
}
} // namespace Kestavo::ZuzevuvEda
