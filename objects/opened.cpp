/*
 * "opened", made through the legacy creator "#N": reports the files handed
 * to the application that it did not open as documents (path name, file
 * name and type, right to left), filtered by type, and may open a patcher
 * of its own in answer.  The report is queued once for the main thread,
 * so a burst of files reports the last.  The list of instances is
 * process-wide; when a file arrives and none exists, one without a box is
 * made and kept until the application quits.
 */
#include <cstring>

#include "objects_internal.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"

namespace {

constexpr t_fourcc kAnyType = vyl_fourcc("----");

struct Opened {
    t_object ob;
    t_qelem *report;
    t_symbol *pathname;
    t_symbol *filename;
    t_symbol *type;
    t_outlet *left;   /* path name */
    t_outlet *middle; /* file name */
    t_outlet *right;  /* type */
    t_fourcc filter;
    t_symbol *answer; /* patcher to open in answer; empty for none */
    Opened *next;
};

t_legacy_class s_opened_class = nullptr;
Opened *s_opened = nullptr; /* newest first */

t_fourcc type_code(t_symbol *s)
{
    if (!s || !s->s_name[0])
        return kAnyType;
    char code[5] = {};
    strncpy(code, s->s_name, 4);
    return vyl_fourcc(code);
}

t_symbol *type_symbol(t_fourcc type)
{
    const char text[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    return gensym(text);
}

void opened_bang(Opened *x)
{
    t_atom a;
    atom_setsym(&a, x->type);
    outlet_anything(x->right, _sym_(symbol), 1, &a);
    atom_setsym(&a, x->filename);
    outlet_anything(x->middle, _sym_(symbol), 1, &a);
    atom_setsym(&a, x->pathname);
    outlet_anything(x->left, _sym_(symbol), 1, &a);
}

void opened_free(Opened *x)
{
    for (Opened **link = &s_opened; *link; link = &(*link)->next) {
        if (*link == x) {
            *link = x->next;
            break;
        }
    }
    qelem_free(x->report);
}

void opened_assist(Opened *, void *, long io, long index, char *text)
{
    static const char *const kOutlets[] = {" Pathname", " Filename", " Four-character Type Code"};
    const char *what = io == 1 ? " bang Reports Opened Filename and Type" : kOutlets[index >= 0 && index < 3 ? index : 0];
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

void opened_setup(void)
{
    c_new(gensym("opened"), as_method(opened_free), sizeof(Opened), 0, 0);
    c_addmess(as_method(opened_bang), _sym_(bang), 0);
    c_addmess(as_method(opened_assist), _sym_(assist), ATOMTYPE_CANT, 0);
}

/* Opens the answering patcher, a text or old binary patcher found by name. */
void open_answer(Opened *x, t_symbol *name)
{
    static const t_fourcc kTypes[] = {vyl_fourcc("vylb"), vyl_fourcc("TEXT")};
    char found[MAX_PATH_CHARS];
    strncpy_zero(found, name->s_name, MAX_PATH_CHARS);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(found, &path, &type, kTypes, 2)) {
        object_error(&x->ob, "can't open %s", name->s_name);
        return;
    }
    t_object *patcher = g_objects_hooks.fileload ? g_objects_hooks.fileload(found, path) : nullptr;
    if (patcher)
        object_method(patcher, _sym_(front));
}

void opened_exec(Opened *x, const char *filename, short path, t_fourcc type)
{
    char pathname[MAX_PATH_CHARS] = {};
    path_topathname(path, filename, pathname);
    x->filename = gensym(filename);
    x->pathname = gensym(pathname);
    x->type = type_symbol(type);
    if (x->answer != _sym_(nothing))
        open_answer(x, x->answer);
    qelem_set(x->report);
}

} // namespace

void *opened_new(t_symbol *type, t_symbol *name)
{
    auto *x = static_cast<Opened *>(box_obj_new(&s_opened_class, as_method(opened_setup)));
    if (!x)
        return nullptr;
    x->filter = type_code(type);
    x->answer = name ? name : _sym_(nothing);
    x->pathname = x->filename = x->type = _sym_(nothing);
    x->right = outlet_new(x, nullptr);
    x->middle = outlet_new(x, nullptr);
    x->left = outlet_new(x, nullptr);
    x->report = qelem_new(x, as_method(opened_bang));
    x->next = s_opened;
    s_opened = x;
    return x;
}

long opened_load(const char *filename, short path, t_fourcc type)
{
    if (!s_opened)
        opened_new(_sym_(nothing), _sym_(nothing));
    long taken = 0;
    for (Opened *x = s_opened; x; x = x->next) {
        if (x->filter == type || x->filter == kAnyType) {
            opened_exec(x, filename, path, type);
            taken = 1;
        }
    }
    return taken;
}
