#include "Remote/ipc/ListeningSocket.h"

#include "Remote/ipc/IPCMessage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Kestavo::IPC
{
namespace
{
// Clients that wait for a free session while 64 are connected.
constexpr int kListenBacklog = 16;

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() + 1 > sizeof(address.sun_path))
    {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// A socket file that refuses a connection has nobody listening on it. A full listen queue
// (EAGAIN) or anything else counts as a live server.
bool IsStaleSocket(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
    {
        return false;
    }
    const int result =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const bool refused = result != 0 && errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}
} // namespace

ListeningSocket::~ListeningSocket()
{
    Close();
}

std::optional<std::string> ListeningSocket::PathFor(const std::string& serverName)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
    {
        return std::nullopt;
    }
    if (serverName.find('/') != std::string::npos || serverName.find('\0') != std::string::npos)
    {
        return std::nullopt;
    }

    struct stat status
    {
    };

    if (::lstat(runtime, &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    {
        return std::nullopt;
    }
    std::string path(runtime);
    if (path.back() != '/')
    {
        path += '/';
    }
    path.append(kSocketNamePrefix).append(serverName);
    sockaddr_un address{};
    if (!FillAddress(path, address))
    {
        return std::nullopt;
    }
    return path;
}

bool ListeningSocket::Bind(const std::string& serverName)
{
    if (IsBound())
    {
        return true;
    }
    const auto path = PathFor(serverName);
    sockaddr_un address{};
    if (!path || !FillAddress(*path, address))
    {
        return false;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
    {
        return false;
    }
    const auto* socketAddress = reinterpret_cast<const sockaddr*>(&address);
    int bound = ::bind(descriptor, socketAddress, sizeof(address));
    if (bound != 0 && errno == EADDRINUSE)
    {
        struct stat existing
        {
        };

        if (::lstat(path->c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode) &&
            IsStaleSocket(address) && ::unlink(path->c_str()) == 0)
        {
            bound = ::bind(descriptor, socketAddress, sizeof(address));
        }
    }

    // The directory is private to this user, so nobody reaches the file before its mode is set.
    struct stat created
    {
    };

    if (bound != 0 || ::chmod(path->c_str(), S_IRUSR | S_IWUSR) != 0 ||
        ::lstat(path->c_str(), &created) != 0)
    {
        if (bound == 0)
        {
            ::unlink(path->c_str());
        }
        ::close(descriptor);
        return false;
    }
    mDescriptor = descriptor;
    mPath = *path;
    mDevice = created.st_dev;
    mInode = created.st_ino;
    if (::listen(descriptor, kListenBacklog) != 0)
    {
        Close();
        return false;
    }
    return true;
}

ListeningSocket::Accepted ListeningSocket::Accept(int& descriptor)
{
    descriptor = -1;
    if (!IsBound())
    {
        return Accepted::None;
    }
    int client = -1;
    do
    {
        client = ::accept4(mDescriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (client < 0 && errno == EINTR);
    if (client < 0)
    {
        return Accepted::None;
    }
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials) || credentials.uid != ::geteuid())
    {
        ::close(client);
        return Accepted::Refused;
    }
    descriptor = client;
    return Accepted::Client;
}

void ListeningSocket::Close()
{
    if (mDescriptor < 0)
    {
        return;
    }

    struct stat current
    {
    };

    if (::lstat(mPath.c_str(), &current) == 0 && current.st_dev == mDevice &&
        current.st_ino == mInode)
    {
        ::unlink(mPath.c_str());
    }
    ::close(mDescriptor);
    mDescriptor = -1;
    mPath.clear();
}
} // namespace Kestavo::IPC
