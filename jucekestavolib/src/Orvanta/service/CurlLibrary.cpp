/*
 * Opens libcurl at run time and gives the process one shared table of pointers to its functions.
 * LoadCurlFunctions fills a fresh table and returns it only when it is complete. Curl wraps that
 * in a one-time step that also runs libcurl's global initialization, then keeps the outcome,
 * success or failure, until the process ends. Callers get the table through Curl and must be ready
 * for nullptr.
 */
#include "Orvanta/service/CurlLibrary.h"

#include "CLog.h"

#include <dlfcn.h>
#include <mutex>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Resolves `name` into `function`; false when the library lacks it. */
template <typename Function>
bool ResolveCurlFunction(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}
} // namespace

std::unique_ptr<const CurlFunctions> LoadCurlFunctions(const std::string& libraryName,
                                                       std::string& error)
{
    // RTLD_NOW binds the library's own symbols here, so an unmet dependency fails at this call and
    // not in the middle of a transfer. RTLD_LOCAL keeps its symbols out of later lookups by other
    // libraries.
    void* library = ::dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = ::dlerror();
        error = libraryName + " could not be opened" +
                (reason != nullptr ? std::string(" (") + reason + ")" : std::string());
        return nullptr;
    }
    auto functions = std::make_unique<CurlFunctions>();
    const char* missing = nullptr;
    // Remembers the first name that fails and skips the lookups after it, so the error names one
    // function. The pointer type is deduced from the member passed in.
    auto resolve = [library, &missing](const char* name, auto& function)
    {
        if (missing == nullptr && !ResolveCurlFunction(library, name, function))
            missing = name;
    };
    resolve("curl_global_init", functions->mGlobalInit);
    resolve("curl_easy_init", functions->mEasyInit);
    resolve("curl_easy_setopt", functions->mEasySetopt);
    resolve("curl_easy_perform", functions->mEasyPerform);
    resolve("curl_easy_getinfo", functions->mEasyGetinfo);
    resolve("curl_easy_cleanup", functions->mEasyCleanup);
    resolve("curl_easy_strerror", functions->mEasyStrerror);
    resolve("curl_slist_append", functions->mSlistAppend);
    resolve("curl_slist_free_all", functions->mSlistFreeAll);
    resolve("curl_url", functions->mUrl);
    resolve("curl_url_set", functions->mUrlSet);
    resolve("curl_url_get", functions->mUrlGet);
    resolve("curl_url_cleanup", functions->mUrlCleanup);
    resolve("curl_free", functions->mFree);
    if (missing != nullptr)
    {
        error = libraryName + " has no function " + missing;
        // Nothing of it was handed out: the library may go again.
        ::dlclose(library);
        return nullptr;
    }
    return functions;
}

const CurlFunctions* Curl()
{
    static std::once_flag once;
    static std::unique_ptr<const CurlFunctions> functions;
    std::call_once(once,
                   []
                   {
                       std::string error;
                       functions = LoadCurlFunctions(kCurlLibraryName, error);
                       // Global initialization has to come before any other libcurl call, so it
                       // runs inside the once-block, before a caller can see the table. If it
                       // fails, the table is dropped and later calls get nullptr without a retry.
                       if (functions != nullptr &&
                           functions->mGlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                       {
                           error.assign(kCurlLibraryName).append(" could not be initialized");
                           functions.reset();
                       }
                       if (functions == nullptr)
                           CLog::Log(kStoreServiceCategory, LogLevel::Error,
                                     "[Orvanta] No HTTPS without libcurl: ", error);
                   });
    return functions.get();
}
} // namespace Kestavo::JuceKestavoLib
