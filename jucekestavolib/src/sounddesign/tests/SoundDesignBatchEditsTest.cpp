// The batch edits over a real library: every preset of the choice read from the file the
// catalogue knows, edited and stored again (renames saved first, the former file and row deleted
// only after; macro names written in place), with the files and the catalogue read back after
// each run; names that make no file name, names that land on another preset, unreadable files
// and rows outside the presets root changing nothing; the macro reset's steps through the
// plug-in's side of the preset manager; the effect variations written as presets of their own.
#include "LogCapture.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <linux/fs.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using JuceKestavoLib::GetInstrumentName;
using JuceKestavoLib::InstrumentVariation;
using JuceKestavoLib::InstrumentVariationTable;
using JuceKestavoLib::ProductRow;
using JuceKestavoLib::ProductTable;
using TestSupport::PresetsRootBuilder;

constexpr std::int32_t kThisInstrument = 12;
constexpr std::int32_t kHostInstrument = 60;
// The start of the log lines by which Statuses recognises a status; it is cut off there.
constexpr const char* kStatusLine = "[SoundDesign] Status ";

/** Both lists in one, sorted. */
Texts Join(Texts first, const Texts& second)
{
    first.insert(first.end(), second.begin(), second.end());
    std::sort(first.begin(), first.end());
    return first;
}

// Throws instead of using an assertion because it has to return a preset. GoogleTest reports the
// exception as a failure of the running test.
PresetData Read(const fs::path& path)
{
    PresetData preset;
    if (!PresetData::ReadPresetFile(path, preset, 0))
        throw std::runtime_error("cannot read " + path.string());
    return preset;
}

/** A folder whose entries cannot change while it lives: immutable (root ignores the mode
    bits), else read-only by its mode. Writable() tells whether either held. */
class ReadOnlyFolder
{
public:
    // Tries the immutable flag first, since a mode of 0555 does not stop root. Setting the flag
    // needs a privilege and a file system that supports it, so a failure at any of these steps
    // falls back to the mode bits.
    explicit ReadOnlyFolder(fs::path folder)
        : mFolder(std::move(folder))
    {
        mFd = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY);
        if (mFd >= 0 && ::ioctl(mFd, FS_IOC_GETFLAGS, &mFlags) == 0)
        {
            // Set on a copy, so that mFlags keeps the folder's former flags for the destructor.
            int immutable = mFlags | FS_IMMUTABLE_FL;
            mImmutable = ::ioctl(mFd, FS_IOC_SETFLAGS, &immutable) == 0;
        }
        if (!mImmutable)
            ::chmod(mFolder.c_str(), 0555);
    }

    // Undoes whichever lock was applied, so that the folder can be deleted with the temporary
    // library afterwards. The descriptor is closed last because restoring the flags goes through
    // it.
    ~ReadOnlyFolder()
    {
        if (mImmutable)
            ::ioctl(mFd, FS_IOC_SETFLAGS, &mFlags);
        else
            ::chmod(mFolder.c_str(), 0755);
        if (mFd >= 0)
            ::close(mFd);
    }

    // A copy would close the same descriptor and restore the folder a second time, while the other
    // object still counts on the lock.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    /** Whether a file can still be made in the folder (then the test cannot make it fail). */
    bool Writable() const
    {
        // Tries it for real instead of trusting the calls above: a file is made and removed again.
        // With root and no support for the immutable flag, both locks can fail to hold.
        const fs::path probe = mFolder / ".probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

private:
    fs::path mFolder;
    int mFd = -1;
    int mFlags = 0;
    bool mImmutable = false;
};

// Sets up a library with a catalogue, a controller on its preset manager and a capture of the log.
// A test usually adds presets, chooses a bank or a result list, runs one edit and then compares
// three things: the files in the bank's folder, the rows of the catalogue and the statuses.
class BatchEditTest : public ::testing::Test
{
protected:
    BatchEditTest()
        : mLibrary({})
    {
        // Without a spell checker no expected name depends on a dictionary.
        mController->SetSpellChecker(nullptr);
        // The plug-in's state: the preset it was given, every macro of every part it plays
        // named again, and a value of its own in the part the single plays in.
        mLibrary.mManager.mStateOf = [](const PresetData& loaded)
        {
            PresetData state = loaded;
            // A host preset has macros of its own and in two parts, hence three prefixes and
            // twelve names; a single has the empty prefix and four names.
            const bool host = loaded.id.instrumentId == kHostInstrument;
            const Texts prefixes = host ? Texts{"", "_Slot1_", "_Slot2_"} : Texts{""};
            for (const std::string& prefix : prefixes)
                for (int m = 1; m <= 4; ++m)
                    state.stringParameters[prefix + "__Macro" + std::to_string(m) + "_Name"] =
                        "New " + std::to_string(m);
            // No preset in the tests has this parameter to begin with. Finding it in a preset
            // later proves that the plug-in's state was taken back.
            state.parameters[host ? "_Slot1_Plug-in Value" : "Plug-in Value"] = 0.5f;
            return state;
        };
    }

    /** A factory preset of the bank, written where the save road keeps it and catalogued;
        `change` edits it before it is written. Gives its path. */
    std::string Add(const std::string& name, const std::string& bank = "Strings",
                    const std::function<void(PresetData&)>& change = {},
                    std::int32_t instrument = kThisInstrument)
    {
        // The fourth argument of MakePreset and the folder from Relative agree: a factory preset
        // in the Factory tree.
        PresetData preset =
            PresetsRootBuilder::MakePreset(name, bank, true, "Pad", "Kestavo", instrument);
        if (change)
            change(preset);
        // The instrument is read from the preset after the change, not from the argument. A change
        // that sets the instrument to 5 therefore also moves the file to that instrument's folder.
        const std::string path =
            mLibrary.mLibrary.Write(Relative(bank, name, preset.id.instrumentId), preset);
        // The identity is read back from the file, so the catalogue row matches what is on disk
        // and not merely what was in memory.
        mLibrary.mBrowser->AddOrUpdatePresetFromFile(Read(path).id, path, 0, true);
        return path;
    }

    /** A host multi of two parts of this instrument, with effect-bus values. */
    std::string AddHostMulti(const std::string& name, const std::string& bank,
                             const std::map<std::string, float>& values)
    {
        return Add(
            name, bank,
            [&](PresetData& preset)
            {
                preset.ConvertPresetToCalvenorSlot(1, JuceKestavoLib::PresetDataId::eMode_Multi);
                // Name and pack are set after the conversion, so they hold whatever it did to the
                // identity.
                preset.id.name = name;
                preset.id.pack = bank;
                preset.id.instrumentPart2 = kThisInstrument;
                for (const auto& [parameter, value] : values)
                    preset.parameters[parameter] = value;
            },
            kHostInstrument);
    }

    /** A catalogue row of the bank whose file does not read. */
    std::string AddBroken(const std::string& name, const std::string& bank = "Strings")
    {
        // The row carries a proper identity, so the bank's choice includes this preset; the text
        // written afterwards makes the file fail when an edit tries to load it.
        const std::string path = mLibrary.AddRow(
            Relative(bank, name), PresetsRootBuilder::MakePreset(name, bank, true).id);
        mLibrary.mLibrary.WriteText(Relative(bank, name), "not a preset");
        return path;
    }

    static std::string Relative(const std::string& bank, const std::string& name,
                                std::int32_t instrument = kThisInstrument)
    {
        // Builds the path with the Factory folder for any preset. The test with user presets makes
        // its own paths and uses this one to check that nothing turned up in the factory tree.
        return GetInstrumentName(static_cast<std::uint32_t>(instrument), true) + "/Factory/" +
               bank + "/" + name;
    }

    fs::path Place(const std::string& bank, const std::string& name,
                   std::int32_t instrument = kThisInstrument) const
    {
        return mLibrary.mCatalogue.PresetsRoot() / Relative(bank, name, instrument);
    }

    /** The names of the files of a bank folder, sorted. */
    Texts Files(const std::string& bank, std::int32_t instrument = kThisInstrument) const
    {
        Texts names;
        // The file name x is cut off again by parent_path; what is wanted is the bank's folder.
        const fs::path folder = Place(bank, "x", instrument).parent_path();
        // With an error code a missing folder gives an empty list instead of an exception. The
        // tests that move a whole bank to another instrument rely on this when they expect no
        // files in the old place.
        std::error_code error;
        for (fs::directory_iterator entry(folder, error);
             !error && entry != fs::directory_iterator(); entry.increment(error))
            names.push_back(entry->path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    /** Every file the catalogue knows, below the presets root, sorted. */
    Texts Rows()
    {
        // Both the root and the row paths are made canonical, otherwise a symbolic link in the
        // temporary path would spoil the relative form. The weak variant also accepts paths that
        // do not exist, so a row left behind by a deleted file shows up in the comparison instead
        // of throwing.
        const fs::path root = fs::weakly_canonical(mLibrary.mCatalogue.PresetsRoot());
        Texts rows;
        for (const auto& row : mLibrary.mCatalogue.Query("SELECT file_path FROM Preset_Id"))
            rows.push_back(fs::weakly_canonical(fs::u8path(row.at(0)))
                               .lexically_relative(root)
                               .generic_string());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    /** The relative paths of the bank's presets as Rows gives them. */
    static Texts RowsOf(const std::string& bank, const Texts& names,
                        std::int32_t instrument = kThisInstrument)
    {
        Texts rows;
        for (const std::string& name : names)
            rows.push_back(Relative(bank, name, instrument));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    /** The files as the browser's result list, then chosen as "Full Result List". */
    void ChooseResults(const std::vector<std::string>& paths)
    {
        // Replaces the browser's rows in the given order. The order counts for edits that depend
        // on it, such as the instrument check and the copying of effects.
        auto& rows = mLibrary.mBrowser->GetPresetBrowserModel().mResultRows;
        rows.clear();
        for (const std::string& path : paths)
        {
            JuceKestavoLib::PresetResultRow row;
            row.id = Read(path).id;
            row.path = path;
            rows.push_back(row);
        }
        Choose(Controller::kFullResultList);
    }

    /** Chooses the bank; the statuses are counted from here. */
    void Choose(const std::string& bank)
    {
        mController->SelectPack(bank);
        // Cleared after the choice, so that what SelectPack itself may log is not taken for the
        // first status of the edit.
        mCapture.Clear();
    }

    /** The statuses the controller set since the capture began, "kind: message". */
    Texts Statuses() const
    {
        Texts statuses;
        // Goes through the log and not the controller, because the controller keeps the latest
        // status alone, while many tests look for one that was overwritten during the run.
        for (const TestSupport::LogLine& line : mCapture.Lines())
            if (line.mText.rfind(kStatusLine, 0) == 0)
                statuses.push_back(line.mText.substr(std::string(kStatusLine).size()));
        return statuses;
    }

    std::string Status() const
    {
        const Controller::Status status = mController->GetStatus();
        // The kind comes first as a number: in the expected texts 0 marks an error, 1 a success,
        // and 2 a start message or a notice that nothing changed.
        return std::to_string(status.mKind) + ": " + status.mMessage;
    }

    SoundDesignLibrary mLibrary;
    // Declared after the library because it is built from the address of the library's manager,
    // and is therefore also destroyed before it.
    std::unique_ptr<Controller> mController =
        std::make_unique<Controller>(&mLibrary.mManager, Controller::kInstrumentId);
    TestSupport::LogCapture mCapture;
};

// Names.

TEST(FormatPresetNameTest, KeepsTheFirstCapitalOfEachWordOnly)
{
    // A word starts after a space or an underscore, not after a hyphen. Its first capital stays
    // and later ones are lowered; small letters are not raised. So aBC keeps its a and its B and
    // becomes aBc, and 12ABC becomes 12Abc because digits do not use up the capital. The first
    // literal with bytes above 127 is split in two since the C of COLE is a hex digit and would
    // otherwise be read as part of the escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AAA BBB", "Aaa Bbb"},
        {"MY_PAD", "My_Pad"},
        {"aBC", "aBc"},
        {"SOFT-PAD 2", "Soft-pad 2"},
        {"DX7 BASS_LEAD", "Dx7 Bass_Lead"},
        {"12ABC", "12Abc"},
        {"", ""},
        {"  A__BB ", "  A__Bb "},
        // Bytes above 127 are copied and begin no word: only A to Z change.
        {"\xC3\x89"
         "COLE \xC3\x89T\xC3\x89",
         "\xC3\x89"
         "Cole \xC3\x89T\xC3\x89"},
    };
    for (const auto& [name, formatted] : cases)
        EXPECT_EQ(Controller::FormatPresetName(name), formatted) << name;
}

// The four ways to rename. The first three go through SetAffix, whose first flag says prefix and
// whose second says add; the fourth calls FormatPresetNames and ignores the affix.
enum class NameEdit
{
    kPrefix,
    kSuffix,
    kRemove,
    kFormat,
};

struct NameCase
{
    const char* mLabel;
    NameEdit mEdit;
    std::string mAffix;
    std::string mBefore;
    std::string mAfter;
};

// GoogleTest finds this overload by the argument's namespace and prints the label when a case
// fails, instead of the bytes of the structure.
void PrintTo(const NameCase& value, std::ostream* out)
{
    *out << value.mLabel;
}

// Removal takes out the first match wherever it stands and not just at an end: Banana without its
// first a is Bnana, with the two later ones kept.
const NameCase kNameCases[] = {
    {"Prefix", NameEdit::kPrefix, "X_", "Pad", "X_Pad"},
    {"Suffix", NameEdit::kSuffix, " 2", "Pad", "Pad 2"},
    {"RemovesTheFirstOccurrenceOnly", NameEdit::kRemove, "a", "Banana", "Bnana"},
    {"Capitals", NameEdit::kFormat, "", "AAA BBB", "Aaa Bbb"},
    {"CapitalsAfterADigit", NameEdit::kFormat, "", "DX7 BASS_LEAD", "Dx7 Bass_Lead"},
    {"CapitalsOfAWordThatBeginsLowerCase", NameEdit::kFormat, "", "aBC", "aBc"},
};

class NameEditTest : public BatchEditTest, public ::testing::WithParamInterface<NameCase>
{
protected:
    void Run(const NameCase& edit)
    {
        if (edit.mEdit == NameEdit::kFormat)
            mController->FormatPresetNames();
        else
            mController->SetAffix(edit.mEdit == NameEdit::kPrefix, edit.mEdit != NameEdit::kRemove,
                                  edit.mAffix);
    }
};

// A rename saves under the new name and then removes the old file and row, so the bank must hold
// exactly one file and one row afterwards. The parameters are compared with those read before the
// edit, to show that the whole preset was carried over and not just its identity.
TEST_P(NameEditTest, RenamesEveryPresetOfTheBankOnDiskAndInTheCatalogue)
{
    const NameCase& edit = GetParam();
    const PresetData before = Read(Add(edit.mBefore));
    // A preset of another bank, which the edit must leave alone; the row list below still expects
    // it under its old name.
    Add("Other", "Elsewhere");
    Choose("Strings");
    Run(edit);

    EXPECT_EQ(Files("Strings"), (Texts{edit.mAfter}));
    EXPECT_EQ(Rows(), Join(RowsOf("Strings", {edit.mAfter}), RowsOf("Elsewhere", {"Other"})));
    const PresetData after = Read(Place("Strings", edit.mAfter));
    EXPECT_EQ(after.id.name, edit.mAfter);
    EXPECT_EQ(after.id.pack, "Strings");
    EXPECT_EQ(after.parameters.at("Bass Volume"), before.parameters.at("Bass Volume"));
    EXPECT_EQ(after.parameters.at("Master Volume"), before.parameters.at("Master Volume"));
    const bool format = edit.mEdit == NameEdit::kFormat;
    EXPECT_EQ(Status(), format ? "1: Conversion Done" : "1: Affix Changed");
    // The start status is the first one logged since Choose cleared the capture; the final status
    // has replaced it in the controller.
    EXPECT_EQ(Statuses().front(), format ? "2: Setting AAA -> Aaa" : "2: Setting Affix");
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Names, NameEditTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// Edits that change no name: nothing is stored, so a user preset stays in the user tree (a
// store in sound-design mode would file it as a factory one), and the bar says so.

struct UnchangedNameCase
{
    const char* mLabel;
    NameEdit mEdit;
    std::string mAffix;
    std::string mStatus;
};

void PrintTo(const UnchangedNameCase& value, std::ostream* out)
{
    *out << value.mLabel;
}

// Defined above the table that copies it: objects of one source file are initialised in order, so
// the text is ready when the cases are built.
const std::string kEmptyAffix = "2: The affix is empty: no preset name changed";

// Covers two reasons for doing nothing. An empty affix is known before any preset is looked at; a
// text that no name holds, or names already in the right form, shows only once the bank's names
// are examined. The statuses tell these apart.
const UnchangedNameCase kUnchangedNameCases[] = {
    {"EmptyPrefix", NameEdit::kPrefix, "", kEmptyAffix},
    {"EmptySuffix", NameEdit::kSuffix, "", kEmptyAffix},
    {"EmptyRemoval", NameEdit::kRemove, "", kEmptyAffix},
    {"RemovingWhatNoNameHolds", NameEdit::kRemove, "x",
     "2: No preset name holds x: no preset name changed"},
    {"NamesFormattedAlready", NameEdit::kFormat, "", "2: No preset name changed"},
};

class UnchangedNameTest : public BatchEditTest,
                          public ::testing::WithParamInterface<UnchangedNameCase>
{
};

// Checks from several sides that nothing was stored: the save hook, the bytes, the time of the
// last write, the factory folder and the catalogue rows.
TEST_P(UnchangedNameTest, StoresNothingAndSaysSo)
{
    const UnchangedNameCase& edit = GetParam();
    // The test means something only in this mode, in which a store would put a user preset into
    // the factory tree.
    ASSERT_TRUE(mLibrary.mManager.IsSoundDesignMode());
    std::vector<std::string> paths;
    std::vector<std::string> bytes;
    for (const std::string name : {"Soft Pad", "Warm Pad"})
    {
        // The false makes it a user preset, and the path below puts it into the User folder to
        // match.
        const PresetData preset = PresetsRootBuilder::MakePreset(name, "Strings", false);
        const std::string relative =
            GetInstrumentName(static_cast<std::uint32_t>(kThisInstrument), true) +
            "/User/Strings/" + name;
        paths.push_back(mLibrary.mLibrary.Write(relative, preset));
        mLibrary.mBrowser->AddOrUpdatePresetFromFile(Read(paths.back()).id, paths.back(), 0, true);
        bytes.push_back(ReadBytes(paths.back()));
    }
    // Storing a preset again with the same content would leave the bytes equal; the time of the
    // last write gives that away.
    const auto written = fs::last_write_time(paths.front());
    const Texts rows = Rows();
    Choose("Strings");
    // Fails the test as soon as a save takes place, whatever the files look like later. It is
    // taken off after the edit.
    mLibrary.mManager.mAfterSave = [] { ADD_FAILURE() << "a preset was stored"; };
    if (edit.mEdit == NameEdit::kFormat)
        mController->FormatPresetNames();
    else
        mController->SetAffix(edit.mEdit == NameEdit::kPrefix, edit.mEdit != NameEdit::kRemove,
                              edit.mAffix);
    mLibrary.mManager.mAfterSave = nullptr;

    EXPECT_EQ(Status(), edit.mStatus);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ReadBytes(paths[i]), bytes[i]) << paths[i];
    EXPECT_EQ(fs::last_write_time(paths.front()), written);
    // Place points into the factory tree, so this shows that no factory copy of the bank was made.
    EXPECT_FALSE(fs::exists(Place("Strings", "Soft Pad").parent_path()));
    EXPECT_EQ(Rows(), rows);
}

INSTANTIATE_TEST_SUITE_P(Names, UnchangedNameTest, ::testing::ValuesIn(kUnchangedNameCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// The stop is looked at between presets, so the one being saved is finished, with its old file and
// row removed. One of three presets is done, hence a progress of 1/3. The start status stays, as
// neither the success text nor an error is set after a stop.
TEST_F(BatchEditTest, AStopRequestLeavesTheStartStatusAndThePresetsNotReached)
{
    Add("A Pad");
    const std::string second = Add("B Pad");
    const std::string third = Add("C Pad");
    const std::string secondBytes = ReadBytes(second);
    Choose("Strings");
    // The stop comes while the first preset is saved, as CANCEL between two presets.
    mLibrary.mManager.mAfterSave = [this] { mController->RequestStop(); };
    mController->RunTask([this] { mController->SetAffix(true, true, "X_"); }, false);
    mLibrary.mManager.mAfterSave = nullptr;

    EXPECT_EQ(Status(), "2: Setting Affix");
    EXPECT_EQ(Files("Strings"), (Texts{"B Pad", "C Pad", "X_A Pad"}));
    EXPECT_EQ(Rows(), RowsOf("Strings", {"B Pad", "C Pad", "X_A Pad"}));
    EXPECT_EQ(ReadBytes(second), secondBytes);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0 / 3.0);
}

// No bank was chosen, so both a renaming edit and one that writes in place end with the same error
// before they reach a preset.
TEST_F(BatchEditTest, WithoutABankAnEditSaysSoAndWritesNothing)
{
    const std::string path = Add("A Pad");
    const std::string bytes = ReadBytes(path);
    mController->RunTask([this] { mController->SetAffix(true, true, "X_"); }, false);
    EXPECT_EQ(Status(), "0: Please select a pack");
    mController->RunTask([this] { mController->ReformatAllMacroNames(); }, false);
    EXPECT_EQ(Status(), "0: Please select a pack");
    EXPECT_EQ(Files("Strings"), (Texts{"A Pad"}));
    EXPECT_EQ(ReadBytes(path), bytes);
}

// A Broken comes before B Pad, so the error is met first and the run must go on past it. The last
// status is the success text, which is why the error is looked for in the log. The broken file
// keeps its name and its bytes.
TEST_F(BatchEditTest, AnUnreadablePresetIsReportedAndTheRenamesGoOn)
{
    const std::string broken = AddBroken("A Broken");
    Add("B Pad");
    Choose("Strings");
    mController->SetAffix(false, true, " 2");

    EXPECT_EQ(Files("Strings"), (Texts{"A Broken", "B Pad 2"}));
    EXPECT_EQ(ReadBytes(broken), "not a preset");
    EXPECT_EQ(Rows(), RowsOf("Strings", {"A Broken", "B Pad 2"}));
    const Texts statuses = Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "0: Error when loading preset"),
              statuses.end());
    EXPECT_EQ(Status(), "1: Affix Changed");
}

// Names that make no file name, or another preset's.

struct RefusedNameCase
{
    const char* mLabel;
    // Listed in sorted order, because the test compares it directly with the sorted names of the
    // files.
    Texts mBank;
    NameEdit mEdit;
    std::string mAffix;
    /** The preset whose new name is refused. */
    std::string mRefused;
};

void PrintTo(const RefusedNameCase& value, std::ostream* out)
{
    *out << value.mLabel;
}

// The names that would result are: nothing at all; two dots; Left/Pad, which points into another
// folder; a name with a zero byte; 303 characters, more than the 255 bytes a Linux file name may
// have; and twice the name of a preset already in the bank. The text with the zero byte needs an
// explicit length. In the last case the two names differ in capitals alone, and Pad Strings is
// already in the right form.
const RefusedNameCase kRefusedNames[] = {
    {"Empty", {"Pad"}, NameEdit::kRemove, "Pad", "Pad"},
    {"DotDot", {"..a"}, NameEdit::kRemove, "a", "..a"},
    {"Slash", {"Pad"}, NameEdit::kPrefix, "Left/", "Pad"},
    {"Nul", {"Pad"}, NameEdit::kSuffix, std::string("\0x", 2), "Pad"},
    {"LongerThanAFileName", {"Pad"}, NameEdit::kSuffix, std::string(300, 'x'), "Pad"},
    {"OntoAnotherPreset", {"Pad", "Pad 2"}, NameEdit::kRemove, " 2", "Pad 2"},
    {"OntoAnotherPresetWithoutCase",
     {"PAD STRINGS", "Pad Strings"},
     NameEdit::kFormat,
     "",
     "PAD STRINGS"},
};

class RefusedNameTest : public BatchEditTest, public ::testing::WithParamInterface<RefusedNameCase>
{
};

// A refused rename must not cost the preset: the old file is removed only after a successful save,
// so the files, rows and bytes are those from before. Unlike an unreadable file, a refusal also
// decides the final status, which stays an error.
TEST_P(RefusedNameTest, KeepsThePresetUnderItsNameAndSaysSo)
{
    const RefusedNameCase& edit = GetParam();
    std::map<std::string, std::string> bytes;
    for (const std::string& name : edit.mBank)
        bytes[name] = ReadBytes(Add(name));
    const Texts rows = Rows();
    Choose("Strings");
    if (edit.mEdit == NameEdit::kFormat)
        mController->FormatPresetNames();
    else
        mController->SetAffix(edit.mEdit == NameEdit::kPrefix, edit.mEdit != NameEdit::kRemove,
                              edit.mAffix);

    EXPECT_EQ(Files("Strings"), edit.mBank);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(ReadBytes(Place("Strings", edit.mRefused)), bytes[edit.mRefused]);
    const Texts statuses = Statuses();
    EXPECT_NE(
        std::find(statuses.begin(), statuses.end(), "0: Error when saving preset " + edit.mRefused),
        statuses.end());
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError)
        << "the error stays after the run: " << Status();
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "Error when saving preset"))
        << mCapture.Dump();
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest, ::testing::ValuesIn(kRefusedNames),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// The catalogue can name a file anywhere, so the edits themselves have to refuse one that lies
// outside the presets root. The foreign preset belongs to the chosen bank, and so both kinds of
// edit come across it.
TEST_F(BatchEditTest, ARowOutsideThePresetsRootIsNeitherReadNorWritten)
{
    TestSupport::TempFolder outside;
    const fs::path foreign = outside.Path() / "Far Pad";
    // Given the same bank as the preset inside the root, so that choosing Strings selects both.
    PresetData far = PresetsRootBuilder::MakePreset("Far Pad", "Strings", true);
    far.stringParameters["__Macro1_Name"] = "old";
    ASSERT_TRUE(PresetData::WritePresetFile(foreign, far));
    mLibrary.mBrowser->AddOrUpdatePresetFromFile(Read(foreign).id, foreign.generic_string(), 0,
                                                 true);
    Add("Near Pad");
    const std::string farBytes = ReadBytes(foreign);
    Choose("Strings");

    mController->SetAffix(true, true, "X_");
    EXPECT_EQ(ReadBytes(foreign), farBytes);
    EXPECT_FALSE(fs::exists(outside.Path() / "X_Far Pad"));
    // Neither a renamed file beside the foreign one nor a copy inside the library may appear.
    EXPECT_FALSE(fs::exists(Place("Strings", "X_Far Pad")));
    EXPECT_EQ(Files("Strings"), (Texts{"X_Near Pad"}));
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, foreign.filename().string()))
        << mCapture.Dump();

    // In place: the edit stops at the refused row, which stays as it was.
    mController->RenameMacros(std::nullopt);
    EXPECT_EQ(ReadBytes(foreign), farBytes);
    EXPECT_EQ(Status(), "0: Error when loading preset Far Pad");
}

// Instrument ids.

TEST_F(BatchEditTest, SetInstrumentIdMovesEveryPresetToThatInstrument)
{
    Add("A Pad");
    Add("B Pad");
    Choose("Strings");
    // The instrument is part of the path, so changing it moves each file from one instrument's
    // folder to the other's, and the catalogue rows follow.
    mController->SetInstrumentId(22);

    EXPECT_EQ(Files("Strings"), Texts{});
    EXPECT_EQ(Files("Strings", 22), (Texts{"A Pad", "B Pad"}));
    EXPECT_EQ(Rows(), RowsOf("Strings", {"A Pad", "B Pad"}, 22));
    EXPECT_EQ(Read(Place("Strings", "A Pad", 22)).id.instrumentId, 22);
    EXPECT_EQ(Status(), "1: Instrument ID changed to " +
                            JuceKestavoLib::GetInstrumentTableName(22) +
                            " - Please reload the bank");
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 0.0);

    // Nothing chosen holds no preset: nothing is reported.
    mController->SelectPack("Empty");
    mController->SetStatus(Controller::kSuccess, "before");
    // The success status set just before must still be there, since an empty bank makes the edit
    // return without a word.
    mController->SetInstrumentId(22);
    EXPECT_EQ(Status(), "1: before");
}

// The check depends on the order of the choice. An id of 0 at the start is passed over, so 0, 5, 5
// counts as the same instrument. With 5 first, the 0 that follows counts as a different one.
TEST_F(BatchEditTest, CheckSameInstrumentLetsPresetsOfNoInstrumentMatchAny)
{
    // The inner lambda copies the id, because it is called after the outer one has returned.
    const auto withId = [](std::int32_t id)
    { return [id](PresetData& preset) { preset.id.instrumentId = id; }; };
    const std::string none = Add("A None", "Mixed", withId(0));
    const std::string five = Add("B Five", "Mixed", withId(5));
    const std::string alsoFive = Add("C Five", "Mixed", withId(5));

    ChooseResults({none, five, alsoFive});
    mController->CheckSameInstrument();
    EXPECT_TRUE(mController->AllSameInstrument());
    EXPECT_FALSE(mController->AllCalvenorPresets());

    ChooseResults({five, none});
    mController->CheckSameInstrument();
    EXPECT_FALSE(mController->AllSameInstrument());

    // Host multis, then single presets: the second check clears the host flag.
    ChooseResults({AddHostMulti("Multi A", "Multis", {}), AddHostMulti("Multi B", "Multis", {})});
    mController->CheckSameInstrument();
    EXPECT_TRUE(mController->AllSameInstrument());
    EXPECT_TRUE(mController->AllCalvenorPresets());
    ChooseResults({five, alsoFive});
    mController->CheckSameInstrument();
    EXPECT_TRUE(mController->AllSameInstrument());
    EXPECT_FALSE(mController->AllCalvenorPresets());

    mController->SelectPack("Empty");
    // Sets both flags to the opposite of what is expected, so that the check has to write them
    // even when the bank holds no presets: same instrument yes, host presets no.
    Access::SetSameInstrument(*mController, false, true);
    mController->CheckSameInstrument();
    EXPECT_TRUE(mController->AllSameInstrument());
    EXPECT_FALSE(mController->AllCalvenorPresets());
}

// Macros.

/** Macro names and values of a preset on the part's prefix. */
void AddMacros(PresetData& preset, const std::string& prefix)
{
    // Gives each of the four macros a name, a value and an amount. The name and the value have two
    // underscores before Macro, the amount has none, so a reset has to look for both spellings.
    for (int m = 1; m <= 4; ++m)
    {
        const std::string macro = std::to_string(m);
        preset.stringParameters[prefix + "__Macro" + macro + "_Name"] = "Old " + macro;
        preset.parameters[prefix + "__Macro" + macro] = 0.5f;
        preset.parameters[prefix + "Macro" + macro + "_Amount1"] = 0.25f;
    }
}

/** Which of the macros 1 to 4 still have a name on that prefix, e.g. "1_34". */
std::string NamedMacros(const PresetData& preset, const std::string& prefix)
{
    // Collects the digit of a macro that still has a name and an underscore for one that does not:
    // with the third name removed the result is "12_4".
    std::string named;
    for (int m = 1; m <= 4; ++m)
        named += preset.stringParameters.count(prefix + "__Macro" + std::to_string(m) + "_Name")
                     ? std::to_string(m)
                     : std::string("_");
    return named;
}

struct ResetCase
{
    const char* mLabel;
    /** The instrument of the plug-in the tools run in: 60 plays host multis. */
    std::int32_t mPlugIn;
    bool mTwoPartMulti;
    // Counted from 0, while the names count from 1: the value 2 means __Macro3. Without a value
    // the reset covers all four macros.
    std::optional<int> mMacro;
    // The calls the plug-in's side must receive, in this order; an empty list means that the
    // plug-in is not used.
    Texts mCalls;
    /** The preset given to the plug-in: its instrument, the macros named on part 0, part 1
        and part 2. */
    std::int32_t mLoadedInstrument;
    std::string mLoadedPart0;
    std::string mLoadedPart1;
    std::string mLoadedPart2;
};

void PrintTo(const ResetCase& value, std::ostream* out)
{
    *out << value.mLabel;
}

// The calls for a single with macro 2 chosen: load it, reload that macro for part 0, 1 and 2, then
// fetch the state. The middle number is the part and the last one the macro.
const Texts kReloads = {"load 0", "reload 0 2", "reload 1 2", "reload 2 2", "state"};

// A single without a chosen macro is cleared directly and needs no plug-in. A single in the host
// product is loaded as a host preset, so its names are found on part 1 instead of part 0. A
// two-part multi has its macros generated part by part: with macro 1 chosen, the second name is
// missing on part 0 when the preset is loaded, while the parts still have theirs.
const ResetCase kResetCases[] = {
    {"SingleWithoutAMacro", kThisInstrument, false, std::nullopt, {}, 0, "", "", ""},
    {"SingleOneMacro", kThisInstrument, false, 2, kReloads, kThisInstrument, "12_4", "____",
     "____"},
    {"SingleOneMacroInTheHostProduct", kHostInstrument, false, 2, kReloads, kHostInstrument, "____",
     "12_4", "____"},
    {"TwoPartMultiWithoutAMacro",
     kHostInstrument,
     true,
     std::nullopt,
     {"load 0", "generate 1 all", "generate 2 all", "state"},
     kHostInstrument,
     "____",
     "____",
     "____"},
    {"TwoPartMultiOneMacro",
     kHostInstrument,
     true,
     1,
     {"load 0", "generate 1 1", "generate 2 1", "state"},
     kHostInstrument,
     "1_34",
     "1234",
     "1234"},
};

class ResetPresetMacrosTest : public BatchEditTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(ResetPresetMacrosTest, RebuildsTheMacrosThroughThePlugIn)
{
    const ResetCase& reset = GetParam();
    // A controller of its own, because the instrument of the plug-in differs from case to case and
    // is fixed at construction.
    Controller tools(&mLibrary.mManager, reset.mPlugIn);
    PresetData preset = PresetsRootBuilder::MakePreset("Pad", "Strings", true);
    if (reset.mTwoPartMulti)
    {
        preset.ConvertPresetToCalvenorSlot(1, JuceKestavoLib::PresetDataId::eMode_Multi);
        preset.id.instrumentPart2 = kThisInstrument;
        ASSERT_TRUE(preset.id.IsTwoPartHostPreset());
        AddMacros(preset, "");
        AddMacros(preset, "_Slot1_");
        AddMacros(preset, "_Slot2_");
    }
    else
    {
        // In the host product a single's own macros become part 1's.
        AddMacros(preset, "");
    }
    const PresetData original = preset;
    TestPresetManager& manager = mLibrary.mManager;
    EXPECT_TRUE(tools.ResetPresetMacros(preset, reset.mMacro));
    EXPECT_EQ(manager.mCalls, reset.mCalls);

    // The road without the plug-in: names and amounts are gone, an unrelated parameter such as
    // Bass Volume stays, and the instrument is unchanged.
    if (reset.mCalls.empty())
    {
        EXPECT_EQ(NamedMacros(preset, ""), "____");
        EXPECT_EQ(preset.parameters.count("Macro1_Amount1"), 0u);
        EXPECT_EQ(preset.id.instrumentId, kThisInstrument);
        EXPECT_EQ(preset.parameters.at("Bass Volume"), 0.25f);
        return;
    }
    ASSERT_EQ(manager.mLoaded.size(), 1u);
    // What the plug-in was given, as opposed to what came back. The macros to be rebuilt must
    // already be missing here.
    const PresetData& loaded = manager.mLoaded.front();
    EXPECT_EQ(loaded.id.instrumentId, reset.mLoadedInstrument);
    EXPECT_EQ(NamedMacros(loaded, ""), reset.mLoadedPart0);
    EXPECT_EQ(NamedMacros(loaded, "_Slot1_"), reset.mLoadedPart1);
    EXPECT_EQ(NamedMacros(loaded, "_Slot2_"), reset.mLoadedPart2);
    // The state taken back replaces the preset's values and identity.
    EXPECT_EQ(preset.id.name, "Pad");
    if (reset.mTwoPartMulti)
    {
        EXPECT_EQ(preset.id.instrumentId, kHostInstrument);
        EXPECT_EQ(preset.parameters.at("_Slot1_Plug-in Value"), 0.5f);
        // All four are named, because the state set up by the fixture names each macro anew; the
        // chosen macro alone would not show that the whole state was taken.
        EXPECT_EQ(NamedMacros(preset, ""), "1234");
        EXPECT_EQ(preset.stringParameters.at("__Macro2_Name"), "New 2");
        // Without a chosen macro, the parts' macros go again after the state is taken.
        const std::string parts = reset.mMacro ? "1234" : "____";
        EXPECT_EQ(NamedMacros(preset, "_Slot1_"), parts);
        EXPECT_EQ(NamedMacros(preset, "_Slot2_"), parts);
    }
    else
    {
        // In the host product the preset was turned into a multi for the plug-in and has to come
        // back as a single. Its value _Slot1_Plug-in Value then appears without the prefix, so the
        // same checks serve both products.
        EXPECT_EQ(preset.id.instrumentId, kThisInstrument) << "a single again";
        EXPECT_EQ(preset.id.mode, JuceKestavoLib::PresetDataId::eMode_Single);
        EXPECT_EQ(preset.parameters.at("Plug-in Value"), 0.5f);
        EXPECT_EQ(preset.parameters.at("Bass Volume"), original.parameters.at("Bass Volume"));
        EXPECT_EQ(NamedMacros(preset, ""), "1234");
        EXPECT_EQ(preset.stringParameters.at("__Macro3_Name"), "New 3");
    }
}

TEST_F(BatchEditTest, APlugInThatPlaysAnotherPresetRebuildsNothing)
{
    // The host product's road on a plug-in that answers with a single of its own.
    Controller tools(&mLibrary.mManager, kHostInstrument);
    // Replaces the fixture's state with that of a different preset, as if the load had not taken
    // effect.
    mLibrary.mManager.mStateOf = [](const PresetData&)
    { return PresetsRootBuilder::MakePreset("Init", "Factory", true); };
    PresetData preset = PresetsRootBuilder::MakePreset("Pad", "Strings", true);
    AddMacros(preset, "");
    // The reset notices that the state does not belong to the preset and gives up. The conversion
    // to a host preset is undone and the foreign values are not taken, but the chosen macro was
    // removed before the load and stays removed, hence "_234" below.
    EXPECT_FALSE(tools.ResetPresetMacros(preset, 0));
    EXPECT_EQ(tools.GetStatus().mMessage, "Error when loading preset Pad");
    EXPECT_EQ(preset.id.name, "Pad");
    EXPECT_EQ(preset.id.instrumentId, kThisInstrument) << "the single it was";
    EXPECT_EQ(NamedMacros(preset, ""), "_234");
    EXPECT_EQ(preset.parameters.at("Bass Volume"), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetPresetMacrosTest, ::testing::ValuesIn(kResetCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(BatchEditTest, ResetMacrosStoresEveryPresetAndStopsAtAnUnreadableOne)
{
    for (const char* name : {"A Pad", "B Pad"})
        Add(name, "Strings", [](PresetData& preset) { AddMacros(preset, ""); });
    Choose("Strings");
    // The plug-in refuses the first preset: it is stored all the same, as the single it was,
    // without the chosen macro.
    mLibrary.mManager.mLoads = false;
    mController->RunTask([this] { mController->ResetMacros(0); }, false);

    // One refused load for each preset and nothing after it: without a loaded preset there is no
    // macro to reload and no state to fetch.
    EXPECT_EQ(mLibrary.mManager.mCalls, (Texts{"load 0", "load 0"}));
    const Texts statuses = Statuses();
    EXPECT_EQ(statuses.front(), "2: Reseting Macros");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "0: Error when loading preset A Pad"),
              statuses.end());
    // The refused loads are logged as errors on the way, but they do not end the run or decide its
    // last status.
    EXPECT_EQ(Status(), "1: Reset Macros Done");
    EXPECT_EQ(Files("Strings"), (Texts{"A Pad", "B Pad"}));
    EXPECT_EQ(Rows(), RowsOf("Strings", {"A Pad", "B Pad"}));
    const PresetData stored = Read(Place("Strings", "A Pad"));
    EXPECT_EQ(stored.id.instrumentId, kThisInstrument);
    EXPECT_EQ(NamedMacros(stored, ""), "_234");
    EXPECT_EQ(stored.parameters.at("Bass Volume"), 0.25f);

    // Loaded: the plug-in's macros come back into the stored presets.
    mLibrary.mManager.mLoads = true;
    mLibrary.mManager.mCalls.clear();
    mController->RunTask([this] { mController->ResetMacros(0); }, false);
    EXPECT_EQ(Status(), "1: Reset Macros Done");
    // Two presets with five calls each: one load, three reloads and one state.
    EXPECT_EQ(mLibrary.mManager.mCalls.size(), 10u);
    EXPECT_EQ(Read(Place("Strings", "B Pad")).parameters.at("Plug-in Value"), 0.5f);

    // A file that does not read ends the bank there.
    AddBroken("0 Broken");
    // 0 Broken sorts before the two good presets, so the run ends before it reaches them. Their
    // bytes and the empty list of calls show that.
    const std::string before = ReadBytes(Place("Strings", "A Pad"));
    mLibrary.mManager.mCalls.clear();
    mController->RunTask([this] { mController->ResetMacros(std::nullopt); }, false);
    EXPECT_EQ(Status(), "0: Error when loading preset 0 Broken");
    EXPECT_EQ(ReadBytes(Place("Strings", "A Pad")), before);
    EXPECT_TRUE(mLibrary.mManager.mCalls.empty());

    // A background task is refused: the plug-in is loaded on the message thread only.
    mController->RunTask([this] { mController->ResetMacros(0); }, true);
    // Waits for the task to end and then lets FinishTask take over its result on this thread,
    // after which the status is final.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [this] { return mController->GetTaskState() == Controller::kFinished; }));
    mController->FinishTask();
    EXPECT_EQ(Status(), "0: Reset Macros runs on the message thread only");
    EXPECT_TRUE(mLibrary.mManager.mCalls.empty());
    EXPECT_EQ(ReadBytes(Place("Strings", "A Pad")), before);
}

// A chosen macro gets its default name and the others keep theirs; without a choice all four are
// set. The index 2 stands for the third macro, which appears as 3 in the status and in
// __Macro3_Name. The file keeps its path, so the catalogue row does not change.
TEST_F(BatchEditTest, RenameMacrosWritesTheDefaultNamesInPlace)
{
    const std::string path =
        Add("A Pad", "Strings", [](PresetData& preset) { AddMacros(preset, ""); });
    Choose("Strings");
    mController->RenameMacros(2);
    PresetData renamed = Read(path);
    EXPECT_EQ(renamed.stringParameters.at("__Macro3_Name"), "Time");
    EXPECT_EQ(renamed.stringParameters.at("__Macro1_Name"), "Old 1");
    EXPECT_EQ(renamed.stringParameters.at("__Macro4_Name"), "Old 4");
    EXPECT_EQ(Statuses().front(), "2: Renaming Macros 3");
    EXPECT_EQ(Status(), "1: Rename Macros Done");
    EXPECT_EQ(Rows(), RowsOf("Strings", {"A Pad"}));

    mController->RenameMacros(std::nullopt);
    renamed = Read(path);
    EXPECT_EQ(renamed.stringParameters.at("__Macro1_Name"), "Brightness");
    EXPECT_EQ(renamed.stringParameters.at("__Macro2_Name"), "Timbre");
    EXPECT_EQ(renamed.stringParameters.at("__Macro3_Name"), "Time");
    EXPECT_EQ(renamed.stringParameters.at("__Macro4_Name"), "Movement");
    const Texts statuses = Statuses();
    EXPECT_EQ(statuses.back(), "1: Rename Macros Done");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "2: Renaming Macros All"),
              statuses.end());

    // A folder that takes no file: the edit ends with the preset as it was.
    const std::string bytes = ReadBytes(path);
    // Lives until the end of the test body, which is before the fixture deletes the library; the
    // lock is off again by then.
    const ReadOnlyFolder locked(fs::path(path).parent_path());
    // The checks above have run by now; what is skipped is the failing save, which cannot be
    // brought about on such a machine.
    if (locked.Writable())
        GTEST_SKIP() << "this machine lets every folder be written";
    mController->RenameMacros(0);
    EXPECT_EQ(Status(), "0: Error when saving preset A Pad");
    EXPECT_EQ(ReadBytes(path), bytes);
}

// The two-letter name fx becomes FX, while dARK becomes Dark: first letter large, the others
// small. An empty name stays empty. A name filled up with zeros keeps its length of 6, with the
// letters alone changed, so the padding must neither be cut off nor counted as part of the word.
TEST_F(BatchEditTest, ReformatAllMacroNamesCapitalisesThemInPlace)
{
    const std::string path = Add("A Pad", "Strings",
                                 [](PresetData& preset)
                                 {
                                     preset.stringParameters["__Macro1_Name"] = "fx";
                                     preset.stringParameters["__Macro2_Name"] = "dARK";
                                     preset.stringParameters["__Macro3_Name"] = "";
                                     // As the plug-in keeps it: the field filled with zeros.
                                     preset.stringParameters["__Macro4_Name"] =
                                         std::string("fx\0\0\0\0", 6);
                                 });
    Choose("Strings");
    mController->ReformatAllMacroNames();
    const PresetData formatted = Read(path);
    EXPECT_EQ(formatted.stringParameters.at("__Macro1_Name"), "FX");
    EXPECT_EQ(formatted.stringParameters.at("__Macro2_Name"), "Dark");
    EXPECT_EQ(formatted.stringParameters.at("__Macro3_Name"), "");
    EXPECT_EQ(formatted.stringParameters.at("__Macro4_Name"), std::string("FX\0\0\0\0", 6));
    EXPECT_EQ(Statuses().front(), "2: Reformat Macros Name");
    EXPECT_EQ(Status(), "1: Reformat Macros Done");
}

// Host multis.

TEST_F(BatchEditTest, ConvertPresetsToMultiTurnsSinglesIntoHostMultisOnly)
{
    // Already a host multi, so the conversion has nothing to do. It still reports success, and the
    // file is compared byte for byte to show that it was not stored again.
    const std::string multi = AddHostMulti("Multi A", "Multis", {{"FXBus1_Send", 0.5f}});
    const std::string multiBytes = ReadBytes(multi);
    ChooseResults({multi});
    mController->ConvertPresetsToMulti();
    EXPECT_EQ(ReadBytes(multi), multiBytes);
    EXPECT_EQ(Status(), "1: Conversion Done");
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 0.0);

    Add("A Pad");
    Add("B Pad");
    Choose("Strings");
    mController->ConvertPresetsToMulti();
    EXPECT_EQ(Status(), "1: Conversion Done");
    // The converted presets belong to the host's instrument, so they leave this instrument's
    // folder, and their rows move with them.
    EXPECT_EQ(Files("Strings"), Texts{});
    EXPECT_EQ(Files("Strings", kHostInstrument), (Texts{"A Pad", "B Pad"}));
    EXPECT_EQ(Rows(), Join(RowsOf("Multis", {"Multi A"}, kHostInstrument),
                           RowsOf("Strings", {"A Pad", "B Pad"}, kHostInstrument)));
    const PresetData converted = Read(Place("Strings", "A Pad", kHostInstrument));
    EXPECT_EQ(converted.id.instrumentId, kHostInstrument);
    EXPECT_EQ(converted.id.mode, JuceKestavoLib::PresetDataId::eMode_Multi);
    ASSERT_FALSE(converted.children.empty());
    // The former single lives on as the first part: its identity is the first child, and its
    // parameters have the prefix of part 1, so Bass Volume is found as _Slot1_Bass Volume.
    EXPECT_EQ(converted.children.front().instrumentId, kThisInstrument);
    EXPECT_EQ(converted.children.front().name, "A Pad");
    EXPECT_EQ(converted.parameters.at("_Slot1_Bass Volume"), 0.25f);
}

// Two presets in the choice are called Base, and the later one is the source: FXBus1_Send becomes
// 0.3 and not 0.1. FXBus2_Send stays at 0.7, since that base has no such value and the other
// base's 0.2 is not used. NotFXBus holds the same letters but does not begin with them, so it is
// not copied.
TEST_F(BatchEditTest, DuplicateFXCopiesTheEffectBusesOfTheLastBase)
{
    const std::string otherBase =
        AddHostMulti("Base", "Other", {{"FXBus1_Send", 0.1f}, {"FXBus2_Send", 0.2f}});
    const std::string base = AddHostMulti(
        "Base", "Multis", {{"FXBus1_Send", 0.3f}, {"FXBus3_Mix", 0.4f}, {"NotFXBus", 0.9f}});
    const std::string target = AddHostMulti("Target", "Multis", {{"FXBus2_Send", 0.7f}});
    // A single among the multis: it is reported as an error and left alone, and the run goes on to
    // its success status.
    const std::string single = Add("Solo");
    std::map<std::string, std::string> bytes;
    for (const std::string& path : {otherBase, base, single})
        bytes[path] = ReadBytes(path);

    ChooseResults({otherBase, base, target, single});
    mController->DuplicateFX("Base");
    const PresetData copied = Read(target);
    EXPECT_EQ(copied.parameters.at("FXBus1_Send"), 0.3f);
    EXPECT_EQ(copied.parameters.at("FXBus2_Send"), 0.7f);
    EXPECT_EQ(copied.parameters.at("FXBus3_Mix"), 0.4f) << "created";
    EXPECT_EQ(copied.parameters.count("NotFXBus"), 0u);
    // Neither of the two bases nor the single may be written; the target is the one file that
    // changes.
    for (const auto& [path, content] : bytes)
        EXPECT_EQ(ReadBytes(path), content) << path;
    const Texts statuses = Statuses();
    EXPECT_NE(
        std::find(statuses.begin(), statuses.end(), "0: Preset Solo must be an Calvenor preset"),
        statuses.end());
    EXPECT_EQ(Status(), "1: Duplicate FX from Base: OK");
    EXPECT_EQ(Rows(), Join(Join(RowsOf("Other", {"Base"}, kHostInstrument),
                                RowsOf("Multis", {"Base", "Target"}, kHostInstrument)),
                           RowsOf("Strings", {"Solo"})));

    // No preset of the choice has this name, so there is nothing to copy from and the edit ends
    // with an error.
    mController->DuplicateFX("Missing");
    EXPECT_EQ(Status(), "0: Base Preset Missing not initialized");
}

// Effect variations.

/** This instrument as an effect with the given variations. */
class VariationTest : public BatchEditTest
{
protected:
    // Copies the built-in table and changes the category of one row. The rows are added in the
    // order of their ids, so the instrument's id is also its index in the vector.
    static ProductTable EffectTable()
    {
        std::vector<ProductRow> rows;
        const ProductTable& builtin = ProductTable::Builtin();
        for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
            rows.push_back(*builtin.Find(id));
        rows[kThisInstrument].category = ProductTable::kEffectCategory;
        return ProductTable(rows, builtin.GetShortNames());
    }

    // The last argument decides whether the browser shows the variations; shown ones may not be
    // converted.
    static InstrumentVariationTable::Map Variations(Texts names, bool shownInBrowser = false)
    {
        return {{kThisInstrument,
                 InstrumentVariation{"FX Variation", std::move(names), shownInBrowser}}};
    }

    void Convert(const std::string& variation)
    {
        // Choosing the bank again before each run clears the capture, so the first status in it
        // belongs to this conversion.
        Choose("Strings");
        mController->ConvertToVariation(variation);
    }
};

// Walks through the refusals by removing one cause at a time: not an effect, no variation given,
// no variations known or visible ones, and finally a name that is not in the list. The bank must
// be unchanged after all of them.
TEST_F(VariationTest, OnlyAnEffectWithHiddenVariationsIsConverted)
{
    Add("A Pad");
    Convert("Stereo");
    EXPECT_EQ(Status(), "0: This instrument is not an FX.");

    const ProductTable table = EffectTable();
    // The override lasts as long as this object. The table is declared before it and is therefore
    // destroyed after it, so the override does not outlive the table it was given.
    const ProductTable::ScopedOverride effect(table);
    Convert("");
    EXPECT_EQ(Status(), "0: Variation is empty.");
    {
        // The inner blocks end an override before the next one starts, so that each case sees its
        // own variations.
        const InstrumentVariationTable::Map empty;
        const InstrumentVariationTable::ScopedOverride none(empty);
        Convert("Stereo");
        EXPECT_EQ(Status(),
                  "0: This instrument doesn't have variations or they are visible in the browser.");
    }
    {
        const InstrumentVariationTable::Map shownTable = Variations({"Stereo"}, true);
        const InstrumentVariationTable::ScopedOverride shown(shownTable);
        Convert("Stereo");
        EXPECT_EQ(Status(),
                  "0: This instrument doesn't have variations or they are visible in the browser.");
    }
    const InstrumentVariationTable::Map threeNames = Variations({"Mono", "Stereo", "MonoToStereo"});
    const InstrumentVariationTable::ScopedOverride three(threeNames);
    Convert("Quad");
    EXPECT_EQ(Status(), "0: Variation Quad is not a valid variation.");
    EXPECT_EQ(Files("Strings"), (Texts{"A Pad"}));
    EXPECT_EQ(Rows(), RowsOf("Strings", {"A Pad"}));
}

TEST_F(VariationTest, WritesCopiesInTheVariationsPackAndReplacesThemOnTheNextRun)
{
    const ProductTable table = EffectTable();
    const ProductTable::ScopedOverride effect(table);
    const InstrumentVariationTable::Map threeNames = Variations({"Mono", "Stereo", "MonoToStereo"});
    const InstrumentVariationTable::ScopedOverride three(threeNames);
    Texts names;
    std::map<std::string, std::string> sources;
    for (const char* name : {"A Pad", "B Pad", "C Pad", "D Pad", "E Pad", "F Pad"})
    {
        names.push_back(name);
        sources[name] = ReadBytes(Add(name));
    }
    // Stereo is the second of three names, which gives the parameter the value 0.5; Mono, the
    // first, gives 0. The names are spread evenly from 0 to 1.
    Convert("Stereo");
    EXPECT_EQ(Status(),
              "1: Convert to VariationStereo: OK (Presets :6 created, 0 replaced, 0 left)");
    EXPECT_EQ(Statuses().front(), "2: Converting to variation Stereo");
    // The variation's name becomes the pack of the copies, so they land in a bank of their own and
    // the sources stay in Strings.
    EXPECT_EQ(Files("Stereo"), names);
    EXPECT_EQ(Files("Strings"), names);
    EXPECT_EQ(Rows(), Join(RowsOf("Stereo", names), RowsOf("Strings", names)));
    for (const std::string& name : names)
    {
        const PresetData copy = Read(Place("Stereo", name));
        EXPECT_EQ(copy.id.pack, "Stereo");
        EXPECT_EQ(copy.parameters.at("FX Variation"), 0.5f);
        EXPECT_EQ(ReadBytes(Place("Strings", name)), sources[name]) << "the source stays";
    }

    // A source changed since: its copy is replaced by the new one.
    PresetData changed = Read(Place("Strings", "A Pad"));
    // Changed directly in the file. The value 0.9 found in the copy later shows that the second
    // run read the source again and replaced the copy made by the first.
    changed.parameters["Bass Volume"] = 0.9f;
    ASSERT_TRUE(PresetData::WritePresetFile(Place("Strings", "A Pad"), changed));
    Convert("Stereo");
    EXPECT_EQ(Status(),
              "1: Convert to VariationStereo: OK (Presets :0 created, 6 replaced, 0 left)");
    EXPECT_EQ(Read(Place("Stereo", "A Pad")).parameters.at("Bass Volume"), 0.9f);
    // Six copies replaced and no row added: a replaced copy keeps its single row in the catalogue.
    EXPECT_EQ(Rows(), Join(RowsOf("Stereo", names), RowsOf("Strings", names)));

    // A folder where a copy belongs is left alone, and so is that preset.
    fs::remove(Place("Mono", "B Pad"));
    // A folder with the name of the copy makes it impossible to write that file. The preset is
    // counted as left, the five others are created, and the run still ends as a success.
    fs::create_directories(Place("Mono", "B Pad"));
    Convert("Mono");
    EXPECT_EQ(Status(), "1: Convert to VariationMono: OK (Presets :5 created, 0 replaced, 1 left)");
    EXPECT_TRUE(fs::is_directory(Place("Mono", "B Pad")));
    EXPECT_EQ(Read(Place("Mono", "A Pad")).parameters.at("FX Variation"), 0.0f);
}

// With a single variation there is no range to spread over, and its value is 0. The stop arrives
// while the first copy is saved: that copy is finished and counted as created, and B Pad, which
// was not reached, is counted as left.
TEST_F(VariationTest, OneVariationWritesZeroAndAStopGivesTheCounts)
{
    const ProductTable table = EffectTable();
    const ProductTable::ScopedOverride effect(table);
    const InstrumentVariationTable::Map oneName = Variations({"Only"});
    const InstrumentVariationTable::ScopedOverride one(oneName);
    Add("A Pad");
    Add("B Pad");
    Choose("Strings");
    mLibrary.mManager.mAfterSave = [this] { mController->RequestStop(); };
    mController->RunTask([this] { mController->ConvertToVariation("Only"); }, false);
    mLibrary.mManager.mAfterSave = nullptr;
    EXPECT_EQ(Status(), "2: Convertion cancelled (Presets :1 created, 0 replaced, 1 left)");
    EXPECT_EQ(Files("Only"), (Texts{"A Pad"}));
    EXPECT_EQ(Read(Place("Only", "A Pad")).parameters.at("FX Variation"), 0.0f);
}
} // namespace
} // namespace Kestavo::SoundDesignTest
