// Copying dictionaries: the copy rule, the four copy operations, deep
// nesting without deep recursion, and copies in opposite directions on two
// threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "atom_fixtures.h"
#include "container_probes.h"
#include "dictionary_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/dictionary.h"

using namespace dicttest;
using probes::make_probe;
using probes::obj;
using probes::times_freed;

namespace {

// Matches the text anywhere in a captured line, so whatever the logger puts before or after it,
// such as a newline, does not matter. An empty log gives false.
bool logged(const LogCapture &log, const std::string &text)
{
    for (const std::string &line : log.lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The status of the read is dropped: o starts as null, so a failed lookup shows up in the caller's
// pointer comparison. The object returned still belongs to the dictionary and must not be freed by
// the caller.
t_object *object_under(t_dictionary *d, const char *key)
{
    t_object *o = nullptr;
    dictionary_getobject(d, s(key), &o);
    return o;
}

} // namespace

// One entry of each kind goes into the source, then the clone is compared by pointer: a different
// pointer for what the dictionary owns, the same one for what it merely refers to.
TEST(DictionaryCopy, CloneCopiesOwnedValuesAndSharesReferences)
{
    Dict d = make();
    probes::Probe *shared = make_probe(probes::fresh_id());
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, s("deep"), s("value"));
    t_atom list[2] = {long_atom(1), sym_atom("two")};
    dictionary_appendlong(d.get(), s("n"), 3);
    // From here d owns inner. The raw pointer stays usable while d lives, and the test reads
    // through it again once the copy is gone.
    dictionary_appenddictionary(d.get(), s("inner"), reinterpret_cast<t_object *>(inner));
    dictionary_appendatoms(d.get(), s("list"), 2, list);
    // With OBJ_FLAG_REF neither d nor its clone frees the probe, so the test has to do it after
    // both are gone.
    dictionary_appendobject_flags(d.get(), s("ref"), obj(shared), OBJ_FLAG_REF);
    dictionary_appendstring(d.get(), s("text"), "some text");

    Dict copy(dictionary_clone(d.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ordered_keys(copy.get()), ordered_keys(d.get()));
    t_object *copied_inner = object_under(copy.get(), "inner");
    // If the clone shared the nested dictionary, both owners would free it.
    EXPECT_NE(copied_inner, reinterpret_cast<t_object *>(inner));
    t_symbol *deep = nullptr;
    EXPECT_EQ(dictionary_getsym(reinterpret_cast<t_dictionary *>(copied_inner), s("deep"), &deep), 0);
    EXPECT_EQ(deep, s("value"));
    EXPECT_NE(object_under(copy.get(), "list"), object_under(d.get(), "list"));
    EXPECT_EQ(object_under(copy.get(), "ref"), obj(shared));
    EXPECT_EQ(dictionary_entryisstring(copy.get(), s("text")), 1);
    t_atom_long n = 0;
    dictionary_getlong(copy.get(), s("n"), &n);
    EXPECT_EQ(n, 3);

    // Freeing the copy leaves the source whole and the reference alive.
    copy.reset();
    EXPECT_EQ(dictionary_getsym(inner, s("deep"), &deep), 0);
    d.reset();
    EXPECT_EQ(times_freed(shared->id), 0u);
    object_free(shared);
}

// Runs the same check through three copy operations: a probe cannot be cloned, yet the copy
// succeeds and keeps the key with a null object in place of the value.
TEST(DictionaryCopy, NonClonableValuesBecomeNullObjects)
{
    struct Case {
        const char *name;
        const char *log;
        // Takes the source first. dictionary_copyunique wants the destination first, so its case
        // swaps the arguments in a lambda.
        t_kernel_err (*copy)(t_dictionary *src, t_dictionary *dst);
    };
    const Case cases[] = {
        {"clone into", "dictionary_clone_cb: non-clonable entity for key p; class is containers_probe",
         dictionary_clone_to_existing},
        {"merge", "dictionary_clone_cb: non-clonable entity for key p; class is containers_probe",
         dictionary_merge_to_existing},
        {"unique", "dictionary_copyunique_cb: non-clonable entity for key p; class is containers_probe",
         [](t_dictionary *src, t_dictionary *dst) { return dictionary_copyunique(dst, src); }},
    };
    for (const Case &c : cases) {
        // A new capture for each case, so that a message logged by an earlier operation cannot
        // satisfy a later one.
        LogCapture log;
        t_atom_long id = probes::fresh_id();
        Dict src = make();
        Dict dst = make();
        dictionary_appendobject(src.get(), s("p"), obj(make_probe(id)));
        ASSERT_EQ(c.copy(src.get(), dst.get()), 0) << c.name;
        // Starts as a long, so the type check below passes only if the read really wrote an object
        // atom.
        t_atom a = long_atom(1);
        ASSERT_EQ(dictionary_getatom(dst.get(), s("p"), &a), 0) << c.name;
        EXPECT_EQ(a.a_type, ATOMTYPE_OBJ) << c.name;
        EXPECT_EQ(a.a_w.w_obj, nullptr) << c.name;
        EXPECT_TRUE(logged(log, c.log)) << c.name;
        // The destination goes first: a count still at 0 after that shows it never held the probe,
        // and the step to 1 then comes from the source alone.
        dst.reset();
        EXPECT_EQ(times_freed(id), 0u) << c.name << ": the source still owns it";
        src.reset();
        EXPECT_EQ(times_freed(id), 1u) << c.name;
    }
}

// Cloning into a dictionary replaces it completely: "old" is gone and the table takes the source's
// 301 slots. Copying onto itself or from null is refused with -1.
TEST(DictionaryCopy, CloneIntoAdoptsTheSourceTableSize)
{
    Dict src(dictionary_new_hashsize(301));
    Dict dst = make();
    dictionary_appendlong(src.get(), s("a"), 1);
    dictionary_appendlong(dst.get(), s("old"), 2);
    EXPECT_EQ(dictionary_clone_to_existing(src.get(), dst.get()), 0);
    EXPECT_EQ(dst->d_table->slotcount, 301);
    EXPECT_EQ(ordered_keys(dst.get()), std::vector<std::string>{"a"});
    EXPECT_EQ(dictionary_clone_to_existing(src.get(), src.get()), -1);
    EXPECT_EQ(dictionary_clone_to_existing(nullptr, dst.get()), -1);
    EXPECT_EQ(dictionary_clone(nullptr), nullptr);
}

// The same three source keys go through three operations that differ in how they treat keys the
// destination already has, and in the order of the result.
TEST(DictionaryCopy, MergeUniqueAndChosenKeys)
{
    Dict src = make();
    dictionary_appendlong(src.get(), s("a"), 1);
    dictionary_appendlong(src.get(), s("b"), 2);
    dictionary_appendlong(src.get(), s("c"), 3);

    Dict merged = make();
    dictionary_appendlong(merged.get(), s("b"), 20);
    dictionary_appendlong(merged.get(), s("z"), 26);
    EXPECT_EQ(dictionary_merge_to_existing(src.get(), merged.get()), 0);
    // The existing b keeps its first place though its value changes from 20 to 2; a and c, which
    // are new, follow z in the source's order.
    EXPECT_EQ(ordered_keys(merged.get()), (std::vector<std::string>{"b", "z", "a", "c"}));
    t_atom_long v = 0;
    dictionary_getlong(merged.get(), s("b"), &v);
    EXPECT_EQ(v, 2) << "merging replaces";

    Dict unique = make();
    dictionary_appendlong(unique.get(), s("b"), 20);
    EXPECT_EQ(dictionary_copyunique(unique.get(), src.get()), 0);
    dictionary_getlong(unique.get(), s("b"), &v);
    // v still holds 2 from the merge above, so 20 can only come from this read.
    EXPECT_EQ(v, 20) << "copyunique keeps what the destination has";
    EXPECT_EQ(ordered_keys(unique.get()), (std::vector<std::string>{"b", "a", "c"}));

    Dict chosen = make();
    // A null pointer ends the list. The absent key is skipped without an error, and the result
    // follows the order of this list, c before a, not that of the source.
    t_symbol *keys[] = {s("c"), s("missing"), s("a"), nullptr};
    EXPECT_EQ(dictionary_copyentries(src.get(), chosen.get(), keys), 0);
    EXPECT_EQ(ordered_keys(chosen.get()), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(dictionary_merge_to_existing(src.get(), src.get()), -1);
}

// A block under OBJ_FLAG_MEMORY is raw bytes with no object header; the cast only lets the pointer
// travel through the object interface. The clone must get a block of its own with the same bytes.
TEST(DictionaryCopy, MemoryBlocksAreCopiedNotCloned)
{
    Dict src = make();
    char *block = sysmem_newptr(16);
    std::strcpy(block, "block bytes");
    dictionary_appendobject_flags(src.get(), s("block"), reinterpret_cast<t_object *>(block), OBJ_FLAG_MEMORY);
    Dict copy(dictionary_clone(src.get()));
    auto *copied = reinterpret_cast<char *>(object_under(copy.get(), "block"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, block);
    EXPECT_STREQ(copied, "block bytes");
}

TEST(DictionaryCopy, DeepNestingClonesAndFreesWithoutRecursion)
{
    // Becomes 40 when the thread checker limits the held locks, so the checks below compare with
    // depth and not with the literal.
    const long depth = deep_nesting(100000);
    Dict chain(nested_chain(depth));
    Dict copy(dictionary_clone(chain.get()));
    ASSERT_NE(copy, nullptr);
    // chain_depth gives -1 unless the innermost "leaf" equals the levels walked, so this checks
    // both the length and the value at the bottom.
    EXPECT_EQ(chain_depth(copy.get()), depth);
    copy.reset();
    EXPECT_EQ(chain_depth(chain.get()), depth);

    // The same chain held inside an owned value of a cleared dictionary.
    Dict holder = make();
    // release() hands the chain to holder; had the handle kept it, the chain would be freed twice.
    dictionary_appenddictionary(holder.get(), s("chain"), reinterpret_cast<t_object *>(chain.release()));
    EXPECT_EQ(dictionary_clear(holder.get()), 0);
}

// Every copy involves both dictionaries, and the threads name them in opposite order. Were the
// locks taken in argument order, each thread could hold one and wait for the other for ever; the
// test would then hang in join instead of failing an expectation.
TEST(DictionaryCopy, OppositeCopiesOnTwoThreadsFinish)
{
    Dict a = make();
    Dict b = make();
    for (int i = 0; i < 20; ++i) {
        std::string key = "k" + std::to_string(i);
        dictionary_appendlong(a.get(), s(key.c_str()), i);
        dictionary_appendlong(b.get(), s(key.c_str()), -i);
    }
    std::atomic<int> done{0};
    auto copier = [&done](t_dictionary *from, t_dictionary *to) {
        for (int i = 0; i < 300; ++i) {
            dictionary_clone_to_existing(from, to);
            dictionary_merge_to_existing(from, to);
        }
        ++done;
    };
    std::thread forward(copier, a.get(), b.get());
    std::thread backward(copier, b.get(), a.get());
    forward.join();
    backward.join();
    EXPECT_EQ(done.load(), 2);
    // Both sides hold the same 20 keys, so the count is 20 whichever copy ran last. The values
    // depend on the interleaving and are left unchecked.
    EXPECT_EQ(dictionary_getentrycount(a.get()), 20);
    EXPECT_EQ(dictionary_getentrycount(b.get()), 20);
}

// Four writers store 500 keys of their own each and all replace one common key, while another
// thread clones the dictionary. That leaves 4 * 500 + 1 = 2001 entries.
TEST(DictionaryCopy, ConcurrentStoresAndReadsKeepEveryKey)
{
    Dict d = make();
    const int threads = 4, per_thread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&d, t] {
            for (int i = 0; i < per_thread; ++i) {
                std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                dictionary_appendlong(d.get(), s(key.c_str()), i);
                dictionary_appendlong(d.get(), s("shared"), i);
                t_atom_long v;
                dictionary_getlong(d.get(), s(key.c_str()), &v);
            }
        });
    // The clones are only made and freed, as their size depends on how far the writers have come.
    // All threads use d by reference, so they must be joined before it goes out of scope.
    std::thread cloner([&d] {
        for (int i = 0; i < 50; ++i)
            object_free(dictionary_clone(d.get()));
    });
    for (std::thread &w : workers)
        w.join();
    cloner.join();
    EXPECT_EQ(dictionary_getentrycount(d.get()), threads * per_thread + 1);
    // Counts the keys by walking them in order, which must agree with the entry count above.
    EXPECT_EQ(static_cast<long>(ordered_keys(d.get()).size()), threads * per_thread + 1);
}
