/*
 * Keeps one of several child browsers active and passes calls and signals between it and the rest
 * of the interface. UpdateAfterChildrenLoading collects the direct children, activates the default
 * one and only then sets the back links. Slots go inward through Forward to the active browser;
 * item signals come back through OnBrowserSignal, which drops those of the other browsers.
 * mActiveIndex is the shared state: it may be unset or lie outside the list, so code that uses it
 * checks the range first.
 */
#include "MultiColumnBrowser/MCBDispatcher.h"

#include "CLog.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/tree/MCBTreeNode.h"
#include "Utils/XMLUtils.h"

#include <boost/any.hpp>
#include <functional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The slots forwarded to the active browser's own slot of the same name. */
constexpr const char* kForwardedSlots[] = {
    "CloseBrowser",         "OpenBrowser",    "Previous",    "Next",
    "NavigateToPrevious",   "NavigateToNext", "Validate",    "Back",
    "ToggleVisibleBrowser", "SelectRandom",   "RefreshData",
};
} // namespace

// The base class gets the titles twice, along with the ids, so the two vectors must have equal
// length and the same order. Create builds them that way.
MCBDispatcher::MCBDispatcher(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared, DeclaredParams params)
    : SmartComponent(name)
    , IViewControlledWithParamList(shared.GetParameterControllerGenerator(), this, params.mTitles,
                                   params.mTitles.size(), params.mTitles, params.mIds)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The node's own attribute comes first, then the predefined style's. An empty name means that
    // no browser is activated when the children load; a slot or the bound parameter has to do it
    // later.
    mDefaultBrowserName =
        shared.ResolveConstant(ReadAttributeOrDefault("default-browser", node, style, ""));
}

MCBDispatcher::~MCBDispatcher()
{
    ClearBrowserLinks();
}

std::unique_ptr<MCBDispatcher> MCBDispatcher::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributes record =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    DeclaredParams params;
    // The "param" attribute's parameter (when the node names one) leads the declared ones.
    if (!record.mMainParamName.empty())
    {
        // Title and id are pushed together, and first, because UpdateViewFromModel listens to the
        // front of the parameter list only. With a main id of 7 and declared ids 12 and 13 the
        // list becomes 7, 12, 13.
        params.mTitles.push_back("param");
        params.mIds.push_back(record.mMainParamId);
    }
    if (params.mTitles.empty())
    {
        params.mTitles = std::move(record.mTitles);
        params.mIds = std::move(record.mIds);
    }
    else
    {
        params.mTitles.insert(params.mTitles.end(), std::make_move_iterator(record.mTitles.begin()),
                              std::make_move_iterator(record.mTitles.end()));
        params.mIds.insert(params.mIds.end(), record.mIds.begin(), record.mIds.end());
    }
    // Held until returned: a throwing constructor leaves nothing behind.
    auto dispatcher = std::make_unique<MCBDispatcher>(node, name, shared, std::move(params));
    return dispatcher;
}

// Called before the children are collected again and by the destructor, so that no browser keeps a
// listener that is gone and no browser is listed twice.
void MCBDispatcher::ClearBrowserLinks()
{
    for (const auto& browser : mBrowsers)
    {
        // A browser that has since been given another listener keeps it; only a link that still
        // points here is cut.
        if (browser != nullptr && browser->GetListener() == this)
        {
            browser->SetListener(nullptr);
        }
    }
    mBrowsers.clear();
}

std::vector<IMCBBrowser*> MCBDispatcher::GetBrowsers() const
{
    std::vector<IMCBBrowser*> browsers;
    browsers.reserve(mBrowsers.size());
    for (const auto& browser : mBrowsers)
    {
        browsers.push_back(browser.getComponent());
    }
    return browsers;
}

// The index is checked on each call because SetActiveBrowser stores it without a range check, and
// the safe pointer may have become null since. With an empty list the null result is not logged.
IMCBBrowser* MCBDispatcher::GetActiveBrowser()
{
    if (mActiveIndex.has_value() && *mActiveIndex < mBrowsers.size() &&
        mBrowsers[*mActiveIndex] != nullptr)
    {
        return mBrowsers[*mActiveIndex].getComponent();
    }
    if (!mBrowsers.empty())
    {
        CLog::Log(kGui, LogLevel::Error, GetName(), " has no active browser.");
    }
    return nullptr;
}

// The new index is stored before a browser is shown, so a call back into OnBrowserActivated during
// the switch finds that browser already active and stops there. An index equal to the current one
// returns early, without showing, hiding or emitting.
void MCBDispatcher::SetActiveBrowser(uint64_t index)
{
    if (mActiveIndex.has_value() && *mActiveIndex == index)
    {
        return;
    }
    mActiveIndex = index;
    for (size_t i = 0; i < mBrowsers.size(); ++i)
    {
        IMCBBrowser* browser = mBrowsers[i].getComponent();
        if (browser == nullptr)
        {
            continue;
        }
        if (i == index)
        {
            browser->ShowComponent();
        }
        else
        {
            browser->setVisible(false);
        }
    }
    // Emitted after all browsers have changed their visibility, so a subscriber sees the finished
    // switch. The signal object exists only once CreateSignalOnDemand has been asked for it.
    if (mActiveBrowserChanged != nullptr)
    {
        DeclarativeUI::Signals::EmitCatching(GetName(), "ActiveBrowserChanged",
                                             mActiveBrowserChanged.get(),
                                             static_cast<int32_t>(index));
    }
}

void MCBDispatcher::SetActiveBrowserByName(const std::string& name)
{
    for (size_t i = 0; i < mBrowsers.size(); ++i)
    {
        if (mBrowsers[i] != nullptr && mBrowsers[i]->GetName() == name)
        {
            SetActiveBrowser(i);
        }
    }
}

// Without an active browser the key counts as not handled, so it stays available to other
// components.
bool MCBDispatcher::keyPressed(const juce::KeyPress& key)
{
    IMCBBrowser* browser = GetActiveBrowser();
    return browser != nullptr && browser->keyPressed(key);
}

void MCBDispatcher::UpdateAfterChildrenLoading()
{
    ClearBrowserLinks();
    for (juce::Component* child : getChildren())
    {
        if (auto* browser = dynamic_cast<IMCBBrowser*>(child))
        {
            mBrowsers.emplace_back(browser);
        }
    }
    if (!mDefaultBrowserName.empty())
    {
        SetActiveBrowserByName(mDefaultBrowserName);
    }
    // Set last, so that the first activation reports nothing back.
    for (const auto& browser : mBrowsers)
    {
        browser->SetListener(this);
    }
}

void MCBDispatcher::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // isVisible tells the component's own flag, isShowing also asks whether the parents are on
    // screen; both must hold for the layout to close the dispatcher.
    if (isVisible() && isShowing())
    {
        HideComponent();
    }
}

// The dispatcher becomes visible before its browsers are handled. The active browser is looked up
// once, ahead of the loop; when there is none, the comparison fails for each browser and all of
// them are hidden.
void MCBDispatcher::ShowComponent()
{
    setVisible(true);
    IMCBBrowser* active = GetActiveBrowser();
    for (const auto& browser : mBrowsers)
    {
        if (browser == nullptr)
        {
            continue;
        }
        if (browser.getComponent() == active)
        {
            browser->ShowComponent();
        }
        else
        {
            browser->HideComponent();
        }
    }
}

// Reacts to the first bound parameter only. Its text is searched for as a full path in the tree of
// one browser after the other, in child order, and the first browser that has the entry becomes
// active. Without a match the active browser stays.
void MCBDispatcher::UpdateViewFromModel(int32_t id)
{
    if (mParamList.empty() || id != mParamList.front())
    {
        return;
    }
    for (size_t i = 0; i < mBrowsers.size(); ++i)
    {
        IMCBBrowser* browser = mBrowsers[i].getComponent();
        if (browser == nullptr || mParamList.front() == -1)
        {
            continue;
        }
        std::string text = GetController(mParamList.front()).GetDataAsString();
        // Cuts the text at the first NUL, since the data may be padded with them. Without a NUL,
        // find returns npos and substr keeps the whole text.
        text = text.substr(0, text.find('\0'));
        if (text.empty() || browser->GetRoot() == nullptr)
        {
            continue;
        }
        const MCBTreeNode* found = nullptr;
        for (const auto& child : browser->GetRoot()->GetChildren())
        {
            // The search starts at the children, so the root's own path is not compared.
            found = child != nullptr ? child->FindIf([&text](const MCBTreeNode& node)
                                                     { return node.GetFullPath() == text; })
                                     : nullptr;
            if (found != nullptr)
            {
                break;
            }
        }
        if (found != nullptr)
        {
            SetActiveBrowser(i);
            return;
        }
    }
}

void MCBDispatcher::OnBrowserSignal(IMCBBrowser* browser, const std::string& signal,
                                    const std::string& text)
{
    // Browsers that are not active may also emit while they update; their item texts must not
    // appear under the dispatcher's name.
    if (browser == nullptr || !mActiveIndex.has_value() || *mActiveIndex >= mBrowsers.size() ||
        mBrowsers[*mActiveIndex].getComponent() != browser)
    {
        return;
    }
    std::unique_ptr<TextSignal>* relayed =
        signal == "ItemNameChanged"              ? &mItemNameChanged
        : signal == "ParentItemNameChanged"      ? &mParentItemNameChanged
        : signal == "FirstColumnItemNameChanged" ? &mFirstColumnItemNameChanged
        : signal == "ItemPathChanged"            ? &mItemPathChanged
                                                 : nullptr;
    // An unknown name is logged as an error, while a known signal that nobody has asked for yet is
    // dropped silently below.
    if (relayed == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, "Signal not found for browser ", GetName(), " : ", signal);
        return;
    }
    if (*relayed != nullptr)
    {
        DeclarativeUI::Signals::EmitCatching(GetName(), signal, relayed->get(), text);
    }
}

void MCBDispatcher::OnBrowserActivated(IMCBBrowser* browser)
{
    if (browser == nullptr)
    {
        return;
    }
    const bool active = mActiveIndex.has_value() && *mActiveIndex < mBrowsers.size() &&
                        mBrowsers[*mActiveIndex].getComponent() == browser;
    // The switch goes by name, so browsers that share a component name cannot be told apart here.
    if (!active)
    {
        SetActiveBrowserByName(browser->GetName());
    }
}

void MCBDispatcher::OnBrowserClosing(IMCBBrowser* browser)
{
    // The visibility test makes the close of a browser that is already hidden change nothing, and
    // the close of an inactive one does not take the dispatcher down with it.
    if (browser != nullptr && mActiveIndex.has_value() && *mActiveIndex < mBrowsers.size() &&
        mBrowsers[*mActiveIndex].getComponent() == browser && browser->isVisible())
    {
        HideComponent();
    }
}

void MCBDispatcher::Forward(const std::string& slot)
{
    IMCBBrowser* browser = GetActiveBrowser();
    if (browser == nullptr)
    {
        return;
    }
    DeclarativeUI::RegistryEntry entry;
    if (browser->GetSlot(slot, entry))
    {
        // The cast needs a slot registered as void() in the browser; with another signature
        // any_cast throws. A name that the browser does not offer is ignored.
        boost::any_cast<std::function<void()>>(entry.value)();
    }
}

bool MCBDispatcher::CreateSignalOnDemand(const std::string& name)
{
    std::unique_ptr<TextSignal>* holder =
        name == "ItemNameChanged"              ? &mItemNameChanged
        : name == "ParentItemNameChanged"      ? &mParentItemNameChanged
        : name == "FirstColumnItemNameChanged" ? &mFirstColumnItemNameChanged
        : name == "ItemPathChanged"            ? &mItemPathChanged
                                               : nullptr;
    // Made once: a later lookup of the name keeps the connections made so far.
    if (holder != nullptr)
    {
        if (*holder == nullptr)
        {
            *holder = std::make_unique<TextSignal>();
        }
        RegisterSignal(name, holder->get());
        return true;
    }
    if (name == "ActiveBrowserChanged")
    {
        if (mActiveBrowserChanged == nullptr)
        {
            mActiveBrowserChanged = std::make_unique<IndexSignal>();
        }
        RegisterSignal(name, mActiveBrowserChanged.get());
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool MCBDispatcher::CreateSlotOnDemand(const std::string& name)
{
    for (const char* forwarded : kForwardedSlots)
    {
        if (name == forwarded)
        {
            // The name is captured by value because the slot is called long after this function
            // has returned.
            RegisterSlot<void()>(name, [this, name] { Forward(name); });
            return true;
        }
    }
    if (name == "ChangeActiveBrowserIndex")
    {
        // The index is widened with its sign first: -1 becomes the largest uint64_t, which no
        // browser has, so SetActiveBrowser hides them all and GetActiveBrowser then returns null.
        RegisterSlot<void(int32_t)>(
            name, [this](int32_t index)
            { SetActiveBrowser(static_cast<uint64_t>(static_cast<int64_t>(index))); });
        return true;
    }
    if (name == "ChangeActiveBrowserString")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text)
                                               { SetActiveBrowserByName(text); });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
