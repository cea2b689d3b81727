// Shared pieces of the "dict" and "dictwrap" tests: a fixture that makes the
// classes, "dict" objects made from message text whose four outlets are
// wired to recording receivers, messages sent from text, the console texts
// posted, and a temporary folder for files.
#ifndef VYL_TESTS_DATA_DICTOBJ_CLASS_FIXTURES_H
#define VYL_TESTS_DATA_DICTOBJ_CLASS_FIXTURES_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <unistd.h>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/dictobj.h"
#include "vyl/dictobj_class.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/vyl.h"
#include "vyl/internal/yaml.h"
#include "vyl/internal/types.h"

namespace dicttest {

// Message text to atoms: integers, numbers with a point, "obj" stands for
// the object given, anything else a symbol.
inline std::vector<t_atom> atoms_of(const std::string &text, void *object = nullptr)
{
    std::vector<t_atom> out;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        char *end = nullptr;
        // The end pointer lands on the first character that is not part of the integer, so only a
        // word read to its last character becomes a long: "12" does, while "1.5" stops at the
        // point and goes on to the float test, and "x" stays a symbol.
        long long n = std::strtoll(w.c_str(), &end, 10);
        if (w == "obj")
            out.push_back(obj_atom(object));
        else if (!w.empty() && *end == '\0')
            out.push_back(long_atom(n));
        else if (w.find('.') != std::string::npos && std::strtod(w.c_str(), &end) && *end == '\0')
            out.push_back(float_atom(std::strtod(w.c_str(), nullptr)));
        else
            out.push_back(sym_atom(w.c_str()));
    }
    return out;
}

// Floats are cut to the first four characters of their six-decimal text, so 1.5 is written "1.50".
// An atom that is no long, float or symbol shows its type number in angle brackets.
inline std::string text_of(long count, const t_atom *atoms)
{
    std::string text;
    for (long i = 0; i < count; ++i) {
        if (i)
            text += " ";
        const t_atom &a = atoms[i];
        if (a.a_type == ATOMTYPE_LONG)
            text += std::to_string(a.a_w.w_long);
        else if (a.a_type == ATOMTYPE_FLOAT)
            text += std::to_string(a.a_w.w_float).substr(0, 4);
        else if (a.a_type == ATOMTYPE_SYM)
            text += a.a_w.w_sym->s_name;
        else
            text += "<" + std::to_string(a.a_type) + ">";
    }
    return text;
}

// Records every message that reaches it as "selector atoms".
struct Receiver {
    // The object header comes first, so a pointer to the Receiver is also a pointer to its object.
    t_object ob;
    // A pointer because object_alloc knows only the class and its size and runs no C++
    // constructor. make() creates the vector and receiver_free deletes it.
    std::vector<std::string> *heard;
};

inline void receiver_anything(Receiver *x, t_symbol *s, long count, t_atom *atoms)
{
    // A message without atoms is recorded as the bare selector, with no trailing space; one with
    // atoms reads like "dictionary bang_target".
    x->heard->push_back(std::string(s->s_name) + (count ? " " + text_of(count, atoms) : ""));
}

inline void receiver_int(Receiver *x, t_atom_long n) { x->heard->push_back("int " + std::to_string(n)); }

inline void receiver_free(Receiver *x) { delete x->heard; }

inline t_class *receiver_class()
{
    // The static is initialised once, so the class is registered a single time however many tests
    // ask for it.
    static t_class *c = [] {
        t_class *made = class_new("dicttest_receiver", nullptr, as_method(receiver_free), sizeof(Receiver), nullptr, 0);
        class_addmethod(made, as_method(receiver_anything), "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(receiver_anything), "list", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(receiver_int), "int", ATOMTYPE_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A "dict" object and the receivers of its four outlets.
struct Dict {
    t_dictobj *x = nullptr;
    Receiver *outlets[4] = {};

    // The index is the outlet number from 0 to 3 and is not checked.
    std::vector<std::string> &heard(int outlet) { return *outlets[outlet]->heard; }
    // Empties what was heard but keeps the receivers wired, so a later comparison sees only the
    // messages sent after this call.
    void forget()
    {
        for (Receiver *r : outlets)
            r->heard->clear();
    }
};

// The first word becomes the selector and the rest its arguments: "set x 1" calls "set" with x and
// 1. That first word has to parse as a symbol, because its atom is read as one without a type
// test.
inline void send(void *x, const std::string &text, void *object = nullptr)
{
    std::vector<t_atom> atoms = atoms_of(text, object);
    ASSERT_FALSE(atoms.empty());
    object_method_typed(x, atoms[0].a_w.w_sym, static_cast<long>(atoms.size() - 1), atoms.data() + 1, nullptr);
}

class DictObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        jsonwriter_initclass();
        yaml_initclass();
        dictobj_initclass();
        // Tests count console rows, so those left by an earlier test must go.
        vyl::console::clear();
        // The process id keeps test programs running at the same time apart, and the serial number
        // separates the tests within one process.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vyl_dicttest_" + std::to_string(::getpid()) + "_" + std::to_string(++serial()));
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override
    {
        // The "dict" objects go before their receivers, so an outlet is not left pointing at a
        // freed receiver. The kept objects come last, which lets a listener outlive the object it
        // is attached to.
        for (Dict &d : made_) {
            object_free(d.x);
            for (Receiver *r : d.outlets)
                object_free(r);
        }
        for (void *o : others_)
            object_free(o);
        std::filesystem::remove_all(folder_);
    }

    static int &serial()
    {
        static int n = 0;
        return n;
    }

    // The object, if given, takes the place of the word "obj" in the arguments.
    Dict &make(const std::string &args = "", void *object = nullptr)
    {
        std::vector<t_atom> atoms = atoms_of(args, object);
        Dict d;
        d.x = static_cast<t_dictobj *>(
            object_new_typed(gensym("box"), gensym("dict"), static_cast<long>(atoms.size()), atoms.data()));
        // This cannot be an ASSERT, which returns without a value; the loop tests the pointer
        // again instead.
        EXPECT_NE(d.x, nullptr);
        for (int i = 0; i < 4 && d.x; ++i) {
            d.outlets[i] = static_cast<Receiver *>(object_alloc(receiver_class()));
            d.outlets[i]->heard = new std::vector<std::string>;
            outlet_add(outlet_nth(&d.x->d_ob, i), &d.outlets[i]->ob);
        }
        made_.push_back(d);
        return made_.back();
    }

    // Freed with the test.
    template <typename T>
    T *keep(T *o)
    {
        others_.push_back(o);
        return o;
    }

    static std::vector<std::string> posted()
    {
        std::vector<std::string> out;
        for (const auto &row : vyl::console::rows())
            out.push_back(row.text);
        return out;
    }

    std::string path(const std::string &name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
    // A deque, because make() returns references into it and tests hold several at once: adding at
    // the end of a deque leaves earlier references valid, which a vector would not.
    std::deque<Dict> made_;
    std::vector<void *> others_;
};

} // namespace dicttest

#endif
