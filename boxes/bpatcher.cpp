/*
 * The "bpatcher" box: it shows a patcher inside its rectangle and makes it
 * part of the enclosing patcher (the shown patcher's inlet and outlet
 * boxes are the box's inlets and outlets).  The patcher comes from a file
 * found by name along the search path, with arguments, or is embedded:
 * stored in the box's dictionary.  Every exchange of the shown patcher
 * tells the views to make the box's contained views again and keeps the
 * box's cords.  Embedded boxes wait on the "#BP" stack for their "pop";
 * a freed box leaves the stack, so no entry outlives its box.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "jbox_internal.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jbpatcher.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/attr_dictionary.h"
#include "vyl/atomarray.h"
#include "vyl/binbuf.h"
#include "vyl/jpatcher_error.h"
#include "vyl/locatefile.h"
#include "vyl/path_names.h"
#include "vyl/box_transform.h"
#include "vyl/jdrag.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/recent.h"

namespace {

constexpr long k_maxargs = 256;
constexpr t_atom_long k_box_flags = 0x20042;

struct t_jbpatcher {
    t_jbox box;
    t_symbol *name;
    t_object *patcher;
    long argc;
    t_atom argv[k_maxargs];
    t_object *stacklink;
    long notify_on;
    t_jrgba bgcolor;
    short fromfile;
    short path;
    char embed;
    char haspatcher;
    t_fourcc filetype;
    t_object *wrapper;
    char extract;
};

t_class *s_class = nullptr;
t_jbpatcher_hooks s_hooks = {};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_symbol *none()
{
    static t_symbol *const s = gensym("<none>");
    return s;
}

t_symbol *stack_symbol()
{
    static t_symbol *const s = gensym("#BP");
    return s;
}

bool names_nothing(t_symbol *name)
{
    return !name || name == _sym_(nothing) || name == none();
}

/* Tells the box's clients and the views of its patcher. */
void tell(t_jbpatcher *x, const char *event)
{
    object_notify(x, sym(event), nullptr);
    jpatcher_boxnotify(x->box.b_patcher, &x->box.b_ob, sym(event));
}

/* ---- The "#BP" stack ---- */

void push(t_jbpatcher *x)
{
    x->stacklink = stack_symbol()->s_thing;
    stack_symbol()->s_thing = &x->box.b_ob;
}

void unlink_from_stack(t_jbpatcher *x)
{
    t_object **slot = &stack_symbol()->s_thing;
    while (*slot && *slot != &x->box.b_ob)
        slot = &reinterpret_cast<t_jbpatcher *>(*slot)->stacklink;
    if (*slot)
        *slot = x->stacklink;
    x->stacklink = nullptr;
}

/* ---- Showing a patcher ---- */

/* An extracted patcher was cut loose from its wrapper's box, so freeing
   the wrapper alone would leave it behind: both go. */
void free_shown(t_jbpatcher *x, t_object *keep)
{
    t_object *shown = x->patcher;
    t_object *wrapper = x->wrapper;
    x->patcher = x->wrapper = nullptr;
    x->box.b_firstin = nullptr;
    x->box.b_ob.o_inlet = nullptr;
    x->box.b_ob.o_outlet = nullptr;
    if (shown && shown != keep)
        object_free(shown);
    if (wrapper && wrapper != keep)
        object_free(wrapper);
}

/* Inlets and outlets are the shown patcher's: the box's cached slots and
   its cords follow them. */
void refresh_io(t_jbpatcher *x)
{
    jbox_io(&x->box);
    jpatcher_boxnotify(x->box.b_patcher, &x->box.b_ob, sym("inletoutlet"));
}

void show_patcher(t_jbpatcher *x, t_object *patcher)
{
    long nlines = 0;
    t_atom *lines = nullptr;
    if (x->patcher) {
        jpatcher_baglines(x->box.b_patcher, &x->box.b_ob, &nlines, &lines);
        tell(x, "freecontainedview");
        free_shown(x, patcher);
    }
    if (x->extract)
        patcher = jbpatcher_extract(&x->box.b_ob, patcher);
    x->patcher = patcher;
    x->box.b_firstin = patcher;
    x->box.b_bogus = 0;
    x->haspatcher = 1;
    if (zgetfn(patcher, _sym_(imbed)))
        object_method(patcher, _sym_(imbed), x);
    if (x->embed)
        object_attr_setsym(patcher, _sym_(name), sym("bpatcher"));
    refresh_io(x);
    tell(x, "rebuildcontainedview");
    x->fromfile = x->embed ? 0 : 1;
    if (!x->embed && zgetfn(patcher, sym("setclass")))
        object_method(patcher, sym("setclass"));
    if (!names_nothing(x->name) && zgetfn(patcher, sym("filename")))
        object_method(patcher, sym("filename"), x->name->s_name,
                      reinterpret_cast<void *>(t_atom_long(x->embed ? 0 : x->path)));
    if (lines) {
        jpatcher_restorelines(x->box.b_patcher, nlines, lines);
        for (long k = 0; k < nlines; ++k)
            if (auto *d = static_cast<t_object *>(atom_getobj(lines + k)))
                object_free(d);
        sysmem_freeptr(lines);
    }
}

void show_nothing(t_jbpatcher *x, t_object *object)
{
    if (object)
        object_error(&x->box.b_ob, "%s", str_tr("what was loaded is not a patcher!"));
    if (x->patcher) {
        tell(x, "freecontainedview");
        free_shown(x, nullptr);
        refresh_io(x);
    }
    x->box.b_bogus = 1;
    x->haspatcher = 0;
}

/* ---- Loading ---- */

/* The arguments padded for evaluation: "$0" a new number, then up to nine. */
short padded_args(t_jbpatcher *x, t_atom *padded)
{
    long argc = x->argc;
    if (argc == 1 && atom_gettype(x->argv) == ATOMTYPE_SYM && atom_getsym(x->argv) == _sym_(nothing))
        argc = 0;
    short count = 0;
    argpad(static_cast<short>(argc), x->argv, &count, padded);
    return count;
}

/* Binds "#P" to the enclosing patcher and "#B" to the box for one load. */
class Binding {
public:
    explicit Binding(t_jbpatcher *x) : m_p(_sym_(pound_P)->s_thing), m_b(_sym_(pound_B)->s_thing)
    {
        _sym_(pound_P)->s_thing = x->box.b_patcher;
        _sym_(pound_B)->s_thing = &x->box.b_ob;
    }
    ~Binding()
    {
        _sym_(pound_P)->s_thing = m_p;
        _sym_(pound_B)->s_thing = m_b;
    }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

private:
    t_object *m_p, *m_b;
};

t_object *load(t_jbpatcher *x, char *name, short path, t_fourcc type)
{
    static std::vector<std::string> tagged;
    std::string bare(name);
    if (size_t dot = bare.rfind('.'); dot != std::string::npos)
        bare.resize(dot);
    if (std::find(tagged.begin(), tagged.end(), bare) == tagged.end()) {
        tagged.push_back(bare);
        vyldb_tag(bare.c_str(), "patcher", sym("bpatcher"));
    }
    if (!s_hooks.load)
        return nullptr;
    t_atom padded[BINBUF_PADDED_ARGS];
    short count = padded_args(x, padded);
    char copy[512];
    std::strncpy(copy, name, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    Binding bound(x);
    return s_hooks.load(copy, path, long(type), count, padded);
}

short patcher_types(t_fourcc *types)
{
    short count = 0;
    if (s_hooks.patcher_types)
        s_hooks.patcher_types(types, &count);
    return count;
}

/* Finds the file; an older format with a ".vylpat" of the same name
   beside it gives way to that file. */
bool locate(char *name, short *path, t_fourcc *type)
{
    t_fourcc types[32] = {};
    short ntypes = patcher_types(types);
    t_pathid found = 0;
    if (locatefile_extended(name, &found, type, types, ntypes) != 0) {
        char *dot = std::strrchr(name, '.');
        bool suffix = false;
        for (short k = 0; dot && k < 3 && k < ntypes; ++k)
            suffix = suffix || std::strcmp(dot, ".vylpat") == 0 || std::strcmp(dot, ".patcher") == 0 ||
                     std::strcmp(dot, ".vylhelp") == 0;
        if (!suffix)
            return false;
        *dot = '\0';
        if (locatefile_extended(name, &found, type, types, ntypes) != 0)
            return false;
    }
    *path = static_cast<short>(found);
    if (*type != vyl_fourcc("JSON") && *type != vyl_fourcc("avyd")) {
        std::string newer(name);
        if (size_t dot = newer.rfind('.'); dot != std::string::npos)
            newer.resize(dot);
        newer += ".vylpat";
        t_path_fileinfo info = {};
        if (path_fileinfo(newer.c_str(), found, &info) == 0) {
            std::strncpy(name, newer.c_str(), 511);
            name[511] = '\0';
            *type = vyl_fourcc("JSON");
        }
    }
    return true;
}

void suspend_loadbangs()
{
    if (s_hooks.loadbang_suspend)
        s_hooks.loadbang_suspend();
}

void resume_loadbangs()
{
    if (s_hooks.loadbang_resume)
        s_hooks.loadbang_resume();
}

/* Posts the translated message with the file name put in. */
void report(t_jbpatcher *x, bool warning, const char *format, const char *name)
{
    char text[1024];
    snprintf_tr(text, sizeof text, format, name);
    if (warning)
        object_warn(&x->box.b_ob, "%s", text);
    else
        object_error(&x->box.b_ob, "%s", text);
}

long outside_search_path(t_jbpatcher *x, char *name, short path)
{
    if (jpatcher_get_path(x->box.b_patcher) == path)
        return 0;
    t_fourcc types[32] = {};
    short ntypes = patcher_types(types);
    char copy[512];
    std::strncpy(copy, name, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    t_pathid found = 0;
    t_fourcc type = 0;
    return locatefile_extended(copy, &found, &type, types, ntypes) != 0;
}

/* Inside an open edit, the contents shown now go into its undo list, so
   undoing the exchange brings them back. */
void save_contents_for_undo(t_jbpatcher *x)
{
    t_object *controller = x->box.b_patcher ? jpatcher_get_controller(x->box.b_patcher) : nullptr;
    if (!controller || !jpatchercontroller_insidetransaction(controller))
        return;
    t_atom box;
    atom_setobj(&box, &x->box.b_ob);
    jpatchercontroller_saveattr(controller, 0, 1, &box, sym("patcherdictionary"));
}

/* The first embedded bpatcher among the loaded patcher's boxes. */
t_jbpatcher *first_embedded(t_object *patcher)
{
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (object_class(b) == s_class && reinterpret_cast<t_jbpatcher *>(b)->embed &&
            reinterpret_cast<t_jbpatcher *>(b)->patcher)
            return reinterpret_cast<t_jbpatcher *>(b);
    return nullptr;
}

/* Takes the width and height of the inner box's rectangle, keeping the
   position. */
void take_size(t_object *box, t_object *inner, bool presentation)
{
    t_rect own = {}, theirs = {};
    if (presentation) {
        jbox_get_presentation_rect(inner, &theirs);
        jbox_get_presentation_rect(box, &own);
    } else {
        jbox_get_patching_rect(inner, &theirs);
        jbox_get_patching_rect(box, &own);
    }
    own.width = theirs.width;
    own.height = theirs.height;
    if (presentation)
        jbox_set_presentation_rect(box, &own);
    else
        jbox_set_patching_rect(box, &own);
}

} // namespace

t_object *jbpatcher_extract(t_object *object, t_object *loaded)
{
    auto *x = reinterpret_cast<t_jbpatcher *>(object);
    t_jbpatcher *inner = x && loaded ? first_embedded(loaded) : nullptr;
    if (!inner)
        return loaded;
    take_size(&x->box.b_ob, &inner->box.b_ob, false);
    if (jbox_get_presentation(&inner->box.b_ob))
        take_size(&x->box.b_ob, &inner->box.b_ob, true);
    t_object *shown = inner->patcher;
    tell(inner, "freecontainedview");
    object_method(shown, _sym_(imbed), nullptr);
    inner->patcher = nullptr;
    inner->box.b_firstin = nullptr;
    inner->box.b_ob.o_inlet = nullptr;
    inner->box.b_ob.o_outlet = nullptr;
    inner->box.b_bogus = 1;
    inner->haspatcher = 0;
    x->wrapper = loaded;
    return shown;
}

void jbpatcher_setpatcher(t_object *object, t_object *patcher)
{
    auto *x = reinterpret_cast<t_jbpatcher *>(object);
    if (!x || patcher == x->patcher)
        return;
    if (patcher && object_classname(patcher) == sym("jpatcher"))
        show_patcher(x, patcher);
    else
        show_nothing(x, patcher);
}

void jbpatcher_doreplace(t_object *object, t_symbol *name, long saveundo)
{
    auto *x = reinterpret_cast<t_jbpatcher *>(object);
    if (!x)
        return;
    if (x->patcher && saveundo)
        save_contents_for_undo(x);
    if (names_nothing(name)) {
        x->name = none();
        jbpatcher_setpatcher(object, nullptr);
        return;
    }
    char file[512];
    std::strncpy(file, name->s_name, sizeof file - 1);
    file[sizeof file - 1] = '\0';
    short path = 0;
    t_fourcc type = 0;
    if (!locate(file, &path, &type)) {
        report(x, false, "bpatcher: error loading patcher %s", name->s_name);
        jbpatcher_setpatcher(object, nullptr);
        return;
    }
    suspend_loadbangs();
    t_object *loaded = load(x, file, path, type);
    if (!loaded)
        report(x, false, "bpatcher: error loading patcher %s", name->s_name);
    x->name = gensym(file);
    x->path = path;
    x->filetype = type;
    jbpatcher_setpatcher(object, loaded);
    if (loaded && outside_search_path(x, file, path))
        report(x, true, "%s: patcher is not in the search path", file);
    resume_loadbangs();
}

void jbpatcher_fromdictionary(t_object *object, t_dictionary *d)
{
    auto *x = reinterpret_cast<t_jbpatcher *>(object);
    if (!x)
        return;
    t_dictionary *source = d;
    t_object *inner = nullptr;
    if (d && dictionary_getdictionary(d, _sym_(patcher), &inner) == KERNEL_ERR_NONE && inner)
        source = reinterpret_cast<t_dictionary *>(inner);
    t_dictionary *made = source ? dictionary_clone(source) : dictionary_new();
    t_atom padded[BINBUF_PADDED_ARGS];
    short count = padded_args(x, padded);
    dictionary_deleteentry(made, sym("arguments"));
    dictionary_appendatoms(made, sym("arguments"), count, padded);
    t_atom a;
    atom_setobj(&a, made);
    t_object *patcher = nullptr;
    {
        Binding bound(x);
        patcher = static_cast<t_object *>(object_new_typed(_sym_(nobox), sym("jpatcher"), 1, &a));
    }
    object_free(made);
    jbpatcher_setpatcher(object, patcher);
}

namespace {

/* ---- Attributes ---- */

t_kernel_err set_embed(t_jbpatcher *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    char on = atom_getlong(atoms) ? 1 : 0;
    if (on == x->embed)
        return KERNEL_ERR_NONE;
    x->embed = on;
    object_attr_setdisabled(&x->box.b_ob, _sym_(name), on);
    if (on) {
        if (!x->patcher)
            jbpatcher_fromdictionary(&x->box.b_ob, nullptr);
        // Restoring the workspace: the contents take their windows' records
        // like any subpatcher of the restored patcher.
        if (x->patcher && vylworkspace_inside_restore(vylworkspace_existing(), nullptr))
            object_method(x->patcher, sym("restorefromvylworkspace_initsubpatcher"));
        x->fromfile = 0;
        if (x->patcher) {
            if (zgetfn(x->patcher, sym("clearclass")))
                object_method(x->patcher, sym("clearclass"));
            object_attr_setsym(x->patcher, _sym_(name), sym("bpatcher"));
        }
    } else {
        jbpatcher_doreplace(&x->box.b_ob, x->name, 1);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err get_patcherdictionary(t_jbpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_dictionary *d = dictionary_new();
    if (x->patcher && zgetfn(x->patcher, sym("appendtodictionary")))
        object_method(x->patcher, sym("appendtodictionary"), d);
    return vyl::boxes::answer_object(count, atoms, &d->d_ob);
}

t_kernel_err set_patcherdictionary(t_jbpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_object *d = count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_OBJ
                      ? static_cast<t_object *>(atom_getobj(atoms))
                      : nullptr;
    if (!d || object_classname(d) != _sym_(dictionary))
        return KERNEL_ERR_GENERIC;
    jbpatcher_fromdictionary(&x->box.b_ob, reinterpret_cast<t_dictionary *>(d));
    return KERNEL_ERR_NONE;
}

using vyl::boxes::attr_attr_long;
using vyl::boxes::attr_attr_sym;

void settings(t_class *c, const char *attr, const char *style, const char *label, const char *dflt, long order)
{
    attr_attr_long(c, attr, "save", 1);
    if (style)
        attr_attr_sym(c, attr, "style", style);
    if (label)
        attr_attr_sym(c, attr, "label", label);
    if (dflt)
        class_attr_addattr_parse(c, attr, "default", sym("atom"), 0, dflt);
    if (order)
        attr_attr_long(c, attr, "order", order);
}

#define F(field) static_cast<long>(offsetof(t_jbpatcher, field))

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_new("name", _sym_(symbol), 0, nullptr, nullptr, F(name)));
    settings(c, "name", "patcher", "Patcher File", "<none>", 1);
    attr_attr_long(c, "name", "basic", 1);
    class_addattr(c, attr_offset_array_new("args", sym("atom"), k_maxargs, 0, nullptr, nullptr, F(argc), F(argv)));
    settings(c, "args", "text_large", "Argument(s)", nullptr, 2);
    class_addattr(c, attr_offset_new("embed", sym("char"), 0, nullptr, as_method(set_embed), F(embed)));
    settings(c, "embed", "onoff", "Embed Patcher in Parent", "0", 3);
    attr_attr_long(c, "embed", "basic", 1);
    for (const char *attr : {"name", "args", "embed"})
        attr_attr_sym(c, attr, "category", "Patcher");
    class_addattr(c, attr_offset_array_new("bgcolor", sym("float64"), 4, 0, nullptr, as_method(jgraphics_attr_setrgba),
                                           0, F(bgcolor)));
    settings(c, "bgcolor", "rgba", "Background Color", "1. 1. 1. 1.", 0);
    attr_attr_long(c, "bgcolor", "paint", 1);
    attr_attr_sym(c, "bgcolor", "category", "Color");
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 128. 128.");
    class_addattr(c, attribute_new("patcherdictionary", _sym_(object), 0, as_method(get_patcherdictionary),
                                   as_method(set_patcherdictionary)));
    attr_attr_long(c, "patcherdictionary", "invisible", 1);
    attr_attr_long(c, "patcherdictionary", "answersnew", 1); // each answer is the caller's
    class_addattr(c, attr_offset_new("extract", sym("char"), 0, nullptr, nullptr, F(extract)));
    settings(c, "extract", nullptr, nullptr, "0", 0);
    attr_attr_long(c, "extract", "invisible", 1);
}

#undef F

/* ---- Making and freeing ---- */

/* The second word of the box text, unquoted, unless it begins with "@". */
t_symbol *name_from_boxtext(t_dictionary *d)
{
    const char *text = nullptr;
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, sym("boxtext"), &s) == KERNEL_ERR_NONE && s)
        text = s->s_name;
    if (!text && dictionary_getstring(d, sym("boxtext"), &text) != KERNEL_ERR_NONE)
        return nullptr;
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inword = false;
    for (const char *p = text; p && *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            inword = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inword)
                words.push_back(word);
            word.clear();
            inword = false;
        } else {
            word += *p;
            inword = true;
        }
    }
    if (inword)
        words.push_back(word);
    if (words.size() < 2 || words[1].empty() || words[1][0] == '@')
        return nullptr;
    return gensym(words[1].c_str());
}

void *jbpatcher_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    t_object *enclosing = nullptr;
    if (!d || dictionary_getobject(d, _sym_(pound_P), &enclosing) != KERNEL_ERR_NONE || !enclosing)
        return nullptr;
    auto *x = static_cast<t_jbpatcher *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->argc = 0;
    x->stacklink = nullptr;
    x->fromfile = 0;
    x->path = jpatcher_get_path(enclosing);
    t_symbol *candidate = name_from_boxtext(d);
    x->name = none();
    x->bgcolor = {1, 1, 1, 1};
    x->patcher = x->wrapper = nullptr;
    if (jbox_new(&x->box, k_box_flags, argc, argv) != KERNEL_ERR_NONE)
        return x;
    x->box.b_bogus = 1;
    jbox_init_jboxview(&x->box.b_ob);
    object_attr_setlong(&x->box.b_ob, sym("viewvisibility"), 1);
    jboxview_enable_containedviewattrs(&x->box.b_ob, 1);
    x->box.b_useimagebuffer = 0;
    t_atom_long extract = 0;
    dictionary_getlong(d, sym("extract"), &extract);
    x->extract = extract ? 1 : 0;
    x->notify_on = 0;
    attr_dictionary_process(x, d);
    if (candidate && x->name == none())
        x->name = candidate;
    x->notify_on = 1;
    t_object *inner = nullptr;
    {
        t_object *previous = _sym_(pound_B)->s_thing;
        _sym_(pound_B)->s_thing = &x->box.b_ob;
        if (dictionary_getdictionary(d, _sym_(patcher), &inner) == KERNEL_ERR_NONE && inner)
            jbpatcher_fromdictionary(&x->box.b_ob, d);
        else if (!names_nothing(x->name))
            jbpatcher_doreplace(&x->box.b_ob, x->name, 0);
        _sym_(pound_B)->s_thing = previous;
    }
    jbox_ready(&x->box);
    if (x->embed) {
        push(x);
        x->fromfile = 0;
    }
    return x;
}

void jbpatcher_free(t_jbpatcher *x)
{
    unlink_from_stack(x);
    if (x->patcher) {
        tell(x, "freecontainedview");
        free_shown(x, nullptr);
        x->haspatcher = 0;
    }
    jbox_free(&x->box);
    x->box.b_ob.o_inlet = nullptr;
    x->box.b_ob.o_outlet = nullptr;
}

/* ---- Messages ---- */

void jbpatcher_pop(t_jbpatcher *x, t_atom_long)
{
    if (t_object *newest = static_cast<t_object *>(newest_object()))
        jbpatcher_setpatcher(&x->box.b_ob, newest);
    if (stack_symbol()->s_thing == &x->box.b_ob) {
        stack_symbol()->s_thing = x->stacklink;
        x->stacklink = nullptr;
    }
}

void jbpatcher_jsave(t_jbpatcher *x, t_dictionary *d)
{
    if (!x->embed || !x->patcher || !d)
        return;
    t_dictionary *own = dictionary_new();
    object_method(x->patcher, sym("appendtodictionary"), own);
    dictionary_appenddictionary(d, _sym_(patcher), &own->d_ob);
}

void jbpatcher_replace(t_jbpatcher *x, t_symbol *name)
{
    jbpatcher_doreplace(&x->box.b_ob, name, 0);
}

t_atom_long answer_one(t_jbpatcher *)
{
    return 1;
}

t_object *jbpatcher_getboxview(t_jbpatcher *x)
{
    if (!x->patcher)
        return nullptr;
    t_atom args[2];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, _sym_(nothing));
    return static_cast<t_object *>(object_new_typed(_sym_(nobox), sym("patcherview"), 2, args));
}

const char *jbpatcher_pname(t_jbpatcher *x)
{
    return names_nothing(x->name) ? "bpatcher" : x->name->s_name;
}

t_object *jbpatcher_dragtarget(t_jbpatcher *x, t_atom_long locked)
{
    return locked && x->patcher ? x->patcher : &x->box.b_ob;
}

long jbpatcher_hittest(t_jbpatcher *x, t_object *, t_pt)
{
    if (x->patcher)
        return 1;
    return object_attr_getlong(&x->box.b_ob, sym("clickthrough")) ? 0 : 1;
}

void jbpatcher_getmenuclassname(t_jbpatcher *x, t_symbol **out)
{
    if (out)
        *out = object_classname(x);
}

/* The old box line's numbers: x y width height, the offset, then a name
   and a flags number (border, embed, no scrolling), then the arguments. */
t_atom_long jbpatcher_stdargs(t_jbpatcher *, t_dictionary *d, t_symbol *, long argc, t_atom *argv)
{
    if (!d || argc < 6 || !argv)
        return -1;
    t_atom rect[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(rect + k, atom_getfloat(argv + k));
    dictionary_appendatoms(d, _sym_(patching_rect), 4, rect);
    t_atom offset[2];
    atom_setfloat(offset, atom_getfloat(argv + 4));
    atom_setfloat(offset + 1, atom_getfloat(argv + 5));
    dictionary_appendatoms(d, sym("offset"), 2, offset);
    long next = 6;
    if (next < argc && atom_gettype(argv + next) == ATOMTYPE_SYM)
        dictionary_appendsym(d, _sym_(name), atom_getsym(argv + next++));
    if (next < argc && atom_gettype(argv + next) == ATOMTYPE_LONG) {
        t_atom_long flags = atom_getlong(argv + next++);
        dictionary_appendlong(d, sym("border"), flags & 1 ? 1 : 0);
        dictionary_appendlong(d, sym("embed"), flags & 2 ? 1 : 0);
        dictionary_appendlong(d, sym("noscroll"), flags & 4 ? 1 : 0);
    }
    if (next < argc)
        dictionary_appendatoms(d, sym("args"), argc - next, argv + next);
    return 0;
}

bool abstraction_edited(t_jbpatcher *x)
{
    return x->patcher && object_attr_getlong(x->patcher, sym("editedabstraction"));
}

void jbpatcher_notify(t_jbpatcher *x, t_symbol *s, t_symbol *msg, t_object *sender, void *data)
{
    if (!x->notify_on)
        return;
    if (sender == &x->box.b_ob && msg == _sym_(attr_modified)) {
        auto *attr = static_cast<t_object *>(data);
        t_symbol *name = attr ? static_cast<t_symbol *>(object_method(attr, _sym_(getname))) : nullptr;
        if (name == sym("viewvisibility"))
            return;
        if (name == _sym_(name)) {
            jbpatcher_doreplace(&x->box.b_ob, x->name, x->embed || abstraction_edited(x));
        } else if (name == sym("args")) {
            if (x->embed || abstraction_edited(x))
                object_error_obtrusive(&x->box.b_ob, "%s", str_tr("args will be updated when patcher is reloaded"));
            else
                jbpatcher_doreplace(&x->box.b_ob, x->name, 0);
        } else if (name == sym("bgcolor")) {
            object_attr_touch(&x->box.b_ob, sym("bgmode"));
        }
    }
    jbox_notify(&x->box, s, msg, sender, data);
}

/* ---- Opening, reloading, dragging and the context menu ---- */

t_object *new_window_view(t_object *patcher)
{
    t_atom a;
    atom_setobj(&a, patcher);
    auto *view = static_cast<t_object *>(object_new_typed(_sym_(nobox), sym("patcherview"), 1, &a));
    if (view)
        object_method(view, _sym_(vis));
    return view;
}

void jbpatcher_editobject(t_jbpatcher *x)
{
    if (x->patcher)
        new_window_view(x->patcher);
}

void jbpatcher_mousedoubleclick(t_jbpatcher *x, t_object *view, t_pt pt, long)
{
    t_object *contained = x->patcher && view ? jboxview_find_containedview(&x->box.b_ob, view) : nullptr;
    if (!contained)
        return;
    double offset[2] = {0, 0};
    object_attr_getdouble_array(&x->box.b_ob, sym("offset"), 2, offset);
    long part = 0, extra = 0;
    t_object *hit = nullptr;
    jpatcher_hittest(x->patcher, contained, &part, &hit, &extra, pt.x - offset[0], pt.y - offset[1]);
    if (!hit)
        new_window_view(x->patcher);
}

/* The file changed on disk: it is read again into a new patcher, with
   the enclosing patcher and this box bound as at the first load (the
   caller's arguments name the patcher being replaced, which must not
   own what is made). */
void jbpatcher_pupdate(t_jbpatcher *x, t_object *, t_object *)
{
    if (x->embed || names_nothing(x->name))
        return;
    suspend_loadbangs();
    t_object *shown = x->patcher;
    if (shown) {
        t_object *old = x->wrapper ? x->wrapper : x->patcher;
        if (zgetfn(old, sym("preparetofree")))
            object_method(old, sym("preparetofree"));
    }
    char file[512];
    std::strncpy(file, x->name->s_name, sizeof file - 1);
    file[sizeof file - 1] = '\0';
    t_object *loaded = load(x, file, x->path, x->filetype);
    if (!loaded)
        report(x, false, "bpatcher: error loading patcher %s", x->name->s_name);
    jbpatcher_setpatcher(&x->box.b_ob, loaded);
    resume_loadbangs();
}

void jbpatcher_updatepath(t_jbpatcher *x)
{
    if (!x->fromfile || names_nothing(x->name))
        return;
    if (short moved = updatepath_pathhaschanged(x->name->s_name, x->path))
        x->path = moved;
}

/* The file query listing candidate files and the message a chosen one is
   sent with; the caller owns the list. */
void jbpatcher_getfilesquery(t_jbpatcher *, t_atomarray **out)
{
    if (!out)
        return;
    t_atom pair[2];
    atom_setsym(pair, sym("bpatchers"));
    atom_setsym(pair + 1, sym("replace"));
    *out = atomarray_new(2, pair);
}

long jbpatcher_acceptsdrag_unlocked(t_jbpatcher *x, t_object *drag, t_object *)
{
    if (!jdrag_matchdragrole(drag, sym("patcher"), 0) && !jdrag_matchdragrole(drag, sym("helpfile"), 0))
        return 0;
    jdrag_add(drag, &x->box.b_ob, sym("drag_replace"), str_tr("Set Patcher"), nullptr);
    return 1;
}

void jbpatcher_drag_replace(t_jbpatcher *x, t_object *drag, t_atom_long item, t_object *)
{
    t_object *controller = x->box.b_patcher ? jpatcher_get_controller(x->box.b_patcher) : nullptr;
    const char *text = jdrag_getitemstring(drag, static_cast<long>(item), 0, 2048);
    if (!controller || !text || !*text)
        return;
    jpatchercontroller_begintransaction_localized(controller, sym("dragpatcher"));
    t_atom box, name;
    atom_setobj(&box, &x->box.b_ob);
    atom_setsym(&name, gensym(text));
    jpatchercontroller_setattr(controller, 1, &box, _sym_(name), -1, 1, &name);
    jpatchercontroller_endtransaction(controller);
}

/* The file's name, or what an embedded patcher is called in the menu. */
const char *menu_name(t_jbpatcher *x)
{
    return x->embed || names_nothing(x->name) ? str_tr("Embedded Patcher") : x->name->s_name;
}

void write_entry(t_symbol **out, const char *format, const char *name)
{
    char text[256];
    snprintf_tr(text, sizeof text, format, name);
    *out = gensym(text);
}

void open_contents_elsewhere(t_jbpatcher *x)
{
    if (x->fromfile && !names_nothing(x->name)) {
        if (!s_hooks.open)
            return;
        char file[512];
        std::strncpy(file, x->name->s_name, sizeof file - 1);
        file[sizeof file - 1] = '\0';
        if (t_object *opened = s_hooks.open(file, x->path)) {
            object_method(opened, _sym_(vis));
            recent_add(x->name->s_name, x->path, x->filetype);
        }
        return;
    }
    t_object *made = jpatcher_newdefault();
    t_object *controller = made ? jpatcher_get_controller(made) : nullptr;
    if (!controller)
        return;
    t_dictionary *d = dictionary_new();
    object_method(x->patcher, sym("appendtodictionary"), d);
    jpatchercontroller_pastefromdictionary(controller, d, 0);
    object_free(d);
}

void jbpatcher_contextmenu(t_jbpatcher *x, long *index, t_symbol **entries)
{
    if (!index)
        return;
    if (*index == 0) {
        if (!x->patcher || !entries)
            return;
        const char *name = menu_name(x);
        if (x->fromfile)
            write_entry(entries, "Open Original %s", name);
        else
            write_entry(entries, "New Patcher With Contents of %s", name);
        write_entry(entries + 1, "New View of %s", name);
        *index = 2;
    } else if (*index == 1 && x->patcher) {
        open_contents_elsewhere(x);
    } else if (*index == 2 && x->patcher) {
        new_window_view(x->patcher);
    }
}

/* The arguments as message text, or empty. */
std::string args_text(t_jbpatcher *x)
{
    long size = 0;
    char *text = nullptr;
    if (x->argc < 1 || atom_gettext(x->argc, x->argv, &size, &text, 0) != KERNEL_ERR_NONE || !text)
        return std::string();
    std::string made(text);
    sysmem_freeptr(text);
    return made;
}

/* An embedded box becomes a subpatcher with the same contents, a file
   one an abstraction box of that file. */
void jbpatcher_transform_topatcher(t_jbpatcher *x, t_symbol *, t_dictionary **out)
{
    if (!out)
        return;
    if (!x->patcher) {
        *out = dictionary_sprintf("@vylclass patcher");
        return;
    }
    std::string args = args_text(x);
    if (x->embed) {
        *out = args.empty() ? dictionary_sprintf("@vylclass newobj @text patcher")
                            : dictionary_sprintf("@vylclass newobj @text \"patcher %s\"", args.c_str());
        if (*out)
            object_method(x->patcher, sym("appendtodictionary"), *out);
    } else {
        const char *file = names_nothing(x->name) ? "bpatcher" : x->name->s_name;
        *out = args.empty() ? dictionary_sprintf("@vylclass newobj @text %s", file)
                            : dictionary_sprintf("@vylclass newobj @text \"%s %s\"", file, args.c_str());
    }
}

void add_messages(t_class *c)
{
    static const struct {
        const char *name;
        method fn;
    } direct[] = {
        {"stdargs", as_method(jbpatcher_stdargs)},
        {"notify", as_method(jbpatcher_notify)},
        {"jsave", as_method(jbpatcher_jsave)},
        {"setpatcher", as_method(jbpatcher_setpatcher)},
        {"pname", as_method(jbpatcher_pname)},
        {"dragtarget", as_method(jbpatcher_dragtarget)},
        {"candisplayview", as_method(answer_one)},
        {"defaultvisibility", as_method(answer_one)},
        {"hideobjecttransforms", as_method(answer_one)},
        {"getboxview", as_method(jbpatcher_getboxview)},
        {"getmenuclassname", as_method(jbpatcher_getmenuclassname)},
        {"hittest", as_method(jbpatcher_hittest)},
        {"editobject", as_method(jbpatcher_editobject)},
        {"mousedoubleclick", as_method(jbpatcher_mousedoubleclick)},
        {"pupdate", as_method(jbpatcher_pupdate)},
        {"updatepath", as_method(jbpatcher_updatepath)},
        {"getfilesquery", as_method(jbpatcher_getfilesquery)},
        {"acceptsdrag_unlocked", as_method(jbpatcher_acceptsdrag_unlocked)},
        {"drag_replace", as_method(jbpatcher_drag_replace)},
        {"contextmenu", as_method(jbpatcher_contextmenu)},
    };
    for (const auto &m : direct)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jbpatcher_pop), "pop", ATOMTYPE_LONG, 0);
    if (t_object *m = reinterpret_cast<t_object *>(class_getmethod_object(c, sym("pop"))))
        object_addattr_parse(m, "undocumented", _sym_(long), 0, "1");
    class_addmethod(c, as_method(jbpatcher_replace), "replace", ATOMTYPE_SYM, 0);
    class_addtransform(c, as_method(jbpatcher_transform_topatcher), "transform_topatcher", nullptr,
                       "Bpatcher to Patcher", nullptr);
}

} // namespace

void jbpatcher_set_hooks(const t_jbpatcher_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_jbpatcher_hooks{};
}

void jbpatcher_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("bpatcher", as_method(jbpatcher_new), as_method(jbpatcher_free), sizeof(t_jbpatcher),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_setnoinlet(c);
    jbox_initclass(c, BOXFLAG_CONTAINEDVIEW);
    add_attributes(c);
    add_messages(c);
    class_register(_sym_(box), c);
    s_class = c;
}
