#pragma once

#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/** The settings of a flash and its running position. Lengths count timer ticks. */
struct ComponentFlasherAttributes
{
    /** ARGB, alpha always 0xFF. */
    uint32_t mFlashColour = 0xFFFFFFFFu;
    /** 0 .. 1: how far the colour moves towards the flash colour at the peak. */
    float mFlashAmount = 1.0f;
    uint32_t mFadeInLength = 0;
    uint32_t mHoldLength = 0;
    /** At least 1. */
    uint32_t mFadeOutLength = 20;
    /** Ticks per second, at least 1. */
    uint32_t mRefreshRate = 20;
    /** Position inside the current phase. */
    uint32_t mTickCounter = 0;
    /** 0 fade-in, 1 hold, 2 fade-out. */
    uint32_t mPhase = 0;
    /** Whether FlashComponents reads every component's own colour again first. */
    bool mRefreshComponentColourOnFlash = true;
};

/**
 * A "component-flasher" of the actions section (or one a widget makes itself): animates one
 * colour attribute of each registered component ("bg-color", "text-color", any writable colour
 * entry of its attribute table) from the component's own colour towards a flash colour and back,
 * over a fade-in, a hold and a fade-out driven by its timer. It paints nothing itself: it writes
 * through the components' attribute setters and asks them to repaint. A component whose colour
 * someone else changes during a flash drops out of that flash and keeps the new colour.
 *
 * Slots "FlashComponents", "FlashComponentsInt" (the argument is ignored) and "FinishFlash".
 * @thread message
 */
class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer,
                         public ComponentFlasherAttributes
{
public:
    /** The colour that stands for "the flasher's own colour and amount". */
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;

    ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes);
    /** Stops the timer and leaves every watched component. */
    ~ComponentFlasher() override;

    /**
     * Throws CException for a "smartcomponent" without "title" or "flash-type" ("Attribute (" +
     * name + ") required not defined"), "[ComponentFlasher] Unknown component " + title,
     * "[ComponentFlasher] Unknown flash-type in component-flasher " + name + ": " + attribute,
     * "[ComponentFlasher] Attribute " + attribute + " for SmartComponent " + title + " is not a
     * color or is read only" and "[ComponentFlasher] refresh-rate must be at least 1 in
     * component-flasher " + name.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * Registers the component (again: its entry is overwritten) with the colour attribute to
     * animate. kNoColour gives the flasher's colour and amount, any other colour its opaque form
     * and an amount of its alpha / 255. Null is ignored; an attribute that is not a writable
     * colour is logged on "gui" and ignored.
     */
    void AddComponent(DeclarativeUI::SmartComponent* component, const std::string& attribute,
                      uint32_t colour);
    /** Flashes every registered component. */
    void FlashComponents();
    /** Flashes one registered component only; another one is ignored. */
    void FlashComponent(DeclarativeUI::SmartComponent* component);
    /** Stops the flash and puts the own colours of the flashing components back. */
    void FinishFlash();

    /** One tick of the envelope. */
    void timerCallback() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Ticks of a length in milliseconds at the refresh rate, in 64 bits, kept to 32 bits. */
    static uint32_t MillisecondsToTicks(uint64_t refreshRate, uint64_t milliseconds);

    /** The timer period in milliseconds: 1000 / rate, at least 1. */
    int GetPeriodMilliseconds() const;

    bool IsRegistered(const DeclarativeUI::SmartComponent* component) const
    {
        return mEntries.count(const_cast<DeclarativeUI::SmartComponent*>(component)) != 0;
    }

    size_t GetComponentCount() const { return mEntries.size(); }

private:
    struct Entry
    {
        std::string mAttribute;
        uint32_t mFlashColour = 0xFFFFFFFFu;
        float mFlashAmount = 1.0f;
        uint32_t mBaseColour = 0;
        uint32_t mCurrentColour = 0;
        bool mActive = false;
    };

    /** The attribute's present value as ARGB; empty when it is not (or no longer) a colour. */
    static bool ReadColour(const DeclarativeUI::SmartComponent& component,
                           const std::string& attribute, uint32_t& colour);
    static void WriteColour(DeclarativeUI::SmartComponent& component, const std::string& attribute,
                            uint32_t colour);
    /** FinishFlash, then the first phase of a flash. */
    void StartPhases();
    void StartEntry(DeclarativeUI::SmartComponent& component, Entry& entry);
    /** The share of the entry's amount at the current tick (divisor: the phase's length). */
    double Proportion(const Entry& entry, uint32_t divisor) const;

    std::map<DeclarativeUI::SmartComponent*, Entry> mEntries;
};
} // namespace Kestavo::JuceKestavoLib
