/*
 * Checks how the builder lists the skins in gui_xml/skins and how it picks the value of the
 * __SKIN__ constant. A stored slot value wins over the default in the main file's constants, and
 * the name of a subskin selects the skin that declares it. Tests write the stored value straight
 * into the fake preset map, then call LoadSkins or run a full build, and read the constant back.
 */
#include "BuilderTestSupport.h"

namespace Kestavo::BuilderTest
{
namespace
{
class SkinsTest : public BuilderFixture
{
protected:
    // Of the six entries only dark and light count as skins. dark_extra is a subskin of dark,
    // upper.XML has its extension in capitals, newer.xml declares syntax version 2 and folder.xml
    // is a directory.
    void WriteSkins()
    {
        Write("gui_xml/skins/dark.xml", R"(<skin_root><skin display-name="Dark Night">
            <subskin filename="dark_extra"/></skin></skin_root>)");
        Write("gui_xml/skins/light.xml", "<skin_root/>");
        Write("gui_xml/skins/dark_extra.xml", "<skin_root/>");
        Write("gui_xml/skins/upper.XML", "<skin_root/>");
        Write("gui_xml/skins/newer.xml", R"(<skin_root syntax_version="2"/>)");
        std::filesystem::create_directories(mTemp.Path() / "resources/gui_xml/skins/folder.xml");
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const UIBuilder::SkinRecord& skin : Builder().GetSkins())
        {
            names.push_back(skin.mName + "/" + skin.mDisplayName + "/" + skin.mSubskin);
        }
        return names;
    }

    // Null means that the constant does not exist, which differs from an empty value. The pointer
    // leads into the constants, so it is fetched again after each load.
    const std::string* Skin()
    {
        const auto& constants = Builder().GetShared().GetStringConstants();
        const auto found = constants.find("__SKIN__");
        return found != constants.end() ? &found->second : nullptr;
    }
};

TEST_F(SkinsTest, ListsSkinsWithoutSubskinsAndOtherFiles)
{
    WriteSkins();
    Builder().LoadSkins();
    // Without a display-name the file name is used, and without a subskin the last part is empty:
    // "light/light/". The order is compared too.
    EXPECT_EQ(Names(), (std::vector<std::string>{"dark/Dark Night/dark_extra", "light/light/"}));
    // Nothing stored: no "__SKIN__".
    EXPECT_EQ(Skin(), nullptr);
    EXPECT_EQ(Builder().GetCurrentSkin(), "");
}

TEST_F(SkinsTest, NoSkinsFolder)
{
    TestSupport::LogCapture capture;
    // A value from before the load must be removed when there are no skins, not kept.
    Builder().GetShared().SetStringConstant("__SKIN__", "old");
    Builder().LoadSkins();
    EXPECT_TRUE(Builder().GetSkins().empty());
    EXPECT_EQ(Skin(), nullptr);
    EXPECT_FALSE(capture.Contains("Found skin folder: "));
}

TEST_F(SkinsTest, StoredValueSelectsTheSkin)
{
    WriteSkins();
    const std::pair<const char*, const char*> cases[] = {
        {"light", "light"},
        {"dark", "dark"},
        {"dark_extra", "dark"},
    };
    for (const auto& [stored, skin] : cases)
    {
        // One builder loads all three in turn, so each result has to replace the one before. The
        // third name is a subskin and gives its skin, dark.
        mPresets.mSlotValues[{"__SKIN__", 0}] = stored;
        Builder().LoadSkins();
        ASSERT_NE(Skin(), nullptr) << stored;
        EXPECT_EQ(*Skin(), skin) << stored;
        EXPECT_EQ(Builder().GetCurrentSkin(), skin);
    }
}

TEST_F(SkinsTest, UnknownStoredValue)
{
    WriteSkins();
    mPresets.mSlotValues[{"__SKIN__", 0}] = "../x";
    EXPECT_TRUE(StartsWith(ErrorOf([&] { Builder().LoadSkins(); }),
                           "[UIBuilder] Default value for __SKIN__ macro is not a valid skin "
                           "(../x)"));
    // A secondary slot uses the only skin there is, or none.
    MakeBuilder(1);
    Builder().LoadSkins();
    // Two skins are listed, so there is no single choice: the constant exists but is empty. Once
    // light.xml is removed, dark is the only skin left and is taken.
    EXPECT_EQ(*Skin(), "");
    std::filesystem::remove(mTemp.Path() / "resources/gui_xml/skins/light.xml");
    Builder().LoadSkins();
    EXPECT_EQ(*Skin(), "dark");
}

TEST_F(SkinsTest, SkinConstantReachesTheBuild)
{
    WriteSkins();
    Write("gui_xml/dark_parts.xml", R"(<root><components><label title="darklabel"@/>
        </components></root>)");
    mPresets.mSlotValues[{"__SKIN__", 0}] = "dark_extra";
    // The stored subskin is turned into dark before the name is expanded, so
    // gui_xml/__SKIN___parts.xml becomes gui_xml/dark_parts.xml. The third underscore after SKIN
    // belongs to the file name.
    ASSERT_TRUE(Build(R"(<root><components>
        <xmlfile_component title="P" filename="gui_xml/__SKIN___parts.xml"/></components></root>)"))
        << Builder().GetErrorText();
    EXPECT_NE(Find("darklabel"), nullptr);
}

TEST_F(SkinsTest, DefaultSkinOfTheConstants)
{
    WriteSkins();
    const std::string gui = R"(<root><constants><string name="__SKIN__" value="light"/>
        </constants><components/></root>)";
    // Nothing is stored yet, so the default of the constants is used.
    ASSERT_TRUE(Build(gui)) << Builder().GetErrorText();
    EXPECT_EQ(*Skin(), "light");
    // Stored for the main slot once, with notification.
    EXPECT_EQ((mPresets.mSlotValues[{"__SKIN__", 0}]), "light");
    EXPECT_EQ(mPresets.mNotifiedSlotValues, 1);
    // A stored value wins over the default and is not overwritten.
    mPresets.mSlotValues[{"__SKIN__", 0}] = "dark";
    ASSERT_TRUE(Build(gui)) << Builder().GetErrorText();
    EXPECT_EQ(*Skin(), "dark");
    // Still 1: the direct write into the map is not counted, and the second build stored nothing.
    EXPECT_EQ(mPresets.mNotifiedSlotValues, 1);
    // A secondary slot never stores it.
    mPresets.mSlotValues.clear();
    MakeBuilder(1);
    ASSERT_TRUE(Build(gui)) << Builder().GetErrorText();
    EXPECT_EQ(*Skin(), "light");
    // The map was cleared before this build, so being empty now shows that nothing was stored for
    // either slot.
    EXPECT_TRUE(mPresets.mSlotValues.empty());
    // A default that names no skin fails.
    EXPECT_FALSE(Build(R"(<root><constants><string name="__SKIN__" value="none"/>
        </constants><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find(
                  "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (none)"),
              std::string::npos);
}
} // namespace
} // namespace Kestavo::BuilderTest
