// Extra items of a class: plain items, sticky categories, adornments,
// typed wrappers, and the class's attribute table.
#include <thread>

#include "class_fixtures.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

class ClassExtra : public ObjectSystem {};

// These two are never called here; the tests compare their addresses to tell which wrapper a
// look-up returned.
void *wrapped(t_object *) { return nullptr; }
void *other(t_object *) { return nullptr; }

// A sticky group is itself a hash table, stored among the class's extra items under the group's
// name; the result is null when the group does not exist.
t_hashtab *category(t_class *c, const char *name)
{
    return reinterpret_cast<t_hashtab *>(class_extra_lookup(c, gensym(name)));
}

} // namespace

TEST_F(ClassExtra, ItemsAreStoredAndFound)
{
    t_class *c = probe_class("items");
    t_object *held = fakeattr_new("held");
    EXPECT_EQ(class_extra_lookup(c, gensym("held")), nullptr);
    EXPECT_EQ(class_extra_store(c, gensym("held"), held), KERNEL_ERR_NONE);
    EXPECT_EQ(class_extra_lookup(c, gensym("held")), held);
    // This item is a symbol cast to an object pointer, and OBJ_FLAG_DATA marks it as something
    // other than an object.
    EXPECT_EQ(class_extra_storeflags(c, gensym("word"), reinterpret_cast<t_object *>(gensym("value")), OBJ_FLAG_DATA),
              KERNEL_ERR_NONE);
    EXPECT_EQ(class_extra_lookup(c, gensym("word")), reinterpret_cast<t_object *>(gensym("value")));

    EXPECT_EQ(class_extra_store(nullptr, gensym("k"), held), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_extra_store(c, nullptr, held), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_extra_store(c, gensym("k"), nullptr), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_extra_lookup(nullptr, gensym("held")), nullptr);
    EXPECT_EQ(class_extra_lookup(c, nullptr), nullptr);
    class_free(c);
    // Freeing the class releases the stored object exactly once; the refused calls above added no
    // entry.
    EXPECT_EQ(journal(), std::vector<std::string>{"free attr held"});
}

TEST_F(ClassExtra, StickyCategoriesAreClearedByKeyOrWhole)
{
    t_class *c = probe_class("sticky");
    t_symbol *group = gensym("sticky_attr");
    EXPECT_EQ(class_sticky(c, group, gensym("category"), fakeattr_new("category")), KERNEL_ERR_NONE);
    EXPECT_EQ(class_sticky(c, group, gensym("save"), fakeattr_new("save")), KERNEL_ERR_NONE);
    ASSERT_NE(category(c, "sticky_attr"), nullptr);
    EXPECT_EQ(hashtab_getsize(category(c, "sticky_attr")), 2);
    EXPECT_NE(category(c, "sticky_attr")->readonly, 0);

    EXPECT_EQ(class_sticky_clear(c, group, gensym("save")), KERNEL_ERR_NONE);
    EXPECT_EQ(hashtab_getsize(category(c, "sticky_attr")), 1);
    // An absent key is an error even though the group exists.
    EXPECT_EQ(class_sticky_clear(c, group, gensym("absent")), KERNEL_ERR_GENERIC);
    // The key "all" removes the whole group, not an item of that name. The table itself goes too,
    // so the next clear by key fails.
    EXPECT_EQ(class_sticky_clear(c, group, gensym("all")), KERNEL_ERR_NONE);
    EXPECT_EQ(category(c, "sticky_attr"), nullptr);
    EXPECT_EQ(class_sticky_clear(c, group, gensym("save")), KERNEL_ERR_GENERIC);
    // The order follows the clears: "save" went by its key, then "category" with the whole group.
    EXPECT_EQ(journal(), (std::vector<std::string>{"free attr save", "free attr category"}));

    t_object *unused = fakeattr_new("unused");
    EXPECT_EQ(class_sticky(c, group, gensym("k"), nullptr), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_sticky(c, nullptr, gensym("k"), unused), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_sticky(c, group, nullptr, unused), KERNEL_ERR_INVALID_PTR);
    // A refused item stays with the caller, so the test frees it.
    freeobject(unused);
    EXPECT_EQ(class_sticky_clear(nullptr, group, nullptr), KERNEL_ERR_INVALID_PTR);
    class_free(c);
}

TEST_F(ClassExtra, AdornmentsAreKeptByTheirClassName)
{
    t_class *c = probe_class("adorned");
    t_object *adornment = fakeattr_new("adornment");
    EXPECT_EQ(class_addadornment(c, adornment), KERNEL_ERR_NONE);
    // The key is the name of the adornment's class, not the "adornment" name given to the
    // instance.
    EXPECT_EQ(class_adornment_get(c, gensym("classtest_fakeattr")), adornment);
    EXPECT_EQ(class_adornment_get(c, gensym("other")), nullptr);
    EXPECT_EQ(class_addadornment(nullptr, adornment), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_addadornment(c, nullptr), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_adornment_get(nullptr, gensym("classtest_fakeattr")), nullptr);
    class_free(c);
}

TEST_F(ClassExtra, TypedWrappersAreEntriesBySelector)
{
    t_class *c = probe_class("wrapped");
    EXPECT_EQ(class_typedwrapper_get(c, gensym("new")), nullptr);
    // Nine types come before the closing 0, but the entry keeps seven, at indexes 0 to 6, and
    // index 7 holds the terminator. The surplus is dropped without a console post.
    EXPECT_EQ(class_addtypedwrapper(c, as_method(wrapped), "new", ATOMTYPE_LONG, 1, 1, 1, 1, 1, 1, 1, 1, 0),
              KERNEL_ERR_NONE);
    t_messlist *entry = class_typedwrapper_get(c, gensym("new"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_sym, gensym("new"));
    EXPECT_EQ(entry->m_fun, as_method(wrapped));
    EXPECT_EQ(entry->m_type[6], ATOMTYPE_LONG);
    EXPECT_EQ(entry->m_type[7], 0);
    EXPECT_TRUE(posted_texts().empty());

    // A second wrapper for the same selector takes the place of the first.
    class_addtypedwrapper(c, as_method(other), "new", ATOMTYPE_SYM, 0);
    EXPECT_EQ(class_typedwrapper_get(c, gensym("new"))->m_fun, as_method(other));
    EXPECT_EQ(class_addtypedwrapper(nullptr, as_method(other), "new", 0), KERNEL_ERR_INVALID_PTR);

    t_object *x = static_cast<t_object *>(object_alloc(c));
    // An object without wrappers of its own answers with the very entry its class holds.
    EXPECT_EQ(object_typedwrapper_get(x, gensym("new")), class_typedwrapper_get(c, gensym("new")));
    EXPECT_EQ(object_typedwrapper_get(x, nullptr), nullptr);
    EXPECT_EQ(object_typedwrapper_get(nullptr, gensym("new")), nullptr);
    freeobject(x);
    class_free(c);
}

TEST_F(ClassExtra, AnObjectsOwnWrapperComesFirst)
{
    t_class *c = probe_class("ownwrapper");
    // The object's own table is consulted only while this flag is set on the class. Clearing it
    // further down makes the same object answer with the class's wrapper again, though its table
    // is still attached.
    c->c_flags |= CLASS_FLAG_OBJECTMETHOD;
    class_addtypedwrapper(c, as_method(wrapped), "go", 0);
    t_object *x = static_cast<t_object *>(object_alloc(c));
    t_hashtab *own = hashtab_new(0);
    t_messlist mine{gensym("go"), as_method(other), {}};
    // The entry lives on the stack, so the table must hold it as a reference and not try to free
    // it.
    hashtab_storeflags(own, gensym("go"), reinterpret_cast<t_object *>(&mine), OBJ_FLAG_REF);
    object_obex_store(x, gensym("typedwrapper"), reinterpret_cast<t_object *>(own));
    EXPECT_EQ(object_typedwrapper_get(x, gensym("go")), &mine);
    c->c_flags &= ~CLASS_FLAG_OBJECTMETHOD;
    EXPECT_EQ(object_typedwrapper_get(x, gensym("go"))->m_fun, as_method(wrapped));
    freeobject(x);
    class_free(c);
}

TEST_F(ClassExtra, AttributesAreStoredByNameAndReplaced)
{
    t_class *c = probe_class("attrs");
    t_object *nameless = fakeattr_new("x");
    EXPECT_EQ(class_addattr(nullptr, nameless), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_addattr(c, nullptr), KERNEL_ERR_INVALID_PTR);
    // The class takes its key from the attribute's getname answer, so a null name leaves nothing
    // to store it under.
    reinterpret_cast<FakeAttr *>(nameless)->name = nullptr;
    EXPECT_EQ(class_addattr(c, nameless), KERNEL_ERR_INVALID_PTR);
    // The name must be put back before the free, because fakeattr_free reads its characters for
    // the journal.
    reinterpret_cast<FakeAttr *>(nameless)->name = gensym("nameless");
    freeobject(nameless);
    // Drops the entry that free just made, so the check below sees only what the replacement
    // released.
    journal().clear();

    t_object *first = fakeattr_new("size");
    t_object *second = fakeattr_new("size");
    EXPECT_EQ(class_addattr(c, first), KERNEL_ERR_NONE);
    EXPECT_EQ(class_attr_get(c, gensym("size")), first);
    EXPECT_NE(static_cast<t_hashtab *>(c->c_attributes)->readonly, 0);
    EXPECT_EQ(static_cast<t_hashtab *>(c->c_attributes)->slotcount, 101);
    EXPECT_EQ(class_addattr(c, second), KERNEL_ERR_NONE);
    EXPECT_EQ(class_attr_get(c, gensym("size")), second);
    // Replacing an attribute frees the old one at once; the new one is still alive, so there is a
    // single entry.
    EXPECT_EQ(journal(), std::vector<std::string>{"free attr size"});
    EXPECT_EQ(class_attr_get(c, gensym("absent")), nullptr);
    EXPECT_EQ(class_attr_get(nullptr, gensym("size")), nullptr);
    class_free(c);
}

// The answers a class's table gave are kept between look-ups: every change
// of the table, of one table in place of another, and of a class made
// again where a freed one was must still show in the next answer.
TEST_F(ClassExtra, AttributeAnswersFollowEveryChangeOfTheTable)
{
    t_symbol *size = gensym("size");
    t_class *c = probe_class("answers");
    // Asking before anything is stored gives a kept answer of null the chance to go stale when the
    // attribute is added.
    EXPECT_EQ(class_attr_get(c, size), nullptr);
    t_object *attr = fakeattr_new("size");
    ASSERT_EQ(class_addattr(c, attr), KERNEL_ERR_NONE);
    EXPECT_EQ(class_attr_get(c, size), attr);
    // The removal goes straight to the hash table, past the class calls, and must still be
    // noticed.
    ASSERT_EQ(hashtab_delete(static_cast<t_hashtab *>(c->c_attributes), size), KERNEL_ERR_NONE);
    EXPECT_EQ(class_attr_get(c, size), nullptr);

    // A table of its own, which counts no changes, as a plug-in may give it.
    t_hashtab *watched = static_cast<t_hashtab *>(c->c_attributes);
    t_hashtab *own = hashtab_new(0);
    c->c_attributes = own;
    EXPECT_EQ(class_attr_get(c, size), nullptr);
    t_object *stored = fakeattr_new("size");
    hashtab_store(own, size, stored);
    EXPECT_EQ(class_attr_get(c, size), stored);
    // This takes the key out without freeing the attribute, which is why the test frees it after
    // the next look-up.
    hashtab_chuckkey(own, size);
    EXPECT_EQ(class_attr_get(c, size), nullptr);
    freeobject(stored);
    // The class gets its first table back before the substitute is freed, so class_free does not
    // meet a dangling pointer.
    c->c_attributes = watched;
    freeobject(own);
    class_free(c);

    // Memory of a freed class may be handed out again for the next one. An answer kept from the
    // round before would then show up as a non-null first look-up.
    for (int round = 0; round < 4; ++round) {
        t_class *again = probe_class("answers");
        t_object *its = fakeattr_new("size");
        EXPECT_EQ(class_attr_get(again, size), nullptr) << round;
        class_addattr(again, its);
        EXPECT_EQ(class_attr_get(again, size), its) << round;
        class_free(again);
    }
}

// Another thread's changes reach the answers this thread keeps.  (A
// class's table is read without locks: it changes while nobody reads it.)
TEST_F(ClassExtra, AttributeAnswersFollowAnotherThreadsChanges)
{
    t_symbol *flip = gensym("flip");
    t_class *c = probe_class("threads");
    // The join completes the change before this thread looks again, which the unlocked reads
    // depend on.
    auto on_another_thread = [](auto change) { std::thread(change).join(); };
    // This look-up runs on the main thread, so the null it may keep predates the other thread's
    // addition.
    EXPECT_EQ(class_attr_get(c, flip), nullptr);
    t_object *added = nullptr;
    on_another_thread([&] {
        added = fakeattr_new("flip");
        class_addattr(c, added);
    });
    EXPECT_EQ(class_attr_get(c, flip), added);
    on_another_thread([&] { hashtab_delete(static_cast<t_hashtab *>(c->c_attributes), flip); });
    EXPECT_EQ(class_attr_get(c, flip), nullptr);
    class_free(c);
    journal().clear();
}

TEST_F(ClassExtra, StickyAttributeItemsReachEveryNewAttribute)
{
    t_class *c = probe_class("stickyattr");
    // The sticky item is set before the attribute is added, because class_addattr is the step that
    // applies it.
    class_sticky(c, gensym("sticky_attr"), gensym("category"), fakeattr_new("category"));
    t_object *attr = fakeattr_new("size");
    class_addattr(c, attr);
    EXPECT_NE(object_attr_get(attr, gensym("category")), nullptr);
    EXPECT_NE(object_attr_get(attr, gensym("category")), class_extra_lookup(c, gensym("category")));

    t_hashtab *empty = hashtab_new(0);
    // A missing attribute or a missing table counts as nothing to apply and reports success,
    // unlike the class calls above, which refuse null.
    EXPECT_EQ(object_attrhash_apply(nullptr, empty), KERNEL_ERR_NONE);
    EXPECT_EQ(object_attrhash_apply(attr, nullptr), KERNEL_ERR_NONE);
    freeobject(empty);
    class_free(c);
}
