#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/sliders/ModulationManagerDest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * Entries keyed by their widget, kept in the order they were declared, with a look-up by the
 * widget's address. The order makes every walk over them repeatable; the key is the address the
 * widget had when it was declared, so an entry whose widget is gone can still be found and
 * erased. @thread message
 */
template <class Entry> class ComponentEntries
{
public:
    /** False (and nothing added) when the component has an entry already. */
    bool Insert(const DeclarativeUI::SmartComponent* component, Entry entry)
    {
        if (mPositions.count(component) != 0)
        {
            return false;
        }
        mPositions.emplace(component, mEntries.size());
        mKeys.push_back(component);
        mEntries.push_back(std::move(entry));
        return true;
    }

    bool Contains(const DeclarativeUI::SmartComponent* component) const
    {
        return mPositions.count(component) != 0;
    }

    /** Null when the component has no entry. */
    const Entry* Find(const DeclarativeUI::SmartComponent* component) const
    {
        const auto found = mPositions.find(component);
        return found != mPositions.end() ? &mEntries[found->second] : nullptr;
    }

    /** Removes the component's entry; false when it had none. Later entries move up by one. */
    bool Erase(const DeclarativeUI::SmartComponent* component)
    {
        const auto found = mPositions.find(component);
        if (found == mPositions.end())
        {
            return false;
        }
        const size_t position = found->second;
        mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(position));
        mKeys.erase(mKeys.begin() + static_cast<std::ptrdiff_t>(position));
        mPositions.clear();
        for (size_t i = 0; i < mKeys.size(); ++i)
        {
            mPositions.emplace(mKeys[i], i);
        }
        return true;
    }

    /** In declaration order. */
    const std::vector<Entry>& Entries() const { return mEntries; }

    size_t Size() const { return mEntries.size(); }

private:
    std::vector<Entry> mEntries;
    std::vector<const DeclarativeUI::SmartComponent*> mKeys;
    std::unordered_map<const DeclarativeUI::SmartComponent*, size_t> mPositions;
};

/**
 * The parsed description of a modulation manager: its options, its sources and destinations and
 * the widgets of each, as GUI XML declares them. Source s and destination d are the s-th "src"
 * and d-th "dest" read, from 0.
 *
 * Every widget is held as a SafePointer: the widget tree owns them and may delete one before the
 * manager, which then skips it. A widget's parts (its parameter binding, its destination or
 * button part) are cast from the live widget where they are used, so that a widget whose own
 * destructor has run (its SmartComponent base being destroyed) has no part left to reach.
 * @thread message
 */
struct ModulationManagerAttributes
{
    using ComponentPointer = juce::Component::SafePointer<DeclarativeUI::SmartComponent>;

    /** The part T of a live widget; null when the widget is gone or is no T. */
    template <class T> static T* PartOf(const ComponentPointer& component)
    {
        return dynamic_cast<T*>(component.getComponent());
    }

    /** A destination title widget: a parameter-bound widget with a modulation display
        (IViewControlled and ModulationManagerDest). */
    struct DestEntry
    {
        int64_t mDestIndex = 0;
        ComponentPointer mComponent;
        bool mOnlyOneSrc = false;
        /** 0 where not given. */
        std::array<int32_t, 3> mGroups{0, 0, 0};
    };

    /** A destination's select button (normally a ButtonControlled on "current-mod-dest"). */
    struct SelectEntry
    {
        int64_t mDestIndex = 0;
        ComponentPointer mComponent;
    };

    /** A source's title button: a ButtonControlled on "current-mod-src". */
    struct SrcTitleEntry
    {
        int64_t mSrcIndex = 0;
        ComponentPointer mComponent;
        int32_t mGroup = 0;
    };

    /** A parameter-bound widget of a source: an amount (entry 0 rebound to the shown
        destination's pair), a sidechain or an activation widget (entry 0), or a sidechain
        amount (entry mParamIndex). */
    struct SrcParamEntry
    {
        int64_t mSrcIndex = 0;
        ComponentPointer mComponent;
        int32_t mParamIndex = 0;
    };

    using SrcAmountEntry = SrcParamEntry;
    using SrcScAmountEntry = SrcParamEntry;

    /** The destination groups a source may be assigned to ("only-assign-to-groups"). */
    struct SrcGroupsEntry
    {
        int64_t mSrcIndex = 0;
        std::vector<int32_t> mGroups;
    };

    /** A widget that only belongs to a group. */
    struct MiscEntry
    {
        int32_t mGroup = 0;
        ComponentPointer mComponent;
    };

    /** The first title entry of the destination, in declaration order, whose widget is alive;
        null for a destination without one or out of range. */
    const DestEntry* FindDestByIndex(int64_t destIndex) const
    {
        if (destIndex < 0 || static_cast<uint64_t>(destIndex) >= mDestsByIndex.size())
        {
            return nullptr;
        }
        const int64_t first = mDestsByIndex[static_cast<size_t>(destIndex)];
        const std::vector<DestEntry>& entries = mDests.Entries();
        for (size_t i = first < 0 ? entries.size() : static_cast<size_t>(first); i < entries.size();
             ++i)
        {
            if (entries[i].mDestIndex == destIndex &&
                PartOf<ModulationManagerDest>(entries[i].mComponent) != nullptr)
            {
                return &entries[i];
            }
        }
        return nullptr;
    }

    /** Fills mDestsByIndex from mDests: one slot per destination, the position of its first
        title entry, -1 for none. */
    void IndexDests()
    {
        mDestsByIndex.assign(static_cast<size_t>(mNbDest), -1);
        const std::vector<DestEntry>& entries = mDests.Entries();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const int64_t index = entries[i].mDestIndex;
            if (index >= 0 && static_cast<uint64_t>(index) < mNbDest &&
                mDestsByIndex[static_cast<size_t>(index)] < 0)
            {
                mDestsByIndex[static_cast<size_t>(index)] = static_cast<int64_t>(i);
            }
        }
    }

    /** "hover-on-src": hovering source titles previews that source. */
    bool mHoverOnSrc = false;
    /** "signal-assigned-to-dst": publish which sources are assigned to the shown destination. */
    bool mSignalAssignedToDst = false;
    ComponentEntries<DestEntry> mDests;
    ComponentEntries<SelectEntry> mSelects;
    /** Positions in mDests by destination index (IndexDests). */
    std::vector<int64_t> mDestsByIndex;
    std::vector<SrcTitleEntry> mSrcTitles;
    std::vector<SrcAmountEntry> mSrcAmounts;
    std::vector<SrcParamEntry> mSrcSidechains;
    std::vector<SrcScAmountEntry> mSrcScAmounts;
    std::vector<SrcParamEntry> mSrcActivated;
    std::vector<SrcGroupsEntry> mSrcGroups;
    std::vector<MiscEntry> mMiscs;
    /** D, the number of destinations. */
    uint64_t mNbDest = 0;
    /** S, the number of sources. */
    uint64_t mNbSrc = 0;
    /** ARGB; transparent white means not given. */
    uint32_t mSrcColorAssigned = 0x00FFFFFFu;
    uint32_t mSrcColorDefault = 0x00FFFFFFu;
    /** Either colour is given. */
    bool mUseSrcColors = false;
    /** "allow-rm-popup": right-click menu on select buttons. */
    bool mAllowRmPopup = false;
};
} // namespace Kestavo::JuceKestavoLib
