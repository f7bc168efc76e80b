#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>
#include <string>
#include <vector>

namespace Veltrane::GuiAssets
{
/**
 * The editor's constants file as the pictures need it: colours ("#RRGGBB" or "#AARRGGBB") and
 * measures (numbers or expressions of + - * / and parentheses over other measures), by name.
 */
class Constants
{
public:
    /** Reads a constants file; false with a reason in error when it cannot be read or parsed. */
    bool Load(const juce::File& file, std::string& error);

    /** A colour by name; false with "missing colour NAME" (or the bad value) in error. */
    bool GetColour(const std::string& name, juce::Colour& out, std::string& error) const;

    /** A measure by name, its expression evaluated; false with "missing size NAME" in error. */
    bool GetSize(const std::string& name, double& out, std::string& error) const;

private:
    bool Evaluate(const std::string& name, double& out, std::string& error, int depth) const;

    std::map<std::string, std::string> mColours;
    std::map<std::string, std::string> mSizes;
};

/** One picture: its file name and its pixels at one image-size folder. */
struct Picture
{
    std::string mName;
    juce::Image mImage;
};

/**
 * The editor's pictures for one image-size folder: scale 1 for "200%" (the constants' own
 * measures), 0.5 for "100%". Panel texture, the two cheeks, white and black keys up and down.
 * Everything comes from fixed seeds, so two runs give the same pixels. False with the name of
 * the first missing or bad constant in error.
 */
bool MakePictures(const Constants& constants, double scale, std::vector<Picture>& out,
                  std::string& error);

/**
 * Writes the pictures of both folders, "<outDir>/100%/" and "<outDir>/200%/", as PNG files;
 * each file goes to "<name>.part" first and is renamed, so no half-written picture remains.
 */
bool WriteAllPictures(const Constants& constants, const juce::File& outDir, std::string& error);

/** The image-size folders and their scales. */
struct SizeFolder
{
    const char* mName;
    double mScale;
};

inline constexpr SizeFolder kSizeFolders[] = {{"100%", 0.5}, {"200%", 1.0}};
} // namespace Veltrane::GuiAssets
