#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** Information items about the product, each a JSON object (item 12: the product's links). */
class IProductInformationProvider
{
public:
    static constexpr int32_t kLinksItem = 12;

    /** The JSON text of an item; empty when the item is unknown. @thread message */
    virtual std::string GetJsonInfo(int32_t itemId) const = 0;

    virtual ~IProductInformationProvider() = default;
};

/**
 * The text stored under `key` in the item's JSON object; none when the item is no JSON object,
 * the key is missing, its value is no text or the text is empty. @thread message
 */
std::optional<std::string> GetUrlFromJsonInfo(const IProductInformationProvider& provider,
                                              int32_t itemId, std::string_view key);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
