#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/containers/Flex.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One "connect" of a dynamic list's "signals": names relative to an element. */
struct DynaListConnection
{
    std::string mSrc;
    std::string mSignal;
    std::string mDest;
    std::string mSlot;
};

/** What a "dynalist" element declares. */
struct DynaListAttributes
{
    enum Display : int32_t
    {
        kVertical = 0,
        kGrid = 1,
    };

    int32_t mDisplay = kVertical;
    /** Pixels at render scale 1. */
    int32_t mPadding = 0;
    std::string mTemplateComp;
    size_t mInitialNbElem = 0;
    /** In document order. */
    std::vector<DynaListConnection> mSignalConnections;
};

/**
 * A container ("dynalist") whose elements are made at run time as deep copies of its template
 * child: every name in element i's tree is the template's with the prefix "i", and the declared
 * connections are made inside each element. The elements stand in a column (the Flex layout,
 * as wide as the list, space around them) or in a grid of template-sized cells, and the list
 * takes the height they need. Slots: "Resize" (int), "EmplaceBack" (), "DeleteBack" ().
 *
 * The number of elements is at most kMaxElements. The elements are owned by the list's child
 * entries; the element list forgets any that leaves them. A grid list never runs the Flex
 * layout (it would undo the grid). @thread message
 */
class DynaList : public DeclarativeUI::Flex, public DynaListAttributes
{
public:
    /** The cap of GUI XML expansions. */
    static constexpr size_t kMaxElements = 4096;

    DynaList(const std::string& name, DynaListAttributes attributes);
    ~DynaList() override;

    /**
     * Reads "template-comp" (required), "padding" (int, 0), "initial-nb-elem" (0 .. 4096, 0),
     * "display" ("grid", anything else vertical), the Flex attributes and the "connect"
     * elements of the "signals" child (each with the required "src", "signal", "dest" and
     * "slot"), with the builder's constants and directives.
     */
    static std::unique_ptr<DynaList> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    /** A copy of a template of a class the list does not know; none here. */
    virtual std::unique_ptr<DeclarativeUI::SmartComponent>
    CreateCustomClone(const DeclarativeUI::SmartComponent& templateComponent,
                      const std::string& name);

    /** Finds and hides the template, then makes the initial elements. Throws
        "<list>: can't find template_comp '<name>'. Must be a direct child of <list>.". */
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** LayoutFrom (0), the drawables' bounds, then "HeightChanged" and "WidthChanged". */
    void LayoutChildren() override;
    bool CreateSlotOnDemand(const std::string& name) override;

    void ReleaseSmartChild(DeclarativeUI::SmartComponent* child) override;
    DeclarativeUI::SmartComponent* TakeSmartChild(const std::string& name) override;
    void DeleteSmartChild(DeclarativeUI::SmartComponent* child) override;
    void DeleteAllSmartChildren() override;

    /** An element's resize lays out from its index, unless a layout runs. */
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /** An element's showing change lays out from its index, unless "ignore-visible-state". */
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component,
                                        bool showing) override;

    /** Deletes elements from the back or appends copies until `count` are left, then lays the
        list out once; a negative count is 0, one above kMaxElements is refused (logged on
        "gui"). */
    void Resize(int64_t count);
    /**
     * Appends a copy of the template, wires its connections and lays out from it. Throws the
     * missing-template text, "<list>: can't find signal src <name>", "<list>: can't find signal
     * dest <name>" and " Bad slot name '<slot>' : Missing parenthesis." (the element stays).
     */
    void EmplaceBack();
    /** Deletes the last element, when there is one, and lays out. */
    void DeleteBack();
    /** Places the elements from that index on and sets the list's height; nothing while a
        layout runs. */
    void LayoutFrom(size_t from);

    /** A deep copy of the component, its children's names prefixed too; the caller owns it. */
    std::unique_ptr<DeclarativeUI::SmartComponent>
    CloneComponent(const DeclarativeUI::SmartComponent& templateComponent,
                   const std::string& prefix);

    const std::vector<DeclarativeUI::SmartComponent*>& GetElements() const { return mElements; }

    DeclarativeUI::SmartComponent* GetTemplate() const { return mTemplate; }

    const std::vector<DynaListConnection>& GetSignalConnections() const
    {
        return mSignalConnections;
    }

    bool IsInLayout() const { return mInLayout; }

    /** The gap in pixels at the current render scale. */
    int32_t GetPad() const;

private:
    /** The list's height, in its parent's entry too (position and width kept). */
    void SetListHeight(int64_t height);
    void ConnectElement(DeclarativeUI::SmartComponent& element, const std::string& prefix);
    /** Drops the component from the element list (and as template). */
    void ForgetChild(const DeclarativeUI::SmartComponent* component);
    /** The element's index, or the element count when it is none. */
    size_t IndexOf(const DeclarativeUI::SmartComponent* component) const;
    void LayoutGrid(size_t from, int32_t pad);

    bool mInLayout = false;
    /** While Resize adds or removes elements: no layout until it has done. */
    bool mBatching = false;
    std::vector<DeclarativeUI::SmartComponent*> mElements;
    DeclarativeUI::SmartComponent* mTemplate = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
