#pragma once

#include "CException.h"
#include "DeclarativeUI/builder/ActionFactory.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/ILocalPresetManager.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A local preset manager that records the loads it is asked for. It has a number of factory
 * presets and answers every load with success, or with failure and an error code when one is
 * set. As a "localpresetmanager" element it links itself to the components its "handler"
 * attribute names (comma-separated), each of which must be a LocalPresetGuiHandler:
 *
 *     builder.GetCreatorCatalogue().RegisterAction("localpresetmanager",
 *                                                  RecordingLocalPresetManager::Creator(&made));
 *     <localpresetmanager title="LPM" handler="Browser" factory-presets="6" fail-with="5"/>
 *
 * @thread message
 */
class RecordingLocalPresetManager : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener,
                                    public JuceKestavoLib::ILocalPresetManager
{
public:
    struct Load
    {
        size_t mPreset = 0;
        int32_t mTarget = 0;

        bool operator==(const Load& other) const
        {
            return mPreset == other.mPreset && mTarget == other.mTarget;
        }
    };

    RecordingLocalPresetManager(const std::string& name, size_t factoryPresets)
        : ISmartComponentListener(name)
        , mFactoryPresets(factoryPresets)
    {
    }

    ~RecordingLocalPresetManager() override
    {
        for (JuceKestavoLib::LocalPresetGuiHandler* handler : mHandlers)
        {
            handler->mManager = nullptr;
        }
    }

    void ForgetHandler(JuceKestavoLib::LocalPresetGuiHandler* handler) override
    {
        mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), handler), mHandlers.end());
    }

    bool LoadPreset(size_t preset, int32_t target) override
    {
        mLoads.push_back({preset, target});
        if (mOnLoad)
        {
            mOnLoad(preset, target);
        }
        mErrorCode = mFailureCode;
        return mFailureCode == 0;
    }

    std::string GetErrorText() const override { return ErrorText(mErrorCode); }

    size_t GetFactoryPresetCount() const override { return mFactoryPresets; }

    /** Links itself to each named component; one that is missing or no handler throws. */
    void LinkHandlers(const std::string& names,
                      const JuceKestavoLib::DeclarativeUI::SShared& shared)
    {
        size_t start = 0;
        while (start <= names.size())
        {
            const size_t comma = std::min(names.find(',', start), names.size());
            const std::string name = names.substr(start, comma - start);
            start = comma + 1;
            if (name.empty())
            {
                continue;
            }
            auto* handler =
                dynamic_cast<JuceKestavoLib::LocalPresetGuiHandler*>(shared.FindComponent(name));
            if (handler == nullptr)
            {
                KESTAVO_THROW(std::string("[Local Preset Manager] Must be a GuiHandler."));
            }
            handler->mManager = this;
            mHandlers.push_back(handler);
        }
    }

    /** Makes the managers of "localpresetmanager" elements ("handler", "factory-presets",
        "fail-with"); each one made is also appended to `made` when given. */
    static JuceKestavoLib::DeclarativeUI::ActionCreator
    Creator(std::vector<RecordingLocalPresetManager*>* made = nullptr)
    {
        return [made](const JuceKestavoLib::DeclarativeUI::ActionRequest& request)
                   -> std::unique_ptr<JuceKestavoLib::DeclarativeUI::ISmartComponentListener>
        {
            const auto text = [&request](const char* attribute)
            {
                const XmlAttribute* found = FindAttribute(request.mNode, attribute);
                return found != nullptr ? std::string(found->value(), found->value_size())
                                        : std::string();
            };
            auto manager = std::make_unique<RecordingLocalPresetManager>(
                request.mName, std::strtoull(text("factory-presets").c_str(), nullptr, 10));
            manager->mFailureCode =
                static_cast<int32_t>(std::strtol(text("fail-with").c_str(), nullptr, 10));
            manager->LinkHandlers(text("handler"), request.mShared);
            if (made != nullptr)
            {
                made->push_back(manager.get());
            }
            return manager;
        };
    }

    std::vector<Load> mLoads;
    std::vector<JuceKestavoLib::LocalPresetGuiHandler*> mHandlers;
    /** Called inside each load, before it answers. */
    std::function<void(size_t, int32_t)> mOnLoad;
    /** 0: loads succeed; otherwise they fail with this code. */
    int32_t mFailureCode = 0;
    int32_t mErrorCode = 0;
    size_t mFactoryPresets;
};
} // namespace Kestavo::TestSupport
