// The diagnostic commands: log levels by category, the sounding keys and the performance
// recorder's recordings and reports.
#include "CLog.h"
#include "Remote/IRemoteControllerHost.h"
#include "Remote/RemoteController.h"
#include "math/FloatToString.h"
#include "performance/IPerformanceManager.h"

#include <exception>
#include <string>

namespace Kestavo::ZuzevuvEda
{
std::string RemoteController::LogsCommand(const Tokens& tokens)
{
    // The command word counts as a token, so "logs", a category and a level make exactly three.
    if (tokens.Count() != 3)
    {
        return "Error: incorrect number of arguments in command 'logs'\n";
    }
    CLog::GetInstance().SetCategoryLevel(tokens.Get(1), CLog::LevelFromName(tokens.Get(2)));
    return "[LOG] Category " + tokens.Get(1) + " updated to " + tokens.Get(2) + "\n";
}

std::string RemoteController::NotePlayedCommand(const Tokens& tokens) const
{
    if (tokens.Count() > 1)
    {
        return "Error: incorrect number of arguments in command 'note played'\n";
    }
    std::string text = "[";
    for (int32_t key = 0; key < 128; ++key)
    {
        if (IsKeyPlaying(key))
        {
            // The text starts as "[", so a size above one means that a key is already written and
            // a comma is due. Keys 60 and 64 give "[60,64]", and no sounding key gives "[]".
            text += (text.size() > 1 ? "," : "") + std::to_string(key);
        }
    }
    return text + "]";
}

std::string RemoteController::PerfCommand(const Tokens& tokens)
{
    JuceKestavoLib::Performance::IPerformanceManager* found = nullptr;
    try
    {
        // Fetching the manager may throw. The pointer then stays null, so a missing controller and
        // a failed fetch both end in the same reply below, and only the failed fetch is logged.
        found = mController != nullptr ? &mController->GetPerformanceManager() : nullptr;
    }
    catch (const std::exception& error)
    {
        CLog::Log("vrk", LogLevel::Error, "perf: ", error.what());
    }
    if (found == nullptr)
    {
        return "Error: no access to perf manager.";
    }
    JuceKestavoLib::Performance::IPerformanceManager& manager = *found;
    if (tokens.Count() < 2)
    {
        return "Error: incorrect number of arguements in command 'perf'";
    }
    const std::string& action = tokens.Get(1);
    if (action == "start")
    {
        // The recording name is optional: an empty third token selects the default.
        manager.StartRecording(tokens.Get(2).empty() ? "FromVrk" : tokens.Get(2));
        return "Started recording performance statistics.";
    }
    if (action == "stop")
    {
        manager.StopRecording();
        return "Stopped recording performance statistics.";
    }
    if (action == "dump")
    {
        const std::string name = tokens.Get(2).empty() ? "perflog.json" : tokens.Get(2);
        JuceKestavoLib::Performance::ReportOptions options;
        options.includeAudio = 1;
        options.includeFrames = 1;
        options.includeNamedValues = 1;
        options.ignoreRecording = 0;
        options.clearRecording = 1;
        // The words are applied in order, so the last one decides about named values. With
        // "no_named_dps only_named_dps" the report keeps named values alone; in the reverse order
        // all three parts are off.
        for (std::size_t index = 2; index < tokens.Count(); ++index)
        {
            if (tokens.Get(index) == "no_named_dps")
            {
                options.includeNamedValues = 0;
            }
            else if (tokens.Get(index) == "only_named_dps")
            {
                options.includeAudio = 0;
                options.includeFrames = 0;
                options.includeNamedValues = 1;
            }
        }
        // A relative name lands in the per-user data folder, as the console's other paths.
        const std::string path = ResolveClientPath(name).string();
        // The local string owns the characters behind this pointer and outlives the call.
        manager.DumpReport(path.c_str(), options);
        // The reply repeats the name as typed, not the resolved path.
        return "Dumped performance statistics to file '" + name + "'.";
    }
    if (action == "clean_named_dps")
    {
        manager.ClearNamedValues();
        return "Cleaned named data points.";
    }
    if (action == "get_named_dp_value")
    {
        std::string unit;
        float value = 0.0F;
        // The unit is filled in by the lookup but is not part of the reply; a failed lookup
        // answers with the word "null" instead of an error text.
        if (!manager.GetNamedValue(tokens.Get(2), unit, value))
        {
            return "null";
        }
        // "%f" in the C locale, as the parameter values print.
        return FormatFixed(static_cast<double>(value), 6);
    }
    return "Error: unknown perf command '" + action + "'";
}
} // namespace Kestavo::ZuzevuvEda
