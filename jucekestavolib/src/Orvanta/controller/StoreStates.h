#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/** The store's pack page: 0 no pack, 1 pack chosen, 2 downloading, 3 complete content in the
    temporary folder, 9 its preview there, 4 preview of a pack for sale, 6 preview of a free pack,
    7 owned and not installed, 8 installed. The values are the ones the page and the logs show. */
enum class PageState : std::int32_t
{
    NoPackPage = 0,
    PackChosenPage = 1,
    DownloadingPage = 2,
    CompleteContentPage = 3,
    ForSalePreviewPage = 4,
    FreePreviewPage = 6,
    OwnedPage = 7,
    InstalledPage = 8,
    PreviewContentPage = 9,
};

/** A pack of the store: 0 for sale, 1 free, 2 owned, 3 installed, 5 owned with work under way,
    8 in the cart. The values are the ones a pack record's state field holds
    (`PresetPackShortInfo::mState`) and the pack lists' rows are given. */
enum class PackState : std::int32_t
{
    ForSale = 0,
    FreePack = 1,
    OwnedPack = 2,
    Installed = 3,
    OwnedBusy = 5,
    InCartPack = 8,
};

/** The stored value of a state. */
constexpr std::int32_t StateValue(PageState state)
{
    return static_cast<std::int32_t>(state);
}

constexpr std::int32_t StateValue(PackState state)
{
    return static_cast<std::int32_t>(state);
}
} // namespace Kestavo::JuceKestavoLib
