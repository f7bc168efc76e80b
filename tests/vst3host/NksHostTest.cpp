// A fake NKS host of the real bundle: JUCE's VST3 hosting loads it, the host asks the component
// for the NKS interfaces by their ids and reads the metadata document back with msgpack-cxx's
// own unpacker. The pages are compared with what the host sees itself: the shipped "Pellino 3"
// knobs by their host titles, the groups and sections by the plug-in's units.
#include "NksDocument.h"
#include "VST3/NksPluginInterfaces.h"
#include "Vst3HostFixture.h"

#include <map>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <string>
#include <vector>

using namespace Veltrane::HostTest;

namespace
{
using namespace Steinberg;
using Kestavo::TestSupport::NksDocument;

/** A host stream that keeps what it is written. */
class WrittenStream : public IBStream
{
public:
    virtual ~WrittenStream() = default;

    tresult PLUGIN_API read(void*, int32, int32* done) override
    {
        if (done != nullptr)
        {
            *done = 0;
        }
        return kResultFalse;
    }

    tresult PLUGIN_API write(void* buffer, int32 count, int32* done) override
    {
        ++mWrites;
        mBytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        if (done != nullptr)
        {
            *done = count;
        }
        return kResultOk;
    }

    tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }

    tresult PLUGIN_API tell(int64* position) override
    {
        *position = static_cast<int64>(mBytes.size());
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

    std::string mBytes;
    int mWrites = 0;
};

/** The component, as JUCE's hosting hands it to its host. */
struct NksComponentFinder : juce::ExtensionsVisitor
{
    void visitVST3Client(const VST3Client& client) override
    {
        mComponent = client.getIComponentPtr();
    }

    Vst::IComponent* mComponent = nullptr;
};

/** A unit of the plug-in and the host parameters it holds, in parameter order. */
struct HostUnit
{
    Vst::UnitInfo mInfo{};
    std::vector<uint32_t> mParameters;
};

std::string Text(const Vst::String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
    {
        out += static_cast<char>(text[i]); // the unit names here are ASCII
    }
    return out;
}
} // namespace

TEST_F(Vst3HostTest, AnNksHostFindsBothInterfacesAndReadsTheMetadataDocument)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    NksComponentFinder finder;
    instance->getExtensions(finder);
    Vst::IComponent* component = finder.mComponent;
    ASSERT_NE(component, nullptr);

    nks::INKSMetadataPlugin* metadata = nullptr;
    ASSERT_EQ(
        component->queryInterface(nks::kNKSMetadataPluginIid, reinterpret_cast<void**>(&metadata)),
        kResultOk);
    ASSERT_NE(metadata, nullptr);
    nks::INKS1Plugin* nks1 = nullptr;
    ASSERT_EQ(component->queryInterface(nks::kNKS1PluginIid, reinterpret_cast<void**>(&nks1)),
              kResultOk);
    ASSERT_NE(nks1, nullptr);
    // "NI" 12: the plug-in's NKS version answer.
    int32_t version = -1;
    EXPECT_EQ(nks1->HandleNKSRequest(static_cast<int32>(0x4E49000C), 4, &version), 1);
    EXPECT_EQ(version, 3);
    nks1->release();

    EXPECT_EQ(metadata->WriteNKSMetadata(nullptr), kResultFalse);
    WrittenStream stream;
    ASSERT_EQ(metadata->WriteNKSMetadata(&stream), kResultOk);
    metadata->release();
    EXPECT_EQ(stream.mWrites, 1);
    const std::optional<NksDocument> document = NksDocument::Decode(stream.mBytes);
    ASSERT_TRUE(document.has_value());

    // The performance page: the eight knobs of "Pellino 3" in the order of their controllers.
    const std::vector<ExpectedParameter> host = ReadExpectedParameters();
    std::vector<NksDocument::Entry> knobs;
    for (const uint32_t id : {37u, 19u, 20u, 21u, 38u, 14u, 52u, 86u})
    {
        knobs.emplace_back(id, host.at(id).title);
    }
    ASSERT_EQ(document->mPerformance.size(), 1u);
    EXPECT_EQ(document->mPerformance[0].mName, "Main");
    EXPECT_EQ(document->mPerformance[0].mParameters, knobs);

    // The groups: the plug-in's section units under the root, in order, with their group units
    // as the sections when there are two or more.
    Vst::IUnitInfo* units = nullptr;
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IUnitInfo::iid, reinterpret_cast<void**>(&units)),
              kResultOk);
    ASSERT_EQ(
        component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
        kResultOk);
    std::vector<HostUnit> all;
    std::map<Vst::UnitID, size_t> byId;
    for (int32 i = 0; i < units->getUnitCount(); ++i)
    {
        HostUnit unit;
        ASSERT_EQ(units->getUnitInfo(i, unit.mInfo), kResultTrue);
        byId[unit.mInfo.id] = all.size();
        all.push_back(unit);
    }
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        const auto found = byId.find(info.unitId);
        if (found != byId.end())
        {
            all[found->second].mParameters.push_back(info.id);
        }
    }
    units->release();
    controller->release();

    constexpr Vst::UnitID kFirstSectionUnit = 17;
    size_t group = 0;
    for (const HostUnit& unit : all)
    {
        if (unit.mInfo.id < kFirstSectionUnit || unit.mInfo.parentUnitId != Vst::kRootUnitId)
        {
            continue;
        }
        ASSERT_LT(group, document->mGroups.size());
        const NksDocument::Group& nks = document->mGroups[group++];
        EXPECT_EQ(nks.mName, Text(unit.mInfo.name));
        std::vector<const HostUnit*> sections;
        for (const HostUnit& child : all)
        {
            if (child.mInfo.parentUnitId == unit.mInfo.id)
            {
                sections.push_back(&child);
            }
        }
        if (sections.empty())
        {
            sections.push_back(&unit);
        }
        ASSERT_EQ(nks.mSections.size(), sections.size()) << nks.mName;
        for (size_t s = 0; s < sections.size(); ++s)
        {
            if (sections[s] != &unit)
            {
                EXPECT_EQ(nks.mSections[s].mName, Text(sections[s]->mInfo.name));
            }
            std::vector<uint32_t> ids;
            for (const auto& [id, name] : nks.mSections[s].mParameters)
            {
                ids.push_back(id);
            }
            EXPECT_EQ(ids, sections[s]->mParameters) << nks.mName;
        }
    }
    EXPECT_EQ(group, document->mGroups.size());
    EXPECT_GT(group, 3u);
    instance.reset();
}
