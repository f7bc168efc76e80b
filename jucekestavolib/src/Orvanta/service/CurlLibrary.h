#pragma once

#include "Orvanta/service/HttpsClient.h"

#include <curl/curl.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The name libcurl is opened by: the library's own soname, which its runtime package installs. */
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

/**
 * The libcurl functions the HTTPS client calls, resolved from a library opened with dlopen. The
 * service links no libcurl: a process loads it, and the libraries it stands on, only when the
 * store first checks a URL or fetches something.
 */
struct CurlFunctions
{
    decltype(&::curl_global_init) mGlobalInit = nullptr;
    decltype(&::curl_easy_init) mEasyInit = nullptr;
    decltype(&::curl_easy_setopt) mEasySetopt = nullptr;
    decltype(&::curl_easy_perform) mEasyPerform = nullptr;
    decltype(&::curl_easy_getinfo) mEasyGetinfo = nullptr;
    decltype(&::curl_easy_cleanup) mEasyCleanup = nullptr;
    decltype(&::curl_easy_strerror) mEasyStrerror = nullptr;
    decltype(&::curl_slist_append) mSlistAppend = nullptr;
    decltype(&::curl_slist_free_all) mSlistFreeAll = nullptr;
    decltype(&::curl_url) mUrl = nullptr;
    decltype(&::curl_url_set) mUrlSet = nullptr;
    decltype(&::curl_url_get) mUrlGet = nullptr;
    decltype(&::curl_url_cleanup) mUrlCleanup = nullptr;
    decltype(&::curl_free) mFree = nullptr;
};

/** Opens `libraryName` and resolves every function of CurlFunctions from it; nullptr with
    `error` (naming the library, or the first function it lacks) otherwise. The library is never
    closed once its functions are handed out. Calls no libcurl function. @thread any */
std::unique_ptr<const CurlFunctions> LoadCurlFunctions(const std::string& libraryName,
                                                       std::string& error);

/** The process's libcurl, loaded from kCurlLibraryName and globally initialized on the first call;
    nullptr, logged once as an error, when it or one of its functions is missing (every later
    call then answers nullptr at once). @thread any */
const CurlFunctions* Curl();

/** ParseHttpsUrl's checks, every URL read by libcurl's parser (ParseHttpsUrl reads the plainest
    forms itself, to the same parts, without loading libcurl). @thread any */
bool ParseHttpsUrlWithCurl(const std::string& url, HttpsUrl& parsed, std::string& reason);
} // namespace Kestavo::JuceKestavoLib
