/*
 * Offers edits and filters that run over many presets at once: affixes, name format, instrument,
 * macros, parameters, variation and designer. A click or a box change reads the controls into
 * plain values, wraps them in an operation and passes it to the controller's RunTask. Guarded
 * surrounds these calls, so a missing controller makes them do nothing and a standard exception
 * becomes the error status in the info bar. The operator box switches the parameter row between
 * filtering and setting, and PressGet follows that mode. Construction has an order to keep: the
 * variation row is decided before listeners are attached, and the controller is observed last.
 */
#include "sounddesign/TabUtils.h"

#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "StringTools.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/TextInputFilter.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;

/** The product-table entries the instrument box offers: 0 to 103. */
constexpr std::uint32_t kLastListedInstrument = 103;

// One choice of the operator box. PressGet and IsSetMode recognise the choice by its text and not
// by its item id, so a changed text has to be changed there too where it is spelled out.
struct OperatorEntry
{
    const char* mText;
    int mItemId;
    /** The comparison of a filter; -1 for the two that set the value. */
    std::int32_t mComparison;
};

// The item ids run on from this table into kSetOperators, 1 to 6 and then 7 and 8, because both
// fill the same box and JUCE wants ids that are unique and not 0.
constexpr OperatorEntry kGetOperators[] = {
    {"==", 1, Controller::kEqual},       {">=", 2, Controller::kGreaterOrEqual},
    {"<=", 3, Controller::kLessOrEqual}, {">", 4, Controller::kGreater},
    {"<", 5, Controller::kLess},         {"!=", 6, Controller::kNotEqual},
};
constexpr OperatorEntry kSetOperators[] = {{"=", 7, -1}, {"New", 8, -1}};
constexpr const char* kNewOperator = "New";

// Turns a null controller or manager into an exception, so callers need no null checks. They have
// to run inside Guarded, which shows the message as a status.
PresetBrowserController& BrowserOf(const Controller* controller)
{
    IPresetManager* manager = controller != nullptr ? controller->GetPresetManager() : nullptr;
    if (manager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return manager->GetPresetBrowserControllerOrThrow();
}

void SetLabel(juce::Label& label, const char* text)
{
    label.setText(ToJuceString(text), juce::dontSendNotification);
}
} // namespace

// Fills and styles the controls, adds them as children and then connects them. Initial selections
// are made without notification and before the listeners are attached, so building the tab starts
// no task; ApplyOperatorMode is therefore called by hand to bring the value field and button in
// line with "==".
TabUtils::TabUtils(SoundDesignerModeController* controller)
    : mController(controller)
    , mParameterField(controller)
{
    SetLabel(mAffixLabel, "Add/Remove affix");
    mAffixPlaceBox.addItem("Prefix", 1);
    mAffixPlaceBox.addItem("Suffix", 2);
    // In both affix boxes id 1 is the default, and buttonClicked tests for id 2 to find "Suffix"
    // and "Remove".
    mAffixPlaceBox.setSelectedId(1, juce::dontSendNotification);
    mAffixActionBox.addItem("Add", 1);
    mAffixActionBox.addItem("Remove", 2);
    mAffixActionBox.setSelectedId(1, juce::dontSendNotification);
    mAffixButton.setButtonText("OK");

    SetLabel(mFormatLabel, "Format Name");
    mFormatButton.setButtonText("AAA -> Aaa");

    SetLabel(mInstrumentLabel, "Set Instrument ID");
    FillInstrumentBox();
    mInstrumentButton.setButtonText("SET");

    mMultiButton.setButtonText("Convert to Multi");

    SetLabel(mResetMacrosLabel, "Reset Macros");
    SetLabel(mRenameMacrosLabel, "Rename Macros");
    // Indexed by the macro buttons' position, so it needs a text for each of them.
    // PressMacroButton relies on the same order, with "All" at 0.
    static constexpr const char* kMacroTexts[] = {"All", "1", "2", "3", "4"};
    for (std::size_t i = 0; i < mResetMacroButtons.size(); ++i)
    {
        mResetMacroButtons[i].setButtonText(ToJuceString(kMacroTexts[i]));
        mRenameMacroButtons[i].setButtonText(ToJuceString(kMacroTexts[i]));
    }
    mReformatButton.setButtonText("Reformat All");

    SetLabel(mParameterLabel, "Get/Set Parameter");
    mCheckButton.setButtonText("Check");
    mOperatorBox.addSectionHeading("Get");
    for (const OperatorEntry& entry : kGetOperators)
    {
        mOperatorBox.addItem(ToJuceString(entry.mText), entry.mItemId);
    }
    mOperatorBox.addSeparator();
    mOperatorBox.addSectionHeading("Set");
    for (const OperatorEntry& entry : kSetOperators)
    {
        mOperatorBox.addItem(ToJuceString(entry.mText), entry.mItemId);
    }
    mOperatorBox.setSelectedId(1, juce::dontSendNotification);
    mGetButton.setButtonText("GET");
    mResetResultsButton.setButtonText("Reset RL");

    SetLabel(mPresetsLabel, "Duplicate FX");
    mDuplicateButton.setButtonText("Duplicate");

    SetLabel(mVariationLabel, "Target variation : ");
    mVariationButton.setButtonText("Convert to variation");

    SetLabel(mDesignersLabel, "Designers");
    FillDesignersBox();

    for (juce::ComboBox* box : {&mAffixPlaceBox, &mAffixActionBox, &mInstrumentBox, &mOperatorBox,
                                &mPresetsBox, &mVariationBox, &mDesignersBox})
    {
        box->setJustificationType(juce::Justification::centred);
    }
    mInstrumentBox.setTextWhenNothingSelected("Instrument");

    for (juce::TextButton* button :
         {&mAffixButton, &mFormatButton, &mInstrumentButton, &mMultiButton, &mReformatButton,
          &mGetButton, &mDuplicateButton})
    {
        StyleButton(*button, kButtonColour);
    }
    for (std::size_t i = 0; i < mResetMacroButtons.size(); ++i)
    {
        StyleButton(mResetMacroButtons[i], kButtonColour);
        StyleButton(mRenameMacroButtons[i], kButtonColour);
    }
    StyleButton(mCheckButton, kCheckColour);
    StyleButton(mResetResultsButton, kResetResultsColour);

    for (juce::Component* shown : std::initializer_list<juce::Component*>{
             &mAffixLabel,     &mAffixField,       &mAffixPlaceBox,    &mAffixActionBox,
             &mAffixButton,    &mFormatLabel,      &mFormatButton,     &mInstrumentLabel,
             &mInstrumentBox,  &mInstrumentButton, &mResetMacrosLabel, &mRenameMacrosLabel,
             &mReformatButton, &mParameterLabel,   &mCheckButton,      &mParameterField,
             &mOperatorBox,    &mValueField,       &mGetButton,        &mResetResultsButton,
             &mDesignersLabel, &mDesignersBox})
    {
        addAndMakeVisible(shown);
    }
    for (std::size_t i = 0; i < mResetMacroButtons.size(); ++i)
    {
        addAndMakeVisible(mResetMacroButtons[i]);
        addAndMakeVisible(mRenameMacroButtons[i]);
    }
    // Built and laid out, never shown.
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             &mMultiButton, &mPresetsLabel, &mPresetsBox, &mDuplicateButton})
    {
        addChildComponent(hidden);
    }
    // Added hidden; FillVariationRow makes the three visible when the instrument qualifies.
    addChildComponent(mVariationLabel);
    addChildComponent(mVariationBox);
    addChildComponent(mVariationButton);
    FillVariationRow();

    // Has to follow FillVariationRow: ListenedButtons includes the variation button just when it
    // is visible, and a button shown later would get no listener.
    for (juce::Button* button : ListenedButtons())
    {
        button->addListener(this);
    }
    mOperatorBox.addListener(this);
    mDesignersBox.addListener(this);
    ApplyOperatorMode();

    // Last, so that an observer callback finds every box filled and connected.
    if (mController != nullptr)
    {
        mController->AddObserver(this);
    }
}

// Undoes the registrations made on the controls. The look and feel is taken from every child,
// including the labels and boxes that never received it, because a null there is harmless and no
// list of styled buttons has to be kept up to date.
TabUtils::~TabUtils()
{
    for (juce::Button* button : ListenedButtons())
    {
        button->removeListener(this);
    }
    mOperatorBox.removeListener(this);
    mDesignersBox.removeListener(this);
    for (juce::Component* child : getChildren())
    {
        child->setLookAndFeel(nullptr);
    }
}

// Shared by the constructor and destructor, so both work on the same set while the variation
// button's visibility is unchanged. isVisible reads the button's own flag, which can be true
// before the tab itself is on screen.
std::vector<juce::Button*> TabUtils::ListenedButtons()
{
    std::vector<juce::Button*> buttons{&mAffixButton,       &mFormatButton, &mInstrumentButton,
                                       &mReformatButton,    &mCheckButton,  &mGetButton,
                                       &mResetResultsButton};
    for (std::size_t i = 0; i < mResetMacroButtons.size(); ++i)
    {
        buttons.push_back(&mResetMacroButtons[i]);
        buttons.push_back(&mRenameMacroButtons[i]);
    }
    // The variation row reports only when it is shown.
    if (mVariationButton.isVisible())
    {
        buttons.push_back(&mVariationButton);
    }
    return buttons;
}

void TabUtils::StyleButton(juce::TextButton& button, std::uint32_t colour)
{
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
    button.setLookAndFeel(&mLookAndFeel);
}

// The item id is the table id plus one, since JUCE keeps 0 for "nothing selected". Rows without a
// name are skipped but still use up their id: if row 7 had none, row 8 would still be item 9.
// Should row 0 have no name, selecting id 1 finds no item, and the SET button then reports that
// nothing is chosen.
void TabUtils::FillInstrumentBox()
{
    for (std::uint32_t id = 0; id <= kLastListedInstrument; ++id)
    {
        const std::string name = GetInstrumentTableName(id);
        if (!name.empty())
        {
            mInstrumentBox.addItem(ToJuceString(name), static_cast<int>(id) + 1);
        }
    }
    mInstrumentBox.setSelectedId(1, juce::dontSendNotification);
}

// Runs once, from the constructor, so the row reflects the instrument the controller has at that
// moment. Returning early leaves the row hidden and its box empty.
void TabUtils::FillVariationRow()
{
    const std::int32_t instrument =
        mController != nullptr ? mController->GetInstrumentId() : Controller::kInstrumentId;
    const InstrumentVariation* variations = InstrumentVariationTable::Find(instrument);
    // Only an effect whose variations the browser does not show converts presets to one.
    if (!IsEffectsInstrument(instrument) || variations == nullptr || variations->flag)
    {
        return;
    }
    for (std::size_t i = 0; i < variations->variationNames.size(); ++i)
    {
        if (!variations->variationNames[i].empty())
        {
            mVariationBox.addItem(ToJuceString(variations->variationNames[i]),
                                  static_cast<int>(i) + 1);
        }
    }
    mVariationLabel.setVisible(true);
    mVariationBox.setVisible(true);
    mVariationButton.setVisible(true);
}

// Builds the list the box and comboBoxChanged share. The set drops duplicates and sorts by byte
// value, so capitals come before small letters.
void TabUtils::FillDesignersBox()
{
    mDesignersBox.addItem(kAllDesigners, 1);
    mDesignersBox.addSeparator();
    Guarded(
        [this]
        {
            std::set<std::string> designers;
            for (const PresetDataId& identity : mController->GetAllPresets())
            {
                designers.insert(identity.soundDesigner);
            }
            // Assigned after the whole set is built: if reading the presets throws, mDesigners
            // stays empty and the box offers just its first item.
            mDesigners.assign(designers.begin(), designers.end());
        });
    for (std::size_t i = 0; i < mDesigners.size(); ++i)
    {
        if (!mDesigners[i].empty())
        {
            // An empty name gets no item but keeps its place in mDesigners, so id - 2 is still the
            // index. With {"", "A", "B"} the items are A = 3 and B = 4.
            mDesignersBox.addItem(ToJuceString(mDesigners[i]), static_cast<int>(i) + 2);
        }
    }
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
    g.setColour(juce::Colour(0xFFFFFFFF));
    // A whole-number eighth of the height. At 640 it is 80, which is also where resized() starts
    // the instrument row (4 * 20).
    const float y = static_cast<float>(getHeight() / 8);
    g.drawLine(0.0f, y, static_cast<float>(getWidth()), y, static_cast<float>(kSeparatorThickness));
}

// Lays the controls on a grid of 32 rows, with columns in fractions of the width. At 1000 by 640,
// d = 20, c = 200, f = 100, v = 250 and q = 50; the first row then runs 0-200, 200-500, 500-700,
// 700-900 and 900-1000. Integer division rounds down, so other sizes leave a few spare pixels at
// the right and bottom.
void TabUtils::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int d = H / 32;
    const int c = W / 5;
    const int f = W / 10;
    const int v = W / 4;
    const int q = W / 20;
    // Every size is cut to what is left of the tab to the right and below.
    const auto place = [W, H](juce::Component& component, int x, int y, int width, int height)
    {
        component.setBounds(x, y, std::clamp(width, 0, std::max(0, W - x)),
                            std::clamp(height, 0, std::max(0, H - y)));
    };

    place(mAffixLabel, 0, 0, c, d);
    place(mAffixField, c, 0, f + c, d);
    place(mAffixPlaceBox, 2 * c + f, 0, c, d);
    place(mAffixActionBox, 3 * c + f, 0, c, d);
    place(mAffixButton, 4 * c + f, 0, f, d);

    place(mFormatLabel, 0, 2 * d, c, d);
    place(mFormatButton, 2 * c + f, 2 * d, f, d);

    place(mInstrumentLabel, 0, 4 * d, c, d);
    place(mInstrumentBox, 2 * c + f, 4 * d, 2 * c, d);
    place(mInstrumentButton, 4 * c + f, 4 * d, f, d);

    place(mMultiButton, 2 * c + f, 6 * d, f, d);

    place(mResetMacrosLabel, 10, 8 * d, v, d);
    place(mRenameMacrosLabel, 10, 10 * d, v, d);
    for (std::size_t i = 0; i < mResetMacroButtons.size(); ++i)
    {
        // Multiplied before halving, so rounding doesn't add up from button to button: with f = 75
        // the offsets are 0, 37, 75. At f = 100 the step of 50 equals the width q and the buttons
        // touch.
        const int x = v + (static_cast<int>(i) * f) / 2;
        place(mResetMacroButtons[i], x, 8 * d, q, d);
        place(mRenameMacroButtons[i], x, 10 * d, q, d);
    }
    place(mReformatButton, v + 3 * f, 10 * d, (3 * f) / 2, d);

    place(mParameterLabel, 0, 12 * d, W, d + 4);
    // The label above is d + 4 high, and this row and those after it carry the extra 4. With d =
    // 20 the label covers 240 to 264, and this row starts at 264.
    const int row7 = 13 * d + 4;
    place(mCheckButton, 0, row7, f, d);
    place(mParameterField, f, row7, c, d);
    place(mOperatorBox, f + c, row7, c, d);
    place(mValueField, f + 2 * c, row7, c, d);
    place(mGetButton, f + 3 * c, row7, f, d);
    place(mResetResultsButton, 2 * f + 3 * c, row7, f, d);

    const int row8 = 15 * d + 4;
    place(mPresetsLabel, 0, row8, c, d);
    place(mPresetsBox, c, row8, f + c, d);
    place(mDuplicateButton, 2 * c + f, row8, f, d);

    const int row9 = 17 * d + 4;
    place(mVariationLabel, 0, row9, c, d);
    place(mVariationBox, c, row9, f + c, d);
    place(mVariationButton, 2 * c + f, row9, c, d);

    // The hidden rows above keep their space, so this row stays put whether or not the variation
    // row is shown.
    const int row10 = 19 * d + 4;
    place(mDesignersLabel, 0, row10, c, d);
    place(mDesignersBox, c, row10, c, d);
}

// Catches what is thrown before `action` returns, and std::exception types alone; anything else
// passes through to the caller. Without a controller the action is skipped, so actions may use
// mController unchecked.
void TabUtils::Guarded(const std::function<void()>& action)
{
    if (mController == nullptr)
    {
        return;
    }
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        mController->SetStatus(Controller::kError, error.what());
        mController->RefreshInfoBar();
    }
}

// Finds the button by address. Control values are copied into locals before a task is made, so the
// operation holds what was on screen at the click and doesn't touch the controls itself.
void TabUtils::buttonClicked(juce::Button* button)
{
    if (button == &mGetButton)
    {
        Guarded([this] { PressGet(); });
    }
    else if (button == &mResetResultsButton)
    {
        Guarded([this] { BrowserOf(mController).RefreshResults(false, false); });
    }
    else if (button == &mAffixButton)
    {
        // Comparing with 2 makes prefix and add the outcome if a box has no selection.
        const bool isPrefix = mAffixPlaceBox.getSelectedId() != 2;
        const bool add = mAffixActionBox.getSelectedId() != 2;
        const std::string affix = mAffixField.getText().toStdString();
        StartTask([isPrefix, add, affix](Controller& controller)
                  { controller.SetAffix(isPrefix, add, affix); });
    }
    else if (button == &mFormatButton)
    {
        StartTask([](Controller& controller) { controller.FormatPresetNames(); });
    }
    else if (button == &mInstrumentButton)
    {
        // With nothing chosen the box's empty text would name no instrument, or an unnamed one:
        // the bank is never moved there.
        if (mInstrumentBox.getSelectedId() == 0)
        {
            Guarded(
                [this]
                {
                    mController->SetStatus(Controller::kError, kNoInstrumentChosen);
                    mController->RefreshInfoBar();
                });
            return;
        }
        // The id is looked up from the shown name, not computed from the item id.
        const std::int32_t instrument = FindInstrumentId(mInstrumentBox.getText().toStdString());
        StartTask([instrument](Controller& controller) { controller.SetInstrumentId(instrument); });
    }
    else if (button == &mReformatButton)
    {
        StartTask([](Controller& controller) { controller.ReformatAllMacroNames(); });
    }
    else if (button == &mVariationButton)
    {
        const std::string variation = mVariationBox.getText().toStdString();
        StartTask([variation](Controller& controller)
                  { controller.ConvertToVariation(variation); });
    }
    else if (button == &mCheckButton)
    {
        Guarded(
            [this]
            {
                // Without the browser there is no choice to check, even an empty one.
                BrowserOf(mController);
                // The check runs first and its answer is read afterwards; either way a status is
                // set before the info bar is refreshed.
                mController->CheckSameInstrument();
                if (mController->AllSameInstrument())
                {
                    mController->SetStatus(Controller::kSuccess,
                                           "All presets shared the same instrument");
                }
                else
                {
                    mController->SetStatus(Controller::kError,
                                           "All presets doesnt share the same instrument");
                }
                mController->RefreshInfoBar();
            });
    }
    else
    {
        // The other buttons this tab listens to are all macro buttons.
        PressMacroButton(*button);
    }
}

// Tries the button against both rows, since position i has the same meaning in each. The button
// labelled "3" sits at index 3 and chooses macro 2. A button found in neither row does nothing.
void TabUtils::PressMacroButton(juce::Button& button)
{
    for (std::size_t i = 0; i < mResetMacroButtons.size(); ++i)
    {
        // "All" leaves the choice empty; "1" to "4" choose macro 0 to 3.
        const std::optional<int> macro =
            i == 0 ? std::nullopt : std::optional<int>(static_cast<int>(i) - 1);
        if (&button == &mResetMacroButtons[i])
        {
            // It loads presets into the plug-in, whose controller belongs to this thread.
            Guarded(
                [this, macro]
                {
                    // Calls RunTask directly because StartTask passes true as the last argument,
                    // and this operation needs false.
                    mController->RunTask([controller = mController, macro]
                                         { controller->ResetMacros(macro); },
                                         false);
                });
            return;
        }
        if (&button == &mRenameMacroButtons[i])
        {
            StartTask([macro](Controller& controller) { controller.RenameMacros(macro); });
            return;
        }
    }
}

// Wraps an edit for RunTask. The operation and the controller pointer are captured by value, so
// the task refers neither to this call's locals nor to the tab.
void TabUtils::StartTask(const std::function<void(Controller&)>& operation)
{
    Guarded(
        [this, operation] {
            mController->RunTask([controller = mController, operation] { operation(*controller); },
                                 true);
        });
}

// Repeats the texts of kSetOperators; a further setting operator has to be added here as well. Any
// other text, an empty one included, counts as filtering.
bool TabUtils::IsSetMode() const
{
    const juce::String text = mOperatorBox.getText();
    return text == "=" || text == kNewOperator;
}

// Serves both modes of the parameter row. The browser's results are refreshed before the mode or
// value is looked at, so a rejected value still leaves them refreshed; without a browser the
// exception ends the method here. Guarded has to surround the call.
void TabUtils::PressGet()
{
    BrowserOf(mController).RefreshResults(false, false);
    const std::string parameter = mParameterField.GetTextField().getText().toStdString();
    const std::string value = mValueField.getText().toStdString();
    if (IsSetMode())
    {
        const bool createMissing = mOperatorBox.getText() == kNewOperator;
        // Setting hands the value over as text, without the number check that filtering makes.
        mController->RunTask(
            [controller = mController, parameter, value, createMissing]
            { controller->SetParameterOnAllPresets(parameter, value, createMissing); },
            true);
        return;
    }
    if (value.empty() || !IsNumber(value))
    {
        mController->SetStatus(Controller::kError, "Wrong value");
        mController->RefreshInfoBar();
        const std::int32_t tab = mController->GetCurrentTab();
        // A copy: an observer may register another.
        const std::vector<ObserverSoundDesigner*> observers = mController->GetObservers();
        // This path starts no task, so the observers are told by hand that one has finished.
        for (ObserverSoundDesigner* observer : observers)
        {
            observer->OnTaskFinished(tab);
        }
        return;
    }
    const std::string text = mOperatorBox.getText().toStdString();
    for (const OperatorEntry& entry : kGetOperators)
    {
        if (text == entry.mText)
        {
            // Converted here, before the task starts, so the operation carries a float and not the
            // text.
            const float entered = Controller::ReadNumber(value);
            mController->RunTask(
                [controller = mController, parameter, comparison = entry.mComparison, entered]
                { controller->FilterByParameterValue(parameter, comparison, entered); },
                true);
            return;
        }
    }
}

// mValueLimited remembers whether the field is restricted, so the filter changes just when the
// mode does: going from "==" to ">=" touches nothing but the button text, going to "=" removes the
// filter. PressGet still checks the value when filtering, whatever the field let through.
void TabUtils::ApplyOperatorMode()
{
    const bool setMode = IsSetMode();
    mGetButton.setButtonText(setMode ? "SET" : "GET");
    if (setMode && mValueLimited)
    {
        mValueField.setInputFilter(nullptr, false);
    }
    else if (!setMode && !mValueLimited)
    {
        TextInputFilter::Install(mValueField, kMaxValueLength, kValueCharacters);
    }
    mValueLimited = !setMode;
}

// Item 1 stands for all designers, and item n from 2 up for mDesigners[n - 2]. An id of 0, which
// means no selection, or one past the list starts no task. The name is copied, so the task doesn't
// depend on mDesigners.
void TabUtils::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &mOperatorBox)
    {
        ApplyOperatorMode();
    }
    else if (box == &mDesignersBox)
    {
        const int id = mDesignersBox.getSelectedId();
        std::string designer;
        if (id == 1)
        {
            designer = kAllDesigners;
        }
        else if (id >= 2 && static_cast<std::size_t>(id - 2) < mDesigners.size())
        {
            designer = mDesigners[static_cast<std::size_t>(id - 2)];
        }
        else
        {
            return;
        }
        Guarded(
            [this, designer]
            {
                mController->RunTask([controller = mController, designer]
                                     { controller->FilterBySoundDesigner(designer); },
                                     true);
            });
    }
}

// Refills the presets box after a pack is chosen. If fetching the presets throws, neither the
// saved status is restored nor the box cleared: the old items stay and Guarded shows the error.
void TabUtils::OnPackSelected()
{
    Guarded(
        [this]
        {
            // The box is never shown: what the bar shows stays the choice's own status.
            const Controller::Status status = mController->GetStatus();
            const std::vector<PresetDataId> presets = mController->GetPresetsToProcess();
            // Puts back the status copied above, since GetPresetsToProcess may replace it.
            mController->SetStatus(status.mKind, status.mMessage);
            mPresetsBox.clear(juce::dontSendNotification);
            for (std::size_t i = 0; i < presets.size(); ++i)
            {
                // Ids follow the position, so presets with the same name remain separate items.
                mPresetsBox.addItem(ToJuceString(presets[i].name), static_cast<int>(i) + 1);
            }
        });
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
