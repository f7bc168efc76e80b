#pragma once

// The wrapper's parameters object as the tests build it: the VST3 host is made after the
// parameters and handed over later, so the AAX side mirrors the hosted plug-in's parameters
// only once the tests ask, as a wrapper instance does when its hosted plug-in is there at start.
#include "Corvenna_Parameters.h"

namespace Kestavo::Corvenna::Vst3Test
{
class MirroringParameters : public Corvenna_Parameters
{
public:
    AAX_Result MirrorHostedParameters() { return EffectInit(); }
};
} // namespace Kestavo::Corvenna::Vst3Test
