#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Kestavo::IPC
{
/**
 * A local message server: clients of this user send text requests, one handler gets each of them
 * and may answer the client that sent it. The server also pushes notifications to its clients and
 * takes messages posted inside the process, which reach the same handler. It reports nothing and
 * logs nothing.
 */
class IMessageServer
{
public:
    /** One client connection, or a message posted inside the process. Always held shared. */
    class Session
    {
    public:
        virtual ~Session() = default;

        /**
         * Queues the answer to the request being handled. True only when that request asked for a
         * reply and has had no answer yet; the answer is written once the handler returns.
         * @thread the handler's, inside the handler call
         */
        virtual bool Send(const std::string& text) = 0;

        /** True for a session bound to a client connection. @thread any */
        virtual bool IsRemote() const = 0;

        /** The name the peer gave for itself in its last request. @thread the handler's */
        virtual std::string GetSource() const = 0;

        /** Identifies the session within one run of its server (from 1); -1 for posted ones. */
        virtual std::int64_t GetId() const = 0;
    };

    /** Stands for a message posted inside the process: it answers nothing. */
    class DummySession : public Session
    {
    public:
        explicit DummySession(std::string source)
            : mSource(std::move(source))
        {
        }

        bool Send(const std::string&) override { return false; }

        bool IsRemote() const override { return false; }

        std::string GetSource() const override { return mSource; }

        std::int64_t GetId() const override { return -1; }

    private:
        std::string mSource;
    };

    /**
     * Gets every request and posted message, one call at a time, on the server's listener thread:
     * the session it came from, its text and whether it asked for a reply. A request's call is made
     * under the session table's lock (the handler must not call IsAcceptingClients or
     * GetClientCount), a posted message's under the posted queue's lock (it must not call
     * PostMessage).
     */
    using MessageHandler = std::function<void(const std::shared_ptr<Session>& session,
                                              const std::string& text, bool replyRequested)>;

    explicit IMessageServer(std::string name)
        : mName(std::move(name))
    {
    }

    IMessageServer(const IMessageServer&) = delete;
    IMessageServer& operator=(const IMessageServer&) = delete;

    virtual ~IMessageServer() = default;

    /** The name the listener thread takes when it starts; ignored while running. @thread owner */
    virtual void SetThreadName(const std::string& /*name*/) {}

    /**
     * Starts the listener with `handler` and waits until it has made its first attempt to bind.
     * A running server keeps its first handler and answers true. False only when no thread could
     * be started. @thread owner
     */
    virtual bool Start(MessageHandler handler) = 0;

    /** True from a Start until the Stop that waited for the listener. @thread owner */
    virtual bool IsRunning() const = 0;

    /** Ends the listener and waits for it; every client's connection is closed. @thread owner */
    virtual void Stop() = 0;

    /** Queues `text` as a notification to the session's client while running. @thread any */
    virtual void Notify(std::weak_ptr<Session> session, const std::string& text) = 0;

    /** @thread any */
    virtual bool HasPendingNotifications() const = 0;

    /** True while the server is bound and can take one more client. @thread any */
    virtual bool IsAcceptingClients() const = 0;

    /** The clients connected now. @thread any */
    virtual std::int32_t GetClientCount() const = 0;

    /**
     * Queues a message for the handler, which gets it on the listener's next pass with a new
     * DummySession of `source` and no reply asked. Ignored while stopped. @thread any
     */
    virtual void PostMessage(const std::string& source, const std::string& text) = 0;

    const std::string& GetName() const { return mName; }

protected:
    const std::string mName;
};

using MessageHandler = IMessageServer::MessageHandler;
} // namespace Kestavo::IPC
