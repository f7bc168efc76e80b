#pragma once

#include "Remote/ipc/IMessageServer.h"

#include <memory>

namespace Kestavo::IPC
{
/**
 * The server the console owns: the socket server of this platform behind the message server's
 * operations. Destroying it stops the server first.
 */
class IPCServer : public IMessageServer
{
public:
    explicit IPCServer(const std::string& name);
    ~IPCServer() override;

    void SetThreadName(const std::string& name) override;
    bool Start(MessageHandler handler) override;
    bool IsRunning() const override;
    void Stop() override;
    void Notify(std::weak_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() const override;
    bool IsAcceptingClients() const override;
    std::int32_t GetClientCount() const override;
    void PostMessage(const std::string& source, const std::string& text) override;

private:
    std::unique_ptr<IMessageServer> mImplementation;
};
} // namespace Kestavo::IPC
