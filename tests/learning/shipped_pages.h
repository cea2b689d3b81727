// The shipped reference pages against the box classes a program made: the
// pages' folder joins the search path, and every class a user can make
// from a box is looked up. A page is faulty when it is missing, has no
// digest, or lists a message or an attribute its class does not have. The
// learning tests walk the start-up's classes, the application's tests all
// of the application's.
#ifndef VYL_TESTS_SHIPPED_PAGES_H
#define VYL_TESTS_SHIPPED_PAGES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/memory.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/refpage.h"
#include "vyl/vyl.h"

struct PageFaults {
    long documented = 0;
    std::vector<std::string> without, no_digest, unanswered, unknown_attributes;
};

/* The folder of pages joins the head of the search path. */
inline void search_shipped_pages(const char *folder)
{
    char name[MAX_PATH_CHARS];
    t_pathid path = 0;
    ASSERT_EQ(path_frompathname(folder, &path, name), 0) << folder;
    path_build(path_listhead(PATHLIST_SEARCH), path, 0);
    path_freecache();
    path_buildcache();
    object_refpage_invalidate_cache();
}

namespace shipped_pages_detail {

/* Classes that are no box a user makes: the placeholder boxes, the object
   box itself and the tool file record, which has no constructor. */
inline bool undocumented(t_symbol *name)
{
    for (const char *n : {"jbogus", "juibogus", "newobj", "toolfile"})
        if (name == gensym(n))
            return true;
    return false;
}

inline std::string digest_of(t_dictionary *d)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym("digest"), &s) == KERNEL_ERR_NONE && s)
        return s->s_name;
    const char *text = nullptr;
    return dictionary_getstring(d, gensym("digest"), &text) == KERNEL_ERR_NONE && text ? text : "";
}

/* The names of a section of the page ("methods", "attributes"). */
inline std::vector<t_symbol *> section_names(t_dictionary *info, const char *section)
{
    t_object *d = nullptr;
    std::vector<t_symbol *> names;
    if (dictionary_getdictionary(info, gensym(section), &d) != KERNEL_ERR_NONE || !d)
        return names;
    long n = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(reinterpret_cast<t_dictionary *>(d), &n, &keys);
    names.assign(keys, keys + n);
    dictionary_freekeys(reinterpret_cast<t_dictionary *>(d), n, keys);
    return names;
}

} // namespace shipped_pages_detail

/* Every box class but the aliases (which read the page of the class they
   name), the undocumented ones and those named as not available (their
   constructors make nothing), looked up. */
inline PageFaults shipped_page_faults(const std::vector<std::string> &unavailable = {})
{
    using namespace shipped_pages_detail;
    PageFaults faults;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(gensym("box"), &count, &names) != KERNEL_ERR_NONE)
        return faults;
    for (t_atom_long i = 0; i < count; i++) {
        t_class *c = class_findbyname(gensym("box"), names[i]);
        const std::string name = names[i]->s_name;
        if (!c || undocumented(names[i]) || (c->c_flags & CLASS_FLAG_ALIAS) ||
            std::find(unavailable.begin(), unavailable.end(), name) != unavailable.end())
            continue;
        t_dictionary *info = object_refpage_get_class_info(c);
        if (!info) {
            faults.without.push_back(name);
            continue;
        }
        ++faults.documented;
        const std::string digest = digest_of(info);
        if (digest.empty() || digest == "TEXT HERE" || digest == "TEXT_HERE")
            faults.no_digest.push_back(name);
        for (t_symbol *m : section_names(info, "methods"))
            if (!class_getmethod_object(c, m))
                faults.unanswered.push_back(name + " " + m->s_name);
        for (t_symbol *a : section_names(info, "attributes"))
            if (!class_attr_get(c, a))
                faults.unknown_attributes.push_back(name + " " + a->s_name);
    }
    sysmem_freeptr(names);
    return faults;
}

inline void expect_no_page_faults(const PageFaults &faults, long at_least)
{
    EXPECT_GT(faults.documented, at_least);
    EXPECT_EQ(faults.without, std::vector<std::string>{}) << "classes without a page";
    EXPECT_EQ(faults.no_digest, std::vector<std::string>{}) << "pages without a digest";
    EXPECT_EQ(faults.unanswered, std::vector<std::string>{}) << "messages the class does not answer";
    EXPECT_EQ(faults.unknown_attributes, std::vector<std::string>{}) << "attributes the class does not have";
}

#endif
