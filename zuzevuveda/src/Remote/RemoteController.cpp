#include "Remote/RemoteController.h"

#include "CLog.h"

#include <boost/tokenizer.hpp>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <juce_events/juce_events.h>
#include <limits>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kCompleteMarker = "--complete";
constexpr const char* kAutocompletionError = "Error: internal autocompletion error.";
constexpr const char* kNoMessageManager =
    "Error: Can't execute command: message manager not created.";
/** How long the listener waits for the message thread at a time before it looks again. */
constexpr std::chrono::milliseconds kReplyWaitSlice{10};

/** A request handed to the message thread and its reply, shared by both sides. */
struct PendingRequest
{
    std::mutex mLock;
    std::condition_variable mDone;
    bool mFinished = false;
    std::string mText;
    std::string mReply;
};

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
    {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

/**
 * A completion index as C's strtol reads one (leading white space, a sign, decimal digits, the
 * rest ignored); nothing when there are no digits or it does not fit 32 bits.
 */
std::optional<int64_t> ParseCompletionIndex(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
    {
        return std::nullopt;
    }
    return value;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
    {
        return false;
    }
    for (std::size_t index = 0; index < prefix.size(); ++index)
    {
        if (std::tolower(static_cast<unsigned char>(text[index])) !=
            std::tolower(static_cast<unsigned char>(prefix[index])))
        {
            return false;
        }
    }
    return true;
}
} // namespace

const std::string& RemoteController::Tokens::Get(std::size_t index) const
{
    static const std::string empty;
    return index < mTokens.size() ? mTokens[index] : empty;
}

void RemoteController::Tokens::Erase(std::size_t index)
{
    if (index < mTokens.size())
    {
        mTokens.erase(mTokens.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

bool RemoteController::CaseInsensitiveLess::operator()(const std::string& left,
                                                       const std::string& right) const
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t index = 0; index < common; ++index)
    {
        const int a = std::tolower(static_cast<unsigned char>(left[index]));
        const int b = std::tolower(static_cast<unsigned char>(right[index]));
        if (a != b)
        {
            return a < b;
        }
    }
    return left.size() < right.size();
}

RemoteController::RemoteController(IRemoteControllerHost* controller, const std::string& name)
    : mController(controller)
    , mLifetime(std::make_shared<Lifetime>())
    , mServer(name)
{
    mLifetime->mConsole = this;
    RegisterCommands();
    mServer.SetThreadName("Kestavo Console");
    mServer.Start([this](const std::shared_ptr<IPC::IMessageServer::Session>& session,
                         const std::string& request, bool replyRequested)
                  { HandleMessage(session, request, replyRequested); });
}

RemoteController::~RemoteController()
{
    // A request waiting for the message thread gives up, so the server's listener can end.
    mStopping.store(true);
    {
        // Waits for a command running on the message thread; a call posted later finds the
        // console gone.
        std::lock_guard<std::mutex> lock(mLifetime->mLock);
        mLifetime->mAlive = false;
        mLifetime->mConsole = nullptr;
    }
    mServer.Stop();
}

void RemoteController::HandleMessage(const std::shared_ptr<IPC::IMessageServer::Session>& session,
                                     const std::string& request, bool replyRequested)
{
    if (mController == nullptr || mStopping.load())
    {
        return;
    }
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
    {
        if (replyRequested && session)
        {
            session->Send(kNoMessageManager);
        }
        return;
    }
    if (manager->isThisTheMessageThread())
    {
        const std::string reply = ExecuteOnMessageThread(request);
        if (replyRequested && session)
        {
            session->Send(reply);
        }
        return;
    }

    auto pending = std::make_shared<PendingRequest>();
    pending->mText = request;
    const std::weak_ptr<Lifetime> lifetime = mLifetime;
    const bool posted = juce::MessageManager::callAsync(
        [pending, lifetime]
        {
            const std::shared_ptr<Lifetime> console = lifetime.lock();
            if (!console)
            {
                return;
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(console->mLock);
                if (!console->mAlive || console->mConsole == nullptr)
                {
                    return;
                }
                reply = console->mConsole->ExecuteOnMessageThread(pending->mText);
            }
            {
                std::lock_guard<std::mutex> lock(pending->mLock);
                pending->mReply = std::move(reply);
                pending->mFinished = true;
            }
            pending->mDone.notify_all();
        });
    if (!posted)
    {
        if (replyRequested && session)
        {
            session->Send(kNoMessageManager);
        }
        return;
    }
    std::unique_lock<std::mutex> lock(pending->mLock);
    while (!pending->mFinished)
    {
        if (mStopping.load())
        {
            return; // the console goes: the client gets no answer, the server closes it
        }
        pending->mDone.wait_for(lock, kReplyWaitSlice);
    }
    if (replyRequested && session)
    {
        session->Send(pending->mReply);
    }
}

std::string RemoteController::ExecuteOnMessageThread(const std::string& request)
{
    std::string reply;
    try
    {
        CLog::Log(kVrkCategory, LogLevel::Info, "Received:\n", request);
        reply = Execute(request);
    }
    catch (const std::exception& error)
    {
        reply = std::string("Error: ") + error.what();
    }
    catch (...)
    {
        reply = "Error: unknown exception";
    }
    CLog::Log(kVrkCategory, LogLevel::Debug, "Replied:\n", reply);
    return reply;
}

bool RemoteController::Tokenize(const std::string& text, Tokens& tokens, std::string& error)
{
    std::vector<std::string> found;
    if (!text.empty())
    {
        try
        {
            const boost::escaped_list_separator<char> separator('\\', ' ', '"');
            const boost::tokenizer<boost::escaped_list_separator<char>> split(text, separator);
            for (const std::string& token : split)
            {
                found.push_back(token);
            }
        }
        catch (const boost::escaped_list_error& failure)
        {
            error = failure.what();
            return false;
        }
    }
    tokens = Tokens(std::move(found));
    return true;
}

std::string RemoteController::Execute(const std::string& request)
{
    Tokens tokens;
    std::string error;
    if (!Tokenize(Trim(request), tokens, error))
    {
        return "Error: can't parse command: " + error;
    }
    if (tokens.Count() == 0)
    {
        return "Error: empty command";
    }

    bool completion = false;
    std::size_t index = 0;
    for (std::size_t position = 0; position < tokens.Count(); ++position)
    {
        if (tokens.Get(position) != kCompleteMarker)
        {
            continue;
        }
        tokens.Erase(position);
        if (position >= tokens.Count())
        {
            return kAutocompletionError;
        }
        const std::optional<int64_t> parsed = ParseCompletionIndex(tokens.Get(position));
        if (!parsed || *parsed < 0 || static_cast<uint64_t>(*parsed) > tokens.Count())
        {
            return kAutocompletionError;
        }
        tokens.Erase(position);
        completion = true;
        index = static_cast<std::size_t>(*parsed);
        break;
    }

    if (completion && index == 0)
    {
        return CompleteCommandName(tokens.Get(0));
    }
    if (mController == nullptr)
    {
        return completion ? std::string() : std::string("Error: no access to controller.");
    }
    const std::string& name = tokens.Get(0);
    const auto found = mCommands.find(name);
    if (found == mCommands.end())
    {
        return completion
                   ? std::string()
                   : "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
    }
    const Command& command = found->second;
    if (completion)
    {
        return command.mCompletion ? command.mCompletion(tokens, index) : std::string();
    }
    if (!command.mHandler)
    {
        return "Error: Command '" + name + "' not implemented.";
    }
    return command.mHandler(tokens);
}

const RemoteController::Command& RemoteController::GetCommand(const std::string& name) const
{
    const auto found = mCommands.find(name);
    if (found == mCommands.end())
    {
        throw std::out_of_range("Command " + name + " not found.");
    }
    return found->second;
}

std::string RemoteController::CompleteCommandName(const std::string& prefix) const
{
    std::vector<std::string> names;
    names.reserve(mCommands.size());
    for (const auto& entry : mCommands)
    {
        names.push_back(entry.first);
    }
    return CompleteFromCandidates(names, prefix, false);
}

std::string RemoteController::CompleteFromCandidates(const std::vector<std::string>& candidates,
                                                     const std::string& prefix, bool fallbackToAll)
{
    std::vector<const std::string*> kept;
    for (const std::string& candidate : candidates)
    {
        if (prefix.empty() || StartsWithIgnoringCase(candidate, prefix))
        {
            kept.push_back(&candidate);
        }
    }
    if (kept.empty() && fallbackToAll)
    {
        for (const std::string& candidate : candidates)
        {
            kept.push_back(&candidate);
        }
    }
    std::string reply;
    for (std::size_t index = 0; index < kept.size(); ++index)
    {
        if (index != 0)
        {
            reply += '\n';
        }
        reply += *kept[index];
    }
    return reply;
}

std::string RemoteController::Help(const std::string& name) const
{
    if (name.empty())
    {
        std::string reply = "Available commands: (type 'help <command>' for more info)\n    ";
        bool first = true;
        for (const auto& [commandName, command] : mCommands)
        {
            if (!first)
            {
                reply += "\n    ";
            }
            first = false;
            reply += command.mUsage + "\n        " + command.mHelp;
        }
        return reply;
    }
    const auto found = mCommands.find(name);
    if (found == mCommands.end())
    {
        return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
    }
    const Command& command = found->second;
    return command.mUsage + "\n    " + command.mHelp + "\n" + command.mDetails;
}

std::string RemoteController::UsageError(const Tokens& tokens) const
{
    return "Error: incorrect number of arguments in command '" + tokens.Get(0) +
           "'.\nusage: " + GetCommand(tokens.Get(0)).mUsage;
}

void RemoteController::SetNoteHeld(int32_t note, bool held)
{
    if (note < 0 || note > 127)
    {
        return;
    }
    const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(note) % 64);
    uint64_t& word = mPlayingKeys[static_cast<std::size_t>(note) / 64];
    word = held ? (word | bit) : (word & ~bit);
}

bool RemoteController::IsKeyPlaying(int32_t key) const
{
    if (key < 0 || key > 127)
    {
        return false;
    }
    return (mPlayingKeys[static_cast<std::size_t>(key) / 64] >> (static_cast<uint32_t>(key) % 64)) &
           1u;
}

void RemoteController::ClearParamNameSet(uint32_t slot)
{
    if (slot >= kNameSetCount)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(mParamNameSetsLock);
    mParamNameSets[slot].clear();
}

bool RemoteController::CreateSignalOnDemand(const std::string& name)
{
    if (name != kPreActionSignal)
    {
        return Signals::CreateSignalOnDemand(name);
    }
    if (mPreActionSignal == nullptr)
    {
        mPreActionSignal = std::make_unique<boost::signals2::signal<void()>>();
        RegisterSignal(kPreActionSignal, mPreActionSignal.get());
    }
    return true;
}

bool RemoteController::ReplaceHandler(const std::string& name, Handler handler)
{
    const auto found = mCommands.find(name);
    if (found == mCommands.end())
    {
        return false;
    }
    found->second.mHandler = std::move(handler);
    return true;
}

bool RemoteController::ReplaceCompletion(const std::string& name, Completion completion)
{
    const auto found = mCommands.find(name);
    if (found == mCommands.end())
    {
        return false;
    }
    found->second.mCompletion = std::move(completion);
    return true;
}
} // namespace Kestavo::ZuzevuvEda
