#pragma once

#include "KestavoProcessor/description/ContentParsingContext.h"
#include "MultiThreadLoader.h"
#include "Params/HostType.h"
#include "Params/ParameterDescriptors.h"
#include "math/mapping/ValueRange.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo
{
class InstrumentParamDesc;

namespace ZuzevuvEda
{
// What the walk over a section and its blocks hands to every parameter it reads.
struct ParamWalkContext
{
    std::string mNamePrefix;
    std::string mDisplayNamePrefix;
    std::string mProcessorNamePrefix;
    bool mJoinWithUnderscore = true;
    bool mNoPrefixOnProcessorName = false;
    std::string mDefaultParentGroupName;
    std::string mDefaultGroupName;
};

// The section-level options of a parameter reading.
struct ParamSectionOptions
{
    bool mIsVst = true;
    std::string mDefaultProcessorInstance;
    bool mAllowAssignableInternalParam = false;
    bool mMidiAssignableByDefault = true;
};

// The mapping attributes of a "param" element or of a "mapping" child (null when absent).
struct MappingAttributes
{
    const XmlAttribute* mMapping = nullptr;
    const XmlAttribute* mMin = nullptr;
    const XmlAttribute* mMax = nullptr;
    const XmlAttribute* mPrecision = nullptr;
    const XmlAttribute* mPrecisionFinetune = nullptr;
    const XmlAttribute* mFlipped = nullptr;
    const XmlAttribute* mTable = nullptr;
    std::string mTagName;
};

// Reads one instrument description (the "rootnode" XML file) into the process-wide parameter
// descriptors (InstrumentParamDescArray) and processor descriptors (ProcessorDescriptors).
// Loaded once per process through MultiThreadLoader::Load; every reading failure is logged as
// "[XML] Error on parse file <path> : <what>" and gives the state 2, which is never retried.
// @thread message (the thread of the first plug-in instance that loads the file)
class ContentLoader : public MultiThreadLoader
{
public:
    // Adds the section state and adds every descriptor with the ordering rule and the ids.
    class ParametersParsingHelper
    {
    public:
        ParametersParsingHelper(InstrumentParamDesc& target, bool isPrimary,
                                bool allowAssignableInternalParam, bool midiAssignableByDefault);
        virtual ~ParametersParsingHelper() = default;

        // Called after each "param" is read, before its descriptor is added.
        virtual void OnParamRead(const ParameterDescriptors& descriptor, const XmlNode* element);

        // Adds to the host-exposed list while the vst section is read, else to the internal one;
        // returns the local id. Throws when a host-exposed automatable parameter follows a
        // non-automatable one.
        uint32_t AddDescriptor(ParameterDescriptors descriptor);

        // The first MIDI CC helper is the next host-exposed parameter.
        void MarkFirstMidiHelper();

        InstrumentParamDesc& GetTarget() { return mTarget; }

        std::unordered_map<const XmlNode*, int64_t>& GetCountCache() { return mCountCache; }

        bool IsVstSection() const { return mIsVstSection; }

        void SetVstSection(bool isVst) { mIsVstSection = isVst; }

        bool IsPrimary() const { return mIsPrimary; }

        void SetPreviousAutomatable(bool value) { mPreviousAutomatable = value; }

        void SetDefaultProcessorInstance(std::string name) { mDefaultProcessor = std::move(name); }

        ParamSectionOptions GetSectionOptions() const;

    private:
        InstrumentParamDesc& mTarget;
        std::unordered_map<const XmlNode*, int64_t> mCountCache;
        bool mIsVstSection = true;
        bool mIsPrimary = false;
        bool mPreviousAutomatable = true;
        bool mAllowAssignableInternalParam = false;
        bool mMidiAssignableByDefault = true;
        std::string mDefaultProcessor;
    };

    // The loader of instrument instrumentId; a primary loader reads the plug-in's own instrument
    // (registers processors and adds the MIDI CC helpers). host is the host that runs the
    // plug-in (some host flags depend on it); tools and tests pass HostType::Unknown.
    // hardwareControllerNames fill the "MIDI Controller" list.
    ContentLoader(int32_t instrumentId, bool isPrimary, HostType host,
                  std::vector<std::string> hardwareControllerNames = {});
    ~ContentLoader() override;

    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // The value range of a named curve (minimum 0, maximum 1, no precisions, not reversed).
    virtual MappingTools::ValueRange CreateMappingRange(const std::string& curveName);

    int32_t GetInstrumentId() const { return mInstrumentId; }

    bool IsPrimary() const { return mIsPrimary; }

    HostType GetHostType() const { return mHostType; }

    const std::string& GetMainProcessorInstance() const { return mMainProcessorInstance; }

    ContentParsingContext& GetContext() { return mContext; }

    bool HasCalvenorParams() const { return mCalvenorParams; }

    // One "param" element to a descriptor. Throws CException on the first rule that fails.
    // Only adds item lists (to the descriptor set and the context's table) besides the record.
    ParameterDescriptors ReadParamTag(const XmlNode* element, ContentParsingContext& context,
                                      const ParamSectionOptions& options,
                                      const ParamWalkContext& walk) const;

    // The item children of a "param" element into the descriptor (lists, versions, default).
    void ReadParamItems(const XmlNode* element, ContentParsingContext& context,
                        ParameterDescriptors& descriptor) const;

    // The list that the children of element describe (items, ranges, references, "if").
    ParamItemList* ReadUnversionnedItemList(const XmlNode* element, ContentParsingContext& context,
                                            const std::string& contextName, bool needValues) const;

    // The range of a set of mapping attributes; empty when it holds no curve, bound or table.
    std::optional<MappingTools::ValueRange>
    MakeParamMapping(const MappingAttributes& attributes, const std::string& fullName,
                     const ContentParsingContext& context) const;

    // The walk over a section or block element; every descriptor goes to helper.
    void ReadAndInsertParamsTags(const XmlNode* element, ContentParsingContext& context,
                                 ParametersParsingHelper& helper, const ParamWalkContext& walk,
                                 int depth = 0);

    // Counts the parameters under element (cached per element in helper).
    int64_t CountSectionParameters(const XmlNode* element, ParametersParsingHelper& helper,
                                   ContentParsingContext& context, int depth = 0);

    // The program-change parameter of a MIDI channel (0 to 15).
    static ParameterDescriptors& CreateProgramChangeParam(ParameterDescriptors& descriptor,
                                                          ParametersParsingHelper& helper,
                                                          int channel);

    bool AddReservedVstParameters(ParametersParsingHelper& helper, bool isPrimary);
    bool AddMandatoryInternalParameters(ParametersParsingHelper& helper);

protected:
    int ReadContent() override;

    // Hook after the item-list and mapping-table definitions.
    virtual void OnDefinitionsRead(ContentParsingContext& context);
    // Hook after the constants.
    virtual void OnConstantsRead(ArithmeticConstants& constants);
    virtual std::unique_ptr<ParametersParsingHelper>
    CreateParametersParsingHelper(InstrumentParamDesc& target);

private:
    void ReadDocument(const XmlNode* root);
    void ReadProcessors(const XmlNode* root);
    void ReadProcessorElement(const XmlNode* element, bool defaultIsMain);
    void ReadVstAndInternalSections(const XmlNode* root);
    void ReadSectionParams(const XmlNode* section, ParametersParsingHelper& helper);
    void ExpandBlock(const XmlNode* block, ContentParsingContext& context,
                     ParametersParsingHelper& helper, const ParamWalkContext& walk, int depth);

    int32_t mInstrumentId;
    bool mIsPrimary;
    HostType mHostType;
    std::vector<std::string> mHardwareControllerNames;
    ContentParsingContext mContext;
    const XmlNode* mRootNode = nullptr;
    std::string mMainProcessorInstance;
    bool mCalvenorParams = true;
    bool mAllowAssignableInternalParam = false;
    bool mMidiAssignableByDefault = true;
};

// The final check of the parameter families that must come complete.
bool CheckKestavoMandatoryParameterDescriptors(const ContentLoader& loader);

// Limits on sizes and counts read from a description: larger values are refused with a message
// rather than allocated.
inline constexpr int64_t kMaxDescriptionParams = 1'000'000;
inline constexpr int64_t kMaxItemCount = 1'000'000;
inline constexpr int64_t kMaxDataSize = 16 * 1024 * 1024;
inline constexpr int kMaxBlockDepth = 64;
} // namespace ZuzevuvEda
} // namespace Kestavo
