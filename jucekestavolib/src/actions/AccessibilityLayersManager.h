#pragma once

#include "DeclarativeUI/builder/IAccessibilityLayers.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "actions/AccessibilityLayer.h"
#include "actions/AccessibilityShortcuts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace juce
{
class KeyPress;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
/**
 * The accessibility layers of one GUI. While the actions section is read it collects the
 * "accessibilitylayer" declarations, gives the declared widgets their accessibility texts and
 * keeps their shortcuts; once the GUI is loaded it builds the layers that hang under "Main
 * Layer" (and those nested anywhere), registers them as actions under their names, links them
 * to their parents and refuses cycles among them. It answers the Tab search and the shortcut
 * keys of the layers' widgets.
 *
 * XML, inside the actions section:
 *   <accessibilitylayer title="Main Layer" keep-focus="false">
 *     <smartcomponent title="Cutoff" name="Cutoff" description=".." help=".." shortcut="Ctrl+k"/>
 *     <accessibilitylayer title="Effects"/>
 *   </accessibilitylayer>
 * A layer declared at top level keeps its content when a nested element names it by title only.
 * @thread message
 */
class AccessibilityLayersManager : public DeclarativeUI::IAccessibilityLayers
{
public:
    struct Declaration
    {
        std::string mName;
        std::vector<std::string> mComponentTitles;
        std::string mParentName;
        int32_t mIndex = 0;
        bool mKeepFocus = false;
    };

    AccessibilityLayersManager();
    ~AccessibilityLayersManager() override;

    AccessibilityLayersManager(const AccessibilityLayersManager&) = delete;
    AccessibilityLayersManager& operator=(const AccessibilityLayersManager&) = delete;

    /**
     * Reads one layer element and, recursively, its nested layers. Throws "Attribute (title)
     * required not defined" for a widget or nested layer without title,
     * "[AccessibilityLayersManager] Unknown node " + tag + " " for another element and
     * "[AccessibilityLayersManager] The shortcut " + text + " is already used " for a shortcut kept
     * already.
     */
    void AddDeclaration(const XmlNode* element, const std::string& name,
                        DeclarativeUI::SShared& shared, const std::string& parentName,
                        int32_t index) override;

    /**
     * Builds the layers. Throws "[AccessibilityLayersManager] The name " + name + " is already
     * taken by an other layer " for a second build of a name, "[AccessibilityLayersManager]
     * Cycle in the parents of layer " + name when parents lead back to a layer, and the layers'
     * own texts for widgets that are missing or listed twice.
     */
    void BuildLayers(DeclarativeUI::SShared& shared) override;

    /** The first (last) widget of the main layer's walk order; null without main layer or
        widgets. */
    DeclarativeUI::SmartComponent* GetFirstOrLastFocusable(bool first) const override;

    std::vector<std::string> GetRegisteredNames() const override;

    /**
     * The widget Tab (forward) or Shift+Tab reaches from component: the next in its layer's walk
     * order that is visible, showing, enabled, not ignored by accessibility and wants the focus.
     * Null when the component is in no layer, or once every widget has been tried. Widgets inside
     * `excluded` (a widget being deleted) never qualify.
     */
    DeclarativeUI::SmartComponent*
    FindNextFocusable(DeclarativeUI::SmartComponent* component, bool forward,
                      const DeclarativeUI::SmartComponent* excluded = nullptr);

    /** Whether a widget can take the focus now (the qualification of FindNextFocusable). */
    static bool IsFocusable(const DeclarativeUI::SmartComponent& component);

    /** The widget whose shortcut the key press is (as ShortcutToString writes it); null when
        none. */
    DeclarativeUI::SmartComponent* FindShortcut(const juce::KeyPress& key) const;

    /** The walk's position at the first (last) widget of the main layer's order. */
    AccessibilityLayer::Position GetFirstOrLastPosition(bool first) const;

    const std::map<std::string, Declaration>& GetDeclarations() const { return mDeclarations; }

    /** Kept under NormalizeShortcut of their texts. */
    const std::unordered_map<std::string, ShortcutEntry>& GetShortcuts() const
    {
        return mShortcuts;
    }

    /** Null when the layer was not built. */
    AccessibilityLayer* FindLayer(const std::string& name) const;

    AccessibilityLayer* GetMainLayer() const { return mMainLayer; }

private:
    // Forgets the shortcuts of deleted widgets.
    class ShortcutWatcher : public DeclarativeUI::ISmartComponentListener
    {
    public:
        explicit ShortcutWatcher(AccessibilityLayersManager& manager);
        void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    private:
        AccessibilityLayersManager& mManager;
    };

    void ReadComponent(const XmlNode* element, DeclarativeUI::SShared& shared,
                       Declaration& declaration);
    void CheckParentCycles() const;
    size_t CountComponents() const;

    std::map<std::string, std::unique_ptr<AccessibilityLayer>> mLayers;
    std::map<std::string, Declaration> mDeclarations;
    AccessibilityLayer* mMainLayer = nullptr;
    std::string mMainLayerName{kMainLayerName};
    std::unordered_map<std::string, ShortcutEntry> mShortcuts;
    std::vector<std::string> mRegisteredNames;
    ShortcutWatcher mShortcutWatcher;
};
} // namespace Kestavo::JuceKestavoLib
