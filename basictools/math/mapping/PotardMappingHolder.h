#pragma once

#include "BipolarExpPotardMapping.h"
#include "BipolarPolynomialPotardMapping.h"
#include "BipolarVariableCenterInvPowPotardMapping.h"
#include "EnveloppeTimeMapping.h"
#include "ExponentialPotardMapping.h"
#include "HarmonicMapping.h"
#include "IPotardMappingCustom.h"
#include "InvPolynomialPotardMapping.h"
#include "InversePotardMapping.h"
#include "LinearPotardMapping.h"
#include "MixerTimeMapping.h"
#include "PiecewiseLinearPotardMapping.h"
#include "PolynomialPotardMapping.h"
#include "ReversePotardMapping.h"
#include "SemiToneToFreqMapping.h"
#include "VuMeterMapping.h"

#include <type_traits>
#include <variant>

namespace Kestavo::MappingTools
{
// Keeps one curve by value, or a pointer to a custom (table) curve that it does not own. Copying
// a holder copies the curve object, or the pointer.
class PotardMappingHolder
{
public:
    // Kinds in the order of the alternatives below; kind 16 is the unowned custom curve.
    enum Kind : int
    {
        kLinear = 1,
        kReverse,
        kPolynomial,
        kInvPolynomial,
        kExponential,
        kBipolarExp,
        kBipolarPolynomial,
        kBipolarVariableCenterInvPow,
        kEnveloppeTime,
        kMixerTime,
        kVuMeter,
        kHarmonic,
        kPiecewiseLinear,
        kInverse,
        kSemiToneToFreq,
        kCustom
    };

    // Holds the linear curve.
    PotardMappingHolder() = default;

    template <class Curve>
    requires std::is_base_of_v<IPotardMapping, Curve>

    explicit PotardMappingHolder(const Curve& curve)
        : mCurve(curve)
    {
    }

    // custom must outlive every holder and value range that refers to it.
    explicit PotardMappingHolder(const IPotardMappingCustom* custom)
        : mCurve(custom)
    {
    }

    int GetKind() const { return static_cast<int>(mCurve.index()) + 1; }

    // The curve, never null (a null custom pointer reads as the linear curve).
    const IPotardMapping* Get() const;

    // The custom curve for kind 16, else null.
    const IPotardMappingCustom* GetCustom() const;

private:
    std::variant<LinearPotardMapping, ReversePotardMapping, PolynomialPotardMapping,
                 InvPolynomialPotardMapping, ExponentialPotardMapping, BipolarExpPotardMapping,
                 BipolarPolynomialPotardMapping, BipolarVariableCenterInvPowPotardMapping,
                 EnveloppeTimeMapping, MixerTimeMapping, VuMeterMapping, HarmonicMapping,
                 PiecewiseLinearPotardMapping, InversePotardMapping, SemiToneToFreqMapping,
                 const IPotardMappingCustom*>
        mCurve;
};
} // namespace Kestavo::MappingTools
