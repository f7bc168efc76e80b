#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One rule of a list file: a key (a folder path of the tree, "" or "##ROOT" for the root) and
    its entries in file order. */
struct ReshapeRule
{
    std::string mKey;
    std::vector<std::pair<std::string, std::string>> mEntries;
};

using ReshapeRuleList = std::vector<ReshapeRule>;

} // namespace Kestavo::JuceKestavoLib
