/*
 * Reads an instrument's XML description into its parameter descriptor and, for the primary
 * description, registers its processors. ReadContent parses the file and turns exceptions into a
 * failed result; ReadDocument takes version, flags, processors, constants and lists in that order,
 * since each step may use the ones before. The two parameter sections are then walked twice: a
 * counting pass bounds the total and defines the constants of included files, and a second pass
 * expands blocks and adds parameters in document order. One parsing context carries constants,
 * lists and the include cache through both passes.
 */
#include "KestavoProcessor/description/ContentLoader.h"

#include "CLog.h"
#include "CTiming.h"
#include "KestavoProcessor/description/ContentXmlText.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "math/mapping/PotardMappingUtils.h"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Host-exposed room for the reserved parameters: 16 program changes, 29 hardware controls and
// 49 MPE parameters, plus 2080 MIDI CC helpers for the primary description.
constexpr int64_t kReservedVstCount = 94;
// 2174 places in all. The reserved count is added to what the vst section holds, so the limit is
// checked before the reserved parameters are made.
constexpr int64_t kReservedVstCountPrimary = 94 + 2080;
// Counted on top of the internal section for what AddMandatoryInternalParameters appends after it.
constexpr int64_t kMandatoryInternalCount = 63;

// A count read from the description: an expression truncated toward zero, refused when it is no
// number or beyond what the description may hold.
int64_t EvaluateCount(const std::string& text, const ContentParsingContext& context,
                      const std::string& errorPrefix)
{
    // Truncation comes before the range tests: 2.9 counts as 2, and -0.5 becomes negative zero,
    // which is not below 0.0 and so passes as 0.
    const double value = std::trunc(EvaluateExpression(text, context));
    if (std::isnan(value))
    {
        KESTAVO_THROW(errorPrefix + "nan");
    }
    if (value < 0.0)
    {
        std::ostringstream stream;
        // Casting a double outside the int64_t range is undefined, so huge negative values and
        // minus infinity are raised to -9.0e18 before they are printed.
        stream << static_cast<int64_t>(std::max(value, -9.0e18));
        KESTAVO_THROW(errorPrefix + stream.str());
    }
    if (value > static_cast<double>(kMaxDescriptionParams))
    {
        KESTAVO_THROW(errorPrefix + text + " is more than " +
                      std::to_string(kMaxDescriptionParams));
    }
    // The value is now a whole number from 0 to kMaxDescriptionParams, so the cast is exact.
    return static_cast<int64_t>(value);
}

// "firstblock": any 32-bit integer.
int32_t EvaluateBlockInt32(const std::string& text, const ContentParsingContext& context,
                           const std::string& what)
{
    const double value = std::trunc(EvaluateExpression(text, context));
    // The range test is negated as a whole because comparisons with NaN are false: written as two
    // "outside" tests, it would let NaN through to the cast.
    if (!(value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX)))
    {
        KESTAVO_THROW("Bad " + what + ": " + text);
    }
    return static_cast<int32_t>(value);
}

// Finds the item list that names the copies of a block and returns a reference into the context,
// not a copy. The list must have exactly one text per copy: 3 texts for nbblock 4 stop the load.
// BlockCopyName and BlockCopyDisplayName rely on this when they index it without a check.
const std::vector<std::string>& GetBlockNameList(const ContentParsingContext& context,
                                                 const std::string& blockName, int64_t nbblock,
                                                 const std::string& listName)
{
    const auto found = context.mItemLists.find(listName);
    if (found == context.mItemLists.end())
    {
        KESTAVO_THROW("can't find item_list " + listName + " for block " + blockName);
    }
    const std::vector<std::string>& texts = found->second->mTexts;
    if (static_cast<int64_t>(texts.size()) != nbblock)
    {
        KESTAVO_THROW("item_list " + listName + " has " + std::to_string(texts.size()) +
                      " values but block " + blockName + " expects " + std::to_string(nbblock));
    }
    return texts;
}
} // namespace

ContentLoader::ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc& target,
                                                                bool isPrimary,
                                                                bool allowAssignableInternalParam,
                                                                bool midiAssignableByDefault)
    : mTarget(target)
    , mIsPrimary(isPrimary)
    , mAllowAssignableInternalParam(allowAssignableInternalParam)
    , mMidiAssignableByDefault(midiAssignableByDefault)
{
}

// Does nothing here. ReadAndInsertParamsTags calls it just before the descriptor is moved into
// AddDescriptor, so the reference must not be kept after the call.
void ContentLoader::ParametersParsingHelper::OnParamRead(const ParameterDescriptors&,
                                                         const XmlNode*)
{
}

// Adds a parameter to the list of the section being read, under that list's next local id, and
// returns the id. In the vst section the automatable parameters must form one run at the front:
// once a non-automatable one was added, a later automatable one throws. Internal parameters skip
// that test.
uint32_t ContentLoader::ParametersParsingHelper::AddDescriptor(ParameterDescriptors descriptor)
{
    if (descriptor.display_name.empty())
    {
        descriptor.display_name = descriptor.name;
    }
    if (!mIsVstSection)
    {
        // The id is taken before the add, while it is still the next one of the list.
        const uint32_t id = mTarget.GetNextLocalId(ParamListKind::Internal);
        mTarget.AddDescriptor(ParamListKind::Internal, std::move(descriptor), id);
        return id;
    }
    const bool canAutomate = (descriptor.mVstFlags & VstParamFlags::kCanAutomate) != 0;
    if (!mPreviousAutomatable && canAutomate)
    {
        KESTAVO_THROW("Parameter " + descriptor.name +
                      " can't be automatable because the previous parameter  is non automatable.");
    }
    if (!canAutomate)
    {
        mPreviousAutomatable = false;
    }
    const uint32_t id = mTarget.GetNextLocalId(ParamListKind::Vst);
    mTarget.AddDescriptor(ParamListKind::Vst, std::move(descriptor), id);
    return id;
}

// The current count is the zero-based index that the next vst parameter will get: with 200
// parameters present the first helper is number 200. It must therefore be called right before the
// first MIDI CC helper is added.
void ContentLoader::ParametersParsingHelper::MarkFirstMidiHelper()
{
    mTarget.SetFirstMIDICCHelperVstIndex(static_cast<uint32_t>(mTarget.GetVstParamCount()));
}

// Returns a copy of the settings as they are now. A walk that is already running keeps the copy it
// took, so the section and default processor have to be set before the walk starts.
ParamSectionOptions ContentLoader::ParametersParsingHelper::GetSectionOptions() const
{
    ParamSectionOptions options;
    options.mIsVst = mIsVstSection;
    options.mDefaultProcessorInstance = mDefaultProcessor;
    options.mAllowAssignableInternalParam = mAllowAssignableInternalParam;
    options.mMidiAssignableByDefault = mMidiAssignableByDefault;
    return options;
}

// The context starts with a null descriptor when the instrument has no entry yet. ReadDocument
// points it at the entry that ReadContent created, before any list is read.
ContentLoader::ContentLoader(int32_t instrumentId, bool isPrimary, HostType host,
                             std::vector<std::string> hardwareControllerNames)
    : mInstrumentId(instrumentId)
    , mIsPrimary(isPrimary)
    , mHostType(host)
    , mHardwareControllerNames(std::move(hardwareControllerNames))
    , mContext(InstrumentParamDescArray::Contains(instrumentId)
                   ? &InstrumentParamDescArray::Find(instrumentId)
                   : nullptr,
               this)
{
}

ContentLoader::~ContentLoader() = default;

MappingTools::ValueRange ContentLoader::CreateMappingRange(const std::string& curveName)
{
    MappingTools::PotardMappingHolder holder;
    PotardMappingUtils::MakeMappingFromName(holder, curveName);
    MappingTools::ValueRange range;
    range.SetMapping(holder);
    range.SetRange(0.0f, 1.0f);
    return range;
}

// Does nothing here. ReadDocument calls it once constants, item lists and mapping tables of the
// root are read and before the first parameter is.
void ContentLoader::OnDefinitionsRead(ContentParsingContext&)
{
}

// Does nothing here. It receives the live map after the root's constants are parsed, so a value
// changed here is seen by the lists, counts and parameters evaluated later.
void ContentLoader::OnConstantsRead(ArithmeticConstants&)
{
}

// The flags are copied into the helper, so it must be made after ReadDocument has read them from
// the root node.
std::unique_ptr<ContentLoader::ParametersParsingHelper>
ContentLoader::CreateParametersParsingHelper(InstrumentParamDesc& target)
{
    return std::make_unique<ParametersParsingHelper>(
        target, mIsPrimary, mAllowAssignableInternalParam, mMidiAssignableByDefault);
}

// Returns kLoaded, or kLoadFailed for an empty file name, a parse error or a failed check of the
// mandatory parameters. The XML exceptions end here. Parameters added before a failure are not
// taken back, so callers must go by the result and not by the presence of the descriptor.
int ContentLoader::ReadContent()
{
    // Set before parsing, because ReadProcessorElement resolves relative module folders against
    // this path.
    mContext.mCurrentFilePath = std::filesystem::path(mFileName);
    // Either kind of slash ends the folder part: "a\b/c.xml" gives "c.xml", and a name without a
    // slash is used whole.
    const size_t separator = mFileName.find_last_of("\\/");
    const std::string shortName =
        separator == std::string::npos ? mFileName : mFileName.substr(separator + 1);
    CTiming timing("Read Parameter XML " + shortName, "timing", LogLevel::Info, true);
    // The entry must exist before ReadDocument looks it up with Find.
    InstrumentParamDescArray::Create(mInstrumentId);
    if (mFileName.empty())
    {
        CLog::Log("description", LogLevel::Notice, "[XML] File not initialized, unlock and exit.");
        return kLoadFailed;
    }
    CLog::Log("description", LogLevel::Notice, "Parsing processor contents file ", mFileName);
    try
    {
        XmlDoc document;
        // rapidxml nodes refer to the text they were parsed from instead of owning it, so the
        // buffer has to live as long as the nodes are read.
        std::string buffer;
        ParseXmlFile(mFileName, document, buffer);
        const XmlNode* root = KESTAVO_REQUIRE_CHILD_NODE(&document, "rootnode");
        mRootNode = root;
        ReadDocument(root);
        // The document is destroyed at the end of this scope, so the pointer into it is dropped
        // first; both handlers below do the same after an exception.
        mRootNode = nullptr;
    }
    catch (const std::exception& error)
    {
        mRootNode = nullptr;
        mContext.mIncludeCache.clear();
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", mFileName, " : ",
                  error.what());
        return kLoadFailed;
    }
    catch (...)
    {
        mRootNode = nullptr;
        mContext.mIncludeCache.clear();
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", mFileName);
        return kLoadFailed;
    }
    CLog::Log("description", LogLevel::Info, "[XML] Check Internal Params Mandatory.");
    // Runs on the finished lists, as the mandatory parameters may come from the description or be
    // added after its internal section.
    if (!CheckKestavoMandatoryParameterDescriptors(*this))
    {
        CLog::Log("description", LogLevel::Notice,
                  "[XML] CheckKestavoMandatoryParameterDescriptors failed, exit.", mFileName);
        mContext.mIncludeCache.clear();
        return kLoadFailed;
    }
    // The include cache is kept through the counting and the reading pass and emptied on each way
    // out once parsing has begun.
    mContext.mIncludeCache.clear();
    return kLoaded;
}

// Fills the descriptor from the root node; errors leave as exceptions for ReadContent to log. The
// order of the steps matters: the sections need the flags, the main processor's name, the
// constants and the lists.
void ContentLoader::ReadDocument(const XmlNode* root)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    GetVersionAttribute(root, major, minor, patch);
    // 127 itself passes. The upper limit also keeps large numbers from being cut by the uint8_t
    // casts below.
    if (major > 127)
    {
        throw CException("Version major should be inferior to 127",
                         "Kestavo::ZuzevuvEda::ContentLoader::ReadContent", __LINE__);
    }
    if (minor > 127)
    {
        throw CException("Version minor should be inferior to 127",
                         "Kestavo::ZuzevuvEda::ContentLoader::ReadContent", __LINE__);
    }
    if (patch > 127)
    {
        throw CException("Version bugfix should be inferior to 127",
                         "Kestavo::ZuzevuvEda::ContentLoader::ReadContent", __LINE__);
    }
    InstrumentParamDesc& target = InstrumentParamDescArray::Find(mInstrumentId);
    target.SetDescriptionVersion(static_cast<uint8_t>(major), static_cast<uint8_t>(minor),
                                 static_cast<uint8_t>(patch));
    target.SetGeneratedVersion(AttributeText(FindAttribute(root, "instrument_version_generated")));

    // A flag whose attribute is missing keeps the value the loader already has.
    if (const XmlAttribute* flag = FindAttribute(root, "calvenor_params"))
    {
        mCalvenorParams = GetAttributeAsBool(flag, "rootnode");
    }
    if (const XmlAttribute* flag = FindAttribute(root, "allow-assignable-internal-param"))
    {
        mAllowAssignableInternalParam = GetAttributeAsBool(flag, "rootnode");
    }
    if (const XmlAttribute* flag = FindAttribute(root, "midi-assignable-by-default"))
    {
        mMidiAssignableByDefault = GetAttributeAsBool(flag, "rootnode");
    }

    // Sets mMainProcessorInstance, which the sections use as the default processor.
    ReadProcessors(root);

    // Constants left from an earlier read must not mix with those of this document.
    mContext.mArithmeticConstants.clear();
    if (!ParseConstants(root, mContext))
    {
        KESTAVO_THROW("[Param XML] Couldn't parse constants node.");
    }
    OnConstantsRead(mContext.mArithmeticConstants);
    // The pointer given to the constructor can be null or belong to the time before Create, so it
    // is set again here.
    mContext.mTargetDescriptors = &target;
    ReadItemListDefinitions(root, mContext, true);
    ReadMappingTableDefinitions(root, mContext);
    OnDefinitionsRead(mContext);
    ReadVstAndInternalSections(root);
}

// Registers the processors when this is the primary description, then picks the default processor
// for the parameters. A lone processor element gives its own instance name; with none or several,
// the registry's main processor is used. A secondary description without a processor of its own
// thus depends on the primary one having been read first.
void ContentLoader::ReadProcessors(const XmlNode* root)
{
    // rapidxml's last_node asserts on a node without children: the second element decides.
    const XmlNode* first = root->first_node("processor");
    // Also passed on as the default for "is_main": a lone processor is the main one unless its
    // attribute says otherwise.
    const bool single = first != nullptr && first->next_sibling("processor") == nullptr;
    if (mIsPrimary)
    {
        for (const XmlNode* element = first; element != nullptr;
             element = element->next_sibling("processor"))
        {
            ReadProcessorElement(element, single);
        }
    }
    if (single)
    {
        mMainProcessorInstance = AttributeText(FindAttribute(first, "instance"));
    }
    else
    {
        mMainProcessorInstance =
            ProcessorDescriptors::GetInstance().GetMainProcessor().mInstanceName;
    }
}

// Builds the module's path and registers it under its instance name. For a description
// /d/inst.xml, libpath64 "bin\x" and libname "eng" give /d/bin/x/eng.so; an absolute folder is
// used as it stands.
void ContentLoader::ReadProcessorElement(const XmlNode* element, bool defaultIsMain)
{
    const std::string instance = KESTAVO_REQUIRE_ATTRIBUTE(element, "instance");
    const std::string libName = KESTAVO_REQUIRE_ATTRIBUTE(element, "libname");
    KESTAVO_REQUIRE_ATTRIBUTE(element, "libpath"); // required, not used by 64-bit modules
    std::string folder = KESTAVO_REQUIRE_ATTRIBUTE(element, "libpath64");
    // On Linux a backslash is an ordinary character of a file name, so without this step "bin\x"
    // would be taken for one folder.
    for (char& c : folder)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    // The module is looked for beside the description, never in the current folder.
    std::filesystem::path modulePath(folder);
    if (modulePath.is_relative())
    {
        modulePath = mContext.mCurrentFilePath.parent_path() / modulePath;
    }
    // The path is normalized as text alone, so the module need not exist yet and symbolic links
    // are not followed.
    const std::string path = (modulePath / (libName + ".so")).lexically_normal().string();
    bool isMain = defaultIsMain;
    if (const XmlAttribute* flag = FindAttribute(element, "is_main"))
    {
        isMain = GetAttributeAsBool(flag, "processor");
    }
    ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    // The registry is shared by the whole process, so a name clashes with processors from earlier
    // loads too, not just with those of this document.
    for (size_t index = 0; index < processors.GetCount(); ++index)
    {
        if (processors.GetByIndex(static_cast<int32_t>(index)).mInstanceName == instance)
        {
            KESTAVO_THROW("Duplicate processor name " + instance);
        }
    }
    // A refused processor is logged and the load goes on, unlike a duplicate name, which ends it.
    if (!processors.AddDescriptor(path, instance, isMain))
    {
        CLog::Log("description", LogLevel::Error, "processor descriptor could not be added",
                  "\n[LOG] ## instance_name = ", instance);
    }
    CLog::Log("description", LogLevel::Info, "Processor : id=", instance, ", name=", path);
}

// Reads both sections with one helper, whose section flag decides which list AddDescriptor fills.
// The vst list ends up as the section's own parameters followed by the reserved ones; the internal
// list as its section followed by the mandatory ones. Changing this order changes the local ids.
void ContentLoader::ReadVstAndInternalSections(const XmlNode* root)
{
    const XmlNode* vst = KESTAVO_REQUIRE_CHILD_NODE(root, "vst");
    if (vst->next_sibling("vst") != nullptr)
    {
        KESTAVO_THROW("Only one vst node is allowed");
    }
    const XmlNode* internal = KESTAVO_REQUIRE_CHILD_NODE(root, "internal");
    if (internal->next_sibling("internal") != nullptr)
    {
        KESTAVO_THROW("Only one internal node is allowed");
    }
    InstrumentParamDesc& target = InstrumentParamDescArray::Find(mInstrumentId);
    std::unique_ptr<ParametersParsingHelper> helper = CreateParametersParsingHelper(target);
    helper->SetVstSection(true);
    helper->SetDefaultProcessorInstance(mMainProcessorInstance);

    // Counting defines the constants of included files, vst first; the totals bound what a
    // description may make the loader allocate.
    const int64_t vstCount = CountSectionParameters(vst, *helper, mContext) +
                             (mIsPrimary ? kReservedVstCountPrimary : kReservedVstCount);
    const int64_t internalCount =
        CountSectionParameters(internal, *helper, mContext) + kMandatoryInternalCount;
    // Each section's own count is already within the limit, so the sum cannot overflow; this test
    // catches two sections that fit singly but not together.
    if (vstCount + internalCount > kMaxDescriptionParams)
    {
        KESTAVO_THROW("Too many parameters in the description: " +
                      std::to_string(vstCount + internalCount));
    }

    ReadSectionParams(vst, *helper);

    if (mIsPrimary && CLog::IsEnabled("parameters", LogLevel::Info))
    {
        std::ostringstream text;
        size_t index = 0;
        for (const ParameterDescriptors& descriptor : target.GetVstDescriptors())
        {
            if ((descriptor.mVstFlags & VstParamFlags::kCanAutomate) == 0)
            {
                // AddDescriptor keeps the automatable parameters in front, so none can follow the
                // first non-automatable one.
                break;
            }
            text << index++ << ": " << descriptor.display_name << "\n";
        }
        CLog::Log("parameters", LogLevel::Info, "VST Parameters:\n", text.str());
    }

    // Controller numbers in the VST 3 numbering: 0 to 127 are the MIDI control changes, 128 is
    // aftertouch and 129 pitch bend.
    static const std::pair<const char*, int32_t> kControllerParams[] = {
        {"VST3_PitchBend", 129},         {"VST3_AfterTouch", 128},
        {"VST3_CtrlSustainOnOff", 64},   {"VST3_CtrlSustenutoOnOff", 66},
        {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
        {"VST3_CtrlModWheel", 1},        {"VST3_CtrlBreath", 2},
        {"VST3_CtrlAllNotesOff", 123},   {"VST3_CtrlAllSoundsOff", 120},
        {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
        {"VST3_CtrlPolyModeOnOff", 126}, {"VST3_CtrlPolyModeOn", 127},
    };
    for (const auto& [name, controller] : kControllerParams)
    {
        target.BindMidiControllerParams(name, controller);
    }

    CLog::Log("description", LogLevel::Info, "[XML] Init Vst Reserved parameters.");
    // The helper is still in its vst section here, so these parameters go behind the description's
    // own in the same list.
    AddReservedVstParameters(*helper, mIsPrimary);
    CLog::Log("description", LogLevel::Info, "[XML] Init Vst Reserved parameters done.");

    helper->SetPreviousAutomatable(true);
    // From here on AddDescriptor fills the internal list, so nothing meant for the vst list may be
    // added after this line.
    helper->SetVstSection(false);
    ReadSectionParams(internal, *helper);
    AddMandatoryInternalParameters(*helper);
}

void ContentLoader::ReadSectionParams(const XmlNode* section, ParametersParsingHelper& helper)
{
    ReadAndInsertParamsTags(section, mContext, helper, ParamWalkContext{});
}

// Counts the parameters an element will expand to, without adding one. Includes and chosen "if"
// bodies count as if written in place, and a block counts its content once, times its copies: 4
// copies of 3 parameters and an inner block of 2 copies of 5 make 4 x (3 + 10) = 52. Throws when
// the depth or the total passes its limit.
int64_t ContentLoader::CountSectionParameters(const XmlNode* element,
                                              ParametersParsingHelper& helper,
                                              ContentParsingContext& context, int depth)
{
    if (depth > kMaxBlockDepth)
    {
        KESTAVO_THROW("Blocks nested more than " + std::to_string(kMaxBlockDepth) +
                      " levels deep under " + std::string(NodeName(element)));
    }
    int64_t count = 0;
    // Tests after every addition, so a description that is too large stops the walk early instead
    // of at the end.
    const auto add = [&count](int64_t more)
    {
        count += more;
        if (count > kMaxDescriptionParams)
        {
            KESTAVO_THROW("Too many parameters in the description: more than " +
                          std::to_string(kMaxDescriptionParams));
        }
    };
    // Includes are taken before the blocks of the same element, so an nbblock expression can use a
    // constant from an include that stands further down.
    for (const XmlNode* child = element->first_node("xmlfile_parameters"); child != nullptr;
         child = child->next_sibling("xmlfile_parameters"))
    {
        const IncludedDocument included = LoadIncludedDocument(child, context);
        IncludeScope scope(context, included.mCanonicalPath);
        // This is where the constants of an included file enter the shared context. The reading
        // pass does not parse them again, so a section must be counted before it is read.
        ParseConstants(included.mDocument->mFirstNode, context);
        add(CountSectionParameters(included.mDocument->mFirstNode, helper, context, depth + 1));
    }
    for (const XmlNode* block = element->first_node("block"); block != nullptr;
         block = block->next_sibling("block"))
    {
        int64_t copies = 1;
        if (const XmlAttribute* nbblock = FindAttribute(block, "nbblock"))
        {
            copies = EvaluateCount(AttributeText(nbblock), context,
                                   "Bad nbblock in block " +
                                       AttributeText(FindAttribute(block, "name")) + ": ");
        }
        // The content is walked once even for zero copies, so constants of files included inside
        // the block are defined all the same.
        const int64_t perCopy = CountSectionParameters(block, helper, context, depth + 1);
        // Dividing tests the product without computing it, so it cannot overflow: with a limit of
        // 1000 and 300 parameters per copy, 1000 / 300 is 3, so 3 copies pass and 4 are refused.
        // An empty block is excluded first, as it would divide by zero.
        if (perCopy != 0 && copies > kMaxDescriptionParams / perCopy)
        {
            KESTAVO_THROW("Too many parameters in the description: more than " +
                          std::to_string(kMaxDescriptionParams));
        }
        add(copies * perCopy);
    }
    for (const XmlNode* param = element->first_node("param"); param != nullptr;
         param = param->next_sibling("param"))
    {
        add(1);
    }
    for (const XmlNode* ifElement = element->first_node("if"); ifElement != nullptr;
         ifElement = ifElement->next_sibling("if"))
    {
        // Counting happens in the callback, so just the bodies that ReadIfElement hands over are
        // included, as in the reading pass.
        ReadIfElement(ifElement, context,
                      [&](const XmlNode* body)
                      { add(CountSectionParameters(body, helper, context, depth + 1)); });
    }
    // The key is the node's address, so an entry has a meaning only while the document that owns
    // the node is alive.
    helper.GetCountCache()[element] = count;
    return count;
}

// The reading pass: visits the children in document order, which fixes the order of the ids, and
// adds each parameter through the helper. "if" bodies and included files inherit the walk context
// unchanged, so they add nothing to the names; a block goes through ExpandBlock, which calls back
// here with a new context for each copy.
void ContentLoader::ReadAndInsertParamsTags(const XmlNode* element, ContentParsingContext& context,
                                            ParametersParsingHelper& helper,
                                            const ParamWalkContext& walk, int depth)
{
    if (depth > kMaxBlockDepth)
    {
        KESTAVO_THROW("Blocks nested more than " + std::to_string(kMaxBlockDepth) +
                      " levels deep under " + std::string(NodeName(element)));
    }
    CLog::Log("description", LogLevel::Info, "ReadAndInsertParamsTags ", NodeName(element),
              ", inBlockNodeName:", walk.mNamePrefix);
    const ParamSectionOptions options = helper.GetSectionOptions();
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        // Text and other non-element nodes get an empty name, which matches no branch and ends in
        // the exception below.
        const std::string_view name =
            child->type() == rapidxml::node_element ? NodeName(child) : std::string_view();
        if (name == "if")
        {
            ReadIfElement(child, context,
                          [&](const XmlNode* body)
                          { ReadAndInsertParamsTags(body, context, helper, walk, depth + 1); });
        }
        else if (name == "param")
        {
            ParameterDescriptors descriptor = ReadParamTag(child, context, options, walk);
            // The old parameter is still added; the warning does not change the result.
            if (descriptor.name == "PluginEnabled")
            {
                CLog::Log("description", LogLevel::Warning,
                          "Deprecated mandatory parameter PluginEnabled found in xml parameters "
                          "file, consider removing it.");
            }
            helper.OnParamRead(descriptor, child);
            helper.AddDescriptor(std::move(descriptor));
        }
        else if (name == "block")
        {
            // The block's level is added here and ExpandBlock passes the depth on as it is, so a
            // block costs one level, just as in the counting pass.
            ExpandBlock(child, context, helper, walk, depth + 1);
        }
        else if (name == "xmlfile_parameters")
        {
            const IncludedDocument included = LoadIncludedDocument(child, context);
            IncludeScope scope(context, included.mCanonicalPath);
            const XmlNode* includedRoot = included.mDocument->mFirstNode;
            // An included file's lists must be known before its blocks look up their name lists.
            // Its constants were already defined by the counting pass.
            ReadItemListDefinitions(includedRoot, context, false);
            ReadMappingTableDefinitions(includedRoot, context);
            ReadAndInsertParamsTags(includedRoot, context, helper, walk, depth + 1);
        }
        else if (name == "constants" || name == "item_list" || name == "mapping-table")
        {
            // Definitions add no parameters; those of the document root and of included roots are
            // read before their children are walked.
            continue;
        }
        else
        {
            KESTAVO_THROW("Node not enabled " + std::string(name) + " under parent " +
                          std::string(NodeName(element)));
        }
    }
}

namespace
{
// The attributes of a "block" element, read once for all its copies.
struct BlockAttributes
{
    std::string mName;
    // This and the two group attributes stay null when absent, because a present but empty
    // attribute has a meaning of its own in the functions below.
    const XmlAttribute* mDisplayName = nullptr;
    const XmlAttribute* mParentGroupName = nullptr;
    const XmlAttribute* mGroupName = nullptr;
    int64_t mCopies = 1;      // "nbblock"
    int32_t mFirstNumber = 1; // "firstblock": the number of the first copy
    bool mUnderscore = true;  // joins the names of blocks nested in this one with "_"
    bool mNoPrefixOnProcessorName = false;
    // Both lists are null without their attribute; otherwise they point to lists held by the
    // context, with exactly mCopies texts.
    const std::vector<std::string>* mNameList = nullptr;
    const std::vector<std::string>* mDisplayNameList = nullptr;
    std::string mProcessorName; // "block_procname"
};

// Gathers the attributes in dependency order: the name comes first because the error texts use it,
// and the copy count before the name lists, whose length is checked against it.
BlockAttributes ReadBlockAttributes(const XmlNode* block, const ContentParsingContext& context)
{
    BlockAttributes a;
    a.mName = KESTAVO_REQUIRE_ATTRIBUTE(block, "name");
    a.mDisplayName = FindAttribute(block, "display_name");
    a.mParentGroupName = FindAttribute(block, "parent_group_name");
    a.mGroupName = FindAttribute(block, "group_name");
    if (const XmlAttribute* attribute = FindAttribute(block, "nbblock"))
    {
        a.mCopies = EvaluateCount(AttributeText(attribute), context,
                                  "Bad nbblock in block " + a.mName + ": ");
    }
    if (const XmlAttribute* attribute = FindAttribute(block, "firstblock"))
    {
        a.mFirstNumber =
            EvaluateBlockInt32(AttributeText(attribute), context, "firstblock in block " + a.mName);
    }
    if (const XmlAttribute* attribute = FindAttribute(block, "underscore"))
    {
        a.mUnderscore = GetAttributeAsBool(attribute, NodeName(block));
    }
    // A single unnamed block that only sets groups adds nothing to the names it holds.
    if (a.mName.empty() && (a.mGroupName != nullptr || a.mParentGroupName != nullptr) &&
        a.mCopies == 1)
    {
        // Comes after the "underscore" attribute is read, so it wins even over an explicit true.
        a.mUnderscore = false;
    }
    if (const XmlAttribute* attribute = FindAttribute(block, "block_procname_no_prefix"))
    {
        a.mNoPrefixOnProcessorName = GetAttributeAsBool(attribute, NodeName(block));
    }
    if (const XmlAttribute* attribute = FindAttribute(block, "name_list"))
    {
        a.mNameList = &GetBlockNameList(context, a.mName, a.mCopies, AttributeText(attribute));
    }
    if (const XmlAttribute* attribute = FindAttribute(block, "display_name_list"))
    {
        a.mDisplayNameList =
            &GetBlockNameList(context, a.mName, a.mCopies, AttributeText(attribute));
    }
    a.mProcessorName = AttributeText(FindAttribute(block, "block_procname"));
    return a;
}

// The name of copy index (0-based): its own "block<n>_name", its entry of the name list, or the
// block's name followed by its number.
std::string BlockCopyName(const XmlNode* block, const BlockAttributes& a, int64_t index,
                          const std::string& ordinal, const std::string& number)
{
    // The ordinal counts from 1 whatever "firstblock" says. For block "osc" with 3 copies and
    // firstblock 5, the second copy looks for "block2_name" and otherwise becomes "osc6".
    if (const XmlAttribute* own = FindAttribute(block, "block" + ordinal + "_name"))
    {
        return AttributeText(own);
    }
    if (a.mNameList != nullptr)
    {
        return (*a.mNameList)[static_cast<size_t>(index)];
    }
    return a.mName + number;
}

// The display name of copy index, with the block indices of its qualified name filled in.
std::string BlockCopyDisplayName(const XmlNode* block, const BlockAttributes& a, int64_t index,
                                 const std::string& ordinal, const std::string& number,
                                 const std::string& copyName, const std::string& namePrefix)
{
    // The copy's own attribute comes first, then the list entry, then the block's display name
    // with the number, and last the copy's name. Own texts and list entries get no number.
    if (const XmlAttribute* own = FindAttribute(block, "block" + ordinal + "_displayname"))
    {
        return ReplaceBlockIndices(AttributeText(own), namePrefix, 0);
    }
    if (a.mDisplayNameList != nullptr)
    {
        return (*a.mDisplayNameList)[static_cast<size_t>(index)];
    }
    if (a.mDisplayName != nullptr)
    {
        std::string displayName = ReplaceBlockIndices(AttributeText(a.mDisplayName), namePrefix, 0);
        // An empty display name stays empty instead of becoming a bare number; ExpandBlock then
        // leaves the copy out of the display prefix.
        if (!displayName.empty())
        {
            displayName += number;
        }
        return displayName;
    }
    return copyName;
}

// The default parent group and group of the parameters of one copy. label is the copy's display
// name, or its name when it has none.
void SetBlockCopyGroups(const BlockAttributes& a, const ParamWalkContext& walk,
                        const std::string& label, ParamWalkContext& inner)
{
    // Uses the copy's full name prefix, which ExpandBlock must therefore have set in inner before
    // the call.
    const std::string group =
        a.mGroupName != nullptr
            ? ReplaceBlockIndices(AttributeText(a.mGroupName), inner.mNamePrefix, 0)
            : std::string();
    if (a.mParentGroupName != nullptr)
    {
        inner.mDefaultParentGroupName = AttributeText(a.mParentGroupName);
        inner.mDefaultGroupName = a.mGroupName != nullptr ? group : label;
        // An empty parent group name folds both levels into one: under parent "Osc", a block with
        // group "Filter" gets the parent "Osc Filter" and no group.
        if (inner.mDefaultParentGroupName.empty())
        {
            inner.mDefaultParentGroupName =
                walk.mDefaultParentGroupName.empty()
                    ? inner.mDefaultGroupName
                    : walk.mDefaultParentGroupName + " " + inner.mDefaultGroupName;
            inner.mDefaultGroupName.clear();
        }
    }
    else if (!walk.mDefaultParentGroupName.empty())
    {
        // The parent is inherited and this block can supply the group beneath it. Without group
        // attributes, "Env" holding "Stage" gives parent "Env" and group "Stage"; a block nested
        // deeper keeps "Stage".
        inner.mDefaultParentGroupName = walk.mDefaultParentGroupName;
        inner.mDefaultGroupName = a.mGroupName != nullptr           ? group
                                  : !walk.mDefaultGroupName.empty() ? walk.mDefaultGroupName
                                                                    : label;
    }
    else
    {
        // No parent so far, so this block becomes the parent group of what it holds.
        inner.mDefaultParentGroupName = a.mGroupName != nullptr ? group : label;
        inner.mDefaultGroupName = walk.mDefaultGroupName;
    }
}
} // namespace

// Walks the block's content once per copy, each time with names, display names, processor names
// and groups built from the surrounding context. Two copies of "osc" around a block "lfo" give the
// prefixes "osc1_lfo" and "osc2_lfo". Zero copies add nothing.
void ContentLoader::ExpandBlock(const XmlNode* block, ContentParsingContext& context,
                                ParametersParsingHelper& helper, const ParamWalkContext& walk,
                                int depth)
{
    const BlockAttributes a = ReadBlockAttributes(block, context);
    // Whether this block is joined with "_" is the enclosing block's setting; its own setting goes
    // into inner and acts on the blocks nested in it.
    const std::string separator = walk.mJoinWithUnderscore ? "_" : "";

    for (int64_t i = 0; i < a.mCopies; ++i)
    {
        const std::string ordinal = std::to_string(i + 1);
        // A single copy has no number, even when "firstblock" is given. The sum is made in 64
        // bits, since firstblock may be 2147483647 and the second copy would not fit 32.
        const std::string number = a.mCopies == 1
                                       ? std::string()
                                       : std::to_string(static_cast<int64_t>(a.mFirstNumber) + i);

        const std::string copyName = BlockCopyName(block, a, i, ordinal, number);
        ParamWalkContext inner;
        inner.mNamePrefix =
            walk.mNamePrefix.empty() ? copyName : walk.mNamePrefix + separator + copyName;

        // Needs inner.mNamePrefix from the step above to fill in the block indices.
        const std::string copyDisplayName =
            BlockCopyDisplayName(block, a, i, ordinal, number, copyName, inner.mNamePrefix);
        if (copyDisplayName.empty())
        {
            inner.mDisplayNamePrefix = walk.mDisplayNamePrefix;
        }
        else if (walk.mDisplayNamePrefix.empty())
        {
            inner.mDisplayNamePrefix = copyDisplayName;
        }
        else
        {
            // Display names are joined with a space where names get "_", and directly where names
            // are joined directly.
            inner.mDisplayNamePrefix =
                walk.mDisplayNamePrefix + (walk.mJoinWithUnderscore ? " " : "") + copyDisplayName;
        }

        inner.mProcessorNamePrefix = walk.mProcessorNamePrefix.empty()
                                         ? std::string()
                                         : walk.mProcessorNamePrefix + separator;
        // The processor name gets the copy's number too: "amp" in copy 2 under the prefix "eng"
        // gives "eng_amp2".
        if (!a.mProcessorName.empty())
        {
            inner.mProcessorNamePrefix += a.mProcessorName + number;
        }

        // The groups need a label, so the copy's name stands in when its display name is empty.
        SetBlockCopyGroups(a, walk, copyDisplayName.empty() ? copyName : copyDisplayName, inner);
        inner.mJoinWithUnderscore = a.mUnderscore;
        inner.mNoPrefixOnProcessorName = a.mNoPrefixOnProcessorName;
        ReadAndInsertParamsTags(block, context, helper, inner, depth);
    }
}
} // namespace Kestavo::ZuzevuvEda
