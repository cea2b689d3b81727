/*
 * The class "jurl": an HTTP request described by a dictionary, made at
 * once on the calling thread, or on a worker thread whose response is
 * handed to a receiver object on the main thread.  One request at a time
 * per object.
 */
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "http_request.h"
#include "main_queue.h"
#include "remote_internal.h"
#include "worker_thread.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::remote {

namespace {

/* A synchronous request blocks the main thread: it ends after this at most. */
constexpr long k_synchronous_limit_ms = 30000;

/* The object's request thread: started with its first background request
   and kept for the next ones (on the loopback a new thread per request
   costs more than the request), ended when the object goes, which ends the
   transfer in progress at once. */
class UrlWorker {
public:
    using Done = std::function<void(std::shared_ptr<HttpResponse>, unsigned serial)>;

    explicit UrlWorker(Done done) : m_done(std::move(done)) {}
    ~UrlWorker()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_quit = true;
        }
        m_stop.request();
        m_wake.notify_all();
        m_thread.join();
    }
    UrlWorker(const UrlWorker &) = delete;
    UrlWorker &operator=(const UrlWorker &) = delete;

    /* From the hand-over until just before the response is posted, so that
       its receiver may start the next request. */
    bool busy() const { return m_busy.load(); }

    bool submit(HttpRequest request, unsigned serial)
    {
        if (!m_started && !(m_started = m_thread.start([this] { run(); })))
            return false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_request = std::move(request);
            m_serial = serial;
            m_pending = true;
        }
        m_busy.store(true);
        m_wake.notify_all();
        return true;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_quit || m_pending; });
            if (m_quit)
                return;
            HttpRequest request = std::move(m_request);
            unsigned serial = m_serial;
            m_pending = false;
            guard.unlock();
            auto response = std::make_shared<HttpResponse>(http_perform(request, &m_stop));
            if (m_stop.requested())
                return;
            m_busy.store(false);
            m_done(std::move(response), serial);
            guard.lock();
        }
    }

    Done m_done;
    std::mutex m_lock;
    std::condition_variable m_wake;
    HttpRequest m_request;
    unsigned m_serial = 0;
    bool m_pending = false;
    bool m_quit = false;
    std::atomic<bool> m_busy{false};
    HttpStop m_stop;
    bool m_started = false;
    WorkerThread m_thread;
};

struct t_jurl {
    t_object ob;
    UrlWorker *worker;
    MainQueue *queue;
    t_object *receiver; /* of the latest background request, until it is freed */
    t_symbol *method;
    unsigned serial;    /* of the latest background request */
};

t_class *s_class = nullptr;

std::string value_text(t_dictionary *d, t_symbol *key)
{
    t_atom a;
    if (dictionary_getatom(d, key, &a) != KERNEL_ERR_NONE)
        return "";
    if (atom_gettype(&a) == ATOMTYPE_SYM)
        return atom_getsym(&a)->s_name;
    long size = 0;
    char *text = nullptr;
    std::string out;
    if (atom_gettext(1, &a, &size, &text, 0) == KERNEL_ERR_NONE && text)
        out = text;
    sysmem_freeptr(text);
    return out;
}

std::vector<std::pair<std::string, std::string>> read_params(t_dictionary *d)
{
    std::vector<std::pair<std::string, std::string>> params;
    t_object *inner = nullptr;
    if (dictionary_getdictionary(d, gensym("params"), &inner) != KERNEL_ERR_NONE || !inner)
        return params;
    auto *p = reinterpret_cast<t_dictionary *>(inner);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(p, &count, &keys);
    for (long i = 0; i < count; ++i)
        params.emplace_back(keys[i]->s_name, value_text(p, keys[i]));
    if (keys)
        dictionary_freekeys(p, count, keys);
    return params;
}

std::string read_string(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) == KERNEL_ERR_NONE && text)
        return text;
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE && s)
        return s->s_name;
    return "";
}

/* The receiver, when the entry holds a live object. */
t_object *read_receiver(t_dictionary *d)
{
    t_object *receiver = nullptr;
    if (dictionary_getobject(d, gensym("receiver"), &receiver) != KERNEL_ERR_NONE || !receiver)
        return nullptr;
    return object_classname(receiver) ? receiver : nullptr;
}

/* The request the dictionary describes; false (with the error posted) when
   it may not be sent. */
bool read_request(t_jurl *x, t_dictionary *d, HttpRequest *request)
{
    t_symbol *url = nullptr;
    if (dictionary_getsym(d, gensym("url"), &url) != KERNEL_ERR_NONE || !url) {
        object_error(&x->ob, "dictionary: no url");
        return false;
    }
    if (!is_http_address(url->s_name)) {
        object_error(&x->ob, "jurl: only http and https addresses are requested (%s)", url->s_name);
        return false;
    }
    request->url = with_query(url->s_name, read_params(d));
    if (dictionary_hasentry(d, gensym("postdata"))) {
        request->post = true;
        request->body = read_string(d, "postdata");
        request->content_type = read_string(d, "postdatamimetype");
        if (request->content_type.empty())
            request->content_type = "application/json";
        if (!is_plain_header_value(request->content_type)) {
            object_error(&x->ob, "jurl: bad content type");
            return false;
        }
    }
    t_atom_long timeout = 0;
    dictionary_getlong(d, gensym("timeout"), &timeout);
    request->connect_timeout_ms = timeout > 0 ? static_cast<long>(timeout) : 0;
    return true;
}

/* Main thread: the response to the receiver, if it is still there and the
   response is the latest request's. */
void deliver(t_jurl *x, const HttpResponse &response, unsigned serial)
{
    if (serial != x->serial || !x->receiver)
        return;
    t_hashtab *headers = hashtab_new(0);
    for (const auto &header : response.headers)
        hashtab_storesym(headers, gensym(header.first.c_str()), gensym(header.second.c_str()));
    object_method(x->receiver, x->method, &x->ob, response.body.c_str(), headers,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(response.status)));
    object_free(headers);
}

void forget_receiver(t_jurl *x)
{
    if (x->receiver)
        object_detach_byptr(&x->ob, x->receiver);
    x->receiver = nullptr;
}

void start_request(t_jurl *x, HttpRequest request, t_object *receiver, t_symbol *method)
{
    if (!x->worker) {
        x->worker = new (std::nothrow) UrlWorker([x](std::shared_ptr<HttpResponse> response, unsigned serial) {
            x->queue->post([x, response, serial] { deliver(x, *response, serial); });
        });
        if (!x->worker)
            return;
    }
    forget_receiver(x);
    x->receiver = receiver;
    x->method = method;
    object_attach_byptr_register(&x->ob, receiver, gensym("nobox"));
    x->worker->submit(std::move(request), ++x->serial);
}

void perform_now(const HttpRequest &request, char **result)
{
    HttpRequest limited = request;
    limited.total_limit_ms = k_synchronous_limit_ms;
    HttpResponse response = http_perform(limited, nullptr);
    if (response.body.empty())
        return;
    *result = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(response.body.size() + 1)));
    if (*result)
        std::memcpy(*result, response.body.c_str(), response.body.size() + 1);
}

void jurl_dictionary(t_jurl *x, t_dictionary *d, char **result)
{
    if (result)
        *result = nullptr;
    if (x->worker && x->worker->busy()) {
        object_error(&x->ob, "url is busy");
        return;
    }
    HttpRequest request;
    if (!d || !read_request(x, d, &request))
        return;
    if (t_object *receiver = read_receiver(d)) {
        std::string method = read_string(d, "receiver_method");
        start_request(x, std::move(request), receiver, gensym(method.empty() ? "response" : method.c_str()));
    } else if (result) {
        perform_now(request, result);
    }
}

t_kernel_err jurl_notify(t_jurl *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (msg == gensym("free") && sender == x->receiver)
        x->receiver = nullptr;
    return KERNEL_ERR_NONE;
}

void *jurl_new()
{
    auto *x = static_cast<t_jurl *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->worker = nullptr;
    x->receiver = nullptr;
    x->method = nullptr;
    x->serial = 0;
    x->queue = new (std::nothrow) MainQueue(&x->ob);
    if (!x->queue) {
        object_free(x);
        return nullptr;
    }
    object_register_unique(gensym("nobox"), symbol_unique(), x);
    return x;
}

void jurl_free(t_jurl *x)
{
    delete x->worker;
    forget_receiver(x);
    object_unregister(x);
    delete x->queue;
}

} // namespace

void jurl_register()
{
    if (s_class)
        return;
    t_class *c = class_new("jurl", as_method(jurl_new), as_method(jurl_free), sizeof(t_jurl), nullptr, 0);
    class_addmethod(c, as_method(jurl_dictionary), "dictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jurl_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace vyl::remote
