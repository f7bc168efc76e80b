/*
 * Runs a patch panel in which each input socket is a discrete parameter and the chosen item names
 * the output it is plugged into. Create reads the element, the constructor checks the parameters,
 * and UpdateAfterChildrenLoading finds the sockets by name and fills two tables: inputs and cables
 * by parameter position, outputs by item index. Drags, menus and hidden sockets change connections
 * through Connect, which writes the parameter; UpdateCable draws the result from the parameter's
 * value. A timer moves the cables, and a drag groups its changes in one undo transaction.
 */
#include "widgets/basic/CableManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/BasicWidgetHelpers.h"
#include "widgets/basic/CableInput.h"
#include "widgets/basic/CableOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPrefix = "Cable Manager - ";

/** A required decimal integer of the element itself (leading digits; none gives 0). */
int32_t ReadRequiredInteger(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, "");
    }
    return ClampToInt(DeclarativeUI::LeadingInteger(AttributeText(attribute)));
}

int32_t ReadCount(const XmlNode* node, std::string_view name)
{
    // The limit is enforced while reading, because the counts later size the socket and cable
    // tables.
    const int32_t count = ReadRequiredInteger(node, name);
    if (count < 0 || count > CableManager::kMaxConnectors)
    {
        KESTAVO_THROW(std::string(kPrefix) + "attribute " + std::string(name) +
                      " must be between 0 and " + std::to_string(CableManager::kMaxConnectors) +
                      ": " + std::to_string(count));
    }
    return count;
}

/** A settings number: a 32-bit float in the C locale, finite. */
double ParseSetting(std::string_view name, const std::string& text)
{
    // std::from_chars accepts neither leading spaces nor a plus sign, so both are skipped by hand.
    // Text after the number is ignored: "0.5x" reads as 0.5.
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
    {
        ++start;
    }
    if (start < text.size() && text[start] == '+')
    {
        ++start;
    }
    // Parsed as a float and widened afterwards, so a setting has float precision even though its
    // field is a double.
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
    {
        KESTAVO_THROW("invalid stof argument");
    }
    if (error == std::errc::result_out_of_range)
    {
        KESTAVO_THROW("stof argument out of range");
    }
    // std::from_chars also accepts "inf" and "nan", which would spread through the cable's motion.
    if (!std::isfinite(value))
    {
        KESTAVO_THROW(std::string(kPrefix) + "attribute " + std::string(name) +
                      " is not a finite number: " + text);
    }
    return static_cast<double>(value);
}

/** One decimal integer of a display order, with the standard conversion's failures. */
int32_t ParsePiece(const std::string& piece)
{
    // The standard exceptions are turned into the library's own type. std::stoi stops at the first
    // character that is no digit, so "3a" gives 3.
    try
    {
        return std::stoi(piece);
    }
    catch (const std::invalid_argument&)
    {
        KESTAVO_THROW("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        KESTAVO_THROW("stoi argument out of range");
    }
}

struct SettingField
{
    const char* mName;
    double CableSettings::*mField;
};

// Pairs each attribute name with the field it fills. Create walks this table, so a further numeric
// setting needs just a field and a row.
constexpr SettingField kSettingFields[] = {
    {"gravity", &CableSettings::mGravity},
    {"spring_damping", &CableSettings::mSpringDamping},
    {"air_damping", &CableSettings::mAirDamping},
    {"spring_strength", &CableSettings::mSpringStrength},
    {"delta_time", &CableSettings::mDeltaTime},
    {"mass", &CableSettings::mMass},
    {"finger_strength", &CableSettings::mFingerStrength},
    {"finger_size", &CableSettings::mFingerSize},
    {"cable_tension", &CableSettings::mCableTension},
};
} // namespace

std::unique_ptr<CableManager> CableManager::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A single parameter may be given as the main id and not in the list; it then becomes a list
    // of one, so the rest of the class handles lists alone.
    if (ids.empty() && params.mMainParamId != -1)
    {
        ids.push_back(params.mMainParamId);
    }
    const int32_t inputs = ReadCount(node, "nb-inputs");
    const int32_t outputs = ReadCount(node, "nb-outputs");
    const int32_t none = ReadRequiredInteger(node, "none-index");
    CableSettings settings;
    // The settings are looked up on the element itself, not in its style. An absent one keeps the
    // default of CableSettings.
    for (const SettingField& field : kSettingFields)
    {
        if (const XmlAttribute* attribute = FindAttribute(node, field.mName))
        {
            settings.*field.mField = ParseSetting(field.mName, AttributeText(attribute));
        }
    }
    settings.mFingerActive =
        ReadBoolAttribute("finger_active", node, nullptr, true, shared.GetDoubleConstants());
    auto manager = std::make_unique<CableManager>(name, shared.GetParameterControllerGenerator(),
                                                  ids, inputs, outputs, none, settings);
    // The order of the elements fixes the numbers that the enabling slots use for submenus and
    // entries. One without a title or a display order is skipped and takes no number.
    for (const char* kind : {"input-submenu", "output-submenu"})
    {
        for (const XmlNode* child = node->first_node(kind); child != nullptr;
             child = child->next_sibling(kind))
        {
            const XmlAttribute* title = GetAttributeFromNodeOrStyle("title", child, style);
            const XmlAttribute* order = GetAttributeFromNodeOrStyle("display-order", child, style);
            if (title == nullptr || order == nullptr)
            {
                continue;
            }
            const std::string titleText = shared.ResolveConstant(AttributeText(title));
            const std::string orderText = shared.ResolveConstant(AttributeText(order));
            if (std::string_view(kind) == "input-submenu")
            {
                manager->AddInputSubMenu(titleText, orderText);
            }
            else
            {
                manager->AddOutputSubMenu(titleText, orderText);
            }
        }
    }
    return manager;
}

CableManager::CableManager(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& parameterIds, int32_t inputCount,
                           int32_t outputCount, int32_t noneIndex, const CableSettings& settings)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , IViewControlled(generator, parameterIds, this)
    , mInputCount(inputCount)
    , mOutputCount(outputCount)
    , mNoneIndex(noneIndex)
    , mDragSourceIndex(noneIndex)
    , mSettings(settings)
    , mCurrentCable(std::make_unique<Cable>("Current Cable", 0.0, 0.0, 0.0, 0.0, mSettings))
{
    // Position i stands for the same connection in the parameter ids, the controllers, the inputs
    // and the cables, so the two counts have to agree.
    if (static_cast<size_t>(inputCount) != parameterIds.size())
    {
        KESTAVO_THROW(std::string(kPrefix) +
                      "The number of cable inputs does not match the number of parameters");
    }
    mParamIds = parameterIds;
    // Connections are stored as item indexes, which make sense for discrete parameters alone, so
    // each id is checked before the panel is used.
    for (const int32_t id : mParamIds)
    {
        CheckDiscreteParameter(id);
    }
    addChildComponent(mCurrentCable->GetStyle());
    mCurrentCable->SetCurrent(true);
    // Wraps an action as a slot taking two integers, the second read as a flag. Exceptions are
    // logged here, so a failing action does not throw into whoever emitted the signal.
    const auto slot = [this](auto action)
    {
        return [this, action](int index, int enabled)
        {
            try
            {
                action(index, enabled != 0);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[CableManager] ", getName().toStdString(), ": ",
                          error.what());
            }
        };
    };
    RegisterSlot<void(int, int)>(
        "SetInputMenuItemEnabled",
        slot([this](int index, bool on) { SetEnabledEntry(mInputSubmenus, index, on); }));
    RegisterSlot<void(int, int)>(
        "SetInputSubMenuEnabled",
        slot([this](int index, bool on) { SetEnabledSubmenu(mInputSubmenus, index, on); }));
    RegisterSlot<void(int, int)>(
        "SetOutputMenuItemEnabled",
        slot([this](int index, bool on) { SetEnabledEntry(mOutputSubmenus, index, on); }));
    RegisterSlot<void(int, int)>(
        "SetOutputSubMenuEnabled",
        slot([this](int index, bool on) { SetEnabledSubmenu(mOutputSubmenus, index, on); }));
}

CableManager::~CableManager()
{
    // The timer goes first, as its callback uses the cables released below. The transaction is
    // closed while the generator can still be reached through the base class.
    stopTimer();
    // A drag cut short by the editor going away must not leave the history in its transaction.
    EndUndoTransaction();
    // Entries can be null: the table is filled with null before the sockets are searched, and a
    // failed search leaves the rest that way.
    for (CableInput* input : mInputs)
    {
        if (input != nullptr)
        {
            input->RemoveListener(this);
        }
    }
    for (CableOutput* output : mOutputs)
    {
        if (output != nullptr)
        {
            output->RemoveListener(this);
        }
    }
    // The cables go while this component, the parent of their drawn styles, still exists.
    mCables.clear();
    mCurrentCable.reset();
}

size_t CableManager::ItemCount() const
{
    // The first parameter speaks for the whole panel: its items are taken as the list of outputs
    // for every input. The cast is needed because the controller accessor is not const.
    return const_cast<CableManager*>(this)->GetControllerChecked(0).GetItemCount();
}

std::string CableManager::ItemName(int32_t valueIndex) const
{
    const std::vector<std::string> names =
        const_cast<CableManager*>(this)->GetControllerChecked(0).GetItemNames();
    return valueIndex >= 0 && static_cast<size_t>(valueIndex) < names.size()
               ? names[static_cast<size_t>(valueIndex)]
               : std::string();
}

// Splits a text such as "2_0__3" into 2, 0 and 3, dropping empty pieces, and checks the result
// against the caller's limits. An empty text gives an empty list. A bad piece throws, so the
// submenu is not added at all.
std::vector<int32_t> CableManager::ParseDisplayOrder(const std::string& displayOrder,
                                                     size_t maxPieces, int32_t valueLimit,
                                                     bool checkPosition) const
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= displayOrder.size())
    {
        // Without a further underscore, find returns npos and the minimum turns it into the text's
        // length. The last piece then ends there, and the next start lies past the end and stops
        // the loop.
        const size_t end = std::min(displayOrder.find('_', start), displayOrder.size());
        if (end > start)
        {
            pieces.push_back(displayOrder.substr(start, end - start));
        }
        start = end + 1;
    }
    const std::string context =
        "display-order " + displayOrder + " attribute on component " + getName().toStdString();
    if (pieces.size() > maxPieces)
    {
        KESTAVO_THROW(context + " not well formed (idxVstX_idxVstY_...)");
    }
    std::vector<int32_t> values;
    for (size_t p = 0; p < pieces.size(); ++p)
    {
        const int32_t value = ParsePiece(pieces[p]);
        if (value < 0 || value >= valueLimit)
        {
            KESTAVO_THROW(context + " out of order for indexParam " + std::to_string(value));
        }
        // With this check on, the list may also hold no more entries than there are values to
        // choose from.
        if (checkPosition && p >= static_cast<size_t>(valueLimit))
        {
            KESTAVO_THROW(context + " out of order for indexDisplay " + std::to_string(p));
        }
        values.push_back(value);
    }
    return values;
}

void CableManager::AddInputSubMenu(const std::string& title, const std::string& displayOrder)
{
    CableSubmenu submenu{title, {}, true};
    // Entries of an input submenu are positions in the parameter list, so they must be below
    // nb-inputs. They appear in the menu of an output.
    for (const int32_t position : ParseDisplayOrder(displayOrder, ItemCount(), mInputCount, false))
    {
        submenu.mEntries.push_back({static_cast<uint32_t>(position), true});
    }
    mInputSubmenus.push_back(std::move(submenu));
}

void CableManager::AddOutputSubMenu(const std::string& title, const std::string& displayOrder)
{
    CableSubmenu submenu{title, {}, true};
    // Entries of an output submenu are item indexes of the parameter, so they must be below its
    // item count. They appear in the menu of an input.
    for (const int32_t value : ParseDisplayOrder(displayOrder, static_cast<size_t>(mInputCount),
                                                 static_cast<int32_t>(ItemCount()), true))
    {
        submenu.mEntries.push_back({static_cast<uint32_t>(value), true});
    }
    mOutputSubmenus.push_back(std::move(submenu));
}

void CableManager::SetEnabledEntry(std::vector<CableSubmenu>& submenus, int index, bool enabled)
{
    if (index < 0)
    {
        return;
    }
    // The index runs through the entries of the submenus as one list. With submenus of 3 and 4
    // entries, index 5 leaves 5 - 3 = 2 for the second one and reaches its third entry. An index
    // past the end changes nothing.
    auto remaining = static_cast<size_t>(index);
    for (CableSubmenu& submenu : submenus)
    {
        if (remaining < submenu.mEntries.size())
        {
            submenu.mEntries[remaining].mEnabled = enabled;
            return;
        }
        remaining -= submenu.mEntries.size();
    }
}

void CableManager::SetEnabledSubmenu(std::vector<CableSubmenu>& submenus, int index, bool enabled)
{
    if (index >= 0 && static_cast<size_t>(index) < submenus.size())
    {
        submenus[static_cast<size_t>(index)].mEnabled = enabled;
    }
}

void CableManager::UpdateAfterChildrenLoading()
{
    startTimer(kTimerMs);
    mInputs.assign(static_cast<size_t>(mInputCount), nullptr);
    mCables.resize(static_cast<size_t>(mInputCount));
    mOutputs.assign(static_cast<size_t>(mOutputCount), nullptr);
    const std::string name = getName().toStdString();
    // Sockets are numbered from 1 in their names: a panel named "Patch" expects "Patch In 1",
    // "Patch In 2" and so on. A missing one ends the loading with an exception.
    for (int32_t i = 1; i <= mInputCount; ++i)
    {
        const std::string inputName = name + " In " + std::to_string(i);
        auto* input = dynamic_cast<CableInput*>(FindChildByName(inputName, true));
        if (input == nullptr)
        {
            KESTAVO_THROW(std::string(kPrefix) + "Cable input not found: " + inputName);
        }
        // The parameter decides the position, not the number in the name. With parameter ids 10
        // and 20, an input "In 1" bound to 20 goes to position 1, beside its controller.
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), input->GetParamId());
        if (found == mParamIds.end())
        {
            KESTAVO_THROW(std::string(kPrefix) + "Param id for cable input: " + inputName +
                          " not found in the cable manager param list");
        }
        const auto position = static_cast<size_t>(found - mParamIds.begin());
        mInputs[position] = input;
        input->AddListener(this);
        // The cable starts with both ends on the input's corner. The layout at the end of this
        // method gives it its real ends.
        const juce::Point<double> corner = getLocalPoint(input, juce::Point<int>()).toDouble();
        mCables[position] = std::make_unique<Cable>("Cable Input " + std::to_string(i), corner.x,
                                                    corner.y, corner.x, corner.y, mSettings);
        addChildComponent(mCables[position]->GetStyle());
    }
    // The input cables were added after the dragged one, so it is brought back to the front and
    // stays visible above them.
    mCurrentCable->GetStyle().toFront(false);
    const std::vector<std::string> targets = GetControllerChecked(0).GetItemNames();
    for (int32_t j = 1; j <= mOutputCount; ++j)
    {
        const std::string outputName = name + " Out " + std::to_string(j);
        auto* output = dynamic_cast<CableOutput*>(FindChildByName(outputName, true));
        if (output == nullptr)
        {
            KESTAVO_THROW(std::string(kPrefix) + "Cable output not found: " + outputName);
        }
        const auto target = std::find(targets.begin(), targets.end(), output->GetTarget());
        if (target == targets.end())
        {
            KESTAVO_THROW(std::string(kPrefix) + "Target : " + output->GetTarget() +
                          ", for cable ouput: " + outputName +
                          " not found in the cable manager out target list");
        }
        // An output is stored under the index of its target among the parameter's items. This lets
        // UpdateCable go straight from a parameter's item to the socket: an output whose target is
        // the third item sits at 2.
        const auto index = static_cast<size_t>(target - targets.begin());
        if (index >= mOutputs.size())
        {
            KESTAVO_THROW(std::string(kPrefix) + "Target index " + std::to_string(index) +
                          " of cable output " + outputName + " is not below nb-outputs");
        }
        mOutputs[index] = output;
        output->AddListener(this);
    }
    SetBorders(true, true, false);
    // Set once both tables are complete, because UpdateViewFromModel ignores changes before that.
    // The layout then draws the cables for the values held now.
    mLoaded = true;
    LayoutChildren();
}

void CableManager::LayoutChildren()
{
    // The base places the children first; the thickness and the cable ends below are taken from
    // their new bounds.
    SmartComponent::LayoutChildren();
    if (!mInputs.empty() && mInputs.front() != nullptr)
    {
        // Cables are as thick as the first input socket is wide. Before the sockets are loaded the
        // table is empty and the thickness is left alone.
        const int32_t thickness = mInputs.front()->getWidth();
        for (const std::unique_ptr<Cable>& cable : mCables)
        {
            if (cable != nullptr)
            {
                cable->GetStyle().SetWidth(thickness);
            }
        }
        mCurrentCable->GetStyle().SetWidth(thickness);
    }
    for (size_t i = 0; i < mInputs.size(); ++i)
    {
        UpdateCable(i);
    }
}

// Turns a normalized value into an item index. With 4 items, 0.5 gives 2, and 1.0 gives 4, which
// is clamped to 3. Without items the result is 0.
int32_t CableManager::GetItemIndex(size_t input)
{
    DeclarativeUI::IParameterController& controller = GetControllerChecked(input);
    const auto count = static_cast<int64_t>(controller.GetItemCount());
    if (count <= 0)
    {
        return 0;
    }
    const float value = controller.GetValue();
    // A value that is not finite counts as 0, and the inner clamp below keeps the conversion to an
    // integer within its range.
    const double scaled =
        std::isfinite(value) ? std::trunc(static_cast<double>(count) * value) : 0.0;
    return static_cast<int32_t>(
        std::clamp(static_cast<int64_t>(std::clamp(scaled, -1.0, 1e12)), int64_t{0}, count - 1));
}

juce::Point<int> CableManager::CentreOf(const juce::Component& component) const
{
    // Sockets may lie deeper in the component tree, so their centres are converted to the
    // manager's coordinates, in which the cables are drawn.
    return getLocalPoint(&component, component.getLocalBounds().getCentre());
}

void CableManager::UpdateCable(size_t input)
{
    if (input >= mCables.size() || mCables[input] == nullptr || mInputs[input] == nullptr)
    {
        return;
    }
    Cable& cable = *mCables[input];
    const int32_t k = GetItemIndex(input);
    // An item without a place in the output table shows no cable.
    CableOutput* output = k > mNoneIndex && static_cast<size_t>(k) < mOutputs.size()
                              ? mOutputs[static_cast<size_t>(k)]
                              : nullptr;
    // Both ends must be visible, otherwise the cable is hidden. The parameter is left as it is, so
    // the cable returns with its socket.
    if (output == nullptr || !mInputs[input]->isVisible() || !output->isVisible())
    {
        cable.GetStyle().setVisible(false);
        return;
    }
    cable.GetStyle().SetCableColour(output->GetCableColour());
    const juce::Point<int> from = CentreOf(*mInputs[input]);
    const juce::Point<int> to = CentreOf(*output);
    // The curve is computed in the model's nodes and then copied to the component that draws it;
    // without the copy the old shape would stay on screen.
    cable.ComputeCurve(from.x, from.y, to.x, to.y);
    cable.CopyCurveToStyle();
    cable.GetStyle().setVisible(true);
}

void CableManager::Connect(size_t input, int32_t valueIndex)
{
    if (input >= mParamIds.size())
    {
        return;
    }
    const auto count = static_cast<int64_t>(GetControllerChecked(input).GetItemCount());
    // Inverse of GetItemIndex: item 2 of 5 is written as 2 / 4 = 0.5 and read back as trunc(2.5) =
    // 2. With one item the value is 0, which avoids a division by zero. Just the parameter is
    // written here; the cable is redrawn by UpdateCable.
    const float value =
        count > 1 ? static_cast<float>(valueIndex) / static_cast<float>(count - 1) : 0.0f;
    SetValue(mParamIds[input], value, true);
}

void CableManager::UpdateViewFromModel(int32_t id)
{
    if (!mLoaded)
    {
        // Changes can arrive while the sockets are still being collected. They are not lost, as
        // the final layout reads the current values.
        return;
    }
    for (size_t i = 0; i < mParamIds.size(); ++i)
    {
        if (mParamIds[i] == id)
        {
            UpdateCable(i);
        }
    }
}

int32_t CableManager::FindInput(const DeclarativeUI::SmartComponent* component) const
{
    const auto found = std::find(mInputs.begin(), mInputs.end(), component);
    // The table may hold null entries, so a null component would be found among them; the extra
    // test turns that into -1.
    return component != nullptr && found != mInputs.end()
               ? static_cast<int32_t>(found - mInputs.begin())
               : -1;
}

// The result is also the item index of the output's target, so it can be given to Connect as it
// is.
int32_t CableManager::FindOutput(const DeclarativeUI::SmartComponent* component) const
{
    const auto found = std::find(mOutputs.begin(), mOutputs.end(), component);
    return component != nullptr && found != mOutputs.end()
               ? static_cast<int32_t>(found - mOutputs.begin())
               : -1;
}

// Borders mark the sockets on which the current drag may end, and are switched off for both kinds
// when it is over.
void CableManager::SetBorders(bool inputs, bool outputs, bool on)
{
    const auto set = [on](DeclarativeUI::SmartComponent* connector)
    {
        if (connector != nullptr)
        {
            connector->SetBorder(on);
            connector->repaint();
        }
    };
    if (inputs)
    {
        std::for_each(mInputs.begin(), mInputs.end(), set);
    }
    if (outputs)
    {
        std::for_each(mOutputs.begin(), mOutputs.end(), set);
    }
}

void CableManager::StartCurrentCable(juce::Point<int> from, juce::Point<int> to,
                                     juce::Colour colour)
{
    Cable& cable = *mCurrentCable;
    // Kept so that a later drag from an input without an output can reuse the last colour.
    mCurrentColour = colour;
    cable.GetStyle().SetCableColour(colour);
    cable.ComputeCurve(from.x, from.y, to.x, to.y);
    cable.CopyCurveToStyle();
}

// Moves the free end of the dragged cable to the mouse and spreads the movement along it. With 5
// nodes and a move of 8 pixels, the inner nodes shift by 2, 4 and 6 and the last by 8, while the
// first stays on its socket.
void CableManager::FollowMouse(juce::Point<int> mouse)
{
    std::vector<CableNode>& nodes = mCurrentCable->GetNodes();
    // With fewer than two nodes there is no free end, and the division by n - 1 below would not be
    // valid.
    if (nodes.size() < 2)
    {
        return;
    }
    const size_t n = nodes.size();
    CableNode& last = nodes.back();
    const auto dx = static_cast<int64_t>(mouse.x - last.mX);
    const auto dy = static_cast<int64_t>(mouse.y - last.mY);
    for (size_t i = 1; i + 1 < n; ++i)
    {
        nodes[i].mX +=
            static_cast<double>(dx) * static_cast<double>(i) / static_cast<double>(n - 1);
        nodes[i].mY +=
            static_cast<double>(dy) * static_cast<double>(i) / static_cast<double>(n - 1);
    }
    last.mX = mouse.x;
    last.mY = mouse.y;
    // The rest length follows the new distance between the ends.
    mCurrentCable->SetRestLength(
        std::hypot(last.mX - nodes.front().mX, last.mY - nodes.front().mY));
    mCurrentCable->CopyCurveToStyle();
}

void CableManager::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                             const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        return;
    }
    // The event is relative to the socket being dragged, so its position is converted to the
    // manager first.
    const juce::Point<int> mouse = event.getEventRelativeTo(this).getPosition();
    const juce::Component::BailOutChecker checker(this);
    // Listeners hear of the drag before the panel reacts. They can stop it or delete the manager.
    if (!FireComponentDraggedY(mouse.y) || checker.shouldBailOut())
    {
        return;
    }
    // The first drag event chooses the mode and sets up the cable; the following ones just move
    // its end until the button is released.
    if (mDragMode != kNoDrag)
    {
        FollowMouse(mouse);
        return;
    }
    const int32_t outputIndex = FindOutput(component);
    const int32_t input = FindInput(component);
    if (input < 0 && outputIndex >= 0)
    {
        mDragMode = kFromOutput;
        SetBorders(true, false, true);
        StartCurrentCable(CentreOf(*mOutputs[static_cast<size_t>(outputIndex)]), mouse,
                          mOutputs[static_cast<size_t>(outputIndex)]->GetCableColour());
    }
    else if (input >= 0)
    {
        const int32_t k = GetItemIndex(static_cast<size_t>(input));
        // Taken before the input is disconnected below, because afterwards the parameter no longer
        // tells where the cable came from. The release uses it to plug the cable in again.
        mDragSourceIndex = k;
        const CableOutput* source = k >= 0 && static_cast<size_t>(k) < mOutputs.size()
                                        ? mOutputs[static_cast<size_t>(k)]
                                        : nullptr;
        // Without an output at the index the cable keeps the colour it had.
        const juce::Colour colour = source != nullptr ? source->GetCableColour() : mCurrentColour;
        // Dragging a connected input pulls its plug out: the cable stays on the output and looks
        // for another input. Dragging a free input starts a new cable there, which looks for an
        // output.
        if (k > mNoneIndex && source != nullptr)
        {
            mDragMode = kUnpluggedFromInput;
            StartCurrentCable(CentreOf(*source), mouse, colour);
            SetBorders(true, false, true);
        }
        else
        {
            mDragMode = kFromUnpluggedInput;
            StartCurrentCable(CentreOf(*mInputs[static_cast<size_t>(input)]), mouse, colour);
            SetBorders(false, true, true);
        }
        IPresetManager* presets =
            GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
        IUndoSystem* undo = presets != nullptr ? presets->GetUndoManager() : nullptr;
        // The drag writes twice, once to unplug now and once to connect on release, and the
        // transaction holds both together. If one is already open the drag joins it and leaves the
        // flag unset, so it will not close a transaction that it did not begin.
        if (undo != nullptr && !undo->IsInTransaction() && !mUndoTransactionOpened)
        {
            undo->BeginTransaction("", false);
            mUndoTransactionOpened = true;
        }
        // Comes after the transaction was opened, so that the unplugging belongs to it.
        Connect(static_cast<size_t>(input), mNoneIndex);
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    else
    {
        return;
    }
    mCurrentCable->GetStyle().setVisible(true);
}

void CableManager::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                           const juce::MouseEvent& event)
{
    startTimer(kTimerMs);
    if (mDragMode != kNoDrag)
    {
        const juce::Point<int> mouse = event.getEventRelativeTo(this).getPosition();
        const juce::Component* target = getComponentAt(mouse);
        // The drop target is the socket the deepest component under the mouse belongs to.
        while (target != nullptr && target != this &&
               dynamic_cast<const CableInput*>(target) == nullptr &&
               dynamic_cast<const CableOutput*>(target) == nullptr)
        {
            target = target->getParentComponent();
        }
        const auto* smart = dynamic_cast<const DeclarativeUI::SmartComponent*>(target);
        const int32_t targetInput = FindInput(smart);
        const int32_t targetOutput = FindOutput(smart);
        const juce::Component::BailOutChecker checker(this);
        // The mode decides what a drop means. A new cable from an input needs an output under the
        // mouse; a pulled plug or a cable from an output needs an input. On other places nothing
        // is written, so an input unplugged at the start of the drag stays disconnected.
        if (mDragMode == kFromUnpluggedInput && FindInput(component) >= 0 && targetOutput >= 0)
        {
            Connect(static_cast<size_t>(FindInput(component)), targetOutput);
        }
        else if (mDragMode == kUnpluggedFromInput && targetInput >= 0)
        {
            // The source remembered at the start is plugged into the input under the mouse.
            // Dropping on the input it came from therefore restores the old connection.
            Connect(static_cast<size_t>(targetInput), mDragSourceIndex);
        }
        else if (mDragMode == kFromOutput && targetInput >= 0 && FindOutput(component) >= 0)
        {
            Connect(static_cast<size_t>(targetInput), FindOutput(component));
        }
        // If the manager was deleted during the write, its destructor has already closed the
        // transaction.
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    // Reached after a plain click as well; the transaction flag is then unset and the call does
    // nothing.
    EndUndoTransaction();
    SetBorders(true, true, false);
    mCurrentCable->GetStyle().setVisible(false);
    mDragMode = kNoDrag;
}

void CableManager::EndUndoTransaction()
{
    if (!mUndoTransactionOpened)
    {
        return;
    }
    // Cleared before the history is called, so that a second call arriving meanwhile, for example
    // from the destructor, does not end the transaction twice.
    mUndoTransactionOpened = false;
    IPresetManager* presets =
        GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    if (IUndoSystem* undo = presets != nullptr ? presets->GetUndoManager() : nullptr)
    {
        undo->EndTransaction(false);
    }
}

// The menu of an output lists the inputs it can be plugged into, hence the input submenus. It is
// headed by the output's item name.
juce::PopupMenu CableManager::BuildOutputMenu(int32_t valueIndex) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(ToJuceString(ItemName(valueIndex)));
    for (const CableSubmenu& submenu : mInputSubmenus)
    {
        juce::PopupMenu inputs;
        for (const CableSubmenu::Entry& entry : submenu.mEntries)
        {
            const std::string name =
                entry.mIndex < mParamIds.size()
                    ? const_cast<CableManager*>(this)->GetParamName(mParamIds[entry.mIndex])
                    : std::string();
            // JUCE returns 0 for a dismissed menu, so the positions are shifted by a constant,
            // which ApplyOutputMenuResult takes off again.
            inputs.addItem(static_cast<int>(entry.mIndex) + kFirstEntryResult, ToJuceString(name),
                           entry.mEnabled, false);
        }
        menu.addSubMenu(ToJuceString(submenu.mTitle), inputs, submenu.mEnabled);
    }
    // Removing is offered when at least one input is plugged into this output.
    bool connected = false;
    for (size_t i = 0; i < mParamIds.size(); ++i)
    {
        connected = connected || const_cast<CableManager*>(this)->GetItemIndex(i) == valueIndex;
    }
    if (connected)
    {
        menu.addSeparator();
        menu.addItem(kRemoveResult, "Remove Connections");
    }
    return menu;
}

void CableManager::ApplyOutputMenuResult(int32_t valueIndex, int result)
{
    // Disconnects every input plugged into this output. The other results name one input to be
    // plugged into it, and a result outside the list is ignored.
    if (result == kRemoveResult)
    {
        for (size_t i = 0; i < mParamIds.size(); ++i)
        {
            if (GetItemIndex(i) == valueIndex)
            {
                Connect(i, mNoneIndex);
            }
        }
        return;
    }
    if (result >= kFirstEntryResult &&
        static_cast<size_t>(result - kFirstEntryResult) < mParamIds.size())
    {
        Connect(static_cast<size_t>(result - kFirstEntryResult), valueIndex);
    }
}

juce::PopupMenu CableManager::BuildInputMenu(size_t input) const
{
    auto& self = *const_cast<CableManager*>(this);
    juce::PopupMenu menu;
    // Without a socket at the position the menu stays empty.
    if (input >= mParamIds.size() || mInputs.at(input) == nullptr)
    {
        return menu;
    }
    const int32_t current = self.GetItemIndex(input);
    const std::vector<std::string> names = self.GetControllerChecked(input).GetItemNames();
    menu.addSectionHeader(ToJuceString(self.GetParamName(mParamIds[input])));
    for (const CableSubmenu& submenu : mOutputSubmenus)
    {
        juce::PopupMenu outputs;
        bool holdsCurrent = false;
        for (const CableSubmenu::Entry& entry : submenu.mEntries)
        {
            const bool ticked = static_cast<int32_t>(entry.mIndex) == current;
            // The submenu that holds the current output is ticked as well, so the connection can
            // be traced without opening each one.
            holdsCurrent = holdsCurrent || ticked;
            outputs.addItem(
                static_cast<int>(entry.mIndex) + kFirstEntryResult,
                ToJuceString(entry.mIndex < names.size() ? names[entry.mIndex] : std::string()),
                entry.mEnabled, ticked);
        }
        menu.addSubMenu(ToJuceString(submenu.mTitle), outputs, submenu.mEnabled, nullptr,
                        holdsCurrent);
    }
    menu.addSeparator();
    const CableInput& socket = *mInputs[input];
    if (current != socket.GetNoneIndex())
    {
        menu.addItem(kRemoveResult, "Remove Connection");
    }
    // The default connection is offered when the socket defines one and the input is currently
    // disconnected.
    if (socket.GetBypassIndex() != -1 && current == mNoneIndex)
    {
        menu.addItem(kBypassResult, "Bypass Default Connection");
    }
    return menu;
}

void CableManager::ApplyInputMenuResult(size_t input, int result)
{
    if (input >= mParamIds.size() || mInputs.at(input) == nullptr)
    {
        return;
    }
    if (result == kRemoveResult)
    {
        Connect(input, mInputs[input]->GetNoneIndex());
    }
    else if (result == kBypassResult)
    {
        Connect(input, mInputs[input]->GetBypassIndex());
    }
    else if (result >= kFirstEntryResult)
    {
        Connect(input, result - kFirstEntryResult);
    }
}

void CableManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                           const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
    {
        return;
    }
    // The menus run modally inside this click: the manager may be gone when they return.
    const juce::Component::SafePointer<CableManager> self(this);
    // The socket's index is found before the menu opens, so applying the result needs just the
    // number and not the component, which may be gone by then.
    if (const int32_t k = FindOutput(component); k >= 0)
    {
        const int result =
            BuildOutputMenu(k).showMenu(juce::PopupMenu::Options().withTargetComponent(component));
        if (self != nullptr)
        {
            ApplyOutputMenuResult(k, result);
        }
        return;
    }
    if (const int32_t i = FindInput(component); i >= 0)
    {
        const int result = BuildInputMenu(static_cast<size_t>(i))
                               .showMenu(juce::PopupMenu::Options().withTargetComponent(component));
        if (self != nullptr)
        {
            ApplyInputMenuResult(static_cast<size_t>(i), result);
        }
    }
}

bool CableManager::IsModelBusy()
{
    // Without parameters there is no first controller to ask, and the panel counts as idle.
    return !mParamIds.empty() && GetControllerChecked(0).IsBusy();
}

void CableManager::onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component,
                                                  bool showing)
{
    // A hidden end hides its cable whether or not the manager is on the screen.
    for (size_t i = 0; i < mInputs.size(); ++i)
    {
        UpdateCable(i);
    }

    // A connection is dropped just when a socket disappears from a panel that is itself on screen.
    // Hiding the whole panel also hides its sockets and must not change the patch, and neither
    // must a change made while the model is busy.
    if (showing || !isShowing() || IsModelBusy())
    {
        return;
    }
    if (const int32_t i = FindInput(component); i >= 0)
    {
        Connect(static_cast<size_t>(i), mNoneIndex);
        return;
    }
    const auto* output = dynamic_cast<const CableOutput*>(component);
    if (output == nullptr || FindOutput(component) < 0)
    {
        return;
    }
    const std::vector<std::string> targets = GetControllerChecked(0).GetItemNames();
    const auto target = std::find(targets.begin(), targets.end(), output->GetTarget());
    if (target == targets.end())
    {
        return;
    }
    const auto k = static_cast<int32_t>(target - targets.begin());
    // Several inputs may share the hidden output, so the search goes on after the first one found.
    for (size_t i = 0; i < mParamIds.size(); ++i)
    {
        if (GetItemIndex(i) == k)
        {
            Connect(i, mNoneIndex);
        }
    }
}

void CableManager::timerCallback()
{
    GuardCallback(
        "timerCallback",
        [this]
        {
            // One time is taken for the whole tick, so that the cables advance to the same moment.
            const auto now = static_cast<int64_t>(juce::Time::getMillisecondCounterHiRes());
            const bool buttonDown = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
            // While a button is held the finger stays where the mouse was last seen with none
            // pressed. The exception is a cable drag with the finger switched off, during which
            // the position goes on following the mouse.
            if (!buttonDown || (!mSettings.mFingerActive && mDragMode != kNoDrag))
            {
                // A null source makes JUCE treat the point as a screen position and convert it to
                // the manager's coordinates.
                const juce::Point<float> mouse = getLocalPoint(
                    nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
                mSettings.mFingerX = mouse.x;
                mSettings.mFingerY = mouse.y;
            }
            mCurrentCable->SetCurrent(buttonDown);
            mCurrentCable->Step(now);
            mCurrentCable->CopyCurveToStyle();
            for (const std::unique_ptr<Cable>& cable : mCables)
            {
                // Connected cables are moved just while they can be seen; the dragged one above is
                // stepped on each tick, shown or not.
                if (cable != nullptr && cable->GetStyle().isVisible() &&
                    cable->GetStyle().isShowing())
                {
                    cable->Step(now);
                    cable->CopyCurveToStyle();
                }
            }
        });
}
} // namespace Kestavo::JuceKestavoLib
