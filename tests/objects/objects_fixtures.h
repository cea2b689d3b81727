// What the tests of the built-in objects share: the start-up of the
// scheduling layer, the console store and the built-in classes (once per
// program), objects made from box text, messages sent as text, the
// console's rows read back as (name, text) pairs, small test-only classes,
// and a test-only box that runs an action for every message.
#ifndef VYL_TESTS_OBJECTS_FIXTURES_H
#define VYL_TESTS_OBJECTS_FIXTURES_H

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "vyl/internal/internals.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

namespace objectstest {

inline void start_once()
{
    static const bool started = [] {
        scheduler_init();
        sched_init();
        defer_init();
        vylwindow_initclass();
        internals_initclass();
        return true;
    }();
    (void)started;
}

inline std::vector<t_atom> atoms_of(const char *text)
{
    std::vector<t_atom> atoms(256);
    short count = 0;
    text_toatoms(text, &count, atoms.data());
    atoms.resize(size_t(count));
    return atoms;
}

// The object a box reading `text` makes: a registered class of "box".
inline t_object *make(const char *text)
{
    std::vector<t_atom> atoms = atoms_of(text);
    if (atoms.empty() || atom_gettype(&atoms[0]) != ATOMTYPE_SYM)
        return nullptr;
    return static_cast<t_object *>(
        object_new_typed(_sym_(box), atom_getsym(&atoms[0]), long(atoms.size() - 1), atoms.data() + 1));
}

// Sends the message written as text (selector first; a leading number
// makes an "int", "float" or "list").
inline void send(t_object *x, const char *text)
{
    std::vector<t_atom> atoms = atoms_of(text);
    if (atoms.empty())
        return;
    if (atom_gettype(&atoms[0]) == ATOMTYPE_SYM) {
        typedmess(x, atom_getsym(&atoms[0]), short(atoms.size() - 1), atoms.data() + 1);
        return;
    }
    t_symbol *s = atoms.size() > 1 ? _sym_(list) : atom_gettype(&atoms[0]) == ATOMTYPE_LONG ? _sym_(int) : _sym_(float);
    typedmess(x, s, short(atoms.size()), atoms.data());
}

using Row = std::pair<std::string, std::string>; // shown name, text

inline std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const auto &row : vyl::console::rows())
        out.emplace_back(row.refname ? row.refname->s_name : "", row.text);
    return out;
}

inline std::vector<std::string> texts()
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        out.push_back(row.text);
    return out;
}

struct MethodSpec {
    const char *selector;
    method fn;
    long type; /* the one argument type code, 0 for none */
};

// A test-only class of "nobox" with the given methods.
inline t_class *test_class(const char *name, long size, method mfree, std::initializer_list<MethodSpec> methods)
{
    t_class *c = class_new(name, nullptr, mfree, size, nullptr, 0);
    for (const MethodSpec &m : methods) {
        if (m.type)
            class_addmethod(c, m.fn, m.selector, m.type, 0);
        else
            class_addmethod(c, m.fn, m.selector, 0);
    }
    class_register(_sym_(nobox), c);
    return c;
}

struct Action {
    t_object ob;
    std::function<void()> *run;
};

inline void action_run(Action *x)
{
    (*x->run)();
}

inline void action_free(Action *x)
{
    delete x->run;
}

// A box that runs `run` for every bang, list or other message it receives.
inline t_object *new_action(std::function<void()> run)
{
    static t_class *const c = test_class("objectstest_action", sizeof(Action), as_method(action_free),
                                         {{"bang", as_method(action_run), 0},
                                          {"list", as_method(action_run), ATOMTYPE_GIMME},
                                          {"anything", as_method(action_run), ATOMTYPE_GIMME}});
    auto *x = static_cast<Action *>(object_alloc(c));
    x->run = new std::function<void()>(std::move(run));
    return &x->ob;
}

class Objects : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_once();
        vyl::console::clear();
    }
    void TearDown() override
    {
        // In the order made: tests make senders before the boxes they wire
        // them to, and a cord must go before the inlet it ends at.
        for (t_object *x : owned)
            object_free(x);
        owned.clear();
        vyl::console::clear();
    }

    t_object *own(t_object *x)
    {
        if (x)
            owned.push_back(x);
        return x;
    }
    t_object *box(const char *text) { return own(make(text)); }

    std::vector<t_object *> owned;
};

} // namespace objectstest

#endif
