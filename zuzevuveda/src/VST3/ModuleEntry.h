#pragma once

#include <cstdint>
#include <pluginterfaces/base/ipluginbase.h>
#include <string>

namespace Kestavo::ZuzevuvEda::ModuleEntry
{
/**
 * What the module's exported entry points do (module/VeltraneVst3Exports.cpp exports them).
 * Hosts call them from their own thread; none of them throws.
 */

/** ModuleEntry: counts one use, remembers the handle and the module's folder; always true. */
bool InitModule(void* sharedLibraryHandle) noexcept;

/** ModuleExit: takes one use back; false once more exits than entries were made. */
bool ExitModule() noexcept;

/**
 * GetPluginFactory: the module's factory with its two classes, created once (thread-safely) and
 * handed out with one more reference on every later call; a factory whose last reference went is
 * built again. Null only when it cannot be built.
 */
Steinberg::IPluginFactory* GetFactory() noexcept;

int32_t GetUseCount() noexcept;

/** The folder of this module, ending with "/" (empty before InitModule). */
std::string GetModuleFolder();

/** The create function of the instrument class: a new controller, null (logged) on failure. */
Steinberg::FUnknown* CreateControllerInstance() noexcept;

/**
 * Deletes the process-wide objects of this module (descriptor sets, processor descriptors,
 * resource paths, loggers) when the module is unloaded, so a host that loads and unloads it
 * repeatedly keeps nothing of it. Called once, by the module's own static teardown.
 */
void ReleaseModuleSingletons() noexcept;

/** The create function of the compatibility class. */
Steinberg::FUnknown* CreateCompatibilityInstance() noexcept;
} // namespace Kestavo::ZuzevuvEda::ModuleEntry
