// Fixtures of the binbuf tests: binbufs filled from text and described atom
// by atom, the text a binbuf writes, the console rows posted while a test
// runs, and receivers bound to symbols that record the messages they get.
#ifndef VYL_TESTS_DATA_BINBUF_SUPPORT_H
#define VYL_TESTS_DATA_BINBUF_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_support.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

namespace binbuf_fixtures {

// The function-local static runs obex_init once per process, on the first call. Later calls do
// nothing, so the test suites and recorder_class can all call this in either order.
inline void start_kernel()
{
    static const long started = obex_init();
    (void)started;
}

inline std::vector<std::string> atoms_of(t_binbuf *b)
{
    std::vector<std::string> out;
    // Both positions must start at 0; binbuf_getatom moves them on itself and returns nonzero once
    // no atom is left, which ends the loop.
    long typeindex = 0;
    long valueoffset = 0;
    t_atom a;
    while (!binbuf_getatom(b, &typeindex, &valueoffset, &a))
        out.push_back(describe(a));
    return out;
}

inline std::vector<std::string> atoms_of(const std::vector<t_atom> &atoms)
{
    std::vector<std::string> out;
    for (const t_atom &a : atoms)
        out.push_back(describe(a));
    return out;
}

// Copies the text into a writable buffer, since binbuf_text takes a char **. The length passed
// leaves out the added NUL. The caller frees the binbuf with freeobject.
inline t_binbuf *from_text(const std::string &text)
{
    t_binbuf *b = binbuf_new();
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    char *p = bytes.data();
    EXPECT_EQ(binbuf_text(b, &p, static_cast<long>(text.size())), 0);
    return b;
}

inline std::string text_of(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    // A start value other than 0, so a call that leaves length unwritten is noticed even when the
    // text is empty.
    t_ptr_size length = 99;
    EXPECT_EQ(binbuf_totext(b, h, &length), 0);
    EXPECT_EQ(static_cast<t_ptr_int>(length), sysmem_handlesize(h));
    std::string text(*h, length);
    sysmem_freehandle(h);
    return text;
}

inline std::vector<t_atom> symbols(std::initializer_list<const char *> names)
{
    std::vector<t_atom> atoms;
    for (const char *name : names) {
        t_atom a;
        atom_setsym(&a, gensym(name));
        atoms.push_back(a);
    }
    return atoms;
}

/* Texts of the console rows of one kind posted since the last clear. */
inline std::vector<std::string> posted(long kind)
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        if (row.kind == kind)
            out.push_back(row.text);
    return out;
}

struct Message {
    std::string receiver;
    std::string selector;
    std::vector<std::string> atoms;
    bool operator==(const Message &o) const
    {
        return receiver == o.receiver && selector == o.selector && atoms == o.atoms;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Message &m)
{
    os << m.receiver << " <- " << m.selector;
    for (const auto &a : m.atoms)
        os << ' ' << a;
    return os;
}

// The result of object_alloc is cast to this struct, so the t_object has to stay its first member.
struct recorder {
    t_object ob;
    // Borrowed from the BoundReceiver's argument, not copied.
    const char *name;
};

inline std::vector<Message> &received()
{
    static std::vector<Message> log;
    return log;
}

// A marker to compare answers with; it points to no object and must not be dereferenced.
inline void *const ANSWER = reinterpret_cast<void *>(0x5151);

inline void *record_message(recorder *x, t_symbol *s, long ac, t_atom *av)
{
    // The atoms are turned into text at once, so the log keeps no pointer into the sender's array.
    received().push_back({x->name, s->s_name, atoms_of(std::vector<t_atom>(av, av + ac))});
    return ANSWER;
}

inline t_class *recorder_class()
{
    static t_class *c = [] {
        // Comes before class_new because a BoundReceiver may be made before a suite has started
        // the kernel.
        start_kernel();
        t_class *k = class_new("binbuf_recorder", nullptr, nullptr, sizeof(recorder), nullptr, 0, 0);
        for (const char *selector : {"set", "bang", "int", "float", "list", "anything"})
            class_addmethod(k, as_method(record_message), selector, ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

/* A recorder bound to the symbol of its name for the life of the fixture. */
class BoundReceiver {
public:
    // The name must outlive the fixture. Binding overwrites s_thing and the destructor sets it to
    // null instead of restoring it, so two receivers of one name must not overlap.
    explicit BoundReceiver(const char *name) : symbol_(gensym(name))
    {
        object_ = static_cast<recorder *>(object_alloc(recorder_class()));
        object_->name = name;
        symbol_->s_thing = &object_->ob;
    }
    ~BoundReceiver()
    {
        // Unbound before the free, so the symbol is not left pointing at a freed object.
        symbol_->s_thing = nullptr;
        freeobject(object_);
    }
    BoundReceiver(const BoundReceiver &) = delete;
    BoundReceiver &operator=(const BoundReceiver &) = delete;
    t_object *object() { return &object_->ob; }

private:
    t_symbol *symbol_;
    recorder *object_;
};

class BinbufTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_kernel(); }
    void SetUp() override
    {
        // The console rows and the message log outlive a test, so both are emptied for each one to
        // see just its own.
        vyl::console::clear();
        received().clear();
    }
};

} // namespace binbuf_fixtures

#endif
