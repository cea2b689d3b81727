/*
 * What the files of the styles library share: the style class,
 * its attribute names, and the set-up of each part.
 */
#ifndef VYL_STYLES_STYLE_INTERNAL_H
#define VYL_STYLES_STYLE_INTERNAL_H

#include <vector>

#include "vyl/internal/jstyle.h"

/* The accessors of the companion "<name>_dictionary" of a fill attribute;
   a style-inheritable attribute is known by them. */
extern "C" t_kernel_err object_attr_getfilldictionary(t_object *x, t_object *attr, long *count, t_atom **atoms);
extern "C" t_kernel_err object_attr_setfilldictionary(t_object *x, t_object *attr, long count, t_atom *atoms);

#include <string>

namespace vyl::style {

bool is_style(t_object *x);
/* Whether the class "style" has an attribute of that name. */
bool style_has_attribute(t_symbol *name);
/* The patcher of a box, through the hook; null without one. */
t_object *box_patcher(t_object *box);
bool is_patcher(t_object *x);

/* The atoms handed to a getter's caller: into its array (at most as many
   as it holds) or into one made to the count. */
t_kernel_err give_atoms(long *count, t_atom **atoms, long n, const t_atom *values);
/* The "color" entry of a fill, as four atoms. */
t_kernel_err give_fill_color(struct dictionary *fill, long *count, t_atom **atoms);
/* One atom holding the fill itself. */
t_kernel_err give_fill(struct dictionary *fill, long *count, t_atom **atoms);

/* Holds the lock of an object's attribute for a scope. */
class AttrLock {
public:
    AttrLock(t_object *x, t_symbol *name);
    ~AttrLock();
    AttrLock(const AttrLock &) = delete;
    AttrLock &operator=(const AttrLock &) = delete;

private:
    t_object *m_attr;
};

/* The atoms a style stores for the attribute and class (in a
   single-valued style, the first class's serve every other), or null when
   it defines none. */
const t_atom *stored_value(t_style *style, t_symbol *attribute, t_symbol *classname, long *stored);

/* The style reads a view's paint remembers (style_memo.cpp): an answer
   found beyond an object that holds nothing itself, by its parent, its
   class and the attribute, while a memo is open and nothing has changed;
   and the count of changes that drop such answers. */
bool remembered_value(t_object *parent, t_symbol *classname, t_symbol *attribute, t_symbol *requested, long *count,
                      t_atom **atoms, t_kernel_err *err);
void remember_value(t_object *parent, t_symbol *classname, t_symbol *attribute, t_symbol *requested, long stored,
                    const t_atom *values);
void note_style_change();
/* Whether this thread's style reads are kept now (a memo is open). */
bool memo_open();

/* Two floats equal within 0.001, any other pair by atom_equal. */
bool atom_approx_equal(const t_atom *a, const t_atom *b);
/* Tells the kernel which getters are style getters, so that registering a
   class collects the names of its style attributes. */
void announce_style_getters();
/* Keeps the class's own accessors of the attribute, once, unless they are
   the default ones or the attribute has filters. */
void keep_custom_accessor(t_object *attr);
t_symbol *style_filldictionary_colorattrname(t_symbol *name);

/* The boxes of a patcher and the object of a box, through the hooks. */
t_object *box_first(t_object *patcher);
t_object *box_next(t_object *box);
t_object *box_object(t_object *box);
/* The value attributes of the class "style" ("style" and "parentstyle"
   left out). */
std::vector<t_symbol *> style_attribute_names();
/* "dumpstyle" and "dumpcolors". */
void add_style_diagnostics(t_class *c);
/* A name that makes a file in its folder: no separator, no "..", no
   leading ".". */
bool is_plain_file_name(const char *name);

/* The application's tables: plain style names to styles. */
struct hashtab *library_table();
struct hashtab *factory_table();
struct hashtab *greenroom_table();

/* The plain "bgcolor" of a class with a "bgfillcolor" fill: the fill's
   colour halfway along, and set as a solid fill. */
t_kernel_err fill_attr_getbgcolor(t_object *x, t_object *attr, long *count, t_atom **atoms);
t_kernel_err fill_attr_setbgcolor(t_object *x, t_object *attr, long count, t_atom *atoms);

void record_initclass();
void inherit_initclass();
void tables_init();

/* -1 while no patcher document is being read, else its "modernui" flag
   (through the styles hooks). */
long reading_modernui();
/* Binds a class's colour attribute to palette colour `colour` (through the
   styles hooks; nothing without them). */
void register_palette_color(t_class *c, const char *attribute, long colour, long flags);

/* style_fixup's move from the shared product folder (a POSIX path) into
   the target folder. */
void move_old_library(const std::string &shared, const std::string &target);

} // namespace vyl::style

#endif
