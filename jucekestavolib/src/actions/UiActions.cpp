#include "actions/UiActions.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "actions/DataDispatcher.h"
#include "actions/Expression.h"
#include "actions/FilePathFormatter.h"
#include "actions/MouseDispatcher.h"
#include "actions/SignalDispatcher.h"
#include "actions/UnisonPolyConstrainer.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.RegisterAction(
        "data_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return DataDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "expression", [](const DeclarativeUI::ActionRequest& request)
        { return Expression::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "file-path-formatter", [](const DeclarativeUI::ActionRequest& request)
        { return FilePathFormatter::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "signal_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return SignalDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "mouse_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return MouseDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "unisonpolyconstrainer", [](const DeclarativeUI::ActionRequest& request)
        { return UnisonPolyConstrainer::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
