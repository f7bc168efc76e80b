#include "Remote/ipc/IPCServer.h"

#include "Remote/ipc/NamedPipeServer.h"

namespace Kestavo::IPC
{
IPCServer::IPCServer(const std::string& name)
    : IMessageServer(name)
    , mImplementation(std::make_unique<NamedPipeServer>(name))
{
}

IPCServer::~IPCServer()
{
    mImplementation->Stop();
    mImplementation.reset();
}

void IPCServer::SetThreadName(const std::string& name)
{
    mImplementation->SetThreadName(name);
}

bool IPCServer::Start(MessageHandler handler)
{
    return mImplementation->Start(std::move(handler));
}

bool IPCServer::IsRunning() const
{
    return mImplementation->IsRunning();
}

void IPCServer::Stop()
{
    mImplementation->Stop();
}

void IPCServer::Notify(std::weak_ptr<Session> session, const std::string& text)
{
    mImplementation->Notify(std::move(session), text);
}

bool IPCServer::HasPendingNotifications() const
{
    return mImplementation->HasPendingNotifications();
}

bool IPCServer::IsAcceptingClients() const
{
    return mImplementation->IsAcceptingClients();
}

std::int32_t IPCServer::GetClientCount() const
{
    return mImplementation->GetClientCount();
}

void IPCServer::PostMessage(const std::string& source, const std::string& text)
{
    mImplementation->PostMessage(source, text);
}
} // namespace Kestavo::IPC
