/*
 * Translates tutorial block kinds between numbers and names through two maps. The name-to-kind map
 * is derived from the kind-to-name one, so a new kind is entered in one table, and both lookups
 * report a miss with an empty result.
 */
#include "Tutorials/TutoBlocks.h"

namespace Kestavo::JuceKestavoLib
{
const std::map<int32_t, std::string>& GetTutoBlockKindNames()
{
    static const std::map<int32_t, std::string> names{{kTutoBlockTitle, "title"},
                                                      {kTutoBlockHeader, "header"},
                                                      {kTutoBlockBody, "body"},
                                                      {kTutoBlockHeader2, "header2"},
                                                      {kTutoBlockBody2, "body2"},
                                                      {kTutoBlockHeader3, "header3"},
                                                      {kTutoBlockBody3, "body3"},
                                                      {kTutoBlockTips, "tips"},
                                                      {kTutoBlockImage, "image"},
                                                      {kTutoBlockMainTitle, "maintitle"},
                                                      {kTutoBlockAboveHeader, "above-header"}};
    return names;
}

const std::map<std::string, int32_t, std::less<>>& GetTutoBlockKinds()
{
    // The lambda runs on the first call. C++ initialises a local static once even when several
    // threads arrive together, and callers get it const.
    static const std::map<std::string, int32_t, std::less<>> kinds = []
    {
        std::map<std::string, int32_t, std::less<>> reverse;
        for (const auto& [kind, name] : GetTutoBlockKindNames())
        {
            // emplace keeps the entry that is already there, so if two kinds shared a name, the
            // lower number would win.
            reverse.emplace(name, kind);
        }
        return reverse;
    }();
    return kinds;
}

std::optional<int32_t> FindTutoBlockKind(std::string_view name)
{
    const auto& kinds = GetTutoBlockKinds();
    // std::less<> lets find compare the string_view directly, without building a std::string for
    // the lookup.
    const auto found = kinds.find(name);
    if (found == kinds.end())
    {
        return std::nullopt;
    }
    return found->second;
}

std::string GetTutoBlockKindName(int32_t kind)
{
    const auto& names = GetTutoBlockKindNames();
    const auto found = names.find(kind);
    return found != names.end() ? found->second : std::string();
}
} // namespace Kestavo::JuceKestavoLib
