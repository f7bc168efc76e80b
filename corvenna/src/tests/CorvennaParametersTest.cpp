// The parameters object with a recording hosted plug-in and a recording host controller: the maker
// and identifier checks, the AAX parameters, the value traffic both ways, the mono input, the
// notifications and the two chunks, good and bad.

#include "Corvenna_Parameters.h"
#include "LogCapture.h"
#include "RecordingFakeHost.h"
#include "TempFolder.h"
#include "aax/AAX_CChunkParser.h"
#include "aax/AAX_IController.h"
#include "aax/AAX_IHostServices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::TempFolder;

// While it lives, this object is the registered host services, so an assertion that fails in the
// tested code lands in mConditions. The destructor registers null rather than what was set before,
// so two of these with overlapping lifetimes would leave none registered.
struct RecordingHostServices : AAX_IHostServices
{
    RecordingHostServices() { AAX_SetHostServices(this); }

    ~RecordingHostServices() { AAX_SetHostServices(nullptr); }

    AAX_Result HandleAssertFailure(const char*, int32_t, const char* condition) override
    {
        // The file name and line number are dropped, so the expectations compare the condition
        // text and survive edits that move the assertion.
        mConditions.emplace_back(condition);
        return AAX_SUCCESS;
    }

    std::vector<std::string> mConditions;
};

/** The host's side of the instance: stem formats, posted packets and value requests. */
struct RecordingController : AAX_IController
{
    AAX_Result GetSampleRate(float* sampleRate) const override
    {
        *sampleRate = 48000.0f;
        return AAX_SUCCESS;
    }

    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = mInput;
        return AAX_SUCCESS;
    }

    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = mOutput;
        return AAX_SUCCESS;
    }

    AAX_Result SetSignalLatency(int32_t) override { return AAX_SUCCESS; }

    // Keeps the first four bytes of the payload as an integer. A shorter payload leaves the
    // remaining bytes at zero, and a longer one is cut, so a 32-bit 1 posted to field 0 is
    // recorded as {0, 1}.
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override
    {
        int32_t value = 0;
        std::memcpy(&value, data, size < 4 ? size : 4);
        mPackets.emplace_back(field, value);
        return AAX_SUCCESS;
    }

    // Records the wish and returns. Unlike a real host it does not answer with
    // UpdateParameterNormalizedValue, so a test that needs the value to arrive has to deliver it
    // itself.
    AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) override
    {
        mRequests.emplace_back(parameterID, value);
        return AAX_SUCCESS;
    }

    AAX_Result TouchParameter(const char*) override { return AAX_SUCCESS; }

    AAX_Result ReleaseParameter(const char*) override { return AAX_SUCCESS; }

    // Stereo on both sides unless HostedInstance overwrites the two formats before it calls
    // Initialize.
    AAX_EStemFormat mInput = AAX_eStemFormat_Stereo;
    AAX_EStemFormat mOutput = AAX_eStemFormat_Stereo;
    // Both lists grow in call order, and the tests compare them whole: a missing, extra or
    // reordered call fails.
    std::vector<std::pair<AAX_CFieldIndex, int32_t>> mPackets;
    std::vector<std::pair<std::string, double>> mRequests;
};

/** $HOME set to an empty folder while it lives: no plug-in of the machine is found. */
class ScopedHome
{
public:
    explicit ScopedHome(const std::string& home)
    {
        if (const char* old = std::getenv("HOME"))
        {
            // The text is copied at once, because the pointer from getenv may stop being valid
            // when setenv changes the same variable.
            mOld = old;
        }
        ::setenv("HOME", home.c_str(), 1);
    }

    ~ScopedHome()
    {
        // An empty optional means HOME did not exist, which is different from an empty HOME; in
        // that case the variable is removed again instead of being set.
        if (mOld)
        {
            ::setenv("HOME", mOld->c_str(), 1);
        }
        else
        {
            ::unsetenv("HOME");
        }
    }

private:
    std::optional<std::string> mOld;
};

/** One instance: the parameters object with its recording plug-in, initialised by the host. */
struct HostedInstance
{
    // The order of the steps matters. The stem formats and the hosted plug-in have to be in place
    // before Initialize, since that call reads the formats to arrange a mono input and mirrors the
    // hosted parameters as AAX parameters.
    explicit HostedInstance(bool withPlugin = true, AAX_EStemFormat input = AAX_eStemFormat_Stereo,
                            AAX_EStemFormat output = AAX_eStemFormat_Stereo)
    {
        mController.mInput = input;
        mController.mOutput = output;
        if (withPlugin)
        {
            auto owned = std::make_unique<RecordingFakeHost>(&mParameters);
            // The raw pointer is taken before ownership moves into mParameters. It stays usable as
            // long as the parameters object keeps the plug-in.
            mHost = owned.get();
            // The two flags are automatable and readable, in that order. "Hidden" at index 1 is
            // unreadable and gets no AAX parameter; "Cutoff" at index 2 is mirrored but cannot be
            // automated. The identifiers that result are "0", "2" and "3".
            mHost->mHostedParameters = {
                {"Master Volume", 0.8f, true, true},
                {"Hidden", 0.1f, true, false},
                {"Cutoff", 0.25f, false, true},
                {"Bypass", 0.0f, true, true},
            };
            // Index and identifier name the same entry, "Bypass" at position 3 of the list above.
            // Inserting a parameter before it means changing both.
            mHost->mBypassIndex = 3;
            mHost->mBypassId = "3";
            mHost->mState = "engine state";
            mParameters.AdoptHostedPlugin(std::move(owned));
        }
        mParameters.Initialize(&mController);
    }

    // Uninitialize runs in the destructor body, while the controller and the parameters object
    // both still exist.
    ~HostedInstance() { mParameters.Uninitialize(); }

    const AAX_CParameter* Parameter(const char* identifier) const
    {
        // The identifier is the hosted index in decimal, or "MasterBypassID". The tests
        // dereference the result directly, so they ask just for identifiers that the constructor's
        // list produces.
        return mParameters.GetParameterManager().GetParameterByID(identifier);
    }

    /** The chunk as the host saves it: sized first, then written into a record of that size. */
    std::vector<char> SaveChunk(AAX_CTypeID id, AAX_Result* result = nullptr)
    {
        // GetChunkSize has to come before GetChunk: the controls chunk is refused when it was not
        // sized first.
        uint32_t size = 0;
        EXPECT_EQ(mParameters.GetChunkSize(id, &size), AAX_SUCCESS);
        // The buffer has room for at least the header and eight bytes, so that fSize can be
        // written even when the reported size is 0, as it is for the state of an instance without
        // a plug-in.
        std::vector<char> record(std::max<size_t>(size, kAAX_PlugInChunkHeaderSize + 8), '\0');
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        // fSize carries the size that was reported and not the length of the padded buffer, so
        // GetChunk judges the record as the host would present it.
        chunk->fSize = static_cast<int32_t>(size);
        const AAX_Result written = mParameters.GetChunk(id, chunk);
        if (result != nullptr)
        {
            *result = written;
        }
        // Cuts the padding off again; the caller gets exactly the number of bytes that
        // GetChunkSize announced.
        record.resize(size);
        return record;
    }

    // The record is taken by value because it may be lengthened here, and the caller's copy has to
    // stay as it was. The extra bytes do not touch fSize, so SetChunk still sees the size that the
    // record itself claims.
    AAX_Result RestoreChunk(AAX_CTypeID id, std::vector<char> record)
    {
        record.resize(std::max<size_t>(record.size(), kAAX_PlugInChunkHeaderSize + 1));
        return mParameters.SetChunk(id, reinterpret_cast<AAX_SPlugInChunk*>(record.data()));
    }

    // Declared before mParameters and therefore destroyed after it: the parameters object was
    // given a pointer to this controller in Initialize.
    RecordingController mController;
    Corvenna_Parameters mParameters;
    RecordingFakeHost* mHost = nullptr;
};

// The controls chunk has index 0 and the state chunk index 1 in GetChunkIDFromIndex.
constexpr AAX_CTypeID kControls = AAX_FourCC("elck");
constexpr AAX_CTypeID kState = AAX_FourCC("Vel2");

// The maker the module would register, giving a recording plug-in that answers as the case says.
struct MakerRecipe
{
    std::string mVendor;
    int32_t mUniqueId = 0;
    RecordingFakeHost* mMade = nullptr;
};

// The maker's signature has no room for a test case, so the vendor and identifier go in through
// this global and the pointer to the created plug-in comes back through it.
MakerRecipe gRecipe;

std::unique_ptr<IFakeHost> MakeRecordingHost(Corvenna_Parameters* parameters, const std::string&,
                                             const std::string&)
{
    auto host = std::make_unique<RecordingFakeHost>(parameters);
    host->mVendor = gRecipe.mVendor;
    host->mUniqueId = gRecipe.mUniqueId;
    // Recorded before ownership passes to the caller. Once a plug-in has been refused, or its
    // parameters object is gone, the pointer may dangle; the test then compares it at most and
    // does not dereference it.
    gRecipe.mMade = host.get();
    return host;
}

// One row of the maker check. mWarning is null for the accepted rows, where the test expects no
// warning at all.
struct CheckCase
{
    const char* mVendor;
    int32_t mUniqueId;
    bool mAccepted;
    const char* mWarning;
};

TEST(CorvennaParametersTest, ThePluginStartsOnlyFromTheMakerWithTheProductsIdentifier)
{
    // The vendor matches in any of the spellings given, "KESTAVO" as well as "Kestavo", but
    // "Kestavo Inc." is not enough, and the warning prints it in lower case. An identifier of 0
    // passes as not contradicting; 1449487410 passes as equal; 7 is refused even though the vendor
    // is right.
    const CheckCase cases[] = {
        {"KESTAVO", 0, true, nullptr},
        {"Kestavo", 1449487410, true, nullptr},
        {"Kestavo Inc.", 0, false, "WARNING !!! Plugins not enabled, coming from kestavo inc."},
        {"", 0, false, "WARNING !!! Plugins not enabled, coming from "},
        {"Kestavo", 7, false,
         "WARNING !!! AAX Plugins product ID different of VST unique id \n[LOG] ## VSTUniqueID = "
         "7\n[LOG] ## cWrapper_ProductID = 1449487410"},
    };
    // The folder is created before the variable points to it, and because destruction runs in
    // reverse, HOME is restored before the folder object goes.
    TempFolder home;
    ScopedHome scopedHome(home.Path().string());
    Corvenna_Parameters::SetHostMaker(&MakeRecordingHost);
    for (const CheckCase& check : cases)
    {
        SCOPED_TRACE(std::string(check.mVendor) + " " + std::to_string(check.mUniqueId));
        // Resetting mMade to null for each row makes the later null check prove that the maker ran
        // for this row and not for an earlier one.
        gRecipe = {check.mVendor, check.mUniqueId, nullptr};
        // Starts at -1, a count the plug-in cannot reach, so a value that was not read cannot pass
        // for a real one.
        int32_t initCalls = -1;
        {
            // The capture is constructed first because the lines under test are written by the
            // constructor of the parameters object. Initialize is not called here: the maker and
            // both checks run during construction.
            LogCapture capture;
            Corvenna_Parameters parameters;
            ASSERT_NE(gRecipe.mMade, nullptr);
            for (const std::string& line :
                 {std::string("###########   Plugins Info   ###########"),
                  "## Vendor   : " + std::string(check.mVendor), std::string("## Version  : V1"),
                  "## Unique ID: " + std::to_string(check.mUniqueId)})
            {
                EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Notice, line)) << line;
            }
            if (check.mAccepted)
            {
                ASSERT_EQ(parameters.GetHostedPlugin(), gRecipe.mMade);
                // Copied while the plug-in is alive. It belongs to the parameters object, which
                // ends with this block, so reading the count after the block would use a dead
                // object.
                initCalls = gRecipe.mMade->mInitCalls;
                EXPECT_FALSE(capture.Contains("WARNING !!!"));
            }
            else
            {
                EXPECT_EQ(parameters.GetHostedPlugin(), nullptr);
                EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Error, check.mWarning))
                    << capture.Dump();
            }
        }
        if (check.mAccepted)
        {
            EXPECT_EQ(initCalls, 1);
        }
    }
    // The maker is static and would otherwise reach the objects that later tests build. Null also
    // sets up the last check: without a maker the constructor logs an error and goes on.
    Corvenna_Parameters::SetHostMaker(nullptr);
    {
        LogCapture capture;
        Corvenna_Parameters parameters;
        EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Error, "Fakehost null."));
    }
}

TEST(CorvennaParametersTest, EachReadableHostedParameterBecomesAnAAXParameter)
{
    LogCapture capture;
    HostedInstance instance;
    const AAX_CParameterManager& manager = instance.mParameters.GetParameterManager();
    // The four are the master bypass plus hosted indices 0, 2 and 3. ASSERT is used because the
    // loop and the lookups below rely on the count.
    ASSERT_EQ(manager.NumParameters(), 4) << "the bypass and three of four hosted parameters";
    std::vector<std::string> identifiers;
    for (int32_t i = 0; i < manager.NumParameters(); ++i)
    {
        identifiers.push_back(manager.GetParameter(i)->Identifier());
    }
    // The identifiers keep the hosted index and are not renumbered. If they were, "2" would move
    // the wrong hosted parameter as soon as an unreadable one came before it.
    EXPECT_EQ(identifiers, (std::vector<std::string>{"MasterBypassID", "0", "2", "3"}))
        << "the unreadable parameter leaves a gap";

    // The master bypass is made by the parameters object itself and comes first. Its text reads
    // "bypass" before it has been changed; a later test shows "on" at 1.0.
    const AAX_CParameter* bypass = instance.Parameter("MasterBypassID");
    EXPECT_EQ(bypass->Name(), "Master Bypass");
    EXPECT_EQ(bypass->ValueType(), AAX_EParameterValueType::Bool);
    EXPECT_EQ(bypass->GetNumberOfSteps(), 2);
    EXPECT_EQ(bypass->GetType(), AAX_eParameterType_Discrete);
    EXPECT_EQ(bypass->GetValueString(), "bypass");
    EXPECT_TRUE(bypass->Automatable());

    const AAX_CParameter* volume = instance.Parameter("0");
    EXPECT_EQ(volume->Name(), "Master Volume");
    EXPECT_EQ(volume->GetNumberOfSteps(), 50);
    EXPECT_EQ(volume->GetType(), AAX_eParameterType_Continuous);
    // The hosted value is a float, and 0.8f widened to double is about 0.800000012, so the
    // comparison is done in float and not against the double 0.8.
    EXPECT_FLOAT_EQ(static_cast<float>(volume->GetNormalizedDefault()), 0.8f);
    EXPECT_FALSE(volume->Snapping());
    EXPECT_EQ(volume->GetValueString(), "0.80");
    EXPECT_FALSE(instance.Parameter("2")->Automatable()) << "as the hosted parameter reports";
    EXPECT_EQ(instance.mHost->mSetupCalls, 1);
    // The line is written while Initialize runs, so the capture had to exist before the instance.
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Debug,
                                 "Corvenna_Parameters::EffectInit Add Parameter id:2 name:Cutoff "
                                 "value:0.25 uid=2"))
        << capture.Dump();

    HostedInstance empty(false);
    EXPECT_EQ(empty.mParameters.GetParameterManager().NumParameters(), 1)
        << "without a plug-in only the master bypass";
}

TEST(CorvennaParametersTest, HostValuesReachThePluginOnceAndTheBypassesFollowEachOther)
{
    // Has to be in place before the bad identifiers further down, whose failed assertions are
    // counted at the end of this test.
    RecordingHostServices services;
    LogCapture capture;
    HostedInstance instance;
    RecordingFakeHost& host = *instance.mHost;
    Corvenna_Parameters& parameters = instance.mParameters;

    // Within 1e-6 of the hosted value: stored, not sent again.
    host.mHostedParameters[0].mValue = 0.5000004f;
    // 0.5000004f lies about 4e-7 from 0.5, inside the tolerance, so no set reaches the plug-in
    // while the AAX parameter still takes the new value.
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("0", 0.5, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_TRUE(host.mControllerSets.empty());
    EXPECT_DOUBLE_EQ(instance.Parameter("0")->GetNormalizedValue(), 0.5);

    // Read just before the next update, so that whatever the previous call did to the counter does
    // not matter.
    const int32_t changes = parameters.GetNumberOfChanges();
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("0", 0.3, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    using Sets = std::vector<std::pair<int32_t, double>>;
    // 0.3 is well away from the hosted 0.5, so the value goes out. The edit side and the
    // processing side of the plug-in each get it exactly once.
    EXPECT_EQ(host.mControllerSets, (Sets{{0, 0.3}}));
    EXPECT_EQ(host.mProcessorSets, (Sets{{0, 0.3}}));
    EXPECT_EQ(parameters.GetNumberOfChanges(), changes + 1);
    EXPECT_TRUE(
        capture.Contains("parameters", LogLevel::Debug, " Update parameter Master Volume from"));

    // While the plug-in's own editor drags a control, the host's echo is not passed on.
    parameters.SetForwardingHostUpdates(false);
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("0", 0.9, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    // Forwarding is switched back on before the checks; left off, the bypass steps below would not
    // reach the plug-in.
    parameters.SetForwardingHostUpdates(true);
    EXPECT_EQ(host.mControllerSets.size(), 1u);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Debug,
                                 "Corvenna_Parameters::UpdateParameterNormalizedValue Parameter 0 "
                                 "was changed from GUI: no need to process it."));
    // Only the way to the plug-in is blocked. The AAX parameter still takes 0.9, so the host's
    // view and the stored value agree after the drag.
    EXPECT_DOUBLE_EQ(instance.Parameter("0")->GetNormalizedValue(), 0.9);

    // The master bypass drives the hosted one and reaches field 0 of the context.
    host.mControllerSets.clear();
    // The earlier sets of parameter 0 are removed, so the comparisons below see just what the
    // master bypass causes.
    host.mProcessorSets.clear();
    instance.mController.mPackets.clear();
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("MasterBypassID", 1.0,
                                                        AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    // Index 3 comes from mBypassIndex and not from the AAX identifier, since "MasterBypassID" is
    // no hosted index.
    EXPECT_EQ(host.mControllerSets, (Sets{{3, 1.0}}));
    EXPECT_EQ(host.mProcessorSets, (Sets{{3, 1.0}}));
    EXPECT_EQ(instance.mController.mPackets,
              (std::vector<std::pair<AAX_CFieldIndex, int32_t>>{{0, 1}}));
    EXPECT_EQ(instance.Parameter("MasterBypassID")->GetValueString(), "on");

    // The hosted bypass asks the host to move the master bypass.
    instance.mController.mRequests.clear();
    // The master bypass is still at 1.0 from the step above, so 0.0 is a real change and leads to
    // one request. The controller merely records it, so the master parameter itself does not move
    // here.
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("3", 0.0, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_EQ(instance.mController.mRequests,
              (std::vector<std::pair<std::string, double>>{{"MasterBypassID", 0.0}}));

    // Identifiers are decimal indices of existing parameters only.
    host.mControllerSets.clear();
    // These fail for different reasons: "1" exists in the plug-in but is unreadable, "77" is past
    // the end, "12x" has trailing text, "-1" has a sign, and "99999999999" does not fit 32 bits.
    for (const char* identifier : {"1", "77", "12x", "-1", "99999999999", ""})
    {
        EXPECT_EQ(
            parameters.UpdateParameterNormalizedValue(identifier, 0.4, AAX_eUpdateSource_Parameter),
            AAX_ERROR_INVALID_PARAMETER_ID)
            << identifier;
    }
    EXPECT_TRUE(host.mControllerSets.empty()) << "no index the plug-in can read";
    // One failed assertion for each of the six identifiers, and none from the valid updates
    // earlier in the test.
    EXPECT_EQ(services.mConditions, std::vector<std::string>(6, "result == 0"));
    // The largest 32-bit value still parses. One more gives -1 instead of wrapping round to a
    // negative index.
    EXPECT_EQ(Corvenna_Parameters::IndexFromIdentifier("2147483647"), 2147483647);
    EXPECT_EQ(Corvenna_Parameters::IndexFromIdentifier("2147483648"), -1);
}

TEST(CorvennaParametersTest, RenamedParametersFollowButTheirAutomationCannotChange)
{
    LogCapture capture;
    HostedInstance instance;
    // The plug-in changes behind the parameters object's back; nothing on the AAX side moves until
    // UpdateParameterInfos compares the two.
    instance.mHost->mHostedParameters[0].mName = "Volume";
    instance.mHost->mHostedParameters[2].mAutomatable = true;
    EXPECT_EQ(instance.mParameters.UpdateParameterInfos(), 0);
    EXPECT_EQ(instance.Parameter("0")->Name(), "Volume");
    // The automatable flag is fixed when the AAX parameter is made. The difference is reported in
    // the log, the old flag stays, and the call still returns 0.
    EXPECT_FALSE(instance.Parameter("2")->Automatable());
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "Can't change status of parameter Cutoff from non automatable "
                                 "to automatable"));
}

TEST(CorvennaParametersTest, AMonoInputIsArrangedAndOfflineModeReachesThePlugin)
{
    struct Case
    {
        AAX_EStemFormat mInput;
        AAX_EStemFormat mOutput;
        // The arguments of the arrangement calls in order: false for a mono output, true for a
        // stereo one. An empty list means that the plug-in was not asked.
        std::vector<bool> mArrangements;
        int32_t mLayout;
    };

    // Only a mono input leads to an arrangement. Stereo in with mono out keeps the stereo layout,
    // so the last two rows expect the same result.
    const Case cases[] = {
        {AAX_eStemFormat_Mono, AAX_eStemFormat_Mono, {false}, IFakeHost::kMonoInMonoOut},
        {AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo, {true}, IFakeHost::kMonoInStereoOut},
        {AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo, {}, IFakeHost::kStereoInStereoOut},
        {AAX_eStemFormat_Stereo, AAX_eStemFormat_Mono, {}, IFakeHost::kStereoInStereoOut},
    };
    for (const Case& c : cases)
    {
        HostedInstance instance(true, c.mInput, c.mOutput);
        EXPECT_EQ(instance.mHost->mArrangements, c.mArrangements);
        EXPECT_EQ(instance.mHost->GetInputLayout(), c.mLayout);
    }

    HostedInstance instance;
    Corvenna_Parameters& parameters = instance.mParameters;
    // "AXof" turns offline mode on and "AXox" turns it off. "ASPv" between them is accepted with
    // success but causes no call, which is why just two entries are expected.
    EXPECT_EQ(parameters.NotificationReceived(AAX_FourCC("AXof"), nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(parameters.NotificationReceived(AAX_FourCC("ASPv"), nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(parameters.NotificationReceived(AAX_FourCC("AXox"), nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(instance.mHost->mOfflineCalls, (std::vector<bool>{true, false}));
    HostedInstance empty(false);
    // Without a plug-in the notification has nobody to reach, yet the host still gets success.
    EXPECT_EQ(empty.mParameters.NotificationReceived(AAX_FourCC("AXof"), nullptr, 0), AAX_SUCCESS);
}

TEST(CorvennaParametersTest, TheChunksNameAndSizeAsTheHostAsks)
{
    HostedInstance instance;
    Corvenna_Parameters& parameters = instance.mParameters;
    int32_t count = 0;
    EXPECT_EQ(parameters.GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 2);
    AAX_CTypeID id = 1;
    EXPECT_EQ(parameters.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kControls);
    EXPECT_EQ(parameters.GetChunkIDFromIndex(1, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kState);
    EXPECT_EQ(parameters.GetChunkIDFromIndex(2, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    // The variable held the state chunk's identifier from the call before, so 0 shows that a bad
    // index clears the output instead of leaving it stale.
    EXPECT_EQ(id, 0u);
    // Starts at 5 so that the 0 expected for an unknown chunk must have been written by the call.
    uint32_t size = 5;
    EXPECT_EQ(parameters.GetChunkSize(AAX_FourCC("what"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    std::vector<char> record(256, '\0');
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    // A size that is plausible for the buffer, so the two refusals below come from the unknown
    // identifier and not from the record.
    chunk->fSize = 256;
    EXPECT_EQ(parameters.GetChunk(AAX_FourCC("what"), chunk), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(parameters.SetChunk(AAX_FourCC("what"), chunk), AAX_ERROR_INVALID_CHUNK_ID);

    // The controls chunk is written only into a record sized by GetChunkSize.
    EXPECT_EQ(parameters.GetChunk(kControls, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE)
        << "no GetChunkSize before";
    ASSERT_EQ(parameters.GetChunkSize(kControls, &size), AAX_SUCCESS);
    // The same record is offered first one byte short and then at the exact size. The refusal in
    // between does not spoil the size that GetChunkSize prepared, so the second attempt succeeds
    // without sizing again.
    chunk->fSize = static_cast<int32_t>(size) - 1;
    EXPECT_EQ(parameters.GetChunk(kControls, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE)
        << "a record smaller than the chunk";
    chunk->fSize = static_cast<int32_t>(size);
    ASSERT_EQ(parameters.GetChunk(kControls, chunk), AAX_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<const char*>(chunk->fName), "Complete Controls State");
    EXPECT_EQ(chunk->fVersion, AAX_CChunkParser::kVersion);

    // The state chunk: N + 60, the length then the bytes.
    ASSERT_EQ(parameters.GetChunkSize(kState, &size), AAX_SUCCESS);
    // "engine state" has 12 bytes, so the chunk takes 12 + 60 = 72: the header, four bytes for the
    // length, and the text.
    EXPECT_EQ(size, std::string("engine state").size() + 60);
    const std::vector<char> state = instance.SaveChunk(kState);
    ASSERT_EQ(state.size(), size);
    uint32_t length = 0;
    // The length follows the header directly and counts the state bytes alone, 12 here and not 72.
    std::memcpy(&length, state.data() + kAAX_PlugInChunkHeaderSize, 4);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(std::string(state.data() + kAAX_PlugInChunkHeaderSize + 4, length), "engine state");

    HostedInstance empty(false);
    EXPECT_EQ(empty.mParameters.GetChunkSize(kState, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 0u) << "no plug-in, no state";
}

TEST(CorvennaParametersTest, AStateThatGrewSinceItWasSizedIsNotWrittenPastTheRecord)
{
    HostedInstance instance;
    // Makes the plug-in's state longer after the sizing call, as happens when a plug-in changes
    // between the host's two calls.
    instance.mHost->mStateGrowth = 10;
    uint32_t size = 0;
    ASSERT_EQ(instance.mParameters.GetChunkSize(kState, &size), AAX_SUCCESS);
    // The buffer is 16 bytes longer than the record claims, more than the growth of 10. A write
    // past the record would therefore land inside the vector and show up as a changed byte instead
    // of corrupting memory.
    std::vector<char> record(size + 16, '\x5A');
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<int32_t>(size);
    EXPECT_EQ(instance.mParameters.GetChunk(kState, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(chunk->fSize, static_cast<int32_t>(size));
    // The bytes after the header must be untouched, both inside the record and in the margin
    // behind it. The header is not compared, apart from fSize above.
    for (size_t i = kAAX_PlugInChunkHeaderSize; i < record.size(); ++i)
    {
        ASSERT_EQ(record[i], '\x5A') << "byte " << i << " written";
    }
}

TEST(CorvennaParametersTest, SavedChunksRestoreIntoAFreshInstance)
{
    HostedInstance saved;
    // 0.125 and 0.75 have exact binary forms, so they survive the trip through float and double
    // and can be compared without a tolerance. Both differ from the starting values 0.8 and 0.25.
    saved.mParameters.UpdateParameterNormalizedValue("0", 0.125, AAX_eUpdateSource_Parameter);
    saved.mParameters.UpdateParameterNormalizedValue("2", 0.75, AAX_eUpdateSource_Parameter);
    saved.mParameters.UpdateParameterNormalizedValue("MasterBypassID", 1.0,
                                                     AAX_eUpdateSource_Parameter);
    const std::vector<char> controls = saved.SaveChunk(kControls);
    const std::vector<char> state = saved.SaveChunk(kState);

    HostedInstance fresh;
    // The AAX parameters take the restored values directly; the recording controller answers
    // nothing, so the checks below do not depend on a reply.
    EXPECT_EQ(fresh.RestoreChunk(kControls, controls), AAX_SUCCESS);
    EXPECT_FALSE(fresh.mParameters.IsBusy());
    EXPECT_DOUBLE_EQ(fresh.Parameter("0")->GetNormalizedValue(), 0.125);
    EXPECT_DOUBLE_EQ(fresh.Parameter("2")->GetNormalizedValue(), 0.75);
    EXPECT_DOUBLE_EQ(fresh.Parameter("MasterBypassID")->GetNormalizedValue(), 1.0);
    // In the order in which the parameters were made. "3" is still 0.0 although the master bypass
    // was saved at 1.0, because moving the master sets the hosted bypass without changing its AAX
    // mirror. The list is not cleared first, so it also shows that Initialize asks for nothing.
    const std::vector<std::pair<std::string, double>> requests = {
        {"MasterBypassID", 1.0}, {"0", 0.125}, {"2", 0.75}, {"3", 0.0}};
    EXPECT_EQ(fresh.mController.mRequests, requests) << "each value asked of the host";

    EXPECT_EQ(fresh.RestoreChunk(kState, state), AAX_SUCCESS);
    EXPECT_FALSE(fresh.mParameters.IsBusy());
    ASSERT_EQ(fresh.mHost->mSetStates.size(), 1u);
    // The plug-in is told the size of the whole record, header included, while the text it
    // receives is the state alone.
    EXPECT_EQ(fresh.mHost->mSetStates[0].first, state.size());
    EXPECT_EQ(fresh.mHost->mSetStates[0].second, "engine state");
}

TEST(CorvennaParametersTest, TheStateChunkAloneBringsTheHostEveryMirroredValueItChanged)
{
    HostedInstance saved;
    const std::vector<char> state = saved.SaveChunk(kState);
    HostedInstance fresh;
    // The state moves the volume and the cutoff; the hidden parameter is not mirrored and the
    // bypass keeps its value.
    fresh.mHost->mValuesOfState = {{0, 0.125f}, {1, 0.6f}, {2, 0.75f}};
    // Leaves the list empty, so that what follows can come only from the restore.
    fresh.mController.mRequests.clear();
    EXPECT_EQ(fresh.RestoreChunk(kState, state), AAX_SUCCESS);
    // Index 1 changes in the plug-in too, but it has no AAX parameter and so no request. "3" is
    // missing because its value did not move.
    const std::vector<std::pair<std::string, double>> requests = {{"0", 0.125}, {"2", 0.75}};
    EXPECT_EQ(fresh.mController.mRequests, requests);

    // Restored again unchanged, nothing is asked.
    fresh.mController.mRequests.clear();
    // The two requests were merely recorded, so the test plays the host and delivers them. After
    // that the AAX values equal those that the state sets, and the second restore finds no
    // difference.
    fresh.mParameters.UpdateParameterNormalizedValue("0", 0.125, AAX_eUpdateSource_Parameter);
    fresh.mParameters.UpdateParameterNormalizedValue("2", 0.75, AAX_eUpdateSource_Parameter);
    // Cleared once more, in case the updates themselves led to requests.
    fresh.mController.mRequests.clear();
    EXPECT_EQ(fresh.RestoreChunk(kState, state), AAX_SUCCESS);
    EXPECT_TRUE(fresh.mController.mRequests.empty());
}

/** A controls chunk record from raw data bytes. */
std::vector<char> ControlsRecord(const std::string& data)
{
    std::vector<char> record(kAAX_PlugInChunkHeaderSize, '\0');
    record.insert(record.end(), data.begin(), data.end());
    // The pointer is taken after the insert, which may have moved the vector's storage. fSize then
    // covers header and data together. The other header fields stay zero; the version that the
    // cases vary is the first number of the data.
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<int32_t>(record.size());
    chunk->fChunkID = kControls;
    return record;
}

// The four bytes are in the machine's own order, as the chunk stores them.
std::string U32(uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Identifier length, identifier, then eight bytes of double, without padding or terminator.
// Entry("0", 0.5) is 4 + 1 + 8 = 13 bytes.
std::string Entry(const std::string& identifier, double value)
{
    std::string bytes = U32(static_cast<uint32_t>(identifier.size())) + identifier;
    bytes.append(reinterpret_cast<const char*>(&value), 8);
    return bytes;
}

TEST(CorvennaParametersTest, BadControlsChunksAreRefusedOrSkippedAndNeverReadPastTheirEnd)
{
    struct Case
    {
        const char* mName;
        std::string mData;
        AAX_Result mResult;
        double mVolume;
        double mCutoff;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Data starts with a version and a count of four bytes each, so "truncated header" has 5 bytes
    // of the 8. "truncated entry" keeps 9 of 13 bytes, half of the double. There the first entry
    // is good, yet the volume stays at 0.8: one broken entry refuses the whole chunk. Bad values
    // inside a well-formed chunk are treated one by one: an unknown name or NaN is skipped, 1.7
    // becomes 1.0 and -3.0 becomes 0.0.
    const Case cases[] = {
        {"empty", "", AAX_ERROR_INCORRECT_CHUNK_SIZE, 0.8, 0.25},
        {"truncated header", U32(1) + "\x01", AAX_ERROR_INCORRECT_CHUNK_SIZE, 0.8, 0.25},
        {"another version", U32(9) + U32(1) + Entry("0", 0.5), AAX_ERROR_INCORRECT_CHUNK_SIZE, 0.8,
         0.25},
        {"count beyond the data", U32(1) + U32(1000000) + Entry("0", 0.5),
         AAX_ERROR_INCORRECT_CHUNK_SIZE, 0.8, 0.25},
        {"truncated entry", U32(1) + U32(2) + Entry("0", 0.5) + Entry("2", 0.5).substr(0, 9),
         AAX_ERROR_INCORRECT_CHUNK_SIZE, 0.8, 0.25},
        {"identifier longer than its data", U32(1) + U32(1) + U32(4000) + "0",
         AAX_ERROR_INCORRECT_CHUNK_SIZE, 0.8, 0.25},
        {"unknown identifier skipped", U32(1) + U32(2) + Entry("nope", 0.1) + Entry("0", 0.5),
         AAX_SUCCESS, 0.5, 0.25},
        {"NaN skipped, out of range clamped", U32(1) + U32(2) + Entry("0", nan) + Entry("2", 1.7),
         AAX_SUCCESS, 0.8, 1.0},
        {"below range clamped", U32(1) + U32(1) + Entry("2", -3.0), AAX_SUCCESS, 0.8, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LogCapture capture;
        // A new instance for each row, so an untouched parameter is known to stand at 0.8 or 0.25.
        HostedInstance instance;
        EXPECT_EQ(instance.RestoreChunk(kControls, ControlsRecord(c.mData)), c.mResult);
        // Has to hold after a refusal as well; an instance left busy would be skipped by the
        // render callback from then on.
        EXPECT_FALSE(instance.mParameters.IsBusy());
        // The tolerance covers the hosted 0.8f, which is not exactly 0.8 as a double.
        EXPECT_NEAR(instance.Parameter("0")->GetNormalizedValue(), c.mVolume, 1e-6);
        EXPECT_NEAR(instance.Parameter("2")->GetNormalizedValue(), c.mCutoff, 1e-6);
        if (c.mResult != AAX_SUCCESS)
        {
            EXPECT_TRUE(
                capture.Contains("parameters", LogLevel::Error, "controls chunk refused: "));
            // A refused chunk must not reach the host even in part, so the entries before the
            // broken one may not have been requested either.
            EXPECT_TRUE(instance.mController.mRequests.empty());
        }
    }
    HostedInstance instance;
    std::vector<char> header(kAAX_PlugInChunkHeaderSize + 1, '\0');
    // The buffer itself is large enough; it is the claimed size of 12 that cannot hold a header.
    // Subtracting the header from it in unsigned arithmetic would wrap to a huge data length.
    reinterpret_cast<AAX_SPlugInChunk*>(header.data())->fSize = 12;
    EXPECT_EQ(instance.mParameters.SetChunk(kControls,
                                            reinterpret_cast<AAX_SPlugInChunk*>(header.data())),
              AAX_ERROR_INCORRECT_CHUNK_SIZE)
        << "a size smaller than the header";
}
} // namespace
} // namespace Kestavo::Corvenna
