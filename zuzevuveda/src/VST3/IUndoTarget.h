#pragma once

#include "Macros/IUndoHistory.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * What the undoable changes need of the controller and its preset manager to replay themselves.
 * @thread message
 */
class IUndoTarget
{
public:
    virtual ~IUndoTarget() = default;

    // Parameter edits, as the controller's parameter manager takes them.
    virtual void BeginEdit(int32_t source, ParamId id) = 0;
    virtual void SetParamValue(int32_t source, ParamId id, const ParamValue& value) = 0;
    virtual void EndEdit(int32_t source, ParamId id) = 0;

    virtual const ParameterDescriptors& GetParamDescriptor(ParamId id) const = 0;
    /** The parameter's name as its interface gives it. */
    virtual std::string GetParamName(ParamId id) const = 0;
    /** A host parameter's own text for a normalized value, without unit. */
    virtual std::string GetHostParamText(ParamId id, float value) const = 0;
    /** The unit the host parameter shows (empty: none). */
    virtual std::string GetHostParamUnit(ParamId id) const = 0;

    // The preset side; without a preset manager HasPresetManager is false and the rest unused.
    virtual bool HasPresetManager() const = 0;
    virtual void MarkCurrentPresetModified() = 0;
    /** Writes the data to the preset manager's temporary preset file and gives its path. */
    virtual std::string WriteTemporaryPresetFile(const JuceKestavoLib::PresetData& data) = 0;
    virtual void DeleteTemporaryPresetFile() = 0;
    virtual bool HasBrowserController() const = 0;
    /** The browser controller loads a preset file as a user's load would; the file is a
        stand-in whose preset keeps the identity it holds and becomes current under
        `currentPath` (empty: the place that identity names). */
    virtual void LoadPresetFromPath(const std::string& path, const std::string& currentPath) = 0;

    // A macro destination's range (without a mapping manager nothing happens).
    /** Reads the current values of the destination's parameters and its target's base value. */
    virtual void ReadMappingRange(MappingRangeValues& /*values*/) const {}

    /** Puts the destination back as the values say. */
    virtual void RestoreMappingRange(const MappingRangeValues& /*values*/) {}
};
} // namespace Kestavo::ZuzevuvEda
