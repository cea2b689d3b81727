/*
 * The loaders' load state: the in-load flag, the nesting count of load
 * bang suspensions, the recursion list (the names of the files being
 * loaded, outermost first), the protected-load flag and the legacy
 * tokenizer switch.  Every suspension is matched by one resume; the last
 * resume outside a load runs the load-bang queue.  A resume that matches no
 * suspension is refused with a warning: letting the count fall below zero
 * would make every later load count as suspended.
 */
#include "vyl/internal/loader.h"

#include <cstdint>
#include <vector>

#include "vyl/internal/loadbang.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

int64_t s_suspensions = 0;
char s_inload = 0;
long s_disable_oldreadatom = 0;
std::vector<t_symbol *> s_recursing;

} // namespace

void loadbang_suspend(void)
{
    if (s_suspensions == 0)
        loadbang_clearqueue();
    ++s_suspensions;
}

void loadbang_resume(void)
{
    if (s_suspensions == 0) {
        warn("loadbang_resume: not suspended");
        return;
    }
    if (--s_suspensions == 0 && !s_inload)
        loadbang_dequeue();
}

long loadbang_suspended(void)
{
    return s_suspensions != 0;
}

void loader_setinload(char on)
{
    s_inload = on ? 1 : 0;
}

char loader_inload(void)
{
    return s_inload;
}

char g_vyl_no_unlock = 0;

long loader_begin_outermost(void)
{
    if (s_inload)
        return 1;
    if (!loadbang_suspended())
        loadbang_clearqueue();
    s_inload = 1;
    return 0;
}

void loader_setprotected(char on)
{
    g_vyl_no_unlock = on ? 1 : 0;
}

long loader_setdisablesetoldreadatom(long off)
{
    long previous = s_disable_oldreadatom;
    s_disable_oldreadatom = off;
    return previous;
}

long loader_getdisablesetoldreadatom(void)
{
    return s_disable_oldreadatom;
}

void loader_startrecursecheck(void)
{
    s_recursing.clear();
}

long loader_checkrecurse(const char *name)
{
    t_symbol *s = gensym(name ? name : "");
    for (t_symbol *loading : s_recursing)
        if (loading == s)
            return 1;
    s_recursing.push_back(s);
    return 0;
}

/* A road that emptied the list during a load leaves nothing to remove. */
void loader_collapserecurse(void)
{
    if (!s_recursing.empty())
        s_recursing.pop_back();
}

void crosshatch(t_atom *av)
{
    char name[4] = {'#', '0', 0, 0};
    for (int k = 0; k < 10; ++k) {
        name[1] = char('0' + k);
        atom_setsym(av + k, gensym(name));
    }
}
