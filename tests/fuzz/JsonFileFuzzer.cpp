// The tag and playlist files: any bytes as "Red.json" and "Live.json", read by the JSON file base
// of each. A file that reads whole must write, and what it writes must read back to the same data
// (a tag as version 1); a file that does not read leaves the defaults.

#include "FuzzSupport.h"

#include "Json/JsonData.h"
#include "Json/JsonFile.h"

using namespace Kestavo::JuceKestavoLib;

namespace
{
template <typename T> class FuzzedFile : public JsonFile<T>
{
public:
    FuzzedFile()
        : JsonFile<T>(nullptr)
    {
    }

    void Save(bool) override {}

    bool UpdateDatabase() override { return true; }
};

/** Defaults no written file holds: a name with a control character and an odd idx. */
template <typename T> T Sentinel()
{
    T data;
    data.name = "\x01 defaults";
    data.idx = -7;
    return data;
}

template <typename T> void ReadWriteRead(const std::string& path, T expectedAfterWrite(T))
{
    FuzzedFile<T> file;
    nlohmann::json document;
    T data = Sentinel<T>();
    file.ParseJsonFile(path, document, data);
    if (data == Sentinel<T>())
        return;
    const std::string written = path + ".written";
    VELTRANE_FUZZ_CHECK(file.SerializeJsonFile(written, data));
    nlohmann::json again;
    T readBack = Sentinel<T>();
    file.ParseJsonFile(written, again, readBack);
    VELTRANE_FUZZ_CHECK(readBack == expectedAfterWrite(data));
}

JsonData::Tag AsWrittenTag(JsonData::Tag tag)
{
    tag.version = 1;
    return tag;
}

JsonData::Playlist AsWrittenPlaylist(JsonData::Playlist playlist)
{
    // Files of version 1 carry no position to read back.
    if (playlist.version <= 1)
        playlist.idx = 0;
    return playlist;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadWriteRead<JsonData::Tag>(Veltrane::Fuzz::WriteScratchFile("Red.json", data, size),
                                 &AsWrittenTag);
    ReadWriteRead<JsonData::Playlist>(Veltrane::Fuzz::WriteScratchFile("Live.json", data, size),
                                      &AsWrittenPlaylist);
    return 0;
}
