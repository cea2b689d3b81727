/*
 * What the inspector window and the single-object inspector build alike:
 * a locked window patcher, the inspector box in it, the tab bar with the
 * line under it, and their layout to the window's size; and what both
 * answer alike about their tabs and commands.
 */
#include "vyl/internal/jinspector_window.h"

#include <string>

#include "vyl/charset_convert.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* A word of message text: quoted when it holds a blank, two quotes (an
   empty word) when empty (mayquote's buffer is reused, hence the copy). */
std::string text_word(const char *text)
{
    // Text that is already two quotes counts as empty too and is not quoted again, so a missing
    // title or toolbar id still fills its place in the attribute text.
    if (!text || !*text || std::string(text) == "\"\"")
        return "\"\"";
    return mayquote(text);
}

std::string system_font()
{
    return text_word(systemfontsym()->s_name);
}

void send_window(t_object *patcher, const char *what)
{
    t_atom a;
    atom_setsym(&a, sym(what));
    object_method_typed(patcher, sym("window"), 1, &a, nullptr);
}

t_jrgba named(t_symbol *id)
{
    t_jrgba colour = {0, 0, 0, 1};
    if (id)
        jcolor_getcolor(id, &colour, nullptr);
    return colour;
}

// A null box is skipped, so inspector_resized can lay out a window whose tabs, line or inspector
// are absent.
void set_rect(t_object *box, double x, double y, double width, double height)
{
    if (!box)
        return;
    t_rect r = {x, y, width, height};
    jbox_set_patching_rect(box, &r);
}

} // namespace

// Takes over the attributes dictionary and frees it whether or not the patcher could be made, so
// callers must not use it afterwards. Null attributes or a failed creation give null.
t_object *inspector_windowpatcher(t_object *owner, t_dictionary *attributes)
{
    if (!attributes)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, attributes);
    auto *patcher = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &arg));
    object_free(attributes);
    if (!patcher)
        return nullptr;
    jcolor_linkcolor(patcher, sym("inspector_background"), sym("locked_bgcolor"));
    object_attr_setlong(patcher, sym("locked"), 1);
    object_attr_setlong(patcher, sym("enablehscroll"), 0);
    object_attr_setlong(patcher, sym("enablevscroll"), 0);
    if (owner)
        object_attach_byptr(owner, patcher);
    return patcher;
}

// The owner is held back from inspector_windowpatcher and attached at the end, once the window
// messages are sent and the patcher is registered.
t_object *inspector_makepatcher(t_object *owner, double x, double y, double width, double height,
                                t_symbol *toolbarid)
{
    // Title and toolbar id are turned into single words because they are spliced into attribute
    // text, where a translated title with a blank would otherwise split in two.
    const std::string title = text_word(gensym_tr("inspector")->s_name);
    const std::string toolbar = text_word(toolbarid ? toolbarid->s_name : "");
    t_object *patcher = inspector_windowpatcher(
        nullptr, dictionary_sprintf("@defrect %.6f %.6f %.6f %.6f @title %s @presentation 0 @noedit 1 "
                                    "@toolbarid %s @defaultfocusbox insp",
                                    x, y, width, height, title.c_str(), toolbar.c_str()));
    if (!patcher)
        return nullptr;
    send_window(patcher, "nomenu");
    send_window(patcher, "exec");
    // Registers under a fresh unique name just when the patcher's own name is not registered yet,
    // so an existing registration stays as it is.
    if (!object_findregistered(sym("nobox"), object_attr_getsym(patcher, sym("name"))))
        object_register(sym("nobox"), symbol_unique(), patcher);
    if (owner)
        object_attach_byptr(owner, patcher);
    return patcher;
}

// Returns 1 with the size filled in, or 0 with width and height untouched, which is why callers
// preset them. The rectangle of the first view decides; the patcher's own is read just when there
// is no view.
long inspector_windowsize(t_object *patcher, double *width, double *height)
{
    t_rect r = {0, 0, 0, 0};
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    const bool known = view ? patcherview_get_rect(view, &r) == KERNEL_ERR_NONE
                            : patcher && jpatcher_get_rect(patcher, &r) == KERNEL_ERR_NONE;
    if (!known)
        return 0;
    *width = r.width;
    *height = r.height;
    return 1;
}

// The box fills the area below the tab bar: with a 500 by 400 window and a tabheight of 24 it gets
// the rectangle 0, 24, 500, 376. The result is null when no box of class inspector comes out.
t_object *inspector_makeinspector(t_object *owner, t_object *patcher, long count, t_object **objects,
                                  t_symbol *frgba, t_symbol *brgba, double tabheight, long boxtarget,
                                  long attrvisible)
{
    double width = 0, height = 0;
    inspector_windowsize(patcher, &width, &height);
    // The colours enter the text as numbers for the start; the links made further down tie the
    // same attributes to the named colours. A null name gives opaque black and no link.
    const t_jrgba f = named(frgba), b = named(brgba);
    const std::string font = system_font();
    t_dictionary *d = dictionary_sprintf(
        "@patching_rect %.6f %.6f %.6f %.6f @autosize 1 @fontname %s \t\t@fontsize 14. @rowheight 24. "
        "@frgba %.3f %.3f %.3f %.3f @brgba %.3f %.3f %.3f %.3f @boxtarget %ld @attrvisible %ld",
        0., tabheight, width, height - tabheight, font.c_str(), f.red, f.green, f.blue, f.alpha, b.red, b.green,
        b.blue, b.alpha, boxtarget, attrvisible);
    t_object *box = d ? jinspector_makebox(patcher, count, objects, d) : nullptr;
    if (d)
        object_free(d);
    if (!box || object_classname(box) != sym("inspector")) {
        error("could not make inspector");
        return nullptr;
    }
    if (frgba)
        jcolor_linkcolor(box, frgba, sym("frgba"));
    if (brgba)
        jcolor_linkcolor(box, brgba, sym("brgba"));
    if (owner) {
        object_attach_byptr(owner, box);
        object_attr_setobj(box, sym("controller"), owner);
    }
    // Matches the @defaultfocusbox insp set in inspector_makepatcher, so the two names must change
    // together.
    object_attr_setsym(box, sym("varname"), sym("insp"));
    return box;
}

// The tabs have a fixed order that callers index by number: 0 Basic, 1 the owner's common tab, 2
// Recent, 3 the one named by jinspector_alltabname. Another tab in front would shift remembered
// tab indexes. With a null line pointer no line is made.
t_object *inspector_maketab(t_object *owner, t_object *patcher, t_object *inspector, t_object **line,
                            const char *extra, double tabheight)
{
    double width = 0, height = 0;
    inspector_windowsize(patcher, &width, &height);
    // The line straddles the lower edge of the tab bar: with a tabheight of 24 it covers 23 to 25.
    if (line) {
        *line = newobject_sprintf(patcher, "@vylclass sorn.line @patching_rect 0. %.2f %.2f 2.", tabheight - 1, width);
        if (*line)
            jcolor_linkcolor(*line, sym("toolbar_disabled_active"), sym("linecolor"));
    }
    auto *common = owner ? static_cast<t_symbol *>(object_method(owner, sym("getcommontabname"))) : nullptr;
    std::string tabs = text_word(gensym_tr("Basic")->s_name);
    // Each name is quoted by itself, so a translation of two words stays one tab.
    for (t_symbol *name : {common ? common : gensym_tr("Layout"), gensym_tr("Recent"), jinspector_alltabname()})
        tabs += " " + text_word(name->s_name);
    const std::string font = system_font();
    const std::string annotation_name = text_word(gensym_tr("View Selector")->s_name);
    const std::string annotation = text_word(gensym_tr("Use this tab to filter the attributes you are viewing")->s_name);
    t_object *tab = newobject_sprintf(patcher,
                                      "@vylclass tab\t\t\t\t\t\t\t  @patching_rect 0. 0. %.6f %.6f\t\t\t\t\t\t\t  "
                                      "@fontsize 11.6\t\t\t\t\t\t\t  @fontname %s @fontface bold\t\t\t\t\t\t\t  "
                                      "@tabs %s @mode 1\t\t\t\t\t\t\t  @valign 1 @segmented 1\t\t\t\t\t\t\t  "
                                      "@colorselectedtext 1\t\t\t\t\t\t\t  @annotation_name %s\t\t\t\t\t\t\t  "
                                      "@annotation %s\t\t\t\t\t\t\t  %s",
                                      width, tabheight, font.c_str(), tabs.c_str(), annotation_name.c_str(),
                                      annotation.c_str(), extra ? extra : "");
    if (!tab)
        return nullptr;
    jcolor_linkcolor(tab, sym("toolbar_enabled_off"), sym("tabcolor"));
    jcolor_linkcolor(tab, sym("inspector_tab"), sym("htabcolor"));
    if (inspector)
        object_method(tab, sym("setdragcallback"), reinterpret_cast<void *>(&jinspector_tabdrag), inspector);
    return tab;
}

void inspector_resized(t_object *patcher, t_object *inspector, t_object *tabs, t_object *line, double tabheight)
{
    double width = 0, height = 0;
    if (!inspector_windowsize(patcher, &width, &height))
        return;
    set_rect(tabs, 0, 0, width, tabheight);
    set_rect(line, 0, tabheight - 1, width, 2);
    set_rect(inspector, 0, tabheight, width, height - tabheight);
}

// An index outside the tabs, negative ones included, gives past; with no tab box, or one without
// tabs, the answer is the empty symbol instead. With four tabs, index 3 gives the last name and 4
// gives past.
t_symbol *inspector_tabname(t_object *tabs, long index, t_symbol *past)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!tabs || object_attr_getvalueof(tabs, sym("tabs"), &count, &atoms) != KERNEL_ERR_NONE || count == 0) {
        sysmem_freeptr(atoms);
        return sym("");
    }
    t_symbol *name = index >= 0 && index < count ? atom_getsym(atoms + index) : past;
    sysmem_freeptr(atoms);
    return name;
}

void inspector_tabfont(t_object *tabs)
{
    if (tabs)
        object_attr_setsym(tabs, sym("fontname"), systemfontsym());
}

// A negative enabled means the command is not ours, and handled stays untouched. 0 still counts as
// handled, as a disabled command. A negative checked leaves the check mark alone.
long inspector_answercommand(t_symbol *command, long enabled, long checked, t_atom_long *handled)
{
    if (enabled < 0)
        return 0;
    if (handled)
        *handled = 1;
    if (checked >= 0)
        jmenu_command_setstate(command, checked);
    return enabled;
}
