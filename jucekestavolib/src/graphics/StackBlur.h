#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
/** The radii StackBlur accepts; others are clamped into this range. */
inline constexpr int kStackBlurMinRadius = 2;
inline constexpr int kStackBlurMaxRadius = 254;

/**
 * Blurs a single-channel image in place with a stack blur: a horizontal then a vertical pass of
 * a triangular kernel 2 x radius + 1 pixels wide, weights 1, 2, .., radius + 1, .., 2, 1, results
 * rounded to the nearest value. Pixels beyond the edges repeat the edge pixel. The radius is
 * clamped to kStackBlurMinRadius..kStackBlurMaxRadius; an image that is not single-channel or
 * that is empty is left alone. @thread any (one image per thread)
 */
void StackBlur(juce::Image& image, int radius);
} // namespace Kestavo::JuceKestavoLib
