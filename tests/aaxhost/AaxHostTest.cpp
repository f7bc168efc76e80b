// corvenna.so through the tests' own AAX host: its exports, its recorded description, its
// answers to host faults, its log configuration and its instances.

#include "AaxTestHost.h"
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Kestavo::TestSupport::AaxHostFaults;
using Kestavo::TestSupport::AaxTestHost;
using Kestavo::TestSupport::AaxTestInstance;
using Kestavo::TestSupport::TempFolder;

// The value lies far outside what FillBuffers writes to the inputs (-0.104 to 0.096) and is not
// silence either, so neither a cleared output nor a copied input can pass for an untouched one. A
// float holds -7.25 exactly, which lets Untouched compare with != and no tolerance.
constexpr float kSentinel = -7.25f;

std::string ModulePath()
{
    return VELTRANE_CORVENNA_MODULE;
}

// Returns what the command prints on its standard output. A pipe that can't be opened gives an
// empty string, and the exit status from pclose is dropped, so a caller that looks for the absence
// of a text must first make sure that there is output at all.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return output;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    {
        output.append(buffer, read);
    }
    pclose(pipe);
    return output;
}

// Splits at each newline and drops the newline itself. "a\n\nb\n" gives "a", "" and "b": an empty
// line in the middle is kept, the newline at the end adds no further entry, and an empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        // Without a closing newline `end` is npos, which substr takes as "up to the end of the
        // text"; the next line then moves `start` to the size, which ends the loop.
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Reduces the host's recorded assertions to their condition texts, in order, for a comparison with
// a table row. It also checks on the way that each one carries a file name and a positive line
// number, so calling it can fail a test by itself.
std::vector<std::string> Conditions(const AaxTestHost& host)
{
    std::vector<std::string> conditions;
    for (const auto& assertion : host.Assertions())
    {
        EXPECT_FALSE(assertion.mFile.empty());
        EXPECT_GT(assertion.mLine, 0);
        conditions.push_back(assertion.mCondition);
    }
    return conditions;
}

class AaxHostTest : public ::testing::Test
{
protected:
    // The module has to be opened before its start-up export can be called. A fatal failure here
    // keeps the test body from running, so the tests can count on a started host.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(mHost.Open(error)) << error;
        ASSERT_EQ(mHost.Startup(true), AAX_SUCCESS);
    }

    // No plug-in of the machine's user is found: these instances host nothing.
    Kestavo::TestSupport::AaxTestHome mHome;
    // Members are built in the order of their declaration and destroyed in reverse: mHome is in
    // place before the module can look for plug-ins, and it outlives the host.
    AaxTestHost mHost{ModulePath()};
};

TEST(AaxModuleTest, ExportsExactlyTheSevenEntryPointsAndLinksNoJuceNorPlugin)
{
    std::set<std::string> exported;
    for (const std::string& line : Lines(RunCommand("nm -D --defined-only '" + ModulePath() + "'")))
    {
        // A line of nm reads "address type name", so the name is what follows the last space. A
        // line without a space is taken whole.
        const size_t space = line.rfind(' ');
        const std::string name = space == std::string::npos ? line : line.substr(space + 1);
        // What the linker itself defines in every shared object.
        if (!name.empty() && name != "_init" && name != "_fini" && name != "_edata" &&
            name != "_end" && name != "__bss_start")
        {
            exported.insert(name);
        }
    }
    const std::set<std::string> expected = {
        "ACFCanUnloadNow",   "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent",
        "ACFRegisterPlugin", "ACFShutdown",        "ACFStartup"};
    // Comparing whole sets fails on a missing export as well as on an additional one.
    EXPECT_EQ(exported, expected);

    const std::string needed = RunCommand("readelf -d '" + ModulePath() + "'");
    // The two checks below look for texts that must be absent and would pass on empty output.
    // Finding "NEEDED" first proves that readelf ran and listed the dependencies.
    ASSERT_NE(needed.find("NEEDED"), std::string::npos);
    EXPECT_EQ(needed.find("juce"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("veltrane"), std::string::npos) << needed;
    // The -C option demangles the names; without it a C++ symbol would not contain "juce::" or
    // "Kestavo::" in readable form and the searches below would find nothing.
    const std::string undefined = RunCommand("nm -D --undefined-only -C '" + ModulePath() + "'");
    EXPECT_EQ(undefined.find("juce::"), std::string::npos);
    EXPECT_EQ(undefined.find("Kestavo::"), std::string::npos);
    EXPECT_EQ(std::filesystem::path(ModulePath()).parent_path().filename(), "x86_64-linux");
    EXPECT_TRUE(std::filesystem::is_directory(
        std::filesystem::path(ModulePath()).parent_path().parent_path() / "Resources"));
}

TEST_F(AaxHostTest, RecordsTheDescriptionInOrder)
{
    // The description prints to standard output, and the captured text is examined at the end of
    // the test. The capture is closed before the first expectation, so that failure messages are
    // not swallowed by it.
    testing::internal::CaptureStdout();
    const AAX_Result result = mHost.Describe();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, AAX_SUCCESS);

    // The host's call log holds property values as signed decimal text, so the four-character
    // codes are brought into the same form before they are put into the expected lines.
    const std::string kstv = std::to_string(static_cast<int32_t>(AAX_FourCC("Kstv")));
    const std::string vel2 = std::to_string(static_cast<int32_t>(AAX_FourCC("Vel2")));
    const std::vector<std::string> expected = {
        "NewDescriptor",
        "NewComponentDescriptor",
        "AddName \"Veltrane V2\"",
        "AddCategory 2048",
        "AddAudioIn 5",
        "AddAudioOut 6",
        "AddPrivateData 7 8 0",
        "AddPrivateData 9 8 0",
        "AddAudioBufferLength 8",
        "AddMIDINode 2 LocalInput \"Veltrane V2\" 0xFFFF",
        "AddMIDINode 3 LocalOutput \"Veltrane V2\" 0xFFFF",
        "AddMIDINode 4 Transport \"Veltrane V2\" 0xFFFF",
        "AddSampleRate 1",
        "AddDataInPort 0 4 unbuffered",
        "AddPrivateData 10 8 0",
        "NewPropertyMap",
        "AddProperty 11 " + kstv,
        "AddProperty 12 " + vel2,
        "AddProperty 60 1",
        "AddProperty 151 0",
        "AddProperty 51 65538",
        "AddProperty 52 65538",
        "AddProperty 13 " + vel2,
        "AddProperty 116 0",
        "AddProperty 58 2147483647",
        "AddProcessProc_Native map none none none",
        "AddComponent",
        "AddProcPtr 0",
        "AddProcPtr 1",
        std::string("AddEffect ") + std::string(CORVENNA_BUNDLE_DOMAIN) + ".aax.Veltrane-V2",
        "SetManufacturerName \"Kestavo\"",
        "AddPackageName \"Veltrane V2\"",
        "SetPackageVersion 1",
    };
    // The vectors are compared element by element: a call that is repeated, left out, added or
    // moved fails the test. A change to the module's description has to be made in the list above
    // too, at the same place.
    EXPECT_EQ(mHost.Calls(), expected);
    EXPECT_TRUE(mHost.Assertions().empty());
    EXPECT_TRUE(mHost.HasProcessProc());

    // The positions in the captured text serve as a clock: a smaller offset means printed earlier.
    // The three finds are asserted first because npos is the largest size_t and would make the
    // order checks below meaningless.
    const size_t entry = printed.find(" Entry point on our plugin Veltrane V2 \n");
    const size_t description = printed.find(" Corvenna_GetPlugInDescription Veltrane V2 \n");
    const size_t component = printed.find(" Corvenna_DescribeAlgorithmComponent Veltrane V2 \n");
    ASSERT_NE(entry, std::string::npos) << printed;
    ASSERT_NE(description, std::string::npos) << printed;
    ASSERT_NE(component, std::string::npos) << printed;
    EXPECT_LT(entry, description);
    EXPECT_LT(description, component);
}

// One row of the fault table. mConditions must match the reported assertions exactly and in order,
// whereas mPresent and mAbsent only ask whether a call occurs somewhere in the log, so a row names
// just the calls that matter to its fault.
struct FaultCase
{
    const char* mName;
    AaxHostFaults mFaults;
    bool mWithHostServices;
    AAX_Result mResult;
    std::vector<std::string> mConditions;
    std::vector<std::string> mPresent;
    std::vector<std::string> mAbsent;
};

// Must stay above kFaultCases: both are initialised at run time, in the order they appear here,
// and the rows read this vector through WithPackage while the table is being built.
const std::vector<std::string> kPackage = {"SetManufacturerName \"Kestavo\"",
                                           "AddPackageName \"Veltrane V2\"", "SetPackageVersion 1"};

// Appends the three package calls to a row's own ones. `calls` is a copy, so kPackage and the
// argument stay as they were; WithPackage({}) gives just the package calls.
std::vector<std::string> WithPackage(std::vector<std::string> calls)
{
    calls.insert(calls.end(), kPackage.begin(), kPackage.end());
    return calls;
}

// The rows differ in how a fault surfaces. A failed AddComponent or a missing property map is
// asserted but the description still returns AAX_SUCCESS, while a missing component descriptor or
// a refused effect is both asserted and returned. A missing effect descriptor is returned without
// an assertion. The last row combines two faults and expects no assertion, since that host starts
// without its services.
const FaultCase kFaultCases[] = {
    {"NoEffectDescriptor",
     {.mNoEffectDescriptor = true},
     true,
     AAX_ERROR_NULL_OBJECT,
     {},
     WithPackage({}),
     {"NewComponentDescriptor"}},
    {"NoComponentDescriptor",
     {.mNoComponentDescriptor = true},
     true,
     AAX_ERROR_NULL_OBJECT,
     {"result == AAX_SUCCESS"},
     WithPackage({}),
     {"AddName \"Veltrane V2\"", "AddComponent"}},
    {"AddComponentFails",
     {.mAddComponentResult = AAX_ERROR_NULL_OBJECT},
     true,
     AAX_SUCCESS,
     {"err == AAX_SUCCESS"},
     WithPackage({"AddProcPtr 0", "AddProcPtr 1"}),
     {}},
    {"NoPropertyMap",
     {.mNoPropertyMap = true},
     true,
     AAX_SUCCESS,
     {"properties"},
     WithPackage({"AddComponent", "AddProcPtr 0"}),
     {"AddProcessProc_Native map none none none"}},
    {"AddEffectRefused",
     {.mAddEffectResult = AAX_ERROR_INVALID_PARAMETER_ID},
     true,
     AAX_ERROR_INVALID_PARAMETER_ID,
     {"result == AAX_SUCCESS"},
     WithPackage({}),
     {}},
    {"NoHostServices",
     {.mNoPropertyMap = true, .mAddEffectResult = AAX_ERROR_INVALID_PARAMETER_ID},
     false,
     AAX_ERROR_INVALID_PARAMETER_ID,
     {},
     WithPackage({"AddComponent", "AddProcPtr 1"}),
     {}},
};

class AaxHostFaultTest : public ::testing::TestWithParam<FaultCase>
{
};

// Each row builds its own host instead of using the AaxHostTest fixture, because whether host
// services are offered is settled at start-up and differs between rows.
TEST_P(AaxHostFaultTest, AnswersAndReports)
{
    const FaultCase& row = GetParam();
    AaxTestHost host(ModulePath());
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    ASSERT_EQ(host.Startup(row.mWithHostServices), AAX_SUCCESS);
    testing::internal::CaptureStdout();
    const AAX_Result result = host.Describe(row.mFaults);
    // The printed text is of no interest here; fetching it ends the capture so that later output
    // is visible again.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, row.mResult);
    EXPECT_EQ(Conditions(host), row.mConditions);
    for (const std::string& call : row.mPresent)
    {
        EXPECT_TRUE(Has(host.Calls(), call)) << call;
    }
    for (const std::string& call : row.mAbsent)
    {
        EXPECT_FALSE(Has(host.Calls(), call)) << call;
    }
    // Calling back() on an empty vector is undefined, so an empty log has to stop the test here.
    ASSERT_FALSE(host.Calls().empty());
    EXPECT_EQ(host.Calls().back(), "SetPackageVersion 1") << "the description completes";
}

// The row's name becomes the last part of the test's name, as in
// AaxHost/AaxHostFaultTest.AnswersAndReports/NoPropertyMap. GoogleTest accepts only letters,
// digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(AaxHost, AaxHostFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.mName); });

/** Copies the module into a bundle of its own, with or without a "log.conf", and describes it
    in a child process: the module's log takes the child's standard output. */
struct LogConfRun
{
    // True only when the child ended normally with code 0; a failed fork, a signal or a failed
    // step in the child leaves it false.
    bool mChildOk = false;
    std::string mLog;
    bool mLogExists = false;
};

LogConfRun DescribeFromBundle(const TempFolder& folder, bool withConf)
{
    namespace fs = std::filesystem;
    // The copy keeps the folder layout of the built bundle, with Resources beside the binary's
    // folder, where the configuration file is written.
    const fs::path binaries = folder.Path() / "corvenna.aaxplugin/Contents/x86_64-linux";
    fs::create_directories(binaries);
    fs::create_directories(folder.Path() / "corvenna.aaxplugin/Contents/Resources");
    fs::copy_file(ModulePath(), binaries / "corvenna.so");
    const std::string logPath = folder.File("corvenna_log.txt");
    // The log's path is made known to the module only through this file. In a run without it the
    // path is still checked, and a file there would mean that logging was redirected all the same.
    if (withConf)
    {
        folder.Write("corvenna.aaxplugin/Contents/Resources/log.conf",
                     "OutputFile " + logPath + "\nExtendedFilename 0\ndescription info\n");
    }
    const std::string module = (binaries / "corvenna.so").string();
    // The child inherits a copy of the stdio buffer. Text still waiting in it would be written
    // twice, once by each process.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        int code = 1;
        {
            // The inner scope destroys the host before _exit, which runs no destructors.
            AaxTestHost host(module);
            std::string error;
            if (host.Open(error) && host.Startup(false) == AAX_SUCCESS &&
                host.Describe() == AAX_SUCCESS)
            {
                code = 0;
            }
        }
        // _exit does not flush stdio, hence the explicit flush. A plain exit would also run the
        // exit handlers and static destructors that the child inherited from the test program.
        std::fflush(stdout);
        _exit(code);
    }
    LogConfRun run;
    int status = 0;
    // After a failed fork `child` is -1, and waitpid(-1) would wait for any child process; the
    // first condition prevents that.
    if (child > 0 && waitpid(child, &status, 0) == child)
    {
        // The exit code has a meaning only after a normal exit, so WIFEXITED is asked first. A
        // child killed by a signal counts as failed.
        run.mChildOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    run.mLogExists = fs::exists(logPath);
    run.mLog = TempFolder::Read(logPath);
    return run;
}

TEST(AaxLogConfTest, ALogConfInTheBundleRestartsLogging)
{
    TempFolder folder;
    const LogConfRun run = DescribeFromBundle(folder, true);
    EXPECT_TRUE(run.mChildOk);
    ASSERT_TRUE(run.mLogExists);
    bool described = false;
    bool privateData = false;
    for (const std::string& line : Lines(run.mLog))
    {
        // Both words have to occur in one and the same line. Once found, the flag stays set, so
        // the two messages may come in either order and with other lines between them.
        described = described || (line.find("description") != std::string::npos &&
                                  line.find("GetEffectDescriptions") != std::string::npos);
        privateData = privateData || (line.find("description") != std::string::npos &&
                                      line.find("Private data added") != std::string::npos);
    }
    EXPECT_TRUE(described) << run.mLog;
    EXPECT_TRUE(privateData) << run.mLog;
}

TEST(AaxLogConfTest, WithoutALogConfNothingChanges)
{
    TempFolder folder;
    const LogConfRun run = DescribeFromBundle(folder, false);
    EXPECT_TRUE(run.mChildOk);
    EXPECT_FALSE(run.mLogExists);
}

TEST_F(AaxHostTest, ExportsAnswerInAnyOrder)
{
    // A second host that is opened but not started, since mHost already went through its start-up
    // in SetUp.
    AaxTestHost fresh(ModulePath());
    std::string error;
    ASSERT_TRUE(fresh.Open(error)) << error;
    EXPECT_EQ(fresh.Shutdown(), AAX_SUCCESS) << "shut-down without start-up";

    testing::internal::CaptureStdout();
    EXPECT_EQ(mHost.Describe(), AAX_SUCCESS);
    // A copy, because the log is compared after the next Describe. The comparison also shows that
    // the log starts afresh with each description: if it grew, the second one would be twice as
    // long.
    const std::vector<std::string> first = mHost.Calls();
    EXPECT_EQ(mHost.Describe(), AAX_SUCCESS);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mHost.Calls(), first) << "a second description is the first one again";

    EXPECT_EQ(mHost.SdkVersion(), kAAX_LayerVersion);
    const auto registerComponent =
        reinterpret_cast<ACFRegisterComponentProc>(mHost.GetSymbol("ACFRegisterComponent"));
    const auto classFactory =
        reinterpret_cast<ACFGetClassFactoryProc>(mHost.GetSymbol("ACFGetClassFactory"));
    const auto registerPlugin =
        reinterpret_cast<ACFRegisterPluginProc>(mHost.GetSymbol("ACFRegisterPlugin"));
    const auto canUnload =
        reinterpret_cast<ACFCanUnloadNowProc>(mHost.GetSymbol("ACFCanUnloadNow"));
    // The pointer starts out non-null, so finding nullptr afterwards proves that the export
    // cleared it and did not merely leave it alone. It is set again before the second call for the
    // same reason.
    void* object = &object;
    EXPECT_EQ(registerComponent("any", &object), AAX_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(object, nullptr);
    object = &object;
    EXPECT_EQ(classFactory("any", &object), AAX_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(registerPlugin(nullptr), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(canUnload(nullptr), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(mHost.Shutdown(), AAX_SUCCESS);
    EXPECT_EQ(mHost.Shutdown(), AAX_SUCCESS) << "a second shut-down";
}

// The left input rises from 0 to 0.096 every 97 frames, the right one falls from 0 to -0.104 every
// 53. Different signs and periods keep the channels apart, and with each output set to kSentinel
// any write to it shows.
void FillBuffers(AaxTestInstance& instance)
{
    for (int32_t frame = 0; frame < AaxTestInstance::kMaxFrames; ++frame)
    {
        instance.mInputs[0][static_cast<size_t>(frame)] = 0.001f * static_cast<float>(frame % 97);
        instance.mInputs[1][static_cast<size_t>(frame)] = -0.002f * static_cast<float>(frame % 53);
    }
    for (auto& output : instance.mOutputs)
    {
        std::fill(output.begin(), output.end(), kSentinel);
    }
}

// Looks at the whole length of each output, not just at the frames rendered, so a write past the
// requested block is found as well.
bool Untouched(const AaxTestInstance& instance)
{
    for (const auto& output : instance.mOutputs)
    {
        if (std::any_of(output.begin(), output.end(), [](float x) { return x != kSentinel; }))
        {
            return false;
        }
    }
    return true;
}

TEST_F(AaxHostTest, AnInstanceWithoutAPluginRendersNothingAndBlocksUnloading)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(mHost.Describe(), AAX_SUCCESS);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mHost.CanUnloadNow(), 1);

    AaxTestInstance& instance = mHost.CreateInstance();
    ASSERT_NE(instance.mParameters, nullptr);
    ASSERT_NE(instance.mGui, nullptr);
    EXPECT_EQ(mHost.CanUnloadNow(), 0);
    FillBuffers(instance);

    const int32_t bypassOn = 1;
    for (int32_t bypass : {0, bypassOn})
    {
        // Port 0 takes four bytes, as recorded by "AddDataInPort 0 4" in the description, which is
        // the size of this int32_t.
        ASSERT_EQ(instance.PostPacket(0, &bypass, sizeof(bypass)), AAX_SUCCESS);
        // No frames, a single one, both sides of 32, and larger blocks, each with bypass off and
        // on.
        for (int32_t frames : {0, 1, 31, 32, 33, 512, 4096})
        {
            // Setting up the batch stays outside the counted section: only the processing itself
            // has to do without allocations and locks.
            mHost.PrepareBatch({&instance}, frames);
            // Starting at -1 makes the checks for 0 fail if the render thread never ran the
            // lambda.
            long allocations = -1;
            long locks = -1;
            mHost.RunOnRenderThread(
                [&]
                {
                    Kestavo::TestSupport::AllocationCounter allocationCounter;
                    Kestavo::TestSupport::LockCounter lockCounter;
                    mHost.ProcessPrepared();
                    // The counts are stored while the counters are still alive and are checked
                    // after the lambda, so the expectations' own allocations are not counted.
                    allocations = allocationCounter.Count();
                    locks = lockCounter.Count();
                });
            EXPECT_EQ(allocations, 0) << frames;
            EXPECT_EQ(locks, 0) << frames;
            EXPECT_TRUE(Untouched(instance)) << "bypass " << bypass << ", " << frames;
        }
    }

    // MIDI in the nodes and a transport change nothing without a hosted plug-in.
    instance.mMidiInput.SetPackets(
        {{0, 3, {0x90, 60, 100, 0}, false}, {5, 3, {0x80, 60, 0, 0}, true}});
    instance.mTransport.mPlaying = true;
    mHost.Render({&instance}, 64);
    EXPECT_TRUE(Untouched(instance));
    EXPECT_TRUE(instance.mMidiOutput.mPosted.empty());

    // The editor object opens and closes in the host's window, twice, and no call fails.
    Kestavo::TestSupport::AaxTestViewContainer container;
    // The second round shows that closing leaves the editor object able to open again.
    for (int opening = 0; opening < 2; ++opening)
    {
        EXPECT_EQ(instance.mGui->SetViewContainer(&container), AAX_SUCCESS);
        AAX_Point size;
        size.horz = 300.0f;
        size.vert = 200.0f;
        EXPECT_EQ(instance.mGui->GetViewSize(&size), AAX_SUCCESS);
        EXPECT_EQ(size.horz, 300.0f) << "no hosted editor: the size stays as the host gave it";
        EXPECT_EQ(size.vert, 200.0f);
        EXPECT_EQ(instance.mGui->TimerWakeup(), AAX_SUCCESS);
        EXPECT_EQ(instance.mGui->SetViewContainer(nullptr), AAX_SUCCESS);
    }
    EXPECT_TRUE(container.Calls().empty());

    mHost.DestroyInstances();
    EXPECT_EQ(mHost.CanUnloadNow(), 1);
}

TEST_F(AaxHostTest, AHundredInstancesLeaveNothingBehind)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(mHost.Describe(), AAX_SUCCESS);
    testing::internal::GetCapturedStdout();
    std::vector<AaxTestInstance*> instances;
    for (int i = 0; i < 100; ++i)
    {
        // The addresses are kept while more instances are created, so the host must not move the
        // earlier ones. They are of no use after DestroyInstances.
        instances.push_back(&mHost.CreateInstance());
    }
    EXPECT_EQ(mHost.CanUnloadNow(), 0);
    mHost.Render(instances, 64);
    mHost.DestroyInstances();
    EXPECT_EQ(mHost.CanUnloadNow(), 1);
}
} // namespace
