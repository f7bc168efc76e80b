// Mini preset files: any bytes as the file a user hands a mini preset manager, loaded over a
// continuous, a discrete, a data and a sample path parameter under a samples folder, with the
// file's own loops and arrays. Whatever the file, the load answers 0, 2 or 3; a sample path read
// stays inside the samples folder and within 256 bytes; and what was read saves, and the saved
// file loads with 0.

#include "DeclarativeUI/core/SShared.h"
#include "FolderOnlySamplesManager.h"
#include "FuzzSupport.h"
#include "TestParameterController.h"
#include "math/mapping/ValueRange.h"
#include "widget_actions/MiniPresetManager.h"

#include <memory>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
enum MiniParam : int32_t
{
    kFreq = 1,
    kMode = 2,
    kBlob = 3,
    kSample = 4,
};

constexpr const char* kFolder = "/samples/";

struct Process
{
    Process()
        : mSamples(kFolder)
    {
        TestSupport::TestParameter& freq = mParameters.AddParameter(kFreq, "Freq");
        freq.mRange = MappingTools::ValueRange(20.0f, 20000.0f, 1, 1.0f);
        freq.mResetable = true;
        mParameters.AddParameter(kMode, "Mode").mItems = {"Saw", "Square", "Pulse"};
        TestSupport::TestParameter& blob = mParameters.AddParameter(kBlob, "Blob");
        blob.mIsData = true;
        blob.mDataLength = 8;
        blob.mResetable = true;
        TestSupport::TestParameter& sample = mParameters.AddParameter(kSample, "Sample");
        sample.mIsData = true;
        sample.mIsFilePath = true;
        sample.mResetable = true;

        mShared.SetSyntaxVersion(2);
        mShared.SetStringConstant("ITEM", "Square");
        mShared.SetParameterControllerGenerator(&mParameters);
        mShared.SetSamplesManager(&mSamples);
        std::vector<MiniPresetKey> keys{
            {"F", kFreq, {}}, {"M", kMode, {}}, {"B", kBlob, {}}, {"S", kSample, {}}};
        mManager = std::make_unique<MiniPresetManager>("Mini", mShared, std::move(keys),
                                                       MiniPresetManager::Settings{});
    }

    TestSupport::TestParameterControllerGenerator mParameters;
    TestSupport::FolderOnlySamplesManager mSamples;
    DeclarativeUI::SShared mShared;
    std::unique_ptr<MiniPresetManager> mManager;
};

Process* gProcess = nullptr;

bool HasDotDotComponent(const std::string& path)
{
    size_t begin = 0;
    while (begin <= path.size())
    {
        size_t end = path.find('/', begin);
        end = end == std::string::npos ? path.size() : end;
        if (path.compare(begin, end - begin, "..") == 0)
        {
            return true;
        }
        begin = end + 1;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    Veltrane::Fuzz::UseScratchDataRoot();
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MiniPresetManager& manager = *gProcess->mManager;
    gProcess->mParameters.mCalls.clear();
    const std::string input = Veltrane::Fuzz::WriteScratchFile("input.xml", data, size);
    const int32_t code = manager.LoadFromFile(input);
    VELTRANE_FUZZ_CHECK(code == 0 || code == 2 || code == 3);

    const std::vector<uint8_t>& bytes = gProcess->mParameters.Parameter(kSample).mData;
    const std::string path(bytes.begin(), bytes.end());
    VELTRANE_FUZZ_CHECK(path.size() <= MiniPresetManager::kMaxPathBytes);
    VELTRANE_FUZZ_CHECK(path.empty() || (path.rfind(kFolder, 0) == 0 &&
                                         !HasDotDotComponent(path.substr(0, path.find('\0')))));

    const std::string output = (Veltrane::Fuzz::ScratchFolder() / "output.xml").string();
    VELTRANE_FUZZ_CHECK(manager.SaveInternal(output) == 0);
    VELTRANE_FUZZ_CHECK(manager.LoadFromFile(output) == 0);
    return 0;
}
