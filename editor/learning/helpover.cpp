/*
 * Hover help for code-generation operators (see vyl/internal/helpover.h):
 * the controller builds a small patcher of a bubble, a markup text and an
 * "i" button, shows it in a popup holder below the operator's box, and on
 * the link or the button asks the application for the operator document
 * of the patcher's domain.  It goes when its popup hides, its document
 * opens, or its box or patcher is freed.
 */
#include "vyl/internal/helpover.h"

#include <expat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jpatcher.h"
#include "vyl/locatefile.h"
#include "vyl/patcherview.h"
#include "vyl/refpage.h"
#include "vyl/typedcall.h"
#include "vyl/xml.h"

namespace {

struct t_helpover {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *box;
    t_object *ownerview;
    t_symbol *name;
    t_symbol *helpname;
    t_symbol *classnamespace;
    t_symbol *domain;
    t_object *markup;
    t_object *button;
    std::string *description;
};

struct t_helpoverui {
    t_jbox box;
};

t_class *s_class = nullptr;
t_class *s_ui_class = nullptr;
constexpr double k_width = 200;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* ---- Names ---- */

const char *operator_document(t_symbol *domain)
{
    if (domain == sym("qiv"))
        return "zyv_vorlem_operators.vylvig.xml";
    if (domain == sym("dsp"))
        return "zyv~_operators.vylvig.xml";
    return "zyv_common_operators.vylvig.xml";
}

/* The operator's help patcher, opened, or null when there is none. */
t_object *open_help_patcher(t_symbol *classnamespace, t_symbol *name)
{
    char file[2048];
    std::snprintf(file, sizeof file, "%s-%s.vylhelp", classnamespace->s_name,
                  map_objectname_to_filename(name)->s_name);
    t_pathid path = 0;
    t_fourcc type = 0;
    char found[MAX_PATH_CHARS];
    std::snprintf(found, sizeof found, "%s", file);
    const auto load = refpage_hooks().nameload;
    if (!load || locatefile_extended(found, &path, &type, nullptr, 0) != 0)
        return nullptr;
    t_atom placeholders[10]; // "#0" to "#9", as a file opened by name gets
    for (int k = 0; k < 10; ++k)
        atom_setsym(placeholders + k, gensym(("#" + std::to_string(k)).c_str()));
    return load(found, 10, placeholders, 1);
}

t_symbol *help_name_of(t_object *object)
{
    method answer = object ? zgetfn(object, sym("helpname")) : nullptr;
    if (!answer)
        return sym("");
    char name[256] = "";
    answer(object, name);
    name[sizeof name - 1] = 0;
    return sym(name);
}

/* ---- The markup text ---- */

/* The texts of the description's nodes joined with blanks, or the
   description itself when it is no well-formed markup. */
std::string without_tags(const std::string &description)
{
    struct Texts {
        std::vector<std::string> nodes;
        std::string current;
        void end_node()
        {
            if (!current.empty())
                nodes.push_back(current);
            current.clear();
        }
    } texts;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return description;
    XML_SetUserData(parser, &texts);
    XML_SetElementHandler(
        parser, [](void *d, const XML_Char *, const XML_Char **) { static_cast<Texts *>(d)->end_node(); },
        [](void *d, const XML_Char *) { static_cast<Texts *>(d)->end_node(); });
    XML_SetCharacterDataHandler(parser, [](void *d, const XML_Char *s, int n) {
        static_cast<Texts *>(d)->current.append(s, size_t(n));
    });
    const std::string wrapped = "<desc>" + description + "</desc>";
    const bool parsed = XML_Parse(parser, wrapped.data(), int(wrapped.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed)
        return description;
    std::string joined;
    for (const std::string &node : texts.nodes)
        joined += (joined.empty() ? "" : " ") + node;
    return joined;
}

std::string escaped(const std::string &text)
{
    long length = long(text.size());
    char *converted = xmltree_convert_entities(text.c_str(), &length);
    if (!converted)
        return text;
    std::string out(converted, size_t(length));
    sysmem_freeptr(converted);
    return out;
}

} // namespace

std::string vyl::learning::helpover_markup(t_symbol *name, const std::string &description)
{
    char text[4096];
    std::snprintf(text, sizeof text, "<a href=\"doc\" title=\"%s\">%s</a><br /><br />%s<br />",
                  str_tr("Open Operator Documentation"), escaped(name->s_name).c_str(),
                  escaped(without_tags(description)).c_str());
    return text;
}

/* The description's lines in the system font at 11 points, at least two,
   and one more, by the height of a line, plus the bubble's 32. */
double vyl::learning::helpover_height(const std::string &description)
{
    t_jfont *font = jfont_create(systemfontname()->s_name, JGRAPHICS_FONT_SLANT_NORMAL,
                                 JGRAPHICS_FONT_WEIGHT_NORMAL, 11);
    t_jtextlayout *layout = jtextlayout_create();
    jtextlayout_set(layout, description.c_str(), font, 0, 0, 184, 1000, t_jgraphics_text_justification(9),
                    t_jgraphics_textlayout_flags(0));
    double width = 0, height = 0, line = 0;
    long lines = 0;
    jtextlayout_measuretext(layout, 0, -1, 1, &width, &height, &lines);
    jfont_text_measure(font, "foo", &width, &line);
    jtextlayout_destroy(layout);
    jfont_destroy(font);
    if (lines < 2)
        lines = 2;
    const double total = std::round(double(lines + 1) * line) + 32;
    cpost("helpover height %.2f\n", total);
    return total;
}

namespace {

/* ---- The popup ---- */

void make_popup(t_helpover *x)
{
    t_dictionary *d = dictionary_sprintf("@defrect 0 0 1000 1000 @bgcolor 1. 1. 1. 0. @presentation 0 "
                                         "@boxfadetime 0 @noedit 1 @toolbarid \"\"");
    x->patcher = jpatcher_new_panel(d, 0);
    object_free(d);
    if (!x->patcher)
        return;
    const double height = vyl::learning::helpover_height(*x->description);
    newobject_sprintf(x->patcher, "@vylclass helpoverui @patching_rect %.2f %.2f %.2f %.2f", 0.0, 0.0, k_width,
                      height);
    x->markup = newobject_sprintf(x->patcher,
                                  "@vylclass markup @patching_rect %.2f %.2f %.2f %.2f @border 8 @fontname %s "
                                  "@fontsize 11",
                                  0.0, 16.0, k_width, height - 16, systemfontname()->s_name);
    if (x->markup) {
        jbox_bringtofront(reinterpret_cast<t_jbox *>(x->markup));
        t_atom text;
        atom_setsym(&text, sym(vyl::learning::helpover_markup(x->name, *x->description).c_str()));
        object_method_typed(x->markup, sym("prepend2"), 1, &text, nullptr);
        object_attr_setobj(x->markup, sym("listener"), &x->ob);
        object_attr_setsym(x->markup, sym("listenermessage"), sym("linkaction"));
        object_attr_setparse(x->markup, sym("textcolor"), "1. 1. 1. 1.");
        object_attr_setparse(x->markup, sym("linkcolor"), ".43 .82 1. 1.");
        object_attr_setlong(x->markup, sym("linkunderline"), 0);
        object_attr_setlong(x->markup, sym("linkbold"), 1);
    }
    x->button = newobject_sprintf(x->patcher,
                                  "@vylclass sorn.button @patching_rect %.2f %.2f %.2f %.2f @hint \"%s\" "
                                  "@activebgcolor .62 .66 .74 1.",
                                  182.0, 20.0, 13.0, 13.0, str_tr("Open Zyv Documentation"));
    t_object *label = newobject_sprintf(x->patcher,
                                        "@vylclass comment @patching_rect %.2f %.2f %.2f %.2f "
                                        "@fontname \"Times New Roman bold italic\" @fontsize 10 "
                                        "@textcolor 1. 1. 1. 1. @text i",
                                        183.0, 18.0, 13.0, 13.0);
    for (t_object *front : {x->button, label})
        if (front)
            jbox_bringtofront(reinterpret_cast<t_jbox *>(front));
    if (x->button)
        object_attach_byptr_register(x, x->button, sym("box"));
    object_attach_byptr_register(x, x->patcher, sym("nobox"));
}

void free_later(t_helpover *x)
{
    defer_low(x, as_method(+[](t_object *o, t_symbol *, short, t_atom *) { object_free(o); }), nullptr, 0, nullptr);
}

/* ---- Messages ---- */

void helpover_vis(t_helpover *x)
{
    if (!x->patcher || x->view || !x->box || !x->ownerview)
        return;
    t_dictionary *d = dictionary_sprintf("@autodismiss 1 @followownerview 1 @borderthickness 0. "
                                         "@bordercornersize 2. @candragbackground 0");
    if (!d)
        return;
    dictionary_appendobject_flags(d, sym("ownerview"), x->ownerview, OBJ_FLAG_REF); // the settings must not free it
    t_rect box = {0, 0, 0, 0}, popup = {0, 0, 0, 0};
    jbox_get_rect_for_view(x->box, x->ownerview, &box);
    jpatcher_get_defrect(x->patcher, &popup);
    double left = 0, top = 0;
    patcherview_canvas_to_screen(x->ownerview, box.x + box.width / 2 - k_width / 2, box.y + box.height + 4, &left,
                                 &top);
    t_atom origin[2];
    atom_setfloat(origin, left);
    atom_setfloat(origin + 1, top);
    object_method_typed(x->patcher, sym("setorigin"), 2, origin, nullptr);
    t_atom args[3];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym("jpopupholder"));
    atom_setobj(args + 2, d);
    x->view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 3, args));
    object_free(d);
    if (!x->view)
        return;
    object_attr_setobj(x->view, sym("owner"), &x->ob);
    object_attr_setchar(x->view, sym("visible"), 1);
}

long helpover_isvisible(t_helpover *x)
{
    return x->view && object_attr_getchar(x->view, sym("visible")) ? 1 : 0;
}

void helpover_patcherview_invis(t_helpover *x)
{
    free_later(x);
}

/* The link or the button: the domain's operator document, at the
   operator's entry when it has a help name. */
void open_documentation(t_helpover *x)
{
    free_later(x);
    t_object *app = sym("vyl")->s_thing;
    if (!app)
        return;
    t_atom args[3];
    atom_setsym(args, sym(operator_document(x->domain)));
    short count = 1;
    if (x->helpname && x->helpname->s_name[0]) {
        atom_setsym(args + 1, sym(""));
        atom_setsym(args + 2, x->helpname);
        count = 3;
    }
    defer_low(app, as_method(+[](t_object *o, t_symbol *, short argc, t_atom *argv) {
                  object_method_typed(o, gensym("showdoc"), argc, argv, nullptr);
              }),
              nullptr, count, args);
}

void helpover_linkaction(t_helpover *x)
{
    open_documentation(x);
}

void helpover_notify(t_helpover *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (sender == x->box && msg == sym("free")) {
        x->box = nullptr;
        object_free(x);
    } else if (sender == x->patcher && msg == sym("free")) {
        object_detach_byptr(x, x->patcher);
        if (x->button)
            object_detach_byptr(x, x->button);
        x->patcher = x->button = x->markup = nullptr;
        object_free(x);
    } else if (sender == x->button && msg == sym("modified")) {
        open_documentation(x);
    }
}

void helpover_free(t_helpover *x)
{
    if (x->box)
        object_detach_byptr(x, x->box);
    if (x->button)
        object_detach_byptr(x, x->button);
    if (t_object *patcher = x->patcher) {
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
    delete x->description;
}

void *helpover_new(t_object *ownerview, t_symbol *classnamespace, t_object *box, t_symbol *name,
                   const char *description)
{
    if (!box || !name)
        return nullptr;
    if (!classnamespace)
        classnamespace = sym("");
    t_dictionary *info = object_refpage_get_class_info_fromclassname_ex(classnamespace, name);
    t_symbol *domain = info ? zyv_class_info_get_domain(info) : sym("");
    if (t_object *help = open_help_patcher(classnamespace, name))
        return help;
    auto *x = static_cast<t_helpover *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->ownerview = ownerview;
    x->box = box;
    x->name = name;
    x->classnamespace = classnamespace;
    x->domain = domain->s_name[0] ? domain : sym("common");
    x->helpname = help_name_of(jbox_get_object(box));
    x->description = new std::string(description ? description : "");
    object_attach_byptr_register(x, box, sym("box"));
    make_popup(x);
    return x;
}

/* ---- The bubble ---- */

void helpoverui_paint(t_helpoverui *x, t_object *view)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    t_jgraphics *g = static_cast<t_jgraphics *>(patcherview_get_jgraphics(view));
    if (!g)
        return;
    jgraphics_bubble(g, 0, 16, r.width, r.height - 16, 7, r.width / 2, 0, JGRAPHICS_BUBBLE_SIDE_TOP, 0.5, 16);
    t_jpattern *fill = jgraphics_pattern_create_linear(0, 0, 0, r.height);
    for (const auto &[at, grey] : {std::pair{0.0, 0.42}, {0.5, 0.36}, {0.65, 0.26}, {1.0, 0.16}})
        jgraphics_pattern_add_color_stop_rgba(fill, at, grey, grey, grey, 1);
    jgraphics_set_source(g, fill);
    jgraphics_fill_preserve(g);
    jgraphics_pattern_destroy(fill);
    jgraphics_set_source_rgba(g, 0.25, 0.25, 0.25, 1);
    jgraphics_stroke(g);
}

void *helpoverui_new(t_symbol *, long argc, t_atom *argv)
{
    if (!object_dictionaryarg(argc, argv))
        return nullptr;
    auto *x = static_cast<t_helpoverui *>(object_alloc(s_ui_class));
    if (x && jbox_new(&x->box, 558, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    if (x) {
        x->box.b_firstin = &x->box.b_ob;
        jbox_ready(&x->box);
    }
    return x;
}

} // namespace

t_symbol *map_objectname_to_filename(t_symbol *name)
{
    static const char *const names[][2] = {{"+", "plus"}, {"-", "minus"}, {"*", "times"}, {"/", "div"},
                                           {"%", "mod"},  {">", "gt"},    {"<", "lt"},    {"==", "eq"},
                                           {"!=", "noteq"}, {"<=", "lte"}, {">=", "gte"}};
    for (const auto &entry : names)
        if (name && std::strcmp(name->s_name, entry[0]) == 0)
            return gensym(entry[1]);
    return name ? name : gensym("");
}

t_symbol *zyv_class_info_get_domain(t_dictionary *info)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (info && dictionary_getatoms(info, gensym("module"), &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
        atom_gettype(atoms) == ATOMTYPE_SYM)
        return atom_getsym(atoms);
    return gensym("");
}

void helpover_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("helpover", as_method(helpover_new), as_method(helpover_free), sizeof(t_helpover),
                           nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(helpover_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(helpover_patcherview_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(helpover_isvisible), "isvisible", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(helpover_linkaction), "linkaction", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(helpover_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;

    t_class *ui = class_new("helpoverui", as_method(helpoverui_new), as_method(jbox_free), sizeof(t_helpoverui),
                            nullptr, ATOMTYPE_GIMME, 0);
    ui->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(ui, 4);
    class_addmethod(ui, as_method(helpoverui_paint), "paint", ATOMTYPE_CANT, 0);
    class_register(sym("box"), ui);
    s_ui_class = ui;
}
