// HTTP requests: 1,000 GETs of a small page from a loopback server of the
// benchmark, made through "jurl" with a receiver (a worker thread per
// request, the response handed to the main thread), side by side with the
// same 1,000 made through libcurl's easy interface directly, a fresh
// handle each.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/remote.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/qelem.h"

namespace {

// Both benchmarks fetch the same page from one shared PageServer, whose own thread answers
// connections one after another. The first sends a request dictionary to a "jurl" object and runs
// the scheduler queue until receive() has counted the answer in s_answered; the second performs a
// blocking transfer per handle. Requests are strictly sequential on both sides, so the two times
// compare the cost per request, not throughput under load.
constexpr int k_requests = 1000;

/* Answers every connection with one small page and closes it. */
class PageServer {
public:
    PageServer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port is left at zero, so the system picks a free one at bind; getsockname then reads
        // it back for url().
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(fd_, 128);
        // Started last, when the socket is listening and every member is initialised, because
        // serve() uses fd_ and stop_ at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~PageServer()
    {
        // The order matters: the flag is set first so that the loop ends once shutdown wakes the
        // blocked accept, and the descriptor is closed only after the join, when serve() can no
        // longer use it.
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

private:
    void serve()
    {
        static const char page[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 13\r\n"
                                   "Connection: close\r\n\r\nhello, world\n";
        while (!stop_) {
            int peer = accept(fd_, nullptr, nullptr);
            if (peer < 0)
                continue;
            std::string request;
            char buffer[4096];
            // A request may arrive in pieces, so reading goes on until the blank line that ends
            // the headers, or until the peer closes or fails.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(peer, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // The array's terminating zero is left out; the body "hello, world\n" is the 13 bytes
            // that Content-Length announces.
            ssize_t written = write(peer, page, sizeof page - 1);
            (void)written;
            close(peer);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

PageServer &server()
{
    static PageServer s;
    return s;
}

struct Receiver {
    t_object ob;
};
std::atomic<int> s_answered{0};

void receive(Receiver *, t_object *, const char *body, void *, t_ptr_int status)
{
    // Only a complete, correct answer counts, so an error status or a different body does not
    // advance the waiting loop.
    if (status == 200 && body && std::strcmp(body, "hello, world\n") == 0)
        ++s_answered;
}

t_object *new_receiver()
{
    static t_class *c = [] {
        t_class *k = class_new("jurl_bench_receiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0, 0);
        class_addmethod(k, as_method(receive), "response", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

void BM_JurlWithReceiver(benchmark::State &state)
{
    jipcwrapper_initclass();
    t_object *jurl = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jurl")));
    t_object *receiver = new_receiver();
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("url"), gensym(server().url().c_str()));
    // The receiver is freed separately at the end, after the dictionary, so this entry must not
    // take ownership of it.
    dictionary_appendobject_flags(d, gensym("receiver"), receiver, 1);
    for (auto _ : state) {
        s_answered = 0;
        for (int i = 0; i < k_requests; ++i) {
            object_method(jurl, gensym("dictionary"), d, nullptr);
            // Waits for answer i + 1 before sending the next request: with i = 0 the loop ends
            // when the count reaches 1. The response is delivered from this thread's queue, so
            // sched_dequeue has to be called while waiting.
            while (s_answered.load() <= i)
                sched_dequeue();
        }
    }
    state.SetItemsProcessed(state.iterations() * k_requests);
    object_free(d);
    object_free(jurl);
    object_free(receiver);
}

size_t keep_body(char *data, size_t size, size_t count, void *body)
{
    static_cast<std::string *>(body)->append(data, size * count);
    // libcurl treats any count other than the bytes it passed as a write error and aborts the
    // transfer.
    return size * count;
}

void BM_CurlEasyDirectly(benchmark::State &state)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = server().url();
    for (auto _ : state) {
        for (int i = 0; i < k_requests; ++i) {
            std::string body;
            CURL *easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep_body);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
            curl_easy_perform(easy);
            curl_easy_cleanup(easy);
            benchmark::DoNotOptimize(body);
        }
    }
    state.SetItemsProcessed(state.iterations() * k_requests);
}

} // namespace

// One iteration already makes 1,000 requests. Wall time is used because much of each request is
// spent waiting or on other threads, which the main thread's CPU time would miss.
BENCHMARK(BM_JurlWithReceiver)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyDirectly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
