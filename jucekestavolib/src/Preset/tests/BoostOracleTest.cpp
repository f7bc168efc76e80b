// Debian's archive library is the independent reader of our archives: mirror types with the same
// class versions are read back with its text_iarchive and compared field by field.
#include "Preset/PresetArchive.h"
#include "Preset/PresetData.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <gtest/gtest.h>
#include <sstream>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// Field order and types are the layout itself: a text archive stores bare values without names, so
// a moved or retyped field would shift the reading of what follows it.
struct MirrorId
{
    std::string name;
    std::string pack;
    std::int32_t instrumentId = 0;
    std::string soundDesigner;
    std::string legacyType;
    std::vector<std::string> legacyCharacteristics;
    bool isFactory = false;
    bool isFavorite = false;
    std::string comment;
    std::uint64_t saveTime = 0;
    std::string instrumentVersion;
    // Kept as small numbers, which the library reads and writes as digits; ExpectSameId turns them
    // into bool by comparing with zero.
    unsigned char flagA = 0;
    unsigned char flagB = 0;
    unsigned char flagC = 0;
    std::int32_t mode = 0;
    std::int32_t variationIndex = 0;
    std::vector<std::int32_t> productIds;
    std::string note;
    std::map<std::string, std::string> metadata;

    // The & operator writes with a text_oarchive and reads with a text_iarchive, so this one
    // function serves both directions. The version goes unused because just the layout of class
    // version 7 is described.
    template <class Archive> void serialize(Archive& ar, unsigned /*version*/)
    {
        ar& name& pack& instrumentId& soundDesigner& legacyType& legacyCharacteristics;
        ar& isFactory& isFavorite& comment& saveTime& instrumentVersion;
        ar& flagA& flagB& flagC& mode& variationIndex& productIds& note& metadata;
    }
};

struct MirrorPreset
{
    MirrorId id;
    std::vector<MirrorId> children;
    // The outer index is the part, as in children; the inner lists may be empty or differ in
    // length.
    std::vector<std::vector<MirrorId>> childParts;
    std::map<std::string, float> parameters;
    std::map<std::string, std::string> stringParameters;

    template <class Archive> void serialize(Archive& ar, unsigned /*version*/)
    {
        ar& id& children& childParts& parameters& stringParameters;
    }
};

struct MirrorFactoryModified
{
    bool isFavorite = false;

    template <class Archive> void serialize(Archive& ar, unsigned /*version*/) { ar& isFavorite; }
};

struct MirrorFile
{
    std::string path;
    std::string data;

    template <class Archive> void serialize(Archive& ar, unsigned /*version*/) { ar& path& data; }
};
} // namespace

// The macro specialises a template of the boost::serialization namespace, so it has to stand at
// global scope, outside the unnamed namespace, and before the first archive operation on these
// types. text_oarchive also writes these numbers, which the last test needs.
BOOST_CLASS_VERSION(MirrorId, 7)
BOOST_CLASS_VERSION(MirrorPreset, 7)
BOOST_CLASS_VERSION(MirrorFactoryModified, 7)
BOOST_CLASS_VERSION(MirrorFile, 1)

namespace
{
// Mixes ordinary values with awkward ones: an empty string, a default child, an empty inner list,
// floats without a short decimal form and a string holding a null byte.
PresetData SamplePreset()
{
    PresetData preset;
    preset.id.name = "Glass Strings";
    preset.id.pack = "Ensembles";
    preset.id.instrumentId = 60;
    preset.id.soundDesigner = "Kestavo";
    preset.id.legacyCharacteristics = {"Bright", "Wide"};
    preset.id.isFactory = true;
    // An empty string is stored as length 0 and a separator with no bytes after it, so two spaces
    // follow the 0 and the reader must not lose count there.
    preset.id.comment = "";
    preset.id.saveTime = 1767225600;
    preset.id.flagB = true;
    preset.id.mode = 1;
    preset.id.variationIndex = 3;
    preset.id.productIds = {5, 6};
    preset.id.metadata = {{"Custom", "x y"}};
    // The mirror has no members for these typed values. Saving turns them into metadata text,
    // where the first test looks for them.
    preset.id.instrumentPart1 = 12;
    preset.id.instrumentVersionPart1 = "2.0";
    preset.id.characteristics = {{"Mood", {"Dark"}}};
    PresetDataId child;
    child.name = "Part";
    child.instrumentId = 12;
    child.legacyCharacteristics = {"Soft"};
    child.type = "Pad";
    preset.children = {child, PresetDataId()};
    preset.childParts = {{child}, {}};
    preset.parameters = {{"A", 0.5f}, {"B", 1.0f / 3.0f}, {"Tiny", 0.00001f}};
    // The explicit length 5 keeps the null byte; without it the string would end after a. The null
    // and the space show that strings are read by length and not up to a separator.
    preset.stringParameters = {{"S", std::string("a\0b c", 5)}};
    return preset;
}

// Call this after the preset was saved: saving rebuilds id.metadata from the typed members, and
// the last check compares that rebuilt map.
void ExpectSameId(const MirrorId& mirror, const PresetDataId& id)
{
    EXPECT_EQ(mirror.name, id.name);
    EXPECT_EQ(mirror.pack, id.pack);
    EXPECT_EQ(mirror.instrumentId, id.instrumentId);
    EXPECT_EQ(mirror.soundDesigner, id.soundDesigner);
    EXPECT_EQ(mirror.legacyType, id.legacyType);
    EXPECT_EQ(mirror.legacyCharacteristics, id.legacyCharacteristics);
    EXPECT_EQ(mirror.isFactory, id.isFactory);
    EXPECT_EQ(mirror.isFavorite, id.isFavorite);
    EXPECT_EQ(mirror.comment, id.comment);
    EXPECT_EQ(mirror.saveTime, id.saveTime);
    EXPECT_EQ(mirror.instrumentVersion, id.instrumentVersion);
    EXPECT_EQ(mirror.flagA != 0, id.flagA);
    EXPECT_EQ(mirror.flagB != 0, id.flagB);
    EXPECT_EQ(mirror.flagC != 0, id.flagC);
    EXPECT_EQ(mirror.mode, id.mode);
    EXPECT_EQ(mirror.variationIndex, id.variationIndex);
    EXPECT_EQ(mirror.productIds, id.productIds);
    EXPECT_EQ(mirror.note, id.note);
    EXPECT_EQ(mirror.metadata, id.metadata);
}
} // namespace

TEST(BoostOracleTest, TextIarchiveReadsOurPresetArchive)
{
    // Not const, because saving also updates the object; the checks below compare with the updated
    // state.
    PresetData preset = SamplePreset();
    std::ostringstream out;
    preset.SaveToArchiveStream(out);

    std::istringstream in(out.str());
    MirrorPreset mirror;
    {
        // The constructor already reads the signature and library version, so a bad header of ours
        // would throw here, before the first field.
        boost::archive::text_iarchive archive(in);
        archive >> mirror;
    }
    ExpectSameId(mirror.id, preset.id);
    EXPECT_EQ(mirror.id.metadata.at("InstrumentPart1"), "12");
    EXPECT_EQ(mirror.id.metadata.at("Characteristics"), "Mood,Dark;");
    // ASSERT stops the test here when the size is wrong, since the next lines index into the
    // vector.
    ASSERT_EQ(mirror.children.size(), 2u);
    ExpectSameId(mirror.children[0], preset.children[0]);
    ExpectSameId(mirror.children[1], preset.children[1]);
    ASSERT_EQ(mirror.childParts.size(), 2u);
    ASSERT_EQ(mirror.childParts[0].size(), 1u);
    ExpectSameId(mirror.childParts[0][0], preset.childParts[0][0]);
    EXPECT_TRUE(mirror.childParts[1].empty());
    // Exact float comparison works because the digits written for these values, such as 0.33333334
    // for a third, parse back to the same float.
    EXPECT_EQ(mirror.parameters, preset.parameters);
    EXPECT_EQ(mirror.stringParameters, preset.stringParameters);
}

TEST(BoostOracleTest, TextIarchiveReadsOurSideFileAndFileList)
{
    std::ostringstream side;
    PresetArchive::WriteFactoryModified(side, PresetDataFactoryModified{true});
    std::istringstream sideIn(side.str());
    MirrorFactoryModified favourite;
    {
        boost::archive::text_iarchive archive(sideIn);
        archive >> favourite;
    }
    EXPECT_TRUE(favourite.isFavorite);

    std::ostringstream list;
    // The backslash is expected back as a slash, and the three null bytes must survive as data of
    // length 3.
    PresetArchive::WriteFileList(list, {{"a\\b.wav", "xyz"}, {"c.txt", std::string(3, '\0')}});
    std::istringstream listIn(list.str());
    std::vector<MirrorFile> files;
    {
        boost::archive::text_iarchive archive(listIn);
        archive >> files;
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "a/b.wav");
    EXPECT_EQ(files[0].data, "xyz");
    EXPECT_EQ(files[1].data, std::string(3, '\0'));
}

TEST(BoostOracleTest, WeReadWhatTheLibraryWritesOnceItsHeaderNamesVersionTen)
{
    MirrorPreset mirror;
    mirror.id.name = "From Boost";
    mirror.id.legacyType = "Bass";
    mirror.id.variationIndex = -1;
    // HardwareVersion is text in the archive but an integer in PresetDataId, so loading has to
    // convert "3" to 3 as well as copy Artist.
    mirror.id.metadata = {{"Artist", "Someone"}, {"HardwareVersion", "3"}};
    mirror.children.resize(1);
    mirror.children[0].name = "Child";
    mirror.childParts.resize(1);
    mirror.parameters = {{"Third", 1.0f / 3.0f}, {"Small", 1e-7f}};
    mirror.stringParameters = {{"K", "V"}};
    std::ostringstream out;
    {
        // The inner scope destroys the archive before the text is taken, because its destructor
        // finishes the output.
        boost::archive::text_oarchive archive(out);
        archive << mirror;
    }
    std::string text = out.str();
    // The searched text is 23 characters long, so this is the start of the library version. With a
    // header of "22 serialization::archive 19 0", it is offset 26, and the two characters up to
    // the next space become 10. Our reader rejects other header versions, such as 11.
    const std::size_t version = text.find("serialization::archive ") + 23;
    text.replace(version, text.find(' ', version) - version, "10");

    std::istringstream in(text);
    PresetData preset;
    preset.LoadFromArchiveStream(in);
    EXPECT_EQ(preset.id.name, "From Boost");
    EXPECT_EQ(preset.id.artist, "Someone");
    EXPECT_EQ(preset.id.hardwareVersion, 3);
    ASSERT_EQ(preset.children.size(), 1u);
    EXPECT_EQ(preset.children[0].name, "Child");
    EXPECT_EQ(preset.parameters.at("Third"), 1.0f / 3.0f);
    EXPECT_EQ(preset.parameters.at("Small"), 1e-7f);
    EXPECT_EQ(preset.stringParameters.at("K"), "V");
}
