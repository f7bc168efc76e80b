/*
 * Hands tests read access to the widget's fields through static getters that hold no state and add
 * no logic. The colours and the width come back as copies taken at the moment of the call, so a
 * test has to ask again after the widget changes. The pointers and the id map lead to what the
 * widget itself holds.
 */
#pragma once

#include "Orvanta/widgets/PurchasablePacksFilter.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of the pack list widget: the colours and templates it read from its GUI XML
    and the product ids it looked up. */
class PurchasablePacksFilterTestAccess
{
public:
    static juce::Colour GetBaselineColour(const PurchasablePacksFilter& filter)
    {
        return filter.mBaselineColour;
    }

    static juce::Colour GetPriceColour(const PurchasablePacksFilter& filter)
    {
        return filter.mPriceColour;
    }

    static juce::Colour GetNotificationColour(const PurchasablePacksFilter& filter)
    {
        return filter.mNotificationColour;
    }

    static std::int32_t GetRemoveTemplateParentWidth(const PurchasablePacksFilter& filter)
    {
        return filter.mRemoveTemplateParentWidth;
    }

    // The filter comes in const but the button goes out mutable, and a null field comes back as
    // null, so a test checks it before use.
    static Button* GetActionTemplate(const PurchasablePacksFilter& filter)
    {
        return filter.mActionTemplate;
    }

    static Spinner* GetBusyTemplate(const PurchasablePacksFilter& filter)
    {
        return filter.mBusyTemplate;
    }

    static Button* GetRemoveTemplate(const PurchasablePacksFilter& filter)
    {
        return filter.mRemoveTemplate;
    }

    static Button* GetDownloadTemplate(const PurchasablePacksFilter& filter)
    {
        return filter.mDownloadTemplate;
    }

    static DeclarativeUI::SmartComponent*
    GetDownloadedTemplate(const PurchasablePacksFilter& filter)
    {
        return filter.mDownloadedTemplate;
    }

    static CircularStatusBar* GetProgressTemplate(const PurchasablePacksFilter& filter)
    {
        return filter.mProgressTemplate;
    }

    // A reference into the widget rather than a copy: it shows later changes and must not outlive
    // the filter.
    static const std::unordered_map<std::string, std::int32_t>&
    GetProductIds(const PurchasablePacksFilter& filter)
    {
        return filter.mProductIds;
    }
};
} // namespace Kestavo::JuceKestavoLib
