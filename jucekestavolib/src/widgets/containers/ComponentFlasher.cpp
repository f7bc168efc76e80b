/*
 * Fades a colour attribute of registered components to a flash colour and back, one step per timer
 * tick. Create reads lengths and components from XML, turns milliseconds into ticks and registers
 * each component through AddComponent. A flash begins in StartPhases, which ends the running one
 * and picks the first phase with a length; StartEntry then writes the first colour and
 * timerCallback the following ones. One phase and one tick counter serve all entries, so flashed
 * components move in step. Each entry remembers its base colour and the colour last written, which
 * is how outside changes are noticed.
 */
#include "widgets/containers/ComponentFlasher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

constexpr const char* kPrefix = "[ComponentFlasher] ";

/** A writable colour entry of the component's table, or null. */
const AttributeEntry* ColourEntry(const SmartComponent& component, std::string_view attribute)
{
    const AttributeEntry* entry = component.GetAttributeList().Find(attribute);
    // Read-only entries and those lacking a getter or setter count as no colour, so callers may
    // use both functions without testing them.
    if (entry == nullptr || entry->mType != AttributeType::Colour ||
        (entry->mFlags & kAttributeReadOnly) != 0 || !entry->mGetter || !entry->mSetter)
    {
        return nullptr;
    }
    return entry;
}

/** A number of the node or its style, truncated and kept to 0 .. 2^32 - 1 (NaN gives 0). */
uint64_t ReadCount(std::string_view name, const XmlNode* node, const XmlNode* style,
                   double defaultValue, const DoubleConstantMap& constants)
{
    const double value = std::trunc(CheckAttributeMax(
        name, node, style, defaultValue, std::numeric_limits<double>::max(), constants));
    // Written as a negation so that NaN, for which every comparison is false, ends here together
    // with zero and negative numbers.
    if (!(value > 0.0))
    {
        return 0;
    }
    constexpr double kMax = static_cast<double>(std::numeric_limits<uint32_t>::max());
    // The limit is tested before the cast because converting a double outside the target's range
    // is undefined.
    return value >= kMax ? std::numeric_limits<uint32_t>::max() : static_cast<uint64_t>(value);
}

/** The colour's opaque form and the amount its alpha gives. */
void SplitAlpha(uint32_t colour, uint32_t& opaque, float& amount)
{
    // 0x80FF0000 becomes the opaque red 0xFFFF0000 and an amount of 128 / 255, about 0.5: alpha
    // means how far to move towards the colour, not transparency.
    opaque = colour | 0xFF000000u;
    amount = static_cast<float>(colour >> 24) / 255.0f;
}
} // namespace

ComponentFlasher::ComponentFlasher(const std::string& name,
                                   const ComponentFlasherAttributes& attributes)
    : ISmartComponentListener(name)
    , ComponentFlasherAttributes(attributes)
{
    RegisterSlot<void()>("FlashComponents", [this] { FlashComponents(); });
    RegisterSlot<void(int)>("FlashComponentsInt", [this](int) { FlashComponents(); });
    RegisterSlot<void()>("FinishFlash", [this] { FinishFlash(); });
}

ComponentFlasher::~ComponentFlasher()
{
    stopTimer();
    // The keys are all live components here, as onSmartComponentDeleted has removed the others.
    // Without this step they would go on notifying a destroyed listener.
    for (const auto& [component, entry] : mEntries)
    {
        component->RemoveListener(this);
    }
}

uint32_t ComponentFlasher::MillisecondsToTicks(uint64_t refreshRate, uint64_t milliseconds)
{
    // Both factors below 2^32: the product fits in 64 bits.
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    // Multiplies before dividing, so 20 per second and 1000 ms give 20 ticks, while 30 ms give 600
    // / 1000 = 0. The quotient can still exceed 32 bits and is cut below.
    const uint64_t ticks = std::min(refreshRate, kMax) * std::min(milliseconds, kMax) / 1000u;
    return static_cast<uint32_t>(std::min(ticks, kMax));
}

int ComponentFlasher::GetPeriodMilliseconds() const
{
    // Truncated: a rate of 60 gives 16 ms, and rates above 1000 would give 0 and are raised to 1
    // ms. The inner maximum avoids dividing by zero when the settings did not come from Create.
    const auto period = static_cast<int>(1000.0 / static_cast<double>(std::max(mRefreshRate, 1u)));
    return std::max(period, 1);
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ComponentFlasher::Create(const XmlNode* node, const std::string& name,
                         DeclarativeUI::SShared& shared)
{
    // The node must not be null, since its children are walked below. The style supplies the
    // lengths, the rate and the refresh flag; flash-color is read from the node alone.
    const XmlNode* style = DeclarativeUI::FindStyleNode(FindAttribute(node, "predefined-style"),
                                                        shared.GetPredefinedStyles());
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const uint64_t rate = ReadCount("refresh-rate", node, style, 20.0, constants);
    // A fraction such as 0.5 has been truncated to 0 by now and is refused too.
    if (rate < 1)
    {
        KESTAVO_THROW(kPrefix +
                      std::string("refresh-rate must be at least 1 in component-flasher ") + name);
    }
    ComponentFlasherAttributes attributes;
    attributes.mRefreshRate = static_cast<uint32_t>(rate);
    attributes.mFadeInLength =
        MillisecondsToTicks(rate, ReadCount("fade-in", node, style, 0.0, constants));
    attributes.mHoldLength =
        MillisecondsToTicks(rate, ReadCount("hold", node, style, 0.0, constants));
    // At least one tick, because the fade-out is the phase that brings the base colour back.
    attributes.mFadeOutLength = std::max(
        MillisecondsToTicks(rate, ReadCount("fade-out", node, style, 1000.0, constants)), 1u);
    attributes.mTickCounter = 0;
    // Without the attribute the defaults stay: white at the full amount.
    if (const XmlAttribute* colour = FindAttribute(node, "flash-color"))
    {
        SplitAlpha(ParseColourAttribute(colour, shared).getARGB(), attributes.mFlashColour,
                   attributes.mFlashAmount);
    }
    attributes.mRefreshComponentColourOnFlash =
        ReadBoolAttribute("refresh-comp-color-on-flash", node, style, true, constants);

    // Built only now because AddComponent copies the flash colour and amount into the entries. If
    // a child below throws, the destructor unsubscribes from the components already added.
    auto flasher = std::make_unique<ComponentFlasher>(name, attributes);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element ||
            std::string_view(child->name(), child->name_size()) != "smartcomponent")
        {
            continue;
        }
        const std::string title =
            shared.ResolveConstant(ReadRequiredAttribute("title", child, nullptr, ""));
        // The component has to be known to the shared data before its flasher is created.
        SmartComponent* component = shared.FindComponent(title);
        if (component == nullptr)
        {
            throw CException(kPrefix + std::string("Unknown component ") + title,
                             "ComponentFlasher::Create", __LINE__);
        }
        const std::string attribute = ReadRequiredAttribute("flash-type", child, nullptr, "");
        // Looked up separately from the check below so that a misspelt attribute and one that
        // cannot be written give different messages.
        if (component->GetAttributeList().Find(attribute) == nullptr)
        {
            KESTAVO_THROW(kPrefix + std::string("Unknown flash-type in component-flasher ") + name +
                          ": " + attribute);
        }
        if (ColourEntry(*component, attribute) == nullptr)
        {
            KESTAVO_THROW(kPrefix + std::string("Attribute ") + attribute + " for SmartComponent " +
                          title + " is not a color or is read only");
        }
        uint32_t colour = kNoColour;
        if (const XmlAttribute* own = FindAttribute(child, "flash-color"))
        {
            colour = ParseColourAttribute(own, shared).getARGB();
        }
        flasher->AddComponent(component, attribute, colour);
    }
    return flasher;
}

// Assigns the colour only on success. Callers rely on this: when reading fails, a base colour
// passed in keeps its earlier value.
bool ComponentFlasher::ReadColour(const SmartComponent& component, const std::string& attribute,
                                  uint32_t& colour)
{
    const AttributeEntry* entry = ColourEntry(component, attribute);
    if (entry == nullptr)
    {
        return false;
    }
    try
    {
        colour = entry->mGetter(component).ToColour().mArgb;
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, kPrefix, "cannot read ", attribute, " of ",
                  component.getName().toStdString(), ": ", error.what());
    }
    return false;
}

void ComponentFlasher::WriteColour(SmartComponent& component, const std::string& attribute,
                                   uint32_t colour)
{
    if (const AttributeEntry* entry = ColourEntry(component, attribute))
    {
        entry->mSetter(component, AttributeValue(ArgbColour(colour)));
        component.repaint();
    }
}

void ComponentFlasher::AddComponent(SmartComponent* component, const std::string& attribute,
                                    uint32_t colour)
{
    if (component == nullptr)
    {
        return;
    }
    uint32_t present = 0;
    // The test read also supplies the starting base colour, and nothing is registered if it fails.
    if (!ReadColour(*component, attribute, present))
    {
        CLog::Log("gui", LogLevel::Error, kPrefix, GetListenerName(), ": attribute ", attribute,
                  " of ", component->getName().toStdString(),
                  " is not a writable colour; the component is not flashed");
        return;
    }
    // One entry per component, so a flasher animates a single attribute of each; adding it again
    // with another attribute replaces the first.
    Entry& entry = mEntries[component];
    entry.mAttribute = attribute;
    if (colour == kNoColour)
    {
        // Copied now: changing the flasher's own colour later does not reach entries already made.
        entry.mFlashColour = mFlashColour;
        entry.mFlashAmount = mFlashAmount;
    }
    else
    {
        SplitAlpha(colour, entry.mFlashColour, entry.mFlashAmount);
    }
    entry.mBaseColour = present;
    entry.mCurrentColour = present;
    entry.mActive = false;
    component->AddListener(this);
}

void ComponentFlasher::FinishFlash()
{
    stopTimer();
    mTickCounter = 0;
    for (auto& [component, entry] : mEntries)
    {
        // Entries that dropped out or finished are inactive and keep the colour they have.
        if (entry.mActive)
        {
            WriteColour(*component, entry.mAttribute, entry.mBaseColour);
            entry.mActive = false;
        }
    }
}

void ComponentFlasher::StartPhases()
{
    // Must come first: it puts base colours back, so callers that read the colour next do not take
    // a half-faded one as the new base.
    FinishFlash();
    if (mFadeInLength != 0)
    {
        mPhase = 0;
        mTickCounter = 0;
    }
    else if (mHoldLength != 0)
    {
        mPhase = 1;
        mTickCounter = 0;
    }
    else
    {
        // The fade-out counts down from its length, so it opens at the full amount.
        mPhase = 2;
        mTickCounter = mFadeOutLength;
    }
}

// With an amount of 0.5, tick 5 of 20 gives 5 x 0.5 / 20 = 0.125. The same formula rises in the
// fade-in and falls in the fade-out, because only the counter's direction differs. The hold needs
// no divisor and stays at the peak.
double ComponentFlasher::Proportion(const Entry& entry, uint32_t divisor) const
{
    if (mPhase == 1 || divisor == 0)
    {
        return entry.mFlashAmount;
    }
    return static_cast<double>(mTickCounter) * entry.mFlashAmount / static_cast<double>(divisor);
}

// A fade-in starts at tick 0 and so writes the base colour itself; a flash starting with the hold
// or the fade-out jumps straight to the peak.
void ComponentFlasher::StartEntry(SmartComponent& component, Entry& entry)
{
    const uint32_t divisor = mPhase == 0 ? mFadeInLength : mFadeOutLength;
    const double proportion = Proportion(entry, divisor);
    entry.mCurrentColour =
        juce::Colour(entry.mBaseColour)
            .interpolatedWith(juce::Colour(entry.mFlashColour),
                              std::isnan(proportion) ? 0.0f : static_cast<float>(proportion))
            .getARGB();
    entry.mActive = true;
    WriteColour(component, entry.mAttribute, entry.mCurrentColour);
}

void ComponentFlasher::FlashComponents()
{
    StartPhases();
    for (auto& [component, entry] : mEntries)
    {
        if (mRefreshComponentColourOnFlash)
        {
            // With the flag off, the base stays the colour read at registration or by a later
            // FlashComponent.
            ReadColour(*component, entry.mAttribute, entry.mBaseColour);
        }
        StartEntry(*component, entry);
    }
    startTimer(GetPeriodMilliseconds());
}

void ComponentFlasher::FlashComponent(SmartComponent* component)
{
    const auto found = mEntries.find(component);
    if (found == mEntries.end())
    {
        return;
    }
    // Ends the flash of the other components as well, since the phase is shared; their entries
    // stay inactive until they are flashed again.
    StartPhases();
    ReadColour(*component, found->second.mAttribute, found->second.mBaseColour);
    StartEntry(*component, found->second);
    startTimer(GetPeriodMilliseconds());
}

void ComponentFlasher::timerCallback()
{
    uint32_t divisor = mFadeInLength;
    // Compared before counting, so the last step of a phase stays visible for a whole tick. A
    // fade-in of 4 shows 1/4, 2/4, 3/4 and 4/4, and the fifth tick moves on.
    if (mPhase == 0 && mTickCounter >= mFadeInLength)
    {
        mPhase = 1;
        mTickCounter = 0;
    }
    // Not an else: with a hold of 0, the tick that ends the fade-in passes through the hold into
    // the fade-out.
    if (mPhase == 1 && mTickCounter >= mHoldLength)
    {
        mPhase = 2;
        mTickCounter = mFadeOutLength;
        if (mTickCounter == 0)
        {
            stopTimer();
            return;
        }
        // The peak was already on screen during the previous tick, so the fade-out begins one step
        // below it.
        --mTickCounter;
        divisor = mFadeOutLength;
    }
    else if (mPhase == 0)
    {
        ++mTickCounter;
    }
    else if (mPhase == 1)
    {
        ++mTickCounter;
    }
    else
    {
        // The colour for 0 was written one tick earlier. A fade-out of 20 thus takes 20 ticks to
        // reach the base colour, and the 21st stops the timer.
        if (mTickCounter == 0)
        {
            stopTimer();
            return;
        }
        --mTickCounter;
        divisor = mFadeOutLength;
    }
    for (auto& [component, entry] : mEntries)
    {
        if (!entry.mActive)
        {
            continue;
        }
        uint32_t present = 0;
        // Anything other than the colour last written means someone else set it, so the entry
        // leaves the flash and that colour stays. This relies on the getter returning exactly what
        // the setter was given.
        if (!ReadColour(*component, entry.mAttribute, present) || present != entry.mCurrentColour)
        {
            entry.mActive = false;
            continue;
        }
        const double proportion = Proportion(entry, divisor);
        entry.mCurrentColour =
            juce::Colour(entry.mBaseColour)
                .interpolatedWith(juce::Colour(entry.mFlashColour),
                                  std::isnan(proportion) ? 0.0f : static_cast<float>(proportion))
                .getARGB();
        WriteColour(*component, entry.mAttribute, entry.mCurrentColour);
        // The base colour has just been written, so a later FinishFlash has nothing to put back.
        if (mPhase == 2 && mTickCounter == 0)
        {
            entry.mActive = false;
        }
    }
}

void ComponentFlasher::onSmartComponentDeleted(SmartComponent* component)
{
    // Only the pointer's value is used, as the map key. Afterwards neither a tick nor the
    // destructor can reach the deleted component.
    mEntries.erase(component);
}
} // namespace Kestavo::JuceKestavoLib
