/*
 * Runs one client connection as a small state machine driven by poll: PollEvents names what to
 * wait for, and Service then reads a request or goes on writing. A complete frame passes from
 * ReadRequest to Dispatch and on to the handler, which may call Send. Send only stores the answer,
 * and Service starts writing it once the handler has returned. A finished write leaves the session
 * Written, from where it can take the next request or a notification. Answers and notifications
 * share one outgoing buffer, so nothing is read while it is being written.
 */
#include "Remote/ipc/NamedPipeSession.h"

#include "Remote/ipc/IPCMessage.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace Kestavo::IPC
{
namespace
{
// Bytes asked of the socket at once while a frame's body comes in.
constexpr std::size_t kReadChunk = 16 * 1024;

bool FitsFrame(std::size_t length)
{
    // The length field of a frame has four bytes, so 4294967295 is the longest text it can state.
    return length <= std::numeric_limits<std::uint32_t>::max();
}
} // namespace

NamedPipeSession::NamedPipeSession(std::int64_t id, std::string serverName, MessageHandler handler,
                                   int descriptor)
    : mId(id)
    , mName(std::move(serverName))
    , mHandler(std::move(handler))
    , mDescriptor(descriptor)
{
    // A negative descriptor makes a session that is Closed from the start, for which PollEvents
    // asks for nothing.
    mState.store(descriptor >= 0 ? Reading : Closed);
}

NamedPipeSession::~NamedPipeSession()
{
    Close();
}

bool NamedPipeSession::Send(const std::string& text)
{
    // The exchange uses up the permission to answer in one step, so a second Send, or one made
    // after the handler returned, gets false.
    if (!mAnswerOpen.exchange(false))
    {
        return false;
    }
    std::string answer = FormatAnswer(mName, text);
    if (!FitsFrame(answer.size()))
    {
        Close();
        return false;
    }
    mOutgoing = EncodeFrame(answer);
    mOutgoingSent = 0;
    mState.store(Writing);
    return true;
}

short NamedPipeSession::PollEvents() const
{
    // Writing does not ask for POLLIN, so further requests stay in the socket until the current
    // frame is out.
    switch (GetState())
    {
        case Reading:
        case Written:
            return POLLIN;
        case Writing:
            return POLLOUT;
        default:
            return 0;
    }
}

void NamedPipeSession::Service(short events)
{
    const State state = GetState();
    if (state == Reading || state == Written)
    {
        // poll reports POLLHUP and POLLERR unasked. Both lead to a read, which still takes data
        // that came before the hang-up and otherwise finds the end or the error and closes.
        if ((events & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            ReadRequest();
        }
    }
    else if (state == Writing && (events & (POLLOUT | POLLHUP | POLLERR)) != 0)
    {
        WriteOutgoing();
        return;
    }
    // An answer given by the handler starts at once.
    if (GetState() == Writing)
    {
        WriteOutgoing();
    }
}

bool NamedPipeSession::WriteNotification(const std::string& text)
{
    // Written is reached only by finishing a write, and the first write is an answer, so a client
    // gets no notification before its first answer.
    if (GetState() != Written)
    {
        return false;
    }
    std::string notification = FormatNotification(mName, text);
    if (!FitsFrame(notification.size()))
    {
        Close();
        // True although nothing was sent: the session is closed, so trying this text again would
        // not help.
        return true;
    }
    mOutgoing = EncodeFrame(notification);
    mOutgoingSent = 0;
    mState.store(Writing);
    WriteOutgoing();
    return true;
}

void NamedPipeSession::Close()
{
    if (mDescriptor >= 0)
    {
        ::close(mDescriptor);
        // Makes a second Close harmless; the destructor calls it again, when the number may
        // already belong to another descriptor.
        mDescriptor = -1;
    }
    mState.store(Closed);
    std::string().swap(mReceived);
    std::string().swap(mOutgoing);
    mOutgoingSent = 0;
}

// Reads what the socket has of the current frame, and hands the request on once the frame is
// whole. One request per call, so a client that writes without pause does not keep the others
// waiting: what it wrote further is seen on the next poll.
void NamedPipeSession::ReadRequest()
{
    while (GetState() == Reading || GetState() == Written)
    {
        // The header may arrive in pieces, so the count of bytes already held lasts from one call
        // to the next.
        if (mFrameHeaderBytes < kFrameHeaderBytes)
        {
            std::size_t count = 0;
            if (!Receive(reinterpret_cast<char*>(mFrameHeader) + mFrameHeaderBytes,
                         kFrameHeaderBytes - mFrameHeaderBytes, count))
            {
                return;
            }
            mFrameHeaderBytes += count;
            if (mFrameHeaderBytes == kFrameHeaderBytes)
            {
                mFrameLength = DecodeFrameLength(mFrameHeader);
                // The length comes from the client, so it is checked before any memory is reserved
                // for it.
                if (mFrameLength == 0 || mFrameLength > kMaxRequestBytes)
                {
                    Close();
                    return;
                }
                mReceived.reserve(mFrameLength);
            }
            continue;
        }
        const std::size_t have = mReceived.size();
        // Never asks beyond the current frame. A body of 40000 bytes is read in steps of at most
        // 16384, 16384 and 7232, and the next frame stays in the socket.
        const std::size_t wanted = std::min(kReadChunk, mFrameLength - have);
        mReceived.resize(have + wanted);
        std::size_t count = 0;
        const bool received = Receive(mReceived.data() + have, wanted, count);
        if (GetState() == Closed)
        {
            return;
        }
        // Cuts off what recv did not fill; count is 0 when the socket would block, so the size of
        // mReceived is exactly the progress made.
        mReceived.resize(have + count);
        if (!received)
        {
            return;
        }
        if (mReceived.size() == mFrameLength)
        {
            Dispatch();
            return;
        }
    }
}

// False when nothing more can be read now: the socket would block, or the session was closed
// (the client closed its end, inside a frame or between two, or the socket failed).
bool NamedPipeSession::Receive(char* target, std::size_t wanted, std::size_t& count)
{
    count = 0;
    for (;;)
    {
        const ssize_t result = ::recv(mDescriptor, target, wanted, 0);
        if (result > 0)
        {
            count = static_cast<std::size_t>(result);
            return true;
        }
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            return false;
        }
        Close();
        return false;
    }
}

void NamedPipeSession::Dispatch()
{
    std::istringstream stream(std::move(mReceived));
    mReceived = std::string();
    // The frame state is reset before the handler runs, so the next request starts with a new
    // header even if the handler throws.
    mFrameHeaderBytes = 0;
    mFrameLength = 0;

    std::string source;
    bool replyRequested = false;
    bool notification = false;
    if (!ParseMessageHeader(stream, source, replyRequested, notification))
    {
        Close();
        return;
    }
    mSource = std::move(source);
    if (!mHandler)
    {
        return;
    }
    const std::string text = ReadMessageBody(stream);
    // Drops the stream's copy of the request, so that it is not held beside `text` during the
    // handler call.
    stream = std::istringstream();
    mAnswerOpen.store(replyRequested);
    try
    {
        mHandler(shared_from_this(), text, replyRequested);
    }
    catch (...)
    {
        mAnswerOpen.store(false);
        throw;
    }
    mAnswerOpen.store(false);
}

void NamedPipeSession::WriteOutgoing()
{
    while (mOutgoingSent < mOutgoing.size())
    {
        // With MSG_NOSIGNAL a vanished client gives an error that closes this session, instead of
        // a SIGPIPE that could end the process.
        const ssize_t count = ::send(mDescriptor, mOutgoing.data() + mOutgoingSent,
                                     mOutgoing.size() - mOutgoingSent, MSG_NOSIGNAL);
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK)
            {
                Close();
            }
            return; // stays Writing until the socket takes more
        }
        mOutgoingSent += static_cast<std::size_t>(count);
    }
    std::string().swap(mOutgoing);
    mOutgoingSent = 0;
    mState.store(Written);
}
} // namespace Kestavo::IPC
