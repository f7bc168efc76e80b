#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * An "unisonpolyconstrainer" of the actions section: keeps polyphony × unison voices within the
 * largest polyphony. While unison is on it lowers the polyphony to the largest allowed value
 * that fits, remembers the user's choice and tells the polyphony menu which items are out of
 * reach ("DisableItem" (item, disabled 0 or 1)); when unison goes off it puts the remembered
 * polyphony back. Nothing is constrained while a preset loads.
 *
 * Its parameters, by position: 0 the poly-mode switch, 1 the unison voices (a discrete parameter
 * whose items are voice counts), 2 the polyphony (item i is the i-th "poly-voices" value), 3 the
 * unison switch.
 * @thread message
 */
class UnisonPolyConstrainer : public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::Signals
{
public:
    using DisableItemSignal = boost::signals2::signal<void(int, int)>;

    /** The polyphony of each polyphony item when "poly-voices" is not given. */
    static const std::vector<int32_t>& DefaultPolyVoices();

    /**
     * Checks the unison voices parameter: "[UnisonPolyConstrainer] Unison voices parameter must
     * be discrete.", "... Unison voices list must have as many elements as unison voices
     * parameters discrete values.", "... Error converting unison voices parameter list to
     * number, ensure strings can be cast to integers." and a voice count below 1; a polyphony
     * parameter with more items than polyVoices is refused too.
     */
    UnisonPolyConstrainer(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& parameterIds, std::vector<int32_t> polyVoices,
                          bool invertPolyMode);
    ~UnisonPolyConstrainer() override;

    /** The factory entry: "param" (four parameters), then "invert-poly-mode" and "poly-voices"
        (comma-separated leading integers, sorted) of the element itself. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;

    bool IsPolyMode() const { return mPolyMode; }

    bool IsUnisonOn() const { return mUnisonOn; }

    int32_t GetUnisonVoices() const { return mUnisonVoices; }

    int32_t GetCurrentPolyphony() const { return mCurrentPolyphony; }

    int32_t GetRememberedPolyphony() const { return mRememberedPolyphony; }

    const std::vector<int32_t>& GetPolyVoices() const { return mPolyVoices; }

private:
    void Constrain(bool force);
    bool IsPresetLoading() const;
    /** Writes item index of the polyphony parameter, without notification. */
    void SetPolyphonyItem(size_t index);

    bool mPolyMode = false;
    bool mInvertPolyMode = false;
    bool mUnisonOn = true;
    int32_t mUnisonVoices = 1;
    int32_t mCurrentPolyphony = 1;
    int32_t mRememberedPolyphony = 1;
    bool mPolyphonyNotSet = true;
    std::vector<int32_t> mParamIds;
    std::vector<int32_t> mPolyVoices;
    std::vector<int32_t> mUnisonItemVoices;
    DisableItemSignal mDisableItem;
};
} // namespace Kestavo::JuceKestavoLib
