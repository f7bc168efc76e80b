/*
 * Reads the list of editor sizes from XML, checks it against the items of an optional size
 * parameter, and applies one size at a time to the root component. SetResolution is the centre:
 * stepping and screen fitting pick a name and call it, and it updates the parameter, the image
 * folder, the root's size and scale, and then the listeners. The state lives in mResolutions,
 * where the order of mEntries matters: the parameter's items must follow it, and the last entry is
 * the reference for scale and the fallback for size. A parameter id of -1 means that there is no
 * size parameter.
 */
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/buildercore/ResolutionNames.h"
#include "DeclarativeUI/components/RootDisplay.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Utils/XMLUtils.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/ALookAndFeel.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The builder's editor sizes: the "resolutions" section, the current resolution with the root's
// size and scale, the image-size folder and the size parameter.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kGuiCategory = "gui";
constexpr const char* kMismatch = "The resolutions node doesn't match the size parameter: ";

/** A size attribute: a required arithmetic expression, truncated to a 32-bit integer. */
int32_t ReadSize(const char* attribute, const XmlNode* child, const std::string& name,
                 const BasicShared& shared)
{
    const std::string text = ReadRequiredAttribute(attribute, child, nullptr, "");
    const double value =
        std::trunc(ArithmeticExpression::Evaluate(text, shared.GetDoubleConstants()));
    // The range is tested on the double, before the cast: converting an out-of-range or non-finite
    // double to an integer is undefined behaviour.
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
    {
        KESTAVO_THROW("Resolution " + name + ": " + attribute + " (" + text +
                      ") is not a 32-bit integer");
    }
    return static_cast<int32_t>(value);
}

// Gives the position in document order, or entries.size() when the name is unknown; callers must
// allow for that value.
std::size_t IndexOf(const std::vector<ResolutionEntry>& entries, const std::string& name)
{
    const ResolutionEntry* found = ResolutionNames::Find(entries, name);
    return found == nullptr ? entries.size() : static_cast<std::size_t>(found - entries.data());
}

/** Sets and clears the builder's guard and the root's sizing flag around a change. */
class ChangeScope
{
public:
    ChangeScope(bool& guard, IRootView* root)
        : mGuard(guard)
        , mRoot(root)
    {
        mGuard = true;
        if (mRoot != nullptr)
        {
            mRoot->SetSizing(true);
        }
    }

    ~ChangeScope()
    {
        if (mRoot != nullptr)
        {
            mRoot->SetSizing(false);
        }
        mGuard = false;
    }

    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    bool& mGuard;
    IRootView* mRoot;
};
} // namespace

// Each call starts from an empty list, so a rebuild replaces the earlier entries; a null node
// leaves the list empty and counts as success. Errors in sizes or a mismatch with the parameter
// are thrown, not returned.
bool UIBuilder::BuildResolutionsNode(const XmlNode* node)
{
    std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    entries.clear();
    if (node == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag(child->name(), child->name_size());
        if (tag == "xmlfile")
        {
            const std::string fileName =
                mShared.GetRequiredAttribute("filename", child, nullptr, "");
            VisitIncludeRoot(
                fileName,
                [this](const XmlNode* includedRoot)
                {
                    // Constants come first because the sizes of the included section are evaluated
                    // with them. The nested call fills the same mEntries list.
                    BuildConstantsAndMacrosNode(FindChildElement(includedRoot, "constants"), false);
                    BuildResolutionsNode(FindChildElement(includedRoot, "resolutions"));
                    // The look and feel of an included file is built by slot 0 alone.
                    if (mSlotIndex == 0)
                    {
                        BuildLookAndFeelNode(FindChildElement(includedRoot, "lookandfeel"));
                    }
                });
            // An include ends the reading: elements after it in this node are not looked at, and
            // the checks below run on the list that the included file filled.
            break;
        }
        ResolutionEntry entry;
        entry.name = ReadRequiredAttribute("name", child, nullptr, "");
        // Without a path attribute the name doubles as the image folder.
        entry.path = ReadAttributeOrDefault("path", child, nullptr, entry.name);
        entry.width = ReadSize("w", child, entry.name, mShared);
        entry.height = ReadSize("h", child, entry.name, mShared);
        entries.push_back(std::move(entry));
    }
    if (mResolutions.mSizeParameterId == -1)
    {
        return true;
    }
    IParameterController* controller = GetSizeController();
    if (controller == nullptr)
    {
        return true;
    }
    // The last entry's folder is the starting choice, until UpdateImageSizeFolder picks one for
    // the current resolution.
    if (!entries.empty())
    {
        KestavoImageManager::GetInstance().SetSizeFolder(entries.back().path);
    }
    // SetResolution turns an entry's index into a parameter value, so both lists must agree in
    // length, names and order. A mismatch would make the parameter select a different size from
    // the one it displays.
    const std::vector<std::string> items = controller->GetItemNames();
    if (items.size() != entries.size())
    {
        KESTAVO_THROW(std::string(kMismatch) + "The number of resolutions is not the same.");
    }
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] != entries[i].name)
        {
            KESTAVO_THROW(std::string(kMismatch) + "Got \"" + items[i] + "\" in param, \"" +
                          entries[i].name + "\" in resolution node.");
        }
    }
    return true;
}

// Takes the size parameter from a macro's param attribute and starts with the resolution that the
// parameter currently shows. Once a current name is set, further calls change nothing.
void UIBuilder::ReadSizeMacro(const XmlNode* child, const std::string& name)
{
    const XmlAttribute* param = FindAttribute(child, "param");
    if (param == nullptr || !mResolutions.mCurrentName.empty())
    {
        return;
    }
    bool isInternal = false;
    const std::string paramName = mShared.SubstituteConstants(AttributeText(param));
    mResolutions.mSizeParameterId =
        static_cast<int32_t>(mShared.GetParamIdFromName(name, paramName, isInternal));
    if (IParameterController* controller = GetSizeController())
    {
        mResolutions.mCurrentName = controller->GetValueText();
    }
}

// Creates the controller on first use and keeps it in mResolutions, which owns it. The result is
// null while there is no parameter id, or if the creation gave none, so callers test it.
IParameterController* UIBuilder::GetSizeController()
{
    if (mResolutions.mSizeController == nullptr && mResolutions.mSizeParameterId != -1)
    {
        mResolutions.mSizeController =
            CreateParameterController(mResolutions.mSizeParameterId, nullptr, nullptr);
    }
    return mResolutions.mSizeController.get();
}

void UIBuilder::SetResolution(const std::string& name)
{
    // Setting the parameter, resizing the root or telling a listener may lead back here; the guard
    // turns such a nested call into a no-op instead of a loop.
    if (mResolutions.mInChange)
    {
        return;
    }
    const ChangeScope scope(mResolutions.mInChange, dynamic_cast<IRootView*>(mRootComponent));
    const std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    mResolutions.mCurrentName = name;
    const ResolutionEntry* found = ResolutionNames::FindRequested(entries, name);
    // An unknown name still becomes the current name, but the root takes the last entry's size and
    // the parameter, image folder, scale and listeners are left alone.
    if (found == nullptr)
    {
        if (!entries.empty() && mRootComponent != nullptr)
        {
            mRootComponent->SetSize(entries.back().width, entries.back().height);
        }
        return;
    }
    const std::size_t index = static_cast<std::size_t>(found - entries.data());
    if (mSlotIndex == 0 && mResolutions.mSizeParameterId != -1)
    {
        if (IParameterController* controller = GetSizeController())
        {
            const std::size_t count = controller->GetItemCount();
            // Spreads the items evenly over 0 to 1: with 5 items, index 2 gives 2 / 4 = 0.5 and
            // index 4 gives 1. A single item gives 0, which avoids dividing by zero.
            const float target =
                count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
            // An equal value is not written again, so a resolution that the parameter itself asked
            // for does not echo back to it.
            if (controller->GetValue() != target)
            {
                controller->SetValue(target, true);
            }
        }
    }
    // The image folder is switched before the root is resized, and the listeners hear of the
    // change only when both are done.
    UpdateImageSizeFolder();
    UpdateRootCompSize();
    // The loop runs on a copy, so a listener may add or remove listeners in its callback without
    // invalidating the iteration. One removed during the loop is still called this time.
    const std::vector<IResolutionListener*> listeners = mResolutions.mListeners;
    for (IResolutionListener* listener : listeners)
    {
        listener->OnResolutionChanged();
    }
}

// Sizes the root to the current entry and sets the scale relative to the last entry. It needs slot
// 0 and a percent for both names; otherwise size and scale stay as they are.
void UIBuilder::UpdateRootCompSize()
{
    const std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    const ResolutionEntry* entry = ResolutionNames::Find(entries, mResolutions.mCurrentName);
    if (entry == nullptr)
    {
        return;
    }
    const std::optional<int32_t> current = ResolutionNames::GetCurrentPercent(entry->name);
    if (!current || mSlotIndex != 0)
    {
        return;
    }
    const std::optional<int32_t> last = ResolutionNames::GetCurrentPercent(entries.back().name);
    if (!last || *last == 0)
    {
        return;
    }
    // With a current percent of 50 and a last percent of 200 the ratio is 0.25. It is stored even
    // when there is no root component yet.
    mResolutions.mScaleRatio = static_cast<float>(*current) / static_cast<float>(*last);
    if (mRootComponent == nullptr)
    {
        return;
    }
    if (GLRenderContext* context = mRootComponent->FindRenderContext())
    {
        context->SetRenderScale(mResolutions.mScaleRatio);
    }
    mRootComponent->SetSize(entry->width, entry->height);
    ALookAndFeel::GetInstance().SetScale(mResolutions.mScaleRatio);
}

// Picks the first folder, in entry order, whose number is large enough for the display's pixel
// density, so images are scaled down rather than up where possible. It needs a root component that
// lies on a known display.
void UIBuilder::UpdateImageSizeFolder()
{
    const std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    const ResolutionEntry* entry = ResolutionNames::Find(entries, mResolutions.mCurrentName);
    if (entry == nullptr || mRootComponent == nullptr)
    {
        return;
    }
    const std::optional<int32_t> current = ResolutionNames::GetCurrentPercent(entry->name);
    if (!current)
    {
        return;
    }
    const std::optional<RootDisplay> display =
        RootDisplays::FindDisplay(mRootComponent->getScreenPosition());
    if (!display)
    {
        return;
    }
    const float scale = static_cast<float>(display->scale);
    // When no folder is large enough the last entry is used. The entries are therefore expected to
    // run from small to large.
    const ResolutionEntry* chosen = &entries.back();
    for (const ResolutionEntry& candidate : entries)
    {
        const std::optional<int32_t> number = ResolutionNames::GetNumber(candidate.path);
        if (!number)
        {
            CLog::Log(kGuiCategory, LogLevel::Error, "[UpdateImageSizeFolder] Resolution path ",
                      candidate.path, " Invalid name, should be of type 90% ");
            continue;
        }
        // On a display with scale 2 and a current percent of 100, a folder numbered 100 gives 50
        // and is passed over, while one numbered 200 gives 100 and is chosen.
        if ((1.0f / scale) * static_cast<float>(*number) >= static_cast<float>(*current))
        {
            chosen = &candidate;
            break;
        }
    }
    // With switching off, the search still runs and can log bad paths, but the folder is not
    // changed.
    if (mResolutions.mImageSizeSwitching)
    {
        KestavoImageManager::GetInstance().SetSizeFolder(chosen->path);
    }
}

bool UIBuilder::SelectNextResolution()
{
    const std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    const std::size_t index = IndexOf(entries, mResolutions.mCurrentName);
    // The empty test comes first because size() - 1 would wrap around on an empty list. An unknown
    // current name has index size() and also ends here.
    if (entries.empty() || index >= entries.size() - 1)
    {
        return false;
    }
    SetResolution(entries[index + 1].name);
    return true;
}

bool UIBuilder::SelectPreviousResolution()
{
    const std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    const std::size_t index = IndexOf(entries, mResolutions.mCurrentName);
    // Index 0 covers both the first entry and an empty list. An unknown current name has index
    // size(), so the step goes to the last entry.
    if (index < 1)
    {
        return false;
    }
    SetResolution(entries[index - 1].name);
    return true;
}

void UIBuilder::FitResolutionToScreen(int32_t width, int32_t height, float scale)
{
    const std::vector<ResolutionEntry>& entries = mResolutions.mEntries;
    if (entries.empty())
    {
        return;
    }
    // The size already chosen by the parameter is kept if it is strictly smaller than the screen
    // both ways; only otherwise is another one searched.
    if (mResolutions.mSizeParameterId != -1)
    {
        if (IParameterController* controller = GetSizeController())
        {
            const std::size_t index = controller->GetItemIndex();
            if (index < entries.size() && entries[index].width < width &&
                entries[index].height < height)
            {
                SetResolution(entries[index].name);
                return;
            }
        }
    }
    // The first entry is the fallback when nothing fits. The loop does not stop at a match, so the
    // last fitting entry in document order wins.
    std::string chosen = entries.front().name;
    for (const ResolutionEntry& entry : entries)
    {
        if (static_cast<float>(entry.width) < static_cast<float>(width) * scale &&
            entry.height < height)
        {
            chosen = entry.name;
        }
    }
    SetResolution(chosen);
}

// The listener is not owned: it has to remove itself before it is destroyed. Adding it twice means
// two calls per change.
void UIBuilder::AddResolutionListener(IResolutionListener* listener)
{
    if (listener != nullptr)
    {
        mResolutions.mListeners.push_back(listener);
    }
}

void UIBuilder::RemoveResolutionListener(IResolutionListener* listener)
{
    std::vector<IResolutionListener*>& listeners = mResolutions.mListeners;
    // Removes every occurrence of the listener, so one call undoes repeated additions; an unknown
    // listener is ignored.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
