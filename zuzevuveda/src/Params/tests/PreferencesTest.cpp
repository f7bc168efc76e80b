#include "Params/Preferences.h"

#include <gtest/gtest.h>

using Kestavo::Preferences;

namespace
{
TEST(PreferencesTest, SettersReplaceOrAppendByName)
{
    Preferences preferences;
    preferences.SetFloatValue("Volume", 0.5f);
    preferences.SetFloatValue("Tune", 0.25f);
    preferences.SetFloatValue("Volume", 0.75f);
    ASSERT_EQ(preferences.GetFloatValues().size(), 2u);
    EXPECT_EQ(preferences.GetFloatValues()[0].first, "Volume");
    EXPECT_EQ(preferences.GetFloatValue("Volume"), 0.75f);
    EXPECT_FALSE(preferences.GetFloatValue("Missing").has_value());

    const uint8_t bytes[3] = {1, 2, 3};
    preferences.SetDataValue("Blob", bytes, 3);
    preferences.SetDataValue("Blob", nullptr, 2);
    ASSERT_EQ(preferences.GetDataValues().size(), 1u);
    EXPECT_EQ(*preferences.GetDataValue("Blob"), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(preferences.GetDataValue("None"), nullptr);
}

TEST(PreferencesTest, FilePathIsInTheTmpFolderBesideTheBasePath)
{
    Preferences preferences;
    preferences.SetFilePath("/home/user/.local/share/Kestavo/Veltrane/plugin.xml");
    EXPECT_EQ(preferences.GetFilePath(),
              "/home/user/.local/share/Kestavo/Veltrane/tmp/plugin.pref.xml");
}
} // namespace
