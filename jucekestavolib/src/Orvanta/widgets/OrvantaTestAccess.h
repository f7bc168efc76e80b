/*
 * Opens the store view's private widget pointers to tests, which the view's friend declaration
 * permits. Nothing is copied: the constructor binds references once, so a test reads what the view
 * holds at that moment, including pointers found or cleared later. The view must outlive this
 * object.
 */
#pragma once

#include "Orvanta/widgets/Orvanta.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of the store view: the widgets it found by name (each may be null). Each
    member refers to the view's member of the same name. */
class OrvantaTestAccess
{
public:
    // Binding works whether or not the view has looked for its widgets yet, because a reference to
    // a null pointer member is still a valid reference.
    explicit OrvantaTestAccess(Orvanta& view)
        : mNewPacksPanelBadge(view.mNewPacksPanelBadge)
        , mFreePacksBadge(view.mFreePacksBadge)
        , mNewPacksToolbarBadge(view.mNewPacksToolbarBadge)
        , mSearchBar(view.mSearchBar)
        , mPresetList(view.mPresetList)
        , mPresetListHeader(view.mPresetListHeader)
        , mPresetComment(view.mPresetComment)
        , mPresetCommentContainer(view.mPresetCommentContainer)
        , mBanksViewport(view.mBanksViewport)
        , mHomePage(view.mHomePage)
        , mBrowsePage(view.mBrowsePage)
        , mLibraryPage(view.mLibraryPage)
        , mPackPage(view.mPackPage)
        , mPackInfo(view.mPackInfo)
        , mCartList(view.mCartList)
        , mCartCountText(view.mCartCountText)
        , mCartTotalText(view.mCartTotalText)
    {
    }

    // These three refer to plain pointers, and assigning through them changes the view itself.
    DeclarativeUI::SmartComponent*& mNewPacksPanelBadge;
    DeclarativeUI::SmartComponent*& mFreePacksBadge;
    DeclarativeUI::SmartComponent*& mNewPacksToolbarBadge;
    // From here on the references are to the safe pointers, not to the widgets. JUCE clears a
    // SafePointer when its component is deleted, so null can mean never found or deleted since.
    juce::Component::SafePointer<SmartSearchBar>& mSearchBar;
    juce::Component::SafePointer<StoreResultList>& mPresetList;
    juce::Component::SafePointer<StoreResultListHeader>& mPresetListHeader;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mPresetComment;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mPresetCommentContainer;
    juce::Component::SafePointer<ZoomableComponent>& mBanksViewport;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mHomePage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mBrowsePage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mLibraryPage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mPackPage;
    juce::Component::SafePointer<PackInfoViewer>& mPackInfo;
    juce::Component::SafePointer<SmartFilledComponent>& mCartList;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mCartCountText;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent>& mCartTotalText;
};
} // namespace Kestavo::JuceKestavoLib
