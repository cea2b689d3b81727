// Shared pieces of the expression tests: atoms built from text, the
// console errors posted while a test runs, receivers that record what an
// outlet sends, a small stand-in for the table objects ("tabledata") that
// expressions read, and a fixture that makes the classes and clears the
// console.
#ifndef VYL_TESTS_OBJECTS_EXPR_FIXTURES_H
#define VYL_TESTS_OBJECTS_EXPR_FIXTURES_H

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/internal/expr.h"
#include "vyl/internal/ifthen.h"
#include "vyl/table_access.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace exprtest {

// Words to atoms: whole integers that fit 64 bits are integers, words that
// read completely as a number with a point are floats, the rest symbols.
inline std::vector<t_atom> atoms_of(const std::string &text)
{
    std::vector<t_atom> out;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        t_atom a{};
        t_atom_long n = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
        char *fend = nullptr;
        double f = std::strtod(w.c_str(), &fend);
        if (ec == std::errc() && end == w.data() + w.size())
            atom_setlong(&a, n);
        else if (w.find('.') != std::string::npos && fend != w.c_str() && *fend == '\0' &&
                 w.find_first_of("xX") == std::string::npos)
            atom_setfloat(&a, f);
        else
            atom_setsym(&a, gensym(w.c_str()));
        out.push_back(a);
    }
    return out;
}

inline std::vector<std::string> errors()
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        if (row.kind == POST_KIND_ERROR)
            out.push_back(row.text);
    return out;
}

inline std::string describe(const t_atom &a)
{
    char text[64];
    switch (a.a_type) {
    case ATOMTYPE_LONG: return "int " + std::to_string(a.a_w.w_long);
    case ATOMTYPE_FLOAT: std::snprintf(text, sizeof text, "float %.17g", a.a_w.w_float); return text;
    case ATOMTYPE_SYM: return std::string("symbol ") + a.a_w.w_sym->s_name;
    default: return "type " + std::to_string(a.a_type);
    }
}

// Records "selector atoms" for every message that reaches it.
struct Recorder {
    t_object ob;
    std::vector<std::string> *heard;
};

inline void recorder_anything(Recorder *x, t_symbol *s, long count, t_atom *atoms)
{
    std::string line = s->s_name;
    for (long i = 0; i < count; ++i) {
        std::string d = describe(atoms[i]);
        line += " " + d.substr(d.find(' ') + 1);
    }
    x->heard->push_back(line);
}
inline void recorder_int(Recorder *x, t_atom_long n) { x->heard->push_back("int " + std::to_string(n)); }
inline void recorder_float(Recorder *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    x->heard->push_back(describe(a));
}
inline void recorder_bang(Recorder *x) { x->heard->push_back("bang"); }
inline void recorder_free(Recorder *x) { delete x->heard; }

inline t_class *recorder_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("exprtest_recorder", nullptr, as_method(recorder_free), sizeof(Recorder), nullptr, 0);
        class_addmethod(made, as_method(recorder_anything), "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(recorder_anything), "list", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(recorder_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(recorder_float), "float", ATOMTYPE_FLOAT, 0);
        class_addmethod(made, as_method(recorder_bang), "bang", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Recorder *new_recorder()
{
    auto *r = static_cast<Recorder *>(object_alloc(recorder_class()));
    r->heard = new std::vector<std::string>;
    return r;
}

// A stand-in for the table objects: "tabledata" bound to its name, with
// 64-bit elements it swaps only under its own lock, and a count of the
// "modified" notices its clients heard.
struct TestTable {
    t_object ob;
    std::mutex *lock;
    t_atom_long *elements;
    t_atom_long size;
};

inline void table_gettabhandle(TestTable *x, t_atom_long ***handle)
{
    std::lock_guard<std::mutex> guard(*x->lock);
    *handle = &x->elements;
}
inline void table_getsize(TestTable *x, t_atom_long *size)
{
    std::lock_guard<std::mutex> guard(*x->lock);
    *size = x->size;
}
inline void table_free(TestTable *x)
{
    delete[] x->elements;
    delete x->lock;
}

inline t_class *table_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tabledata", nullptr, as_method(table_free), sizeof(TestTable), nullptr, 0);
        class_addmethod(made, as_method(table_gettabhandle), "gettabhandle", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(table_getsize), "getsize", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class Table {
public:
    Table(const char *name, std::vector<t_atom_long> values) : name_(gensym(name))
    {
        x_ = static_cast<TestTable *>(object_alloc(table_class()));
        x_->lock = new std::mutex;
        x_->elements = nullptr;
        assign(values);
        name_->s_thing = &x_->ob;
    }
    ~Table()
    {
        name_->s_thing = nullptr;
        object_free(x_);
    }
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    void assign(const std::vector<t_atom_long> &values)
    {
        auto *fresh = new t_atom_long[values.size() + 1];
        std::copy(values.begin(), values.end(), fresh);
        std::lock_guard<std::mutex> guard(*x_->lock);
        delete[] x_->elements;
        x_->elements = fresh;
        x_->size = static_cast<t_atom_long>(values.size());
    }
    std::vector<t_atom_long> values() const
    {
        std::lock_guard<std::mutex> guard(*x_->lock);
        return std::vector<t_atom_long>(x_->elements, x_->elements + x_->size);
    }
    t_object *object() { return &x_->ob; }
    t_symbol *name() const { return name_; }

private:
    t_symbol *name_;
    TestTable *x_;
};

class ExprTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        expr_initclass();
        ifthen_initclass();
        vyl::console::clear();
    }
    void TearDown() override
    {
        for (void *o : made_)
            object_free(o);
    }

    // Freed with the test.
    template <typename T>
    T *keep(T *o)
    {
        if (o)
            made_.push_back(o);
        return o;
    }

    // A bare "expr" instance to compile text into directly.
    t_expr *owner()
    {
        t_class *c = class_findbyname(gensym("box"), gensym("expr"));
        return keep(static_cast<t_expr *>(object_alloc(c)));
    }

    // A box object made from text, its left outlet (or each outlet) wired to
    // a recorder.
    t_object *box(const char *classname, const std::string &text, std::vector<Recorder *> *outlets = nullptr)
    {
        std::vector<t_atom> atoms = atoms_of(text);
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym(classname), static_cast<long>(atoms.size()), atoms.data()));
        if (!x)
            return nullptr;
        keep(x);
        for (long i = 0; outlets && i < outlet_count(x); ++i) {
            Recorder *r = keep(new_recorder());
            outlet_add(outlet_nth(x, i), &r->ob);
            outlets->push_back(r);
        }
        return x;
    }

    // Sends a message written as text ("set 1 2 3", "int 4").
    static void send(void *x, const std::string &text)
    {
        std::vector<t_atom> atoms = atoms_of(text);
        ASSERT_FALSE(atoms.empty());
        typedmess(static_cast<t_object *>(x), atoms[0].a_w.w_sym, static_cast<short>(atoms.size() - 1),
                  atoms.data() + 1);
    }

    std::vector<void *> made_;
};

} // namespace exprtest

#endif
