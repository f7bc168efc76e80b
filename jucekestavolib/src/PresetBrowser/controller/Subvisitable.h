#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class Button;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
class SmartFilledController;

/**
 * A node of the tree a hardware controller browses the filters through: the root's children are
 * the filter categories, a category lists its filter's items, a chosen item is a leaf. Owns its
 * children; the controller and the button belong to others.
 *
 * Kinds: 0 "Instruments", 1 "Types", 2 subtypes of a chosen type, 3 "Sound Banks",
 * 4 "Characteristics", 5 a chosen item (leaf), 6 "My Favorites", 7 "Liked Sounds", 8 a tag,
 * 9 "My Playlists", 10 a playlist, 11 "Artists".
 * @thread message
 */
class Subvisitable
{
public:
    Subvisitable(std::string name, std::int32_t kind, SmartFilledController* controller,
                 juce::Button* button, Subvisitable* parent);

    Subvisitable(const Subvisitable&) = delete;
    Subvisitable& operator=(const Subvisitable&) = delete;

    /** Appends a new child (selected index 0, reset on open, no auto-open) and gives it. */
    Subvisitable* AddChild(const std::string& name, std::int32_t kind,
                           SmartFilledController* controller, juce::Button* button);

    /** Makes this node list its controller's items (with the auto-open value: 1 opens and
        applies a lone item, 2 opens when there is at most one, without applying) and appends the
        unnamed child that stands for the item chosen here. */
    Subvisitable* AddItemsChild(std::int32_t kind, std::int32_t autoOpen,
                                SmartFilledController* controller, juce::Button* button);

    /** The first child of that name and kind, else a new one without controller and button. */
    Subvisitable* FindOrAddChild(const std::string& name, std::int32_t kind);

    /** Deletes every child; the node no longer lists controller items. */
    void ClearChildren();

    std::string mName;
    /** The filter whose items the node lists or whose selection it sets; may be null. */
    SmartFilledController* mController = nullptr;
    /** Null for the root. */
    Subvisitable* mParent = nullptr;
    std::vector<std::unique_ptr<Subvisitable>> mChildren;
    std::int32_t mKind = 0;
    /** The node's button in the browser view; may be null. */
    juce::Button* mButton = nullptr;
    /** -1: none. */
    std::int32_t mSelectedIndex = 0;
    /** The entries are the controller's available items; mChildren holds the chosen-item child. */
    bool mListsControllerItems = false;
    /** Entering the node selects its first entry. */
    bool mResetOnOpen = true;
    /** The pseudo entry "Back" is selected. */
    bool mBackSelected = false;
    std::int32_t mAutoOpen = 0;
};
} // namespace Kestavo::JuceKestavoLib
