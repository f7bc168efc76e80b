#include "CWrapperGUI.h"

#include "CLog.h"
#include "CorvennaInstances.h"
#include "Corvenna_Parameters.h"

#include <exception>

namespace Kestavo::Corvenna
{
AAX_IEffectGUI* CWrapperGUI::Create()
{
    try
    {
        CLog::Log(kGui, LogLevel::Debug, "create gui aax callback");
        return new CWrapperGUI();
    }
    catch (const std::exception& e)
    {
        CLog::Log(kGui, LogLevel::Error, "CWrapperGUI::Create failed: ", e.what());
    }
    catch (...)
    {
        CLog::Log(kGui, LogLevel::Error, "CWrapperGUI::Create failed: unknown");
    }
    return nullptr;
}

CWrapperGUI::CWrapperGUI()
{
    AddLiveInstance();
    CLog::Log(kGui, LogLevel::Debug, "CWrapperGUI::CTOR");
}

CWrapperGUI::~CWrapperGUI()
{
    try
    {
        CLog::Log(kGui, LogLevel::Debug, "CWrapperGUI::DTOR");
    }
    catch (...)
    {
    }
    if (auto* parameters = dynamic_cast<Corvenna_Parameters*>(GetEffectParameters()))
    {
        parameters->ForgetEditor(this);
    }
    mHostedPlugin = nullptr;
    RemoveLiveInstance();
}

void CWrapperGUI::CreateViewContents()
{
    CLog::Log(kGui, LogLevel::Debug, "CWrapperGUI::CreateViewContents");
}

void CWrapperGUI::CreateViewContainer()
{
    CLog::Log(kGui, LogLevel::Debug, "CWrapperGUI::CreateViewContainer");
    auto* parameters = dynamic_cast<Corvenna_Parameters*>(GetEffectParameters());
    if (parameters != nullptr)
    {
        parameters->SetEditor(this);
    }
    mHostedPlugin = parameters != nullptr ? parameters->GetHostedPlugin() : nullptr;
    if (mHostedPlugin != nullptr)
    {
        mHostedPlugin->CreateGUI(GetViewContainer());
    }
}

void CWrapperGUI::DeleteViewContainer()
{
    CLog::Log(kGui, LogLevel::Debug, "CWrapperGUI::DeleteViewContainer");
    if (mHostedPlugin != nullptr)
    {
        mHostedPlugin->CloseGUI();
    }
}

AAX_Result CWrapperGUI::Uninitialize()
{
    auto* parameters = dynamic_cast<Corvenna_Parameters*>(GetEffectParameters());
    const AAX_Result result = AAX_CEffectGUI::Uninitialize();
    if (parameters != nullptr)
    {
        parameters->ForgetEditor(this);
    }
    mHostedPlugin = nullptr;
    return result;
}

void CWrapperGUI::OnParametersGone()
{
    mHostedPlugin = nullptr;
    ForgetEffectParameters();
}

AAX_Result CWrapperGUI::GetViewSize(AAX_Point* size) const
{
    CLog::Log(kGui, LogLevel::Debug, "CWrapperGUI::GetViewSize");
    if (mHostedPlugin != nullptr && size != nullptr)
    {
        mHostedPlugin->GetViewSize(size->horz, size->vert);
    }
    return AAX_SUCCESS;
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    if (mHostedPlugin != nullptr)
    {
        mHostedPlugin->OnTimer();
    }
    return AAX_SUCCESS;
}
} // namespace Kestavo::Corvenna
