#pragma once

// The tutorial widgets' tests look at the root's software picture: taken here, and kept in
// $VELTRANE_SHOT_DIR when that is set.
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::TutoTest
{
/** The component painted in software; kept in $VELTRANE_SHOT_DIR/fileName when that is set. */
inline juce::Image Shot(juce::Component& root, const char* fileName)
{
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
    {
        const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
        target.deleteFile();
        juce::FileOutputStream out(target);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    return picture;
}

/** Each channel within 2 of the expected colour's. */
inline void ExpectNear(juce::Colour actual, juce::Colour expected, const std::string& where)
{
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 2) << where;
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 2) << where;
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 2) << where;
}
} // namespace Kestavo::TutoTest
