#pragma once

#include <cstddef>
#include <cstdint>

namespace Kestavo
{
// A parameter value: a float (normalized 0 to 1 for ordinary parameters) or data bytes. Up to
// 16 data bytes live in the holder itself, more on the heap. Setting and reading a float never
// allocates, so float values may be handled on the audio thread.
class ParamValue
{
public:
    static constexpr size_t kInlineCapacity = 16;

    ParamValue() noexcept = default;
    explicit ParamValue(float value) noexcept;
    ParamValue(const void* bytes, size_t count);
    ParamValue(const ParamValue& other);
    // The source becomes the float 0.0.
    ParamValue(ParamValue&& other) noexcept;
    ParamValue& operator=(const ParamValue& other);
    // The source becomes the float 0.0.
    ParamValue& operator=(ParamValue&& other) noexcept;
    ~ParamValue();

    // Releases any heap data. @thread any
    void SetFloat(float value) noexcept;

    // Stores count bytes (count zero bytes when bytes is null).
    void SetData(const void* bytes, size_t count);

    // Takes the other's kind, content and size.
    void Assign(const ParamValue& other);

    // Floats compare equal unless one is less or greater than the other (unordered pairs are
    // equal); data compares size and bytes; a float never equals data.
    bool operator==(const ParamValue& other) const;

    bool IsFloat() const { return !mIsData; }

    bool IsData() const { return mIsData; }

    // The float; a data value logs an error and reads 0.0.
    float GetFloat() const;

    // The content: a float reads as its 4 bytes.
    const uint8_t* GetData() const;

    size_t GetSize() const { return mSize; }

    // Heap capacity in bytes (0 when the content is inline).
    size_t GetHeapCapacity() const { return mCapacity; }

private:
    void ReleaseHeap() noexcept;

    bool mIsData = false;
    size_t mSize = sizeof(float);
    float mFloat = 0.0f;
    uint8_t mInline[kInlineCapacity] = {};
    uint8_t* mHeap = nullptr;
    size_t mCapacity = 0;
};
} // namespace Kestavo
