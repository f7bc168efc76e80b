#include "CorvennaConstants.h"

#include <string_view>

namespace Kestavo::Corvenna
{
namespace
{
std::string MakeBundleIdentifier()
{
    constexpr std::string_view domain = CORVENNA_BUNDLE_DOMAIN;
    constexpr std::string_view suffix = ".aax.Veltrane-V2";
    std::string identifier;
    identifier.reserve(domain.size() + suffix.size());
    identifier.append(domain).append(suffix);
    return identifier;
}
} // namespace

const std::string& GetBundleIdentifier()
{
    static const std::string identifier = MakeBundleIdentifier();
    return identifier;
}
} // namespace Kestavo::Corvenna
