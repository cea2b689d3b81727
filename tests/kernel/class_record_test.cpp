// Class records: what class_new builds, the small accessors, and freeing a
// record that was never registered.
#include <cstring>

#include "class_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

// Checks the record class_new builds field by field, then the accessors that read or mark it, and
// last what class_free releases. The message list is read by index, which fixes its layout: class
// pointer and tag in entry 0, classname in entry 1, a null symbol at the end. The classes made
// here are not registered, so each test that makes one also frees it.
class ClassRecord : public ObjectSystem {};

// Reads the start of the type array as one 64-bit integer. Copying the bytes avoids the alignment
// and aliasing trouble of a pointer cast.
int64_t tag_of(const t_messlist &entry)
{
    int64_t tag;
    std::memcpy(&tag, entry.m_type, sizeof tag);
    return tag;
}

void *construct(void) { return nullptr; }
void drop(void *) {}
void *menu(void) { return nullptr; }

} // namespace

TEST_F(ClassRecord, NewClassHasItsThreeEntries)
{
    t_class *c = class_new("classtest_record", as_method(construct), as_method(drop), 48, as_method(menu),
                           ATOMTYPE_LONG, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->c_sym, gensym("classtest_record"));
    EXPECT_EQ(c->c_filename, c->c_sym);
    EXPECT_EQ(c->c_size, 48);
    EXPECT_EQ(c->c_freefun, as_method(drop));
    EXPECT_EQ(c->c_menufun, as_method(menu));
    EXPECT_EQ(c->c_flags, 0u);
    EXPECT_EQ(c->c_superclass, nullptr);
    EXPECT_EQ(c->c_attributes, nullptr);
    EXPECT_EQ(c->c_extra, nullptr);

    // Stops the test on a wrong count, since entries 0 to 2 are read by index below.
    ASSERT_EQ(c->c_messcount, 3);
    const t_messlist *list = c->c_messlist;
    // Entry 0 is no method: its symbol field carries the pointer back to the class, and its type
    // bytes carry the tag in place of argument types.
    EXPECT_EQ(reinterpret_cast<t_class *>(list[0].m_sym), c);
    EXPECT_EQ(list[0].m_fun, nullptr);
    EXPECT_EQ(tag_of(list[0]), VYL_TAG_OBEX);
    EXPECT_EQ(list[1].m_sym, gensym("classname"));
    EXPECT_EQ(list[1].m_fun, as_method(object_classname));
    EXPECT_EQ(list[1].m_type[0], ATOMTYPE_CANT);
    EXPECT_EQ(list[1].m_type[1], 0);
    EXPECT_EQ(list[2].m_sym, nullptr);

    // The constructor has an entry of its own outside the list, which is why it is not part of the
    // count of 3.
    EXPECT_EQ(c->c_newmess->m_sym, c->c_sym);
    EXPECT_EQ(c->c_newmess->m_fun, as_method(construct));
    EXPECT_EQ(class_free(c), KERNEL_ERR_NONE);
}

TEST_F(ClassRecord, ConstructorTypesStopAtTheListEnders)
{
    struct Case {
        std::vector<int> given;
        std::vector<int> kept;
    };
    // ATOMTYPE_GIMME, ATOMTYPE_CANT and ATOMTYPE_GIMMEBACK are kept but end the list, so the
    // ATOMTYPE_LONG after ATOMTYPE_GIMME is dropped. Seven plain types are cut to six, one fewer
    // than class_addmethod keeps.
    const Case cases[] = {
        {{ATOMTYPE_LONG, ATOMTYPE_FLOAT, 0}, {ATOMTYPE_LONG, ATOMTYPE_FLOAT}},
        {{ATOMTYPE_GIMME, ATOMTYPE_LONG, 0}, {ATOMTYPE_GIMME}},
        {{ATOMTYPE_SYM, ATOMTYPE_CANT, ATOMTYPE_LONG, 0}, {ATOMTYPE_SYM, ATOMTYPE_CANT}},
        {{ATOMTYPE_LONG, ATOMTYPE_GIMMEBACK, ATOMTYPE_SYM, 0}, {ATOMTYPE_LONG, ATOMTYPE_GIMMEBACK}},
        {{1, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1}},
        {{0}, {}},
    };
    for (const Case &k : cases) {
        std::vector<int> g = k.given;
        // Padding to eight gives g[0] to g[7] a value in every case and closes the argument list
        // with zeros.
        g.resize(8, 0);
        t_class *c = class_new("classtest_ctor", nullptr, nullptr, sizeof(t_object), nullptr, short(g[0]), g[1],
                               g[2], g[3], g[4], g[5], g[6], g[7]);
        ASSERT_NE(c, nullptr);
        std::vector<int> kept;
        for (int i = 0; i < 8 && c->c_newmess->m_type[i]; ++i)
            kept.push_back(c->c_newmess->m_type[i]);
        EXPECT_EQ(kept, k.kept) << "first code " << k.given[0] << ", " << k.given.size() << " given";
        EXPECT_EQ(c->c_newmess->m_type[7], 0);
        class_free(c);
    }
}

TEST_F(ClassRecord, NullArgumentsGiveNeutralAnswers)
{
    EXPECT_EQ(class_new(nullptr, nullptr, nullptr, 32, nullptr, 0), nullptr);
    EXPECT_EQ(class_free(nullptr), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_nameget(nullptr), nullptr);
    EXPECT_EQ(class_obexoffset_get(nullptr), 0);
    EXPECT_EQ(class_is_box(nullptr), 0);
    EXPECT_EQ(class_is_ui(nullptr), 0);
    EXPECT_EQ(class_is_multitouch(nullptr), 0);
    class_set_ui(nullptr);
    class_set_multitouch(nullptr);
    EXPECT_EQ(object_class(nullptr), nullptr);
    EXPECT_EQ(object_classname(nullptr), gensym(""));
    // A null object still answers with a name symbol, so comparing it with that symbol succeeds; a
    // null name matches nothing, not even a null object.
    EXPECT_EQ(object_classname_compare(nullptr, gensym("")), 1);
    EXPECT_EQ(object_classname_compare(nullptr, nullptr), 0);
    EXPECT_EQ(method_true(), 1);
    EXPECT_EQ(method_false(), 0);
}

TEST_F(ClassRecord, AccessorsReadTheRecord)
{
    t_class *c = probe_class("accessors");
    class_obexoffset_set(c, kProbeTableOffset);
    EXPECT_EQ(class_obexoffset_get(c), kProbeTableOffset);
    EXPECT_EQ(class_nameget(c), c->c_sym);
    class_set_ui(c);
    class_set_multitouch(c);
    EXPECT_EQ(class_is_ui(c), 1);
    EXPECT_EQ(class_is_multitouch(c), 1);
    // The box mark comes from registering in the box name space, which has not happened here.
    EXPECT_EQ(class_is_box(c), 0);

    void *x = object_alloc(c);
    EXPECT_EQ(object_class(x), c);
    EXPECT_EQ(object_classname(x), c->c_sym);
    EXPECT_EQ(object_classname_compare(x, c->c_sym), 1);
    EXPECT_EQ(object_classname_compare(x, gensym("something else")), 0);
    // The instance goes before its class, as freeing it still needs the class record.
    freeobject(x);
    class_free(c);
}

TEST_F(ClassRecord, AHeaderWithoutTheTagHasNoClass)
{
    // The header points at entry 1, as it would for a real instance, but the entry before it is
    // all zero, so object_class finds neither tag nor class pointer there.
    t_messlist legacy[3] = {};
    legacy[1].m_sym = gensym("bang");
    t_object x{legacy + 1, OB_MAGIC, nullptr, nullptr};
    EXPECT_EQ(object_class(&x), nullptr);
    EXPECT_EQ(object_classname(&x), gensym(""));
}

TEST_F(ClassRecord, FreeingReleasesTheTablesThatWereMade)
{
    t_class *bare = probe_class("free_bare");
    EXPECT_EQ(class_free(bare), KERNEL_ERR_NONE);

    // Gives the class a method table, an extra table and an attribute table, so that class_free
    // has all three to release.
    t_class *full = probe_class("free_full");
    class_addmethod(full, as_method(construct), "bang", 0);
    class_extra_store(full, gensym("something"), fakeattr_new("held"));
    class_addattr(full, fakeattr_new("size"));
    EXPECT_EQ(class_free(full), KERNEL_ERR_NONE);
    // The class owns what was stored in it. The attribute table is released before the extra
    // items, hence size before held, the reverse of the order they were stored in.
    EXPECT_EQ(journal(), (std::vector<std::string>{"free attr size", "free attr held"}));
}
