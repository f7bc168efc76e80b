#pragma once

#include "ActionTestSupport.h"
#include "Preset/AudioSample.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"
#include "actions/SamplesManager.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda::Testing
{
// A preset manager whose browser controller may be missing or name a sample folder.
class SamplesPresetManager : public FakePresetManager
{
public:
    std::optional<std::string> GetBrowserSampleFolder() const override { return mBrowserFolder; }

    std::optional<std::string> mBrowserFolder = std::string();
};

// Slot 1 holds a sample-playing instrument (product 15) with two samples; the data root is the
// test's folder, so the instrument's samples folder is <temp>/Kestavo/Samples/<name>.
class SamplesTest : public ActionTest
{
protected:
    static constexpr uint32_t kSlot = 1;
    static constexpr uint32_t kProduct = 15;

    static constexpr const char* kTwoSamples = R"(<rootnode>
        <samplesmanager extension=".wav;.aif" ignore-export-ext=".aif" full-inapp-export="0">
            <sample param="Sample A" processor_param="Path A" export-subfolder="Loops"/>
            <sample param="Sample B" processor_param="Path B"/>
        </samplesmanager></rootnode>)";

    void SetUp() override
    {
        ::setenv("VELTRANE_DATA_ROOT", mFolder.Path().c_str(), 1);
        Resources::ReleaseInstance();
        DescriptorSetBuilder builder;
        builder.Data("Sample A", 0).Data("Path A", 0).Data("Sample B", 0).Data("Path B", 0);
        builder.Float("Level");
        UseDescriptors(builder, kSlot, kProduct);
        mController.SetPresetManager(&mSamplePresets);
        mSamples = mFolder.Path() / "Kestavo" / "Samples" /
                   JuceKestavoLib::GetInstrumentName(kProduct, true);
    }

    void TearDown() override
    {
        mContainers[kSlot].mSamplesManager.reset();
        ::unsetenv("VELTRANE_DATA_ROOT");
        Resources::ReleaseInstance();
    }

    // Reads an actions file into slot 1; the error text, or empty.
    std::string ReadSamples(const std::string& xml) { return Read(xml, kSlot); }

    SamplesManager* Manager() { return mContainers[kSlot].mSamplesManager.get(); }

    ParamId SlotId(const std::string& name) const { return Id(name, kSlot); }

    // Writes a file below the samples folder; gives its absolute path.
    std::string Sample(const std::string& relative, const std::string& bytes = "RIFF")
    {
        return mFolder.Write((std::filesystem::path("Kestavo/Samples") /
                              JuceKestavoLib::GetInstrumentName(kProduct, true) / relative)
                                 .string(),
                             bytes);
    }

    static JuceKestavoLib::AudioSample Record(const std::string& path, int32_t folderIndex,
                                              int32_t kind = 0)
    {
        JuceKestavoLib::AudioSample record;
        record.SetPath(path);
        record.folderIndex = folderIndex;
        record.kind = kind;
        return record;
    }

    // Sets a data parameter as a preset load or the editor would (source 0).
    void SetBytes(const std::string& name, const std::string& bytes, int32_t source = 0)
    {
        mController.SetParamValue(source, SlotId(name), ParamValue(bytes.data(), bytes.size()));
    }

    void SetRecord(const std::string& name, const JuceKestavoLib::AudioSample& record)
    {
        SetBytes(name, JuceKestavoLib::SerializeAudioSample(record));
    }

    // A path parameter's text up to its first NUL.
    std::string PathText(const std::string& name) const
    {
        const auto data = mController.GetParamDataValue(SlotId(name));
        if (!data)
        {
            return "<float>";
        }
        std::string text(data->begin(), data->end());
        return text.substr(0, text.find('\0'));
    }

    JuceKestavoLib::AudioSample RecordOf(const std::string& name) const
    {
        const auto data = mController.GetParamDataValue(SlotId(name));
        return JuceKestavoLib::DeserializeAudioSample(data ? std::string(data->begin(), data->end())
                                                           : std::string());
    }

    SamplesPresetManager mSamplePresets;
    std::filesystem::path mSamples;
};
} // namespace Kestavo::ZuzevuvEda::Testing
