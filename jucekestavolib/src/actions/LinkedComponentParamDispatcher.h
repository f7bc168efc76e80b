#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A "linkedcompparamdispatcher" of the actions section: a numbered family of parameters (prefix,
 * number from 1, suffix) in which one, the leader, drives the ones linked to it at run time
 * ("LinkedComponentParamDispatcherStatus"). When the leader moves ("lcpdParamChanged"), each
 * linked parameter moves by the same amount, takes the leader's value ("absolute_link") or keeps
 * its own distance to the leader ("keep_diff"); the result is written, or sent on
 * "lcpd_updateparam" in signal mode. Values are normalized (0 .. 1). @thread message
 */
class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    /** The most parameters one family binds. */
    static constexpr int64_t kMaxParams = 4096;

    LinkedComponentParamDispatcher(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& ids, bool signalMode,
                                   bool absoluteLink, bool keepDifference);

    /** Throws CException for a missing "param_prefix" or "params_count" and for a count outside
        1 .. kMaxParams. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** 0 unlinks the parameter at the position, 1 links it, 3 makes it the leader; a position
        outside the family is logged on "gui" and ignored. */
    void SetStatus(int position, int status);

    /** The leader's new value; any other id is ignored. */
    void LeaderChanged(int id, float value);

    void UpdateViewFromModel(int32_t id) override;

    std::optional<int32_t> GetLeader() const { return mLeader; }

    bool IsLinked(int32_t id) const { return mLinked.count(id) != 0; }

    /** The stored difference (reference minus value) of a linked parameter; 0 for another. */
    float GetDifference(int32_t id) const;

    float GetReference() const { return mReference; }

private:
    float ValueOf(int32_t id);

    std::optional<int32_t> mLeader;
    std::unordered_map<int32_t, float> mLinked;
    bool mKeepDifference;
    /** The leader's last value; -1 until a leader is set. */
    float mReference = -1.0f;
    bool mSignalMode;
    bool mAbsoluteLink;
    boost::signals2::signal<void(int, float)> mUpdateParam;
};
} // namespace Kestavo::JuceKestavoLib
