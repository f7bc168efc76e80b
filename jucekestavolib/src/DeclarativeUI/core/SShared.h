#pragma once

#include "CException.h"
#include "DeclarativeUI/core/ComponentTemplateDefinition.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "Utils/BasicShared.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ISamplesManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class ISmartComponentListener;
class ParamTooltipManager;
class Signals;
class SmartComponent;
class Slots;
class UIBuilder;

// The shared build context of a declarative description: the constant store, the processor slot
// it is built for, the resources folder, the parameter services of the owner, the predefined
// styles, and the preprocessing state. The GUI builder and the actions-file reader each make one
// per build. @thread message
class SShared : public BasicShared
{
public:
    // Parameter id of a name, or kNoParameter: (component name for messages, parameter name,
    // in: internal parameters allowed / out: the parameter is internal).
    using ParamIdLookup = std::function<uint32_t(std::string_view componentName,
                                                 std::string_view paramName, bool& isInternal)>;

    static constexpr uint32_t kNoParameter = 0xFFFFFFFFu;

    // Declarative elements nest at most this deep, directives and includes counted.
    static constexpr int kMaxNestingDepth = 256;

    // What the walks of one document may expand in all: every step of a "for", every repetition
    // of an array, every template instance and every element handed to a node handler counts
    // one, however deep they nest. Each directive has a cap of its own, but nesting multiplies
    // them (two nested loops of a million steps each, a chain of templates that each instantiate
    // the next twice).
    static constexpr int64_t kMaxExpansions = 250'000;

    // The components one document (with its includes) may build: each costs a JUCE component
    // and its look, far more than an expansion, and the expansion cap does not bound them.
    static constexpr int64_t kMaxComponents = 20'000;

    SShared() = default;

    // The constant resolution of the store, then "item_list(NAME)": the comma-separated item
    // names of the discrete parameter NAME (needs a parameter-controller generator). A parameter
    // without items throws "item_list(param) needs a discrete parameter. " + NAME +
    // " is not discrete.".
    std::string ResolveConstant(std::string_view text) const override;

    void SetSlotIndex(uint32_t slot) { mSlotIndex = slot; }

    uint32_t GetSlotIndex() const { return mSlotIndex; }

    /** A build for a slot other than the first: an instrument inside another one's editor. */
    bool IsSecondaryBuild() const { return mSlotIndex != 0; }

    /** The plug-in runs as the standalone application (not inside a host). */
    void SetStandalone(bool standalone) { mStandalone = standalone; }

    bool IsStandalone() const { return mStandalone; }

    /** The number of the host the plug-in detected (0: unknown). */
    void SetHostKind(int32_t kind) { mHostKind = kind; }

    int32_t GetHostKind() const { return mHostKind; }

    /** The part of a multi preset the widgets built now show (0: the whole preset). */
    void SetPartNumber(int32_t part) { mPartNumber = part; }

    int32_t GetPartNumber() const { return mPartNumber; }

    void SetResourcesFolder(std::string folder) { mResourcesFolder = std::move(folder); }

    const std::string& GetResourcesFolder() const { return mResourcesFolder; }

    // Not owned; null when the context has none.
    void SetParameterControllerGenerator(IParameterControllerGenerator* generator)
    {
        mParameterControllerGenerator = generator;
    }

    IParameterControllerGenerator* GetParameterControllerGenerator() const
    {
        return mParameterControllerGenerator;
    }

    void SetParamIdLookup(ParamIdLookup lookup) { mParamIdLookup = std::move(lookup); }

    // The instrument's samples manager (not owned); null while the instrument has none.
    void SetSamplesManager(ISamplesManager* manager) { mSamplesManager = manager; }

    ISamplesManager* GetSamplesManager() const { return mSamplesManager; }

    // kNoParameter when the context has no lookup or the name is unknown.
    uint32_t GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                bool& isInternal) const;

    // Expression variables of the GUI build ("PW", "PH", "PXB" .. "PYC", "FILL", "THIS_W",
    // "THIS_H"): they live among the numeric constants, so every expression of the build (the
    // components' and their drawables') sees them.

    // Inserts or overwrites.
    void SetExpressionVariable(const std::string& name, double value)
    {
        SetDoubleConstant(name, value);
    }

    // The value; a missing name is created with 0.
    double GetExpressionVariable(const std::string& name);

    void EraseExpressionVariable(std::string_view name) { RemoveDoubleConstant(name); }

    // Components by name, as the builder creates them (not owned). A second registration of a
    // name replaces the first; null registers a name without component.
    void RegisterComponent(const std::string& name, SmartComponent* component);

    void UnregisterComponent(std::string_view name);

    // Null for a name not registered or registered without component.
    SmartComponent* FindComponent(std::string_view name) const;

    const std::unordered_map<std::string, SmartComponent*, TextHash, std::equal_to<>>&
    GetComponents() const
    {
        return mComponents;
    }

    // The editor runs hosted by the wrapper ("hide-if-hosted", "disable-if-hosted").
    void SetHosted(bool hosted) { mHosted = hosted; }

    bool IsHosted() const { return mHosted; }

    // Components are checked to lie inside their parent when built (and allow it themselves).
    void SetBoundsChecking(bool checking) { mBoundsChecking = checking; }

    bool IsBoundsChecking() const { return mBoundsChecking; }

    // An unknown parameter name is an error (else a name that starts with a number is that id).
    void SetStrictParamIds(bool strict) { mStrictParamIds = strict; }

    bool IsStrictParamIds() const { return mStrictParamIds; }

    // Set: dialogs built from GUI XML are not kept above other windows. Nothing sets it yet, so
    // they always are.
    void SetDialogFlag(bool flag) { mDialogFlag = flag; }

    bool GetDialogFlag() const { return mDialogFlag; }

    // Set: missing mandatory parts are tolerated (a GUI being edited); the tutorial action then
    // binds parameter 0 for a missing host parameter and does without missing widgets. The
    // plug-in's editor never sets it.
    void SetToleratingMissingParts(bool tolerating) { mToleratingMissingParts = tolerating; }

    bool IsToleratingMissingParts() const { return mToleratingMissingParts; }

    // Not owned; null when the build has no parameter tooltips.
    void SetParamTooltipManager(ParamTooltipManager* manager) { mParamTooltipManager = manager; }

    ParamTooltipManager* GetParamTooltipManager() const { return mParamTooltipManager; }

    // The message manager and the text tooltip manager of the shared components (not owned);
    // null when the build has none.
    void SetMessageManager(SmartComponent* manager) { mMessageManager = manager; }

    SmartComponent* GetMessageManager() const { return mMessageManager; }

    void SetTooltipManager(ISmartComponentListener* manager) { mTooltipManager = manager; }

    ISmartComponentListener* GetTooltipManager() const { return mTooltipManager; }

    // Component templates by id; the first declaration of an id stays (false for a later one).
    // Definitions point into documents of one build.
    bool AddComponentTemplate(const std::string& id, ComponentTemplateDefinition definition);

    // Null for an unknown id.
    const ComponentTemplateDefinition* FindComponentTemplate(std::string_view id) const;

    void RemoveComponentTemplate(std::string_view id);

    // Removes every template whose body or declaring section lies in the document that holds
    // `node`: that document is about to be released. @thread message
    void RemoveComponentTemplatesOfDocument(const XmlNode* node) noexcept;

    void ClearComponentTemplates() { mTemplates.clear(); }

    size_t GetComponentTemplateCount() const { return mTemplates.size(); }

    // Template instances being walked now.
    int GetTemplateDepth() const { return mTemplateDepth; }

    void SetTemplateDepth(int depth) { mTemplateDepth = depth; }

    // Set while a template body is walked.
    bool IsInTemplateBody() const { return mInTemplateBody; }

    void SetInTemplateBody(bool inBody) { mInTemplateBody = inBody; }

    // An instance being walked: its element and the number of instantiations before it (one
    // element instantiated in each pass of a loop has a new number each time).
    struct TemplateInstanceEntry
    {
        const XmlNode* mElement = nullptr;
        uint64_t mSerial = 0;
    };

    // The instances being walked now, outermost first (the developer tools tell from them which
    // instance made an element of a template body).
    const std::vector<TemplateInstanceEntry>& GetTemplateInstances() const
    {
        return mTemplateInstances;
    }

    void PushTemplateInstance(const XmlNode* instance)
    {
        mTemplateInstances.push_back({instance, mTemplateInstanceCount++});
    }

    void PopTemplateInstance()
    {
        if (!mTemplateInstances.empty())
        {
            mTemplateInstances.pop_back();
        }
    }

    // The element must outlive the context's use of it.
    void AddPredefinedStyle(const std::string& name, const XmlNode* style);

    // The style named by the node's "predefined-style" attribute; null for a null node or a node
    // without the attribute.
    const XmlNode* GetPredefinedStyle(const XmlNode* node) const;

    // The style named by the attribute's value (constants resolved); null for a null attribute;
    // an unknown name throws "Style " + name + " not existing".
    const XmlNode* GetStyleNode(const XmlAttribute* attribute) const;

    // The attribute of the node or its style, constants resolved, split at any of the separator
    // characters (empty items dropped); empty when the attribute is missing.
    std::vector<std::string> SplitAttributeList(std::string_view name, const XmlNode* node,
                                                const XmlNode* style,
                                                std::string_view separators) const;

    // The GUI build's registries and lookups. The builder owns the actions; components belong
    // to the component tree. A name registered without component (or whose component was
    // deleted) counts as missing.

    // The builder of the GUI (not owned); null for other builds.
    void SetBuilder(UIBuilder* builder) { mBuilder = builder; }

    UIBuilder* GetBuilder() const { return mBuilder; }

    // Throws "[" + context + "] " (when context is not empty) + "Mandatory component " + name +
    // " not found." + " " + detail (when detail is not empty) for a missing component.
    SmartComponent& GetRequiredComponent(const std::string& name, const std::string& context,
                                         const std::string& detail) const;

    // GetRequiredComponent of a component that must be a T; another type throws "Mandatory
    // component " + name + " has wrong type." + " " + detail (when detail is not empty). T is a
    // class the component may derive from.
    template <class T>
    T& GetRequiredComponentAs(const std::string& name, const std::string& context,
                              const std::string& detail) const
    {
        auto* typed = dynamic_cast<T*>(&GetRequiredComponent(name, context, detail));
        if (typed == nullptr)
        {
            KESTAVO_THROW("Mandatory component " + name + " has wrong type." +
                          (detail.empty() ? std::string() : " " + detail));
        }
        return *typed;
    }

    // Replaces an action of the same name; null registers the name without action.
    void RegisterAction(const std::string& name, ISmartComponentListener* action);

    void UnregisterAction(std::string_view name);

    ISmartComponentListener* FindAction(std::string_view name) const;

    const std::map<std::string, ISmartComponentListener*, std::less<>>& GetActions() const
    {
        return mActions;
    }

    // Signal owners known by name beside components and actions (the sample memories), searched
    // in the order they were added. Not owned.
    void AddSampleMemory(const std::string& name, Signals* signals);

    // The signals of a component, action or sample memory of that name. Throws
    // "Action '" + name + "' can't send signals." for an action without signals and
    // "'" + name + "' not found in components and actions." when nothing has the name.
    // The smart-component library answers it (see SetComponentLookups); without that library
    // only the sample memories and the not-found text remain.
    Signals& GetSignalsByName(const std::string& name) const override;

    // The slots of a component or action ("Action '" + name + "' can't receive signals.", or the
    // not-found text); sample memories have none.
    Slots& GetSlotsByName(const std::string& name) const override;

    // Components and actions are classes of the smart-component library, which this core cannot
    // convert to their signal and slot parts; that library installs its lookups whenever it
    // makes a component or an action. @thread message
    static void InstallComponentLookups();

    // GetPredefinedStyle for an element known to exist.
    const XmlNode* GetPredefinedStyleOf(const XmlNode& node) const;

    const std::map<std::string, const XmlNode*, std::less<>>& GetPredefinedStyles() const
    {
        return mPredefinedStyles;
    }

    // Drops every style: they point into documents of one build.
    void ClearPredefinedStyles() { mPredefinedStyles.clear(); }

    // Removes every style element of the document that holds `node` (styles copied elsewhere, as
    // inheriting styles are, stay). @thread message
    void RemovePredefinedStylesOfDocument(const XmlNode* node) noexcept;

    // Nothing for a name without style.
    void RemovePredefinedStyle(std::string_view name)
    {
        const auto found = mPredefinedStyles.find(name);
        if (found != mPredefinedStyles.end())
        {
            mPredefinedStyles.erase(found);
        }
    }

    // SplitAttributeList with every item read as a colour.
    std::vector<uint32_t> GetColourListAttribute(std::string_view name, const XmlNode* node,
                                                 const XmlNode* style,
                                                 std::string_view separators) const;

    // The tags a GUI build used, kept while recording is on (never cleared).
    void SetRecordingUsedComponents(bool recording) { mRecordUsedComponents = recording; }

    bool IsRecordingUsedComponents() const { return mRecordUsedComponents; }

    void RecordUsedComponent(const std::string& tag) { mUsedComponents.insert(tag); }

    const std::set<std::string>& GetUsedComponents() const { return mUsedComponents; }

    // Levels of declarative elements being walked now, directives and includes counted.
    int GetNestingDepth() const { return mNestingDepth; }

    // Counts one pass of the element (a "for" step, an array repetition, a template instance) or
    // the element itself when it is handed to a node handler; past kMaxExpansions in one document
    // it throws "[XML] <" + tag + "> takes the document past 250000 expansions (loop steps, array
    // repetitions, template instances and the elements they hand on)".
    void CountExpansion(const XmlNode* element);

    // Expansions counted since the document began.
    int64_t GetExpansionCount() const { return mExpansionCount; }

    // Counts one component about to be built; past kMaxComponents in one document it throws
    // "[XML] Component " + title + " takes the document past 20000 components".
    void CountComponent(const std::string& title);

    // A new document begins: readers that keep one context over several documents call it before
    // each. The component count starts again too.
    void ResetExpansionCount()
    {
        mExpansionCount = 0;
        mComponentCount = 0;
    }

    // Counts one nesting level while it lives; beyond kMaxNestingDepth it throws
    // "XML nesting deeper than 256 levels at <" + tag + ">".
    class NestingScope
    {
    public:
        NestingScope(SShared& shared, const XmlNode* element);
        ~NestingScope();

        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;

    private:
        SShared& mShared;
    };

private:
    // The smart-component library's answers (SSharedLookup.cpp).
    static Signals& LookUpComponentSignals(const SShared& shared, const std::string& name);
    static Slots& LookUpComponentSlots(const SShared& shared, const std::string& name);
    static void SetComponentLookups(Signals& (*signals)(const SShared&, const std::string&),
                                    Slots& (*slots)(const SShared&, const std::string&));

    UIBuilder* mBuilder = nullptr;
    std::map<std::string, ISmartComponentListener*, std::less<>> mActions;
    std::vector<std::pair<std::string, Signals*>> mSampleMemories;
    bool mRecordUsedComponents = false;
    std::set<std::string> mUsedComponents;
    uint32_t mSlotIndex = 0;
    bool mStandalone = false;
    int32_t mHostKind = 0;
    int32_t mPartNumber = 0;
    std::string mResourcesFolder;
    IParameterControllerGenerator* mParameterControllerGenerator = nullptr;
    ParamIdLookup mParamIdLookup;
    ISamplesManager* mSamplesManager = nullptr;
    std::unordered_map<std::string, ComponentTemplateDefinition, TextHash, std::equal_to<>>
        mTemplates;
    int mTemplateDepth = 0;
    std::vector<TemplateInstanceEntry> mTemplateInstances;
    uint64_t mTemplateInstanceCount = 0;
    std::map<std::string, const XmlNode*, std::less<>> mPredefinedStyles;
    bool mInTemplateBody = false;
    int mNestingDepth = 0;
    int64_t mExpansionCount = 0;
    int64_t mComponentCount = 0;
    std::unordered_map<std::string, SmartComponent*, TextHash, std::equal_to<>> mComponents;
    bool mHosted = false;
    bool mBoundsChecking = false;
    bool mStrictParamIds = false;
    bool mDialogFlag = false;
    bool mToleratingMissingParts = false;
    ParamTooltipManager* mParamTooltipManager = nullptr;
    SmartComponent* mMessageManager = nullptr;
    ISmartComponentListener* mTooltipManager = nullptr;
};

// The style the attribute's value names in the given table, constants not resolved; null for a
// null attribute; an unknown name throws "Style " + name + " not existing".
const XmlNode* FindStyleNode(const XmlAttribute* attribute,
                             const std::map<std::string, const XmlNode*, std::less<>>& styles);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
