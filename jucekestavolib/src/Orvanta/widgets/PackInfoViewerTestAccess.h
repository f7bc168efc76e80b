#pragma once

#include "Orvanta/widgets/PackInfoViewer.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of the pack page: the parts it found by name (each may be null), its fonts
    and colours, the pack it shows and its parents' icons. Each member refers to the page's
    member of the same name. */
class PackInfoViewerTestAccess
{
public:
    explicit PackInfoViewerTestAccess(PackInfoViewer& viewer)
        : mFailureMessage(viewer.mFailureMessage)
        , mName(viewer.mName)
        , mBaseline(viewer.mBaseline)
        , mDescription(viewer.mDescription)
        , mShortDescription(viewer.mShortDescription)
        , mDescriptionViewport(viewer.mDescriptionViewport)
        , mPrice(viewer.mPrice)
        , mCount(viewer.mCount)
        , mActionButton(viewer.mActionButton)
        , mBusy(viewer.mBusy)
        , mIcon(viewer.mIcon)
        , mIconPlaceholder(viewer.mIconPlaceholder)
        , mInstruments(viewer.mInstruments)
        , mInstrumentIcons(viewer.mInstrumentIcons)
        , mStatusBar(viewer.mStatusBar)
        , mFonts(viewer.mFonts)
        , mColours(viewer.mColours)
        , mShownPack(viewer.mShownPack)
        , mIconPaths(viewer.mIconPaths)
    {
    }

    DeclarativeUI::SmartComponent*& mFailureMessage;
    DeclarativeUI::SmartComponent*& mName;
    DeclarativeUI::SmartComponent*& mBaseline;
    DeclarativeUI::SmartComponent*& mDescription;
    DeclarativeUI::SmartComponent*& mShortDescription;
    ZoomableComponent*& mDescriptionViewport;
    DeclarativeUI::SmartComponent*& mPrice;
    DeclarativeUI::SmartComponent*& mCount;
    Button*& mActionButton;
    DeclarativeUI::SmartComponent*& mBusy;
    DeclarativeUI::SmartComponent*& mIcon;
    DeclarativeUI::SmartComponent*& mIconPlaceholder;
    DeclarativeUI::SmartComponent*& mInstruments;
    SmartFilledComponent*& mInstrumentIcons;
    IStatusBar*& mStatusBar;
    const std::map<std::string, std::string>& mFonts;
    const std::map<std::string, juce::Colour>& mColours;
    const PresetPackShortInfo& mShownPack;
    const std::vector<std::string>& mIconPaths;
};
} // namespace Kestavo::JuceKestavoLib
