// The reference pages Vyl ships: every class a user can make from a box
// after start-up has one, with a digest, and lists only messages the class
// answers.
#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/memory.h"

namespace {

/* Classes that are no box a user makes: the placeholder boxes, the object
   box itself and the tool file record, which has no constructor. */
const char *const k_undocumented[] = {"jbogus", "juibogus", "newobj", "toolfile"};

bool undocumented(t_symbol *name)
{
    for (const char *n : k_undocumented)
        if (name == gensym(n))
            return true;
    return false;
}

class ShippedPages : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        ASSERT_EQ(path_frompathname(VYL_REFPAGES_DIR, &path, name), 0);
        path_build(path_listhead(PATHLIST_SEARCH), path, 0);
        path_freecache();
        path_buildcache();
    }
};

std::string digest_of(t_dictionary *d)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym("digest"), &s) == KERNEL_ERR_NONE && s)
        return s->s_name;
    const char *text = nullptr;
    return dictionary_getstring(d, gensym("digest"), &text) == KERNEL_ERR_NONE && text ? text : "";
}

} // namespace

TEST_F(ShippedPages, EveryClassHasAPageWithADigestAndOnlyMessagesItAnswers)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(class_namespace_getclassnames(gensym("box"), &count, &names), KERNEL_ERR_NONE);
    std::vector<std::string> without, no_digest, unanswered;
    long documented = 0;
    for (t_atom_long i = 0; i < count; i++) {
        t_class *c = class_findbyname(gensym("box"), names[i]);
        if (!c || undocumented(names[i]) || (c->c_flags & CLASS_FLAG_ALIAS))
            continue;
        t_dictionary *info = object_refpage_get_class_info(c);
        if (!info) {
            without.push_back(names[i]->s_name);
            continue;
        }
        ++documented;
        const std::string digest = digest_of(info);
        if (digest.empty() || digest == "TEXT HERE" || digest == "TEXT_HERE")
            no_digest.push_back(names[i]->s_name);
        t_object *methods = nullptr;
        if (dictionary_getdictionary(info, gensym("methods"), &methods) != KERNEL_ERR_NONE || !methods)
            continue;
        long n = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys(reinterpret_cast<t_dictionary *>(methods), &n, &keys);
        for (long k = 0; k < n; k++)
            if (!class_getmethod_object(c, keys[k]))
                unanswered.push_back(std::string(names[i]->s_name) + " " + keys[k]->s_name);
        dictionary_freekeys(reinterpret_cast<t_dictionary *>(methods), n, keys);
    }
    sysmem_freeptr(names);
    EXPECT_GT(documented, 60);
    EXPECT_EQ(without, std::vector<std::string>{}) << "classes without a page";
    EXPECT_EQ(no_digest, std::vector<std::string>{}) << "pages without a digest";
    EXPECT_EQ(unanswered, std::vector<std::string>{}) << "messages the class does not answer";
}

TEST_F(ShippedPages, AnAliasAndAnOperatorFindTheirPages)
{
    const struct {
        const char *name, *wuzobject;
    } cases[] = {{"t", "trigger"}, {"r", "receive"}, {"/", "/"}, {"%", "%"}, {"paraminspector", "paraminspector"}};
    for (const auto &c : cases) {
        t_dictionary *info = object_refpage_get_class_info_fromclassname(gensym(c.name));
        ASSERT_NE(info, nullptr) << c.name;
        t_symbol *shown = nullptr;
        dictionary_getsym(info, gensym("wuzobject"), &shown);
        EXPECT_EQ(shown, gensym(c.wuzobject)) << c.name;
    }
}
