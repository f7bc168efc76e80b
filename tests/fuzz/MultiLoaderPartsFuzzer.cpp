// The multi loader's parts: any bytes as a preset file, read by the real reader and made the
// current multi preset of a preset manager; the "presetmultiloader" widget (four rows of real
// preset loaders, buttons and group labels, built through the real UI builder) is told, groups
// its parts and paints. Whatever the parts (none, more than the rows, names that are no text),
// it ends with its groups within its rows.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FuzzSupport.h"
#include "PathTools.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"
#include "PresetBrowser/presetui/PresetWidgets.h"
#include "TestUiBuilder.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/frame/FrameWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
/** A manager whose current preset is whatever the input read as. */
class PartsManager : public PresetManagerBase
{
public:
    PartsManager()
        : PresetManagerBase(nullptr)
    {
    }

    // Takes a copy, so the caller can go on using its own preset. The mode is forced to multi
    // whatever the file says, and the part returns to 0 so that an index from an earlier input
    // does not carry over. No listener is told; the caller has to do that.
    void SetCurrent(PresetData preset)
    {
        mCurrentPreset = std::move(preset);
        mCurrentPreset.id.mode = PresetDataId::eMode_Multi;
        mCurrentPart = 0;
    }

    // Answers false for any request, so no part is ever put into a slot through this manager.
    bool LoadSinglePresetIntoSlot(const PresetDataId&, std::int32_t, std::int32_t) override
    {
        return false;
    }

    std::filesystem::path GetPresetsRoot() const override
    {
        return Veltrane::Fuzz::ScratchFolder() / "presets";
    }
};

// Being a component lets the builder place it in the tree, and being an IPresetSavePopup lets it
// stand in where a save popup is wanted; both calls do nothing, so no dialog opens during a run.
class SilentSavePopup : public DeclarativeUI::SmartComponent, public IPresetSavePopup
{
public:
    using SmartComponent::SmartComponent;

    void SetPresetToSave(const PresetDataId&, SavePopupListener*, std::int32_t) override {}

    void ShowSavePopup() override {}
};

// Builds the markup of rows 1 to 4, each part's title ending in its row number, such as
// PresetMultiLoader_Button_Single1. The number of rows must stay equal to nb-child="4" in the
// markup that encloses them.
std::string Rows()
{
    std::string xml;
    for (int n = 1; n <= 4; ++n)
    {
        const std::string k = std::to_string(n);
        // Row n sits at y = n * 30, so the rows start at 30, 60, 90 and 120 and the last ends at
        // 150, inside the loader's height of 200.
        xml += R"(<smartcomponent title="Row)" + k + R"(" x="0" y=")" + std::to_string(n * 30) +
               R"(" w="400" h="30">)";
        int x = 0;
        for (const char* stem : {"Single", "previous", "next", "save", "reset"})
        {
            xml += R"(<button title="PresetMultiLoader_Button_)" + std::string(stem) + k +
                   R"(" x=")" + std::to_string(x) + R"(" y="0" w="20" h="20"/>)";
            // Each button is 20 wide with a gap of 2, giving x = 0, 22, 44, 66 and 88. The last
            // ends at 108, clear of the group label at 120.
            x += 22;
        }
        xml += R"(<smartcomponent title="PresetMultiLoader_SC_Group)" + k +
               R"(" x="120" y="0" w="20" h="20"/>)";
        xml += R"(<presetloader title="PresetMultiLoader_Preset_Single)" + k +
               R"(" x="150" y="0" w="200" h="20" mode="single"/>)";
        xml += "</smartcomponent>";
    }
    return xml;
}

struct Process
{
    Process()
        : mBuilder(mRoot, nullptr, &mManager)
    {
        mRoot.setBounds(0, 0, 500, 400);
        mRoot.setVisible(true);
        RegisterPresetWidgets(mBuilder.GetCreatorCatalogue());
        RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
        RegisterBasicWidgets(mBuilder.GetCreatorCatalogue());
        // The tag has to be known before Build meets it in the markup below.
        mBuilder.AddFactory("preset-save-popup",
                            [](const XmlNode*, const std::string& name, DeclarativeUI::SShared&)
                            { return new SilentSavePopup(name); });
        mBuilder.Build(
            std::string("<gui>") +
            R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>)" +
            R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="10" h="10"/>)" +
            R"(<presetmultiloader title="Multi" x="0" y="0" w="450" h="200" nb-child="4" single-type="voice">)" +
            Rows() + "</presetmultiloader></gui>");
        mMulti = dynamic_cast<PresetMultiLoaderComponent*>(mBuilder.Find("Multi"));
        // The cast gives null if the title is not found or names another type. Checking once here
        // lets each input use the pointer without a test of its own.
        VELTRANE_FUZZ_CHECK(mMulti != nullptr);
    }

    // The order matters: the builder is constructed from the root and the manager's address, so
    // both come before it and are destroyed after it, and JUCE's initialiser encloses them all.
    juce::ScopedJuceInitialiser_GUI mGui;
    PartsManager mManager;
    DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder;
    PresetMultiLoaderComponent* mMulti = nullptr;
};

Process* gProcess = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    // The data root is redirected before Process is constructed, so that its manager and widgets
    // already start with the scratch folder.
    Veltrane::Fuzz::UseScratchDataRoot();
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Veltrane::Fuzz::WriteScratchFile("Multi", data, size);
    PresetData preset;
    // A file that does not read ends the run before the shared manager is touched, which then
    // keeps the preset of the last input that did read.
    if (!PresetData::ReadPresetFile(path, preset, PresetData::eRead_None))
        return 0;
    Process& process = *gProcess;
    process.mManager.SetCurrent(preset);
    // SetCurrent merely stores the preset, so the widget is told by hand, and after the store, so
    // that it finds the new parts.
    process.mMulti->OnCurrentPresetChanged();
    const std::vector<PresetDataId>& parts = preset.children;
    // Going up to 8 reports parts beyond the four rows too: a file with 6 parts gives indices 0 to
    // 5, of which 4 and 5 have no row. The limit also keeps a file with a great many parts from
    // making the run long.
    for (std::size_t part = 0; part < parts.size() && part < 8; ++part)
        process.mMulti->OnPresetPartChanged(parts[part], static_cast<std::int32_t>(part), 0);
    // A software image keeps the pixels in ordinary memory, so painting needs no window or native
    // drawing surface. It starts cleared, at the root's 500 by 400.
    juce::Image image(juce::Image::ARGB, process.mRoot.getWidth(), process.mRoot.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    // Paints the root and its visible children at once in this call, rather than waiting for a
    // repaint from the message loop.
    process.mRoot.paintEntireComponent(g, true);
    return 0;
}
