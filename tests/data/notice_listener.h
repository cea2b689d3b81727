// A listener object for tests of notifications: an instance of a "nobox"
// class with a "notify" method that records every word it hears, with the
// sender and the data, safely from several threads.
#ifndef VYL_TESTS_DATA_NOTICE_LISTENER_H
#define VYL_TESTS_DATA_NOTICE_LISTENER_H

#include <mutex>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace notice {

struct Heard {
    std::string word;
    void *sender;
    void *data;
};

struct Listener {
    t_object ob;
    std::mutex *lock;
    std::vector<Heard> *heard;
};

inline void *listener_notify(Listener *x, t_symbol *, t_symbol *word, void *sender, void *data)
{
    std::lock_guard<std::mutex> hold(*x->lock);
    x->heard->push_back({word->s_name, sender, data});
    return nullptr;
}

inline void listener_free(Listener *x)
{
    delete x->heard;
    delete x->lock;
}

// A class of the given name whose instances listen; made once per name.
inline t_class *listener_class(const char *name)
{
    t_class *c = class_getifloaded(gensym("nobox"), gensym(name));
    if (c)
        return c;
    c = class_new(name, nullptr, as_method(listener_free), sizeof(Listener), nullptr, 0);
    class_addmethod(c, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

inline Listener *listener_new(const char *classname = "noticetest_listener")
{
    auto *x = static_cast<Listener *>(object_alloc(listener_class(classname)));
    x->lock = new std::mutex;
    x->heard = new std::vector<Heard>;
    return x;
}

// The words heard so far, in order.
inline std::vector<std::string> words(Listener *x)
{
    std::lock_guard<std::mutex> hold(*x->lock);
    std::vector<std::string> out;
    for (const Heard &h : *x->heard)
        out.push_back(h.word);
    return out;
}

inline std::vector<Heard> heard(Listener *x)
{
    std::lock_guard<std::mutex> hold(*x->lock);
    return *x->heard;
}

// What a client of a hash table heard while changes ran between attaching
// and detaching: "word key, " for each table notice, in order.  Detaches
// and frees the listener.
template <class Changes>
std::string table_notices(Listener *x, t_hashtab *table, Changes &&changes)
{
    object_attach_byptr_register(x, table, gensym("nobox"));
    changes();
    std::string out;
    for (const Heard &h : heard(x))
        if (h.word.rfind("hashtab_", 0) == 0)
            out += h.word + " " + static_cast<t_symbol *>(h.data)->s_name + ", ";
    object_detach_byptr(x, table);
    object_free(x);
    return out;
}

inline void forget(Listener *x)
{
    std::lock_guard<std::mutex> hold(*x->lock);
    x->heard->clear();
}

} // namespace notice

#endif
