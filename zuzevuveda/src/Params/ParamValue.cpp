/*
 * Holds either a float or a byte block, switching storage as the content changes. Copies go
 * through Assign, which ends in SetData or SetFloat, while moves take over the heap buffer. A
 * buffer exists only while the value is data of more than kInlineCapacity bytes, and GetData
 * relies on this when it picks the storage by size.
 */
#include "Params/ParamValue.h"

#include "CLog.h"

#include <cstring>

namespace Kestavo
{
ParamValue::ParamValue(float value) noexcept
    : mFloat(value)
{
}

ParamValue::ParamValue(const void* bytes, size_t count)
{
    SetData(bytes, count);
}

ParamValue::ParamValue(const ParamValue& other)
{
    Assign(other);
}

ParamValue::ParamValue(ParamValue&& other) noexcept
    : mIsData(other.mIsData)
    , mSize(other.mSize)
    , mFloat(other.mFloat)
    , mHeap(other.mHeap)
    , mCapacity(other.mCapacity)
{
    std::memcpy(mInline, other.mInline, kInlineCapacity);
    // The pointer must be cleared before SetFloat, which releases the heap and would otherwise
    // free the buffer this object has just taken.
    other.mHeap = nullptr;
    other.mCapacity = 0;
    other.SetFloat(0.0f);
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    Assign(other);
    return *this;
}

ParamValue& ParamValue::operator=(ParamValue&& other) noexcept
{
    if (this != &other)
    {
        ReleaseHeap();
        mIsData = other.mIsData;
        mSize = other.mSize;
        mFloat = other.mFloat;
        std::memcpy(mInline, other.mInline, kInlineCapacity);
        mHeap = other.mHeap;
        mCapacity = other.mCapacity;
        other.mHeap = nullptr;
        other.mCapacity = 0;
        other.SetFloat(0.0f);
    }
    return *this;
}

ParamValue::~ParamValue()
{
    ReleaseHeap();
}

void ParamValue::ReleaseHeap() noexcept
{
    delete[] mHeap;
    mHeap = nullptr;
    mCapacity = 0;
}

void ParamValue::SetFloat(float value) noexcept
{
    ReleaseHeap();
    mIsData = false;
    mSize = sizeof(float);
    mFloat = value;
}

void ParamValue::SetData(const void* bytes, size_t count)
{
    if (count <= kInlineCapacity)
    {
        // Copy first: bytes may point into this holder's own heap buffer.
        uint8_t copy[kInlineCapacity] = {};
        if (bytes != nullptr && count > 0)
        {
            std::memcpy(copy, bytes, count);
        }
        ReleaseHeap();
        std::memcpy(mInline, copy, kInlineCapacity);
    }
    else if (mHeap != nullptr && mCapacity >= count && mCapacity <= 2 * count)
    {
        // The buffer fits and is at most twice the size: keep it.
        if (bytes != nullptr)
        {
            // memmove, because bytes may overlap this very buffer.
            std::memmove(mHeap, bytes, count);
        }
        else
        {
            std::memset(mHeap, 0, count);
        }
    }
    else
    {
        // Allocated and filled before the old buffer goes: a throwing new leaves the value
        // unchanged, and bytes may point into the old buffer.
        auto* buffer = new uint8_t[count];
        if (bytes != nullptr)
        {
            std::memcpy(buffer, bytes, count);
        }
        else
        {
            std::memset(buffer, 0, count);
        }
        ReleaseHeap();
        mHeap = buffer;
        mCapacity = count;
    }
    mIsData = true;
    mSize = count;
}

void ParamValue::Assign(const ParamValue& other)
{
    if (this == &other)
    {
        return;
    }
    if (other.mIsData)
    {
        SetData(other.GetData(), other.mSize);
    }
    else
    {
        SetFloat(other.mFloat);
    }
}

bool ParamValue::operator==(const ParamValue& other) const
{
    if (mIsData != other.mIsData)
    {
        return false;
    }
    if (!mIsData)
    {
        // Written without == so that NaN equals anything, including another NaN.
        return !(mFloat < other.mFloat || mFloat > other.mFloat);
    }
    // Comparing sizes first keeps memcmp within both blocks.
    return mSize == other.mSize && std::memcmp(GetData(), other.GetData(), mSize) == 0;
}

float ParamValue::GetFloat() const
{
    if (mIsData)
    {
        CLog::Log("internal", LogLevel::Error, "GetFloat called on a ParamValue containing data.");
        return 0.0f;
    }
    return mFloat;
}

const uint8_t* ParamValue::GetData() const
{
    if (!mIsData)
    {
        return reinterpret_cast<const uint8_t*>(&mFloat);
    }
    // The pointer refers to storage inside this object or its heap buffer, so changing or
    // destroying the value can invalidate it.
    return mSize > kInlineCapacity ? mHeap : mInline;
}
} // namespace Kestavo
