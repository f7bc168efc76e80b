#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;
class SmartComponent;

// What the GUI builder asks of the accessibility layers of one GUI: the actions section hands it
// the "accessibilitylayer" declarations, the build pass lets it build the layers once the whole
// GUI is loaded, and the key handling asks for the first or last focusable widget.
// @thread message
class IAccessibilityLayers
{
public:
    static constexpr std::string_view kMainLayerName = "Main Layer";

    virtual ~IAccessibilityLayers() = default;

    // One "accessibilitylayer" element: a top-level one comes with an empty parent name and 0.
    virtual void AddDeclaration(const XmlNode* element, const std::string& name, SShared& shared,
                                const std::string& parentName, int32_t index) = 0;

    // Builds the layers from the declarations; called once after the after-load phase.
    virtual void BuildLayers(SShared& shared) = 0;

    virtual SmartComponent* GetFirstOrLastFocusable(bool first) const = 0;

    // The names under which the layers sit in the action registry; the builder removes them
    // before it deletes its own actions.
    virtual std::vector<std::string> GetRegisteredNames() const = 0;
};

// No layers: declarations are dropped and nothing is focusable.
class NullAccessibilityLayers : public IAccessibilityLayers
{
public:
    void AddDeclaration(const XmlNode*, const std::string&, SShared&, const std::string&,
                        int32_t) override
    {
    }

    void BuildLayers(SShared&) override {}

    SmartComponent* GetFirstOrLastFocusable(bool) const override { return nullptr; }

    std::vector<std::string> GetRegisteredNames() const override { return {}; }
};

// Keeps what it is told, for tests and for the developer tools.
class RecordingAccessibilityLayers : public IAccessibilityLayers
{
public:
    struct Declaration
    {
        std::string mName;
        std::string mParentName;
        int32_t mIndex = 0;
    };

    void AddDeclaration(const XmlNode*, const std::string& name, SShared&,
                        const std::string& parentName, int32_t index) override
    {
        mDeclarations.push_back({name, parentName, index});
    }

    void BuildLayers(SShared&) override { ++mBuildCount; }

    SmartComponent* GetFirstOrLastFocusable(bool first) const override
    {
        return first ? mFirst : mLast;
    }

    std::vector<std::string> GetRegisteredNames() const override { return mRegisteredNames; }

    std::vector<Declaration> mDeclarations;
    int mBuildCount = 0;
    SmartComponent* mFirst = nullptr;
    SmartComponent* mLast = nullptr;
    std::vector<std::string> mRegisteredNames;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
