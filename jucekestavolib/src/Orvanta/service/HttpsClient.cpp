/*
 * Checks https URLs and runs capped, cancellable GET requests over libcurl. A URL is first read by
 * a small parser for plain forms and goes to libcurl's parser only when that one declines, so
 * checking a plain URL does not load the library. Get is Stream with a sink that appends to a
 * string. Stream parses the URL, sets up one libcurl handle, and shares a Transfer on its stack
 * with the two callbacks, which count bytes, feed the sink and watch the cancel flag. When the
 * transfer ends, the flags in that Transfer decide which error is reported.
 */
#include "Orvanta/service/HttpsClient.h"

#include "Orvanta/service/CurlLibrary.h"

#include <algorithm>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The transfer ended because the peer could not be trusted or no secure channel came up. */
bool IsTlsFailure(CURLcode code)
{
    switch (code)
    {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return true;
        // Timeouts, name lookup errors and aborted transfers land here, so LastFailureWasInsecure
        // stays false for them.
        default:
            return false;
    }
}

// The deleters can use Curl() unchecked: a handle exists only if the table was loaded, the table
// stays the same afterwards, and unique_ptr does not call its deleter for null.
struct UrlDeleter
{
    void operator()(CURLU* url) const { Curl()->mUrlCleanup(url); }
};

struct EasyDeleter
{
    void operator()(CURL* easy) const { Curl()->mEasyCleanup(easy); }
};

struct ListDeleter
{
    void operator()(curl_slist* list) const { Curl()->mSlistFreeAll(list); }
};

/** One part of a parsed URL; empty when it has none. */
std::string Part(const CurlFunctions& curl, CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl.mUrlGet(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return {};
    std::string copy(text);
    // The text was allocated by libcurl and has to go back through its own curl_free, after the
    // copy is made.
    curl.mFree(text);
    return copy;
}

constexpr const char* kNoCurl = "no libcurl to read URLs and fetch with";

// State of one Stream call, reached by both callbacks through their user pointer. The two flags
// record why WriteBody stopped, since libcurl reports the same write error for either reason.
struct Transfer
{
    const std::function<bool(const char*, std::size_t)>* mSink = nullptr;
    std::uint64_t mReceived = 0;
    std::uint64_t mMaxBytes = 0;
    bool mSinkFailed = false;
    bool mTooLarge = false;
    const std::atomic<bool>* mCancel = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The cap is tested before the sink sees the chunk, and a chunk that crosses it is dropped
    // whole. With a cap of 100 and 90 bytes received, a chunk of 20 gives 110, so the sink keeps
    // the first 90 and the transfer ends.
    if (transfer.mReceived + bytes > transfer.mMaxBytes)
    {
        transfer.mTooLarge = true;
        return 0; // aborts the transfer
    }
    transfer.mReceived += bytes;
    if (!(*transfer.mSink)(data, bytes))
    {
        transfer.mSinkFailed = true;
        return 0;
    }
    return bytes;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Stream
// reports as cancelled. libcurl also calls this while no data arrives, so a stalled transfer can
// still be cancelled.
int Progress(void* user, curl_off_t /*dlTotal*/, curl_off_t /*dlNow*/, curl_off_t /*ulTotal*/,
             curl_off_t /*ulNow*/)
{
    const auto& transfer = *static_cast<Transfer*>(user);
    return transfer.mCancel->load() ? 1 : 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

/** A decimal number from `least` to `most` with no leading zero. */
bool IsPlainNumber(const std::string& text, long least, long most)
{
    // Five digits are enough for 65535 and keep the sum below far from overflowing. "0" passes
    // this line, while "080" is refused for its leading zero.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0'))
        return false;
    long value = 0;
    for (const char c : text)
    {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= least && value <= most;
}

/** A host libcurl hands back as written: a dotted quad in its shortest form, or lower-case labels
    of letters, digits and inner hyphens whose last begins with a letter, so that none of the
    other forms of an IPv4 address that libcurl reads ("127.1", "0x7f.0.0.1") is among them. */
bool IsPlainHost(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    // Starting with one label makes a dot at either end, or two in a row, leave an empty label,
    // which the checks below refuse.
    std::vector<std::string> labels(1);
    for (const char c : host)
    {
        if (c == '.')
            labels.emplace_back();
        else
            labels.back().push_back(c);
    }
    const bool numeric =
        std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || IsDigit(c); });
    if (numeric)
        return labels.size() == 4 &&
               std::all_of(labels.begin(), labels.end(),
                           [](const std::string& label) { return IsPlainNumber(label, 0, 255); });
    for (const std::string& label : labels)
    {
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!IsLowerLetter(c) && !IsDigit(c) && c != '-')
                return false;
    }
    // The loop above has refused empty labels, so front() has a character to read.
    return IsLowerLetter(labels.back().front());
}

/** A path libcurl hands back as written: slashes between segments of unreserved characters,
    none of them empty, "." or "..". */
bool IsPlainPath(const std::string& path)
{
    if (path.empty())
        return true;
    std::string segment;
    // Starts at 1 because the caller has checked that the path begins with a slash, and runs one
    // step past the end to close the last segment. "/a/" passes with its empty last segment;
    // "/a//b" is refused at the inner one. A '%' or '?' is refused too, which sends URLs with
    // escapes or a query to libcurl.
    for (std::size_t at = 1; at <= path.size(); ++at)
    {
        if (at == path.size() || path[at] == '/')
        {
            // A last empty segment is the trailing slash of a folder.
            if ((segment.empty() && at != path.size()) || segment == "." || segment == "..")
                return false;
            segment.clear();
            continue;
        }
        const char c = path[at];
        if (!IsLowerLetter(c) && !(c >= 'A' && c <= 'Z') && !IsDigit(c) && c != '-' && c != '.' &&
            c != '_' && c != '~')
            return false;
        segment.push_back(c);
    }
    return true;
}

/** Reads "https://host[:port][/path]" when each part is in the plain forms above, which libcurl's
    parser reads to the same parts: the store's own URL is checked without loading libcurl. False
    for any other URL, which is then libcurl's to read. */
bool ReadPlainHttpsUrl(const std::string& url, HttpsUrl& parsed)
{
    const std::string scheme = "https://";
    if (url.rfind(scheme, 0) != 0)
        return false;
    const std::size_t slash = url.find('/', scheme.size());
    // Without a slash the count wraps to a very large number, and substr then stops at the end of
    // the URL. An authority holding '?', '@' or '[' fails the host or port check below.
    const std::string authority = url.substr(scheme.size(), slash - scheme.size());
    const std::string path = slash == std::string::npos ? std::string() : url.substr(slash);
    const std::size_t colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? "443" : authority.substr(colon + 1);
    if (!IsPlainHost(host) || !IsPlainNumber(port, 1, 65535) || (!path.empty() && path[0] != '/') ||
        !IsPlainPath(path))
        return false;
    // Written only after the checks have passed, so a refused URL leaves `parsed` untouched for
    // the libcurl parser. Host "shop" with path "/a" and no port gives an origin ending in
    // "shop:443" and a cut form ending in "shop:443/a".
    parsed.mOrigin = scheme + host + ":" + port;
    parsed.mCut = parsed.mOrigin + (path.empty() ? std::string("/") : path);
    return true;
}
} // namespace

bool ParseHttpsUrl(const std::string& url, HttpsUrl& parsed, std::string& reason)
{
    if (ReadPlainHttpsUrl(url, parsed))
        return true;
    return ParseHttpsUrlWithCurl(url, parsed, reason);
}

bool ParseHttpsUrlWithCurl(const std::string& url, HttpsUrl& parsed, std::string& reason)
{
    const CurlFunctions* curl = Curl();
    if (curl == nullptr)
    {
        reason = kNoCurl;
        return false;
    }
    std::unique_ptr<CURLU, UrlDeleter> handle(curl->mUrl());
    // CURLU_NON_SUPPORT_SCHEME lets URLs of other schemes parse, so they are reported below as
    // "not https" and not as "not a URL".
    if (handle == nullptr || curl->mUrlSet(handle.get(), CURLUPART_URL, url.c_str(),
                                           CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    {
        reason = "not a URL";
        return false;
    }
    if (url.rfind("https://", 0) != 0 || Part(*curl, handle.get(), CURLUPART_SCHEME) != "https")
    {
        reason = "not https";
        return false;
    }
    const std::string host = Part(*curl, handle.get(), CURLUPART_HOST);
    if (host.empty())
    {
        reason = "no host";
        return false;
    }
    if (!Part(*curl, handle.get(), CURLUPART_USER).empty() ||
        !Part(*curl, handle.get(), CURLUPART_PASSWORD).empty() || url.find('@') < url.find('/', 8))
    {
        reason = "a user name or password in the URL";
        return false;
    }
    // Searches the text itself, so a bare '#' at the end is refused as well.
    if (url.find('#') != std::string::npos)
    {
        reason = "a fragment in the URL";
        return false;
    }
    // CURLU_DEFAULT_PORT returns the scheme's port when the URL names none, so origins with and
    // without ":443" compare equal.
    const std::string port = Part(*curl, handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parsed.mOrigin = "https://" + host + ":" + (port.empty() ? std::string("443") : port);
    parsed.mCut = parsed.mOrigin + Part(*curl, handle.get(), CURLUPART_PATH);
    return true;
}

std::string CutUrl(const std::string& url)
{
    HttpsUrl parsed;
    std::string reason;
    if (ParseHttpsUrl(url, parsed, reason))
        return parsed.mCut;
    // A fixed text is returned because a URL that did not parse may hold a password, which must
    // not reach a log.
    return "<invalid URL>";
}

// `cancel` is kept as a reference, so the flag must outlive the client. `origin` is compared as
// text with HttpsUrl::mOrigin and so needs the port written out, 443 included, for the token to be
// sent.
HttpsClient::HttpsClient(std::string caPem, std::string origin, std::string token,
                         const std::atomic<bool>& cancel, HttpsLimits limits)
    : mCaPem(std::move(caPem))
    , mOrigin(std::move(origin))
    , mToken(std::move(token))
    , mCancel(cancel)
    , mLimits(limits)
{
}

bool HttpsClient::Get(const std::string& url, std::size_t maxBytes, std::string& body,
                      std::string& error)
{
    body.clear();
    const Sink sink = [&body](const char* data, std::size_t bytes)
    {
        body.append(data, bytes);
        return true;
    };
    if (Stream(url, maxBytes, sink, error))
        return true;
    // A failed transfer may have delivered part of a body, or the body of an error page, so it is
    // dropped.
    body.clear();
    return false;
}

bool HttpsClient::Stream(const std::string& url, std::uint64_t maxBytes, const Sink& sink,
                         std::string& error)
{
    mLastFailureInsecure = false;
    HttpsUrl parsed;
    std::string reason;
    if (!ParseHttpsUrl(url, parsed, reason))
    {
        // The same parse has just failed, so CutUrl gives its fixed text and the error does not
        // repeat the URL.
        error = CutUrl(url) + ": " + reason;
        return false;
    }
    // A plain URL parses without libcurl, so a missing library may first show up here.
    const CurlFunctions* functions = Curl();
    if (functions == nullptr)
    {
        error = parsed.mCut + ": " + kNoCurl;
        return false;
    }
    const CurlFunctions& curl = *functions;
    std::unique_ptr<CURL, EasyDeleter> easy(curl.mEasyInit());
    if (easy == nullptr)
    {
        error = parsed.mCut + ": no transfer handle";
        return false;
    }
    CURL* handle = easy.get();
    Transfer transfer;
    transfer.mSink = &sink;
    transfer.mMaxBytes = maxBytes;
    transfer.mCancel = &mCancel;
    char errorText[CURL_ERROR_SIZE] = {};

    curl.mEasySetopt(handle, CURLOPT_URL, url.c_str());
    curl.mEasySetopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl.mEasySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.mEasySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl.mEasySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.mEasySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.mEasySetopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // Keeps libcurl from using signals for its timeouts, which would affect the other threads of
    // the process.
    curl.mEasySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.mEasySetopt(handle, CURLOPT_CONNECTTIMEOUT, mLimits.mConnectTimeoutSeconds);
    // No limit is set on the total time: a large download may run as long as it needs while it
    // stays above this speed.
    curl.mEasySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, mLimits.mLowSpeedBytes);
    curl.mEasySetopt(handle, CURLOPT_LOW_SPEED_TIME, mLimits.mLowSpeedSeconds);
    curl.mEasySetopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl.mEasySetopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.mEasySetopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl.mEasySetopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl.mEasySetopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the progress function only when NOPROGRESS is 0, so cancelling depends on this
    // line.
    curl.mEasySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    // Refuses a body whose announced length is over the cap before it is read; WriteBody enforces
    // the cap for answers that announce none.
    curl.mEasySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    if (!mCaPem.empty())
    {
        // The given authorities replace the system's: neither its bundle nor its folder is read.
        curl_blob blob{mCaPem.data(), mCaPem.size(), CURL_BLOB_COPY};
        curl.mEasySetopt(handle, CURLOPT_CAINFO, nullptr);
        curl.mEasySetopt(handle, CURLOPT_CAPATH, nullptr);
        curl.mEasySetopt(handle, CURLOPT_CAINFO_BLOB, &blob);
    }
    // libcurl keeps a pointer to the list and does not copy it, so the list is owned outside the
    // block below and lives through the transfer.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    if (!mToken.empty() && parsed.mOrigin == mOrigin)
    {
        headers.reset(curl.mSlistAppend(nullptr, ("Authorization: Bearer " + mToken).c_str()));
        curl.mEasySetopt(handle, CURLOPT_HTTPHEADER, headers.get());
    }

    const CURLcode code = curl.mEasyPerform(handle);
    if (code != CURLE_OK)
    {
        // The flags are tested before the code, because both stops arrive as a general write error
        // whose text would hide the real cause.
        if (transfer.mSinkFailed)
            error = parsed.mCut + ": the body could not be kept";
        else if (transfer.mTooLarge || code == CURLE_FILESIZE_EXCEEDED)
            error =
                parsed.mCut + ": the answer is larger than " + std::to_string(maxBytes) + " bytes";
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            error = parsed.mCut + ": cancelled";
        else
            error = parsed.mCut + ": " + curl.mEasyStrerror(code) +
                    (errorText[0] != 0 ? std::string(" (") + errorText + ")" : std::string());
        mLastFailureInsecure = IsTlsFailure(code);
        return false;
    }
    // The status is checked after the body has passed through the sink, so the body of a 404 has
    // already been handed over when this returns false.
    long status = 0;
    curl.mEasyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200)
    {
        error = parsed.mCut + ": status " + std::to_string(status);
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
