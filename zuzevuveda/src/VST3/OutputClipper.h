#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace Kestavo::ZuzevuvEda
{
/**
 * The plug-in's output soft clipper: samples up to +8 dB (2.5118864) pass unchanged, louder ones
 * bend along a quadratic that meets the identity with slope 1 at +8 dB and flattens at +12 dB
 * (3.9810717), reached at 5.4502573 and held above. Single-precision arithmetic. @thread any
 */
float SoftClipSample(float x) noexcept;

/** Clips the first `frames` samples of every channel of every output bus that has a buffer. */
void SoftClipOutputs(Steinberg::Vst::ProcessData& data) noexcept;
} // namespace Kestavo::ZuzevuvEda
