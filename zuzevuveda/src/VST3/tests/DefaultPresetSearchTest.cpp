// Where the default preset is looked for, in order, on a temporary presets root.
#include "VST3/DefaultPresetSearch.h"

#include "LogCapture.h"
#include "Preset/PresetFolders.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using DefaultPresetSearch::FindDefaultPresetPath;
using DefaultPresetSearch::LoadDefaultPresetFile;

// Serves both as the folder below the presets root and as the first part of an item's path, by
// which the search tells products apart.
constexpr const char* kProduct = "Veltrane V2";
constexpr const char* kFeatured = "presets.featured.xml";

// Builds a featured list with the items in the given order, which matters because the first
// fitting one wins. A null path gives an item without the path attribute.
std::string Featured(std::initializer_list<const char*> paths)
{
    std::string text = "<?xml version=\"1.0\"?>\n<rootnode>\n";
    for (const char* path : paths)
    {
        text += path == nullptr ? std::string("  <item/>\n")
                                : "  <item path=\"" + std::string(path) + "\"/>\n";
    }
    return text + "</rootnode>\n";
}

std::string FindDefault(const Kestavo::TestSupport::TempFolder& root, const std::string& variant)
{
    return FindDefaultPresetPath(kProduct, root.Path().string(), kFeatured, variant);
}

/** A preset file named `name` of bank `pack`. */
std::string PresetBytes(const std::string& name, const std::string& pack)
{
    // Writes the preset through its own archive code, so the loader gets a file in the real
    // format. The cutoff of 0.25 is there to be read back.
    JuceKestavoLib::PresetData preset;
    preset.id.name = name;
    preset.id.pack = pack;
    preset.id.instrumentId = 12;
    preset.parameters["VcfCutoff"] = 0.25f;
    std::ostringstream text;
    preset.SaveToArchiveStream(text);
    return text.str();
}
} // namespace

TEST(DefaultPresetSearchTest, FeaturedItemsAreChosenByProductAndBank)
{
    Kestavo::TestSupport::TempFolder root;
    root.Write(std::string(kProduct) + "/" + kFeatured,
               Featured({"Other Synth/Factory/Stereo/Pad", "Veltrane V2/Factory/Mono/Thin",
                         "Veltrane V2/Factory/Stereo/Wide"}));
    // Without a bank the first item of the product is taken, so Mono/Thin comes before
    // Stereo/Wide; the item of the other product is skipped although it is listed first.
    EXPECT_EQ(FindDefault(root, ""), "Veltrane V2/Factory/Mono/Thin");
    EXPECT_EQ(FindDefault(root, "Mono"), "Veltrane V2/Factory/Mono/Thin");
    EXPECT_EQ(FindDefault(root, "Stereo"), "Veltrane V2/Factory/Stereo/Wide");
    // An empty product gives no path even though a list with fitting items lies under the root.
    EXPECT_EQ(FindDefaultPresetPath("", root.Path().string(), kFeatured, ""), "");
}

TEST(DefaultPresetSearchTest, ItemPathsBelowTheRootBeginWithTheSeparator)
{
    Kestavo::TestSupport::TempFolder root;
    root.Write(std::string(kProduct) + "/" + kFeatured,
               Featured({"/Other Synth/Factory/Stereo/Pad", "/Veltrane V2/Factory/Mono/Thin",
                         "/Veltrane V2/Factory/Stereo/../../../../outside",
                         "/Veltrane V2/Factory/Stereo/Wide"}));
    // The leading separator is taken off, so the result has the same relative form as for an item
    // written without it.
    EXPECT_EQ(FindDefault(root, "Mono"), "Veltrane V2/Factory/Mono/Thin");
    // The item before this one climbs four levels from a folder three deep, which ends above the
    // root. It is passed over and the search goes on to Wide.
    EXPECT_EQ(FindDefault(root, "Stereo"), "Veltrane V2/Factory/Stereo/Wide");
    // Only one leading separator is the root's.
    root.Write(std::string(kProduct) + "/" + kFeatured, Featured({"//Veltrane V2/Factory/Mono/T"}));
    // After one separator is removed the path still begins with one, so it does not start with the
    // product's name.
    EXPECT_EQ(FindDefault(root, "Mono"), "");
}

TEST(DefaultPresetSearchTest, TheShippedPresetsGiveTheDefaultPreset)
{
    Kestavo::TestSupport::TempFolder root;
    // The search runs on a copy of the presets in the source tree, so the test checks the real
    // list and files without touching them.
    fs::copy(fs::path(VELTRANE_SOURCE_DIR) / "data/presets", root.Path(),
             fs::copy_options::recursive);
    const std::string path = FindDefault(root, "");
    EXPECT_EQ(path, "Veltrane V2/Factory/Factory/Default");
    JuceKestavoLib::PresetData preset;
    ASSERT_TRUE(LoadDefaultPresetFile(path, root.Path().string(), preset));
    EXPECT_EQ(preset.id.name, "Default");
}

TEST(DefaultPresetSearchTest, WithoutAFittingItemTheFactoryBankGivesItsFirstFile)
{
    Kestavo::TestSupport::TempFolder root;
    // This name sorts before "Thin", so the search has to pass over hidden files to find the right
    // one.
    root.Write(std::string(kProduct) + "/Factory/Mono/.hidden", "x");
    root.Write(std::string(kProduct) + "/Factory/Mono/Thin", PresetBytes("Thin", "Mono"));
    // Without a featured list there is no bank search at all.
    EXPECT_EQ(FindDefault(root, "Mono"), "");

    // The list now exists, but its one item is of another bank. This is the case in which the
    // bank's own folder is searched.
    root.Write(std::string(kProduct) + "/" + kFeatured, Featured({"Veltrane V2/Factory/Stereo/W"}));
    EXPECT_EQ(FindDefault(root, "Mono"), "Veltrane V2/Factory/Mono/Thin");
    // There is no folder Factory/Factory under this root, so the search ends with an empty path.
    EXPECT_EQ(FindDefault(root, "Factory"), "");

    // The relative path is read under the root.
    JuceKestavoLib::PresetData preset;
    ASSERT_TRUE(LoadDefaultPresetFile(FindDefault(root, "Mono"), root.Path().string(), preset));
    EXPECT_EQ(preset.id.name, "Thin");
    EXPECT_FLOAT_EQ(preset.parameters.at("VcfCutoff"), 0.25f);
}

TEST(DefaultPresetSearchTest, TheUsersOwnDefaultWinsForEveryBank)
{
    Kestavo::TestSupport::TempFolder root;
    root.Write(std::string(kProduct) + "/" + kFeatured, Featured({"Veltrane V2/Factory/Mono/T"}));
    // This path does not depend on the temporary root, so the file has to be removed at the end or
    // it would win in the other tests too.
    const std::string user = JuceKestavoLib::GetDefaultPresetPath("");
    ASSERT_FALSE(user.empty());
    fs::create_directories(fs::path(user).parent_path());
    {
        std::ofstream(user, std::ios::binary) << PresetBytes("Mine", "User");
    }
    // The list has a Mono item that would fit two of these banks, yet the user's file must come
    // first for all three.
    for (const char* variant : {"", "Mono", "Stereo"})
    {
        EXPECT_EQ(FindDefault(root, variant), user) << variant;
    }
    JuceKestavoLib::PresetData preset;
    EXPECT_TRUE(LoadDefaultPresetFile(user, root.Path().string(), preset));
    EXPECT_EQ(preset.id.name, "Mine");
    fs::remove(user);
}

TEST(DefaultPresetSearchTest, BadListsAndFilesAreRefusedWithAReason)
{
    Kestavo::TestSupport::TempFolder root;
    Kestavo::TestSupport::LogCapture capture;
    JuceKestavoLib::PresetData preset;
    // A mark in the caller's preset, to show at the end that no failed load has changed it.
    preset.id.name = "kept";

    // A path that would leave the presets folder is passed over.
    root.Write(std::string(kProduct) + "/" + kFeatured,
               Featured({"Veltrane V2/Factory/Mono/../../../../outside"}));
    // Three folders down and four up ends one level above the root.
    EXPECT_EQ(FindDefault(root, ""), "");

    root.Write(std::string(kProduct) + "/" + kFeatured, Featured({nullptr}));
    // An item without a path throws, while a list that cannot be parsed, as below, just gives an
    // empty result. Callers have to expect both.
    EXPECT_THROW(FindDefault(root, ""), std::runtime_error);

    root.Write(std::string(kProduct) + "/" + kFeatured, "<rootnode><item path=");
    EXPECT_EQ(FindDefault(root, ""), "");

    EXPECT_FALSE(LoadDefaultPresetFile("", root.Path().string(), preset));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "Load default preset failed - init preset path empty"));
    EXPECT_FALSE(
        LoadDefaultPresetFile("Veltrane V2/Factory/Mono/None", root.Path().string(), preset));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error, "Load preset failed [File not found] "));
    // The file exists and begins like an archive but stops short, so opening it works and reading
    // it fails, which has its own message.
    root.Write("Veltrane V2/Factory/Mono/Broken", "22 serialization::archive 10 0 7");
    EXPECT_FALSE(
        LoadDefaultPresetFile("Veltrane V2/Factory/Mono/Broken", root.Path().string(), preset));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error, "Read preset failed : "));
    // After an empty path, a missing file and a broken one, the preset passed in still holds its
    // old content.
    EXPECT_EQ(preset.id.name, "kept");
}
} // namespace Kestavo::ZuzevuvEda
