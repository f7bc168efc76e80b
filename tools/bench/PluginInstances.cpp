/*
 * Measures how long plug-in instances take to start and what they cost, and prints the results as
 * text lines. RunPluginInstances checks the bundle paths, then asks MeasureRound for one round at
 * a time. Each round forks a child that loads the renderer module, runs its instance bench and
 * sends a status, followed by figures or a message, through a pipe. The parent keeps the rounds in
 * memory and prints only once all have succeeded, so a failed round leaves no partial figures.
 * Summarise then reduces the rounds to means, which the two printers and the ratios use.
 */
#include "PluginInstances.h"

#include "PluginRenderRequest.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Veltrane::Bench
{

namespace
{

using Figures = std::vector<VeltranePluginInstanceFigures>;

/** The plug-in renderer module, beside this executable. */
std::string RendererPath()
{
    // If the link cannot be read, the path is empty and the result is the bare file name, which
    // dlopen looks up in its library search path instead of beside the tool.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / "veltraneRenderPlugin.so").string();
}

// A pipe may take fewer bytes than offered, so the loop goes on from where the last write stopped.
// Zero or an error ends it with false.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t done = write(fd, bytes, size);
        if (done <= 0)
        {
            return false;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// The counterpart of WriteAll. A read of 0 means the write end was closed before all the bytes
// came, as when the child died, and gives false.
bool ReadAll(int fd, void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t done = read(fd, bytes, size);
        if (done <= 0)
        {
            return false;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

/** The child's side: loads the renderer, measures, writes status, figures or message. */
[[noreturn]] void MeasureInChild(const PluginInstancesOptions& options, const std::string& bundle,
                                 int fd)
{
    char message[512] = {};
    // The parent sizes its own vector from the same option, so the element count is never sent
    // through the pipe.
    Figures figures(static_cast<std::size_t>(options.instances));
    // Stays 1 on the two failure branches below that never reach the bench, so the message is sent
    // instead of the figures.
    std::int32_t status = 1;
    const std::string renderer = RendererPath();
    void* module = dlopen(renderer.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::snprintf(message, sizeof(message), "cannot load %s: %s", renderer.c_str(), dlerror());
    }
    else if (const auto entry = reinterpret_cast<VeltraneBenchPluginInstancesFunction>(
                 dlsym(module, kVeltraneBenchPluginInstances));
             entry == nullptr)
    {
        std::snprintf(message, sizeof(message), "the plug-in renderer has no instance bench");
    }
    else
    {
        VeltranePluginInstancesRequest request;
        request.mBundle = bundle.c_str();
        request.mSampleRate = options.sampleRate;
        request.mBlockFrames = options.blockFrames;
        request.mInstances = options.instances;
        status = entry(&request, figures.data(), message, sizeof(message));
    }
    // The status must go first: the parent reads it to know whether figures or a message of fixed
    // size follows.
    bool written = WriteAll(fd, &status, sizeof(status));
    if (status == 0)
    {
        // Raw structs can cross the pipe because both ends are the same forked program and share
        // one memory layout.
        written = written && WriteAll(fd, figures.data(), figures.size() * sizeof(figures[0]));
    }
    else
    {
        written = written && WriteAll(fd, message, sizeof(message));
    }
    close(fd);
    // The instances are gone; JUCE's and the plug-in's process-wide objects are left to the
    // process's end, as a host that quits leaves them.
    std::fflush(nullptr);
    // _exit runs no exit handlers or static destructors and flushes no stdio buffers, hence the
    // flush just before it.
    _exit(written ? 0 : 1);
}

/** One round of one bundle in a child process; false with `error` when it fails. */
bool MeasureRound(const PluginInstancesOptions& options, const std::string& bundle,
                  Figures& figures, std::string& error)
{
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0)
    {
        error = "cannot make a pipe";
        return false;
    }
    // Text still buffered here would be copied into the child by fork and printed a second time by
    // the child's own flush.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        error = "cannot start the measuring process";
        return false;
    }
    if (child == 0)
    {
        close(pipeEnds[0]);
        MeasureInChild(options, bundle, pipeEnds[1]);
    }
    // The parent must drop its copy of the write end, or a read after the child's death would wait
    // forever instead of seeing the end of the pipe.
    close(pipeEnds[1]);
    std::int32_t status = 1;
    bool complete = ReadAll(pipeEnds[0], &status, sizeof(status));
    figures.assign(static_cast<std::size_t>(options.instances), {});
    char message[512] = {};
    if (complete && status == 0)
    {
        complete = ReadAll(pipeEnds[0], figures.data(), figures.size() * sizeof(figures[0]));
    }
    else if (complete)
    {
        complete = ReadAll(pipeEnds[0], message, sizeof(message));
        message[sizeof(message) - 1] = 0;
    }
    close(pipeEnds[0]);
    int exit = 0;
    // Waiting comes after reading: a child with more figures than the pipe holds blocks in write
    // until they are drained, so waiting first could leave both processes stuck.
    waitpid(child, &exit, 0);
    // Tested before the status, which means nothing if the transfer broke off. The wait result
    // adds the signal number when a signal ended the child.
    if (!complete)
    {
        error = "the measuring process of " + bundle + " ended early" +
                (WIFSIGNALED(exit) ? " (signal " + std::to_string(WTERMSIG(exit)) + ")" : "");
        return false;
    }
    if (status != 0)
    {
        error = message;
        return false;
    }
    return true;
}

// Holds sums while Summarise runs and means afterwards. Resident sizes stay in bytes until they
// are printed.
struct Summary
{
    double firstWall = 0.0;
    double firstCpu = 0.0;
    double firstResident = 0.0;
    double firstAfterScanWall = 0.0; // the real instance, after JUCE's scan instance
    double laterWall = 0.0;
    double laterCpu = 0.0;
    double laterResident = 0.0;
};

/** Means over the rounds of the first instance and of the later ones. */
Summary Summarise(const std::vector<Figures>& rounds)
{
    // Needs at least one round, and at least one instance in each. With 3 rounds of 8 instances,
    // the first-instance sums are divided by 3 and the later ones by 3 * 7 = 21.
    Summary summary;
    double later = 0.0;
    for (const Figures& round : rounds)
    {
        summary.firstWall += round[0].mWallSeconds;
        summary.firstCpu += round[0].mCpuSeconds;
        summary.firstResident += round[0].mResidentGrowth;
        summary.firstAfterScanWall += round[0].mWallSeconds - round[0].mScanSeconds;
        for (std::size_t i = 1; i < round.size(); ++i)
        {
            summary.laterWall += round[i].mWallSeconds;
            summary.laterCpu += round[i].mCpuSeconds;
            summary.laterResident += round[i].mResidentGrowth;
            later += 1.0;
        }
    }
    const auto count = static_cast<double>(rounds.size());
    summary.firstWall /= count;
    summary.firstCpu /= count;
    summary.firstResident /= count;
    summary.firstAfterScanWall /= count;
    // With one instance a round there are no later ones; their means stay 0 instead of becoming 0
    // / 0.
    if (later > 0.0)
    {
        summary.laterWall /= later;
        summary.laterCpu /= later;
        summary.laterResident /= later;
    }
    return summary;
}

constexpr double kMegabyte = 1024.0 * 1024.0;

void PrintRounds(const char* prefix, const std::vector<Figures>& rounds)
{
    for (std::size_t r = 0; r < rounds.size(); ++r)
    {
        for (std::size_t i = 0; i < rounds[r].size(); ++i)
        {
            const VeltranePluginInstanceFigures& f = rounds[r][i];
            std::printf("%sround_%zu_instance_%zu: wall_s %.4f cpu_s %.4f resident_mb %.2f\n",
                        prefix, r + 1, i + 1, f.mWallSeconds, f.mCpuSeconds,
                        f.mResidentGrowth / kMegabyte);
        }
    }
}

void PrintSummary(const char* prefix, const Summary& s, bool withLater)
{
    std::printf("%sfirst_wall_s: %.4f\n", prefix, s.firstWall);
    std::printf("%sfirst_cpu_s: %.4f\n", prefix, s.firstCpu);
    std::printf("%sfirst_resident_mb: %.2f\n", prefix, s.firstResident / kMegabyte);
    std::printf("%sfirst_after_scan_wall_s: %.4f\n", prefix, s.firstAfterScanWall);
    if (withLater)
    {
        std::printf("%slater_wall_s: %.4f\n", prefix, s.laterWall);
        std::printf("%slater_cpu_s: %.4f\n", prefix, s.laterCpu);
        std::printf("%slater_resident_mb: %.2f\n", prefix, s.laterResident / kMegabyte);
    }
}

double Ratio(double mine, double theirs)
{
    // A zero divisor gives 0, so a printed ratio of 0 can also mean that the other bundle's figure
    // was 0.
    return theirs != 0.0 ? mine / theirs : 0.0;
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    return std::filesystem::absolute(path, error).string();
}

} // namespace

int RunPluginInstances(const PluginInstancesOptions& options)
{
    const std::string bundle = Absolute(options.bundle);
    const std::string against = options.against.empty() ? "" : Absolute(options.against);
    // Both paths are checked before the first round, so a mistyped second bundle does not cost a
    // measurement.
    for (const std::string& path : {bundle, against})
    {
        if (!path.empty() && !std::filesystem::is_directory(path))
        {
            std::fprintf(stderr, "veltrane-bench: '%s' is not a VST3 bundle folder\n",
                         path.c_str());
            return 2;
        }
    }
    std::vector<Figures> mine;
    std::vector<Figures> theirs;
    for (int round = 0; round < options.rounds; ++round)
    {
        // ABBA: neither bundle always runs first.
        const bool mineFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn)
        {
            // Round 0 runs this bundle on turn 0 and the other on turn 1. In round 1 mineFirst is
            // false, so turn 0 gives the other bundle and turn 1 this one.
            const bool isMine = (turn == 0) == mineFirst;
            if (!isMine && against.empty())
            {
                continue;
            }
            Figures figures;
            std::string error;
            if (!MeasureRound(options, isMine ? bundle : against, figures, error))
            {
                std::fprintf(stderr, "veltrane-bench: %s\n", error.c_str());
                return 2;
            }
            (isMine ? mine : theirs).push_back(std::move(figures));
        }
    }

    const bool withLater = options.instances > 1;
    std::printf("plugin: %s\n", bundle.c_str());
    if (!against.empty())
    {
        std::printf("against: %s\n", against.c_str());
    }
    std::printf("instances: %d\n", options.instances);
    std::printf("rounds: %d\n", options.rounds);
    PrintRounds("plugin_", mine);
    const Summary my = Summarise(mine);
    PrintSummary("plugin_", my, withLater);
    if (against.empty())
    {
        return 0;
    }
    PrintRounds("against_", theirs);
    const Summary their = Summarise(theirs);
    PrintSummary("against_", their, withLater);
    // Ratios divide this bundle's mean by the other's: 0.5 s against 1.0 s prints 0.5000, so below
    // 1 means this bundle took less.
    std::printf("ratio_first_wall: %.4f\n", Ratio(my.firstWall, their.firstWall));
    std::printf("ratio_first_cpu: %.4f\n", Ratio(my.firstCpu, their.firstCpu));
    std::printf("ratio_first_resident: %.4f\n", Ratio(my.firstResident, their.firstResident));
    std::printf("ratio_first_after_scan_wall: %.4f\n",
                Ratio(my.firstAfterScanWall, their.firstAfterScanWall));
    if (withLater)
    {
        std::printf("ratio_later_wall: %.4f\n", Ratio(my.laterWall, their.laterWall));
        std::printf("ratio_later_cpu: %.4f\n", Ratio(my.laterCpu, their.laterCpu));
        std::printf("ratio_later_resident: %.4f\n", Ratio(my.laterResident, their.laterResident));
    }
    return 0;
}

} // namespace Veltrane::Bench
