#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Combobox;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * An "exclusive_combobox" of the actions section: discrete parameters over one item list, where
 * each item a parameter holds is greyed in every watched combo box, so the user cannot give two
 * parameters the same item ("non-excl-values" are never greyed). An item is enabled again when a
 * parameter leaves it, even if another still holds it.
 * @thread message
 */
class ExclusiveComboboxValue : public DeclarativeUI::IViewControlled,
                               public DeclarativeUI::ISmartComponentListener
{
public:
    /** Throws when the parameters do not all have the first one's item count. */
    ExclusiveComboboxValue(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids);
    ~ExclusiveComboboxValue() override;

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Watches the combo box (not owned) and listens to it. */
    void AddCombobox(Combobox* combobox);

    void SetNonExclusiveItems(std::set<int32_t> items) { mNonExclusive = std::move(items); }

    /** The item each parameter last held (-1 before its first change). */
    const std::map<int32_t, int32_t>& GetHeldItems() const { return mHeld; }

private:
    std::map<int32_t, int32_t> mHeld;
    /** Null once the combo box is deleted. */
    std::vector<Combobox*> mComboboxes;
    std::set<int32_t> mNonExclusive;
};
} // namespace Kestavo::JuceKestavoLib
