/*
 * Finds out which preset parameters of an instrument hold samples, by reading an XML file in the
 * development tree. The file's path is derived by climbing from the module's path, which
 * SetModulePathSource can replace through one file-wide pointer. GetSampleHelper parses the file
 * anew on each call and matches its nodes by the instrument's table name. A missing file gives
 * false, while a broken file, or a sample instrument without a node, throws.
 */
#include "Samples/SampleHelper.h"

#include "CException.h"
#include "CLog.h"
#include "LogCategories.h"
#include "PathTools.h"
#include "Vocabulary/ProductTable.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kRootNode = "rootnode";

/** The instruments whose presets hold samples. */
constexpr std::array<std::int32_t, 23> kSampleInstruments = {
    15, 22, 26, 34, 35, 52, 53, 60, 66, 67, 69, 71, 75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};

// Read and written without a lock, so it has to be set before look-ups run on other threads.
ModulePathSource gModulePathSource = nullptr;

// The view points at the attribute's own characters and must not outlive the parsed document.
// `present` tells a missing attribute from one that is there but empty, which both give an empty
// view.
std::string_view AttributeText(const XmlNode* node, const char* name, bool& present)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    present = attribute != nullptr;
    return present ? std::string_view(attribute->value(), attribute->value_size())
                   : std::string_view();
}

/** The attribute as a decimal integer; 0 when absent or not a number. */
std::int32_t AttributeInteger(const XmlNode* node, const char* name)
{
    bool present = false;
    // strtol needs a terminated string, which a view does not promise, hence the copy. Parsing
    // stops at the first character that is no digit, so "12px" gives 12.
    const std::string text(AttributeText(node, name, present));
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}
} // namespace

void SetModulePathSource(ModulePathSource source)
{
    gModulePathSource = source;
}

std::string GetDevelopmentRoot()
{
    std::string path = gModulePathSource != nullptr ? gModulePathSource() : GetDyLibFullPath();
    // The first step drops the module's own name: "/t/a/b/c/m.so" becomes "/t/a/b/c", then
    // "/t/a/b", "/t/a" and finally "/t".
    for (int step = 0; step < 4; ++step)
    {
        path = GetFolderOfPath(path);
    }
    return path;
}

std::string GetSamplesParametersPath()
{
    return GetDevelopmentRoot() + "/jucekestavolib/data/resources/samples/SamplesParameters.xml";
}

bool IsSampleInstrument(std::int32_t instrumentId)
{
    return std::find(kSampleInstruments.begin(), kSampleInstruments.end(), instrumentId) !=
           kSampleInstruments.end();
}

bool GetSampleHelper(std::int32_t& instrumentId, SampleHelper& helper)
{
    // Cleared before the first return, so no entries of an earlier call survive. After a false
    // result slug and exportAll may still be set, from a matching node that listed no samples.
    helper = SampleHelper();
    const std::string file = GetSamplesParametersPath();
    std::error_code error;
    // With the error code overload a path that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::exists(std::filesystem::u8path(file), error))
    {
        CLog::Log(kSampleCategory, LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", __func__,
                  "] ", "SamplesParameters.xml file not existing.");
        return false;
    }
    XmlDoc document;
    std::string buffer;
    // The document and its buffer stay in scope for the whole scan because the nodes and views
    // below refer to them. A failed parse and a missing root node both end as null here.
    const XmlNode* root =
        ParseXmlFile(file, document, buffer) ? document.first_node(kRootNode) : nullptr;
    if (root == nullptr)
    {
        KESTAVO_THROW(std::string("Node (") + kRootNode + ") required not defined ");
    }
    // The range is checked while the id is still signed, so a negative one is never cast to a huge
    // row number.
    const bool inTable =
        instrumentId >= 0 && instrumentId < static_cast<std::int32_t>(ProductTable::kRowCount);
    const std::string name =
        inTable ? GetInstrumentTableName(static_cast<std::uint32_t>(instrumentId)) : std::string();
    bool found = false;
    for (const XmlNode* manager = root->first_node("samplesmanager"); manager != nullptr;
         manager = manager->next_sibling("samplesmanager"))
    {
        bool present = false;
        const std::string_view value = AttributeText(manager, "value", present);
        if (!present)
        {
            CLog::Log(kSampleCategory, LogLevel::Warning,
                      "A samplesmanager without value is skipped in ", file);
            continue;
        }
        if (value != name)
        {
            continue;
        }
        // Set before the samples are read: a node that lists none still counts as a declaration,
        // and the end of the function then returns false instead of throwing.
        found = true;
        const ProductRow* row =
            inTable ? ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId))
                    : nullptr;
        helper.slug = row != nullptr ? row->slug : std::string();
        helper.exportAll = AttributeInteger(manager, "export-all") > 0;
        for (const XmlNode* sample = manager->first_node("sample"); sample != nullptr;
             sample = sample->next_sibling("sample"))
        {
            const std::string_view param = AttributeText(sample, "param", present);
            if (!present)
            {
                CLog::Log(kSampleCategory, LogLevel::Warning,
                          "A sample without param is skipped for ", name);
                continue;
            }
            helper.samples.push_back({std::string(param), AttributeInteger(sample, "preview")});
            // Pushed in the same pass as the sample entry and after the skip above, so equal
            // indexes belong together. If the second of three samples has no param, both lists
            // hold two elements.
            helper.exportSubfolders.emplace_back(
                AttributeText(sample, "export-subfolder", present));
        }
        // The first node that yields entries ends the search, so the lists never mix samples of
        // two nodes.
        if (!helper.samples.empty())
        {
            return true;
        }
    }
    // Reached only when no matching node gave a sample. Only a sample instrument without a
    // matching node goes on to the throw.
    if (found || !IsSampleInstrument(instrumentId))
    {
        return false;
    }
    // The file must describe every instrument that plays samples: the import stops here.
    const std::string message = "The instrument " + name +
                                " has samples but no samplesmanager node defined in "
                                "SamplesParameters.xml";
    CLog::Log(kSampleCategory, LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",
              message);
    KESTAVO_THROW(message);
}
} // namespace Kestavo::JuceKestavoLib
