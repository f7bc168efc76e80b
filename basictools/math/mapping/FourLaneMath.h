#pragma once

namespace Kestavo::MappingTools::FourLaneMath
{
// Single-precision exponential and logarithm over four lanes (the Cephes polynomial
// approximations), used by the block forms of the curves. Plain loops over four floats that the
// compiler vectorizes; no allocation, safe on the audio thread.

// e^v for each lane; arguments are limited to +-88.3762626647949 first.
void Exp(float v[4]);

// ln v for each lane; a value <= 0 (or not a number) gives not-a-number.
void Log(float v[4]);

// v^p as e^(p ln v) for each lane; a base of exactly 0 gives 0.
void Pow(float v[4], float p);
} // namespace Kestavo::MappingTools::FourLaneMath
