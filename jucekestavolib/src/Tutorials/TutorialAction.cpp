/*
 * Runs guided tutorials over the plugin's interface: it lists the installed ones, launches one by
 * name, shows its steps and closes it. Create gathers files, preferences and parameter ids into
 * Settings, the constructor registers signals and slots, and onAllGUILoaded finds the widgets and
 * offers the first tour. A launch goes from LaunchTutoByName through RequestLaunchTuto to
 * LoadTuto, which copies the steps into mRunningSteps; ShowStep then moves through that copy and
 * CloseTuto discards it. Each step's action goes through ExecuteAction, which loads a preset, sets
 * parameters and calls slots by name through SendPreSignal. A tutorial id is a position in
 * mTutorials, so it holds until ReloadTutorials replaces that list.
 */
#include "Tutorials/TutorialAction.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "StringTools.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutoTextDisplay.h"
#include "Tutorials/TutorialFiles.h"
#include "Utils/XMLUtils.h"
#include "actions/MultipleStepComponentAnimator.h"
#include "math/mapping/ValueRange.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// A value above 0 makes the welcome prompt due. Create stores 1 or 0 when the preference is
// absent, and ShowFirstStartPrompt sets it to 0 once the prompt is about to open.
constexpr const char* kLaunchPreference = "StartTutoOnLaunch";
// The value 2 marks the update prompt as already offered; an absent or unreadable value reads as 0
// and leaves it due.
constexpr const char* kNewsPreference = "StartNewsTuto";
constexpr const char* kFirstStartPopup = "First Start MessagePopup";
// Serves both the error for an unknown tutorial and the warning about a modified preset, so every
// use prepares its text, flags and buttons anew.
constexpr const char* kSharedPopup = "MessagePopup";
constexpr const char* kToolbar = "ToolbarPreset";
constexpr const char* kLibraryButton = "Toolbar_Preset_Lib";
// The icon font's glyph U+E900.
constexpr const char* kTourGlyph = "\xEE\xA4\x80";
constexpr const char* kWelcomeText =
    "Hello! Thank you for installing this Kestavo plugin. \n"
    " Would you like to take a quick tour of some of its features?";
constexpr const char* kUpdateText =
    "Hello! This update brings exciting new features and improvements to enhance your musical "
    "adventures. \n Would you like a quick tour of the latest features? ";
constexpr const char* kLaunchWarning =
    "Launching tutorial will override your current preset. Make sure you have saved your "
    "modifications before continuing.";
// A preset load as a browser click asks for it.
constexpr int32_t kPresetLoadFlags = 3;

template <typename Signature> using Signal = boost::signals2::signal<Signature>;

// The pre-signal kinds: the text after "__Internal_PreAction", the slot kind it serves and how
// many arguments the value must give (-1: at least one, 0: none read, -2: the whole text).
struct PreSignalKind
{
    // Completes the signal's name: "int_float" here gives kPreActionPrefix followed by
    // "int_float", the name that CreateSignalOnDemand recognises.
    const char* mName;
    DeclarativeUI::SignatureKind mSlotKind;
    int32_t mArguments;
};

constexpr int32_t kAtLeastOne = -1;
constexpr int32_t kWholeText = -2;

// A row's position is its index in mPreSignals, in WithKindSignature and in the switch of
// SendPreSignal. Moving or inserting a row means changing those places with it, or a signal would
// be cast to the wrong signature.
constexpr std::array<PreSignalKind, TutorialAction::kPreSignalKindCount> kPreSignalKinds = {{
    {"void", DeclarativeUI::e_void_void, 0},
    {"int", DeclarativeUI::e_void_int, kAtLeastOne},
    {"int_int", DeclarativeUI::e_void_int_int, 2},
    {"int_float", DeclarativeUI::e_void_int_float, 2},
    {"string", DeclarativeUI::e_void_string, kWholeText},
    {"string_string", DeclarativeUI::e_void_string_string, 2},
    {"string_int", DeclarativeUI::e_void_string_int, 2},
    {"string_int_int", DeclarativeUI::e_void_string_int_int, 3},
    {"double", DeclarativeUI::e_void_double, kAtLeastOne},
    {"double_double", DeclarativeUI::e_void_double_double, 2},
    {"double_int", DeclarativeUI::e_void_double_int, 2},
}};

// Calls step with the signature tag of the pre-signal kind at index.
template <typename Step> void WithKindSignature(size_t index, Step&& step)
{
    using DeclarativeUI::SignatureTag;
    // The cases follow the rows of kPreSignalKinds one for one. An index outside the table calls
    // nothing.
    switch (index)
    {
        case 0:
            step(SignatureTag<void()>{});
            break;
        case 1:
            step(SignatureTag<void(int)>{});
            break;
        case 2:
            step(SignatureTag<void(int, int)>{});
            break;
        case 3:
            step(SignatureTag<void(int, float)>{});
            break;
        case 4:
            step(SignatureTag<void(const std::string&)>{});
            break;
        case 5:
            step(SignatureTag<void(const std::string&, const std::string&)>{});
            break;
        case 6:
            step(SignatureTag<void(const std::string&, int)>{});
            break;
        case 7:
            step(SignatureTag<void(const std::string&, int, int)>{});
            break;
        case 8:
            step(SignatureTag<void(double)>{});
            break;
        case 9:
            step(SignatureTag<void(double, double)>{});
            break;
        case 10:
            step(SignatureTag<void(double, int)>{});
            break;
        default:
            break;
    }
}

// The number at the start of the text as std::stoi, std::stof and std::stod read it (leading
// blanks, a sign, then the number; trailing text ignored), but always in the C locale: hosts set
// LC_NUMERIC. No number throws std::invalid_argument, one out of the type's range
// std::out_of_range, each with the name of the standard function.
template <typename T> T ParseNumber(const std::string& text, const char* function)
{
    // Works on a pointer range because std::from_chars needs no terminator and reports errors by
    // code. Blanks and a plus sign are skipped by hand, as from_chars accepts neither.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)) != 0)
    {
        ++first;
    }
    // A plus directly before a minus stays in place, so "+-5" is refused instead of being read as
    // -5, while "+5" gives 5. A lone "+" is skipped and the empty rest is then refused as no
    // number.
    if (first != last && *first == '+' && (last - first < 2 || first[1] != '-'))
    {
        ++first;
    }
    T value{};
    std::from_chars_result result{};
    if constexpr (std::is_integral_v<T>)
    {
        // Reading into the wider type lets the limits of T be checked afterwards: "3000000000"
        // fits long long but exceeds a 32-bit int, so it becomes out of range. Text too large even
        // for long long gets that error from from_chars itself.
        long long wide = 0;
        result = std::from_chars(first, last, wide, 10);
        if (result.ec == std::errc() &&
            (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()))
        {
            result.ec = std::errc::result_out_of_range;
        }
        value = static_cast<T>(wide);
    }
    else
    {
        // The general format takes both "0.5" and "5e-1"; range errors for float and double come
        // from from_chars directly.
        result = std::from_chars(first, last, value, std::chars_format::general);
    }
    if (result.ec == std::errc::invalid_argument)
    {
        throw std::invalid_argument(function);
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        throw std::out_of_range(function);
    }
    return value;
}

int ParseInt(const std::string& text)
{
    return ParseNumber<int>(text, "stoi");
}

float ParseFloat(const std::string& text)
{
    return ParseNumber<float>(text, "stof");
}

double ParseDouble(const std::string& text)
{
    return ParseNumber<double>(text, "stod");
}

// The text of a preference value, C locale whatever LC_NUMERIC says.
std::string PreferenceText(float value)
{
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // float, for instance "1" for 1.0f, which fits well within 32 characters. It adds no
    // terminator, so the string's end comes from result.ptr.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Connects the action's internal signal to the slot, fires it once, and parts them again.
template <typename Signature, typename... Args>
bool ConnectEmitDisconnect(TutorialAction& action, DeclarativeUI::Slots& slots,
                           const std::string& signalName, const std::string& slotName,
                           Signal<Signature>* signal, Args&&... args)
{
    // The connector pairs this action's signals with the destination's slots by name. A refused
    // connection is logged and ends here, before Parting exists, so there is nothing to undo.
    DeclarativeUI::SignalConnector connector(&action, &slots);
    if (!connector.ConnectByName(signalName, slotName))
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [SendPreSignal] Couldn't connect signal ",
                  signalName);
        return false;
    }

    // The connection goes however the slot ends.
    struct Parting
    {
        DeclarativeUI::SignalConnector& mConnector;
        const std::string& mSignal;
        const std::string& mSlot;

        // Runs on the normal return and also when the slot throws. The signal object is kept in
        // mPreSignals for later use, so a connection left behind would make the next pre-signal of
        // the same kind reach this slot as well.
        ~Parting() { mConnector.Disconnect(mSignal, mSlot); }
    } parting{connector, signalName, slotName};

    if (signal != nullptr)
    {
        (*signal)(std::forward<Args>(args)...);
    }
    return true;
}
} // namespace

// Builds the action from its XML node. Everything that has to be read from files, preferences or
// attributes is gathered in Settings first, because the constructor needs the complete list of
// parameter ids for its base class.
std::unique_ptr<TutorialAction> TutorialAction::Create(const XmlNode* node, const std::string& name,
                                                       IPresetManager* presetManager,
                                                       DeclarativeUI::SShared& shared)
{
    Settings settings;
    settings.mName = name;
    settings.mPresetManager = presetManager;
    settings.mShared = &shared;
    settings.mTutorialsFolder = JuceKestavoLib::GetTutorialsFolder();
    const bool launchFirst =
        ReadBoolAttribute("launch-first-time", node, nullptr, false, shared.GetDoubleConstants());
    if (presetManager != nullptr)
    {
        std::string existing;
        // The attribute's default is written just once, when no value is stored. A later start
        // thus keeps the 0 left by a prompt that was already shown, whatever "launch-first-time"
        // says.
        if (!presetManager->GetPreferenceValue(kLaunchPreference, existing, 0))
        {
            presetManager->SetPreferenceValue(kLaunchPreference,
                                              PreferenceText(launchFirst ? 1.0f : 0.0f), false);
        }
    }
    settings.mListTitle = "Explore The Instrument";
    std::vector<TutoFileEntry> files;
    ListInstalledTutorialFiles(settings.mTutorialsFolder, files);
    std::vector<uint32_t> read;
    GetTutosAndParams(std::move(files), settings.mTutorials, settings.mHasCategories, read,
                      settings.mNewsTutoName, shared);
    // Several tutorials may use the same parameter, and std::unique removes neighbours alone,
    // hence the sort: 7, 3, 7 becomes 3, 7.
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    for (const uint32_t id : read)
    {
        // Controller ids are signed, so an id above the int32_t maximum is left out; converted, it
        // would turn negative and could even look like the -1 that stands for no parameter.
        if (id <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        {
            settings.mParamIds.push_back(static_cast<int32_t>(id));
        }
    }
    // -1 means there is no host parameter. UpdateViewFromModel then ignores all notifications, and
    // the host name is not read from a parameter.
    int32_t host = -1;
    if (node != nullptr && FindAttribute(node, "param") != nullptr)
    {
        host = DeclarativeUI::ReadParamAttributes(node, name, shared, "param").mMainParamId;
    }
    // When missing parts are tolerated, parameter 0 takes the place of an absent host parameter,
    // so the action still has one to follow.
    if (host == -1 && shared.IsToleratingMissingParts())
    {
        host = 0;
    }
    settings.mHostParamId = host;
    return std::make_unique<TutorialAction>(std::move(settings));
}

namespace
{
// Lists the ids the base class is bound to: the host parameter first, if there is one, then those
// the tutorials use. ExecuteAction later asks GetController for the tutorials' ids.
std::vector<int32_t> BoundIds(const TutorialAction::Settings& settings)
{
    std::vector<int32_t> ids;
    if (settings.mHostParamId != -1)
    {
        ids.push_back(settings.mHostParamId);
    }
    ids.insert(ids.end(), settings.mParamIds.begin(), settings.mParamIds.end());
    return ids;
}
} // namespace

// Base classes are initialised before members, so the name and the ids are read from settings
// while still intact; the member list moves the strings and tutorials out afterwards.
TutorialAction::TutorialAction(Settings settings)
    : ISmartComponentListener(settings.mName)
    , IViewControlled(settings.mShared != nullptr
                          ? settings.mShared->GetParameterControllerGenerator()
                          : nullptr,
                      BoundIds(settings), nullptr)
    , mTutorials(std::move(settings.mTutorials))
    , mListTitle(std::move(settings.mListTitle))
    , mName(std::move(settings.mName))
    , mNewsTutoName(std::move(settings.mNewsTutoName))
    , mShared(settings.mShared)
    , mPresetManager(settings.mPresetManager)
    , mTutorialsFolder(std::move(settings.mTutorialsFolder))
    , mHasCategories(settings.mHasCategories)
    , mHostParamId(settings.mHostParamId)
{
    RegisterSignal<void(int)>("TutoLaunched", &mTutoLaunched);
    RegisterSignal<void()>("TutoLaunchedVoid", &mTutoLaunchedVoid);
    RegisterSignal<void()>("TutoHelpLaunched", &mTutoHelpLaunched);
    RegisterSignal<void()>("TutoClosedVoid", &mTutoClosedVoid);
    // Slots run from other widgets' signals: a failure of what they start ends there, logged.
    const auto guarded = [](const char* slot, auto body)
    {
        // Wraps a slot body so that a std::exception is logged under the slot's name instead of
        // passing into the widget that emitted the signal. Name and body are captured by value
        // because the wrapper outlives this constructor's locals.
        return std::function<void()>(
            [slot, body]
            {
                try
                {
                    body();
                }
                catch (const std::exception& error)
                {
                    CLog::Log(kGui, LogLevel::Error, "Tutorials - [", slot, "] ", error.what());
                }
            });
    };
    RegisterSlot<void()>("LoadTutoHelp", guarded("LoadTutoHelp",
                                                 [this]
                                                 {
                                                     // The host name is looked up when the slot runs, not
                                                     // when it is registered, so the help follows the
                                                     // current value of the host parameter.
                                                     const int32_t id =
                                                         GetTutoIdFromName(mHostName);
                                                     // Asking for the help that is already running does
                                                     // nothing, which keeps its current step. Any other
                                                     // running tutorial is closed first so that its
                                                     // closing action takes place.
                                                     if (id != -1 && id != mCurrentTutoId)
                                                     {
                                                         CloseTuto();
                                                         LoadTuto(id);
                                                     }
                                                 }));
    RegisterSlot<void()>("CloseTutoHelp", guarded("CloseTutoHelp",
                                                  [this]
                                                  {
                                                      const int32_t id =
                                                          GetTutoIdFromName(mHostName);
                                                      // Closes the running tutorial just when it is the
                                                      // host's own; another tutorial stays open.
                                                      if (id != -1 && id == mCurrentTutoId)
                                                      {
                                                          CloseTuto();
                                                      }
                                                  }));
    RegisterSlot<void()>("CloseTuto",
                         guarded("CloseTuto",
                                 [this]
                                 {
                                     // Both tests are needed: ReloadTutorials clears
                                     // mCurrentTutorial while a tutorial may still be running, and
                                     // then mCurrentTutoId alone shows that there is something to
                                     // close.
                                     if (mCurrentTutorial != nullptr || mCurrentTutoId != -1)
                                     {
                                         CloseTuto();
                                     }
                                 }));
}

TutorialAction::~TutorialAction() = default;

void TutorialAction::GetTutosAndParams(std::vector<TutoFileEntry> entries,
                                       std::vector<TutoDescription>& tutorials, bool& hasCategories,
                                       std::vector<uint32_t>& paramIds, std::string& newsTutoName,
                                       DeclarativeUI::SShared& shared)
{
    JuceKestavoLib::GetTutosAndParams(std::move(entries), tutorials, hasCategories, paramIds,
                                      newsTutoName, shared);
}

// Needs the whole interface to exist, since the widgets are found by name. With missing parts
// tolerated, a widget that is not found leaves a null member, which the methods using it test;
// otherwise it throws here.
void TutorialAction::onAllGUILoaded()
{
    if (mShared == nullptr)
    {
        return;
    }
    const bool tolerant = mShared->IsToleratingMissingParts();
    const auto require = [tolerant](bool found, const std::string& message)
    {
        if (!found && !tolerant)
        {
            KESTAVO_THROW(message);
        }
    };
    mFocus = dynamic_cast<TutoFocusComponent*>(mShared->FindComponent(mName + "_Focus"));
    require(mFocus != nullptr, "TutoFocusComponent " + mName + "_Focus not found .");
    mMain = mShared->FindComponent(mName + "_Main");
    require(mMain != nullptr, "Tuto_ " + mName + " not found .");
    mList = dynamic_cast<TutoListComponent*>(mShared->FindComponent("Tuto_List"));
    require(mList != nullptr, "Tuto_List not found .");
    mTextDisplay = dynamic_cast<TutoTextDisplay*>(mShared->FindComponent(mName + "_TextDisplay"));
    require(mTextDisplay != nullptr, "TutoTextDisplay " + mName + "_TextDisplay not found.");
    mTitle = mShared->FindComponent(mName + "_Title");
    require(mTitle != nullptr, "TutoTitle " + mName + "_Title not found.");
    mTextViewport = dynamic_cast<ZoomableComponent*>(mShared->FindComponent("Tuto Text Viewport"));
    require(mTextViewport != nullptr, "Tuto Text Viewport from tuto-gui-generated not found.");

    // Emptied first so that a second call does not list animators twice. LoadTuto and CloseTuto
    // switch these between immediate and normal mode.
    mAnimators.clear();
    for (const auto& [actionName, action] : mShared->GetActions())
    {
        if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
        {
            mAnimators.push_back(animator);
        }
    }
    // Has to come after the lookup of mList, because the reload also fills that list with the
    // categories.
    ReloadTutorials(*mShared);
    if (mFocus != nullptr)
    {
        SmartComponent* root =
            mShared->GetBuilder() != nullptr ? mShared->GetBuilder()->GetRootComponent() : nullptr;
        if (root != nullptr)
        {
            mFocus->RegisterTopLevelComponents(*root);
        }
    }
    // Comes last, so that the widgets, the list and the overlay's components are in place before
    // the user can answer the prompt.
    ShowFirstStartPrompt();
}

// Gives 0 without a preset manager, for an absent key and for text that is no number or is out of
// range. For the launch preference that means no welcome; for the news preference it means the
// news has not been offered yet.
float TutorialAction::ReadPreference(const std::string& key) const
{
    std::string text;
    if (mPresetManager == nullptr || !mPresetManager->GetPreferenceValue(key, text, 0))
    {
        return 0.0f;
    }
    // The preferences file's text: a value that is no number counts as absent.
    try
    {
        return ParseNumber<float>(text, "stof");
    }
    catch (const std::exception&)
    {
        return 0.0f;
    }
}

// Throws when the component is absent or is of another type, even where missing parts are
// tolerated, so callers can use the reference without a test.
MessagePopup& TutorialAction::RequiredPopup(const std::string& name) const
{
    auto* popup =
        mShared != nullptr ? dynamic_cast<MessagePopup*>(mShared->FindComponent(name)) : nullptr;
    if (popup == nullptr)
    {
        throw std::runtime_error("Mandatory component " + name + " not found");
    }
    return *popup;
}

namespace
{
// Configures the popup for a message: type (title and icon), the text, the offered buttons
// (each closes the popup after its action), modal or closing at a click beside the buttons.
void PreparePopup(MessagePopup& popup, int32_t type, const std::string& title,
                  const std::string& message, bool modal,
                  const std::vector<std::pair<std::string, std::function<void()>>>& buttons)
{
    // Prepare sets up type, title and text before the flags and buttons are changed here; a caller
    // that wants another icon has to set it after this function.
    popup.Prepare(type, title, message);
    const uint8_t flags = popup.GetFlags();
    // Changes the close-on-click bit alone and keeps the popup's other flags. The same popup
    // serves modal and non-modal messages, so the bit is set or cleared each time.
    popup.SetFlags(modal ? static_cast<uint8_t>(flags & ~ATopLevelComponent::kCloseOnClick)
                         : static_cast<uint8_t>(flags | ATopLevelComponent::kCloseOnClick));
    // Offers beyond kButtonCount are dropped, and an offer whose slot has no button is skipped.
    // Slots after the last offer are not touched by this loop.
    for (size_t i = 0; i < buttons.size() && i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(i);
        if (slot.mButton == nullptr)
        {
            continue;
        }
        slot.mButton->SetText(buttons[i].first);
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
        // A copy, because the list of buttons is a temporary of the caller and is gone by the time
        // the user clicks.
        const std::function<void()> action = buttons[i].second;
        slot.mCallback = [action]
        {
            // An empty action, as "No" and "Cancel" have, leaves a button that just closes the
            // popup.
            if (action)
            {
                action();
            }
            return true;
        };
        slot.mCloses = true;
    }
}
} // namespace

// Offers the welcome tour or the news tour, at most one prompt per call. The welcome needs a
// launch preference above 0 and a preset that was not restored from the host's state; the news
// needs a news tutorial and a preference other than 2.
void TutorialAction::ShowFirstStartPrompt()
{
    const float launchValue = ReadPreference(kLaunchPreference);
    const float newsValue = ReadPreference(kNewsPreference);
    const JuceKestavoLib::PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    const bool restored = current != nullptr && current->id.fromHostState;
    const bool welcome = launchValue > 0.0f && !restored;
    // Truncated, as an int would be, without converting a huge or undefined value.
    const bool news = !mNewsTutoName.empty() && std::trunc(newsValue) != 2.0f;
    if (!welcome && !news)
    {
        return;
    }
    // Looked up after the early return, so the popup has to exist just when there is something to
    // offer.
    MessagePopup& popup = RequiredPopup(kFirstStartPopup);
    // When both prompts are due the welcome wins: its title and text are shown, and AcceptTour
    // then does not start the news tutorial.
    PreparePopup(popup, IMessagePopup::kTypeInfo, welcome ? "Welcome" : "Thank You For Updating!",
                 welcome ? kWelcomeText : kUpdateText, false,
                 {{"Yes", [this, welcome, news] { AcceptTour(welcome, news); }}, {"No", {}}});
    // Set after PreparePopup, whose popup type brings an icon of its own that would otherwise
    // replace this glyph.
    if (SmartComponent* icon = popup.GetTitleIcon())
    {
        icon->SetText(kTourGlyph);
    }
    SmartComponent* ancestor = nullptr;
    // Climbs to the nearest enclosing SmartComponent, passing over plain JUCE components in
    // between; the popup is centred by that one's size.
    for (juce::Component* parent = popup.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
    {
        if ((ancestor = dynamic_cast<SmartComponent*>(parent)) != nullptr)
        {
            break;
        }
    }
    // Leaving before the preferences are written keeps the prompt due for the next start, since it
    // was not shown.
    if (ancestor == nullptr)
    {
        return;
    }
    // Both preferences are written whichever prompt is shown, and before the answer, so "No" or a
    // click beside the buttons also settles the matter. A welcome uses up the pending news as
    // well.
    mPresetManager->SetPreferenceValue(kLaunchPreference, PreferenceText(0.0f), true);
    mPresetManager->SetPreferenceValue(kNewsPreference, PreferenceText(2.0f), true);
    popup.OpenComponent();
    // Centres the popup: in an ancestor 1000 pixels wide a popup of 400 gets x = 300. A popup
    // larger than the ancestor gets a negative position and overhangs on both sides.
    const int32_t x = (ancestor->getWidth() - popup.getWidth()) / 2;
    const int32_t y = (ancestor->getHeight() - popup.getHeight()) / 2;
    popup.setBounds(x, y, popup.getWidth(), popup.getHeight());
    ancestor->UpdateChildEntryBounds(&popup, x, y, popup.getWidth(), popup.getHeight());
}

// Answers "Yes" by emitting the toolbar's own "TutoClicked" signal, so whatever is connected to it
// reacts. Without the toolbar nothing happens, and the news tutorial is not loaded either.
void TutorialAction::AcceptTour(bool welcome, bool news)
{
    auto* toolbar = mShared != nullptr
                        ? dynamic_cast<BrowserToolbarPreset*>(mShared->FindComponent(kToolbar))
                        : nullptr;
    if (toolbar == nullptr)
    {
        return;
    }
    DeclarativeUI::RegistryEntry entry;
    if (toolbar->GetSignal("TutoClicked", entry))
    {
        Signals::Emit(boost::any_cast<Signal<void()>*>(entry.value));
    }
    // Past this point it is the news prompt that was accepted, so the news tutorial starts
    // directly; a welcome ends with the toolbar's signal.
    if (welcome || !news)
    {
        return;
    }
    const int32_t id = GetTutoIdFromName(mNewsTutoName);
    if (id != -1 && id != mCurrentTutoId)
    {
        CloseTuto();
        LoadTuto(id);
    }
}

void TutorialAction::SwitchLibraryOff()
{
    if (auto* button = mShared != nullptr
                           ? dynamic_cast<Button*>(mShared->FindComponent(kLibraryButton))
                           : nullptr)
    {
        button->SetToggleState(false);
    }
}

TutoFocusComponent* TutorialAction::GetFocusOverlay() const
{
    return mFocus.getComponent();
}

TutoListComponent* TutorialAction::GetList() const
{
    return mList.getComponent();
}

// Reacts to the host parameter alone; notifications for the tutorials' parameters, which are bound
// too, are ignored.
void TutorialAction::UpdateViewFromModel(int32_t id)
{
    if (mHostParamId == -1 || id != mHostParamId)
    {
        return;
    }
    // A parameter notification: nothing may leave it.
    try
    {
        RefreshHostName();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [UpdateViewFromModel] ", error.what());
    }
}

void TutorialAction::RefreshHostName()
{
    DeclarativeUI::IParameterController& host = GetController(mHostParamId);
    const std::vector<std::string> items = host.GetItemNames();
    const size_t index = host.GetItemIndex();
    // An item index outside the list gives an empty name, which LoadTuto takes as no known host.
    mHostName = index < items.size() ? items[index] : std::string();
    // Cuts a longer item text down to the part that serves as a tutorial's name: "Cakewalk 64 bit"
    // would become "Cakewalk". The first match wins, and a host not in this list keeps its full
    // item text.
    for (const char* known : {"Ableton Live", "Cakewalk", "Steinberg Cubase"})
    {
        if (mHostName.find(known) != std::string::npos)
        {
            mHostName = known;
            break;
        }
    }
    RefillRoutingHelp();
}

// Sets the routing help category again and leaves the other categories as they are. The layout
// runs even when no tutorial belongs to that category.
void TutorialAction::RefillRoutingHelp()
{
    if (mList == nullptr)
    {
        return;
    }
    for (const auto& [category, names] : GroupTutosByCategory())
    {
        if (category == kRoutingHelpCategory)
        {
            mList->SetCategory(category, names);
        }
    }
    mList->LayoutList();
}

// Reads the folder again and replaces the list. The result is gathered in locals first, so
// mTutorials keeps its old content if the reading throws. Ids held from before may afterwards mean
// another tutorial.
void TutorialAction::ReloadTutorials(DeclarativeUI::SShared& shared)
{
    std::vector<TutoDescription> tutorials;
    std::vector<TutoFileEntry> files;
    ListInstalledTutorialFiles(mTutorialsFolder, files);
    // The parameter ids found now are not used: the binding to parameters was made in the
    // constructor from the ids known then.
    std::vector<uint32_t> discarded;
    bool hasCategories = false;
    GetTutosAndParams(std::move(files), tutorials, hasCategories, discarded, mNewsTutoName, shared);
    mTutorials = std::move(tutorials);
    mHasCategories = hasCategories;
    // It pointed into the tutorials just replaced; the running steps are a copy of their own.
    mCurrentTutorial = nullptr;
    if (mList != nullptr)
    {
        const auto groups = GroupTutosByCategory();
        // A category whose tutorials are all gone leaves the list.
        std::vector<std::string> kept;
        for (const auto& [category, names] : groups)
        {
            kept.push_back(category);
        }
        mList->RetainCategories(kept);
        for (const auto& [category, names] : groups)
        {
            mList->SetCategory(category, names);
        }
        mList->LayoutList();
    }
}

std::vector<std::string> TutorialAction::GetTutoNames() const
{
    std::vector<std::string> names;
    names.reserve(mTutorials.size());
    for (const TutoDescription& tutorial : mTutorials)
    {
        names.push_back(tutorial.mName);
    }
    return names;
}

// Keeps categories in the order of their first appearance and names in list order, which a map
// sorted by key would not. Tutorials 1, 2, 3 in categories A, B, A give A with 1 and 3, then B
// with 2.
std::vector<std::pair<std::string, std::vector<std::string>>>
TutorialAction::GroupTutosByCategory() const
{
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const TutoDescription& tutorial : mTutorials)
    {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == tutorial.mCategory; });
        if (group == groups.end())
        {
            groups.emplace_back(tutorial.mCategory, std::vector<std::string>{});
            // Appending may move the vector's storage and invalidate the iterator, so it is taken
            // anew from the end.
            group = std::prev(groups.end());
        }
        group->second.push_back(tutorial.mName);
    }
    return groups;
}

// The id returned is the position in mTutorials, and the first of several equal names wins. A miss
// is logged as an error, so callers that may have no name to look for should test that first, as
// LoadTuto does.
int32_t TutorialAction::GetTutoIdFromName(const std::string& name) const
{
    for (size_t id = 0; id < mTutorials.size(); ++id)
    {
        if (mTutorials[id].mName == name)
        {
            return static_cast<int32_t>(id);
        }
    }
    CLog::Log(kGui, LogLevel::Error, "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial ",
              name);
    return -1;
}

// Starts the tutorial if the name is known. Otherwise it opens a modal error popup, whose "Ok"
// also switches the library button off.
void TutorialAction::LaunchTutoByName(const std::string& name)
{
    const int32_t id = GetTutoIdFromName(name);
    if (id != -1)
    {
        RequestLaunchTuto(id);
        return;
    }
    MessagePopup& popup = RequiredPopup(kSharedPopup);
    PreparePopup(popup, IMessagePopup::kTypeError, std::string(),
                 "Error while loading Tutorial: " + name, true,
                 {{"Ok", [this] { SwitchLibraryOff(); }}});
    popup.OpenComponent();
}

// With no modified preset to lose, the launch happens at once. Otherwise it waits for the user's
// "Ok", and this method returns while the popup is still open; "Cancel" leaves preset and any
// running tutorial as they are.
void TutorialAction::RequestLaunchTuto(int32_t id)
{
    if (mPresetManager == nullptr || !mPresetManager->IsPresetModified())
    {
        CloseTuto();
        LoadTuto(id);
        return;
    }
    MessagePopup& popup = RequiredPopup(kSharedPopup);
    PreparePopup(popup, IMessagePopup::kTypeWarning, std::string(), kLaunchWarning, true,
                 {{"Ok",
                   [this, id]
                   {
                       // Runs at the click, after this method has returned, hence the id captured
                       // by value. LoadTuto checks its range again at that time.
                       SwitchLibraryOff();
                       CloseTuto();
                       LoadTuto(id);
                   }},
                  {"Cancel", {}}});
    popup.OpenComponent();
}

// Returns the browser controller's own result and throws without a preset manager. Callers skip it
// for an empty preset name, which means that no preset is to be loaded.
bool TutorialAction::LoadPreset(const std::string& preset)
{
    if (mPresetManager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return mPresetManager->GetPresetBrowserControllerOrThrow().LoadPresetFromPath(0, 0, preset,
                                                                                  kPresetLoadFlags);
}

bool TutorialAction::LoadTuto(int32_t id)
{
    // Checked before anything is emitted or changed, so a bad id leaves the state and the
    // listeners undisturbed.
    if (id < 0 || static_cast<size_t>(id) >= mTutorials.size())
    {
        return false;
    }
    Signals::Emit(&mTutoLaunched, 1);
    Signals::Emit(&mTutoLaunchedVoid);
    // Animators jump straight to their targets while a tutorial runs; CloseTuto gives them back
    // their normal mode.
    SetAnimatorsImmediate(true);
    mCurrentTutorial = &mTutorials[static_cast<size_t>(id)];
    mCurrentTutoId = id;
    // A copy, because ReloadTutorials may replace mTutorials during the tour, while mCurrentStep
    // points into this vector.
    mRunningSteps = mCurrentTutorial->mSteps;
    // With no current step, ShowStep begins at index 0 instead of moving on from the old index.
    mCurrentStep = nullptr;
    mCurrentStepIndex = 0;
    // Without a host parameter there is no host's tutorial to look for (and no error to log).
    if (!mHostName.empty() && GetTutoIdFromName(mHostName) == id)
    {
        Signals::Emit(&mTutoHelpLaunched);
    }
    // Comes before the overlay is made visible, so a preset that cannot be loaded does not leave
    // the interface covered.
    if (!mCurrentTutorial->mPreset.empty() && !LoadPreset(mCurrentTutorial->mPreset))
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [LoadTuto] Couldn't load preset ",
                  mCurrentTutorial->mPreset);
        return false;
    }
    if (mMain != nullptr && mFocus != nullptr && mList != nullptr && mTitle != nullptr)
    {
        mFocus->setVisible(true);
        mFocus->setWantsKeyboardFocus(true);
        mMain->setVisible(true);
        mTitle->SetText(GetTutoDisplayName(*mCurrentTutorial));
        mTitle->repaint();
    }
    return ShowStep(true);
}

// Moves one step forward or back and rebuilds the screen for it. Leaving the range at either end
// closes the tutorial, and the result is then that of CloseTuto. Without the overlay, panel, list
// or text viewport it does nothing and returns false.
bool TutorialAction::ShowStep(bool forward)
{
    if (mFocus == nullptr || mMain == nullptr || mList == nullptr || mTextViewport == nullptr)
    {
        return false;
    }
    // The previous step may have been scrolled down; the new text starts at its top.
    mTextViewport->GetViewport().setViewPosition(0, 0);
    // The overlay's top-level components: the step's screen starts with none of them open.
    // A copy: closing a panel may reach the overlay's listener.
    const std::set<SmartComponent*> topLevel = mFocus->GetTopLevelComponents();
    for (SmartComponent* component : topLevel)
    {
        if (component != nullptr && component->isVisible())
        {
            component->CloseComponent();
        }
    }
    if (mRunningSteps.empty())
    {
        return CloseTuto();
    }
    size_t index = 0;
    // The direction counts just once a step is shown. From index 2, forward gives 3 and back gives
    // 1; for the first step of a tour the index stays 0.
    if (mCurrentStep != nullptr)
    {
        // Unsigned: going back from the first step leaves the range too.
        index = forward ? mCurrentStepIndex + 1 : mCurrentStepIndex - 1;
    }
    mCurrentStepIndex = index;
    if (index >= mRunningSteps.size())
    {
        return CloseTuto();
    }
    // Points into mRunningSteps, so it has to be cleared before that vector is emptied or
    // replaced.
    mCurrentStep = &mRunningSteps[index];
    // Of five steps, index 4 is the last: its button reads "Close", and pressing on from it gives
    // index 5, which ends the tour.
    const bool last = index + 1 == mRunningSteps.size();
    const std::string nextText = last ? std::string("Close") : mList->GetNextCaption();
    if (SmartComponent* next = mList->GetNextButton())
    {
        if (auto* button = dynamic_cast<Button*>(next))
        {
            // The button has one text for each toggle state, and both are set so that the caption
            // does not depend on the state.
            button->SetTextInactive(nextText);
            button->SetTextActive(nextText);
        }
        next->SetText(nextText);
    }
    // The action goes first because it may load a preset or open windows, which the overlay, zones
    // and focus below then have to match. If it fails, the rest of the screen is not updated.
    if (!ExecuteAction(&mCurrentStep->mAction))
    {
        return false;
    }
    // A window the step opened (the settings, the browser page) came to the front with its
    // backdrop: the overlay, which shows such a window through, and the tour's panel go above
    // it again, so that the panel's buttons stay in reach.
    mFocus->toFront(false);
    mMain->toFront(false);
    const TutoScreen& screen = mCurrentStep->mScreen;
    SmartComponent* root = mShared != nullptr && mShared->GetBuilder() != nullptr
                               ? mShared->GetBuilder()->GetRootComponent()
                               : nullptr;
    mFocus->SetStepZones(screen.mZones, screen.mZoneLabels, root);
    std::set<SmartComponent*> focused;
    // Names are separated by ";", and one that finds no component is skipped, so a misspelt name
    // costs just that component its focus. An empty result is still passed on, which replaces the
    // previous step's focus.
    for (const std::string& componentName : SplitString(screen.mFocusedComponents, ";"))
    {
        if (SmartComponent* component =
                mShared != nullptr ? mShared->FindComponent(componentName) : nullptr)
        {
            focused.insert(component);
        }
    }
    mFocus->SetFocusComponents(focused);
    if (SmartComponent* next = mList->GetNextButton())
    {
        // Any condition other than 0 hides the button, so such a step has to be left by something
        // other than "next".
        next->setVisible(screen.mNextCondition == 0);
    }
    if (SmartComponent* previous = mList->GetPrevButton())
    {
        previous->setVisible(index != 0);
    }
    SmartComponent* textBox = mList->GetTextBox();
    if (textBox != nullptr)
    {
        // Hidden while its blocks are exchanged and laid out, and shown again once the new text is
        // complete.
        textBox->setVisible(false);
    }
    if (mTextDisplay != nullptr)
    {
        mTextDisplay->SetBlocks(screen.mBlocks);
        mTextDisplay->LayoutBlocks();
    }
    if (textBox != nullptr)
    {
        textBox->setVisible(true);
    }
    if (SmartComponent* counter = mList->GetStepCounter())
    {
        // Counts from 1 for the reader: index 0 of five steps shows "1/5".
        counter->SetText(std::to_string(index + 1) + "/" + std::to_string(mRunningSteps.size()));
    }
    return true;
}

// The order matters: the preset comes first because loading it later would overwrite the parameter
// values set here, and the slots are called last, with both in place. The first failure ends the
// action, and what was done before it stays.
bool TutorialAction::ExecuteAction(const TutoStepAction* action)
{
    if (action == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [ExecuteAction] Action is null ");
        return false;
    }
    if (!action->mPreset.empty() && !LoadPreset(action->mPreset))
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [ExecuteAction] Couldn't load preset ",
                  action->mPreset);
        return false;
    }
    for (const TutoParamValue& value : action->mParamValues)
    {
        const auto id = static_cast<int32_t>(value.mParamId);
        DeclarativeUI::IParameterController& controller = GetController(id);
        float normalized = value.mValue;
        // A mapped value is in the parameter's own units and is converted to the normalised range;
        // an unmapped one is passed on as it is.
        if (value.mMapped)
        {
            if (controller.IsDiscrete())
            {
                const size_t items = controller.GetItemCount();
                // The value is an item index, spread evenly over 0 to 1: item 2 of 5 gives 2 / 4 =
                // 0.5. Fractions are cut off, so 2.9 is item 2 as well. With one item or none the
                // result is 0, which avoids dividing by zero.
                normalized = items > 1 ? static_cast<float>(static_cast<int32_t>(value.mValue)) /
                                             static_cast<float>(items - 1)
                                       : 0.0f;
            }
            else
            {
                normalized = controller.GetValueRange().ToNormalized(value.mValue);
            }
        }
        SetValue(id, normalized, false);
    }
    for (const TutoPreSignal& preSignal : action->mPreSignals)
    {
        if (!SendPreSignal(preSignal))
        {
            return false;
        }
    }
    return true;
}

bool TutorialAction::CloseTuto()
{
    // The closing step may restore parameters or call slots, so it runs before any state is
    // cleared. If it fails, the tutorial stays open and its listeners hear nothing. After a reload
    // mCurrentTutorial is null and the closing step is skipped.
    if (mCurrentTutorial != nullptr && !ExecuteAction(&mCurrentTutorial->mClosingStep.mAction))
    {
        CLog::Log(kGui, LogLevel::Error, "Tutorials - [CloseTuto] Couldn't close tutorial");
        return false;
    }
    // The counterpart of the 1 that LoadTuto emits: listeners of "TutoLaunched" get 1 for a start
    // and 0 for an end.
    Signals::Emit(&mTutoLaunched, 0);
    Signals::Emit(&mTutoClosedVoid);
    SetAnimatorsImmediate(false);
    // Cleared before the steps, since it points into them.
    mCurrentStep = nullptr;
    mRunningSteps.clear();
    if (mMain != nullptr && mFocus != nullptr)
    {
        mFocus->setVisible(false);
        mMain->setVisible(false);
        mFocus->setWantsKeyboardFocus(false);
    }
    // Marks that no tutorial is running, which lets the "LoadTutoHelp" slot start the same one
    // again.
    mCurrentTutoId = -1;
    return true;
}

void TutorialAction::SetAnimatorsImmediate(bool immediate)
{
    for (MultipleStepComponentAnimator* animator : mAnimators)
    {
        animator->SetImmediateMode(immediate);
    }
}

// Creates a pre-signal the first time its name is asked for, so kinds that no tutorial uses cost
// nothing. It returns false for any name that is not the prefix followed by a kind of the table.
bool TutorialAction::CreateSignalOnDemand(const std::string& name)
{
    for (size_t index = 0; index < kPreSignalKinds.size(); ++index)
    {
        if (name != std::string(kPreActionPrefix) + kPreSignalKinds[index].mName)
        {
            continue;
        }
        WithKindSignature(index,
                          [&](auto tag)
                          {
                              using Signature = typename decltype(tag)::Type;
                              auto signal = std::make_shared<Signal<Signature>>();
                              // The registry gets the raw pointer while mPreSignals keeps the
                              // object alive. Moving the shared pointer does not move the signal,
                              // so the registered address stays valid.
                              RegisterSignal<Signature>(name, signal.get());
                              mPreSignals[index] = std::move(signal);
                          });
        return true;
    }
    return false;
}

// Calls one slot of a named component or action with arguments taken from text. The slot's own
// signature picks the kind, the text is split and parsed to suit it, and a signal of that kind is
// connected, fired and disconnected. Failures are logged and reported as false.
bool TutorialAction::SendPreSignal(const TutoPreSignal& preSignal)
{
    const std::string& destination = preSignal.mDestination;
    try
    {
        if (mShared == nullptr)
        {
            KESTAVO_THROW("'" + destination + "' not found in components and actions.");
        }
        DeclarativeUI::Slots& slots = mShared->GetSlotsByName(destination);
        // A value "3|0.5" gives the arguments "3" and "0.5", which suit a slot taking an int and a
        // float.
        const std::vector<std::string> arguments = SplitString(preSignal.mValue, "|");
        DeclarativeUI::RegistryEntry slot;
        if (!slots.GetSlot(preSignal.mSlot, slot))
        {
            CLog::Log(kGui, LogLevel::Error,
                      "Tutorials - [SendPreSignal] slot doesn't exist : ", preSignal.mSlot);
            return false;
        }
        const auto kind =
            std::find_if(kPreSignalKinds.begin(), kPreSignalKinds.end(),
                         [&](const PreSignalKind& k) { return k.mSlotKind == slot.kind; });
        if (kind == kPreSignalKinds.end())
        {
            // A slot kind without pre-signal: nothing to call.
            return true;
        }
        const size_t index = static_cast<size_t>(kind - kPreSignalKinds.begin());
        const int32_t wanted = kind->mArguments;
        // Kinds with a fixed number need exactly that many, so "1|2|3" is refused for two ints. A
        // single number needs at least one and ignores the rest: "5|9" sends 5. Kinds marked 0 or
        // kWholeText are not counted.
        const bool countRefused = (wanted > 0 && arguments.size() != static_cast<size_t>(wanted)) ||
                                  (wanted == kAtLeastOne && arguments.empty());
        const std::string refusal = "Tutorials - [SendPreSignal] Couldn't send signal to";
        if (countRefused)
        {
            CLog::Log(kGui, LogLevel::Error, refusal, destination);
            return false;
        }
        const std::string signalName = std::string(kPreActionPrefix) + kind->mName;
        const auto signalOf = [&](auto tag)
        {
            using Signature = typename decltype(tag)::Type;
            // The stored pointer has lost its signature, so this cast is right just because the
            // tag passed in each case matches the table row at index.
            return static_cast<Signal<Signature>*>(mPreSignals[index].get());
        };
        // The numbers are read before anything is connected: a refused one calls nothing.
        bool sent = false;
        const auto send = [&](auto tag, auto&&... values)
        {
            // The first connection asks for the signal, which creates it.
            DeclarativeUI::RegistryEntry entry;
            // The signal has to be created before signalOf reads its pointer below; a null pointer
            // there would connect and disconnect without calling the slot.
            if (mPreSignals[index] == nullptr && !GetSignal(signalName, entry))
            {
                sent = false;
                return;
            }
            sent = ConnectEmitDisconnect(*this, slots, signalName, preSignal.mSlot, signalOf(tag),
                                         std::forward<decltype(values)>(values)...);
        };
        using DeclarativeUI::SignatureTag;
        switch (index)
        {
            case 0:
                send(SignatureTag<void()>{});
                break;
            case 1:
                send(SignatureTag<void(int)>{}, ParseInt(arguments[0]));
                break;
            case 2:
            {
                // Separate statements fix the order of reading, which function arguments would
                // leave open: with two bad numbers the first one raises the error.
                const int a = ParseInt(arguments[0]);
                const int b = ParseInt(arguments[1]);
                send(SignatureTag<void(int, int)>{}, a, b);
                break;
            }
            case 3:
            {
                const int a = ParseInt(arguments[0]);
                const float b = ParseFloat(arguments[1]);
                send(SignatureTag<void(int, float)>{}, a, b);
                break;
            }
            case 4:
                // Passes the original text, not the split parts, so a string that contains "|"
                // arrives whole.
                send(SignatureTag<void(const std::string&)>{}, preSignal.mValue);
                break;
            case 5:
                send(SignatureTag<void(const std::string&, const std::string&)>{}, arguments[0],
                     arguments[1]);
                break;
            case 6:
            {
                const int b = ParseInt(arguments[1]);
                send(SignatureTag<void(const std::string&, int)>{}, arguments[0], b);
                break;
            }
            case 7:
            {
                const int b = ParseInt(arguments[1]);
                const int c = ParseInt(arguments[2]);
                send(SignatureTag<void(const std::string&, int, int)>{}, arguments[0], b, c);
                break;
            }
            case 8:
                send(SignatureTag<void(double)>{}, ParseDouble(arguments[0]));
                break;
            case 9:
            {
                const double a = ParseDouble(arguments[0]);
                const double b = ParseDouble(arguments[1]);
                send(SignatureTag<void(double, double)>{}, a, b);
                break;
            }
            case 10:
            {
                const double a = ParseDouble(arguments[0]);
                const int b = ParseInt(arguments[1]);
                send(SignatureTag<void(double, int)>{}, a, b);
                break;
            }
            default:
                return true;
        }
        if (!sent)
        {
            CLog::Log(kGui, LogLevel::Error, index == 0 ? refusal + " : " : refusal, destination);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        // Besides an unknown destination this also receives refused numbers, whose text is then
        // "stoi", "stof" or "stod", and exceptions from the slot itself, by which time Parting has
        // already disconnected it.
        CLog::Log(kGui, LogLevel::Error,
                  "Tutorials - [SendPreSignal] Slot destination doesn't exist ", error.what());
        return false;
    }
}

// Picks the readable part of a name built with underscores: "01_Filters" gives "Filters", and
// "Filters_Basic" gives "Filters". A leading number serves for ordering at most and is not shown
// if a second part follows.
std::string TutorialAction::GetTutoDisplayName(const std::string& name)
{
    const std::vector<std::string> tokens = SplitString(name, "_");
    if (tokens.empty())
    {
        return name;
    }
    const std::string& first = tokens.front();
    // Looks at the first character, or at the one after a sign, and not at the whole part:
    // "3D_Panner" counts as numbered and gives "Panner".
    const bool numbered =
        !first.empty() && (std::isdigit(static_cast<unsigned char>(first[0])) != 0 ||
                           ((first[0] == '-' || first[0] == '+') && first.size() > 1 &&
                            std::isdigit(static_cast<unsigned char>(first[1])) != 0));
    if (numbered)
    {
        // A number with nothing after it stays as the name, so "01" is shown as "01" and not as an
        // empty title.
        return tokens.size() > 1 ? tokens[1] : name;
    }
    return first;
}
} // namespace Kestavo::JuceKestavoLib
