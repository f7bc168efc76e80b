/*
 * Keeps one static list of tokens and ties the JUCE GUI's start and shutdown to that list being
 * empty. Acquiring tests for emptiness before it adds its token and releasing tests after it
 * removes one, so start-up runs ahead of the first entry and shutdown follows the last. Tokens are
 * only compared as addresses, never dereferenced.
 */
#include "VST3/JuceGuiUsers.h"

#include "CLog.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/ALookAndFeel.h"

#include <algorithm>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::vector<const void*>& Users()
{
    static std::vector<const void*> users;
    return users;
}
} // namespace

void JuceGuiUsers::AcquireJuceGui(const void* token)
{
    std::vector<const void*>& users = Users();
    if (users.empty())
    {
        CLog::Log("gui", LogLevel::Notice, "JUCE INITIALIZE GUI");
        // The editor's look-and-feel becomes JUCE's default for every component.
        JuceKestavoLib::InitialiseJuceGui();
    }
    else
    {
        // The count leaves out the caller, whose token is added below: the second user logs 1.
        CLog::Log("gui", LogLevel::Error, "JUCE already initialized, ", users.size(), " running.");
    }
    // Duplicates are kept, so a token acquired twice needs two releases before the list can empty.
    users.push_back(token);
}

void JuceGuiUsers::ReleaseJuceGui(const void* token)
{
    std::vector<const void*>& users = Users();
    const auto found = std::find(users.begin(), users.end(), token);
    if (found != users.end())
    {
        users.erase(found);
    }
    // Tested after the removal: with two users, the first release logs 1 and leaves the GUI
    // running.
    if (!users.empty())
    {
        CLog::Log("gui", LogLevel::Error, "JUCE shutdowned asked, still ", users.size(),
                  " running.");
        return;
    }
    CLog::Log("gui", LogLevel::Notice, "JUCE SHUTDOWN GUI ", users.size(), " instance");
    // A later editor builds a fresh look-and-feel and image cache.
    JuceKestavoLib::ShutdownJuceGui();
    JuceKestavoLib::KestavoImageManager::ReleaseInstance();
}

bool JuceGuiUsers::IsUser(const void* token)
{
    const std::vector<const void*>& users = Users();
    return std::find(users.begin(), users.end(), token) != users.end();
}

std::size_t JuceGuiUsers::GetUserCount()
{
    return Users().size();
}
} // namespace Kestavo::ZuzevuvEda
