// What the console tests share: a private store per test, drained by hand
// the way the main thread would, objects of small test classes that can
// name themselves or credit another object, and a client that records the
// notifications a store sends (and the rows a "drop" tells of).
#ifndef VYL_TESTS_CONSOLE_FIXTURES_H
#define VYL_TESTS_CONSOLE_FIXTURES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/types.h"

namespace consoletest {

struct Poster {
    t_object ob;
    t_symbol *postname;   /* answered to "postname" when set */
    t_object *credit;     /* answered to "info" */
    t_atom_long extra;
};

inline void poster_postname(Poster *x, t_symbol **name)
{
    if (x->postname)
        *name = x->postname;
}

inline void poster_info(Poster *x, t_object **credited, t_atom_long *extra)
{
    *credited = x->credit;
    *extra = x->extra;
}

inline t_class *make_class(const char *name, bool answers)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Poster), nullptr, 0);
    if (answers) {
        class_addmethod(c, as_method(poster_postname), "postname", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(poster_info), "info", ATOMTYPE_CANT, 0);
    }
    class_register(gensym("nobox"), c);
    return c;
}

/* "consoletest_poster" answers "postname" and "info"; "consoletest_mute" neither. */
inline Poster *new_poster(bool answers = true)
{
    static t_class *const speaking = make_class("consoletest_poster", true);
    static t_class *const mute = make_class("consoletest_mute", false);
    return static_cast<Poster *>(object_alloc(answers ? speaking : mute));
}

struct Heard {
    std::string message;
    intptr_t data;
};

struct Client {
    t_object ob;
    std::vector<Heard> *heard;
    std::vector<std::string> *dropped; /* when set, the texts of the rows "drop" tells of */
};

inline void client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *data)
{
    x->heard->push_back({message->s_name, reinterpret_cast<intptr_t>(data)});
    if (x->dropped && message == gensym("drop")) {
        const auto *told = static_cast<const t_vylwindow_dropped *>(data);
        for (long k = 0; k < told->count; k++)
            x->dropped->push_back(told->rows[k]->text);
    }
}

inline Client *new_client(std::vector<Heard> *heard)
{
    static t_class *const c = [] {
        t_class *made = class_new("consoletest_client", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<Client *>(object_alloc(c));
    x->heard = heard;
    x->dropped = nullptr;
    return x;
}

class ConsoleStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        vylwindow_initclass();
        store = vylwindow_new();
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override
    {
        vylwindow_free(store);
        for (t_object *x : owned)
            object_free(x);
        msg_debug_settrace(0);
    }

    Poster *poster(bool answers = true)
    {
        Poster *x = new_poster(answers);
        owned.push_back(&x->ob);
        return x;
    }

    void post(t_object *x, long flags, const char *text, long kind = POST_KIND_POST)
    {
        vylwindow_poststring(store, x, kind, flags, text);
    }

    void drain() { vyl::console::drain(store); }

    std::vector<std::string> texts()
    {
        drain();
        std::vector<std::string> out;
        for (long i = 0; i < vylwindow_getsize(store); i++) {
            char *text = nullptr;
            vylwindow_getdata(store, i, nullptr, nullptr, nullptr, nullptr, &text, nullptr);
            out.emplace_back(text);
        }
        return out;
    }

    Postrow *row(long index)
    {
        void *r = nullptr;
        vylwindow_getdata(store, index, &r, nullptr, nullptr, nullptr, nullptr, nullptr);
        return static_cast<Postrow *>(r);
    }

    t_vylwindow *store = nullptr;
    std::vector<t_object *> owned;
};

} // namespace consoletest

#endif
