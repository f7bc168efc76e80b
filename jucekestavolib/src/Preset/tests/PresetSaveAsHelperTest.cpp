// The identity a save dialog saves under, outside and inside sound-design mode.
#include "Preset/PresetSaveAsHelper.h"

#include "LogCapture.h"
#include "Preset/IPresetManager.h"

#include <chrono>
#include <gtest/gtest.h>

namespace
{
using namespace Kestavo::JuceKestavoLib;
using Kestavo::LogLevel;

// Manager stub in which the sound-design answer is the one thing a test can vary; the other
// members do nothing or return a fixed value.
class ModeManager : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    bool IsSoundDesignMode() const override { return mSoundDesign; }

    bool mSoundDesign = false;
};

/** Answers every question with "go on". */
class Dialog : public PresetSaveAsHelper
{
public:
    using PresetSaveAsHelper::PresetSaveAsHelper;

    // False lets the save go on here, while the two Confirm methods need true for the same effect.
    bool RefuseInvalidSave(const PresetDataId&, std::int32_t) override { return false; }

    bool RefuseExistingPreset(const PresetDataId&) override { return false; }

    bool ConfirmFactoryOverwrite() override { return true; }

    bool ConfirmOverwrite(const PresetDataId&) override { return true; }
};

PresetDataId Source(bool factory)
{
    PresetDataId identity;
    identity.name = "Warm";
    identity.pack = "Pads";
    identity.isFactory = factory;
    // Differs from the pack, so a check can tell an original pack that was kept from one
    // overwritten with "Pads".
    identity.originalPackName = "kept";
    return identity;
}

std::uint64_t Now()
{
    // Whole seconds, cut downwards, so a build within the same second gives equal times and the
    // bounds on saveTime must be inclusive.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

TEST(PresetSaveAsHelperTest, AUserCopyOfAFactoryPresetRemembersWhereItCameFrom)
{
    ModeManager manager;
    const std::uint64_t before = Now();
    // A factory source moves its pack and name into the original fields.
    const PresetDataId saved = Dialog(&manager, Source(true)).BuildIdentityToSave();
    EXPECT_FALSE(saved.isFactory);
    EXPECT_TRUE(saved.originalFactory);
    EXPECT_EQ(saved.originalPackName, "Pads");
    EXPECT_EQ(saved.originalPresetName, "Warm");
    EXPECT_GE(saved.saveTime, before);
    EXPECT_LE(saved.saveTime, Now());

    // A user source keeps the original fields it already had: "kept" stays and the preset name
    // remains empty.
    const PresetDataId user = Dialog(&manager, Source(false)).BuildIdentityToSave();
    EXPECT_FALSE(user.isFactory);
    EXPECT_FALSE(user.originalFactory);
    EXPECT_EQ(user.originalPackName, "kept");
    EXPECT_EQ(user.originalPresetName, "");
}

TEST(PresetSaveAsHelperTest, InSoundDesignModeTheIdentityIsAFactoryOne)
{
    // Set up before the build, since the notice is logged while the identity is built.
    Kestavo::TestSupport::LogCapture capture;
    ModeManager manager;
    manager.mSoundDesign = true;
    const PresetDataId saved = Dialog(&manager, Source(false)).BuildIdentityToSave();
    EXPECT_TRUE(saved.isFactory);
    EXPECT_FALSE(saved.originalFactory);
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Notice, "Sound Design Mode : save into Factory"));
    // With no manager at all, the identity is built as outside sound-design mode, even from a
    // factory source.
    EXPECT_FALSE(Dialog(nullptr, Source(true)).BuildIdentityToSave().isFactory);
}
} // namespace
