/*
 * Pins down how the Signals and Slots tables treat names: the first registration wins, signals and
 * slots are kept apart, and a name that is not in its table goes to the on-demand hook before the
 * lookup fails. The tests drive a TestComponent, which records the names its hooks are asked for
 * and answers through callables set by the test. LogCapture collects the log lines, so a test can
 * check both the result of a lookup and what was reported on the way. The last test needs neither
 * object, as it covers the signature kinds that registry entries carry.
 */
#include "SignalTestObjects.h"

#include <gtest/gtest.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using Testing::TestComponent;
using TestSupport::LogCapture;

// The second registration logs one warning and changes nothing: the entry still holds the address
// of the first signal. Both signals have the same signature, so only the pointer can tell them
// apart.
TEST(SignalRegistryTest, SignalNameRegisteredTwiceKeepsTheFirstSignal)
{
    LogCapture capture;
    TestComponent component;
    boost::signals2::signal<void()> first;
    boost::signals2::signal<void()> second;
    component.RegisterSignal("Clicked", &first);
    component.RegisterSignal("Clicked", &second);

    EXPECT_EQ(capture.Count("[RegisterSignal] signal is registered for the second time : Clicked"),
              1u);
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Warning, "[RegisterSignal]"));
    RegistryEntry entry;
    // Looking up twice shows that reading an entry does not use it up or alter it.
    for (int lookup = 0; lookup < 2; ++lookup)
    {
        ASSERT_TRUE(component.GetSignal("Clicked", entry));
        EXPECT_EQ(entry.name, "Clicked");
        EXPECT_EQ(entry.kind, e_void_void);
        // A signal is stored as a pointer to its exact type. any_cast throws for any other type,
        // so the kind has to be known before the value is unpacked.
        EXPECT_EQ(boost::any_cast<boost::signals2::signal<void()>*>(entry.value), &first);
    }
    // An empty list shows that the name came from the table and that the hook was not asked.
    EXPECT_TRUE(component.mSignalHookNames.empty());
}

TEST(SignalRegistryTest, SlotNameRegisteredTwiceKeepsTheFirstFunction)
{
    LogCapture capture;
    TestComponent component;
    std::string called;
    component.RegisterSlot<void(const std::string&)>("SetText", [&](const std::string& text)
                                                     { called = "first " + text; });
    // The signature differs on purpose: an overwrite would show in the kind, e_void_int instead of
    // e_void_string, as well as in the text the call leaves behind.
    component.RegisterSlot<void(int)>("SetText", [&](int) { called = "second"; });

    EXPECT_EQ(capture.Count("[RegisterSlot] slot is registered for the second time : SetText"), 1u);
    RegistryEntry entry;
    ASSERT_TRUE(component.GetSlot("SetText", entry));
    EXPECT_EQ(entry.kind, e_void_string);
    // A slot entry holds the std::function itself, where a signal entry holds a pointer. Calling
    // it with "x" must run the first lambda, which sets called to "first x".
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)("x");
    EXPECT_EQ(called, "first x");
}

// The signal takes a double and the slot an int, so a table shared by both would give one of the
// lookups the wrong kind, or log a second registration.
TEST(SignalRegistryTest, SignalAndSlotOfOneObjectMayShareAName)
{
    LogCapture capture;
    TestComponent component;
    boost::signals2::signal<void(double)> signal;
    component.RegisterSignal("Value", &signal);
    component.RegisterSlot<void(int)>("Value", [](int) {});

    RegistryEntry signalEntry;
    RegistryEntry slotEntry;
    ASSERT_TRUE(component.GetSignal("Value", signalEntry));
    ASSERT_TRUE(component.GetSlot("Value", slotEntry));
    EXPECT_EQ(signalEntry.kind, e_void_double);
    EXPECT_EQ(slotEntry.kind, e_void_int);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
}

// Names are byte strings: no case folding, no trimming; a refusal is asked again every time.
TEST(SignalRegistryTest, UnknownNamesWarnAtEveryLookupAndLeaveTheEntryAlone)
{
    LogCapture capture;
    TestComponent component;
    boost::signals2::signal<void(int)> signal;
    component.RegisterSignal("Value", &signal);
    component.RegisterSlot<void(int)>("Value", [](int) {});

    // The variants differ from "Value" by case, by a trailing blank and by a leading blank; the
    // last one is the empty name. Each must miss in both tables.
    for (const std::string name : {"value", "Value ", " Value", ""})
    {
        SCOPED_TRACE("'" + name + "'");
        capture.Clear();
        // The entry starts with recognisable contents, so a failing lookup that wrote to it would
        // be noticed.
        RegistryEntry entry{"untouched", e_void_double, boost::any(7)};
        for (int lookup = 0; lookup < 2; ++lookup)
        {
            EXPECT_FALSE(component.GetSignal(name, entry));
            EXPECT_FALSE(component.GetSlot(name, entry));
        }
        EXPECT_EQ(entry.name, "untouched");
        EXPECT_EQ(boost::any_cast<int>(entry.value), 7);
        // The capture is cleared for each name, so the two rounds of the inner loop give exactly
        // two warnings per table.
        EXPECT_EQ(capture.Count("this signal has not been created: " + name), 2u);
        EXPECT_EQ(capture.Count("this slot has not been created: " + name), 2u);
        for (const auto& line : capture.Lines())
        {
            EXPECT_EQ(line.mCategory, "internal");
            EXPECT_EQ(line.mLevel, LogLevel::Warning);
            // "File.cpp:line [GetSignal] " or "[GetSlot] " before the text; the line is not pinned.
            EXPECT_TRUE(line.mText.rfind("Signals.cpp:", 0) == 0 ||
                        line.mText.rfind("Slots.cpp:", 0) == 0)
                << line.mText;
            EXPECT_TRUE(line.mText.find(" [GetSignal] this signal") != std::string::npos ||
                        line.mText.find(" [GetSlot] this slot") != std::string::npos)
                << line.mText;
        }
    }
    // Four names looked up twice make eight hook calls per table. No hook callable is set, so
    // TestComponent refuses each time, and a refusal that was remembered would give a smaller
    // count.
    EXPECT_EQ(component.mSignalHookNames.size(), 8u);
    EXPECT_EQ(component.mSlotHookNames.size(), 8u);
}

// The hook registers the missing name while the lookup is still running, so the lookup has to
// search the table again once the hook returns true. The second and third rounds then find the
// name without asking.
TEST(SignalRegistryTest, HookThatRegistersIsAskedOnce)
{
    LogCapture capture;
    TestComponent component;
    boost::signals2::signal<void(int, float)> signal;
    component.mSignalHook = [&](const std::string& name)
    {
        component.RegisterSignal(name, &signal);
        return true;
    };
    component.mSlotHook = [&](const std::string& name)
    {
        component.RegisterSlot<void()>(name, [] {});
        return true;
    };

    for (int lookup = 0; lookup < 3; ++lookup)
    {
        RegistryEntry signalEntry;
        RegistryEntry slotEntry;
        ASSERT_TRUE(component.GetSignal("Moved", signalEntry));
        ASSERT_TRUE(component.GetSlot("Reset", slotEntry));
        EXPECT_EQ(signalEntry.kind, e_void_int_float);
        EXPECT_EQ(boost::any_cast<boost::signals2::signal<void(int, float)>*>(signalEntry.value),
                  &signal);
        EXPECT_EQ(slotEntry.kind, e_void_void);
    }
    EXPECT_EQ(component.mSignalHookNames, std::vector<std::string>{"Moved"});
    EXPECT_EQ(component.mSlotHookNames, std::vector<std::string>{"Reset"});
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
}

TEST(SignalRegistryTest, HasSlotAsksNoHookAndComparesExactly)
{
    TestComponent component;
    // This hook would register whatever it is asked for, so a HasSlot that consulted it would
    // answer true for "Other" and leave a name in mSlotHookNames.
    component.mSlotHook = [&](const std::string& name)
    {
        component.RegisterSlot<void()>(name, [] {});
        return true;
    };
    component.RegisterSlot<void()>("Reset", [] {});
    EXPECT_TRUE(component.HasSlot("Reset"));
    EXPECT_FALSE(component.HasSlot("reset"));
    EXPECT_FALSE(component.HasSlot("Reset()"));
    EXPECT_FALSE(component.HasSlot("Other"));
    EXPECT_TRUE(component.mSlotHookNames.empty());
}

// A hook that returns true promises that the name is now in the table. The lookup checks this, and
// a broken promise is logged as an error and returns false.
TEST(SignalRegistryTest, HookThatAnswersTrueWithoutRegisteringIsAnError)
{
    LogCapture capture;
    TestComponent component;
    component.mSignalHook = [](const std::string&) { return true; };
    component.mSlotHook = [](const std::string&) { return true; };

    RegistryEntry entry;
    EXPECT_FALSE(component.GetSignal("Ghost", entry));
    EXPECT_FALSE(component.GetSlot("Ghost", entry));
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error,
                                 "[GetSignal] SHOULD NEVER HAPPEN - this signal is not registered: "
                                 "Ghost"));
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error,
                                 "[GetSlot] SHOULD NEVER HAPPEN - this slot is not registered: "
                                 "Ghost"));
    // One line per lookup: the error stands in place of the usual "has not been created" warning
    // and does not come on top of it.
    EXPECT_EQ(capture.Lines().size(), 2u) << capture.Dump();
}

TEST(SignalRegistryTest, KindNamesFollowTheEnumeration)
{
    EXPECT_STREQ(GetSignatureKindName(e_void_void), "e_void_void");
    EXPECT_STREQ(GetSignatureKindName(e_void_string_int_int), "e_void_string_int_int");
    EXPECT_STREQ(GetSignatureKindName(e_void_string_double), "e_void_string_double");
    EXPECT_STREQ(GetSignatureKindName(e_void_bytes), "e_void_bytes");
    // A value without a name gives "unknown". If the enumeration gains a named kind with the value
    // 14, this expectation has to move.
    EXPECT_STREQ(GetSignatureKindName(static_cast<SignatureKind>(14)), "unknown");
    // These run at compile time, so a broken mapping stops the build. A lone float is no
    // signature, although void(int, float) has a kind of its own.
    static_assert(kKindOf<void(const std::string&, int, int)> == e_void_string_int_int);
    static_assert(kKindOf<void(double, int)> == e_void_double_int);
    static_assert(!kIsSignature<void(float)>);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
