#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The parts of an https URL the store checks. */
struct HttpsUrl
{
    /** "https://host[:port]" with the port always written (443 when the URL names none). */
    std::string mOrigin;
    /** The origin and the path, without query or fragment: the only form that is logged. */
    std::string mCut;
};

/** Reads an absolute URL: true only for the "https" scheme with a host, and no user name,
    password or fragment; `reason` says why not. @thread any */
bool ParseHttpsUrl(const std::string& url, HttpsUrl& parsed, std::string& reason);

/** The logged form of a URL (origin and path); "<invalid URL>" for one that does not read. */
std::string CutUrl(const std::string& url);

/** The transfer limits; the defaults are the store's. */
struct HttpsLimits
{
    long mConnectTimeoutSeconds = 10;
    /** A transfer slower than this many bytes a second for `mLowSpeedSeconds` is aborted. */
    long mLowSpeedBytes = 1024;
    long mLowSpeedSeconds = 30;
};

/**
 * Verified HTTPS GETs on libcurl: https only (redirects are not followed, a 3xx is an error),
 * peer and host verified against the system trust store or the given PEM authorities, TLS 1.2
 * at least, no cookies, status 200 only, bodies capped while they arrive. The bearer token goes
 * only to URLs of `origin`. The cancel flag is checked while a transfer runs.
 * Errors name the cut URL, never a header. @thread the one that calls Get
 */
class HttpsClient
{
public:
    HttpsClient(std::string caPem, std::string origin, std::string token,
                const std::atomic<bool>& cancel, HttpsLimits limits = {});

    /** The body of a 200 answer of at most `maxBytes`; false with `error` otherwise. */
    bool Get(const std::string& url, std::size_t maxBytes, std::string& body, std::string& error);

    /** Receives the body's bytes as they arrive; false stops the transfer. */
    using Sink = std::function<bool(const char*, std::size_t)>;

    /** Hands a 200 answer's body of at most `maxBytes` to `sink` as it arrives (a longer one is
        stopped at the first byte past the cap); false with `error` otherwise, the bytes already
        handed to the sink then being the caller's to drop. */
    bool Stream(const std::string& url, std::uint64_t maxBytes, const Sink& sink,
                std::string& error);

    /** The last Get or Stream failed because the peer's certificate did not verify or no secure
        channel could be set up (as against a network, status or size failure). */
    bool LastFailureWasInsecure() const { return mLastFailureInsecure; }

private:
    std::string mCaPem;
    std::string mOrigin;
    std::string mToken;
    const std::atomic<bool>& mCancel;
    HttpsLimits mLimits;
    bool mLastFailureInsecure = false;
};
} // namespace Kestavo::JuceKestavoLib
