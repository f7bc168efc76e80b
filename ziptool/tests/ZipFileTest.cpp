/*
 * Builds small zips in memory, saves them and checks the bytes against a fixed dump, against the
 * loader, and against unzip, zip and Python. The time stamps come from a fixed clock, so the saved
 * bytes are the same in every run. The tests of bad input start from the two-entry zip, patch a
 * field at a known offset or cut the end off, and expect an exception while the receiving object
 * keeps what it held. Those offsets (0, 34, 70 and 164) follow from the entry names and contents,
 * so changing either means recomputing them.
 */
#include "ZipFile.h"

#include "CException.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "Utf8NameMarking.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using Kestavo::zip::ZipDirectoryRecord;
using Kestavo::zip::ZipFile;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// 2024-05-06 13:45:30 local time.
std::optional<std::tm> FixedClock()
{
    // The fields of tm count years from 1900 and months from 0, so 124 and 4 stand for May 2024.
    // The second is even because the zip format stores seconds in steps of two; an odd one would
    // not read back unchanged.
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 4;
    time.tm_mday = 6;
    time.tm_hour = 13;
    time.tm_min = 45;
    time.tm_sec = 30;
    return time;
}

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    // Reading the bytes as unsigned char keeps values from 0x80 up from turning negative and
    // indexing before the digits. The high half goes first, so the byte 0x50 becomes 50.
    for (unsigned char c : bytes)
    {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Passes on the result of AddFile, which is false when the name is already there or the clock
// gives no time.
bool Add(ZipFile& zip, const std::string& name, const std::string& bytes)
{
    std::istringstream in(bytes);
    return zip.AddFile(name, in);
}

std::string SaveToString(const ZipFile& zip)
{
    std::ostringstream out;
    zip.Save(out);
    return out.str();
}

// An exception from Load passes straight through to the caller, so this suits input that is
// expected to load or to give an empty zip.
ZipFile LoadFromString(const std::string& bytes)
{
    ZipFile zip(&FixedClock);
    std::istringstream in(bytes);
    zip.Load(in);
    return zip;
}

uint32_t ReadU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Zip numbers are stored lowest byte first, so the loop starts at the top byte: 46 00 00 00 in
    // hex gives 0x46, which is 70. The caller makes sure that four bytes exist at the offset.
    for (int i = 3; i >= 0; --i)
    {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

void PatchU16(std::string& bytes, size_t at, uint16_t value)
{
    // Writes the low byte first and leaves the length of the string alone, so the offsets of the
    // other fields stay valid after a patch.
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void PatchU32(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The two-entry zip: "A" holding "abc" and "B" holding "hello", stamped 2024-05-06 13:45:30.
std::string TwoEntryZip()
{
    // The order of the two additions fixes which entry sits at offset 0 and which at 34, and the
    // patch offsets in the tests below count on it.
    ZipFile zip(&FixedClock);
    EXPECT_TRUE(Add(zip, "A", "abc"));
    EXPECT_TRUE(Add(zip, "B", "hello"));
    return SaveToString(zip);
}

// Layout: local A at 0 (30 + 1 + 3), local B at 34 (30 + 1 + 5), central directory at 70 (two
// headers of 46 + 1), end record at 164.
const std::string kGoldenTwoEntryZip =
    "504b0304000000000000af6da658c2412435030000000300000001000000"
    "41"
    "616263"
    "504b0304000000000000af6da65886a61036050000000500000001000000"
    "42"
    "68656c6c6f"
    "504b01020000000000000000af6da658c2412435030000000300000001000000000000000000000000000000"
    "0000"
    "41"
    "504b01020000000000000000af6da65886a61036050000000500000001000000000000000000000000002200"
    "0000"
    "42"
    "504b050600000000020002005e000000460000000000";

using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Binary mode keeps the bytes from being translated on the way out. The stream closes when the
    // function returns, so a tool started afterwards sees the complete file.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command line (paths in single quotes) and gives its exit status.
int RunQuiet(const std::string& command)
{
    // The command is put between double quotes here, so it must not contain any itself; callers
    // use single quotes around paths.
    return Kestavo::TestSupport::RunTool("/bin/sh", "-c \"" + command + "\"").mStatus;
}

TEST(ZipFileTest, Crc32IsTheZipFormatCrc)
{
    // 0xCBF43926 is the published check value of the common CRC-32 for the digits 1 to 9. An empty
    // input gives 0, the value the empty entry in a later test relies on.
    EXPECT_EQ(ZipFile::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(ZipFile::Crc32(""), 0u);
}

// One calendar time in ordinary numbers, with the two packed 16-bit words expected for it.
struct DosTimeCase
{
    int year, month, day, hour, minute, second;
    uint16_t time, date;
};

TEST(ZipFileTest, DosTimeAndDate)
{
    // The time word is hour * 2048 + minute * 32 + second / 2, so 30 seconds become 15 and 59
    // become 29. The date word is (year - 1980) * 512 + month * 32 + day: the first of January
    // 1980 is 0 + 32 + 1 = 33. The year has seven bits, which makes 2107 (127) the last one. For
    // 1970 the time of day is dropped too: noon gives 0.
    const DosTimeCase cases[] = {
        {2024, 5, 6, 13, 45, 30, 13 * 2048 + 45 * 32 + 15, 44 * 512 + 5 * 32 + 6},
        {1980, 1, 1, 0, 0, 0, 0, 33},
        {2107, 12, 31, 23, 59, 59, 23 * 2048 + 59 * 32 + 29, 127 * 512 + 12 * 32 + 31},
        {1970, 1, 1, 12, 0, 0, 0, 33}, // before the DOS epoch: its first day
    };
    for (const DosTimeCase& c : cases)
    {
        std::tm time{};
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        time.tm_sec = c.second;
        const auto [dosTime, dosDate] = ZipFile::ToDosTimeAndDate(time);
        EXPECT_EQ(dosTime, c.time) << c.year;
        EXPECT_EQ(dosDate, c.date) << c.year;
    }
}

TEST(ZipFileTest, TwoEntryZipIsTheGoldenFile)
{
    const std::string bytes = TwoEntryZip();
    // Two local entries of 34 and 36 bytes, two directory headers of 47 and the end record of 22
    // make 186. The size is asserted first because the reads below use fixed offsets.
    ASSERT_EQ(bytes.size(), 186u);
    EXPECT_EQ(Hex(bytes), kGoldenTwoEntryZip);

    EXPECT_EQ(ReadU32(bytes, 0), ZipFile::kLocalHeaderSignature);
    EXPECT_EQ(ReadU32(bytes, 34), ZipFile::kLocalHeaderSignature);
    EXPECT_EQ(ReadU32(bytes, 70), ZipFile::kCentralHeaderSignature);
    EXPECT_EQ(ReadU32(bytes, 164), ZipFile::kEndRecordSignature);
    // The directory's size is 2 * 47 = 94 and its start is 34 + 36 = 70; both fields are relative
    // to the end record at 164.
    EXPECT_EQ(ReadU32(bytes, 164 + 12), 94u); // central directory size
    EXPECT_EQ(ReadU32(bytes, 164 + 16), 70u); // central directory offset
}

TEST(ZipFileTest, GoldenFilePassesUnzipAndPython)
{
    TempFolder folder;
    const fs::path zipPath = folder.Path() / "golden.zip";
    WriteFile(zipPath, TwoEntryZip());

    EXPECT_EQ(RunQuiet("unzip -t '" + zipPath.string() + "'"), 0);
    // testzip reads each entry and compares its CRC, giving None when they match. The seconds come
    // back as 30 exactly because they were even when packed.
    const std::string script = "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "assert z.namelist() == ['A', 'B']\n"
                               "assert z.read('A') == b'abc' and z.read('B') == b'hello'\n"
                               "assert z.getinfo('B').date_time == (2024, 5, 6, 13, 45, 30)\n";
    WriteFile(folder.Path() / "check.py", script);
    EXPECT_EQ(RunQuiet("python3 '" + (folder.Path() / "check.py").string() + "' '" +
                       zipPath.string() + "'"),
              0);
}

// Bundle entry names as a library has them: Greek, CJK and Cyrillic letters, and plain ASCII.
const std::string kGreekName = "Veltrane V2/User/\xCE\xA9mega/\xCE\xA9mega Lead 30";
// A hex escape takes in every hex digit that follows it, so the space before 12 is what ends the
// last escape here. A digit or a letter from a to f straight after one would change the byte.
const std::string kCjkName = "Veltrane V2/User/Kite Pack 12/\xE5\xBC\xA6\xE6\xA5\xBD 12";
const std::string kCyrillicName = "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B 3";

/** The zip of the three names and a plain one, saved. */
std::string UnicodeZip()
{
    // The position of each entry matters: the Python check in a later test looks for the Greek
    // name at index 0, the CJK one at 2 and the Cyrillic one at 3.
    ZipFile zip(&FixedClock);
    EXPECT_TRUE(Add(zip, kGreekName, "g"));
    EXPECT_TRUE(Add(zip, "Veltrane V2/User/Plain/Plain 7", "p"));
    EXPECT_TRUE(Add(zip, kCjkName, "c"));
    EXPECT_TRUE(Add(zip, kCyrillicName, "r"));
    return SaveToString(zip);
}

/** Offsets of the flag fields of every local header and central-directory header, with the
    entry's name, in file order. */
std::vector<std::pair<size_t, std::string>> FlagFields(const std::string& bytes)
{
    std::vector<std::pair<size_t, std::string>> fields;
    // The scan tries each offset instead of following the header lengths, so it works on zips
    // whose flags were patched, but the names and contents must not contain a signature
    // themselves. The flags lie 6 bytes into a local header and 8 into a directory header; the
    // names start at 30 and 46. The mask keeps the 16-bit name length from the four bytes read.
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
    {
        const uint32_t signature = ReadU32(bytes, at);
        if (signature == ZipFile::kLocalHeaderSignature)
            fields.emplace_back(at + 6, bytes.substr(at + 30, ReadU32(bytes, at + 26) & 0xFFFF));
        else if (signature == ZipFile::kCentralHeaderSignature)
            fields.emplace_back(at + 8, bytes.substr(at + 46, ReadU32(bytes, at + 28) & 0xFFFF));
    }
    // The names are copies, so callers may patch the bytes while they loop over the result.
    return fields;
}

uint16_t ReadU16(const std::string& bytes, size_t at)
{
    // Without the casts to an unsigned byte, a value from 0x80 up would be sign-extended and spoil
    // the other half of the result.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

TEST(ZipFileTest, NamesOutsideAsciiCarryTheUtf8FlagInBothHeaders)
{
    const std::string bytes = UnicodeZip();
    const auto fields = FlagFields(bytes);
    // Four entries with two headers each. Without this check an empty scan would let the loop
    // below pass without testing anything.
    ASSERT_EQ(fields.size(), 8u);
    for (const auto& [at, name] : fields)
        EXPECT_EQ(ReadU16(bytes, at), ZipFile::IsPlainAscii(name) ? 0 : ZipFile::kUtf8NameFlag)
            << name;
    // Read back, the names are the same bytes and the flags stay.
    const ZipFile loaded = LoadFromString(bytes);
    ASSERT_NE(loaded.FindEntry(kGreekName), nullptr);
    ASSERT_NE(loaded.FindEntry(kCjkName), nullptr);
    // Comparing the saved bytes covers the flags of both headers as well as the fields that the
    // lookups above do not touch.
    EXPECT_EQ(SaveToString(loaded), bytes);
}

TEST(ZipFileTest, OtherToolsReadTheUnicodeNamesAsWritten)
{
    TempFolder folder;
    const fs::path zipPath = folder.Path() / "unicode.zip";
    WriteFile(zipPath, UnicodeZip());
    EXPECT_EQ(RunQuiet("unzip -t '" + zipPath.string() + "'"), 0);
    // Python decodes a name with the flag as UTF-8 and one without it as code page 437.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "names = [i.filename for i in z.infolist()]\n"
        "assert names[0].endswith('\\u03a9mega Lead 30'), names\n"
        "assert names[2].endswith('\\u5f26\\u697d 12'), names\n"
        "assert names[3] == '\\u0421\\u0442\\u0440\\u0443\\u043d\\u044b 3', names\n"
        "assert z.read(names[0]) == b'g'\n";
    // The script contains the letters as Python escapes, so the file stays plain ASCII and does
    // not depend on how Python guesses a source encoding.
    WriteFile(folder.Path() / "check.py", script);
    EXPECT_EQ(RunQuiet("python3 '" + (folder.Path() / "check.py").string() + "' '" +
                       zipPath.string() + "'"),
              0);
    // Info-ZIP's unzip, which follows the flag, extracts the names as they were written.
    EXPECT_EQ(RunQuiet("cd '" + folder.Path().string() + "' && unzip -qq '" + zipPath.string() +
                       "' -d out"),
              0);
    // The path is built from the UTF-8 bytes explicitly, so it names the file that unzip should
    // have made from the flagged name.
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "out" / fs::u8path(kGreekName)));
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "out" / fs::u8path(kCjkName)));
}

TEST(ZipFileTest, ANameWithoutTheFlagIsReadByteForByteAsBefore)
{
    // Another writer's name in its legacy code page (0x80 is C with cedilla in CP437).
    std::string bytes = UnicodeZip();
    // Clears the flag in local and directory headers alike, which leaves the UTF-8 bytes of the
    // names in place but nothing that declares them as such.
    for (const auto& [at, name] : FlagFields(bytes))
        PatchU16(bytes, at, 0);
    const ZipFile loaded = LoadFromString(bytes);
    EXPECT_NE(loaded.FindEntry(kGreekName), nullptr) << "the bytes are the name";
    for (const ZipDirectoryRecord& record : loaded.GetDirectory())
        EXPECT_EQ(record.flags, 0) << record.fileName;
}

TEST(ZipFileTest, MarkingAnotherWritersZipSetsTheFlagWhereTheNameNeedsIt)
{
    TempFolder folder;
    const std::string flagged = UnicodeZip();
    // As POCO writes it: no flag, and the directory's "made by" host MS-DOS.
    std::string bare = flagged;
    for (const auto& [at, name] : FlagFields(bare))
    {
        // The signature test looks 8 bytes back from the flags, where a directory header begins;
        // for a local header that position lies elsewhere. The field 4 bytes before the flags is
        // the "made by" word, whose high byte is the host, so 20 means version 2.0 on host 0.
        // Plain ASCII entries keep their word, as marking is expected to leave them alone.
        PatchU16(bare, at, 0);
        if (at >= 8 && ReadU32(bare, at - 8) == ZipFile::kCentralHeaderSignature &&
            !ZipFile::IsPlainAscii(name))
            PatchU16(bare, at - 4, 20);
    }
    const fs::path zipPath = folder.Path() / "bare.zip";
    WriteFile(zipPath, bare);
    std::string error;
    ASSERT_TRUE(Kestavo::zip::MarkUtf8Names(zipPath, error)) << error;
    // The whole file is compared, so marking has to restore the flags and the "made by" word
    // exactly as Save writes them and may not touch another byte.
    EXPECT_EQ(TempFolder::Read(zipPath), flagged);
    // Marked again, nothing changes.
    ASSERT_TRUE(Kestavo::zip::MarkUtf8Names(zipPath, error)) << error;
    EXPECT_EQ(TempFolder::Read(zipPath), flagged);
}

TEST(ZipFileTest, MarkingRefusesADamagedZipAndLeavesItAsItWas)
{
    TempFolder folder;
    std::string bare = UnicodeZip();
    for (const auto& [at, name] : FlagFields(bare))
        PatchU16(bare, at, 0);
    // The last directory record points at a local header that is not there.
    const auto fields = FlagFields(bare);
    // The last flag field belongs to the last directory header, since the directory follows the
    // local entries. Its flags are 8 bytes in, so stepping back 8 gives the start of the record,
    // and 42 from there is the offset of its local header.
    const size_t lastRecord = fields.back().first - 8;
    PatchU32(bare, lastRecord + 42, 3);
    const fs::path damaged = folder.Path() / "damaged.zip";
    WriteFile(damaged, bare);
    std::string error;
    EXPECT_FALSE(Kestavo::zip::MarkUtf8Names(damaged, error));
    EXPECT_THAT(error, HasSubstr("local header"));
    // The earlier records are intact and could have been marked before the bad one was met; the
    // file must still be unchanged afterwards.
    EXPECT_EQ(TempFolder::Read(damaged), bare);

    const fs::path cut = folder.Path() / "cut.zip";
    // Five bytes less leave 17 of the 22 bytes of the end record, so it no longer counts as one.
    WriteFile(cut, bare.substr(0, bare.size() - 5));
    EXPECT_FALSE(Kestavo::zip::MarkUtf8Names(cut, error));
    EXPECT_EQ(error, "no end record");
}

TEST(ZipFileTest, LoadOfSaveGivesTheSameZip)
{
    ZipFile original(&FixedClock);
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once. The three entries cover binary bytes, no bytes, and a size of 70000 that does not
    // fit in 16 bits.
    ASSERT_TRUE(Add(original, "Veltrane/User/Pads/Warm", std::string("\0\x01\xff text", 8)));
    ASSERT_TRUE(Add(original, "Empty", ""));
    ASSERT_TRUE(Add(original, "Pads.png", std::string(70000, 'x')));

    const ZipFile loaded = LoadFromString(SaveToString(original));
    EXPECT_EQ(loaded.GetFiles(), original.GetFiles());
    EXPECT_EQ(loaded.GetDirectory(), original.GetDirectory());
    EXPECT_EQ(SaveToString(loaded), SaveToString(original));
}

TEST(ZipFileTest, SameNameTwiceKeepsTheFirstBytes)
{
    ZipFile zip(&FixedClock);
    EXPECT_TRUE(Add(zip, "A", "first"));
    // Capturing starts after the first addition, so the warning checked below can come only from
    // the second one.
    LogCapture capture;
    EXPECT_FALSE(Add(zip, "A", "second"));
    EXPECT_TRUE(
        capture.Contains("common", LogLevel::Warning, "This file A is already in the ZipFile"));
    EXPECT_EQ(zip.GetDirectory().size(), 1u);
    EXPECT_EQ(*zip.FindEntry("A"), "first");
}

TEST(ZipFileTest, UnavailableTimeAddsNothing)
{
    // A clock without a time makes the addition fail as a whole: neither the bytes nor a directory
    // record stay behind, and the empty zip can still be saved.
    ZipFile zip([] { return std::optional<std::tm>(); });
    LogCapture capture;
    EXPECT_FALSE(Add(zip, "A", "abc"));
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error, "error retrieving localtime "));
    EXPECT_EQ(zip.GetEntryCount(), 0u);
    EXPECT_TRUE(zip.GetDirectory().empty());
    EXPECT_NO_THROW(SaveToString(zip));
}

TEST(ZipFileTest, NoZipDataGivesAnEmptyZip)
{
    // Input without a usable signature counts as an empty zip and is only warned about, in
    // contrast to damage further in, which throws. The last sample is one byte short of a
    // signature.
    for (const std::string& bytes :
         {std::string(), std::string("hello, this is text\n"), std::string("PK\x03")})
    {
        LogCapture capture;
        const ZipFile zip = LoadFromString(bytes);
        EXPECT_TRUE(capture.Contains("common", LogLevel::Warning,
                                     "there is no data in this zip, or it is corrupted"));
        EXPECT_EQ(zip.GetEntryCount(), 0u);
        EXPECT_TRUE(zip.GetDirectory().empty());
    }
}

// One way to damage the two-entry zip in place, and a part of the message that Load must both
// throw and log for it.
struct BadZipCase
{
    const char* label;
    std::function<void(std::string&)> damage;
    const char* message;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const BadZipCase& row, std::ostream* out)
{
    *out << row.label;
}

class ZipFileBadInputTest : public ::testing::TestWithParam<BadZipCase>
{
};

TEST_P(ZipFileBadInputTest, RefusedWithAClearErrorAndNothingLoaded)
{
    std::string bytes = TwoEntryZip();
    GetParam().damage(bytes);

    ZipFile zip(&FixedClock);
    // The object already holds an entry, so the checks at the end can show that a refused zip
    // neither removes it nor adds some of its own.
    ASSERT_TRUE(Add(zip, "kept", "previous content"));
    std::istringstream in(bytes);
    LogCapture capture;
    try
    {
        zip.Load(in);
        // FAIL leaves the test function here, so the log and content checks below run only after
        // the expected exception.
        FAIL() << "no error for " << GetParam().label;
    }
    catch (const Kestavo::CException& error)
    {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error, GetParam().message)) << capture.Dump();
    EXPECT_EQ(zip.GetEntryCount(), 1u);
    ASSERT_NE(zip.FindEntry("kept"), nullptr);
}

// Offsets below 34 hit the local header of A, those written as 70 + n its directory record, and
// 164 + n the end record. For example 70 + 42 is the field with the offset of A's local header,
// and 31 + 1 is the b of abc. The number 305419896 in the second message is 0x12345678 in decimal.
const BadZipCase kBadZipCases[] = {
    {"missing end record", [](std::string& b) { b.resize(164); }, "unexpected end of the zip"},
    {"end record replaced", [](std::string& b) { PatchU32(b, 164, 0x12345678); },
     "signature of end dir central in zip file is 305419896"},
    {"disk 1", [](std::string& b) { PatchU16(b, 164 + 4, 1); },
     "We dont support more than one disk, this disk id is 1the central dir records start on disk "
     "0"},
    {"counts differ", [](std::string& b) { PatchU16(b, 164 + 8, 1); },
     "We dont support more than one disk"},
    {"more entries than fit",
     [](std::string& b)
     {
         // Both counts get the same value, or the zip would be refused for differing counts first.
         // A directory of 94 bytes has no room for 65535 records of at least 46 bytes.
         PatchU16(b, 164 + 8, 0xFFFF);
         PatchU16(b, 164 + 10, 0xFFFF);
     },
     "announces 65535 entries"},
    {"local size beyond the end", [](std::string& b) { PatchU32(b, 18, 0xFFFFFFF0u); },
     "unexpected end of the zip"},
    {"name length beyond the end", [](std::string& b) { PatchU16(b, 70 + 28, 0xFFFF); },
     "unexpected end of the zip"},
    {"entry offset beyond the end", [](std::string& b) { PatchU32(b, 70 + 42, 0x7FFFFFF0u); },
     "lies beyond the end of the zip"},
    {"entry offset not at a local header", [](std::string& b) { PatchU32(b, 70 + 42, 2); },
     "signature of local header in zip file is"},
    {"directory and local header disagree", [](std::string& b) { PatchU32(b, 70 + 20, 4); },
     "incorrect local header always"},
    {"bad CRC", [](std::string& b) { b[31 + 1] = 'X'; }, "is damaged: CRC-32"},
    {"compressed entry",
     [](std::string& b)
     {
         // The method is changed in both headers so that they still agree; the refusal is then
         // about the method and not about a mismatch.
         PatchU16(b, 8, 8);
         PatchU16(b, 70 + 10, 8);
     },
     "is compressed (method 8)"},
    {"truncated data", [](std::string& b) { b.resize(60); }, "unexpected end of the zip"},
    {"encrypted in the local header", [](std::string& b) { PatchU16(b, 6, 1); },
     "the entry A is encrypted"},
    {"encrypted in the central directory", [](std::string& b) { PatchU16(b, 70 + 8, 1); },
     "the entry A is encrypted"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZipFileBadInputTest, ::testing::ValuesIn(kBadZipCases),
                         [](const auto& testInfo)
                         {
                             std::string name;
                             // Test names may contain just letters, digits and underscores, so
                             // other characters are replaced: disk 1 becomes disk_1. Labels must
                             // still differ after this, because the names in a suite have to be
                             // unique.
                             for (const char c : std::string(testInfo.param.label))
                             {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Save writes each entry's directory flags into its local header too: whatever either header
// said, a zip that loads must load again once saved.
TEST(ZipFileTest, AZipThatLoadsLoadsAgainAfterSave)
{
    // Bit 0x0001 marks an encrypted entry and must be refused in either header. Bit 0x0800 marks a
    // UTF-8 name and is accepted even when one header has it and the other does not.
    const struct
    {
        size_t mAt; // the flags of entry A: local header, or central directory record
        uint16_t mFlags;
        bool mLoads;
    } cases[] = {
        {6, 0x0001, false}, {70 + 8, 0x0001, false}, {6, 0x0800, true}, {70 + 8, 0x0800, true}};

    for (const auto& row : cases)
    {
        std::string bytes = TwoEntryZip();
        PatchU16(bytes, row.mAt, row.mFlags);
        LogCapture capture;
        ZipFile zip(&FixedClock);
        std::istringstream in(bytes);
        if (!row.mLoads)
        {
            EXPECT_THROW(zip.Load(in), Kestavo::CException) << row.mAt;
            continue;
        }
        ASSERT_NO_THROW(zip.Load(in)) << row.mAt;
        ZipFile again(&FixedClock);
        // The second round trip is the point of the test: the saved form of a zip with unequal
        // flags has to pass the loader's own checks.
        std::istringstream saved(SaveToString(zip));
        EXPECT_NO_THROW(again.Load(saved)) << row.mAt;
        ASSERT_NE(again.FindEntry("A"), nullptr);
        EXPECT_EQ(*again.FindEntry("A"), "abc");
    }
}

TEST(ZipFileTest, EveryTruncationIsRefusedOrEmpty)
{
    const std::string bytes = TwoEntryZip();
    // Runs over the lengths 0 to 185. The end record is the last thing in the file, so each
    // shorter piece lacks a part of it and none may give entries, whether Load throws or returns.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        std::istringstream in(bytes.substr(0, length));
        ZipFile zip(&FixedClock);
        try
        {
            zip.Load(in);
            EXPECT_EQ(zip.GetEntryCount(), 0u) << length;
        }
        catch (const std::exception&)
        {
            EXPECT_EQ(zip.GetEntryCount(), 0u) << length;
        }
    }
}

// Two records of one name would leave one entry's bytes under two records, which Save would write
// with the second record's sizes and CRC: an unreadable zip. The name given twice is refused.
TEST(ZipFileTest, ARepeatedNameInAZipIsRefused)
{
    const struct
    {
        // One sample has the size of abc and the other does not, so the refusal cannot depend on
        // the sizes of the two entries differing.
        const char* mSecond; // the bytes of the entry renamed to "A"
    } cases[] = {{"xyz"}, {"yy"}};

    for (const auto& row : cases)
    {
        ZipFile written(&FixedClock);
        ASSERT_TRUE(Add(written, "A", "abc"));
        ASSERT_TRUE(Add(written, "C", row.mSecond));
        std::string bytes = SaveToString(written);
        // Rename the second entry "C" to "A" in its local and central headers.
        const size_t second = 34;
        ASSERT_EQ(bytes[second + 30], 'C');
        bytes[second + 30] = 'A';
        // Searching from the end finds the last directory header, which is that of the second
        // entry; its name starts 46 bytes in.
        const size_t central = bytes.rfind(std::string("PK\1\2", 4));
        ASSERT_EQ(bytes[central + 46], 'C');
        bytes[central + 46] = 'A';

        ZipFile zip(&FixedClock);
        ASSERT_TRUE(Add(zip, "kept", "previous content"));
        std::istringstream in(bytes);
        LogCapture capture;
        try
        {
            zip.Load(in);
            FAIL() << "no error for a second entry of " << row.mSecond;
        }
        catch (const Kestavo::CException& error)
        {
            EXPECT_THAT(error.what(), HasSubstr("the zip's directory names the entry A twice"));
        }
        EXPECT_TRUE(capture.Contains("common", LogLevel::Error, "names the entry A twice"))
            << capture.Dump();
        EXPECT_EQ(zip.GetEntryCount(), 1u);
        EXPECT_NE(zip.FindEntry("kept"), nullptr);
    }
}

class ZipProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the body of the test, so a machine without the program
        // reports these tests as skipped and not as failed.
        if (RunQuiet("zip -v") != 0)
        {
            GTEST_SKIP() << "the zip program is not installed";
        }
        fs::create_directories(mFolder.Path() / "in" / "sub");
        WriteFile(mFolder.Path() / "in" / "one.txt", "first file\n");
        WriteFile(mFolder.Path() / "in" / "sub" / "two.bin", std::string(5000, 'z'));
    }

    TempFolder mFolder;
};

TEST_F(ZipProgramTest, StoredZipWithExtraFieldsIsRead)
{
    const fs::path zipPath = mFolder.Path() / "stored.zip";
    // The names are relative to the folder changed into, and the two files are named one by one,
    // so no entry for the folder sub is added and the count below is 2. Level 0 stores the data
    // uncompressed, which the loader requires.
    ASSERT_EQ(RunQuiet("cd '" + (mFolder.Path() / "in").string() + "' && zip -0 -r '" +
                       zipPath.string() + "' one.txt sub/two.bin"),
              0);

    std::ifstream in(zipPath, std::ios::binary);
    ZipFile zip(&FixedClock);
    zip.Load(in);
    ASSERT_EQ(zip.GetEntryCount(), 2u);
    EXPECT_EQ(*zip.FindEntry("one.txt"), "first file\n");
    EXPECT_EQ(*zip.FindEntry("sub/two.bin"), std::string(5000, 'z'));
    // Shows that the sample really has an extra field, so that the successful load covers skipping
    // or keeping one.
    EXPECT_FALSE(zip.GetDirectory()[0].extraField.empty());

    // Written back, the zip is consistent again for other tools.
    const fs::path copyPath = mFolder.Path() / "copy.zip";
    WriteFile(copyPath, SaveToString(zip));
    EXPECT_EQ(RunQuiet("unzip -t '" + copyPath.string() + "'"), 0);
}

TEST_F(ZipProgramTest, CompressedZipIsRefused)
{
    const fs::path zipPath = mFolder.Path() / "deflated.zip";
    // Just the file of 5000 equal bytes is packed, since it is sure to shrink and so to be
    // deflated, which is method 8.
    ASSERT_EQ(RunQuiet("cd '" + (mFolder.Path() / "in").string() + "' && zip -9 '" +
                       zipPath.string() + "' sub/two.bin"),
              0);
    std::ifstream in(zipPath, std::ios::binary);
    ZipFile zip(&FixedClock);
    try
    {
        zip.Load(in);
        FAIL() << "a compressed entry was read";
    }
    catch (const Kestavo::CException& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("is compressed (method 8)"));
    }
    EXPECT_EQ(zip.GetEntryCount(), 0u);
}

} // namespace
