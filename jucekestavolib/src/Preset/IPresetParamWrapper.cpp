#include "Preset/IPresetParamWrapper.h"

#include "Preset/PresetData.h"

namespace Kestavo::JuceKestavoLib
{
void IPresetParamWrapper::StampInstrumentVersions(PresetData& preset) const
{
    preset.id.instrumentVersion = GetInstrumentVersion(preset.id.instrumentId);
    if (preset.id.instrumentPart1 != 0)
    {
        preset.id.instrumentVersionPart1 = GetInstrumentVersion(preset.id.instrumentPart1);
    }
    if (preset.id.instrumentPart2 != 0)
    {
        preset.id.instrumentVersionPart2 = GetInstrumentVersion(preset.id.instrumentPart2);
    }
    for (PresetDataId& part : preset.children)
    {
        part.instrumentVersion = GetInstrumentVersion(part.instrumentId);
    }
}
} // namespace Kestavo::JuceKestavoLib
