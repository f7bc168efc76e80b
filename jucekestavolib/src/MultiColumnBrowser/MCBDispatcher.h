#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * One place in the editor shared by several multi-column browsers, its direct children
 * ("MCBDispatcher"): one of them, the active browser, is visible at a time. The usual browser
 * slots are offered once and forwarded to the active browser, whose item signals are relayed
 * under the dispatcher's name; the active browser changes by index, by name, by a click on a
 * browser, or when the first bound parameter's text is the full path of an entry of a browser.
 * The dispatcher owns no browser: each holds a back link to it, set after the children load and
 * cleared by the dispatcher's destructor; the dispatcher holds safe pointers, so a browser
 * deleted first leaves nothing dangling.
 * @thread message
 */
class MCBDispatcher : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public IMCBBrowser::Listener
{
public:
    /** The declared parameters, in declaration order: the "param" attribute's first, then the
        "multiple_params" children. */
    struct DeclaredParams
    {
        std::vector<std::string> mTitles;
        std::vector<int32_t> mIds;
    };

    /** Reads "default-browser" (constants substituted). */
    MCBDispatcher(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
                  DeclaredParams params);
    ~MCBDispatcher() override;

    /** The declared parameters through ReadParamAttributes, then the dispatcher; a CException of
        either leaves with nothing built. */
    static std::unique_ptr<MCBDispatcher> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    /** The base layout, then an open dispatcher closes. */
    void LayoutChildren() override;
    void ShowComponent() override;
    void UpdateViewFromModel(int32_t id) override;

    void OnBrowserSignal(IMCBBrowser* browser, const std::string& signal,
                         const std::string& text) override;
    void OnBrowserActivated(IMCBBrowser* browser) override;
    void OnBrowserClosing(IMCBBrowser* browser) override;

    /** Null (logged when there are browsers) without an active index inside the list. */
    IMCBBrowser* GetActiveBrowser();
    void SetActiveBrowser(uint64_t index);
    /** The last browser of that component name wins; an unknown name changes nothing. */
    void SetActiveBrowserByName(const std::string& name);

    /** In child order; null where a browser was deleted before the dispatcher. */
    std::vector<IMCBBrowser*> GetBrowsers() const;

    std::optional<uint64_t> GetActiveIndex() const { return mActiveIndex; }

    const std::string& GetDefaultBrowserName() const { return mDefaultBrowserName; }

protected:
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    using IndexSignal = boost::signals2::signal<void(int32_t)>;

    /** The browser's operation behind its own slot of that name. */
    void Forward(const std::string& slot);
    void ClearBrowserLinks();

    std::vector<juce::Component::SafePointer<IMCBBrowser>> mBrowsers;
    std::optional<uint64_t> mActiveIndex;
    std::string mDefaultBrowserName;
    std::unique_ptr<TextSignal> mItemNameChanged;
    std::unique_ptr<TextSignal> mParentItemNameChanged;
    std::unique_ptr<TextSignal> mFirstColumnItemNameChanged;
    std::unique_ptr<TextSignal> mItemPathChanged;
    std::unique_ptr<IndexSignal> mActiveBrowserChanged;
};
} // namespace Kestavo::JuceKestavoLib
