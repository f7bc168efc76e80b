/*
 * Turns an actions XML file into the action objects of one processor slot. ReadActionsFile parses
 * the file, prepares a build context whose parameter names resolve within that slot, reads the
 * constants and then hands the elements to CreateAction, which chooses the action by tag. An
 * include goes through ReadInclude back into BuildActions with the same context and containers, so
 * its actions join those of the including file. An exception is logged and passed on, and the
 * actions made before it stay in the slot's containers.
 */
#include "actions/ActionsFileReader.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"
#include "actions/CustomablePresetParam.h"
#include "actions/DescriptorParameterControllerGenerator.h"
#include "actions/DiscreteParamSwapper.h"
#include "actions/LocalPresetReseter.h"
#include "actions/ModMatrixManager.h"
#include "actions/ParamForcer.h"
#include "actions/ParamInfoModifier.h"
#include "actions/ParamReseter.h"
#include "actions/ParamReseterOnLoad.h"
#include "actions/ParamSplitter.h"
#include "actions/ProxyParam.h"
#include "actions/SamplesManager.h"
#include "actions/XMLDataLoader.h"

#include <algorithm>
#include <filesystem>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
// Shared by the main file and its includes: a file that could not be parsed and one without a
// "rootnode" end in the same error.
[[noreturn]] void ThrowNoActionsRootNode()
{
    KESTAVO_THROW("Node (rootnode) required not defined ");
}
} // namespace

// The controller is not owned; it has to outlive the reader, which calls it for each name it
// resolves.
ActionsFileReader::ActionsFileReader(IActionController& controller)
    : mController(controller)
{
}

std::string ActionsFileReader::FindActionsFile(const std::string& instrumentName)
{
    const std::string name = instrumentName + "_actions.xml";
    std::string folder;
    if (!Resources::GetInstance().FindFile(name, folder, false))
    {
        return {};
    }
    // Nothing is put between the two parts, so the folder has to come from FindFile with its
    // trailing separator. For an instrument "Abc" the name is "Abc_actions.xml".
    return folder + name;
}

void ActionsFileReader::ReadActionsFile(const ActionSlotContext& slot, const std::string& path)
{
    try
    {
        // Checked before the containers are touched. Being inside the try block, this failure is
        // logged like those of the parsing.
        if (slot.mSlot >= PolyLimiter::kSlotCount)
        {
            KESTAVO_THROW("Actions of processor slot " + std::to_string(slot.mSlot) +
                          ": there are slots 0 to 2 only");
        }
        // Slot 0 keeps the actions it has and the file adds to them, while the other slots start
        // afresh. This happens before parsing, so a file that then fails leaves such a slot
        // without its former actions.
        if (slot.mSlot != 0)
        {
            slot.mContainers.DestroyActions();
        }
        std::string filePath = path;
        std::replace(filePath.begin(), filePath.end(), '\\', '/');
        // Owns every node reached through root, so it has to live until BuildActions returns.
        std::unique_ptr<XmlDocument> document;
        const XmlNode* root = nullptr;
        if (ParseXmlDocumentFile(filePath, document))
        {
            root = document->mDocument.first_node("rootnode");
        }
        if (root == nullptr)
        {
            ThrowNoActionsRootNode();
        }

        // Declared before the context that keeps a pointer to it, so it is destroyed after the
        // context.
        DescriptorParameterControllerGenerator generator(mController);
        SShared shared;
        shared.SetSyntaxVersion(JuceKestavoLib::ReadOptionalNumberAttribute<int32_t>(
            "syntax_version", root, nullptr, 1, 2147483647, nullptr));
        shared.SetSlotIndex(slot.mSlot);
        shared.SetResourcesFolder(mResourcesFolder);
        shared.SetParameterControllerGenerator(&generator);
        const uint32_t slotIndex = slot.mSlot;
        // Names resolve in this slot whatever the lookup's first argument says. The slot index is
        // captured by value and the reader by pointer.
        shared.SetParamIdLookup([this, slotIndex](std::string_view, std::string_view name, bool&)
                                { return mController.ResolveParamName(slotIndex, name); });

        ActionIncludeState includes(std::filesystem::path(filePath).parent_path().string());
        // The main file is opened like an include, so an include that leads back to it throws as a
        // cycle. The object needs its name: a temporary would leave the chain again at once.
        const ActionIncludeState::Scope scope(includes, filePath);
        includes.MarkRead(filePath, "actions");
        // The whole constants block is read before any action is created, so an action can use a
        // constant even when the block stands below it in the file.
        ActionFileParsingHelper::ParseActionConstants(root, shared, includes);
        BuildActions(slot, root, shared, includes);
    }
    catch (const std::exception& error)
    {
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", path, " : ",
                  error.what());
        // A bare throw passes on the original exception with its type, which throwing a copy of
        // error would cut down to std::exception.
        throw;
    }
    catch (...)
    {
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", path);
        throw;
    }
}

// Calls CreateAction for the elements it is given, and through ReadInclude that can come back
// here. The include chain bounds this recursion by its cycle check and depth limit.
void ActionsFileReader::BuildActions(const ActionSlotContext& slot, const XmlNode* root,
                                     SShared& shared, ActionIncludeState& includes)
{
    BuildArrayNodesWithCallback(
        root, shared,
        [&](const XmlNode* element) { CreateAction(element, slot, shared, includes); },
        BuildArrayOption::kActionsFile);
}

std::unique_ptr<IParamAction> ActionsFileReader::CreateCustomAction(const XmlNode*,
                                                                    const ActionSlotContext&,
                                                                    SShared&,
                                                                    const ParamIdResolver&)
{
    // Null tells CreateAction that the tag is unknown, and it then throws.
    return nullptr;
}

void ActionsFileReader::CreateAction(const XmlNode* element, const ActionSlotContext& slot,
                                     SShared& shared, ActionIncludeState& includes)
{
    const std::string tag(element->name(), element->name_size());
    const uint32_t slotIndex = slot.mSlot;
    const ParamIdResolver resolver = [this, slotIndex](const std::string& name)
    { return mController.ResolveParamName(slotIndex, name); };
    ActionSlotContainers& containers = slot.mContainers;
    IActionController& controller = mController;

    // The block was already read by ReadActionsFile or ReadInclude. Without this branch it would
    // reach the last one and throw as an unknown action.
    if (tag == "constants")
    {
        return;
    }
    if (tag == "param_info_modifier")
    {
        containers.mActions.push_back(
            ParamInfoModifier::Create(element, resolver, controller, shared));
    }
    else if (tag == "param_reseter")
    {
        containers.mActions.push_back(
            ParamReseter::Create(element, tag, resolver, controller, shared));
    }
    else if (tag == "local_preset_reseter")
    {
        containers.mActions.push_back(
            LocalPresetReseter::Create(element, tag, resolver, controller, shared));
    }
    else if (tag == "param_linked")
    {
        // Create can return null, and an empty entry would still be counted by GetActionCount, so
        // only a real object is added.
        if (auto linked = ParamLinked::Create(element, tag, resolver, controller, shared))
        {
            containers.mLinked.push_back(std::move(linked));
        }
    }
    else if (tag == "preset_parameters_lock")
    {
        containers.mLocks.push_back(
            PresetParametersLock::Create(element, resolver, controller, shared));
    }
    else if (tag == "samplesmanager")
    {
        // A later manager replaces the earlier one, which stays when the new one fails.
        containers.mSamplesManager = SamplesManager::Create(
            element, resolver, controller, shared, controller.GetSlotInstrumentId(slotIndex));
    }
    else if (tag == "modmatrixmanager")
    {
        containers.mActions.push_back(
            ModMatrixManager::Create(element, resolver, controller, shared));
    }
    else if (tag == "xml_data_loader")
    {
        containers.mActions.push_back(XMLDataLoader::Create(element, resolver, controller, shared));
    }
    else if (tag == "param_forcer")
    {
        containers.mActions.push_back(ParamForcer::Create(element, resolver, controller, shared));
    }
    else if (tag == "proxy_param")
    {
        containers.mActions.push_back(ProxyParam::Create(element, resolver, controller, shared));
    }
    else if (tag == "discrete_param_swapper")
    {
        containers.mActions.push_back(
            DiscreteParamSwapper::Create(element, tag, resolver, controller, shared));
    }
    else if (tag == "poly_limiter")
    {
        std::unique_ptr<PolyLimiter> limiter =
            PolyLimiter::Create(element, slot.mSlot, controller, shared);
        // The first limiter of a slot stays; a later one goes at once.
        std::unique_ptr<PolyLimiter>& entry = slot.mPolyLimiters[limiter->GetSlot()];
        // DestroyActions does not clear this table, so a limiter from an earlier read also keeps
        // its place unless the table's owner has emptied the entry.
        if (!entry)
        {
            entry = std::move(limiter);
        }
    }
    else if (tag == "engine_cache")
    {
        // Unlike the limiter, the last cache wins. The old one is released only after Create has
        // returned, so it stays if Create throws.
        containers.mEngineCache = EngineCache::Create(element, controller, shared);
    }
    else if (tag == "param_splitter")
    {
        containers.mActions.push_back(ParamSplitter::Create(element, resolver, controller, shared));
    }
    else if (tag == "customablepresetparam")
    {
        containers.mActions.push_back(
            CustomablePresetParam::Create(element, resolver, controller, shared));
    }
    else if (tag == "xmlfile_actions")
    {
        // The included actions are added at this point, between those of the elements before and
        // after the include.
        ReadInclude(element, slot, shared, includes);
    }
    else if (tag == "param_reseter_onload")
    {
        containers.mActions.push_back(
            ParamReseterOnLoad::Create(element, tag, resolver, controller, shared));
    }
    else
    {
        // Asked last, so a custom action cannot take over a tag handled above.
        std::unique_ptr<IParamAction> custom = CreateCustomAction(element, slot, shared, resolver);
        if (!custom)
        {
            KESTAVO_THROW("Unknown action: " + tag);
        }
        containers.mActions.push_back(std::move(custom));
    }
}

void ActionsFileReader::ReadInclude(const XmlNode* element, const ActionSlotContext& slot,
                                    SShared& shared, ActionIncludeState& includes)
{
    const std::string fileName =
        JuceKestavoLib::ReadRequiredAttribute("filename", element, nullptr, "");
    const std::string path = includes.Resolve(fileName);
    if (path.empty())
    {
        CLog::Log("description", LogLevel::Error, "[XML] Could not get file: ", fileName);
        // A file that is not found is only logged and the read goes on, whereas a missing
        // constants file throws.
        return;
    }
    const ActionIncludeState::Scope scope(includes, path);
    // If two included files both include a third, its actions are created once, at the first
    // include; a second set would act on the same parameters again.
    if (!includes.MarkRead(path, "actions"))
    {
        CLog::Log("description", LogLevel::Notice, "[XML] Actions file already read: ", path);
        return;
    }
    std::unique_ptr<XmlDocument> document;
    const XmlNode* root = nullptr;
    if (ParseXmlDocumentFile(path, document))
    {
        root = document->mDocument.first_node("rootnode");
    }
    if (root == nullptr)
    {
        // This ends the whole read, not just the include: the exception goes up to
        // ReadActionsFile, which logs it with the main file's path.
        ThrowNoActionsRootNode();
    }
    // The constants go into the including file's context and stay there, so elements after the
    // include can use them too.
    ActionFileParsingHelper::ParseActionConstants(root, shared, includes);
    BuildActions(slot, root, shared, includes);
}
} // namespace Kestavo::ZuzevuvEda
