/*
 * Turns a GUI description in XML into a tree of components and reports success as a bool, leaving
 * the text of a missing file or an exception in mErrorText. BuildUI stores the paths, registers
 * resource folders and hands over to BuildUIFromXML, which reads the sections in a fixed order:
 * constants ahead of resolutions, styles, shared components and templates, then the components,
 * then the actions. mShared carries constants, styles and the component registry from step to
 * step, while mIncludes holds the file being read. Once the tree stands, RunAfterLoadPhases runs
 * the late initialisation and LogLoadingTimes reports the gathered times.
 */
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/buildercore/UsedComponentsFile.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "graphics/KestavoImageManager.h"
#include "math/ArithmeticExpression.h"
#include "performance/ScopedTimer.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Works on the path text without touching the disk: "/a/b/gui.xml" gives "/a/b", and a bare file
// name gives an empty string.
std::string ParentFolder(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// Shortens a path for error messages. It uses a throwaway IncludeLoader with an empty main file,
// so the builder's own mIncludes keeps its state.
std::string Relative(const std::string& path, const std::string& folder)
{
    IncludeLoader relative;
    relative.SetMainFile({}, folder);
    return relative.MakeRelative(path);
}

// Skips what may stand before the root element, such as an XML declaration or a comment. Returns
// null when the document holds no element at all, which the caller has to check.
const XmlNode* FirstElement(const XmlDocument& document)
{
    XmlNode* node = document.mFirstNode;
    while (node != nullptr && node->type() != rapidxml::node_element)
    {
        node = node->next_sibling();
    }
    return node;
}
} // namespace

// Exceptions do not leave the parsing part: they become an mErrorText and a false result. The used
// components file and the release of the build documents come after that part, so they also run
// when the file is missing or the build failed. The inner block ends the timer before the return.
bool UIBuilder::BuildUI(const std::string& guiPath, const std::string& instrumentName,
                        const std::string& alternateFile, bool registerResourceFolders,
                        const XmlNode* componentsNode)
{
    bool result = false;
    {
        const Performance::ScopedTimer timer("UIBuilder::BuildUI", mPerformanceRecorder,
                                             LogLevel::Notice);
        mGuiPath = guiPath;
        mInstrumentName = instrumentName;
        // Opening the stream is the existence test, so a file that exists but can't be read is
        // reported as not existing too.
        if (!std::ifstream(guiPath, std::ios::binary).is_open())
        {
            mErrorText = "[XML] File not existing " + guiPath;
            CLog::Log(kGui, LogLevel::Error, __func__, " : ", mErrorText);
        }
        else
        {
            CLog::Log(kGui, LogLevel::Notice, "[XML] Parse file ", guiPath);
            try
            {
                if (registerResourceFolders)
                {
                    Resources& resources = Resources::GetInstance();
                    if (!instrumentName.empty())
                    {
                        // With guiPath "/a/b/c/Inst/resources/gui.xml" and instrument "Inst", base
                        // is "/a/b/c" and second is "/a/b/c/Inst/resources". The folder holding
                        // base is "/a/b", which is not named "data", so first becomes
                        // "/a/Inst/resources". Had that folder been "/a/data", first would equal
                        // second.
                        const std::string base = ParentFolder(ParentFolder(ParentFolder(guiPath)));
                        const std::string second = base + "/" + instrumentName + "/resources";
                        const std::filesystem::path containing =
                            std::filesystem::path(base).parent_path();
                        const std::string first = containing.filename() == "data"
                                                      ? second
                                                      : containing.parent_path().string() + "/" +
                                                            instrumentName + "/resources";
                        CLog::Log("init", LogLevel::Notice,
                                  "[BuildUI Slot] Calvenor : instrument_resources_path : ", first);
                        resources.AddNewResourcesPath(first);
                        resources.AddNewResourcesPath(second);
                    }
                    else
                    {
                        resources.AddNewResourcesPath(ParentFolder(guiPath));
                    }
                }
                PreBuild();
                // An alternate file replaces the document that is parsed, but mGuiPath keeps
                // guiPath, so includes still get guiPath as their main file. The componentsNode
                // argument is not used in that case: null is passed, and the components come from
                // the alternate file itself.
                result = alternateFile.empty() ? BuildUIFromXML(guiPath, componentsNode)
                                               : UIBuilder::BuildUIFromXML(alternateFile, nullptr);
            }
            catch (const std::exception& error)
            {
                mErrorText = std::string("[XML] Error on parse file ") + error.what();
                CLog::Log(kGui, LogLevel::Error, mErrorText);
                result = false;
            }
            catch (...)
            {
                mErrorText = "[XML] Error on parse file " + guiPath;
                CLog::Log(kGui, LogLevel::Error, mErrorText);
                result = false;
            }
        }
        WriteUsedComponentsFile();
        ReleaseBuildDocuments();
    }
    return result;
}

// A non-null componentsNode is built in place of the document's own components section, and the
// actions and the message manager are then left out. The other sections are read from filePath
// either way. Errors thrown during the build end here as a false result.
bool UIBuilder::BuildUIFromXML(const std::string& filePath, const XmlNode* componentsNode)
{
    mIncludes.SetCurrentFile(filePath);
    mIncludes.SetMainFile(mGuiPath, mShared.GetResourcesFolder());
    // The document and its includes share one expansion total.
    mShared.ResetExpansionCount();
    // Declared outside the try block so that the nodes stay valid for everything built inside it.
    // The node pointers used below point into this document.
    std::unique_ptr<XmlDocument> document;
    bool result = true;
    try
    {
        const XmlNode* root = nullptr;
        // A failed parse, a null document and a document without elements all leave root null and
        // end in the same exception.
        if (ParseXmlDocumentFile(filePath, document) && document != nullptr)
        {
            root = FirstElement(*document);
        }
        if (root == nullptr)
        {
            CLog::Log(kGui, LogLevel::Error, " Error on opening XML document ", mGuiPath);
            KESTAVO_THROW("Node (rootnode) required not defined ");
        }
        mShared.SetSyntaxVersion(
            GetIntAttributeInRange("syntax_version", root, nullptr, 1, 2147483647));
        SelectSkin(root);
        // Passing true adds the built-in constants before the document's own, so the document's
        // constants can refer to them. The sections below are read with these constants in place.
        BuildConstantsAndMacrosNode(FindChildElement(root, "constants"), true);
        if (mSlotIndex == 0)
        {
            // The call stands on the left of && on purpose: the section is still built when an
            // earlier one has already returned false. Written the other way round, one failure
            // would skip the sections after it.
            result = BuildLookAndFeelNode(FindChildElement(root, "lookandfeel")) && result;
        }
        result = BuildResolutionsNode(FindChildElement(root, "resolutions")) && result;
        result = BuildPredefinedStylesNode(FindChildElement(root, "predefined-styles")) && result;
        result = BuildSharedComponentsNode(FindChildElement(root, "sharedcomponents")) && result;
        if (const XmlNode* templates = FindChildElement(root, "templates"))
        {
            BuildTemplatesNode(templates);
        }
        {
            const Performance::ScopedTimer timer("BuildComponentsNode", mPerformanceRecorder,
                                                 LogLevel::Info);
            const XmlNode* components =
                componentsNode != nullptr ? componentsNode : FindChildElement(root, "components");
            if (components == nullptr)
            {
                KESTAVO_THROW("Node (components) required not defined ");
            }
            // A root component without a parent takes PW and PH from its own size. A dimension of
            // 0 is left out, so the constant keeps the value it had. This comes before the
            // attributes of the components node are applied to the root.
            if (mRootComponent->getParentComponent() == nullptr)
            {
                if (mRootComponent->getWidth() != 0)
                {
                    mShared.SetDoubleConstant("PW", mRootComponent->getWidth());
                }
                if (mRootComponent->getHeight() != 0)
                {
                    mShared.SetDoubleConstant("PH", mRootComponent->getHeight());
                }
            }
            if (components->first_attribute() != nullptr)
            {
                ApplyComponentAttributes(*mRootComponent, components);
            }
            // The name is copied as text before the children are built and applied once they
            // exist. Without the attribute the name is empty, and ApplyOpenGLBackground is still
            // called.
            const XmlAttribute* background = GetAttributeFromNodeOrStyle(
                "opengl-bg", components, mShared.GetPredefinedStyle(components));
            const std::string backgroundName =
                background != nullptr ? AttributeText(background) : std::string();
            result = BuildChildrenNodes(components, *mRootComponent, 0) && result;
            ApplyOpenGLBackground(backgroundName);
        }
        if (componentsNode == nullptr)
        {
            if (const XmlNode* actions = FindChildElement(root, "actions"))
            {
                result = BuildActionsNode(actions, mRootComponent) && result;
            }
            PlaceMessageManager();
        }
        // Reached when a section returned false as well; an exception, in contrast, jumps past
        // these phases to the handlers below.
        RunAfterLoadPhases();
        LogLoadingTimes();
        CLog::Log("timing", LogLevel::Info, "[XML] Parse file OK. (",
                  mShared.GetComponents().size(), " Components)");
    }
    catch (const std::exception& error)
    {
        const std::string message = error.what();
        // rapidxml raises this text when a '<' is not followed by a name, as with a stray closing
        // tag after the elements have all been closed. The extra log line gives the reader that
        // hint before the general message.
        if (message.find("expected element name") != std::string::npos)
        {
            CLog::Log(kGui, LogLevel::Error,
                      " Error parsing the XML document, you might have too many closing "
                      "brackets ",
                      mGuiPath);
        }
        // Uses the current file of mIncludes, not mGuiPath. It must be read before the current
        // file is cleared at the end of the method.
        mErrorText = "[XML] Error on parse file " +
                     Relative(mIncludes.GetCurrentFile(), mShared.GetResourcesFolder()) + " : " +
                     message;
        CLog::Log(kGui, LogLevel::Error, mErrorText);
        result = false;
    }
    catch (...)
    {
        mErrorText = "[XML] Error on parse file " +
                     Relative(mIncludes.GetCurrentFile(), mShared.GetResourcesFolder());
        CLog::Log(kGui, LogLevel::Error, mErrorText);
        result = false;
    }
    // From here on node pointers into the document, root among them, are dangling.
    document.reset();
    mIncludes.SetCurrentFile({});
    return result;
}

// Runs two passes over the components, with the actions, the accessibility layers and the browser
// widgets in between. A component thus gets InitAsynchronouslyAtTheEnd after the first pass has
// gone through the whole list. Components created during the passes are not visited, since the
// names are collected at the start.
void UIBuilder::RunAfterLoadPhases()
{
    // Names, not pointers: a phase may delete components, whose entries then read as empty.
    std::vector<std::string> names;
    names.reserve(mShared.GetComponents().size());
    for (const auto& [name, component] : mShared.GetComponents())
    {
        names.push_back(name);
    }
    {
        const Performance::ScopedTimer timer("InitAfterAllGUILoaded", mPerformanceRecorder,
                                             LogLevel::Info);
        for (const std::string& name : names)
        {
            // Looked up afresh in each pass, because a component that was there for the first may
            // be gone by the second.
            if (SmartComponent* component = mShared.FindComponent(name))
            {
                component->InitAfterAllGUILoaded(mShared);
            }
        }
        for (const auto& [name, action] : mActions)
        {
            action->onAllGUILoaded();
        }
        mAccessibilityLayers->BuildLayers(mShared);
        LookUpBrowserWidgets();
    }
    {
        const Performance::ScopedTimer timer(
            "InitAsynchronouslyAtTheEnd (not asynchronous for now)", mPerformanceRecorder,
            LogLevel::Info);
        for (const std::string& name : names)
        {
            if (SmartComponent* component = mShared.FindComponent(name))
            {
                component->InitAsynchronouslyAtTheEnd();
            }
        }
    }
}

// Times are kept in microseconds and cut to whole milliseconds when printed. Two tags of 900 each
// are logged as 0 ms, while their sum of 1800 gives 1 ms in the total line. That total covers
// components and actions; constants and images have their own lines.
void UIBuilder::LogLoadingTimes()
{
    uint32_t total = 0;
    for (const auto* timing : {&mComponentTiming, &mActionTiming})
    {
        for (const auto& [tag, microseconds] : *timing)
        {
            CLog::Log("timing", LogLevel::Debug, "[", tag,
                      "] BuildUI Loading time : ", microseconds / 1000, " ms.");
            total += microseconds;
        }
    }
    CLog::Log("timing", LogLevel::Info,
              "[CONSTANTS] BuildUI Loading time : ", mConstantsTime / 1000, " ms.");
    CLog::Log("timing", LogLevel::Info,
              "[COMPONENTS+ACTIONS] BuildUI Loading time : ", total / 1000, " ms.");
    const int32_t images = KestavoImageManager::GetInstance().GetTotalLoadMicroseconds();
    CLog::Log("timing", LogLevel::Info, "[IMAGES] BuildUI Loading time : ", images / 1000, " ms.");
}

void UIBuilder::AddTiming(std::map<std::string, uint32_t>& timing, const std::string& tag,
                          int64_t ticks)
{
    // Ten ticks make one microsecond, so a tick is 100 ns, and the remainder is dropped on each
    // call: 25 ticks add 2. A tag seen for the first time starts from 0.
    timing[tag] += static_cast<uint32_t>(ticks / 10);
}

void UIBuilder::WriteUsedComponentsFile()
{
    if (!mShared.IsRecordingUsedComponents())
    {
        return;
    }
    const std::string folder = Resources::GetInstance().GetUserDataFolder();
    if (folder.empty())
    {
        CLog::Log(kGui, LogLevel::Error,
                  "[XML] No user data folder for the used components file of ", mGuiPath);
        return;
    }
    // The namespace has to be spelled out: inside this method the plain name finds the member
    // function, which hides the free function of the same name.
    DeclarativeUI::WriteUsedComponentsFile(folder, mGuiPath, mShared.GetUsedComponents());
}

// Puts these names back to 0 so that values measured for an earlier component do not linger in
// them. BuildChildrenNodes fills most of them again from real sizes and positions.
void UIBuilder::ResetPositionConstants()
{
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
    {
        mShared.SetDoubleConstant(name, 0.0);
    }
}

void UIBuilder::AddBuiltInConstants()
{
    ResetPositionConstants();
    // Both counts are set just for the main slot, and just when the preset manager returns a list.
    // In other cases this method leaves the two names alone.
    if (mSlotIndex == 0 && mPresetManager != nullptr)
    {
        if (const auto instruments = mPresetManager->GetInstrumentList())
        {
            mShared.SetDoubleConstant("INSTRUMENTS_NB",
                                      static_cast<double>(instruments->size()) + 1);
            double variations = 0;
            for (const int32_t id : *instruments)
            {
                const InstrumentVariation* entry = InstrumentVariationTable::Find(id);
                // An instrument without a table entry, or with no variation names, counts as one
                // variation. For two instruments, one with 3 names and one with none,
                // VARIATIONS_NB is 4 and INSTRUMENTS_NB is 3.
                variations += entry != nullptr && !entry->variationNames.empty()
                                  ? static_cast<double>(entry->variationNames.size())
                                  : 1.0;
            }
            mShared.SetDoubleConstant("VARIATIONS_NB", variations);
        }
    }
    mShared.SetDoubleConstant("__HOSTED__", mShared.IsHosted() ? 1.0 : 0.0);
    mShared.SetDoubleConstant("STORE_ENABLED", IsStoreEnabled() ? 1.0 : 0.0);
    mShared.SetDoubleConstant(
        "SOUND_DESIGN_MODE",
        mPresetManager != nullptr && mPresetManager->IsSoundDesignMode() ? 1.0 : 0.0);
    std::string productName;
    GetProductName(productName);
    // The last argument is the ignore-if-exists flag, so a PRODUCT_NAME that is already there is
    // kept.
    mShared.AddStringConstant("PRODUCT_NAME", productName, true);
}

// A null node is allowed, since the section is optional; the built-ins are added even then.
// Includes pass false, because running AddBuiltInConstants again in the middle of a build would
// set the position constants back to 0.
bool UIBuilder::BuildConstantsAndMacrosNode(const XmlNode* node, bool withBuiltIns)
{
    const auto start = std::chrono::steady_clock::now();
    bool result = true;
    if (withBuiltIns)
    {
        AddBuiltInConstants();
    }
    if (node != nullptr)
    {
        // The callback gets result by reference, so one unknown tag turns the return value false
        // while the remaining children are still read.
        BuildArrayNodesWithCallback(
            node, mShared, [&](const XmlNode* child) { ReadConstantsChild(child, result); }, 0);
    }
    mConstantsTime += static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
    return result;
}

void UIBuilder::ReadConstantsChild(const XmlNode* child, bool& result)
{
    const std::string tag(child->name(), child->name_size());
    // An include needs no name and is handled before the checks below. Its own constants section
    // may hold further includes, which come back through this method. Constants are read before
    // the other sections of the included file, and its look and feel is left to the main slot.
    if (tag == "xmlfile")
    {
        const std::string fileName = mShared.GetRequiredAttribute("filename", child, nullptr, "");
        VisitIncludeRoot(
            fileName,
            [this](const XmlNode* includedRoot)
            {
                BuildConstantsAndMacrosNode(FindChildElement(includedRoot, "constants"), false);
                BuildResolutionsNode(FindChildElement(includedRoot, "resolutions"));
                if (mSlotIndex == 0)
                {
                    BuildLookAndFeelNode(FindChildElement(includedRoot, "lookandfeel"));
                }
            });
        return;
    }
    const std::string name = ReadRequiredAttribute("name", child, nullptr, "");
    // Refuses "-A", "2X" and an empty name, while "A2" passes. The test for empty comes first
    // because front() needs at least one character.
    if (name.empty() || name.front() == '-' || (name.front() >= '0' && name.front() <= '9'))
    {
        KESTAVO_THROW("Constants can't begin with a '-' or a number: " + name);
    }
    const XmlAttribute* param = FindAttribute(child, "param");
    const XmlAttribute* ignore = FindAttribute(child, "ignore-if-exists");
    // The attribute counts when its text is exactly "1"; "true" is the same as leaving it out.
    const bool ignoreIfExists =
        name == "__SKIN__" || (ignore != nullptr && AttributeText(ignore) == "1");

    // The value child at the index of a discrete parameter's current item.
    const auto parameterValue = [&]() -> std::string
    {
        // Must be called only when param is not null, since its text is read without a check. The
        // callers below test that first.
        bool isInternal = false;
        const std::string paramName = mShared.SubstituteConstants(AttributeText(param));
        const uint32_t id = mShared.GetParamIdFromName(name, paramName, isInternal);
        std::unique_ptr<IParameterController> controller = CreateParameterController(id);
        if (controller == nullptr)
        {
            KESTAVO_THROW("Param id not found " + paramName);
        }
        const size_t index = controller->GetItemIndex();
        size_t count = 0;
        std::string chosen;
        // The loop goes on after the match because the total is checked afterwards. With item
        // index 1 and the values 10, 20 and 30, chosen is "20", and the parameter must then have 3
        // items or the build stops. Text and comment nodes between the values are not counted.
        for (const XmlNode* valueNode = child->first_node(); valueNode != nullptr;
             valueNode = valueNode->next_sibling())
        {
            if (valueNode->type() != rapidxml::node_element)
            {
                continue;
            }
            const std::string text = ReadRequiredAttribute("val", valueNode, nullptr, "");
            if (count == index)
            {
                chosen = text;
            }
            ++count;
        }
        if (count != controller->GetItemCount())
        {
            KESTAVO_THROW("Number of values node of constant " + name +
                          " doesn't match with nb of discrete values of param " +
                          controller->GetName() + " : " + std::to_string(count) + " vs " +
                          std::to_string(controller->GetItemCount()) + " ");
        }
        return chosen;
    };

    if (tag == "double")
    {
        const std::string text = param != nullptr
                                     ? parameterValue()
                                     : ReadRequiredAttribute("value", child, nullptr, "");
        // The expression sees the double constants known at this moment, so a constant has to be
        // defined before the ones that use it.
        mShared.AddDoubleConstant(
            name, ArithmeticExpression::Evaluate(text, mShared.GetDoubleConstants()),
            ignoreIfExists);
    }
    else if (tag == "color")
    {
        const std::string text = ReadRequiredAttribute("value", child, nullptr, "");
        mShared.AddColorConstant(name, mShared.ParseColour(text), ignoreIfExists);
    }
    else if (tag == "string")
    {
        constexpr std::string_view kBlockIndex = "BLOCK_IDX";
        // With braced constants just the exact name is reserved. Without them an overlap in either
        // direction is refused: "MY_BLOCK_IDX_2" contains the reserved name, and "IDX" is
        // contained in it.
        if (mShared.UsesBracedConstants())
        {
            if (name == kBlockIndex)
            {
                KESTAVO_THROW("Constant BLOCK_IDX is reserved by ParamBlockSelector.");
            }
        }
        else if (name.find(kBlockIndex) != std::string::npos ||
                 std::string_view(kBlockIndex).find(name) != std::string_view::npos)
        {
            KESTAVO_THROW("Constant " + name +
                          " conflicts with macro BLOCK_IDX reserved by ParamBlockSelector.");
        }
        // These two names have their own readers and return early, so neither the param nor the
        // value attribute is read here for them.
        if (name == "__SKIN__")
        {
            ReadDefaultSkin(child);
            return;
        }
        if (name == "__SIZE__")
        {
            ReadSizeMacro(child, name);
            return;
        }
        if (param != nullptr)
        {
            mShared.AddStringConstant(name, mShared.SubstituteConstants(parameterValue()),
                                      ignoreIfExists);
        }
        else
        {
            mShared.AddStringConstant(
                name, mShared.ResolveConstant(ReadRequiredAttribute("value", child, nullptr, "")),
                ignoreIfExists);
        }
    }
    else
    {
        // An unknown tag is logged and flagged instead of thrown, so the constants after it are
        // still read.
        CLog::Log(kGui, LogLevel::Error, "[XML] Constants Node not existing ", tag,
                  " title = ", name);
        result = false;
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
