/*
 * One HTTP request through libcurl: only http and https addresses, also
 * when redirected, at most 5 redirects, a connection time-out, an optional
 * overall limit, and a stop that ends the transfer at once from another
 * thread.
 */
#ifndef VYL_REMOTE_HTTP_REQUEST_H
#define VYL_REMOTE_HTTP_REQUEST_H

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vyl::remote {

struct HttpRequest {
    std::string url;
    bool post = false;
    std::string body;
    std::string content_type; /* empty: no Content-Type header */
    long connect_timeout_ms = 0; /* 0: libcurl's own */
    long total_limit_ms = 0;     /* 0: none */
};

struct HttpResponse {
    long status = 0; /* of the last response received; 0 when none came */
    std::string body;
    /* Names as the server sent them (the first spelling), values of a
       repeated name joined by commas. */
    std::vector<std::pair<std::string, std::string>> headers;
};

/* True for an http: or https: address. */
bool is_http_address(const std::string &url);
/* A content type fit for a header line: no control characters. */
bool is_plain_header_value(const std::string &value);
/* Joins name=value pairs to url as its query, each part escaped. */
std::string with_query(const std::string &url, const std::vector<std::pair<std::string, std::string>> &params);

/* Lets another thread end a transfer in progress. */
class HttpStop {
public:
    void request();
    bool requested() const { return m_requested.load(); }

private:
    friend HttpResponse http_perform(const HttpRequest &, HttpStop *);
    void attach(void *multi);
    void detach();
    std::atomic<bool> m_requested{false};
    std::mutex m_lock;
    void *m_multi = nullptr;
};

/* Runs the request on this thread; stop may be null. */
HttpResponse http_perform(const HttpRequest &request, HttpStop *stop);

} // namespace vyl::remote

#endif
