#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "widgets/frame/CircularStatusBar.h"
#include "widgets/frame/ProgressBar.h"
#include "widgets/frame/StatusBar.h"
#include "xml_tools.h"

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
 * A status bar driven by parameters: the first is the progress (a float parameter), the
 * optional second the status text (a data parameter, whose text ends at its first zero byte).
 * While the component is visible, a progress strictly between 0 and 1 shows the percentage with
 * the status; otherwise the status text shows, and a finished operation (progress 1) or an
 * empty status hides the bar time-to-hide milliseconds later. Changes while the component is
 * invisible are ignored: showing it again is left to whoever shows components.
 *
 * Instantiated for StatusBar, ProgressBar and CircularStatusBar. @thread message
 */
template <class Bar> class StatusBarControlled : public Bar, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int32_t kDefaultTimeToHideMs = 1000;

    /** Bound to every id of the list (the generator throws when it cannot make a controller);
        the roles are given by Create. */
    StatusBarControlled(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& ids);

    /**
     * The element's controlled bar: "time-to-hide" (integer, default 1000, at most 2147483647)
     * and "close-on-hide" (boolean, default false), from the element or its predefined style;
     * then the roles of the parameters. The first must not be a data parameter
     * ("StatusBar first param should be a float (Progress)"); with exactly two the second must be
     * one ("StatusBar second param should be a data (Status)"); a longer list binds the progress
     * only. Failures are CException and leave nothing behind.
     */
    static std::unique_ptr<StatusBarControlled> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       const DeclarativeUI::ParamAttributes& params,
                                                       const std::vector<int32_t>& ids);

    /** A bound parameter changed. Nothing thrown leaves it (logged on "gui"). */
    void UpdateViewFromModel(int32_t id) override;

    int32_t GetProgressParamId() const { return mProgressParamId; }

    int32_t GetStatusParamId() const { return mStatusParamId; }

    int32_t GetTimeToHide() const { return mTimeToHide; }

private:
    void Update(int32_t id);

    int32_t mProgressParamId = -1;
    int32_t mStatusParamId = -1;
    int32_t mTimeToHide = kDefaultTimeToHideMs;
};

extern template class StatusBarControlled<StatusBar>;
extern template class StatusBarControlled<ProgressBar>;
extern template class StatusBarControlled<CircularStatusBar>;
} // namespace Kestavo::JuceKestavoLib
