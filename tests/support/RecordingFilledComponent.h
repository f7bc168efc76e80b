#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/SmartFilledController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A filter widget that records what its controller asks of it: the fills (names of each), the
 * refreshed, highlighted and scrolled items, the colour updates and the display flags. With a
 * name it is also a real smart component (visibility, enablement, parent); image paths are
 * "<image folder><name>.png" when an image folder is set. Like the browser's own widgets it
 * leaves the controller it was given (SetFilterController, as the browser's wiring calls it)
 * when it goes, so a controller that outlives it never calls it again.
 */
class RecordingFilledComponent : public JuceKestavoLib::IFilledComponentView
{
public:
    RecordingFilledComponent() = default;

    explicit RecordingFilledComponent(const std::string& componentName)
        : mSmart(std::make_unique<JuceKestavoLib::DeclarativeUI::SmartComponent>(componentName))
    {
    }

    ~RecordingFilledComponent() override
    {
        if (mController != nullptr)
            mController->RemoveFilledComponent(this);
    }

    RecordingFilledComponent(const RecordingFilledComponent&) = delete;
    RecordingFilledComponent& operator=(const RecordingFilledComponent&) = delete;

    void SetFilterController(JuceKestavoLib::SmartFilledController* controller) override
    {
        mController = controller;
    }

    void FillItems(const std::vector<std::string>& names, bool /*keep*/, bool /*refresh*/) override
    {
        mFills.push_back(names);
    }

    void RefreshItem(std::int32_t index) override { mRefreshedItems.push_back(index); }

    void HighlightItem(std::int32_t index, std::int32_t /*value*/) override
    {
        mHighlighted.push_back(index);
    }

    void ScrollToItem(std::int32_t index) override { mScrolledTo.push_back(index); }

    std::string GetItemImagePath(const std::string& name, bool hover, bool /*flag*/) override
    {
        if (mImageFolder.empty())
            return {};
        return mImageFolder + name + (hover ? "_hover" : "") + ".png";
    }

    void UpdateListenersColour() override { ++mColourUpdates; }

    void SetDisplayFlagAndRefresh(bool reduced) override { mDisplayFlags.push_back(reduced); }

    std::string GetImageFolder() const override { return mImageFolder; }

    JuceKestavoLib::DeclarativeUI::SmartComponent* GetSmartComponent() override
    {
        return mSmart.get();
    }

    /** The names of the last fill; empty before any. */
    std::vector<std::string> LastFill() const
    {
        return mFills.empty() ? std::vector<std::string>() : mFills.back();
    }

    std::vector<std::vector<std::string>> mFills;
    std::vector<std::int32_t> mRefreshedItems;
    std::vector<std::int32_t> mHighlighted;
    std::vector<std::int32_t> mScrolledTo;
    std::vector<bool> mDisplayFlags;
    int mColourUpdates = 0;
    std::string mImageFolder;
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent> mSmart;
    /** The controller it leaves when it goes (not owned); null for none. */
    JuceKestavoLib::SmartFilledController* mController = nullptr;
};
} // namespace Kestavo::TestSupport
