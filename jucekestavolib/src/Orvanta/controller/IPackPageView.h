#pragma once

#include "Orvanta/PresetPackInfo.h"
#include "Orvanta/controller/StoreStates.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * The store's pack page as its controller sees it: the current pack with its price, count and
 * action button, and the download status bar. The pack info widget implements it; the store view
 * hands it over (`IStoreView::GetPackPage`).
 * @thread message
 */
class IPackPageView
{
public:
    virtual ~IPackPageView() = default;
    /** Shows the pack: its short fields, parents, description, price and count for the
        controller's page state, and its action state. */
    virtual void SetPack(const PresetPackInfo& pack) = 0;
    /** Price and sound count for a page state. */
    virtual void UpdatePriceAndCount(PageState pageState) = 0;
    /** The action button for a pack state (add to cart, get, install, installed, in cart; others
        keep the label). */
    virtual void SetActionState(PackState packState) = 0;
    /** Whether the page has its download status bar. */
    virtual bool HasProgressBar() const = 0;
    /** Back to no progress, before a download starts. */
    virtual void ResetProgress() = 0;
    /** Shows a download's progress, 0 to 1. */
    virtual void SetProgress(float fraction) = 0;
    /** Stops the status bar. */
    virtual void StopProgress() = 0;
};
} // namespace Kestavo::JuceKestavoLib
