#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"

namespace Kestavo::ZuzevuvEda
{
void RegisterTessaro3Components()
{
    // The screens, buttons and lists of this keyboard register their tags here.
}
} // namespace Kestavo::ZuzevuvEda
