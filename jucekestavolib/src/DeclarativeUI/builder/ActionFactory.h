#pragma once

#include "DeclarativeUI/builder/ActionTags.h"
#include "DeclarativeUI/builder/IDebugTool.h"
#include "xml_tools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class ISampleMemory;
class ISmartComponentListener;
class ParamTooltipManager;
class SShared;
class SmartComponent;
class UIBuilder;

// What an action creation function gets: the element, its tag, the action's name (the element's
// "title"), the build context and the builder, plus what the factory read for some tags.
struct ActionRequest
{
    const XmlNode* mNode;
    std::string_view mTag;
    const std::string& mName;
    SShared& mShared;
    UIBuilder& mBuilder;
    // "animation" and "knob-mover": the component named by "component"; else null.
    SmartComponent* mComponent = nullptr;
    // Tabbed groups whose "default" names a parameter, and "discrete_param_converter".
    bool mParameterBound = false;
    // The first parameter id of a parameter-bound object; -1 otherwise.
    int32_t mParamId = -1;
    // "discrete_param_converter": "signal_on_param_changed" (default true).
    bool mNotifyOnParamChange = true;
    // The component that owns the actions section being read: the root for the main document,
    // the parent of an included one; null outside a section.
    SmartComponent* mActionsOwner = nullptr;
};

// Makes the object of one action tag, or null; failures are exceptions (CException). The
// converter tags must make an IDiscreteConverter, the tabbed group tags an ITabbedGroup.
using ActionCreator =
    std::function<std::unique_ptr<ISmartComponentListener>(const ActionRequest& request)>;

// What the message manager's maker gets; its name is always "Message Manager". The maker gives
// it the OpenGL context of the root's drawable and the hosted flag.
struct MessageManagerRequest
{
    const XmlNode* mNode;
    const std::string& mName;
    SShared& mShared;
    SmartComponent* mRoot;
    bool mHosted;
};

// The makers of the shared components whose classes live in other widget libraries. An empty
// maker means the class is not linked: its element then fails the build with
// "sharedcomponent - Node not existing " + tag.
struct SharedComponentMakers
{
    std::function<std::unique_ptr<SmartComponent>(const MessageManagerRequest&)> mMessageManager;
    // The text tooltip manager: shown in the message manager, or (null) in a tooltip display of
    // its own that it owns.
    std::function<std::unique_ptr<ISmartComponentListener>(SmartComponent* messageManager)>
        mTextTooltipManager;
    std::function<std::unique_ptr<ParamTooltipManager>(SmartComponent& messageManager)>
        mParamTooltipManager;
    // Null when the element makes none.
    std::function<std::shared_ptr<ISampleMemory>(const XmlNode*, SShared&)> mMultiSampleMemory;
    std::function<std::shared_ptr<ISampleMemory>(const XmlNode*, SShared&)> mSwappableSampleMemory;
    // The debug window's controller (UIBuilder::OpenDebugWindow); without it the window opens
    // empty.
    DebugToolMaker mDebugTool;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
