#pragma once

#include "ModulationFixture.h"
#include "StringTools.h"

#include <boost/signals2/signal.hpp>
#include <string>
#include <vector>

namespace Kestavo::ModulationTest
{
/** Registers the recording slots "Record" (int), "RecordText" (text) and "RecordVoid" () on the
    component: each call adds "name:value" to the log. */
inline void RegisterRecordingSlots(SmartComponent& component, Strings& log)
{
    const std::string name = component.getName().toStdString();
    component.RegisterSlot<void(int)>("Record", [&log, name](int value)
                                      { log.push_back(name + ":" + std::to_string(value)); });
    component.RegisterSlot<void(const std::string&)>("RecordText",
                                                     [&log, name](const std::string& value)
                                                     { log.push_back(name + ":" + value); });
    component.RegisterSlot<void()>("RecordVoid", [&log, name] { log.push_back(name + ":void"); });
}

/** A test widget ("probe") with the recording slots and an int signal "Level". */
class Probe : public SmartComponent
{
public:
    Probe(const std::string& name, Strings& log)
        : SmartComponent(name)
    {
        setName(name);
        RegisterRecordingSlots(*this, log);
        RegisterSignal("Level", &mLevel);
    }

    boost::signals2::signal<void(int)> mLevel;
};

/**
 * The usual section with groups: source titles T0 (group 1), T1 (group 2), T2 (group 0);
 * destinations K0 (groups 2, 5, 0) and K1 (group 3); "misc" probes P0 (group 1), P1 to P3
 * (group 4) in a panel, and a label L0 (group 6). A "tap" at the end of the components gives
 * the title and destination widgets the recording slots before the manager is built.
 */
class ModulationGroupsFixture : public ModulationFixture
{
protected:
    ModulationGroupsFixture()
    {
        mPluginComponents = [this](const XmlNode* node,
                                   const std::string& name) -> std::unique_ptr<SmartComponent>
        {
            const std::string tag(node->name(), node->name_size());
            if (tag == "probe")
            {
                return std::make_unique<Probe>(name, mLog);
            }
            if (tag == "tap")
            {
                const XmlAttribute* on = node->first_attribute("on");
                for (const std::string& piece : SplitString(on != nullptr ? on->value() : "", ","))
                {
                    if (SmartComponent* component = mBuilder->FindRegisteredComponent(piece))
                    {
                        RegisterRecordingSlots(*component, mLog);
                    }
                }
                return std::make_unique<SmartComponent>(name);
            }
            return nullptr;
        };
    }

    static std::string GroupWidgets()
    {
        return Widgets() + R"(<smartcomponent title="Panel" x="0" y="200" w="400" h="100">)"
                           R"(<probe title="P0" x="0" y="0" w="20" h="20"/>)"
                           R"(<probe title="P1" x="30" y="0" w="20" h="20"/>)"
                           R"(<probe title="P2" x="60" y="0" w="20" h="20"/>)"
                           R"(<probe title="P3" x="90" y="0" w="20" h="20"/></smartcomponent>)"
                           R"(<label title="L0" x="300" y="200" w="40" h="20"/>)"
                           R"(<tap title="Tap" on="T0,T1,T2,K0,K1" x="0" y="0" w="1" h="1"/>)";
    }

    static std::string GroupSections()
    {
        return R"(<src title="T0" amount="A0" group="1"/><src title="T1" amount="A1" group="2"/>)"
               R"(<src title="T2" amount="A2"/>)"
               R"(<dest title="K0" select="S0" group="2,5,0"/>)"
               R"(<dest title="K1" select="S1" group="3"/>)"
               R"(<misc title="P0" group="1"/><misc title="P1,P2,P3" group="4"/>)"
               R"(<misc title="L0" group="6"/>)";
    }

    /** The grouped section with the declarations and actions after the manager. */
    bool BuildGroups(const std::string& declarations, const std::string& after = {},
                     const std::string& attributes = {})
    {
        return Build(GroupWidgets(),
                     Recorders() + R"(<recorder title="RO"/><recorder title="RN"/>)" +
                         R"(<modulationmanager title="MM" )" + attributes + ">" +
                         Params({"first-amount", "current-mod-src", "current-mod-dest"}) +
                         GroupSections() + declarations + "</modulationmanager>" +
                         Connections(false) + after);
    }

    Probe& ProbeNamed(const std::string& name) const { return WidgetAs<Probe>(name); }

    Strings TakeLog() { return std::exchange(mLog, {}); }

    Strings mLog;
};
} // namespace Kestavo::ModulationTest
