#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/**
 * A "view_linked" of the actions section: when one parameter of its list changes, the others
 * follow ("notified": they copy the value; "increasing": the list stays non-decreasing from first
 * to last; "discrete-increasing": the same over item indexes). The link switches off and on
 * ("ToggleLinkedViewActive"); switching off resets the "rst-on-unlink" parameters, switching on
 * resolves the list by its affinity (its smallest, largest or default values). Nothing changes
 * while a preset loads. Changes the link makes itself do not re-enter it.
 * @thread message
 */
class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::Signals
{
public:
    enum class SynchronousMode
    {
        Notified,
        Increasing,
        DiscreteIncreasing,
    };

    enum class LinkAffinity
    {
        None,
        Min,
        Max,
        Reset,
    };

    /** Binds the parameters (every one notified) and registers the signal and the slots. */
    ViewLinked(const std::string& name, IPresetManager* presets,
               DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& ids, SynchronousMode mode);

    /** The "view_linked" entry; throws CException for every fault of the node. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
           IPresetManager* presets);

    /** Builds a plain or a controlled link over `ids` (`controlled` chooses) and reads the
        node's link attributes. */
    static std::unique_ptr<ViewLinked> CreateVL(const XmlNode* node, const std::string& name,
                                                IPresetManager* presets,
                                                DeclarativeUI::SShared& shared,
                                                const std::vector<int32_t>& ids, bool controlled);

    /** "mode": absent is "notified"; an unknown text throws. */
    static SynchronousMode GetSynchronousModeFromXml(const XmlNode* node);

    void UpdateViewFromModel(int32_t id) override;

    /** On above 0, off at 0 or below (see the class comment). */
    void SetActive(int active);

    bool IsActive() const { return mActive; }

    SynchronousMode GetMode() const { return mMode; }

    LinkAffinity GetAffinity() const { return mAffinity; }

    const std::vector<int32_t>& GetLinkedIds() const { return mLinkedIds; }

    bool AreUpdatesIgnored() const { return mUpdatesIgnored; }

protected:
    /** Set while the link itself writes parameters. */
    bool mUpdateGuard = false;
    std::vector<int32_t> mLinkedIds;

private:
    void ReadLinkAttributes(const XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared);
    float ValueOf(int32_t id);

    LinkAffinity mAffinity = LinkAffinity::None;
    /** One per parameter of the node's list; empty without "rst-on-unlink". */
    std::vector<uint8_t> mResettable;
    IPresetManager* mPresets;
    SynchronousMode mMode;
    bool mActive = true;
    bool mConditionEnabled = false;
    bool mUpdatesIgnored = false;
    int32_t mConditionIndex = 0;
    boost::signals2::signal<void(int)> mIsLinkedAlready;
};

/**
 * A "view_linked_controlled": a link switched on and off by one more parameter, "param" (on
 * above 0). The control parameter's value is not read at creation.
 * @thread message
 */
class ViewLinkedControlled : public ViewLinked
{
public:
    ViewLinkedControlled(const std::string& name, IPresetManager* presets,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& ids, SynchronousMode mode);

    /** Throws std::runtime_error "ViewLinkedControlled requires a paramId" without a control
        parameter apart from the list, and CException for the link's own faults. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
           IPresetManager* presets);

    void UpdateViewFromModel(int32_t id) override;

    int32_t GetControlParamId() const { return mControlParamId; }

private:
    int32_t mControlParamId = -1;
};

/**
 * A "view_linked_group": parameters put into numbered groups at run time ("ChangeGroupValue";
 * group 0 is no group). A change of one is copied to the others of its group, or, in offset mode,
 * moves them by the same amount from their references; not while "SuspendLinks" holds or the
 * "suspend-link" key is down.
 * @thread message
 */
class ViewLinkedGroup : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Slots
{
public:
    enum class SuspendModifier
    {
        None,
        Alt,
        CtrlCmd,
        Shift,
    };

    ViewLinkedGroup(const std::string& name,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;

    /** Ignores positions outside the table. */
    void ChangeGroupValue(int position, int group);

    bool IsOffsetMode() const { return mOffsetMode; }

    /** The reference of a parameter in offset mode; 0 for one without. */
    float GetReference(int32_t id) const;

    SuspendModifier GetSuspendModifier() const { return mSuspendModifier; }

private:
    bool IsModifierHeld() const;

    bool mOffsetMode = false;
    std::vector<std::pair<int32_t, int32_t>> mGroups;
    std::vector<std::pair<int32_t, float>> mReferences;
    bool mUpdateGuard = false;
    SuspendModifier mSuspendModifier = SuspendModifier::None;
    bool mSuspended = false;
};
} // namespace Kestavo::JuceKestavoLib
