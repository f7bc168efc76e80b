/*
 * Lists the module's classes to the host and creates instances of them by class id. RegisterClass
 * fills the list; the host then counts the classes, reads their records by index and calls
 * createInstance with an id from a record. The factory counts its own references, starting at one
 * for its creator, and deletes itself when the last is released, after telling its owner through a
 * callback. TryAddRef lets a holder of a bare pointer take a reference without reviving a factory
 * whose count has reached zero.
 */
#include "VST3/PluginFactory.h"

#include "CLog.h"

#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

bool IsValidIndex(Steinberg::int32 index, size_t count)
{
    // The sign is tested before the cast, so a negative index is refused as such and not as a huge
    // unsigned number.
    return index >= 0 && static_cast<size_t>(index) < count;
}
} // namespace

void CopyToField(char* field, std::size_t fieldSize, const char* text)
{
    std::memset(field, 0, fieldSize);
    if (text != nullptr && fieldSize > 0)
    {
        // At most fieldSize - 1 characters are copied, so the last zero of the memset stays as the
        // terminator. An 8-byte field given "abcdefghij" holds "abcdefg" and a zero.
        std::strncpy(field, text, fieldSize - 1);
    }
}

PluginFactory::PluginFactory(const Steinberg::PFactoryInfo& info, ReleasedCallback onReleased)
    : mInfo(info)
    , mOnReleased(onReleased)
{
}

void PluginFactory::RegisterClass(const Steinberg::PClassInfo2& info, CreateFunction create)
{
    // The record is copied, so the caller's may go. The list has no lock: registration has to end
    // before other threads read it.
    mClasses.push_back({info, create});
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(Steinberg::PFactoryInfo* info)
{
    if (info == nullptr)
    {
        return kInvalidArgument;
    }
    std::memcpy(info, &mInfo, sizeof(Steinberg::PFactoryInfo));
    return kResultOk;
}

Steinberg::int32 PLUGIN_API PluginFactory::countClasses()
{
    return static_cast<Steinberg::int32>(mClasses.size());
}

tresult PLUGIN_API PluginFactory::getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info)
{
    if (info == nullptr || !IsValidIndex(index, mClasses.size()))
    {
        return kInvalidArgument;
    }
    const Steinberg::PClassInfo2& source = mClasses[static_cast<size_t>(index)].info;
    *info = Steinberg::PClassInfo();
    // PClassInfo is a shorter record than the stored PClassInfo2, so the shared fields are copied
    // one by one, with the sizes of the destination.
    std::memcpy(info->cid, source.cid, sizeof(Steinberg::TUID));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    std::memcpy(info->name, source.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(Steinberg::int32 index,
                                                Steinberg::PClassInfo2* info)
{
    if (info == nullptr || !IsValidIndex(index, mClasses.size()))
    {
        return kInvalidArgument;
    }
    std::memcpy(info, &mClasses[static_cast<size_t>(index)].info, sizeof(Steinberg::PClassInfo2));
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(Steinberg::int32 index,
                                                      Steinberg::PClassInfoW* info)
{
    if (info == nullptr || !IsValidIndex(index, mClasses.size()))
    {
        return kInvalidArgument;
    }
    *info = Steinberg::PClassInfoW();
    // The 8-bit texts of the stored record are widened to UTF-16 here, on each call.
    info->fromAscii(mClasses[static_cast<size_t>(index)].info);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(Steinberg::FIDString cid,
                                                 Steinberg::FIDString interfaceId, void** obj)
{
    if (obj == nullptr)
    {
        return kInvalidArgument;
    }
    *obj = nullptr;
    if (cid == nullptr || interfaceId == nullptr)
    {
        return kInvalidArgument;
    }
    try
    {
        for (const ClassEntry& entry : mClasses)
        {
            // The id arrives typed as a string but is 16 raw bytes that may contain zeros, so it
            // is compared by length and not as text.
            if (std::memcmp(entry.info.cid, cid, sizeof(Steinberg::TUID)) != 0)
            {
                continue;
            }
            Steinberg::FUnknown* instance = entry.create != nullptr ? entry.create() : nullptr;
            if (instance == nullptr)
            {
                return kNoInterface;
            }
            // The new object holds one reference of its own. The query adds the caller's, then the
            // release drops the first; if the query failed, that release destroys the object. In
            // the opposite order the object would be gone before it was asked.
            const tresult result = instance->queryInterface(interfaceId, obj);
            instance->release();
            if (result != kResultOk)
            {
                *obj = nullptr;
                return kNoInterface;
            }
            return kResultOk;
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error, "could not create instance : ", error.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "could not create instance");
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API PluginFactory::setHostContext(Steinberg::FUnknown* /*context*/)
{
    return Steinberg::kNotImplemented;
}

tresult PLUGIN_API PluginFactory::queryInterface(const Steinberg::TUID interfaceId, void** obj)
{
    if (obj == nullptr)
    {
        return kInvalidArgument;
    }
    using namespace Steinberg;
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IPluginFactory2::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IPluginFactory3::iid))
    {
        // IPluginFactory3 extends the other factory interfaces in a single line, so one pointer
        // serves all four ids.
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

Steinberg::uint32 PLUGIN_API PluginFactory::addRef()
{
    return ++mRefCount;
}

bool PluginFactory::TryAddRef()
{
    Steinberg::uint32 count = mRefCount.load();
    while (count > 0)
    {
        // A failed exchange reloads count, so the loop tries again with the new value and stops
        // once it is 0. A plain increment could turn 0 into 1 while release is already deleting
        // the object.
        if (mRefCount.compare_exchange_weak(count, count + 1))
        {
            return true;
        }
    }
    return false;
}

Steinberg::uint32 PLUGIN_API PluginFactory::release()
{
    // The decision rests on the result of this one atomic step. Reading the counter again could
    // let two releasing threads both see 0.
    const Steinberg::uint32 remaining = --mRefCount;
    if (remaining == 0)
    {
        if (mOnReleased != nullptr)
        {
            // The owner hears of it while the object still exists, so it can drop its pointer
            // before the delete.
            mOnReleased(this);
        }
        delete this;
    }
    return remaining;
}
} // namespace Kestavo::ZuzevuvEda
