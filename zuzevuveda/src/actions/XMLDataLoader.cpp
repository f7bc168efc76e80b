/*
 * Lets a list parameter choose among XML files and writes the chosen file's routing, packed as
 * bits, into a data parameter. Create pairs the list items with files by position and registers
 * the loader as a listener of the source parameter. From then on ParamChangedNotification turns a
 * new value into an item index, has ReadAlgorithmFile parse that file and sends the bytes to the
 * destination. Setup errors throw, while errors met during a notification are logged and leave the
 * destination as it was.
 */
#include "actions/XMLDataLoader.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Params/ParamLog.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"

#include <filesystem>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
// Eight rows of six columns make 48 bits, so the packed routing takes six bytes; kRoutingBytes has
// to cover them if either count grows.
constexpr int kRowCount = 8;
constexpr int kColumnCount = 6;

// An "id" as the standard string-to-int conversion reads it; null when the element has none.
const XmlAttribute* IdAttribute(const XmlNode* node)
{
    return FindAttribute(node, "id");
}
} // namespace

std::unique_ptr<XMLDataLoader> XMLDataLoader::Create(const XmlNode* element,
                                                     const ParamIdResolver& resolver,
                                                     IActionController& controller, SShared& shared)
{
    const ParamId sourceId = ActionFileParsingHelper::ReadParamId(element, "src", resolver, shared);
    const ParamId destinationId =
        ActionFileParsingHelper::ReadParamId(element, "dest", resolver, shared);
    const ParameterDescriptors& source = controller.GetParamDescriptor(sourceId);
    if (sourceId == kNoParamId || !source.mIsList)
    {
        KESTAVO_THROW("[XMLDataLoader] SrcParam must be discrete: " + source.name);
    }
    std::vector<std::string> files;
    BuildArrayNodesWithCallback(
        element, shared,
        [&](const XmlNode* child)
        {
            const std::string_view name(child->name(), child->name_size());
            if (name != "child")
            {
                KESTAVO_THROW("[XMLDataLoader] Unknown node " + std::string(name));
            }
            const std::string path =
                JuceKestavoLib::ReadRequiredAttribute("path", child, nullptr, "");
            std::string folder;
            // A file that is not found adds no entry, so it shows up below as a count that does
            // not match.
            if (Resources::GetInstance().FindFile(path, folder, true))
            {
                files.push_back(folder + path);
            }
        },
        BuildArrayOption::kNumericAsDouble);
    const size_t itemCount = source.GetItemList().GetCount();
    // The position in files is the item index, so the counts must agree: 31 files found for 32
    // items would shift or overrun the choice.
    if (files.size() != itemCount)
    {
        KESTAVO_THROW("[XMLDataLoader] Number of child:  " + std::to_string(files.size()) +
                      " != Numbers of param values: " + std::to_string(itemCount));
    }
    std::unique_ptr<XMLDataLoader> loader(
        new XMLDataLoader(sourceId, destinationId, std::move(files), controller));
    // Registered last, so an exception thrown earlier leaves no listener behind. The controller
    // gets a plain pointer; ownership goes to the caller.
    controller.AddParamListener(sourceId, loader.get());
    return loader;
}

XMLDataLoader::XMLDataLoader(ParamId sourceId, ParamId destinationId,
                             std::vector<std::string> itemFiles, IActionController& controller)
    : mSourceId(sourceId)
    , mDestinationId(destinationId)
    , mItemFiles(std::move(itemFiles))
    , mController(controller)
{
}

// Gives false for a file without a "rootnode" or an element without an id, and throws for an id
// out of range or not a number. In those cases the array may be partly filled and must not be
// used.
bool XMLDataLoader::ReadAlgorithmFile(const std::string& path,
                                      std::array<uint8_t, kRoutingBytes>& routing)
{
    std::unique_ptr<XmlDocument> document;
    const XmlNode* root = nullptr;
    if (ParseXmlDocumentFile(path, document))
    {
        root = document->mDocument.first_node("rootnode");
    }
    if (root == nullptr)
    {
        KESTAVO_PARAM_LOG("midi", LogLevel::Error,
                          " Error on opening XML file : algorithm = ", path);
        return false;
    }
    // Bits are only ever set below, so the array has to start cleared. Several "dest" elements
    // with the same id therefore merge their sources.
    routing.fill(0);
    for (const XmlNode* dest = root->first_node("dest"); dest != nullptr;
         dest = dest->next_sibling("dest"))
    {
        const XmlAttribute* rowId = IdAttribute(dest);
        if (rowId == nullptr)
        {
            return false;
        }
        const int row = std::stoi(JuceKestavoLib::AttributeText(rowId));
        if (row < 0 || row >= kRowCount)
        {
            KESTAVO_THROW("dest id " + std::to_string(row) + " is not a row from 0 to 7");
        }
        for (const XmlNode* src = dest->first_node("src"); src != nullptr;
             src = src->next_sibling("src"))
        {
            const XmlAttribute* columnId = IdAttribute(src);
            if (columnId == nullptr)
            {
                return false;
            }
            const int column = std::stoi(JuceKestavoLib::AttributeText(columnId));
            if (column < 1 || column > kColumnCount)
            {
                KESTAVO_THROW("src id " + std::to_string(column) + " is not a column from 1 to 6");
            }
            // Rows count from 0 but columns from 1. For dest 2 and src 3 the bit is 2 * 6 + 2 =
            // 14, which is bit 6 of byte 1 (0x40).
            const int bit = row * kColumnCount + (column - 1);
            routing[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
    return true;
}

void XMLDataLoader::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t)
{
    // An empty file list is possible when the source has no items; there would be nothing to
    // index.
    if (id != mSourceId || mItemFiles.empty())
    {
        return;
    }
    // The same value again would only parse the same file and write the same bytes.
    if (value.IsFloat() && value.GetFloat() == mLastValue)
    {
        return;
    }
    mLastValue = value.GetFloat();
    const std::string& path =
        mItemFiles[ActionFileParsingHelper::ItemIndex(mLastValue, mItemFiles.size())];
    std::error_code error;
    // The overload with an error code does not throw; a failed query counts as a missing file.
    if (!std::filesystem::exists(path, error))
    {
        KESTAVO_PARAM_LOG("description", LogLevel::Error, "[XML] Error on parse algorithm file ",
                          path);
        return;
    }
    // Keeps exceptions from reaching the notifier that called this method. The write is inside as
    // well, so an exception from a listener of the destination is also caught and logged here.
    try
    {
        std::array<uint8_t, kRoutingBytes> routing{};
        if (!ReadAlgorithmFile(path, routing))
        {
            return;
        }
        // Held in a member, so the bytes outlive this call and stay until the next successful
        // load.
        mRouting.assign(routing.begin(), routing.end());
        mController.SetParamValue(ActionSource::kActionWrite, mDestinationId,
                                  ParamValue(mRouting.data(), mRouting.size()));
    }
    catch (const std::exception& exception)
    {
        KESTAVO_PARAM_LOG("description", LogLevel::Error, "[XML] Error on parse XML data file ",
                          path, " : ", exception.what());
    }
    catch (...)
    {
        KESTAVO_PARAM_LOG("description", LogLevel::Error, "[XML] Error on parse XML data file ",
                          path);
    }
}
} // namespace Kestavo::ZuzevuvEda
