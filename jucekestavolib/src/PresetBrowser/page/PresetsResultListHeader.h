#pragma once

#include "widgets/resultlist/ResultListHeader.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class Button;

/**
 * The header of the preset result lists: the columns "NAME", "TYPE" and, with three columns,
 * "DESIGNER" or "BANK" (only "DESIGNER" for an effect product), the count text, and the liked-first
 * ("<name> Favorites Button") and featured ("<name> Featured Button") toggles, placed above the
 * list's hearts and featured marks. "<name> Random" is taken when present; the browser drives it.
 * @thread message
 */
class PresetsResultListHeader : public ResultListHeader
{
public:
    class IListener : public ResultListHeader::IListener
    {
    public:
        virtual void OnFavoritesToggled(bool /*on*/, bool /*fromClick*/) {}

        virtual void OnFeaturedToggled(bool /*on*/, bool /*fromClick*/) {}
    };

    PresetsResultListHeader(const std::string& name, const ResultListStyle& style, bool twoColumns,
                            bool effectProduct);
    ~PresetsResultListHeader() override;

    /** The columns of two or of three columns; each starts on option 0. */
    void SetColumnMode(bool twoColumns);

    bool IsTwoColumns() const { return mTwoColumns; }

    /** "N preset[s]", with " ( n selected )" for more than one selected; emits the texts. */
    void SetResultCount(int32_t selected, int32_t total);
    /** Columns 0 and 1 back to option 0, their sort buttons off; column 2 takes the option
        (0 when out of range; -1 leaves it); column 0 becomes active. */
    void ResetColumns(int32_t option);
    void NotifyFavoritesToggled(bool on, bool fromClick);
    void NotifyFeaturedToggled(bool on, bool fromClick);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    int32_t mFeaturedIconOffset = 40;
    Button* mFavoritesButton = nullptr;
    Button* mFeaturedButton = nullptr;
    Button* mRandomButton = nullptr;

private:
    bool mTwoColumns = false;
    bool mEffectProduct = false;
    boost::signals2::signal<void(const std::string&)> mNumSelectedText;
    boost::signals2::signal<void(const std::string&)> mNumSelectedShowResultsText;
};

/** The header of the browser page ("presetbrowserresultlistheader"). @thread message */
class PresetBrowserResultListHeader : public PresetsResultListHeader
{
public:
    using PresetsResultListHeader::PresetsResultListHeader;

    /** The element: its list style without title, the inactive labels grey
        ("text-color-grey"), "display-only-two-columns" (false) and
        "featured-icon-middle-offset-x" (40). */
    static std::unique_ptr<PresetBrowserResultListHeader>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
};
} // namespace Kestavo::JuceKestavoLib
