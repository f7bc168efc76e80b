#pragma once

#include "Preset/IPresetManager.h"
#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "local_preset_reseter": writes the values of a small XML file (the local preset) into a fixed
// list of float parameters every time the preset manager makes a preset current, unless an
// enable parameter is off. Either every value is written or none; failures are logged in the
// category "LocalPresetReseter". @thread message
class LocalPresetReseter : public IParamAction, public JuceKestavoLib::IPresetManager::IListener
{
public:
    // "param" children with "name"; "path" (below the resources or the shared folder),
    // "path-shared", "reset-enable-param".
    static std::unique_ptr<LocalPresetReseter> Create(const XmlNode* element, std::string_view tag,
                                                      const ParamIdResolver& resolver,
                                                      IActionController& controller,
                                                      SShared& shared);

    ~LocalPresetReseter() override;

    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}

    void OnCurrentPresetChanged() override;

    // Reads the file and writes its values.
    void LoadLocalPreset();

    const std::string& GetPath() const { return mPath; }

    // Joins two path parts with a separator where neither brings one; backslashes become "/".
    static std::string JoinPath(const std::string& left, const std::string& right);

private:
    explicit LocalPresetReseter(IActionController& controller);

    IActionController& mController;
    std::vector<ParamId> mParamIds;
    std::string mPath;
    ParamId mEnableId = kNoParamId;
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
