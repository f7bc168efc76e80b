/*
 * Runs real servers in the fixture's private runtime directory to check where the socket file
 * goes, when the server declines to bind, what it leaves alone on disk and which clients it
 * serves. Where a server must not bind, the test starts it, calls PassBarrier and only then looks
 * at IsAcceptingClients and the file system. Where it must serve, a ConsoleTestClient connects to
 * the socket path and exchanges frames. Two tests go beyond the server object: one forks a client
 * with another uid, the other starts a tool to see which descriptors a child process inherits.
 */
#include "Remote/ipc/ListeningSocket.h"

#include "Remote/ipc/IPCServer.h"
#include "ServerFixture.h"
#include "ToolRun.h"

#include <fstream>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Kestavo::IPC::Testing
{
using TestSupport::ConsoleTestClient;

namespace
{
// Serves as both uid and gid, for the foreign owner of the directory and for the foreign client;
// the tests that use it skip themselves without root.
constexpr uid_t kOtherUser = 65534;

// A socket file at `path` that nobody listens on any more.
void MakeStaleSocket(const std::string& path)
{
    // bind creates the file and close does not remove it. As listen is never called, a connection
    // to the path is refused.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies no terminator; the zeroed structure supplies it for a path shorter than the array.
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(descriptor);
}

// The targets of this process's open descriptors ("socket:[123]", "anon_inode:[eventfd]", ...).
std::set<std::string> OpenDescriptorTargets()
{
    std::set<std::string> targets;
    std::error_code error;
    // The iteration itself holds a descriptor on the directory, so that target turns up too. It
    // does so in each snapshot and drops out when two are compared.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error)
        {
            targets.insert(target.string());
        }
    }
    return targets;
}
} // namespace

struct RuntimeCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* mName;
    // Sets $XDG_RUNTIME_DIR (or not) from the fixture's private directory.
    std::function<void(const std::filesystem::path& privateDirectory)> mPrepare;
    // The row is skipped when the test does not run as root.
    bool mNeedsRoot;
};

// The rows differ in the one thing that makes the directory unfit: the variable's value, the mode,
// the owner, the file type or the length. Mode 0750 lets the group read and search, while 0701
// gives others nothing but search, so even that single bit has to be enough for a refusal.
const RuntimeCase kUnusableRuntimeCases[] = {
    {"Unset", [](const auto&) { ::unsetenv("XDG_RUNTIME_DIR"); }, false},
    {"Empty", [](const auto&) { ::setenv("XDG_RUNTIME_DIR", "", 1); }, false},
    {"Relative", [](const auto&) { ::setenv("XDG_RUNTIME_DIR", "run", 1); }, false},
    {"GroupReadable", [](const auto& directory) { ::chmod(directory.c_str(), 0750); }, false},
    {"OthersSearchable", [](const auto& directory) { ::chmod(directory.c_str(), 0701); }, false},
    {"OwnedByAnotherUser",
     [](const auto& directory)
     { ASSERT_EQ(::chown(directory.c_str(), kOtherUser, kOtherUser), 0); },
     true},
    {"NotADirectory",
     [](const auto& directory)
     {
         const auto file = directory / "file";
         std::ofstream(file) << "x";
         ::setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
     },
     false},
    {"SymbolicLinkToADirectory",
     [](const auto& directory)
     {
         // The link leads to the fixture's own directory, which is otherwise usable, so the link
         // alone must cause the refusal.
         const auto link = directory.parent_path() / "link";
         std::filesystem::create_directory_symlink(directory, link);
         ::setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
     },
     false},
    {"PathTooLongForASocket",
     [](const auto& directory)
     {
         // On Linux sun_path holds 108 bytes. The 100 letters, two slashes and the eight
         // characters of "Kestavo." already make 110, before the rest of the path is counted. The
         // folder gets mode 0700, so that only its length stands in the way.
         const auto deep = directory / std::string(100, 'd');
         std::filesystem::create_directory(deep);
         ::chmod(deep.c_str(), 0700);
         ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
     },
     false},
};

class UnusableRuntimeDirectoryTest : public RuntimeDirectoryTest,
                                     public ::testing::WithParamInterface<RuntimeCase>
{
};

TEST_P(UnusableRuntimeDirectoryTest, BindsNothing)
{
    if (GetParam().mNeedsRoot && ::geteuid() != 0)
    {
        GTEST_SKIP() << "changing a folder's owner needs root";
    }
    GetParam().mPrepare(mRuntime);
    Recorder recorder;
    IPCServer server(kServerName);
    // Start succeeds even though no socket can be bound; that shows only in IsAcceptingClients.
    ASSERT_TRUE(server.Start(recorder.Handler()));
    PassBarrier(server, recorder);
    EXPECT_FALSE(server.IsAcceptingClients());
    EXPECT_EQ(server.GetClientCount(), 0);
    // Searches the whole temporary folder, so a socket put beside the unfit directory is found as
    // well. rfind with position 0 matches only at the start of the name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mFolder.Path()))
    {
        EXPECT_EQ(entry.path().filename().string().rfind("Kestavo.", 0), std::string::npos)
            << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(ConsoleRuntimeDirectories, UnusableRuntimeDirectoryTest,
                         ::testing::ValuesIn(kUnusableRuntimeCases),
                         [](const auto& row) { return std::string(row.param.mName); });

using ListeningSocketTest = RuntimeDirectoryTest;

TEST_F(ListeningSocketTest, TheSocketPathIsTheRuntimeDirectoryAndThePrefixedName)
{
    EXPECT_EQ(ListeningSocket::PathFor(kServerName), SocketPath());
    // This name would lead out of the runtime directory.
    EXPECT_FALSE(ListeningSocket::PathFor("../escape").has_value());
    // The explicit length of 8 keeps the zero byte and what follows it; without it the string
    // would end as the plain name "nul".
    EXPECT_FALSE(ListeningSocket::PathFor(std::string("nul\0name", 8)).has_value());
}

TEST_F(ListeningSocketTest, AStaleSocketIsReplaced)
{
    MakeStaleSocket(SocketPath());
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    EXPECT_TRUE(server.IsAcceptingClients());
    ConsoleTestClient client(SocketPath());
    // The old file had no listener, so an answer proves that the path now names the new server's
    // socket.
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
    const auto answer = client.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer("answer:help"));
}

TEST_F(ListeningSocketTest, ALiveServersSocketIsLeftAloneUntilItGoes)
{
    Recorder firstRecorder;
    Recorder secondRecorder;
    auto first = std::make_unique<IPCServer>(kServerName);
    ASSERT_TRUE(first->Start(firstRecorder.Handler()));
    IPCServer second(kServerName);
    ASSERT_TRUE(second.Start(secondRecorder.Handler()));
    // Gives the second server time to try, so that the false below is not just a server that has
    // yet to look.
    PassBarrier(second, secondRecorder);
    EXPECT_FALSE(second.IsAcceptingClients());

    {
        ConsoleTestClient client(SocketPath());
        ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
        ASSERT_TRUE(client.ReadFrame().has_value());
        // The request reached the first server, so the second did not take over the path.
        EXPECT_EQ(firstRecorder.Count(), 1u);
    }

    // The second server binds on a later pass once the first has removed its socket.
    first.reset();
    EXPECT_TRUE(WaitUntil([&] { return second.IsAcceptingClients(); }));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
    ASSERT_TRUE(client.ReadFrame().has_value());
}

TEST_F(ListeningSocketTest, WhatIsNotASocketIsNeverTouched)
{
    TestSupport::TempFolder outside;
    const std::string target = outside.Write("target", "outside");
    const std::string regular = "a regular file";
    for (const bool link : {false, true})
    {
        if (link)
        {
            // The regular file of the first round is still there, and create_symlink fails on an
            // existing path.
            std::filesystem::remove(SocketPath());
            std::filesystem::create_symlink(target, SocketPath());
        }
        else
        {
            std::ofstream(SocketPath()) << regular;
        }
        Recorder recorder;
        IPCServer server(kServerName);
        ASSERT_TRUE(server.Start(recorder.Handler()));
        PassBarrier(server, recorder);
        EXPECT_FALSE(server.IsAcceptingClients());
        // Stopping before the checks covers the clean-up at the end as well as the attempt to
        // bind.
        server.Stop();
        if (link)
        {
            // is_symlink looks at the path itself, so it shows that the link was not replaced; the
            // read after it shows that nothing was written through it.
            EXPECT_TRUE(std::filesystem::is_symlink(SocketPath()));
            EXPECT_EQ(TestSupport::TempFolder::Read(target), "outside");
        }
        else
        {
            EXPECT_EQ(TestSupport::TempFolder::Read(SocketPath()), regular);
        }
    }
}

TEST_F(ListeningSocketTest, StopLeavesAPathThatNoLongerNamesItsSocket)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ASSERT_TRUE(server.IsAcceptingClients());
    // The server still holds its listening socket, but from here on the path names a different
    // file, which Stop must not delete.
    std::filesystem::remove(SocketPath());
    std::ofstream(SocketPath()) << "someone else's";
    server.Stop();
    EXPECT_EQ(TestSupport::TempFolder::Read(SocketPath()), "someone else's");
}

// The child connects as another user that keeps the right to pass the folder and file modes, so
// only the server's check of the peer's uid stands in its way.
TEST_F(ListeningSocketTest, AClientOfAnotherUserIsClosedBeforeAnyRequest)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "connecting as another user needs root";
    }
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    const std::string path = SocketPath();
    // Built before the fork, because the child may not allocate memory: another thread could have
    // held the allocator's lock when the process was copied.
    const std::string frame = []
    {
        const std::string request = ConsoleTestClient::Request("intruder", "help", true);
        std::string bytes;
        for (int byte = 0; byte < 4; ++byte)
        {
            // Lowest byte first: a length of 300, which is 0x012C, gives 2C 01 00 00.
            bytes.push_back(static_cast<char>((request.size() >> (8 * byte)) & 0xFF));
        }
        return bytes + request;
    }();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Only async-signal-safe calls from here on.
        ::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0);
        // The groups go first, since the right to change them is lost with the uid.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
            ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
        {
            ::_exit(10);
        }
        // The change of uid empties the effective capabilities, and PR_SET_KEEPCAPS preserves only
        // the permitted ones. capset therefore makes CAP_DAC_OVERRIDE effective again and drops
        // the others. Version 3 takes two 32-bit halves, and this bit lies in the first.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        data[0].permitted = data[0].effective = 1u << CAP_DAC_OVERRIDE;
        if (::syscall(SYS_capset, &header, data) != 0)
        {
            ::_exit(11);
        }
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        // Has to succeed: the kernel completes the connection from the listen queue, and the
        // server can turn the client away only after accepting it.
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
            0)
        {
            ::_exit(12);
        }
        ::send(descriptor, frame.data(), frame.size(), MSG_NOSIGNAL);
        pollfd wait{descriptor, POLLIN, 0};
        // A hang-up also counts as an event, so 1 comes back for a closed connection as well as
        // for an answer.
        if (::poll(&wait, 1, 20000) != 1)
        {
            ::_exit(13);
        }
        char byte = 0;
        // The end of the stream or a reset: closed without an answer.
        ::_exit(::recv(descriptor, &byte, 1, 0) <= 0 ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Each failing step has its own code: 10 for the ids, 11 for the capabilities, 12 for connect,
    // 13 for the timeout, and 14 if a byte was received.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    PassBarrier(server, recorder);
    EXPECT_EQ(recorder.Count(), 1u); // the barrier only
    EXPECT_EQ(server.GetClientCount(), 0);

    ConsoleTestClient own(SocketPath());
    ASSERT_TRUE(own.WriteFrame(ConsoleTestClient::Request("own", "help", true)));
    const auto answer = own.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    // The first admitted session has id 1, so the refused connection did not use up a number.
    EXPECT_EQ(recorder.Messages().back().mId, 1);
}

TEST_F(ListeningSocketTest, AChildProcessHoldsNoneOfTheServersDescriptors)
{
    // Taken before the server starts, so that descriptors the test process already had are not
    // counted as the server's.
    const std::set<std::string> before = OpenDescriptorTargets();
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
    ASSERT_TRUE(client.ReadFrame().has_value());

    std::set<std::string> opened;
    for (const auto& target : OpenDescriptorTargets())
    {
        if (before.count(target) == 0)
        {
            opened.insert(target);
        }
    }
    // The listening socket, the wake-up descriptor, the accepted connection and the client's end.
    ASSERT_GE(opened.size(), 4u);

    // /proc/self is the ls process here, so the listing shows what that child holds. An inherited
    // socket would appear under the same "socket:[...]" target as in this process.
    const auto run = TestSupport::RunTool("/bin/ls", "-l /proc/self/fd");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    for (const auto& target : opened)
    {
        EXPECT_EQ(run.mOutput.find("-> " + target), std::string::npos) << target;
    }
}
} // namespace Kestavo::IPC::Testing
