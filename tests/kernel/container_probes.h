// Objects for the container tests: probes that record their own freeing
// and count the messages they receive, and a listener that records the
// notices of a server it is attached to.
#ifndef VYL_TESTS_CONTAINER_PROBES_H
#define VYL_TESTS_CONTAINER_PROBES_H

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace probes {

struct Probe {
    t_object ob;
    t_atom_long id;
    t_atom_long pings;
};

inline std::mutex &freed_mutex()
{
    static std::mutex m;
    return m;
}

inline std::multiset<t_atom_long> &freed_ids()
{
    static std::multiset<t_atom_long> ids;
    return ids;
}

inline void probe_free(Probe *x)
{
    std::lock_guard<std::mutex> lock(freed_mutex());
    freed_ids().insert(x->id);
}

inline void *probe_ping(Probe *x, void *amount)
{
    x->pings += reinterpret_cast<t_atom_long>(amount);
    return x;
}

inline t_class *probe_class()
{
    static t_class *c = [] {
        obex_init();
        t_class *made = class_new("containers_probe", nullptr, as_method(probe_free), sizeof(Probe), nullptr,
                                  ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(probe_ping), "ping", ATOMTYPE_CANT, 0);
        return made;
    }();
    return c;
}

inline Probe *make_probe(t_atom_long id)
{
    auto *x = static_cast<Probe *>(object_alloc(probe_class()));
    x->id = id;
    x->pings = 0;
    return x;
}

inline t_object *obj(Probe *p)
{
    return &p->ob;
}

// How often the probe with this id was freed.
inline size_t times_freed(t_atom_long id)
{
    std::lock_guard<std::mutex> lock(freed_mutex());
    return freed_ids().count(id);
}

// Probe ids are unique across a test program, so the record never needs
// clearing between tests.
inline t_atom_long fresh_id()
{
    static std::mutex m;
    static t_atom_long next = 1;
    std::lock_guard<std::mutex> lock(m);
    return next++;
}

struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

inline void *listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    auto *key = static_cast<t_symbol *>(data);
    x->heard->push_back(std::string(msg->s_name) + (key ? std::string(" ") + key->s_name : std::string()));
    return nullptr;
}

inline t_class *listener_class()
{
    static t_class *c = [] {
        obex_init();
        t_class *made = class_new("containers_listener", nullptr, nullptr, sizeof(Listener), nullptr,
                                  ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
        return made;
    }();
    return c;
}

// Attaches a new listener to the server; frees it at the end of its scope.
class Listening {
public:
    explicit Listening(void *server) : x_(static_cast<Listener *>(object_alloc(listener_class())))
    {
        x_->heard = &heard_;
        object_attach_byptr_register(x_, server, gensym("nobox"));
    }
    ~Listening() { object_free(x_); }
    Listening(const Listening &) = delete;
    Listening &operator=(const Listening &) = delete;

    // The notices heard, without the ones every object sends about itself.
    std::vector<std::string> heard() const
    {
        std::vector<std::string> words;
        for (const std::string &w : heard_)
            if (w.rfind("hashtab_", 0) == 0)
                words.push_back(w);
        return words;
    }

private:
    Listener *x_;
    std::vector<std::string> heard_;
};

} // namespace probes

#endif
