/*
 * HTTP requests over libcurl's multi interface, so that a stop from
 * another thread wakes the transfer's wait and ends it at once.
 */
#include "http_request.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <strings.h>

namespace vyl::remote {

namespace {

constexpr long k_redirect_limit = 5;

void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t take_body(char *data, size_t size, size_t count, void *response)
{
    static_cast<HttpResponse *>(response)->body.append(data, size * count);
    return size * count;
}

std::string trimmed(const std::string &text)
{
    size_t from = text.find_first_not_of(" \t\r\n");
    size_t to = text.find_last_not_of(" \t\r\n");
    return from == std::string::npos ? std::string() : text.substr(from, to - from + 1);
}

void add_header(HttpResponse *r, const std::string &name, const std::string &value)
{
    for (auto &header : r->headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) {
            header.second += "," + value;
            return;
        }
    r->headers.emplace_back(name, value);
}

/* Header lines of each response; a status line starts a new response,
   so only the last one's headers stay. */
size_t take_header(char *data, size_t size, size_t count, void *response)
{
    auto *r = static_cast<HttpResponse *>(response);
    std::string line(data, size * count);
    if (line.compare(0, 5, "HTTP/") == 0) {
        r->headers.clear();
    } else {
        size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0)
            add_header(r, line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

void set_options(CURL *easy, const HttpRequest &request, HttpResponse *response, curl_slist *headers)
{
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, k_redirect_limit);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (request.connect_timeout_ms > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout_ms);
    if (request.total_limit_ms > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.total_limit_ms);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, response);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, take_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, response);
    if (request.post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    if (headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

/* Drives the transfer until it ends or a stop is asked. */
void run_transfer(CURLM *multi, HttpStop *stop)
{
    int running = 1;
    while (running && !(stop && stop->requested())) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return;
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

} // namespace

bool is_http_address(const std::string &url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

bool is_plain_header_value(const std::string &value)
{
    for (unsigned char c : value)
        if (std::iscntrl(c))
            return false;
    return true;
}

std::string with_query(const std::string &url, const std::vector<std::pair<std::string, std::string>> &params)
{
    if (params.empty())
        return url;
    auto escaped = [](const std::string &text) {
        char *made = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())); // no handle needed
        std::string out = made ? made : "";
        curl_free(made);
        return out;
    };
    std::string query;
    for (const auto &param : params)
        query += (query.empty() ? "" : "&") + escaped(param.first) + "=" + escaped(param.second);
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

void HttpStop::request()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requested.store(true);
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

void HttpStop::attach(void *multi)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_multi = multi;
}

void HttpStop::detach()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_multi = nullptr;
}

HttpResponse http_perform(const HttpRequest &request, HttpStop *stop)
{
    HttpResponse response;
    if (!is_http_address(request.url))
        return response;
    global_init();
    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();
    curl_slist *headers = nullptr;
    if (!request.content_type.empty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.content_type).c_str());
    if (easy && multi) {
        set_options(easy, request, &response, headers);
        curl_multi_add_handle(multi, easy);
        if (stop)
            stop->attach(multi);
        run_transfer(multi, stop);
        if (stop)
            stop->detach();
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        curl_multi_remove_handle(multi, easy);
    }
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    return response;
}

} // namespace vyl::remote
