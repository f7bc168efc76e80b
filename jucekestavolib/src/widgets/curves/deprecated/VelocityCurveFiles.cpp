/*
 * Lists, loads, saves and deletes velocity curves kept as XML files in a factory folder and a user
 * folder. Listing gives names without the extension, factory curves ahead of user curves. Load
 * turns a file into points and tells a file that failed from one whose points lack a coordinate.
 * Saving and deleting both go through UserFile, which maps a name to a path directly inside the
 * user folder, or to an empty path that callers must treat as a refusal. Numbers are converted
 * independently of the locale, so a decimal comma setting does not change the files.
 */
#include "widgets/curves/deprecated/VelocityCurveFiles.h"

#include "Preset/PresetNameRules.h"
#include "RegularFile.h"
#include "Resources.h"
#include "XmlDocument.h"
#include "xml_tools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

/** The file name without its last extension; ".vel" gives the empty name. */
std::string WithoutExtension(const std::string& fileName)
{
    // Cuts at the last dot: "a.b.vel" gives "a.b", and a name without a dot comes back whole.
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    // An entry that cannot be examined, for instance because it has just vanished, counts as not
    // regular instead of throwing.
    return entry.is_regular_file(error) && !error;
}

/** The regular files of a folder, sorted by their names' bytes. */
std::vector<std::string> SortedFileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder sets the error at once and gives an empty list; an error on
    // the way ends the walk and keeps the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (IsRegularFile(*it))
        {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory iteration has no defined order; sorting makes the listing and the choice in
    // FindFile repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFolder(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error);
}

/** A finite float of the whole text (leading blanks allowed), in the C locale. */
bool ReadNumber(const char* text, float& value)
{
    // std::from_chars does not skip leading blanks itself.
    while (*text == ' ' || *text == '\t')
    {
        ++text;
    }
    const char* end = text + std::char_traits<char>::length(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop != text && std::isfinite(value);
}

/** "%f" as the C locale prints it: six decimals. */
std::string PrintNumber(float value)
{
    // The longest float in this form takes 47 characters: a sign, 39 digits, the point and six
    // decimals.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

void BuildDocument(XmlDoc& document, const std::vector<VelocityCurveFiles::CurvePoint>& points)
{
    XmlNode* root = CreateXmlDocument(&document);
    for (const auto& [x, y] : points)
    {
        // Load looks for these same element and attribute names, so a change here must be made
        // there too.
        XmlNode* point = AppendXmlChildNode(document, "velocity-curve-point", root);
        AppendXmlAttribute(document, point, "x", PrintNumber(x));
        AppendXmlAttribute(document, point, "y", PrintNumber(y));
    }
}
} // namespace

VelocityCurveFiles::VelocityCurveFiles(std::filesystem::path factoryFolder,
                                       std::filesystem::path userFolder)
    : mFactory(std::move(factoryFolder))
    , mUser(std::move(userFolder))
{
}

VelocityCurveFiles VelocityCurveFiles::FromResources()
{
    const Resources& resources = Resources::GetInstance();
    const std::string userData = resources.GetUserDataFolder();
    // An empty user data folder must stay an empty path: joined with the subfolders it would
    // become a path relative to the working directory. List and UserFile test for the empty path.
    return VelocityCurveFiles(fs::path(resources.GetResourcesFolder()) / "vel_profiles" / "Factory",
                              userData.empty() ? fs::path()
                                               : fs::path(userData) / "vel_profiles" / "User");
}

std::vector<std::string> VelocityCurveFiles::ListFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    const std::string_view extension(kExtension);
    for (const std::string& file : SortedFileNames(folder))
    {
        // The text's end, not path::extension(), which sees ".vel" as a stem.
        if (file.size() >= extension.size() && file.ends_with(extension))
        {
            // The extension is cut off by its length, so dots within the name survive. The match
            // above is case-sensitive.
            names.push_back(file.substr(0, file.size() - extension.size()));
        }
    }
    return names;
}

std::vector<VelocityCurveFiles::Entry> VelocityCurveFiles::List() const
{
    std::vector<Entry> entries;
    // Without the factory folder the list is empty, user curves included.
    if (!IsFolder(mFactory))
    {
        return entries;
    }
    for (const std::string& name : ListFolder(mFactory))
    {
        entries.push_back({name, false});
    }
    if (!mUser.empty())
    {
        for (const std::string& name : ListFolder(mUser))
        {
            // A name present in both folders appears twice, told apart by the flag.
            entries.push_back({name, true});
        }
    }
    return entries;
}

std::filesystem::path VelocityCurveFiles::FindFile(const std::filesystem::path& folder,
                                                   const std::string& name)
{
    fs::path found;
    for (const std::string& file : SortedFileNames(folder))
    {
        // Compares without regard to which extension the file has, and goes on after a hit, so the
        // last match in byte order wins: of "A.vel" and "A.xml", the name "A" gives "A.xml". No
        // match gives an empty path.
        if (WithoutExtension(file) == name)
        {
            found = folder / file;
        }
    }
    return found;
}

VelocityCurveFiles::LoadResult VelocityCurveFiles::Load(const std::filesystem::path& file,
                                                        std::vector<CurvePoint>& points,
                                                        std::string& error)
{
    // Cleared up front and again on the failures below, so the caller gets either the full list of
    // points or none.
    points.clear();
    std::string text;
    const RegularFileStatus status = ReadRegularFile(file.string(), text, kMaxFileBytes);
    if (status != RegularFileStatus::Ok)
    {
        error = DescribeFileStatus(status, file.string(), kMaxFileBytes);
        return LoadResult::Failed;
    }
    std::unique_ptr<XmlDocument> document;
    // Malformed XML is reported by an exception, which is turned into a Failed result carrying the
    // parser's text.
    try
    {
        document = ParseXmlString(std::move(text));
    }
    catch (const std::exception& parseError)
    {
        error = parseError.what();
        return LoadResult::Failed;
    }
    const XmlNode* root = document->mDocument.first_node("rootnode");
    if (root == nullptr)
    {
        error = "no rootnode element";
        return LoadResult::Failed;
    }
    for (const XmlNode* point = root->first_node("velocity-curve-point"); point != nullptr;
         point = point->next_sibling("velocity-curve-point"))
    {
        const XmlAttribute* x = point->first_attribute("x");
        const XmlAttribute* y = point->first_attribute("y");
        // A missing coordinate gives Stopped and leaves the error text untouched, unlike the
        // Failed results, which set it.
        if (x == nullptr || y == nullptr)
        {
            points.clear();
            return LoadResult::Stopped;
        }
        CurvePoint value;
        if (!ReadNumber(x->value(), value.first) || !ReadNumber(y->value(), value.second))
        {
            error = std::string("a point value is not a finite number: x=\"") + x->value() +
                    "\" y=\"" + y->value() + "\"";
            points.clear();
            return LoadResult::Failed;
        }
        // The range is not checked here: 1.5 is accepted, and
        // DeprecatedVelocityCurveEditor::SetCurvePoints limits it to 1.
        points.push_back(value);
    }
    // A root element without points also counts as loaded, with an empty list.
    return LoadResult::Loaded;
}

std::filesystem::path VelocityCurveFiles::UserFile(const std::string& name) const
{
    const std::string fileName = name + kExtension;
    // The extension is added before the check, so the rule is applied to the file name actually
    // used.
    if (mUser.empty() || !IsSafePathComponent(fileName))
    {
        return {};
    }
    std::error_code error;
    // weakly_canonical resolves links and dot segments in the part that exists, so this also works
    // before the user folder has been created.
    const fs::path folder = fs::weakly_canonical(mUser, error);
    if (error)
    {
        return {};
    }
    const fs::path target = fs::weakly_canonical(folder / fileName, error);
    // If the file name is itself a link to somewhere else, the resolved parent differs from the
    // folder and the name is refused.
    if (error || target.parent_path() != folder)
    {
        return {};
    }
    return target;
}

bool VelocityCurveFiles::SaveUserCurve(const std::string& name,
                                       const std::vector<CurvePoint>& points,
                                       std::string& error) const
{
    // Resolved before the folder is created, so a refused name leaves nothing behind on disk.
    const fs::path target = UserFile(name);
    if (target.empty())
    {
        error = "the name \"" + name + "\" gives no file in the user curve folder";
        return false;
    }
    std::error_code folderError;
    // A folder that already exists is not an error here.
    fs::create_directories(mUser, folderError);
    if (folderError)
    {
        error = "cannot create " + mUser.string() + ": " + folderError.message();
        return false;
    }
    XmlDoc document;
    BuildDocument(document, points);
    if (!SaveXmlDocument(target.string(), &document))
    {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

bool VelocityCurveFiles::DeleteUserCurve(const std::string& name) const
{
    const fs::path target = UserFile(name);
    std::error_code error;
    // fs::remove returns false when there was no such file, so deleting an unknown curve reports
    // false.
    return !target.empty() && fs::remove(target, error) && !error;
}

} // namespace Kestavo::JuceKestavoLib
