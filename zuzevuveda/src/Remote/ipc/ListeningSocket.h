#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace Kestavo::IPC
{
/**
 * The server's Unix-domain stream socket at $XDG_RUNTIME_DIR/Kestavo.<server name>. It is bound
 * only in a runtime directory that is private to this user, its file is made 0600 right after
 * bind, and every peer's uid is checked when it is accepted. Descriptors are non-blocking and
 * close-on-exec. Owned by the listener thread.
 */
class ListeningSocket
{
public:
    ListeningSocket() = default;
    ~ListeningSocket();

    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    /**
     * The socket's path for `serverName`, or nothing when $XDG_RUNTIME_DIR is unset, relative,
     * not a directory (a symbolic link is not taken), not owned by the effective user or open to
     * its group or others, when the name could leave the directory, or when the path does not
     * fit a socket address.
     */
    static std::optional<std::string> PathFor(const std::string& serverName);

    /**
     * Binds and listens when the path can be had: a socket nobody listens on is replaced; a live
     * server's socket and anything that is not a socket are left alone. False leaves it unbound.
     */
    bool Bind(const std::string& serverName);

    bool IsBound() const { return mDescriptor >= 0; }

    int Descriptor() const { return mDescriptor; }

    enum class Accepted
    {
        Client,  // `descriptor` is a connection of this user's
        Refused, // a peer of another user, or one whose credentials could not be read, was closed
        None     // nobody waits (or accept failed)
    };

    /** Takes one waiting connection. */
    Accepted Accept(int& descriptor);

    /** Closes the socket and removes its file while the path still names the socket bound. */
    void Close();

private:
    int mDescriptor = -1;
    std::string mPath;
    dev_t mDevice = 0;
    ino_t mInode = 0;
};
} // namespace Kestavo::IPC
