#include "engine/net/TransferThread.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/net/CurlFunctions.h"

namespace engine {
namespace {

// RFC 9110 token characters: what a method or a header name may consist of.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

void Validate(const HttpRequest& request) {
    if (!IsToken(request.method)) {
        throw std::invalid_argument("HTTP method \"" + request.method + "\" is not a valid token");
    }
    if (!StartsWithNoCase(request.url, "http://") && !StartsWithNoCase(request.url, "https://")) {
        throw std::invalid_argument("HTTP request URL \"" + request.url + "\" must start with http:// or https://");
    }
    if (HasLineBreakOrNul(request.url)) {
        throw std::invalid_argument("HTTP request URL contains a line break");
    }
    for (const auto& [name, value] : request.headers) {
        if (!IsToken(name)) {
            throw std::invalid_argument("HTTP header name \"" + name + "\" is not a valid token");
        }
        if (HasLineBreakOrNul(value)) {
            throw std::invalid_argument("HTTP header \"" + name + "\" has a line break in its value");
        }
    }
}

}  // namespace

struct Transfer {
    explicit Transfer(const CurlFunctions& functions) : curl(functions) {}
    const CurlFunctions& curl;
    HttpRequest request;
    TransferThread::Completion onDone;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    std::string statusLine;
    // The reply outgrew the request's limit; the transfer was cut off.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl.easy_cleanup(easy);
        if (headers) curl.slist_free_all(headers);
    }
};

namespace {

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (bytes > transfer->request.maxBodyBytes - std::min(transfer->received.size(), transfer->request.maxBodyBytes)) {
        // Returning fewer bytes than offered makes libcurl end the transfer with a write error.
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received.append(data, bytes);
    return bytes;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    // Every response of a redirect chain (and an interim 100) opens with its status line;
    // keeping the last one describes the reply that the body belongs to.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        transfer->statusLine.assign(line);
        transfer->received.clear();
    }
    return size * count;
}

template <class T>
void SetOption(const Transfer& transfer, CURLoption option, T value) {
    CURLcode code = transfer.curl.easy_setopt(transfer.easy, option, value);
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl refused a transfer option: ") +
                                 transfer.curl.easy_strerror(code));
    }
}

void AppendHeader(Transfer& transfer, const char* line) {
    curl_slist* grown = transfer.curl.slist_append(transfer.headers, line);
    if (!grown) throw std::bad_alloc();
    transfer.headers = grown;
}

void Configure(Transfer& transfer, const TransferOptions& options) {
    const HttpRequest& request = transfer.request;
    SetOption(transfer, CURLOPT_URL, request.url.c_str());
    SetOption(transfer, CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    SetOption(transfer, CURLOPT_NOSIGNAL, 1L);
    SetOption(transfer, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    SetOption(transfer, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
    SetOption(transfer, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    SetOption(transfer, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    SetOption(transfer, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    SetOption(transfer, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.followRedirects) {
        // Once on TLS, a redirect may not step down to plain text.
        bool secure = StartsWithNoCase(request.url, "https://");
        SetOption(transfer, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        SetOption(transfer, CURLOPT_FOLLOWLOCATION, 1L);
        SetOption(transfer, CURLOPT_MAXREDIRS, 10L);
    } else {
        SetOption(transfer, CURLOPT_FOLLOWLOCATION, 0L);
    }
    SetOption(transfer, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOption(transfer, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) SetOption(transfer, CURLOPT_CAINFO, options.caFile.c_str());
    // No compressed replies asked for: what this client fetches is encrypted text (which gzip
    // shrinks by a fifth at most), pictures that are compressed already, or a few bytes, so
    // compression only costs. Offered gzip, cpp-httplib servers deflate every JSON reply,
    // about 20 us of their CPU and of our decoding on each loopback round trip (brotli's
    // slowest quality, which they prefer when offered, costs milliseconds). libcurl still
    // decodes a reply that a server compresses anyway.
    SetOption(transfer, CURLOPT_ACCEPT_ENCODING, "identity");
    if (request.timeoutSeconds > 0) {
        long ms = static_cast<long>(request.timeoutSeconds * 1000.0);
        SetOption(transfer, CURLOPT_TIMEOUT_MS, std::max(ms, 1L));
    }

    const std::string& method = request.method;
    bool sendsBody = !request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
    bool hasExpect = false;
    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        if (name.size() == 6 && StartsWithNoCase(name, "expect")) hasExpect = true;
        if (name.size() == 12 && StartsWithNoCase(name, "content-type")) hasContentType = true;
        // "Name;" is libcurl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        AppendHeader(transfer, line.c_str());
    }
    // libcurl waits for "100 Continue" before a large body; servers that never send one cost a
    // second per request, so the body goes at once.
    if (!hasExpect) {
        AppendHeader(transfer, "Expect:");
    }
    // Without a type of its own a body goes as plain bytes, not as libcurl's default of form
    // fields, which servers parse (and limit) differently.
    if (sendsBody && !hasContentType) {
        AppendHeader(transfer, "Content-Type: application/octet-stream");
    }
    SetOption(transfer, CURLOPT_HTTPHEADER, transfer.headers);

    if (method == "HEAD" && request.body.empty()) {
        SetOption(transfer, CURLOPT_NOBODY, 1L);
    } else if (sendsBody) {
        SetOption(transfer, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        SetOption(transfer, CURLOPT_POSTFIELDS, request.body.data());
        if (method != "POST") SetOption(transfer, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        SetOption(transfer, CURLOPT_HTTPGET, 1L);
    } else {
        SetOption(transfer, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
}

}  // namespace

struct TransferThread::State {
    TransferOptions options;
    std::mutex mutex;
    std::condition_variable loadChanged;
    // libcurl is loaded by the thread once someone asks for it (Prepare or a first request);
    // until then the thread only waits.
    bool loadWanted = false;       // guarded by mutex
    bool loaded = false;           // guarded by mutex; set once, with curl and multi or loadError
    std::exception_ptr loadError;  // guarded by mutex
    const CurlFunctions* curl = nullptr;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> queued;                 // guarded by mutex
    bool stopping = false;                                         // guarded by mutex
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;  // transfer thread only
    std::atomic<std::size_t> inFlight{0};
    std::thread thread;

    void Run();
    void Load();
    // Asks for the load and waits for it; rethrows its failure.
    const CurlFunctions& Loaded();
    void Finish(std::unique_ptr<Transfer> transfer, CURLcode result);
    void Complete(Transfer& transfer, HttpResponse response);
};

void TransferThread::State::Complete(Transfer& transfer, HttpResponse response) {
    response.url = transfer.request.url;
    response.method = transfer.request.method;
    // Counted out before the callback, which may hand the result to the main thread: whoever
    // sees the result there must not still see the transfer in flight.
    inFlight.fetch_sub(1);
    try {
        transfer.onDone(std::move(response));
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("An HTTP completion callback threw a value that is not an exception");
    }
}

void TransferThread::State::Finish(std::unique_ptr<Transfer> transfer, CURLcode result) {
    HttpResponse response;
    long status = 0;
    curl->easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    std::string statusText =
        transfer->statusLine.empty() ? "HTTP status " + std::to_string(status) : transfer->statusLine;
    if (transfer->tooLarge) {
        response.isNetworkError = true;
        response.error = "the reply is larger than the limit of " + std::to_string(transfer->request.maxBodyBytes) +
                         " bytes and was cut off";
        transfer->received.clear();
    } else if (result != CURLE_OK) {
        response.isNetworkError = true;
        response.error = transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer)
                                                          : std::string(curl->easy_strerror(result));
    } else if (status >= 400) {
        response.isHttpError = true;
        response.error = statusText;
    } else if (status >= 300 && status < 400 && !transfer->request.followRedirects) {
        response.isHttpError = true;
        response.error = statusText + " (a redirect, which this request does not follow)";
    }
    response.body = std::move(transfer->received);
    Complete(*transfer, std::move(response));
}

void TransferThread::State::Load() {
    const CurlFunctions* functions = nullptr;
    CURLM* made = nullptr;
    std::exception_ptr error;
    try {
        functions = &CurlFunctions::Get();
        made = functions->multi_init();
        if (!made) throw std::runtime_error("libcurl could not create a transfer group");
        // A burst of requests otherwise opens a connection each, all at once; small listen
        // queues (cpp-httplib's holds five) then drop connection attempts, which retry only
        // after a second or more, longer than a request's timeout may allow.
        if (options.maxConnectionsPerHost > 0) {
            functions->multi_setopt(made, CURLMOPT_MAX_HOST_CONNECTIONS, options.maxConnectionsPerHost);
        }
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex);
        curl = functions;
        multi = made;
        loadError = error;
        loaded = true;
    }
    loadChanged.notify_all();
}

const CurlFunctions& TransferThread::State::Loaded() {
    std::unique_lock lock(mutex);
    if (!loaded) {
        loadWanted = true;
        loadChanged.notify_all();
        loadChanged.wait(lock, [this] { return loaded || stopping; });
    }
    if (!loaded) throw std::logic_error("HTTP request started on a client that is shutting down");
    if (loadError) std::rethrow_exception(loadError);
    return *curl;
}

void TransferThread::State::Run() {
    {
        std::unique_lock lock(mutex);
        loadChanged.wait(lock, [this] { return loadWanted || stopping; });
        if (!loadWanted) return;  // stopped before anything needed libcurl
    }
    Load();
    if (!multi) return;  // Start() reports the failure to every caller
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            arrived.swap(queued);
        }
        for (auto& transfer : arrived) {
            CURLMcode code = curl->multi_add_handle(multi, transfer->easy);
            if (code != CURLM_OK) {
                HttpResponse response;
                response.isNetworkError = true;
                response.error = std::string("the transfer could not be started: ") + curl->multi_strerror(code);
                Complete(*transfer, std::move(response));
                continue;
            }
            CURL* easy = transfer->easy;
            running.emplace(easy, std::move(transfer));
        }

        int stillRunning = 0;
        curl->multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;
            curl->multi_remove_handle(multi, easy);
            auto found = running.find(easy);
            if (found == running.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            running.erase(found);
            Finish(std::move(transfer), result);
        }
        // Wakes early for socket activity, for libcurl's own timers (it shortens the wait
        // itself) and for curl_multi_wakeup from Start() or the destructor.
        curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    std::vector<std::unique_ptr<Transfer>> abandoned;
    {
        std::lock_guard lock(mutex);
        abandoned.swap(queued);
    }
    for (auto& [easy, transfer] : running) {
        curl->multi_remove_handle(multi, easy);
        abandoned.push_back(std::move(transfer));
    }
    running.clear();
    for (auto& transfer : abandoned) {
        HttpResponse response;
        response.isNetworkError = true;
        response.error = "the HTTP client was closed before the reply arrived";
        Complete(*transfer, std::move(response));
    }
}

TransferThread::TransferThread(TransferOptions options) : m_State(std::make_unique<State>()) {
    m_State->options = std::move(options);
    m_State->thread = std::thread([state = m_State.get()] { state->Run(); });
}

TransferThread::~TransferThread() {
    CURLM* multi = nullptr;
    {
        std::lock_guard lock(m_State->mutex);
        m_State->stopping = true;
        multi = m_State->multi;
    }
    m_State->loadChanged.notify_all();
    // Without a transfer group yet, the thread sees `stopping` before it would wait on one.
    if (multi) m_State->curl->multi_wakeup(multi);
    m_State->thread.join();
    if (m_State->multi) m_State->curl->multi_cleanup(m_State->multi);
}

void TransferThread::Prepare() {
    {
        std::lock_guard lock(m_State->mutex);
        m_State->loadWanted = true;
    }
    m_State->loadChanged.notify_all();
}

void TransferThread::Start(HttpRequest request, Completion onDone) {
    Validate(request);
    const CurlFunctions& curl = m_State->Loaded();
    auto transfer = std::make_unique<Transfer>(curl);
    transfer->request = std::move(request);
    transfer->onDone = std::move(onDone);
    transfer->easy = curl.easy_init();
    if (!transfer->easy) throw std::runtime_error("libcurl could not create a transfer");
    Configure(*transfer, m_State->options);
    m_State->inFlight.fetch_add(1);
    {
        std::lock_guard lock(m_State->mutex);
        if (m_State->stopping) {
            m_State->inFlight.fetch_sub(1);
            throw std::logic_error("HTTP request started on a client that is shutting down");
        }
        m_State->queued.push_back(std::move(transfer));
    }
    curl.multi_wakeup(m_State->multi);
}

std::size_t TransferThread::InFlight() const {
    return m_State->inFlight.load();
}

}  // namespace engine
