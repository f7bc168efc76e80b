#pragma once

#include "math/mapping/BipolarExpPotardMapping.h"
#include "math/mapping/BipolarPolynomialPotardMapping.h"
#include "math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "math/mapping/EnveloppeTimeMapping.h"
#include "math/mapping/ExponentialPotardMapping.h"
#include "math/mapping/HarmonicMapping.h"
#include "math/mapping/IPotardMappingCustom.h"
#include "math/mapping/InvPolynomialPotardMapping.h"
#include "math/mapping/InversePotardMapping.h"
#include "math/mapping/LinearPotardMapping.h"
#include "math/mapping/MixerTimeMapping.h"
#include "math/mapping/PiecewiseLinearPotardMapping.h"
#include "math/mapping/PolynomialPotardMapping.h"
#include "math/mapping/ReversePotardMapping.h"
#include "math/mapping/SemiToneToFreqMapping.h"
#include "math/mapping/VuMeterMapping.h"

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
