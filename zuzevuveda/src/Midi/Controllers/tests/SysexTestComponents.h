#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "Midi/Controllers/SysexButton.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/OutputHWManager.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Components that record what they display and send, and the signal and slot lookups of the
// tests of the screen components.

namespace Kestavo::ZuzevuvEda::Testing
{
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::Signals;
using JuceKestavoLib::DeclarativeUI::Slots;

/** One shared record of everything the components of a test did, in order. */
using Journal = std::vector<std::string>;

/** DisplayImpl writes "display <name>" to the journal and sends the name's bytes up the tree. */
class TestComponent : public SysexComponent
{
public:
    TestComponent(std::string name, Journal& journal)
        : SysexComponent(std::move(name))
        , mJournal(journal)
    {
    }

    void DisplayImpl() override
    {
        ++mDisplays;
        mJournal.push_back("display " + mName);
        SendMessage(std::vector<uint8_t>(mName.begin(), mName.end()));
    }

    void SetSendOnlyOnChange(bool on) { mSendOnlyOnChange = on; }

    void SetContentChanged(bool changed) { mContentChanged = changed; }

    bool IsContentChanged() const { return mContentChanged; }

    int mDisplays = 0;

private:
    Journal& mJournal;
};

/** A root that keeps what climbs the tree instead of dropping it. */
class TestRoot : public SysexComponent
{
public:
    TestRoot()
        : SysexComponent("root")
    {
    }

    void SendMessage(const std::vector<uint8_t>& message) override
    {
        mMessages.emplace_back(message.begin(), message.end());
    }

    std::vector<std::string> mMessages;
};

/** A button whose display is journalled like TestComponent's. */
class TestButton : public SysexButton
{
public:
    TestButton(std::string name, Journal& journal, std::optional<int32_t> index = std::nullopt)
        : SysexButton(std::move(name), index)
        , mJournal(journal)
    {
    }

    void DisplayImpl() override { mJournal.push_back("display " + mName); }

private:
    Journal& mJournal;
};

/** The registered signal of that name; null when unknown. */
template <class Signature>
boost::signals2::signal<Signature>* SignalOf(Signals& owner, const std::string& name)
{
    RegistryEntry entry;
    if (!owner.GetSignal(name, entry))
    {
        return nullptr;
    }
    return boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
}

/** The registered slot of that name; empty when unknown. */
template <class Signature> std::function<Signature> SlotOf(Slots& owner, const std::string& name)
{
    RegistryEntry entry;
    if (!owner.GetSlot(name, entry))
    {
        return {};
    }
    return boost::any_cast<std::function<Signature>>(entry.value);
}

/** Journals the named signals of an owner as "prefix:Name" or "prefix:Name(n)". */
inline void Record(Signals& owner, const std::string& prefix, Journal& journal,
                   const std::vector<std::string>& voidNames,
                   const std::vector<std::string>& intNames = {})
{
    for (const std::string& name : voidNames)
    {
        SignalOf<void()>(owner, name)
            ->connect([&journal, prefix, name] { journal.push_back(prefix + ":" + name); });
    }
    for (const std::string& name : intNames)
    {
        SignalOf<void(int)>(owner, name)
            ->connect(
                [&journal, prefix, name](int value)
                { journal.push_back(prefix + ":" + name + "(" + std::to_string(value) + ")"); });
    }
}

/** The message of a CException, without the "(file:line)" that what() adds. */
inline std::string MessageOf(const std::exception& error)
{
    const std::string text = error.what();
    const size_t site = text.rfind('(');
    return site == std::string::npos ? text : text.substr(0, site);
}

/** The message that running `step` throws; empty when it throws nothing. */
template <class Step> std::string ThrownMessage(Step&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& error)
    {
        return MessageOf(error);
    }
    return {};
}

inline HardwareEvent ButtonEvent(int32_t button, bool pressed)
{
    return HardwareEvent{HardwareEvent::ScreenButton{button, pressed}};
}
} // namespace Kestavo::ZuzevuvEda::Testing
