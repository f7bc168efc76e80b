#pragma once

#include <atomic>
#include <pluginterfaces/base/ipluginbase.h>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * The module's class factory (IPluginFactory, 2 and 3). Classes are registered as 8-bit records;
 * the UTF-16 records are derived from them. Every method catches what it calls: nothing thrown
 * reaches the host. @thread any
 */
class PluginFactory : public Steinberg::IPluginFactory3
{
public:
    /** Creates one instance with one reference; null on failure. */
    using CreateFunction = Steinberg::FUnknown* (*)();
    /** Called once when the last reference goes, before the factory is deleted. */
    using ReleasedCallback = void (*)(PluginFactory*);

    PluginFactory(const Steinberg::PFactoryInfo& info, ReleasedCallback onReleased);
    virtual ~PluginFactory() = default;

    PluginFactory(const PluginFactory&) = delete;
    PluginFactory& operator=(const PluginFactory&) = delete;

    /** Classes keep their registration order: the first has index 0. */
    void RegisterClass(const Steinberg::PClassInfo2& info, CreateFunction create);

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index,
                                               Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid,
                                                 Steinberg::FIDString interfaceId,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index,
                                                Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index,
                                                      Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    /** Adds a reference unless the last one is gone already. */
    bool TryAddRef();
    Steinberg::uint32 PLUGIN_API release() override;

private:
    struct ClassEntry
    {
        Steinberg::PClassInfo2 info;
        CreateFunction create = nullptr;
    };

    Steinberg::PFactoryInfo mInfo;
    std::vector<ClassEntry> mClasses;
    ReleasedCallback mOnReleased;
    std::atomic<Steinberg::uint32> mRefCount{1};
};

/** Copies text into a fixed field: truncated to the field, the rest zero-filled. */
void CopyToField(char* field, std::size_t fieldSize, const char* text);
} // namespace Kestavo::ZuzevuvEda
