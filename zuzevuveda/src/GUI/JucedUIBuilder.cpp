/*
 * Ties the declarative UI builder to one instrument slot: widgets get parameter controllers bound
 * to the parameter manager, parameter names and sample folders are resolved through the action
 * controller, and plugin-specific tags are built by registered factories. The slot index from the
 * base builder drives most lookups; a negative one means no slot and gives empty results.
 * Parameter ids are global: a table index, plus a bit for internal parameters, plus an offset per
 * slot. Factories have to be set before the XML that uses their tags is built, since a tag without
 * one yields no component.
 */
#include "GUI/JucedUIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "GUI/JucedGuiParamController.h"
#include "Params/IParamManager.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Preset/ISampleMissingPopup.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "actions/AccessibilityLayersManager.h"
#include "actions/IActionController.h"

#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kParamSelectorTag = "param-selector";
constexpr const char* kMacroContentPanelTag = "macro-content-panel";
constexpr const char* kMidiHelperMark = "MIDI CC helper ";
// Distance between the id ranges of neighbouring slots: slot 0 starts at 0, slot 3 at 3000000.
constexpr uint32_t kSlotStride = 1000000;
// Marks an id from the internal table. It is OR-ed into the index before the slot offset is added,
// and it is the top bit, so such ids become negative once cast to int32_t.
constexpr uint32_t kInternalBit = 0x80000000u;

// std::left stays set on the stream while std::setw affects only the next item, hence the repeated
// widths. Names longer than 20 characters are not cut, they just push the columns right. Internal
// ids print as negative numbers: index 3 appears as -2147483645.
void WriteParameterLine(std::ostream& out, const ParameterDescriptors& descriptor, int32_t id,
                        float value)
{
    out << std::left << "Param: " << std::setw(20) << descriptor.name << " - Id:" << std::setw(20)
        << id << " - Val: " << std::setw(20) << value << '\n';
    for (const std::string& item : descriptor.GetItemList().mTexts)
    {
        out << " ---- " << item << "\n";
    }
}
} // namespace

JucedUIBuilder::JucedUIBuilder(JuceKestavoLib::IPresetManager* presetManager,
                               JuceKestavoLib::IMidiAssignmentManager* midiAssignmentManager,
                               JuceKestavoLib::DeclarativeUI::SmartComponent* rootComponent,
                               int32_t slotIndex, IParamManager& paramManager,
                               IActionController& controller, ParamMappingMgr* mapping)
    : UIBuilder(presetManager, midiAssignmentManager, rootComponent, slotIndex)
    , mParamManager(paramManager)
    , mController(controller)
    , mMapping(mapping)
{
    RegisterWidgetLibraries(GetCreatorCatalogue());
    // The declared focus order, Tab navigation and shortcut keys of the editor.
    SetAccessibilityLayers(std::make_unique<JuceKestavoLib::AccessibilityLayersManager>());
}

JucedUIBuilder::~JucedUIBuilder() = default;

// Without a popup nothing is registered and no manager is refreshed. Null entries are skipped.
void JucedUIBuilder::RegisterSamplesManagers(
    const std::vector<JuceKestavoLib::ISamplesManager*>& managers)
{
    JuceKestavoLib::ISampleMissingPopup* popup = GetSampleMissingPopup();
    if (popup == nullptr)
    {
        return;
    }
    for (JuceKestavoLib::ISamplesManager* manager : managers)
    {
        if (manager == nullptr)
        {
            continue;
        }
        popup->RegisterManager(manager);
        // Caught per manager, so one failing refresh doesn't keep the remaining managers from
        // being registered and refreshed. The failing one stays registered.
        try
        {
            manager->RefreshAllSamples();
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Error,
                      "[SampleMissingPopup] a samples manager's refresh "
                      "failed: ",
                      error.what());
        }
    }
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
JucedUIBuilder::CreateParameterController(uint32_t parameterId)
{
    return CreateParameterController(static_cast<int32_t>(parameterId), nullptr, nullptr);
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
JucedUIBuilder::CreateParameterController(int32_t parameterId,
                                          JuceKestavoLib::DeclarativeUI::SmartComponent* owner,
                                          JuceKestavoLib::DeclarativeUI::IViewControlled* view)
{
    const auto id = static_cast<ParamId>(parameterId);
    // The controller refers to its descriptor by pointer, so the descriptor handed over here has
    // to stay valid until the controller is rebound or destroyed.
    return std::make_unique<JucedGuiParamController>(
        mParamManager, id, owner, view, mParamManager.GetParamDescriptor(id), mMapping);
}

std::string JucedUIBuilder::GetSamplesFolder() const
{
    return GetSlotIndex() >= 0 ? mController.GetSamplesFolder(static_cast<uint32_t>(GetSlotIndex()))
                               : std::string();
}

bool JucedUIBuilder::ParameterExists(uint32_t parameterId) const
{
    return mParamManager.FindParamOrNull(static_cast<ParamId>(parameterId)) != nullptr;
}

// Both bounds are inclusive and are compared with global ids, slot offset included. A descriptor
// alone isn't enough: an id is returned only if the manager holds that parameter too.
std::vector<uint32_t> JucedUIBuilder::ExistingParameterIds(uint32_t first, uint32_t last) const
{
    std::vector<uint32_t> ids;
    const int32_t slot = GetSlotIndex();
    const InstrumentParamDesc* descriptions =
        slot >= 0 ? FindInstrumentParamDesc(static_cast<int32_t>(
                        mController.GetSlotInstrumentId(static_cast<uint32_t>(slot))))
                  : nullptr;
    if (descriptions == nullptr)
    {
        return ids;
    }
    const uint32_t slotBase = slot > 0 ? static_cast<uint32_t>(slot) * kSlotStride : 0;
    const auto collect = [&](size_t count, uint32_t bit)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // For slot 2 and index 5 this gives 2000005 in the host run and 0x80000005 + 2000000
            // in the internal run.
            const uint32_t id = (static_cast<uint32_t>(i) | bit) + slotBase;
            if (id >= first && id <= last && ParameterExists(id))
            {
                ids.push_back(id);
            }
        }
    };
    // Host ids lie below the internal bit, so the two runs come out in ascending order.
    collect(descriptions->GetVstDescriptors().size(), 0);
    collect(descriptions->GetInternalDescriptors().size(), kInternalBit);
    return ids;
}

// A controller of another type is left untouched. The view argument is ignored, so rebinding
// changes the parameter but not the widget.
void JucedUIBuilder::RebindParameterController(
    JuceKestavoLib::DeclarativeUI::IParameterController& controller, int32_t parameterId,
    JuceKestavoLib::DeclarativeUI::IViewControlled*)
{
    auto* juced = dynamic_cast<JucedGuiParamController*>(&controller);
    if (juced == nullptr)
    {
        return;
    }
    const auto id = static_cast<ParamId>(parameterId);
    juced->Rebind(id, mParamManager.GetParamDescriptor(id));
}

// isInternal is written only on success with the strict option set; otherwise the caller's value
// stays.
int32_t JucedUIBuilder::GetParamIdFromName(const std::string& componentName,
                                           const std::string& parameterName, bool& isInternal)
{
    const int32_t slot = GetSlotIndex();
    const ParamId id =
        slot >= 0 ? mController.ResolveParamName(static_cast<uint32_t>(slot), parameterName)
                  : kNoParamId;
    if (id != kNoParamId)
    {
        if ((GetBuildOptions() & kOptionStrictParamNames) != 0)
        {
            isInternal = (id & kInternalBit) != 0;
        }
        return static_cast<int32_t>(id);
    }
    if ((GetBuildOptions() & kOptionStrictParamNames) != 0)
    {
        // Nothing was resolved, so the word Internal or Vst comes from the value the caller passed
        // in.
        KESTAVO_THROW(std::string(isInternal ? "Internal" : "Vst") + " Parameter (name:" +
                      parameterName + ",idx:-1) not defined for component " + componentName);
    }
    CLog::Log(kGui, LogLevel::Warning, "Parameter (name:", parameterName,
              ") not defined for component ", componentName);
    return -1;
}

// Does nothing if the desktop folder can't be determined; a file that fails to open is not
// reported to the caller either.
void JucedUIBuilder::DumpParameterInfo(int32_t includeMidiHelpers)
{
    std::string desktop;
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
    {
        return;
    }
    DumpParameterInfoTo(desktop + "/param.txt", includeMidiHelpers != 0);
}

// An existing file is overwritten. False means only that the file couldn't be opened; without a
// slot or known instrument the result is an empty file and true.
bool JucedUIBuilder::DumpParameterInfoTo(const std::string& path, bool includeMidiHelpers)
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out)
    {
        return false;
    }
    // A new stream takes the global locale, which could write 1000 as 1,000 or use a decimal
    // comma; the classic locale keeps the dump the same on every system.
    out.imbue(std::locale::classic());
    CLog::Log(kGui, LogLevel::Info, "Parameters Infos dump to ", path);
    const int32_t slot = GetSlotIndex();
    const uint32_t slotBase = slot > 0 ? static_cast<uint32_t>(slot) * kSlotStride : 0;
    const InstrumentParamDesc* descriptions =
        slot >= 0 ? FindInstrumentParamDesc(static_cast<int32_t>(
                        mController.GetSlotInstrumentId(static_cast<uint32_t>(slot))))
                  : nullptr;
    if (descriptions != nullptr)
    {
        const auto& hosted = descriptions->GetVstDescriptors();
        for (size_t i = 0; i < hosted.size(); ++i)
        {
            if (!includeMidiHelpers && hosted[i].name.find(kMidiHelperMark) != std::string::npos)
            {
                continue;
            }
            const auto index = static_cast<uint32_t>(i);
            // The printed id leaves out the slot offset while the value is read with it: index 7
            // in slot 1 prints 7 but reads parameter 1000007.
            WriteParameterLine(out, hosted[i], static_cast<int32_t>(index),
                               mController.GetParamValue(index + slotBase));
        }
        const auto& internal = descriptions->GetInternalDescriptors();
        for (size_t i = 0; i < internal.size(); ++i)
        {
            const uint32_t index = static_cast<uint32_t>(i) | kInternalBit;
            WriteParameterLine(out, internal[i], static_cast<int32_t>(index),
                               mController.GetParamValue(index + slotBase));
        }
    }
    CLog::Log(kGui, LogLevel::Notice, "Parameters Infos Done");
    return true;
}

// Storing needs the whole chain of preset manager, browser controller and store controller; a
// missing link disables it.
bool JucedUIBuilder::IsStoreEnabled() const
{
    const JuceKestavoLib::IPresetManager* manager = GetPresetManager();
    const JuceKestavoLib::PresetBrowserController* browser =
        manager != nullptr ? manager->GetPresetBrowserController() : nullptr;
    return browser != nullptr && browser->GetStoreController() != nullptr;
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>
JucedUIBuilder::CreatePluginComponent(const XmlNode* node, const std::string& name)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    // Built from pointer and length, so the name needs no terminating zero.
    const std::string tag(node->name(), node->name_size());
    const auto found = mPluginFactories.find(tag);
    // A tag registered with an empty factory counts as having none.
    if (found != mPluginFactories.end() && found->second)
    {
        try
        {
            return found->second(node, name, mMapping);
        }
        catch (const CException& error)
        {
            CLog::Log(kGui, LogLevel::Error, "[XML] ", tag, " title = ", name,
                      " not built: ", error.what());
            // Null is also returned for a tag without a factory, so this call is what sets a
            // failed build apart. Exceptions other than CException pass through to the caller.
            RefuseComponent();
        }
    }
    return nullptr;
}

// Any tag but the two above is refused and not stored. Setting a tag again replaces its earlier
// factory.
bool JucedUIBuilder::SetPluginComponentFactory(const std::string& tag,
                                               PluginComponentFactory factory)
{
    if (tag != kParamSelectorTag && tag != kMacroContentPanelTag)
    {
        return false;
    }
    mPluginFactories[tag] = std::move(factory);
    return true;
}
} // namespace Kestavo::ZuzevuvEda
