/*
 * Turns one product information item into a link text, folding every way it can be absent into an
 * empty optional.
 */
#include "rootview/ProductInformation.h"

#include <nlohmann/json.hpp>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
std::optional<std::string> GetUrlFromJsonInfo(const IProductInformationProvider& provider,
                                              int32_t itemId, std::string_view key)
{
    // Parsing with exceptions off turns malformed or empty text into a discarded value, which the
    // object check below rejects.
    const nlohmann::json info = nlohmann::json::parse(provider.GetJsonInfo(itemId), nullptr, false);
    if (!info.is_object())
    {
        return std::nullopt;
    }
    const auto found = info.find(std::string(key));
    if (found == info.end() || !found->is_string())
    {
        return std::nullopt;
    }
    std::string url = found->get<std::string>();
    if (url.empty())
    {
        return std::nullopt;
    }
    return url;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
