#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/ActionSlot.h"
#include "actions/IActionController.h"

#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
// Reads an instrument's actions file ("<instrument>_actions.xml") into one processor slot: the
// constants, then every action element in document order through the preprocessing walk (arrays
// refused), each created by the factory of its tag and kept in the container of its kind.
// "xmlfile_actions" includes another actions file at its place (looked up beside the including
// file, then beside the main file; each file read once per read; cycles and includes deeper than
// 16 refused). The slot-owning controller calls it while it initialises (slot 0) and whenever it
// loads an instrument into slot 1 or 2. @thread message
class ActionsFileReader
{
public:
    explicit ActionsFileReader(IActionController& controller);
    virtual ~ActionsFileReader() = default;

    ActionsFileReader(const ActionsFileReader&) = delete;
    ActionsFileReader& operator=(const ActionsFileReader&) = delete;

    // The folder the build context names as the resources folder.
    void SetResourcesFolder(std::string folder) { mResourcesFolder = std::move(folder); }

    // instrumentName + "_actions.xml" in the resource search paths; empty when none has it.
    static std::string FindActionsFile(const std::string& instrumentName);

    // Reads one slot's file. Slots 1 and 2 lose their previous actions first (not their engine
    // cache nor their limiter). Every error is logged ("[XML] Error on parse file " + path +
    // " : " + text, category "description") and thrown on; actions created before it stay.
    void ReadActionsFile(const ActionSlotContext& slot, const std::string& path);

protected:
    // Walks the root's children and creates each element's action (the main file and every
    // included file).
    virtual void BuildActions(const ActionSlotContext& slot, const XmlNode* root, SShared& shared,
                              ActionIncludeState& includes);

    // The action of a tag this reader does not know; null refuses the element with
    // "Unknown action: " + tag.
    virtual std::unique_ptr<IParamAction> CreateCustomAction(const XmlNode* element,
                                                             const ActionSlotContext& slot,
                                                             SShared& shared,
                                                             const ParamIdResolver& resolver);

    IActionController& GetController() { return mController; }

private:
    void CreateAction(const XmlNode* element, const ActionSlotContext& slot, SShared& shared,
                      ActionIncludeState& includes);
    void ReadInclude(const XmlNode* element, const ActionSlotContext& slot, SShared& shared,
                     ActionIncludeState& includes);

    IActionController& mController;
    std::string mResourcesFolder;
};
} // namespace Kestavo::ZuzevuvEda
