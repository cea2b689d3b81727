// Shared pieces of the outlet and inlet tests: receiver classes whose
// methods write what they get into a journal (and may send on through an
// outlet of their own), a stand-in patcher, and a fixture that starts the
// object system, clears the console and frees what a test made.
#ifndef VYL_TESTS_OUTLET_FIXTURES_H
#define VYL_TESTS_OUTLET_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "vyl/internal/native_call.h"
#include "atom_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace outlettest {


constexpr const char *kOverflowText = "stack overflow -- outlets are disabled until this message is cleared";

// One receiver: its name in the journal, and an outlet it sends on through.
struct Node {
    t_object ob;
    const char *name;
    t_outlet *relay;
    std::atomic<long> count;
};

inline std::mutex &journal_lock()
{
    static std::mutex m;
    return m;
}

inline std::vector<std::string> &journal_entries()
{
    static std::vector<std::string> j;
    return j;
}

inline void note(const Node *x, const std::string &what)
{
    std::lock_guard<std::mutex> lock(journal_lock());
    journal_entries().push_back(std::string(x->name) + " " + what);
}

inline std::vector<std::string> outlet_journal()
{
    std::lock_guard<std::mutex> lock(journal_lock());
    return journal_entries();
}

inline std::string atoms_text(long ac, const t_atom *av)
{
    std::string text;
    for (long k = 0; k < ac; ++k) {
        if (k)
            text += " ";
        if (av[k].a_type == ATOMTYPE_LONG)
            text += std::to_string(av[k].a_w.w_long);
        else if (av[k].a_type == ATOMTYPE_FLOAT)
            text += "f" + std::to_string(av[k].a_w.w_float).substr(0, 4);
        else if (av[k].a_type == ATOMTYPE_SYM)
            text += av[k].a_w.w_sym->s_name;
        else
            text += "?";
    }
    return text;
}

inline void node_bang(Node *x)
{
    note(x, "bang");
    if (x->relay)
        outlet_bang(x->relay);
}

inline void node_int(Node *x, t_atom_long n)
{
    note(x, "int " + std::to_string(n));
    if (x->relay)
        outlet_int(x->relay, n);
}

inline void node_float(Node *x, double f)
{
    note(x, "float " + std::to_string(f).substr(0, 4));
}

inline void node_list(Node *x, t_symbol *s, long ac, t_atom *av)
{
    note(x, "list " + atoms_text(ac, av));
}

inline void node_anything(Node *x, t_symbol *s, long ac, t_atom *av)
{
    note(x, std::string("anything ") + s->s_name + (ac ? " " + atoms_text(ac, av) : ""));
}

struct MethodSpec {
    method fn;
    const char *name;
    std::vector<int> types;
};

// A class of a unique name registered in "nobox" with the given methods.
inline t_class *make_class(const std::string &stem, const std::vector<MethodSpec> &methods)
{
    static std::atomic<int> serial{0};
    std::string name = "outlettest_" + stem + "_" + std::to_string(serial++);
    t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(Node), nullptr, 0);
    for (const MethodSpec &m : methods) {
        int t[8] = {};
        std::copy(m.types.begin(), m.types.end(), t);
        class_addmethod(c, m.fn, m.name, t[0], t[1], t[2], t[3], 0);
    }
    class_register(gensym("nobox"), c);
    return c;
}

// Every message kind.
inline t_class *full_class()
{
    static t_class *c = make_class("full", {{as_method(&node_bang), "bang", {}},
                                            {as_method(&node_int), "int", {ATOMTYPE_LONG}},
                                            {as_method(&node_float), "float", {ATOMTYPE_FLOAT}},
                                            {as_method(&node_list), "list", {ATOMTYPE_GIMME}},
                                            {as_method(&node_anything), "anything", {ATOMTYPE_GIMME}}});
    return c;
}

inline t_class *float_only_class()
{
    static t_class *c = make_class("floatonly", {{as_method(&node_float), "float", {ATOMTYPE_FLOAT}}});
    return c;
}

inline t_class *anything_only_class()
{
    static t_class *c = make_class("anythingonly", {{as_method(&node_anything), "anything", {ATOMTYPE_GIMME}}});
    return c;
}

// Numbers but no list: lists are spread over its inlets.
inline t_class *numbers_class()
{
    static t_class *c = make_class("numbers", {{as_method(&node_int), "int", {ATOMTYPE_LONG}},
                                               {as_method(&node_float), "float", {ATOMTYPE_FLOAT}}});
    return c;
}

// Starts the object system once, and frees after each test what it made:
// every connection first, then the objects.
class OutletTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!obex_initialized())
            obex_init();
    }

    void SetUp() override
    {
        vyl::console::clear();
        std::lock_guard<std::mutex> lock(journal_lock());
        journal_entries().clear();
    }

    void TearDown() override
    {
        if (!patchers_.empty())
            sched_dequeue();
        for (t_object *patcher : patchers_)
            jpatcher_clearall_obtrusiveerrors(patcher);
        for (Node *n : made_)
            for (t_outlet *o = n->ob.o_outlet; o; o = o->o_nextout)
                while (o->o_dll)
                    outlet_rm(o, static_cast<t_object *>(o->o_dll->d_x));
        // Objects placed in a stand-in patcher were made after it.
        for (auto n = made_.rbegin(); n != made_.rend(); ++n)
            freeobject(*n);
    }

    Node *node(t_class *c, const char *name)
    {
        auto *n = static_cast<Node *>(object_alloc(c));
        n->name = name;
        made_.push_back(n);
        return n;
    }

    Node *full(const char *name) { return node(full_class(), name); }

    // A stand-in patcher: any object with an extension table keeps the
    // outlets-disabled flag.
    t_object *patcher()
    {
        t_object *p = &node(full_class(), "patcher")->ob;
        patchers_.push_back(p);
        return p;
    }

    static void place_in(Node *n, t_object *patcher) { object_obex_store(n, _sym_(pound_P), patcher); }

    static std::vector<std::string> posted(long kind = -1)
    {
        std::vector<std::string> texts;
        for (const auto &row : vyl::console::rows())
            if (kind < 0 || row.kind == kind)
                texts.push_back(row.text);
        return texts;
    }

    static bool was_posted(const std::string &text, long kind = -1)
    {
        auto texts = posted(kind);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

private:
    std::vector<Node *> made_;
    std::vector<t_object *> patchers_;
};

} // namespace outlettest

#endif
