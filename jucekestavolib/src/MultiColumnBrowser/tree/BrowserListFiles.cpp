/*
 * Turns small semicolon-separated text files into rules that rearrange a browser's tree, and
 * applies them. ReadLines loads a file through the capped reader and hands out one line at a time;
 * the rule readers split each line into fields and gather them in a RuleListBuilder, which groups
 * entries by folder. ReshapeBrowserTree ties these together: each setting that is filled in
 * triggers one step on the same root, so a later step works on what the earlier ones left. Lines
 * with the wrong number of fields are logged and skipped, and the rest of the file still counts.
 */
#include "BrowserListFiles.h"

#include "CLog.h"
#include "RegularFile.h"
#include "Resources.h"

#include <unistd.h>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::string_view kLegacyListEntry = "##LEGACY";

/** At most the first kListFileMaxBytes of the file, cut after its last whole line. */
bool ReadCapped(const std::string& path, std::string& content)
{
    const RegularFileStatus status = ReadRegularFile(path, content, kListFileMaxBytes);
    if (status == RegularFileStatus::Ok || status == RegularFileStatus::Empty)
    {
        return true;
    }
    // Only an oversized file goes on to the partial read below; any other failure is left for the
    // caller to report.
    if (status != RegularFileStatus::TooLarge)
    {
        return false;
    }
    const int fd = OpenRegularFile(path);
    if (fd < 0)
    {
        return false;
    }
    content.assign(kListFileMaxBytes, '\0');
    std::size_t filled = 0;
    // One read may return fewer bytes than asked for, so the loop continues until the buffer is
    // full. End of file or an error ends it, and the bytes gathered so far are kept.
    while (filled < content.size())
    {
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got <= 0)
        {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    content.resize(filled);
    const std::size_t lastBreak = content.find_last_of('\n');
    // The cap can fall in the middle of a line, and half a line could pass for a valid rule. With
    // "a;b;c\nd;e" the last break is at 5, so 6 bytes stay and "d;e" goes. Without any break
    // nothing is kept, yet the read still counts as a success.
    content.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    CLog::Log("gui", LogLevel::Warning, "File ", path, " is larger than ", kListFileMaxBytes,
              " bytes: the rest is not read");
    return true;
}

void WarnIllFormed(const std::string& path, std::string_view line)
{
    CLog::Log("gui", LogLevel::Warning, "File ", path, " has an ill-formed line: ", line);
}

/** Appends the entry to the rule of `key`, made at the end of the list when new. */
class RuleListBuilder
{
public:
    void Add(const std::string& key, std::string first, std::string second)
    {
        // The map stores positions, not pointers, because mRules may reallocate as it grows. Keys
        // arriving as "Bass", "Keys", "Bass" get positions 0, 1 and 0 again, so rules keep the
        // order in which their keys first appeared.
        auto [position, inserted] = mPositions.try_emplace(key, mRules.size());
        if (inserted)
        {
            mRules.push_back(ReshapeRule{key, {}});
        }
        mRules[position->second].mEntries.emplace_back(std::move(first), std::move(second));
    }

    // Call this last: the list is moved out while mPositions still holds the old positions.
    ReshapeRuleList Take() { return std::move(mRules); }

private:
    ReshapeRuleList mRules;
    std::unordered_map<std::string, std::size_t> mPositions;
};
} // namespace

std::string GetListFilePath(std::string_view fileName)
{
    std::string folder = Resources::GetInstance().GetResourcesFolder();
    if (folder.empty() || folder.back() != '/')
    {
        folder += '/';
    }
    return folder + std::string(fileName);
}

// The views given to `line` point into the local `content`, so a callback must copy whatever it
// keeps after returning. Blank lines are handed out and counted too, but a break at the very end
// of the file adds no extra empty line.
void ReadLines(const std::string& path, FunctionRef<void(std::string_view)> line)
{
    std::string content;
    if (!ReadCapped(path, content))
    {
        CLog::Log("gui", LogLevel::Warning, "Unable to open file: ", path);
        return;
    }
    std::string_view rest(content);
    std::uint64_t count = 0;
    while (!rest.empty())
    {
        // Tested before the next line is taken, so a file with exactly the maximum number of lines
        // is read whole and logs nothing.
        if (count == kListFileMaxLines)
        {
            CLog::Log("gui", LogLevel::Warning, "File ", path, " has more than ", kListFileMaxLines,
                      " lines: the rest is not read");
            return;
        }
        const std::size_t end = rest.find('\n');
        std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!piece.empty() && piece.back() == '\r')
        {
            piece.remove_suffix(1);
        }
        ++count;
        line(piece);
    }
}

std::vector<std::string> SplitListFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The bound includes line.size() so that the text after the last ";" is handled by the same
    // path; the step to end + 1 then ends the loop. "a;;b;" gives {"a", "b"}: skipped fields leave
    // no gap, so later ones move forward.
    while (start <= line.size())
    {
        std::size_t end = line.find(';', start);
        if (end == std::string_view::npos)
        {
            end = line.size();
        }
        if (end > start)
        {
            fields.emplace_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return fields;
}

ReshapeRuleList ReadReorderRules(const std::string& path, bool legacyActivated)
{
    RuleListBuilder rules;
    ReadLines(path,
              [&](std::string_view line)
              {
                  std::vector<std::string> fields = SplitListFields(line);
                  // Empty fields are already gone here, so "Piano;;Keys" has two fields and is
                  // ill-formed, as is a blank line. Fields after the third are ignored.
                  if (fields.size() < 3)
                  {
                      WarnIllFormed(path, line);
                      return;
                  }
                  if (legacyActivated && fields[2] == kLegacyListEntry)
                  {
                      return;
                  }
                  // The key is passed by reference and is a different element from the two moved
                  // ones, so the moves do not disturb it.
                  rules.Add(fields[1], std::move(fields[0]), std::move(fields[2]));
              });
    return rules.Take();
}

ReshapeRuleList BuildUnlistedContentRule(const MCBTreeNode& root, const std::string& path,
                                         const std::string& category)
{
    // Serves as a set of names. Lines are compared whole and exactly, without splitting at ";", so
    // a stray space makes a name count as unlisted. A file that cannot be read lists nothing, and
    // every top-level child then gets an entry.
    std::unordered_map<std::string, bool> listed;
    ReadLines(path, [&listed](std::string_view line) { listed.emplace(std::string(line), true); });
    ReshapeRule rule{"", {}};
    for (const auto& child : root.GetChildren())
    {
        if (child && listed.find(std::string(child->GetName())) == listed.end())
        {
            rule.mEntries.emplace_back(std::string(child->GetName()), category);
        }
    }
    ReshapeRuleList rules;
    rules.push_back(std::move(rule));
    return rules;
}

ReshapeRuleList ReadRegroupAndRenameRules(const std::string& path)
{
    RuleListBuilder rules;
    ReadLines(path,
              [&](std::string_view line)
              {
                  std::vector<std::string> fields = SplitListFields(line);
                  // Exactly three here, unlike the reorder file. As empty fields are skipped, a
                  // line cannot ask for an empty prefix: "Keys;Other;" is ill-formed.
                  if (fields.size() != 3)
                  {
                      WarnIllFormed(path, line);
                      return;
                  }
                  rules.Add(fields[0], std::move(fields[1]), std::move(fields[2]));
              });
    return rules.Take();
}

std::vector<MCBTreeNode*> ReadRandomRestriction(const std::string& path, MCBTreeNode& root,
                                                MCBTreeNode& current)
{
    // For the root itself this is the root's own name, as it has no ancestor.
    const std::string topName(current.GetTopLevelAncestor()->GetName());
    std::vector<MCBTreeNode*> starts;
    ReadLines(path,
              [&](std::string_view line)
              {
                  const std::vector<std::string> fields = SplitListFields(line);
                  bool counts = false;
                  for (const std::string& field : fields)
                  {
                      counts = counts || field == topName;
                  }
                  if (!counts)
                  {
                      return;
                  }
                  // With `current` somewhere under "Bass", the line "Bass;Keys" adds both folders,
                  // while a line "Pads" adds none. Names the root does not have are passed over,
                  // and a folder named on two matching lines is added twice.
                  for (const std::string& field : fields)
                  {
                      if (MCBTreeNode* start = root.FindChildByName(field))
                      {
                          starts.push_back(start);
                      }
                  }
              });
    return starts;
}

MCBTreeNode* AddDummyItem(MCBTreeNode& root, std::string_view path)
{
    // The pieces are collected before the walk because a new node must know at creation whether it
    // is the last one, and so a leaf.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
        {
            end = path.size();
        }
        if (end > start)
        {
            pieces.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    MCBTreeNode* current = &root;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        MCBTreeNode* next = current->FindChildByName(pieces[i]);
        if (next == nullptr)
        {
            // A leaf cannot take children, so the walk ends at it.
            if (current->IsLeaf())
            {
                break;
            }
            auto made =
                std::make_unique<MCBTreeNode>(std::string(pieces[i]), "", i + 1 == pieces.size());
            // Setting the depth first matches what AddChild expects, so it has no subtree depths
            // to shift.
            made->SetDepth(current->GetDepth() + 1);
            next = current->AddChild(std::move(made));
        }
        current = next;
    }
    // A path without pieces, such as "/", leaves `current` at the root, which is returned
    // unmarked.
    if (current != &root)
    {
        current->SetDummy(true);
    }
    return current;
}

// The dummy item comes first so that the later steps treat it like any other entry, and the filter
// comes last so that it judges the final arrangement.
void ReshapeBrowserTree(MCBTreeNode& root, const BrowserTreeSettings& settings)
{
    if (!settings.mDummyItemPath.empty())
    {
        AddDummyItem(root, settings.mDummyItemPath);
    }
    if (!settings.mMergeDelimiter.empty())
    {
        root.Visit([&root, &settings](MCBTreeNode& node)
                   { MCBTreeNode::MergeSimilarChildren(settings.mMergeDelimiter, root, node); });
    }
    if (!settings.mReorderFile.empty())
    {
        MCBTreeNode::ApplyReorder(root, ReadReorderRules(GetListFilePath(settings.mReorderFile),
                                                         settings.mLegacyActivated));
    }
    if (!settings.mUnlistedContentFile.empty())
    {
        // The rule is built from the top-level names as the reorder step left them, and is
        // complete before ApplyReorder starts to change the tree.
        MCBTreeNode::ApplyReorder(
            root, BuildUnlistedContentRule(root, GetListFilePath(settings.mUnlistedContentFile),
                                           settings.mUnlistedContentCategory));
    }
    if (!settings.mRegroupAndRenameFile.empty())
    {
        MCBTreeNode::ApplyRegroupAndRename(
            root, ReadRegroupAndRenameRules(GetListFilePath(settings.mRegroupAndRenameFile)));
    }
    if (settings.mNodeFilter)
    {
        MCBTreeNode::ApplyNodeFilter(root, *settings.mNodeFilter);
    }
}
} // namespace Kestavo::JuceKestavoLib
