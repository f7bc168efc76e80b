/*
 * Builds user interfaces whose widgets are bound to the basic parameter table, supplying the
 * controllers the base builder asks for. Living builders are counted under a mutex: the first sets
 * up the shared preset and MIDI managers, and the last releases them. The remaining methods look
 * parameters up in the table by name or write them to the log.
 */
#include "debug/BasicUIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "PresetBrowser/presetui/BasicPresetManager.h"
#include "basics/BasicParameterController.h"
#include "basics/BasicParametersDescriptors.h"
#include "basics/BasicPresetParamWrapper.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/frame/FrameWidgets.h"

#include <iomanip>
#include <locale>
#include <mutex>
#include <sstream>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
// Guards gLiving and also the set-up and release of the managers, so one builder cannot start
// while another is tearing them down.
std::mutex gLivingMutex;
int gLiving = 0;

/** Counts a new builder; the first one takes the shared managers. */
IPresetManager* AcquireManagers()
{
    std::lock_guard<std::mutex> lock(gLivingMutex);
    // The old count is tested, so only the step from 0 to 1 enters the block.
    if (gLiving++ == 0)
    {
        BasicMidiAssignmentManager::GetInstance();
        BasicPresetManager& presets = BasicPresetManager::GetInstance();
        // A wrapper that is already in place is kept; Install would replace it.
        if (presets.GetPresetParamWrapper() == nullptr)
        {
            BasicPresetParamWrapper::Install(presets);
        }
    }
    return &BasicPresetManager::GetInstance();
}

/** Uncounts a builder; the last one releases the shared managers. */
void ReleaseManagers()
{
    std::lock_guard<std::mutex> lock(gLivingMutex);
    // The new count is tested, so the step from 1 to 0 releases the managers, in the reverse order
    // of their set-up.
    if (--gLiving == 0)
    {
        BasicPresetManager::ReleaseInstance();
        BasicMidiAssignmentManager::ReleaseInstance();
    }
}
} // namespace

// The managers are acquired in the base initializer, before the UIBuilder constructor runs,
// because it takes pointers to them.
BasicUIBuilder::BasicUIBuilder(DeclarativeUI::SmartComponent* root)
    : UIBuilder(AcquireManagers(), &BasicMidiAssignmentManager::GetInstance(), root, 0)
{
    DeclarativeUI::CreatorCatalogue& catalogue = GetCreatorCatalogue();
    DeclarativeUI::RegisterDeclarativeUIWidgets(catalogue);
    RegisterFrameWidgets(catalogue);
    RegisterBasicWidgets(catalogue);
}

BasicUIBuilder::~BasicUIBuilder()
{
    ReleaseManagers();
}

int BasicUIBuilder::GetLivingCount()
{
    std::lock_guard<std::mutex> lock(gLivingMutex);
    return gLiving;
}

std::unique_ptr<DeclarativeUI::IParameterController>
BasicUIBuilder::CreateParameterController(uint32_t parameterId)
{
    // Without a listener the controller can read and write values, but its value text is empty
    // when the parameter has no value names.
    return std::make_unique<BasicParameterController>(static_cast<int32_t>(parameterId), nullptr);
}

std::unique_ptr<DeclarativeUI::IParameterController>
BasicUIBuilder::CreateParameterController(int32_t parameterId, DeclarativeUI::SmartComponent*,
                                          DeclarativeUI::IViewControlled* view)
{
    return std::make_unique<BasicParameterController>(parameterId, view);
}

void BasicUIBuilder::RebindParameterController(DeclarativeUI::IParameterController& controller,
                                               int32_t parameterId, DeclarativeUI::IViewControlled*)
{
    // A controller of another type is left as it is.
    if (auto* basic = dynamic_cast<BasicParameterController*>(&controller))
    {
        // Rebinding to the same id is skipped, which saves taking the listener out and adding it
        // again.
        if (basic->GetParamId() != parameterId)
        {
            basic->SetParamId(parameterId);
        }
    }
}

std::string BasicUIBuilder::FormatParameterLine(const std::string& name, uint32_t id, float value)
{
    std::ostringstream line;
    // The classic locale keeps the decimal point and leaves digits ungrouped, whatever the global
    // locale: 1000001 stays 1000001.
    line.imbue(std::locale::classic());
    // A width holds for one field only, so it is set again each time, while left alignment
    // persists. Widths are minimums: a seven-digit id is written whole and shifts the rest of the
    // line.
    line << std::left << "Param: " << std::setw(20) << name << " - Id:" << std::setw(6) << id
         << " - Val: " << std::setw(6) << value;
    return line.str();
}

void BasicUIBuilder::DumpParameterInfo(int32_t)
{
    const BasicParametersDescriptors& table = BasicParametersDescriptors::GetInstance();
    const uint32_t count = static_cast<uint32_t>(table.GetDescriptors().size());
    for (uint32_t id = 0; id < count; ++id)
    {
        const BasicParameterDescriptor& descriptor = table.Get(id);
        CLog::Log("gui", LogLevel::Notice,
                  FormatParameterLine(descriptor.mName, id, descriptor.mValue));
    }
}

int32_t BasicUIBuilder::GetParamIdFromName(const std::string&, const std::string& parameterName,
                                           bool&)
{
    // Names are compared exactly and in id order, so the lowest id wins when two descriptors share
    // a name.
    for (const auto& [id, descriptor] : BasicParametersDescriptors::GetInstance().GetDescriptors())
    {
        if (descriptor.mName == parameterName)
        {
            return static_cast<int32_t>(id);
        }
    }
    const std::string message = "Param not found: " + parameterName;
    CLog::Log("gui", LogLevel::Error, message);
    KESTAVO_THROW(message);
}
} // namespace Kestavo::JuceKestavoLib::Debug
