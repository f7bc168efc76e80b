/*
 * Turns the parameter titles given for a widget into one id per role and keeps that list current.
 * The list is built by the static reader during construction and seeds the view's entries, so a
 * role index and an entry index mean the same thing. Later rebinds reach the list through
 * OnParamIdChanged.
 */
#include "DeclarativeUI/components/IViewControlledWithParamList.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// ParamList is the first base, so mParamList is already filled when it is passed to
// IViewControlled.
IViewControlledWithParamList::IViewControlledWithParamList(
    IParameterControllerGenerator* generator, SmartComponent* owner,
    const std::vector<std::string>& roleNames, size_t roleCount,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
    : ParamList(ReadParamList(owner, roleNames, roleCount, titles, ids))
    , IViewControlled(generator, mParamList, owner)
{
}

std::vector<int32_t> IViewControlledWithParamList::ReadParamList(
    const SmartComponent* owner, const std::vector<std::string>& roleNames, size_t roleCount,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
{
    const std::string name =
        owner != nullptr ? owner->getName().toStdString() : "IViewControlledWithParamList";
    if (roleNames.size() != roleCount)
    {
        KESTAVO_THROW(name + " : param count and param name incompatible");
    }
    std::vector<int32_t> list(roleCount, -1);
    for (size_t i = 0; i < titles.size(); ++i)
    {
        size_t role = 0;
        while (role < roleNames.size() && roleNames[role] != titles[i])
        {
            ++role;
        }
        if (role == roleNames.size())
        {
            KESTAVO_THROW(name + " : unsupported parameter " + titles[i]);
        }
        // With roles A, B, C, titles C, A and ids 5, 9 the list becomes 9, -1, 5. A title given
        // twice keeps its last id.
        list[role] = i < ids.size() ? ids[i] : -1;
    }
    return list;
}

void IViewControlledWithParamList::CheckRequiredParam(size_t roleIndex) const
{
    if (mParamList.at(roleIndex) == -1)
    {
        KESTAVO_THROW(OwnerName("") + ": Missing required parameter " + ".");
    }
}

void IViewControlledWithParamList::OnParamIdChanged(int32_t index, int32_t id)
{
    // The sign is tested first, because a negative index cast to size_t would become huge.
    if (index >= 0 && static_cast<size_t>(index) < mParamList.size())
    {
        mParamList[static_cast<size_t>(index)] = id;
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
