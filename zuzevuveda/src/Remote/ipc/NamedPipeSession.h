#pragma once

#include "Remote/ipc/IMessageServer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::IPC
{
/**
 * One client connection of the socket server: it reads the client's request frames, hands each
 * request to the handler and writes answers and notifications back. A failing socket call, a
 * malformed request or a frame of 0 or more than kMaxRequestBytes bytes closes the session.
 * Everything but GetState and IsRemote belongs to the listener thread, which holds the session
 * table's lock while it works on a session.
 */
class NamedPipeSession : public IMessageServer::Session,
                         public std::enable_shared_from_this<NamedPipeSession>
{
public:
    enum State : int
    {
        Connecting = 0, // never set on this platform: an accepted connection starts Reading
        Reading = 1,
        Writing = 2,
        Written = 3,
        Closed = 4
    };

    /** Takes ownership of `descriptor`, a connected, non-blocking socket. */
    NamedPipeSession(std::int64_t id, std::string serverName, MessageHandler handler,
                     int descriptor);
    ~NamedPipeSession() override;

    NamedPipeSession(const NamedPipeSession&) = delete;
    NamedPipeSession& operator=(const NamedPipeSession&) = delete;

    bool Send(const std::string& text) override;

    bool IsRemote() const override { return true; }

    std::string GetSource() const override { return mSource; }

    std::int64_t GetId() const override { return mId; }

    /** @thread any */
    State GetState() const { return static_cast<State>(mState.load()); }

    int Descriptor() const { return mDescriptor; }

    /** The poll events the session waits for now: input, or room to go on writing. */
    short PollEvents() const;

    /** Reads or writes what the socket allows after poll gave `events`. */
    void Service(short events);

    /** Starts writing a notification; false unless the session is Written. */
    bool WriteNotification(const std::string& text);

    void Close();

private:
    void ReadRequest();
    bool Receive(char* target, std::size_t wanted, std::size_t& count);
    void Dispatch();
    void WriteOutgoing();

    const std::int64_t mId;
    const std::string mName;
    std::string mSource;
    const MessageHandler mHandler;
    int mDescriptor = -1;
    std::atomic<int> mState{Closed};
    // The frame being received: its length field, then its bytes.
    unsigned char mFrameHeader[4] = {};
    std::size_t mFrameHeaderBytes = 0;
    std::size_t mFrameLength = 0;
    std::string mReceived;
    // True only during the handler call of a request that asked for a reply and has no answer.
    std::atomic<bool> mAnswerOpen{false};
    // The frame being written and how much of it the socket took.
    std::string mOutgoing;
    std::size_t mOutgoingSent = 0;
};
} // namespace Kestavo::IPC
