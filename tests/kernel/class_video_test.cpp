// The video extension library's bindings: absent until an object offering
// all twelve functions is bound to "vorlem", then bound for good.
#include "video_bindings.h"
#include "class_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

// Puts the test in a suite of its own on top of ObjectSystem and adds no state; the test itself
// saves and restores what it changes on the "vorlem" symbol.
class VideoBindings : public ObjectSystem {};

// The order matters: library_class offers a leading run of this list and gives the first two names
// working functions by index, so a reordering here has to be matched there.
const char *const kFunctions[] = {
    "exp_qiv_object_method", "exp_qiv_object_getmethod", "exp_qiv_object_findregistered",
    "exp_vyl_qiv_obex_qivob_get", "exp_vyl_qiv_method_is_attr", "exp_vyl_qiv_method_is_undocumented",
    "exp_vyl_qiv_method_is_groupreference", "exp_vyl_qiv_obex_attrlist_get", "exp_qiv_mop_ioproc_tosym",
    "exp_vyl_qiv_classex_get", "exp_vyl_defer_method", "exp_vyl_qiv_usurp_method",
};

// Notes the selector and the last of the eight arguments, which shows that the whole argument list
// arrives in place. The result 0x77 is a mark to compare and is never dereferenced.
void *library_method(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7,
                     void *a8)
{
    note(std::string("method ") + s->s_name + " " + std::to_string(reinterpret_cast<t_ptr_int>(a8)));
    return reinterpret_cast<void *>(0x77);
}

// Gives the same answer for any selector, so the test can check the result by address.
void *library_getmethod(t_object *x, t_symbol *s)
{
    return reinterpret_cast<void *>(as_method(library_method));
}

void *library_other(void) { return nullptr; }

// Makes a class with the first names of kFunctions: 11 leaves out just "exp_vyl_qiv_usurp_method",
// and 12 offers them all. Names past the second get a filler, since the test calls none of them.
t_class *library_class(int offered)
{
    t_class *c = probe_class("vorlem");
    for (int i = 0; i < offered; ++i) {
        method fn = as_method(library_other);
        if (i == 0)
            fn = as_method(library_method);
        if (i == 1)
            fn = as_method(library_getmethod);
        class_addmethod(c, fn, kFunctions[i], ATOMTYPE_CANT, 0);
    }
    class_register(_sym_(nobox), c);
    return c;
}

} // namespace

TEST_F(VideoBindings, BoundOnlyWhenAllTwelveAreOffered)
{
    t_symbol *vorlem = gensym("vorlem");
    t_object *dummy = nullptr;
    t_object *saved = vorlem->s_thing;
    vorlem->s_thing = nullptr;
    if (obex_qiv_init())
        GTEST_SKIP() << "bound by an earlier run in this process; bindings are never undone";
    // A failed attempt must leave nothing behind, so asking again gives the same answer and the
    // wrappers return null.
    EXPECT_EQ(obex_qiv_init(), 0);
    EXPECT_EQ(vyl::video::bindings(), nullptr);
    EXPECT_EQ(vyl::video::object_method(dummy, gensym("bang"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr),
              nullptr);
    EXPECT_EQ(vyl::video::object_getmethod(dummy, gensym("bang")), nullptr);

    auto *partial = static_cast<t_object *>(object_alloc(library_class(11)));
    vorlem->s_thing = partial;
    EXPECT_EQ(obex_qiv_init(), 0);

    auto *library = static_cast<t_object *>(object_alloc(library_class(12)));
    vorlem->s_thing = library;
    EXPECT_EQ(obex_qiv_init(), 1);
    // The symbol gets its former object back before the next call, so that call's 1 has to come
    // from the binding already made, not from finding the library again.
    vorlem->s_thing = saved;
    EXPECT_EQ(obex_qiv_init(), 1) << "never unbound";

    ASSERT_NE(vyl::video::bindings(), nullptr);
    // The 8 travels as the last argument and comes out in the journal as "method jit 8".
    EXPECT_EQ(vyl::video::object_method(library, gensym("jit"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, reinterpret_cast<void *>(8)),
              reinterpret_cast<void *>(0x77));
    EXPECT_EQ(journal(), std::vector<std::string>{"method jit 8"});
    EXPECT_EQ(vyl::video::object_getmethod(library, gensym("jit")), as_method(library_method));
    freeobject(partial);
    freeobject(library);
}
