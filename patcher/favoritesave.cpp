/*
 * The save-by-name object ("favoritesave") behind the bar in which the
 * user names a selection to save as a snippet: it proposes a name from
 * the first box's class and a serial number, saves when the name is
 * confirmed, and refuses to start within a second of the last bar's
 * disappearing, so that one keystroke does not open a second bar.
 */
#include <cstdio>
#include <vector>

#include "vyl/internal/snippets.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"
#include "vyl/systime.h"

namespace {

// Carries one selection from creation to cleanup, driven by messages sent by name: gettext
// proposes a name, savebynamereturnkey saves the boxes kept at creation, and cleanup frees the
// object. The serial number, the text buffer and the time of disappearance are shared by all
// instances, so they outlast each one. The class must be registered before an instance can be
// made.
struct FavoriteSave {
    t_object ob;
    t_object *view;
    t_object *command;
    std::vector<t_object *> *boxes;
    t_atom_long id;
};

t_class *s_class = nullptr;
t_atom_long s_serial = 1;
double s_disappeared = 0;
// One buffer for every instance: the text handed out by gettext holds only until the next gettext
// call.
char s_text[256];
t_favoritesave_clearstate s_clearstate = nullptr;

/* Made with (view, frame component, command, boxes ...), all objects. */
void *favoritesave_new(t_symbol *, long argc, t_atom *argv)
{
    // Zero means that no disappearance is recorded, so nothing is refused. With 5000 recorded,
    // creation at 5999 fails and at 6000 succeeds.
    if (s_disappeared != 0 && systime_ms() - s_disappeared < 1000)
        return nullptr;
    // The second atom must be there but is not kept; the boxes start at the fourth. With exactly
    // three atoms the selection is empty, which the other methods allow for.
    if (argc < 3)
        return nullptr;
    auto *x = static_cast<FavoriteSave *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->view = static_cast<t_object *>(atom_getobj(argv));
    x->command = static_cast<t_object *>(atom_getobj(argv + 2));
    x->boxes = new std::vector<t_object *>;
    for (long k = 3; k < argc; ++k)
        if (auto *box = static_cast<t_object *>(atom_getobj(argv + k)))
            x->boxes->push_back(box);
    x->id = -1;
    return x;
}

// Releases only the list; the boxes, view and command in it or beside it are left alone.
void favoritesave_free(FavoriteSave *x)
{
    delete x->boxes;
}

const char *favoritesave_gettext(FavoriteSave *x)
{
    t_object *first = x->boxes->empty() ? nullptr : x->boxes->front();
    // A box without an object lends its own class name instead.
    t_object *object = first ? jbox_get_object(first) : nullptr;
    t_symbol *name = first ? object_classname(object ? object : first) : _sym_(nothing);
    // The serial is padded to three digits: class "toggle" and serial 7 give "snippet-toggle007",
    // while serial 1000 keeps its four digits. Longer text is cut to fit the buffer.
    std::snprintf(s_text, sizeof s_text, "snippet-%s%.3ld", name->s_name, static_cast<long>(s_serial));
    return s_text;
}

t_object *favoritesave_getcmd(FavoriteSave *x)
{
    return x->command;
}

long favoritesave_getcount(FavoriteSave *x)
{
    return static_cast<long>(x->boxes->size());
}

/* Saves under the confirmed name: 0, or -1 (already posted) when not. */
t_atom_long favoritesave_returnkey(FavoriteSave *x, const char *text)
{
    t_object *patcher = x->view ? patcherview_get_patcher(x->view) : nullptr;
    // Without a patcher from the view, the first box supplies it; with no boxes either, the save
    // is called with null.
    if (!patcher && !x->boxes->empty())
        patcher = jbox_get_patcher(x->boxes->front());
    t_atom_long result = snippet_savewithname(patcher, x->view, gensym(text ? text : ""),
                                              static_cast<long>(x->boxes->size()), x->boxes->data());
    // Moves on after every attempt, whatever the result.
    ++s_serial;
    return result;
}

const char *favoritesave_successstring(FavoriteSave *)
{
    return gensym_tr("Snippet Saved!")->s_name;
}

const char *favoritesave_descriptionstring(FavoriteSave *)
{
    return gensym_tr("Save Snippet")->s_name;
}

void favoritesave_disappeartime(FavoriteSave *, t_atom_long ms)
{
    // Must be on the clock of systime_ms, since favoritesave_new subtracts it from that.
    s_disappeared = static_cast<double>(ms);
}

void favoritesave_cleanup(FavoriteSave *x)
{
    // The hook is optional, and stays null until favoritesave_set_clearstate is called.
    if (x->command && s_clearstate)
        s_clearstate(x->command);
    if (x->view)
        object_method(x->view, gensym("commandupdate"));
    // Comes last because the steps above still read x; the caller must not use the object
    // afterwards.
    object_free(x);
}

void favoritesave_nothing(FavoriteSave *) {}

void favoritesave_editclicked(FavoriteSave *x)
{
    if (x->id != -1)
        snippet_showbrowserforid(x->id);
}

} // namespace

void favoritesave_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("favoritesave", as_method(favoritesave_new), as_method(favoritesave_free),
                           sizeof(FavoriteSave), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(favoritesave_gettext), "gettext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_getcmd), "getcmd", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_getcount), "getcount", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_editclicked), "editclicked", ATOMTYPE_CANT, 0);
    // Losing the focus neither saves nor frees anything here.
    class_addmethod(c, as_method(favoritesave_nothing), "savebynamefocuslost", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_returnkey), "savebynamereturnkey", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_cleanup), "cleanup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_successstring), "savebynamesuccessstring", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_descriptionstring), "savebynamedescriptionstring", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_disappeartime), "disappeartime", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(favoritesave_nothing), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

void favoritesave_set_clearstate(t_favoritesave_clearstate clear)
{
    s_clearstate = clear;
}

void favoritesave_setdisappeartime(double ms)
{
    s_disappeared = ms;
}

// Sets the number of the next proposal: 41 gives "041", and "042" after one save attempt.
void favoritesave_setserial(t_atom_long serial)
{
    s_serial = serial;
}
