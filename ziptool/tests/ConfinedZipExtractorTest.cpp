#include "ConfinedZipExtractor.h"

#include "AllocationCounter.h"
#include "TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
using Kestavo::JuceKestavoLib::ConfinedZipExtractor;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::TempFolder;
namespace fs = std::filesystem;

void Put(std::string& bytes, std::uint64_t value, int count)
{
    for (int index = 0; index < count; ++index)
        bytes.push_back(static_cast<char>((value >> (8 * index)) & 0xff));
}

std::uint32_t Crc(const std::string& data)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

/** Raw deflate, as zip entries hold it. */
std::string Deflate(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/** One entry as the archive gives it. */
struct Item
{
    std::string mName;
    std::string mData;
    std::uint16_t mMethod = 0;
    /** Sizes and CRC in a data descriptor after the data, as a streaming writer gives them. */
    bool mDescriptor = false;
    /** The method the central record gives, when another than the local header's. */
    int mCentralMethod = -1;
    /** The uncompressed size both headers give, when another than the data's. */
    std::int64_t mDeclaredSize = -1;
};

/** How the archive ends. */
struct Ending
{
    /** A zip64 end record and its locator before the end record, which then says 0xffff. */
    bool mZip64 = false;
    /** The zip64 record's own length field (44 is honest). */
    std::uint64_t mZip64Length = 44;
    /** The zip64 record's entry count, when another than the archive's. */
    std::uint64_t mZip64Count = 0;
    /** The directory's size the end records give, added to the real one. */
    std::uint64_t mExtraDirectoryBytes = 0;
};

/** An archive written byte by byte: what a hostile writer controls, no library in between. */
std::string Archive(const std::vector<Item>& items, const Ending& ending = {})
{
    std::string bytes;
    std::string central;
    for (const Item& item : items)
    {
        const std::string stored = item.mMethod == 8 ? Deflate(item.mData) : item.mData;
        const std::uint64_t offset = bytes.size();
        const std::uint16_t flags = item.mDescriptor ? 0x08 : 0x00;
        bytes += "PK\3\4";
        Put(bytes, 20, 2);
        Put(bytes, flags, 2);
        Put(bytes, item.mMethod, 2);
        Put(bytes, 0, 2);
        Put(bytes, 0x21, 2);
        Put(bytes, item.mDescriptor ? 0 : Crc(item.mData), 4);
        Put(bytes, item.mDescriptor ? 0 : stored.size(), 4);
        const std::uint64_t declared = item.mDeclaredSize >= 0
                                           ? static_cast<std::uint64_t>(item.mDeclaredSize)
                                           : item.mData.size();
        Put(bytes, item.mDescriptor ? 0 : declared, 4);
        Put(bytes, item.mName.size(), 2);
        Put(bytes, 0, 2);
        bytes += item.mName + stored;
        if (item.mDescriptor)
        {
            bytes += "PK\7\10";
            Put(bytes, Crc(item.mData), 4);
            Put(bytes, stored.size(), 4);
            Put(bytes, declared, 4);
        }
        central += "PK\1\2";
        Put(central, 0x031e, 2);
        Put(central, 20, 2);
        Put(central, flags, 2);
        Put(central, item.mCentralMethod >= 0 ? item.mCentralMethod : item.mMethod, 2);
        Put(central, 0, 2);
        Put(central, 0x21, 2);
        Put(central, Crc(item.mData), 4);
        Put(central, stored.size(), 4);
        Put(central, declared, 4);
        Put(central, item.mName.size(), 2);
        Put(central, 0, 2 * 4);
        Put(central, 0100644u << 16, 4);
        Put(central, offset, 4);
        central += item.mName;
    }
    const std::uint64_t directoryOffset = bytes.size();
    const std::uint64_t directorySize = central.size() + ending.mExtraDirectoryBytes;
    bytes += central;
    if (ending.mZip64)
    {
        const std::uint64_t recordOffset = bytes.size();
        const std::uint64_t count = ending.mZip64Count != 0 ? ending.mZip64Count : items.size();
        bytes += "PK\6\6";
        Put(bytes, ending.mZip64Length, 8);
        Put(bytes, 45, 2);
        Put(bytes, 45, 2);
        Put(bytes, 0, 8);
        Put(bytes, count, 8);
        Put(bytes, count, 8);
        Put(bytes, directorySize, 8);
        Put(bytes, directoryOffset, 8);
        bytes += "PK\6\7";
        Put(bytes, 0, 4);
        Put(bytes, recordOffset, 8);
        Put(bytes, 1, 4);
    }
    bytes += "PK\5\6";
    Put(bytes, 0, 4);
    Put(bytes, ending.mZip64 ? 0xffff : items.size(), 2);
    Put(bytes, ending.mZip64 ? 0xffff : items.size(), 2);
    Put(bytes, ending.mZip64 ? 0xffffffff : directorySize, 4);
    Put(bytes, ending.mZip64 ? 0xffffffff : directoryOffset, 4);
    Put(bytes, 0, 2);
    return bytes;
}

class ConfinedZipExtractorTest : public ::testing::Test
{
protected:
    /** Extracts `bytes` as an archive file into a fresh folder. */
    bool Extract(const std::string& bytes)
    {
        const fs::path archive = mTemp.Write("archive.zip", bytes);
        mError.clear();
        mNames.clear();
        AllocationCounter counter;
        const bool done =
            ConfinedZipExtractor::Extract(archive, Folder(), Options(), mError, mNames);
        mLargest = counter.Largest();
        return done;
    }

    static ConfinedZipExtractor::Options Options()
    {
        ConfinedZipExtractor::Options options;
        options.mRefuseLinks = true;
        options.mRefuseSpecialFiles = true;
        return options;
    }

    fs::path Folder() const { return mTemp.Path() / "out"; }

    TempFolder mTemp;
    std::string mError;
    std::vector<std::string> mNames;
    std::size_t mLargest = 0;
};

std::vector<Item> Pack(std::uint16_t method, bool descriptor)
{
    return {{"Presets/One.preset", std::string(3000, 'p'), method, descriptor},
            {"Presets/Two.preset", "two", method, descriptor},
            {"Samples/Noise.bin", std::string(70000, '\x5a') + "end", method, descriptor}};
}

/** What honest writers give: stored and deflated entries, with data descriptors or without, and
    zip64 end records: every entry arrives byte for byte. */
TEST_F(ConfinedZipExtractorTest, HonestArchivesExtractByteForByte)
{
    for (const std::uint16_t method : {0, 8})
        for (const bool descriptor : {false, true})
            for (const bool zip64 : {false, true})
            {
                const std::string what = "method " + std::to_string(method) +
                                         (descriptor ? ", descriptors" : "") +
                                         (zip64 ? ", zip64" : "");
                fs::remove_all(Folder());
                Ending ending;
                ending.mZip64 = zip64;
                ASSERT_TRUE(Extract(Archive(Pack(method, descriptor), ending)))
                    << what << ": " << mError;
                EXPECT_EQ(mNames,
                          (std::vector<std::string>{"Presets/One.preset", "Presets/Two.preset",
                                                    "Samples/Noise.bin"}))
                    << what;
                for (const Item& item : Pack(method, descriptor))
                    EXPECT_EQ(TempFolder::Read(Folder() / item.mName), item.mData)
                        << what << ": " << item.mName;
            }
}

struct HostileEnding
{
    const char* mName;
    std::string mBytes;
    const char* mReason;
};

/** A 95-byte archive whose local header is followed by a zip64 end record declaring 1 GiB, with
    no end record at all: what a reader walking the records meets first. */
std::string PlantedZip64Record()
{
    std::string bytes = Archive({{"Presets/x", "", 0}});
    bytes.resize(30 + 9);
    bytes += "PK\6\6";
    Put(bytes, 1ull << 30, 8);
    bytes.append(44, '\0');
    return bytes;
}

std::vector<HostileEnding> HostileEndings()
{
    const std::vector<Item> pack = Pack(8, false);
    const auto ending = [](std::uint64_t length, std::uint64_t count, std::uint64_t extra)
    {
        Ending e;
        e.mZip64 = true;
        e.mZip64Length = length;
        e.mZip64Count = count;
        e.mExtraDirectoryBytes = extra;
        return e;
    };
    Ending plainTooLarge;
    plainTooLarge.mExtraDirectoryBytes = 1ull << 31;
    return {
        {"zip64 record in the walk", PlantedZip64Record(), "no end record"},
        {"zip64 record of 1 GiB", Archive(pack, ending(1ull << 30, 0, 0)),
         "zip64 end record declares 1073741824 bytes, more than the archive holds"},
        {"zip64 record of 3 GiB", Archive(pack, ending(3ull << 30, 0, 0)),
         "zip64 end record declares 3221225472 bytes"},
        {"zip64 record of 2^64 - 1", Archive(pack, ending(~0ull, 0, 0)), "more than the archive"},
        {"zip64 directory of 1 TiB", Archive(pack, ending(44, 0, 1ull << 40)),
         "does not fit in the archive"},
        {"zip64 count of 2^40", Archive(pack, ending(44, 1ull << 40, 0)), "more than 10000"},
        {"directory past the end", Archive(pack, plainTooLarge), "does not fit in the archive"},
        {"more records than the directory", Archive(pack, ending(44, 4, 0)),
         "holds 3 of the 4 entries its end record gives"},
    };
}

/** Declared sizes are checked against the archive's own bytes before anything is allocated by
    them: each archive is refused with its reason, nothing is written, and no single allocation
    comes near what the archive declares. */
TEST_F(ConfinedZipExtractorTest, EndRecordsThatDeclareMoreThanTheArchiveHoldsAreRefused)
{
    for (const HostileEnding& hostile : HostileEndings())
    {
        fs::remove_all(Folder());
        EXPECT_FALSE(Extract(hostile.mBytes)) << hostile.mName;
        EXPECT_NE(mError.find(hostile.mReason), std::string::npos)
            << hostile.mName << ": " << mError;
        EXPECT_LT(mLargest, 256u * 1024) << hostile.mName;
        EXPECT_TRUE(!fs::exists(Folder()) || fs::is_empty(Folder())) << hostile.mName;
    }
}

/** The method is read as the number the archive gives (16 bits, any value), never as one of a
    library's enumerators: every method but stored and deflated refuses the archive, and so do
    two headers that disagree. */
TEST_F(ConfinedZipExtractorTest, CompressionMethodsAreReadAsNumbers)
{
    for (const int method : {1, 6, 12, 14, 93, 95, 98, 99, 46856, 65535})
    {
        fs::remove_all(Folder());
        Item item{"Presets/x", "data", static_cast<std::uint16_t>(method)};
        EXPECT_FALSE(Extract(Archive({item}))) << method;
        EXPECT_NE(
            mError.find("neither stored nor deflated (method " + std::to_string(method) + ")"),
            std::string::npos)
            << mError;
    }
    for (const int central : {0, 8, 46856})
    {
        Item item{"Presets/x", "data", static_cast<std::uint16_t>(central == 0 ? 8 : 0), false,
                  central};
        EXPECT_FALSE(Extract(Archive({item}))) << central;
        EXPECT_NE(mError.find("gives two compression methods"), std::string::npos) << mError;
    }
}

/** The size an entry's directory declares is the size it must inflate to: one that says 10 bytes
    and inflates to 10 MB (with the CRC of the 10 MB) is stopped at its 11th byte, and one that
    gives fewer bytes than it says is refused too. Nothing of the refused entry stays. */
TEST_F(ConfinedZipExtractorTest, AnEntryMustInflateToTheSizeItDeclares)
{
    const struct
    {
        const char* mName;
        std::string mData;
        std::uint16_t mMethod;
        bool mDescriptor;
        std::int64_t mDeclared;
        const char* mReason;
    } cases[] = {
        {"10 bytes inflating to 10 MB", std::string(10 << 20, 'z'), 8, false, 10,
         "inflates beyond the 10 bytes its directory gives"},
        {"10 bytes in a descriptor, 10 MB", std::string(10 << 20, 'z'), 8, true, 10,
         "inflates beyond the 10 bytes its directory gives"},
        {"stored, one byte more", "abcdef", 0, false, 5, "inflates beyond the 5 bytes"},
        {"deflated, one byte short", "abcdef", 8, false, 7,
         "inflates to 6 bytes, not the 7 its directory gives"},
        {"empty, said to hold one", "", 8, false, 1, "inflates to 0 bytes, not the 1"},
    };

    for (const auto& row : cases)
    {
        fs::remove_all(Folder());
        Item item{"Presets/x.preset", row.mData, row.mMethod, row.mDescriptor};
        item.mDeclaredSize = row.mDeclared;
        EXPECT_FALSE(Extract(Archive({{"Presets/a.preset", "first", 8}, item}))) << row.mName;
        EXPECT_NE(mError.find("entry \"Presets/x.preset\" "), std::string::npos)
            << row.mName << ": " << mError;
        EXPECT_NE(mError.find(row.mReason), std::string::npos) << row.mName << ": " << mError;
        EXPECT_FALSE(fs::exists(Folder() / "Presets/x.preset")) << row.mName;
        EXPECT_EQ(TempFolder::Read(Folder() / "Presets/a.preset"), "first") << row.mName;
    }
}
} // namespace
