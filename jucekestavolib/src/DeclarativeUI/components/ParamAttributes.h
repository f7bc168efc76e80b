#pragma once

#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class IViewControlled;
class ParamTooltipManager;
class SShared;
class SmartComponent;

/**
 * The parameter attributes of a parameter-bound widget's node: its main parameter, the ids (and
 * titles) of "multi-param" and of its "multiple_params" children, and its tooltip settings.
 * Widget factories use it in this order: ReadParamAttributes, the widget's constructor with the
 * ids, ApplyParamAttributes, IViewControlled::InitMidiAssignables, RegisterParamTooltip.
 */
struct ParamAttributes
{
    std::string mMainParamName;
    int32_t mMainParamId = -1;
    bool mMainParamInternal = false;
    std::vector<int32_t> mIds;
    std::vector<std::string> mTitles;
    bool mTooltip = true;
    // 0 or 1 from "param-tooltip-popup"; kTooltipPopupUnset when not given.
    int32_t mTooltipPopup = 2;
    bool mTooltipDescription = true;
    IParameterControllerGenerator* mGenerator = nullptr;

    static constexpr int32_t kTooltipPopupUnset = 2;
};

/** One parameter attribute, resolved. */
struct ParamAttribute
{
    std::string mName;
    int32_t mId = -1;
    bool mInternal = false;
};

/** "multi-param" expands at most this many indices. */
inline constexpr int64_t kMaxMultiParamRange = 4096;

/**
 * The context's parameter lookup (which may correct internal); an unknown name throws
 * "Param id not found " + name when the context is strict, else is the leading decimal integer
 * of the name (-1 when it has none or it does not fit an int). @thread message
 */
int32_t ResolveParamId(const std::string& componentName, SShared& shared, const std::string& name,
                       bool& internal);

/** The attribute's value with constants resolved, its id, and the node's "internal" flag. */
ParamAttribute ReadParamAttribute(const XmlNode* node, const std::string& componentName,
                                  const XmlAttribute* attribute, SShared& shared);

/** The parameter a single-parameter widget drives: the main one, else the first of the list,
 *  else -1. */
inline int32_t ControlledParamId(const ParamAttributes& attributes)
{
    if (attributes.mMainParamId != -1)
    {
        return attributes.mMainParamId;
    }
    return attributes.mIds.empty() ? -1 : attributes.mIds.front();
}

/** Reads the record from the node (mainName is the main parameter's attribute, "param"). */
ParamAttributes ReadParamAttributes(const XmlNode* node, const std::string& componentName,
                                    SShared& shared, std::string_view mainName);

/** Rebinds the view (when rebind and ids were read), its macro controller and tooltip fields. */
void ApplyParamAttributes(const XmlNode* node, const std::string& componentName, SShared& shared,
                          const ParamAttributes& attributes, IViewControlled& view, bool rebind);

/** Maps the component to the view in the tooltip manager (none: nothing) and listens to it. */
void RegisterParamTooltip(SmartComponent* component, IViewControlled& view,
                          ParamTooltipManager* manager, const ParamAttributes& attributes);

/**
 * RegisterParamTooltip for a button bound to its parameter: a button's tip says what it does,
 * never its value, and no value bubble shows. A button with a "tooltip" text of its own (the
 * node's or its style's) shows that text alone, as the text tips show it, so its parameter's tip
 * is not registered; one without shows its parameter's title (and description) without the
 * value.
 */
void RegisterButtonParamTooltip(const XmlNode* node, SShared& shared, SmartComponent* component,
                                IViewControlled& view, ParamTooltipManager* manager,
                                const ParamAttributes& attributes);

/** The leading decimal integer of a text (leading blanks and a sign allowed), saturated to the
    64-bit range; 0 without one. */
int64_t LeadingInteger(std::string_view text);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
