#include "widgets/keyboards/SoftKeyboard.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/LookAttributes.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/TextTooltipManager.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int32_t kSoftKeyboardIntMax = std::numeric_limits<int32_t>::max();
/** The image keys a key takes from its template. */
constexpr const char* kKeyImages[] = {"bg-image", "active-bg-image", "hover-active-bg-image"};

/** A float truncated toward zero into the int range; 0 for no number. */
int32_t TruncToInt(float value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(truncated, -2147483648.0, 2147483647.0));
}

/** P, P+1, ..., P+count-1; ids wrap as the controllers' unsigned ids do. */
std::vector<int32_t> ConsecutiveIds(int32_t first, int32_t count)
{
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
    {
        ids.push_back(
            static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(i)));
    }
    return ids;
}

void CheckKeyCount(const std::string& name, const char* attribute, int32_t count)
{
    if (count < 1 || count > SoftKeyboard::kMaxKeys)
    {
        KESTAVO_THROW("Soft keyboard " + name + ": " + attribute + " must be between 1 and " +
                      std::to_string(SoftKeyboard::kMaxKeys) + " (found " + std::to_string(count) +
                      ")");
    }
}

void CheckWhiteKeys(const std::string& name, int32_t firstNote, int32_t keyCount)
{
    if (SoftKeyboard::CountWhiteKeys(firstNote, keyCount) < 1)
    {
        KESTAVO_THROW("Soft keyboard " + name + ": the notes " + std::to_string(firstNote) +
                      " .. " + std::to_string(static_cast<int64_t>(firstNote) + keyCount - 1) +
                      " hold no white key");
    }
}

int32_t RequiredInt(const char* name, const XmlNode* node, const XmlNode* style,
                    DeclarativeUI::SShared& shared)
{
    return ReadRequiredNumberAttribute<int32_t>(name, node, style, "", kSoftKeyboardIntMax,
                                                &shared.GetDoubleConstants());
}

/**
 * The template's look on a key: its size and normal look (CopyAppearanceFrom), its hover,
 * disabled and active looks, its hit test and its three pictures.
 */
void CopyKeyLook(IButton& key, IButton& keyTemplate)
{
    using DeclarativeUI::CopyLookAttributes;
    key.CopyAppearanceFrom(keyTemplate);
    CopyLookAttributes(key.GetHoverLook(), keyTemplate.GetHoverLook());
    CopyLookAttributes(key.GetDisabledLook(), keyTemplate.GetDisabledLook());
    CopyLookAttributes(key.GetActiveLook(), keyTemplate.GetActiveLook());
    CopyLookAttributes(key.GetHoverActiveLook(), keyTemplate.GetHoverActiveLook());
    CopyLookAttributes(key.GetDisableActiveLook(), keyTemplate.GetDisableActiveLook());
    key.SetRepaintsOnMouseActivity(keyTemplate.GetRepaintsOnMouseActivity());
    for (const char* image : kKeyImages)
    {
        const std::string path = keyTemplate.GetImagePath(image);
        if (!path.empty())
        {
            (void)key.SetImage(image, path, false);
        }
    }
    key.SetAlphaHitTest(keyTemplate.GetAlphaHitTest(), keyTemplate.GetAlphaHitTestThreshold());
}
} // namespace

SoftKeyboard::SoftKeyboard(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, int32_t keyCount)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::ISmartComponentListener(name)
    , DeclarativeUI::IViewControlled(generator, ids, this)
    , mNbKeys(keyCount)
{
    CheckKeyCount(name, "nb-keys", keyCount);
    RegisterSlot<void(int)>("SetStartNoteOffset",
                            [this](int offset)
                            {
                                try
                                {
                                    SetStartNoteOffset(offset);
                                }
                                catch (const std::exception& error)
                                {
                                    CLog::Log(kGui, LogLevel::Error, "[SoftKeyboard] ",
                                              getName().toStdString(),
                                              ": SetStartNoteOffset failed: ", error.what());
                                }
                            });
}

SoftKeyboard::~SoftKeyboard()
{
    for (IButton* key : mKeys)
    {
        if (key != nullptr)
        {
            key->RemoveListener(this);
        }
    }
    mKeys.clear();
    mKeyIndices.clear();
    mKeysContainer.reset();
}

int32_t SoftKeyboard::CountWhiteKeys(int32_t firstNote, int32_t keyCount)
{
    int32_t whites = 0;
    for (int32_t j = 0; j < keyCount; ++j)
    {
        whites += IsBlackKeyNote(static_cast<int32_t>(static_cast<int64_t>(firstNote) + j)) ? 0 : 1;
    }
    return whites;
}

std::unique_ptr<SoftKeyboard> SoftKeyboardWithImages::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t firstId = DeclarativeUI::ControlledParamId(params);
    if (firstId == -1)
    {
        if (!params.mMainParamName.empty())
        {
            KESTAVO_THROW("Soft keyboard " + name +
                          ": parameter not found: " + params.mMainParamName);
        }
        ThrowRequiredAttribute("param", "");
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const int32_t keyCount = RequiredInt("nb-keys", node, style, shared);
    CheckKeyCount(name, "nb-keys", keyCount);
    const int32_t handled =
        ReadOptionalNumberAttribute<int32_t>("nb-keys-handled", node, style, keyCount,
                                             kSoftKeyboardIntMax, &shared.GetDoubleConstants());
    CheckKeyCount(name, "nb-keys-handled", handled);
    // The spacing divides by the white keys: a range without one is refused here, before any
    // controller is made.
    CheckWhiteKeys(name, RequiredInt("first-midi-note", node, style, shared), keyCount);

    const std::vector<int32_t> ids = ConsecutiveIds(firstId, handled);
    if (FindAttribute(node, "white-pressed") != nullptr)
    {
        CLog::Log(kGui, LogLevel::Warning,
                  "Using old XML description for <soft-keyboard/>, you might consider moving to "
                  "the new description with templates.");
        return std::make_unique<SoftKeyboardWithImages>(
            name, shared.GetParameterControllerGenerator(), ids, keyCount);
    }
    return std::make_unique<SoftKeyboard>(name, shared.GetParameterControllerGenerator(), ids,
                                          keyCount);
}

void SoftKeyboard::SetAttributes(const XmlNode* node, const XmlNode* style,
                                 DeclarativeUI::SShared& shared)
{
    mShared = &shared;
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string name = getName().toStdString();
    const int32_t firstNote = RequiredInt("first-midi-note", node, style, shared);
    CheckWhiteKeys(name, firstNote, mNbKeys);
    mFirstMidiNote = firstNote;
    mFirstActiveMidiNote = ReadOptionalNumberAttribute<int32_t>(
        "first-active-midi-note", node, style, mFirstMidiNote, kSoftKeyboardIntMax, &constants);
    mStartNoteOffset = ReadOptionalNumberAttribute<int32_t>(
        "start-note-offset", node, style, mStartNoteOffset, kSoftKeyboardIntMax, &constants);
    mStretch = ReadBoolAttribute("stretch", node, style, mStretch, constants);
}

void SoftKeyboardWithImages::SetAttributes(const XmlNode* node, const XmlNode* style,
                                           DeclarativeUI::SShared& shared)
{
    SoftKeyboard::SetAttributes(node, style, shared);
    const std::string name = getName().toStdString();
    for (const auto& [attribute, key] : {std::pair{"white-pressed", "WhitePressed"},
                                         {"white-released", "WhiteReleased"},
                                         {"black-pressed", "BlackPressed"},
                                         {"black-released", "BlackReleased"}})
    {
        const std::string path = shared.GetRequiredAttribute(attribute, node, style, "");
        // A picture that cannot be loaded counts as size 0 below.
        (void)SetImage(key, path, true);
    }
    mWhiteMargin =
        ReadOptionalNumberAttribute<int32_t>("white-margin", node, style, mWhiteMargin,
                                             kSoftKeyboardIntMax, &shared.GetDoubleConstants());
}

std::string SoftKeyboard::WhiteTemplateName() const
{
    return getName().toStdString() + " White Key Template";
}

std::string SoftKeyboard::BlackTemplateName() const
{
    return getName().toStdString() + " Black Key Template";
}

void SoftKeyboardWithImages::CreateTemplates()
{
    const int32_t whites = CountWhiteKeys(GetFirstMidiNote(), GetKeyCount());
    const juce::Image whiteImage = GetImageFromCache("WhiteReleased");
    const juce::Image blackImage = GetImageFromCache("BlackReleased");
    const int whiteImageWidth = whiteImage.isValid() ? whiteImage.getWidth() : 0;
    const int whiteImageHeight = whiteImage.isValid() ? whiteImage.getHeight() : 0;
    const int blackImageWidth = blackImage.isValid() ? blackImage.getWidth() : 0;
    const int blackImageHeight = blackImage.isValid() ? blackImage.getHeight() : 0;

    const int32_t whiteWidth =
        TruncToInt(static_cast<float>(getWidth()) / static_cast<float>(std::max(whites, 1))) -
        mWhiteMargin;
    const int32_t whiteHeight = getHeight();
    // A picture missing (size 0) gives the black key no size rather than a division by zero.
    const int32_t blackWidth =
        whiteImageWidth > 0
            ? TruncToInt(static_cast<float>(blackImageWidth) * static_cast<float>(whiteWidth) /
                         static_cast<float>(whiteImageWidth))
            : 0;
    const int32_t blackHeight =
        whiteImageHeight > 0
            ? TruncToInt(static_cast<float>(getHeight()) * static_cast<float>(blackImageHeight) /
                         static_cast<float>(whiteImageHeight))
            : 0;

    const auto make = [this](const std::string& name, const char* released, const char* pressed,
                             int32_t width, int32_t height)
    {
        auto button = std::make_unique<IButton>(name);
        (void)button->SetImage("bg-image", GetImagePath(released), false);
        (void)button->SetImage("active-bg-image", GetImagePath(pressed), false);
        button->SetAlphaHitTest(!GetHitEverywhere(), GetAlphaThreshold());
        button->setBounds(0, 0, std::max(width, 0), std::max(height, 0));
        IButton* made = button.get();
        addAndMakeVisible(made, -1);
        AddSmartChild(button.release());
        return made;
    };
    SetWhiteKeyTemplate(
        make(WhiteTemplateName(), "WhiteReleased", "WhitePressed", whiteWidth, whiteHeight));
    SetBlackKeyTemplate(
        make(BlackTemplateName(), "BlackReleased", "BlackPressed", blackWidth, blackHeight));
}

void SoftKeyboard::ForgetKeys()
{
    for (IButton* key : mKeys)
    {
        if (key != nullptr)
        {
            key->RemoveListener(this);
        }
    }
    mKeys.clear();
    mKeyIndices.clear();
    mPlayingKeys.clear();
    mLoggedOutside.clear();
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    if (mWhiteKeyTemplate == nullptr && mBlackKeyTemplate == nullptr)
    {
        CreateTemplates();
    }
    BuildKeys();
}

void SoftKeyboard::BuildKeys()
{
    const std::string name = getName().toStdString();
    const int32_t whites = CountWhiteKeys(mFirstMidiNote, mNbKeys);
    if (whites < 1)
    {
        KESTAVO_THROW("Soft keyboard " + name + ": no white key to lay out");
    }
    if (mWhiteKeyTemplate == nullptr)
    {
        mWhiteKeyTemplate = GetRequiredChildAs<IButton*>(WhiteTemplateName(), false);
    }
    if (mBlackKeyTemplate == nullptr)
    {
        mBlackKeyTemplate = GetRequiredChildAs<IButton*>(BlackTemplateName(), false);
    }

    ForgetKeys();
    mKeysContainer.reset();
    auto container = std::make_unique<DeclarativeUI::SmartComponent>(name + "_KeysContainer");
    container->setBounds(0, 0, getWidth(), getHeight());
    addAndMakeVisible(container.get(), -1);
    mKeysContainer = std::move(container);

    const int32_t e = mWhiteKeyTemplate->getWidth();
    const int32_t b = mBlackKeyTemplate->getWidth();
    const float gap =
        whites >= 2 ? static_cast<float>(getWidth() - e * whites) / static_cast<float>(whites - 1)
                    : 0.0f;
    const int32_t g = TruncToInt(gap);
    const int32_t whiteStep = e + g;
    const int32_t blackOffset = e + (g - b) / 2;
    const float fraction = gap - static_cast<float>(g);
    int32_t whiteX = mStretch ? 0 : TruncToInt(static_cast<float>(whites - 1) * fraction * 0.5f);
    int32_t blackX = 0;
    float sum = 0.0f;

    mKeys.reserve(static_cast<size_t>(mNbKeys));
    for (int32_t j = 0; j < mNbKeys; ++j)
    {
        const bool white = !IsBlackKeyNote(NoteOfKey(j));
        const int32_t widen = mStretch && white && sum >= 1.0f ? 1 : 0;
        IButton& keyTemplate = white ? *mWhiteKeyTemplate : *mBlackKeyTemplate;
        auto owned = std::make_unique<IButton>(name + "_Key" + std::to_string(j));
        IButton* key = owned.get();
        mKeysContainer->addAndMakeVisible(key, -1);
        CopyKeyLook(*key, keyTemplate);
        key->GetTooltip() = keyTemplate.GetTooltip();
        key->SetMonostable(true);
        key->AddListener(this);
        key->setBounds(white ? whiteX : blackX, 0, keyTemplate.getWidth() + widen,
                       keyTemplate.getHeight());
        mKeyIndices[key] = j;
        mKeys.push_back(key);
        mKeysContainer->AddSmartChild(owned.release());
        if (white)
        {
            blackX = whiteX + blackOffset + widen;
            whiteX = whiteX + whiteStep + widen;
            sum += fraction - static_cast<float>(widen);
        }
    }
    for (size_t j = 0; j < mKeys.size(); ++j)
    {
        if (IsBlackKeyNote(NoteOfKey(static_cast<int32_t>(j))))
        {
            // No focus: building the keyboard must not take the keyboard focus from the editor.
            mKeys[j]->toFront(false);
        }
    }
    mWhiteKeyTemplate->HideComponent();
    mBlackKeyTemplate->HideComponent();
    NameKeys();

    // Notes held while the keys were built show at once.
    for (int32_t j = 0; j < static_cast<int32_t>(mKeys.size()); ++j)
    {
        ShowKey(j);
    }
    // Named at once, so that the actions of the same description (the keyboard order and the
    // texts it gives each key) find the keys.
    if (mShared != nullptr)
    {
        RegisterKeys(*mShared);
    }
}

void SoftKeyboard::NameKeys()
{
    for (size_t j = 0; j < mKeys.size(); ++j)
    {
        IButton* key = mKeys[j];
        IButton* keyTemplate = IsBlackKeyNote(NoteOfKey(static_cast<int32_t>(j)))
                                   ? mBlackKeyTemplate
                                   : mWhiteKeyTemplate;
        // Keys whose template has a tip of its own keep that text.
        if (key != nullptr && (keyTemplate == nullptr || keyTemplate->GetTooltip().mText.empty()))
        {
            key->GetTooltip().mText = MidiNoteName(NoteOfKey(static_cast<int32_t>(j)));
        }
    }
}

void SoftKeyboard::RegisterKeys(DeclarativeUI::SShared& shared)
{
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    auto* texts = dynamic_cast<DeclarativeUI::TextTooltipManager*>(shared.GetTooltipManager());
    for (IButton* key : mKeys)
    {
        if (key == nullptr)
        {
            continue;
        }
        const std::string keyName = key->getName().toStdString();
        if (builder != nullptr)
        {
            // The builder's registration forgets the key when it is deleted.
            builder->Register(keyName, key);
        }
        else
        {
            shared.RegisterComponent(keyName, key);
        }
        // The builder hands its tooltip manager the widgets of the description; the keys are
        // made here and show their tips the same way (watching again does nothing).
        if (key->GetTooltip().mText.empty())
        {
            continue;
        }
        if (texts != nullptr)
        {
            texts->WatchText(key);
        }
        else if (DeclarativeUI::ISmartComponentListener* listener = shared.GetTooltipManager())
        {
            key->AddListener(listener);
        }
    }
}

void SoftKeyboard::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    RegisterKeys(shared);
    // The build is over: nothing later registers through it.
    mShared = nullptr;
}

void SoftKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mKeysContainer == nullptr || mKeysContainer->getWidth() <= 0 ||
        mKeysContainer->getHeight() <= 0)
    {
        return;
    }
    mKeysContainer->setTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(mKeysContainer->getWidth()),
        static_cast<float>(getHeight()) / static_cast<float>(mKeysContainer->getHeight())));
}

int32_t SoftKeyboard::NoteOfKey(int32_t index) const
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(mFirstMidiNote) + mStartNoteOffset + index,
                            std::numeric_limits<int32_t>::min(), kSoftKeyboardIntMax));
}

int32_t SoftKeyboard::IndexOf(const DeclarativeUI::SmartComponent* component) const
{
    const auto* button = dynamic_cast<const IButton*>(component);
    if (button == nullptr)
    {
        return -1;
    }
    const auto found = mKeyIndices.find(const_cast<IButton*>(button));
    return found != mKeyIndices.end() ? found->second : -1;
}

int32_t SoftKeyboard::ParamIdOfKey(int32_t index)
{
    const int64_t position = static_cast<int64_t>(mStartNoteOffset) + index;
    if (position >= 0 && position < static_cast<int64_t>(GetEntryCount()))
    {
        return GetParamIdFromIdx(static_cast<int32_t>(position));
    }
    // Outside the list the lookup would answer -1, which selects the first parameter: the key
    // would play another note. It plays nothing, and says so once.
    if (mLoggedOutside.insert(index).second)
    {
        (void)GetParamIdFromIdx(static_cast<int32_t>(std::clamp<int64_t>(
            position, std::numeric_limits<int32_t>::min(), kSoftKeyboardIntMax)));
    }
    return -1;
}

void SoftKeyboard::ShowKey(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(mKeys.size()) || mKeys[index] == nullptr)
    {
        return;
    }
    const int64_t position = static_cast<int64_t>(mStartNoteOffset) + index;
    bool on = false;
    if (position >= 0 && position < static_cast<int64_t>(GetEntryCount()))
    {
        on = std::clamp(GetControllerChecked(static_cast<size_t>(position)).GetValue(), 0.0f,
                        1.0f) > 0.0f;
    }
    IButton* key = mKeys[static_cast<size_t>(index)];
    if (key->GetToggleState() != on)
    {
        key->SetToggleState(on);
    }
}

void SoftKeyboard::WriteVelocity(int32_t index, int velocity)
{
    const int32_t id = ParamIdOfKey(index);
    if (id != -1)
    {
        SetValue(id, static_cast<float>(velocity) * (1.0f / 127.0f), true);
    }
    // The key shows what was written, also where the model tells its writer late or not at all
    // (a key without a parameter stays dark).
    if (index >= 0 && index < static_cast<int32_t>(mKeys.size()) && mKeys[index] != nullptr)
    {
        const bool on = id != -1 && velocity > 0;
        if (mKeys[index]->GetToggleState() != on)
        {
            mKeys[index]->SetToggleState(on);
        }
    }
}

int SoftKeyboard::ComputeVelocity(bool, bool, const int y, const int height)
{
    return VelocityOfRatio(static_cast<float>(y) / static_cast<float>(height));
}

void SoftKeyboard::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                             const juce::MouseEvent& event)
{
    const int32_t index = IndexOf(component);
    if (index == -1)
    {
        return;
    }
    // A press the Return key synthesizes plays at full velocity, as a keyboard user cannot
    // choose a height.
    const int velocity =
        DeclarativeUI::SmartComponent::IsFromKey(event)
            ? 127
            : ComputeVelocity(false, true, event.getPosition().y, component->getHeight());
    mPlayingKeys[index] = index;
    WriteVelocity(index, velocity);
}

void SoftKeyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                           const juce::MouseEvent&)
{
    const int32_t index = IndexOf(component);
    const auto entry = mPlayingKeys.find(index);
    if (index == -1 || entry == mPlayingKeys.end())
    {
        return;
    }
    const int32_t playing = entry->second;
    mPlayingKeys.erase(entry);
    if (playing != -1)
    {
        WriteVelocity(playing, 0);
    }
}

int32_t SoftKeyboard::GlideTarget(juce::Point<int> point) const
{
    const auto reacts = [](const IButton& key)
    { return key.isEnabled() || key.GetReactToMouseWhenDisabled(); };
    for (size_t j = 0; j < mKeys.size(); ++j)
    {
        IButton* key = mKeys[j];
        if (key != nullptr && IsBlackKeyNote(NoteOfKey(static_cast<int32_t>(j))) &&
            key->getBounds().contains(point) && reacts(*key) &&
            key->hitTest(point.x - key->getX(), point.y - key->getY()))
        {
            return static_cast<int32_t>(j);
        }
    }
    for (size_t j = 0; j < mKeys.size(); ++j)
    {
        IButton* key = mKeys[j];
        if (key != nullptr && !IsBlackKeyNote(NoteOfKey(static_cast<int32_t>(j))) &&
            key->getBounds().contains(point) && key->isEnabled())
        {
            return static_cast<int32_t>(j);
        }
    }
    return -1;
}

void SoftKeyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                             const juce::MouseEvent& event)
{
    const int32_t source = IndexOf(component);
    const auto entry = mPlayingKeys.find(source);
    if (source == -1 || entry == mPlayingKeys.end())
    {
        return;
    }
    const juce::Point<int> position = event.getPosition();
    const int32_t target = GlideTarget(component->getPosition() + position);
    const juce::Component::BailOutChecker checker(this);
    if (target != entry->second && entry->second != -1)
    {
        const int32_t playing = entry->second;
        entry->second = -1;
        WriteVelocity(playing, 0);
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    const auto current = mPlayingKeys.find(source);
    if (target == -1 || current == mPlayingKeys.end() || target == current->second)
    {
        return;
    }
    IButton& reached = *mKeys[static_cast<size_t>(target)];
    const int velocity = ComputeVelocity(false, true, position.y, reached.getHeight());
    current->second = target;
    WriteVelocity(target, velocity);
    if (checker.shouldBailOut())
    {
        return;
    }
    // The drag keeps the pressed key's mouse events: the tip of the key the glide reached is
    // shown as its enter would show it, so that the note name follows the pointer.
    const std::set<DeclarativeUI::ISmartComponentListener*> listeners = reached.GetListeners();
    for (DeclarativeUI::ISmartComponentListener* listener : listeners)
    {
        if (dynamic_cast<DeclarativeUI::TextTooltipManager*>(listener) != nullptr &&
            reached.GetListeners().count(listener) != 0)
        {
            listener->onSmartComponentMouseEnter(&reached, event.getEventRelativeTo(&reached));
        }
    }
}

void SoftKeyboard::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index == -1)
    {
        return;
    }
    mKeyIndices.erase(static_cast<IButton*>(mKeys[static_cast<size_t>(index)]));
    mKeys[static_cast<size_t>(index)] = nullptr;
}

void SoftKeyboard::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        for (int32_t j = 0; j < static_cast<int32_t>(mKeys.size()); ++j)
        {
            ShowKey(j);
        }
        return;
    }
    const int32_t position = GetParamIdxFromId(id);
    if (position == -1)
    {
        return;
    }
    ShowKey(static_cast<int32_t>(static_cast<int64_t>(position) - mStartNoteOffset));
}

void SoftKeyboard::SetStartNoteOffset(int32_t offset)
{
    if (offset == mStartNoteOffset)
    {
        return;
    }
    mStartNoteOffset = offset;
    mLoggedOutside.clear();
    // The keys stand for other notes now: their tips say which.
    NameKeys();
    const bool anyLit =
        std::any_of(mKeys.begin(), mKeys.end(),
                    [](IButton* key) { return key != nullptr && key->GetToggleState(); });
    if (!anyLit)
    {
        return;
    }
    for (int32_t j = 0; j < static_cast<int32_t>(mKeys.size()); ++j)
    {
        ShowKey(j);
    }
}
} // namespace Kestavo::JuceKestavoLib
