#pragma once

#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/popupactions/ProgressBarPopupActions.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <functional>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IStatusBar;

/**
 * The popup of a long operation the user may stop ("progressbar-popup"): a message popup with a
 * progress bar (the child name + " ProgressBar") and a "Cancel" button, which marks the popup
 * cancelled, calls the cancel function and closes it. The running operation polls IsCancelled.
 * @thread message
 */
class ProgressBarPopup : public ATopLevelComponent, public IMessagePopup
{
public:
    static constexpr uint8_t kDefaultFlags = kDarkeningParent;

    explicit ProgressBarPopup(const std::string& name);

    /** The "progressbar-popup" element: the popup with its default flags, then the top-level
        attributes. */
    static std::unique_ptr<ProgressBarPopup> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }

    const DeclarativeUI::SmartComponent& GetComponent() const override { return *this; }

    std::string GetTypeName() const override { return "ProgressBarPopup"; }

    /** The message popup's children, then the progress bar. Throws CException "Missing
        mandatory ProgressBar in ProgressBarPopup" without it. */
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    /** The type's texts, then the "Cancel" button again. */
    void SetType(int32_t type) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    /** Called when the user cancels; empty: none. */
    void SetCancelFunction(std::function<void()> function)
    {
        mFields.cancelCallback = std::move(function);
    }

    bool IsCancelled() const { return mFields.canceled; }

    IStatusBar* GetProgressBar() const { return mProgressBar; }

protected:
    void ClosePopup() override { CloseComponent(); }

private:
    void InstallButtons();

    IStatusBar* mProgressBar = nullptr;
    ProgressBarPopupFields mFields;
};
} // namespace Kestavo::JuceKestavoLib
