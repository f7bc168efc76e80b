#pragma once

#include "DeclarativeUI/components/IViewControlled.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** One parameter id per role of a widget, in the order of its role names; -1 for none. */
class ParamList
{
public:
    explicit ParamList(std::vector<int32_t> ids)
        : mParamList(std::move(ids))
    {
    }

    const std::vector<int32_t>& GetParamList() const { return mParamList; }

protected:
    std::vector<int32_t> mParamList;
};

/**
 * A view whose parameters have fixed roles (one per envelope point, for instance): the widget
 * names its roles, GUI XML names the parameter of each role by its title, and roles left
 * unnamed stay unbound. Entry i of the view is role i. @thread message
 */
class IViewControlledWithParamList : public ParamList, public IViewControlled
{
public:
    /** roleCount is the number of roles the widget has; roleNames must hold as many names. */
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner,
                                 const std::vector<std::string>& roleNames, size_t roleCount,
                                 const std::vector<std::string>& titles,
                                 const std::vector<int32_t>& ids);

    /**
     * The role list: -1 per role, then ids[i] for the role named titles[i]. A role-name count
     * other than roleCount throws owner name (or "IViewControlledWithParamList") +
     * " : param count and param name incompatible"; a title that names no role throws the same
     * name + " : unsupported parameter " + title. A title without id leaves its role unbound.
     */
    static std::vector<int32_t> ReadParamList(const SmartComponent* owner,
                                              const std::vector<std::string>& roleNames,
                                              size_t roleCount,
                                              const std::vector<std::string>& titles,
                                              const std::vector<int32_t>& ids);

    /** Throws owner name + ": Missing required parameter ." when the role has no parameter. */
    void CheckRequiredParam(size_t roleIndex) const;

    /** Stores the id at the role index when the index is within the list. */
    void OnParamIdChanged(int32_t index, int32_t id) override;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
