// The edit lock: "noedit" closes a whole tree, only the unlock word opens
// it, the attribute never unlocks, and an abstraction reads as locked
// until "allowmod" marks it and its embedded subpatchers as edited.
#include "patcher_fixtures.h"

#include <vector>

#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

class EditLock : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        sub = make_subpatcher(patcher, "S");
        subsub = make_subpatcher(sub, "T");
        ASSERT_NE(subsub, nullptr);
    }
    std::vector<char> locks() const
    {
        return {jpatcher_get_noedit(patcher), jpatcher_get_noedit(sub), jpatcher_get_noedit(subsub)};
    }
    static t_atom_long allowedit(t_object *p, const char *word)
    {
        return reinterpret_cast<t_atom_long>(object_method(p, gensym("allowedit"), gensym(word)));
    }
    t_object *sub = nullptr, *subsub = nullptr;
};

const std::vector<char> k_all_locked = {1, 1, 1};
const std::vector<char> k_all_open = {0, 0, 0};

TEST_F(EditLock, NoeditLocksTheTreeAndOnlyTheUnlockWordOpensIt)
{
    for (const char *lock : {"noedit", "lockdown"}) {
        object_method(patcher, gensym(lock));
        EXPECT_EQ(locks(), k_all_locked) << lock;
        EXPECT_EQ(allowedit(patcher, "letmein"), -1);
        EXPECT_EQ(allowedit(patcher, ""), -1);
        EXPECT_EQ(locks(), k_all_locked) << "a wrong word changes nothing";
        EXPECT_EQ(allowedit(patcher, "grovek"), 0) << "the setting's first value";
        EXPECT_EQ(locks(), k_all_open);
    }
    // Locking a subpatcher locks it and what is below it only.
    object_method(sub, gensym("noedit"));
    EXPECT_EQ(locks(), (std::vector<char>{0, 1, 1}));
}

TEST_F(EditLock, TheAttributeLocksButNeverUnlocks)
{
    EXPECT_EQ(object_attr_setchar(patcher, gensym("noedit"), 1), 0);
    EXPECT_EQ(locks(), k_all_locked);
    EXPECT_NE(object_attr_setchar(patcher, gensym("noedit"), 0), 0);
    EXPECT_NE(object_attr_setvalueof(patcher, gensym("noedit"), 0, nullptr), 0);
    EXPECT_EQ(locks(), k_all_locked);
}

TEST_F(EditLock, AnAbstractionReadsLockedUntilAllowmodMarksItAndItsEmbeddedSubpatchers)
{
    // sub stands for an abstraction read from its own file, subsub for a
    // subpatcher embedded in it.
    jpatcher_filename(sub, "abs.vylpat", -7);
    object_method(sub, gensym("setclass"));
    EXPECT_EQ(locks(), (std::vector<char>{0, 1, 1}));
    object_method(subsub, gensym("allowmod"));
    EXPECT_EQ(locks(), k_all_open);
    EXPECT_EQ(object_attr_getlong(sub, gensym("editedabstraction")), 1);
    EXPECT_EQ(object_attr_getlong(subsub, gensym("editedabstraction")), 1);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("editedabstraction")), 0) << "the enclosing patcher is not marked";

    // The no-edit flag itself still locks an edited abstraction.
    object_method(sub, gensym("noedit"));
    EXPECT_EQ(jpatcher_get_noedit(sub), 1);

    // Without a file anywhere up the chain "allowmod" marks nothing.
    t_object *loose = new_patcher();
    object_method(loose, gensym("allowmod"));
    EXPECT_EQ(object_attr_getlong(loose, gensym("editedabstraction")), 0);
    object_free(loose);
}

} // namespace
