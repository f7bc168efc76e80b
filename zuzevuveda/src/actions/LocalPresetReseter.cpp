/*
 * Applies a small preset file to a fixed list of float parameters when a preset becomes current.
 * Create resolves the parameter names, builds the file path and registers the object with the
 * preset manager; from then on OnCurrentPresetChanged decides whether LoadLocalPreset runs. The
 * order of the "param" children matters, because the values of the file are matched to mParamIds
 * by position. The destructor takes the object off the preset manager, which therefore has to
 * outlive it.
 */
#include "actions/LocalPresetReseter.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Params/ParamLog.h"
#include "PathTools.h"
#include "Preset/LocalPresetFile.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
constexpr const char* kReseterCategory = "LocalPresetReseter";
}

// "a" and "b" give "a/b", while a left part ending in ":" gets no slash. An empty part adds no
// separator, and separators on both sides both stay, so "a/" and "/b" give "a//b".
std::string LocalPresetReseter::JoinPath(const std::string& left, const std::string& right)
{
    std::string joined = left;
    if (!right.empty())
    {
        const bool leftEnds =
            !left.empty() && (left.back() == ':' || left.back() == '/' || left.back() == '\\');
        const bool rightStarts = right.front() == '/' || right.front() == '\\';
        if (!left.empty() && !leftEnds && !rightStarts)
        {
            joined += '/';
        }
        joined += right;
    }
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

std::unique_ptr<LocalPresetReseter> LocalPresetReseter::Create(const XmlNode* element,
                                                               std::string_view tag,
                                                               const ParamIdResolver& resolver,
                                                               IActionController& controller,
                                                               SShared& shared)
{
    // make_unique cannot reach the private constructor. Registration comes last in this function,
    // so a throw in between frees an object that no listener list knows yet.
    std::unique_ptr<LocalPresetReseter> reseter(new LocalPresetReseter(controller));
    BuildArrayNodes(
        element, shared, "param",
        [&](const XmlNode* param)
        {
            const std::string name = ActionFileParsingHelper::ReadRequired(param, "name", shared);
            const ParamId id = resolver(name);
            if (id == kNoParamId)
            {
                KESTAVO_THROW("[LocalPresetReseter] preset parameter not found: " + name);
            }
            if (controller.GetParamDescriptor(id).mDefaultValue.IsData())
            {
                KESTAVO_THROW("[LocalPresetReseter] preset parameters must be floats: " + name);
            }
            reseter->mParamIds.push_back(id);
        },
        BuildArrayOption::kNumericAsDouble);
    const bool pathShared =
        ActionFileParsingHelper::ReadBool(element, "path-shared", shared, false);
    const std::string path = ActionFileParsingHelper::ReadRequired(element, "path", shared, tag);
    if (pathShared)
    {
        const std::string instrument = JuceKestavoLib::GetInstrumentName(
            controller.GetSlotInstrumentId(shared.GetSlotIndex()), true);
        reseter->mPath =
            JoinPath(JoinPath(Resources::GetInstance().GetSharedFolder(), instrument), path);
    }
    else
    {
        reseter->mPath =
            JoinPath(JoinPath(GetFolderOfPath(shared.GetResourcesFolder()), "resources"), path);
    }
    reseter->mEnableId =
        ActionFileParsingHelper::ReadParamId(element, "reset-enable-param", resolver, shared, tag);
    reseter->mPresetManager = controller.GetPresetManager();
    // The manager is null while the controller initialises. The object is then not told about
    // preset changes, and the destructor has nothing to unregister.
    if (reseter->mPresetManager != nullptr)
    {
        reseter->mPresetManager->AddListener(reseter.get());
    }
    return reseter;
}

LocalPresetReseter::LocalPresetReseter(IActionController& controller)
    : mController(controller)
{
}

LocalPresetReseter::~LocalPresetReseter()
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

void LocalPresetReseter::OnCurrentPresetChanged()
{
    // Once the controller is initialised, a restore keeps its own values, which loading the file
    // would overwrite. Before that, the file is loaded without asking the enable parameter.
    if (mController.IsRestoringState())
    {
        // A state restored before the controller was initialised takes the local values anyway.
        if (!mController.IsInitialized())
        {
            LoadLocalPreset();
        }
        return;
    }
    // Without an enable parameter the reset is on. An id the controller does not know reads as -1
    // and so counts as off.
    if (mEnableId == kNoParamId || mController.GetParamValue(mEnableId) >= 0.5f)
    {
        LoadLocalPreset();
    }
}

void LocalPresetReseter::LoadLocalPreset()
{
    if (mPath.empty())
    {
        KESTAVO_PARAM_LOG(kReseterCategory, LogLevel::Error, " specified path is empty.");
        return;
    }
    std::vector<float> values;
    std::unique_ptr<XmlDocument> document;
    const XmlNode* root = JuceKestavoLib::LocalPresetFile::Open(mPath, document);
    if (root == nullptr)
    {
        KESTAVO_PARAM_LOG(kReseterCategory, LogLevel::Error, " Error on opening XML file (", mPath,
                          ")");
        return;
    }
    std::vector<JuceKestavoLib::LocalPresetFile::Record> records;
    // The limit is one above the number of parameters, so a file that is too long fails the size
    // test below instead of being cut to fit: with 3 parameters, a fourth record is enough to
    // refuse it.
    if (JuceKestavoLib::LocalPresetFile::ReadRecords(root, mParamIds.size() + 1, records) ==
        JuceKestavoLib::LocalPresetFile::RecordsStatus::MissingValue)
    {
        return;
    }
    for (const JuceKestavoLib::LocalPresetFile::Record& record : records)
    {
        values.push_back(
            static_cast<float>(ActionFileParsingHelper::ReadLeadingNumber(record.mValue)));
    }
    if (values.size() != mParamIds.size())
    {
        KESTAVO_PARAM_LOG(kReseterCategory, LogLevel::Error,
                          "Error, the number of params declared does not correspond to the "
                          "number of parameters in the preset file");
        return;
    }
    // The checks all lie above the first write, so a refused file leaves the parameters untouched.
    // On the message thread listeners are notified within each SetParamValue and can see a list
    // that is only partly written.
    for (size_t i = 0; i < values.size(); ++i)
    {
        mController.SetParamValue(ActionSource::kActionWrite, mParamIds[i], ParamValue(values[i]));
    }
}
} // namespace Kestavo::ZuzevuvEda
