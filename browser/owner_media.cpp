/*
 * The image ("browser_images") and video ("browser_video") categories:
 * picture and movie files of the file database, tabbed by the user's
 * collections that hold them, with a check box for the built-in content.
 * The video owner also plays a moving preview in a grid cell through a
 * movie object ("qiv.movie", of the video extension), when that class is
 * there; its pictures come through the matrix extension, which is not, so
 * it supplies no pictures.
 */
#include <cstring>
#include <map>
#include <string>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/types.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/browser_hooks.h"
#include "vyl/mess.h"
#include "vyl/internal/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/typedcall.h"

namespace {

// Serves the image and video categories with one set of methods, choosing texts and behaviour by
// the owner's medium. Two base passes gather the collections for the tabs; after that query builds
// the SQL for the result rows, and filter drops or completes each row it is given. The include
// flag links tabs, query and check box, and notify refreshes the pane when it changes. For video,
// results_customize creates the movie, playpreview loads and starts it, and a clock and a queue
// element keep the grid redrawing until playing turns false. The methods share a State object that
// is created with the owner and deleted last.
enum Medium { IMAGE, VIDEO };

// kind goes into the owner's attributes, while rowkind is given to the rows by filter; for video
// the two differ, "videofile" against "moviefile".
struct Kind {
    const char *classname, *registration, *label, *description, *omnistring, *kind, *rowkind, *preference,
        *preferencelabel, *resultsclass, *gridlabel;
    char multiselect;
};
// Indexed by Medium, so the entries must stay in the order of the enum.
const Kind kKinds[] = {
    {"image_categoryowner", "browser_images", "Images", "image files", "kind:image factory:true", "imagefile",
     "imagefile", "imagesbrowser_factorycontent", "Images Browser Built-in Content",
     "image_categoryowner_resultsclass", "View by Image", 0},
    {"video_categoryowner", "browser_video", "Videos", "videos", "kind:video factory:true", "videofile", "moviefile",
     "videobrowser_factorycontent", "Video Browser Built-in Content", "video_categoryowner_resultsclass",
     "View by Preview", 1},
};

/* The moving preview of the video owner. */
struct Preview {
    // Null until results_customize has created it, and it stays null for images.
    t_object *movie = nullptr;
    // The file last loaded into the movie. Comparing it with a requested file decides between
    // resuming and reading.
    t_symbol *current = nullptr;
    t_object *grid = nullptr;
    t_atom_long row = -1;
    t_clock *clock = nullptr;
    t_qelem *refresh = nullptr;
    // playing keeps the clock running, whereas paused records that the loaded movie was stopped
    // midway and may go on from there.
    bool playing = false, paused = false, readpending = false, firstframe = false;
};

struct State {
    categoryowner_collectiontabs tabs;
    categoryowner_option option;
    t_object *pane = nullptr;
    std::map<std::string, bool> readable; /* image files tried */
    Preview preview;
    // Results are lent to the caller as pointers into these strings, so the next call that writes
    // the same string invalidates them. basequery and query share sql.
    std::string sql, display, details;
};

struct MediaOwner {
    t_categoryowner head;
    Medium medium;
    char include;
    State *s;
};

// Gives a pointer to the stored flag, not a copy: media_new reads through it and notify writes
// through it.
char *include_preference(Medium m)
{
    return categoryowner_factorypreference(kKinds[m].preference, kKinds[m].preferencelabel);
}

// filtertab and ouc_dictionary must both take their list from here, otherwise a tab index would
// point at a different collection from the one its label shows.
const std::vector<t_symbol *> &tab_list(MediaOwner *x)
{
    return x->include ? x->s->tabs.all : x->s->tabs.user;
}

// Two passes are answered, 0 and 1, and the index doubles as the built-in content setting.
// baseresult files pass 0 under the user list and pass 1 under the full one, matching the two
// states of the check box. Once the tabs are finalised no further pass gets a statement.
void *basequery(MediaOwner *x, t_atom_long index, char **sql)
{
    *sql = nullptr;
    if (index > 1 || x->s->tabs.finalised)
        return nullptr;
    const std::string factory = categoryowner_setfactorycontentcondition(index);
    if (x->medium == IMAGE)
        x->s->sql = "SELECT DISTINCT _filename FROM _things WHERE (_filename IS NOT NULL AND (_status IS '') AND _kind "
                    "IN ('imagefile', 'vectorimagefile') AND _kind NOT IN ('folder', 'application') " +
                    factory + ")";
    else
        x->s->sql = "SELECT DISTINCT _filename FROM _things WHERE _kind IS 'moviefile' AND _path NOT LIKE "
                    "'%lesson%' AND _status = '' " + factory;
    *sql = &x->s->sql[0];
    return nullptr;
}

void *baseresult(MediaOwner *x, t_atom_long index, t_atom_long, t_atom_long fields, char **texts)
{
    if (fields > 0 && texts[0])
        categoryowner_testcollectionmembership(&x->head.ob, gensym(texts[0]),
                                               index == 0 ? x->s->tabs.user : x->s->tabs.all);
    return nullptr;
}

void *finalize(MediaOwner *x)
{
    categoryowner_collectiontabs_finalize(x->s->tabs);
    return nullptr;
}

void *filtertab(MediaOwner *x, t_dictionary **tabs)
{
    *tabs = categoryowner_collectiontabs_filtertab(x->s->tabs, tab_list(x));
    return nullptr;
}

void *ouc_dictionary(MediaOwner *x, t_atom_long tab, t_atom_long, t_dictionary **d)
{
    *d = categoryowner_collectiontabs_extra(tab_list(x), tab);
    return nullptr;
}

// The search and factory conditions are joined directly behind a complete condition, so each must
// be empty or bring its own leading AND. The column order matters too: filter takes the name from
// the first field and the folder from the second. As both are selected, the same name in two
// folders gives two rows.
void *query(MediaOwner *x, t_symbol *text, t_dictionary *, char **sql)
{
    const std::string search = categoryowner_setfiltercondition("_filename", text, 0);
    const std::string factory = categoryowner_setfactorycontentcondition(x->include);
    if (x->medium == IMAGE)
        x->s->sql = "SELECT DISTINCT _filename, _path FROM _things WHERE (_filename IS NOT NULL AND (_status IS '') "
                    "AND _kind NOT IN ('folder', 'application')) AND (_kind IN ('imagefile', 'vectorimagefile')) " +
                    search + " " + factory + " ORDER BY _filename";
    else
        x->s->sql = "SELECT DISTINCT _filename, _path FROM _things WHERE _kind IS 'moviefile' " + search + " " +
                    factory + " AND _path NOT LIKE '%lesson%' AND _status = '' ORDER BY _filename";
    *sql = &x->s->sql[0];
    return nullptr;
}

/* Whether the drawing layer reads the picture: tried once per file. */
bool readable(State &s, const char *full)
{
    // Keyed by the full path and kept as long as the owner lives. Failures are remembered as well,
    // so a picture that cannot be read is not tried again for every search.
    auto found = s.readable.find(full);
    if (found != s.readable.end())
        return found->second;
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "";
    bool ok = false;
    // The name must first resolve and have an image format. Without an image_readable hook that is
    // enough; with one, the hook decides.
    if (path_frompathname(full, &path, name) == 0 && (fileformat_getflags(name) & FILEFORMAT_FLAG_IMAGE))
        ok = !g_browser_hooks.image_readable || g_browser_hooks.image_readable(name, short(path));
    s.readable[full] = ok;
    return ok;
}

// A skipped row returns before display, kind and metadata are set, so the caller must test skip
// first. The display text is overwritten by the next accepted row.
void *filter(MediaOwner *x, t_atom_long, t_atom_long fields, char **texts, t_dictionary *extra, char **display,
             char *skip, t_dictionary **metadata, t_symbol **kind)
{
    State &s = *x->s;
    const char *filename = fields > 0 && texts[0] ? texts[0] : "";
    const char *folder = fields > 1 && texts[1] ? texts[1] : "";
    const std::string full = std::string(folder) + "/" + filename;
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "";
    // Movies are not opened here; it is enough that the path resolves. Pictures go through
    // readable below.
    if (x->medium == VIDEO && path_frompathname(full.c_str(), &path, name) != 0) {
        *skip = 1;
        return nullptr;
    }
    t_symbol *collection = categoryowner_extracollection(extra);
    // Without a collection in extra, no row is dropped for membership. Membership is tested before
    // readability, so pictures outside the chosen collection are never opened for it.
    if ((collection && !categoryowner_isfileincollection(gensym(filename), collection)) ||
        (x->medium == IMAGE && !readable(s, full.c_str()))) {
        *skip = 1;
        return nullptr;
    }
    s.display = categoryowner_stripextension(filename);
    *display = &s.display[0];
    *kind = gensym(kKinds[x->medium].rowkind);
    *metadata = dictionary_new();
    dictionary_appendstring(*metadata, gensym("path"), folder);
    return nullptr;
}

void *makedetails(MediaOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    std::string &d = x->s->details;
    t_symbol *filename = gensym("");
    t_object *meta = nullptr;
    dictionary_getdefsym(result, gensym("filename"), &filename, gensym(""));
    dictionary_getdictionary(result, gensym("metadata"), &meta);
    auto *m = reinterpret_cast<t_dictionary *>(meta);
    d = std::string("<b>") + filename->s_name + "</b> ";
    long count = 0;
    t_atom *dims = nullptr;
    // Dimensions are added for images alone and need at least two values: 640 and 480 become "(640
    // x 480)". Without metadata the text is just the name.
    if (x->medium == IMAGE && m && dictionary_getatoms(m, gensym("dimensions"), &count, &dims) == 0 && count >= 2)
        d += "(" + std::to_string(atom_getlong(dims)) + " x " + std::to_string(atom_getlong(dims + 1)) + ")";
    const char *path = nullptr;
    if (m && dictionary_getstring(m, gensym("path"), &path) == 0 && path)
        d += std::string("<br />") + path;
    *text = &d[0];
    *mustfree = 0;
    return nullptr;
}

void *viewcontrol(MediaOwner *x, t_symbol **first, t_symbol **second)
{
    *first = gensym_tr(kKinds[x->medium].gridlabel);
    *second = gensym_tr("View by Name");
    return nullptr;
}

void *no_preview(MediaOwner *, t_object *, void **component)
{
    *component = nullptr;
    return nullptr;
}

void *option_layout(MediaOwner *x, t_object *pane, t_object *patcher, t_object *, t_rect *r)
{
    // Remembered so that notify can refresh the pane when the check box changes.
    x->s->pane = pane;
    categoryowner_option_layout(&x->head.ob, x->s->option, patcher, r, {3, 4, 24, 20, 22, "Include Built-in Content"},
                                x->include);
    return nullptr;
}

/* ---- The video owner's moving preview ---- */

bool movie_playing(Preview &p)
{
    return p.paused || (p.movie && object_attr_getlong(p.movie, gensym("movie_isplaying")));
}

/* A message without arguments to the movie, typed as its methods are. */
void tell(t_object *movie, const char *message)
{
    object_method_typed(movie, gensym(message), 0, nullptr, nullptr);
}

void set_long(t_object *o, const char *attr, t_atom_long v)
{
    object_attr_setlong(o, gensym(attr), v);
}

// The movie is created once and reused for later views. If its class is not there, movie stays
// null and playpreview returns at once, though the view is still set up.
void *results_customize(MediaOwner *x, t_object *view)
{
    Preview &p = x->s->preview;
    if (!p.movie && class_findbyname(gensym("box"), gensym("qiv.movie"))) {
        // The engine arguments are passed only if the package folder is found; otherwise the
        // argument count is 0 and the movie picks its own engine.
        const bool kelpan = path_packagefolder(gensym("KELPAN")) != 0;
        t_atom args[2];
        atom_setsym(args, gensym("@engine"));
        atom_setsym(args + 1, gensym("kelpan"));
        p.movie = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("qiv.movie"), kelpan ? 2 : 0, kelpan ? args : nullptr));
        if (p.movie) {
            object_attr_setsym(p.movie, gensym("out_name"), symbol_unique());
            for (const char *attr : {"autostart", "loop", "vol", "output_texture"})
                set_long(p.movie, attr, 0);
            // Attaching makes the owner a client of the movie, so that notify hears of finished
            // reads. media_free undoes it before freeing the movie.
            object_attach_byptr_register(x, p.movie, gensym("box"));
        }
    }
    if (view) {
        // The same 120 is the limit that read_movie scales to; change them together.
        set_long(view, "itemsize", 120);
        object_attr_setobj(view, gensym("imagesupplier"), &x->head.ob);
        set_long(view, "playpreview", 1);
    }
    return nullptr;
}

/* Without the matrix extension there are no pictures to give. */
void *supplyimage(MediaOwner *, t_atom_long, const char *, short, void **surface)
{
    *surface = nullptr;
    return nullptr;
}

void *imagedimensions(MediaOwner *, t_atom_long, t_atom_long)
{
    return nullptr;
}

// Runs again after a delay of 33 as long as playing is set, and ends by itself once it is not. The
// redraw is left to refresh, reached through the queue element.
void tick(MediaOwner *x)
{
    Preview &p = x->s->preview;
    if (!p.playing)
        return;
    qelem_set(p.refresh);
    clock_fdelay(p.clock, 33);
}

void refresh(MediaOwner *x)
{
    Preview &p = x->s->preview;
    // playing is tested again, because the preview can end between tick setting the element and
    // this call.
    if (p.playing && p.grid)
        object_method(p.grid, gensym("refreshpreview"));
}

/* A synchronous read: a movie larger than the preview is scaled to it. */
bool read_movie(Preview &p, t_symbol *file)
{
    tell(p.movie, "dispose");
    set_long(p.movie, "adapt", 1);
    t_atom name;
    atom_setsym(&name, file);
    object_method_typed(p.movie, gensym("read"), 1, &name, nullptr);
    // A duration of 0 is taken as a failed read.
    if (object_attr_getfloat(p.movie, gensym("duration")) == 0)
        return false;
    long count = 0;
    t_atom *dim = nullptr;
    object_attr_getvalueof(p.movie, gensym("movie_dim"), &count, &dim);
    const double w = count >= 2 ? atom_getfloat(dim) : 0, h = count >= 2 ? atom_getfloat(dim + 1) : 0;
    // The values arrive in memory that has to be freed here. With fewer than two of them both
    // sizes count as 0 and no scaling happens.
    sysmem_freeptr(dim);
    // Both sides must exceed 120, and then the shorter one becomes 120. 1920 by 1080 has a ratio
    // of about 1.78 and gives 213 by 120; 1080 by 1920 gives 120 by 213. A movie of 640 by 100
    // keeps its size.
    if (w > 120 && h > 120) {
        const double ratio = h != 0 ? w / h : 1;
        t_atom size[2];
        atom_setlong(size, ratio > 1 ? t_atom_long(ratio * 120) : 120);
        atom_setlong(size + 1, ratio > 1 ? 120 : t_atom_long(120 / ratio));
        set_long(p.movie, "adapt", 0);
        object_attr_setvalueof(p.movie, gensym("dim"), 2, size);
    }
    return true;
}

// playing must already be true, since the delay of 0 brings up tick straight away and tick would
// otherwise not schedule itself again.
void start(Preview &p)
{
    tell(p.movie, "start");
    p.paused = false;
    clock_fdelay(p.clock, 0);
}

// Handles three cases: playing the loaded file again, loading another file, and stopping the
// loaded one. Without a movie or a file name nothing changes, not even the stored grid and row.
void *playpreview(MediaOwner *x, t_object *grid, t_atom_long row, const char *file, short, t_atom_long play)
{
    Preview &p = x->s->preview;
    if (!p.movie || !file)
        return nullptr;
    p.grid = grid;
    p.row = row;
    p.playing = play != 0;
    t_symbol *f = gensym(file);
    if (play && f == p.current) {
        // Rewinds a movie that is neither running nor paused, for instance one that has reached
        // its end, as looping is off.
        if (!movie_playing(p))
            object_attr_setfloat(p.movie, gensym("time"), 0);
        start(p);
    } else if (play) {
        // The "avf" engine reads in the background, so its size is fixed at 160 by 120 beforehand
        // and readpending is raised. Other engines are read at once by read_movie, which can
        // report failure.
        const bool async = object_attr_getsym(p.movie, gensym("engine")) == gensym("avf");
        p.readpending = false;
        if (grid)
            set_long(grid, "readpending", 0);
        if (async) {
            set_long(p.movie, "adapt", 0);
            t_atom dim[2], name;
            atom_setlong(dim, 160);
            atom_setlong(dim + 1, 120);
            object_attr_setvalueof(p.movie, gensym("dim"), 2, dim);
            atom_setsym(&name, f);
            object_method_typed(p.movie, gensym("asyncread"), 1, &name, nullptr);
            p.readpending = p.firstframe = true;
            if (grid)
                set_long(grid, "readpending", 1);
        } else if (!read_movie(p, f)) {
            // With playing false, a clock still running from the previous file also stops at its
            // next tick.
            p.playing = false;
            return nullptr;
        }
        p.current = f;
        start(p);
    } else if (f == p.current) {
        // The movie stays loaded, so a later request for the same file resumes without reading.
        // The clock needs no unset, because playing is already false.
        tell(p.movie, "stop");
        p.paused = true;
    }
    return nullptr;
}

// Leaves the movie object in place for the next opening but disposes its file, so current is
// cleared to force a new read. Null members are passed over, which lets media_free call this for
// image owners too.
void stop_preview(Preview &p)
{
    if (p.movie) {
        tell(p.movie, "stop");
        tell(p.movie, "dispose");
    }
    p.paused = p.playing = p.readpending = p.firstframe = false;
    p.row = -1;
    p.current = nullptr;
    if (p.clock)
        clock_unset(p.clock);
    if (p.refresh)
        qelem_unset(p.refresh);
}

void *notify(MediaOwner *x, t_symbol *, t_symbol *message, t_object *sender, void *data)
{
    State &s = *x->s;
    // The collection tabs get the first look; a message they take goes no further.
    if (categoryowner_collectiontabs_notify(&x->head.ob, s.tabs, sender, message, data))
        return nullptr;
    // The null test on sender is needed: checkbox and movie may be null themselves, and a null
    // sender would then match them.
    if (sender && sender == s.option.checkbox && message == gensym("modified")) {
        x->include = categoryowner_option_value(sender) ? 1 : 0;
        *include_preference(x->medium) = x->include;
        if (s.pane) {
            // The tabs are rebuilt before the query is sent, since the new include value switches
            // the list that tab indexes refer to.
            object_method(s.pane, gensym("updatefiltertabs"));
            object_method(s.pane, gensym("sendquery"));
        }
    } else if (sender && sender == s.preview.movie && message == gensym("typedmess") && data) {
        long count = 0;
        t_atom *atoms = nullptr;
        // Expects a message with "read" first and a nonzero third value before it lowers
        // readpending. The atoms are freed whether or not it matches.
        if (object_getvalueof(data, &count, &atoms) == 0 && count >= 3 && atom_getsym(atoms) == gensym("read") &&
            atom_getlong(atoms + 2) != 0 && s.preview.grid)
            s.preview.readpending = false;
        sysmem_freeptr(atoms);
    }
    return nullptr;
}

void *close(MediaOwner *x)
{
    State &s = *x->s;
    if (x->medium == VIDEO)
        stop_preview(s.preview);
    categoryowner_collectiontabs_close(s.tabs);
    // Stored under the same key that media_new reads, so the chosen view returns with the next
    // owner.
    categoryowner_storeresultsclass(kKinds[x->medium].resultsclass, x->head.results_classname);
    categoryowner_option_free(&x->head.ob, s.option);
    return nullptr;
}

// The medium is a template argument because the constructor receives nothing that tells it. Each
// instantiation also gets its own static class pointer; a shared one would keep the class found
// first and use it for both media.
template <int M>
void *media_new(t_symbol *, t_symbol *)
{
    const Kind &k = kKinds[M];
    static t_class *c = class_findbyname(gensym("nobox"), gensym(k.classname));
    auto *x = static_cast<MediaOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    categoryowner_setattributes(&x->head, 20, 60, k.label, k.description, k.omnistring, k.kind, k.multiselect);
    x->head.results_classname = categoryowner_resultsclass(k.resultsclass);
    x->medium = Medium(M);
    x->include = *include_preference(Medium(M));
    // Needed before the clock, the queue element and the collections are connected, because their
    // callbacks read the state.
    x->s = new State();
    if (M == VIDEO) {
        x->s->preview.clock = clock_new(x, as_method(tick));
        x->s->preview.refresh = qelem_new(x, as_method(refresh));
    }
    categoryowner_attachtocollections(&x->head.ob);
    return x;
}

// The order matters: the preview is stopped first so that no callback is pending, then the movie
// is detached before it is freed, and the state goes last because the earlier steps read it.
void media_free(MediaOwner *x)
{
    State &s = *x->s;
    stop_preview(s.preview);
    if (s.preview.movie) {
        object_detach_byptr(x, s.preview.movie);
        object_free(s.preview.movie);
    }
    if (s.preview.clock)
        object_free(s.preview.clock);
    if (s.preview.refresh)
        qelem_free(s.preview.refresh);
    categoryowner_collectiontabs_free(s.tabs);
    delete x->s;
}


template <int M>
void initclass()
{
    std::vector<categoryowner_method> methods{
        {"basequery", as_method(basequery)},     {"baseresult", as_method(baseresult)},
        {"finalize", as_method(finalize)},       {"filtertab", as_method(filtertab)},
        {"ouc_dictionary", as_method(ouc_dictionary)}, {"query", as_method(query)},
        {"filter", as_method(filter)},           {"makedetails", as_method(makedetails)},
        {"createpreviewcomponent", as_method(no_preview)}, {"viewcontrol", as_method(viewcontrol)},
        {"option_layout", as_method(option_layout)}, {"close", as_method(close)},
        {"notify", as_method(notify)}};
    // Only the video class answers the preview messages, so an image owner never creates a movie.
    if (M == VIDEO)
        methods.insert(methods.end(), {{"results_customize", as_method(results_customize)},
                                       {"supplyimage", as_method(supplyimage)},
                                       {"playpreview", as_method(playpreview)},
                                       {"imagedimensions", as_method(imagedimensions)}});
    categoryowner_makeclass(kKinds[M].classname, kKinds[M].registration, sizeof(MediaOwner),
                            as_method(media_new<M>), as_method(media_free),
                            CATEGORYOWNER_DETAILSHEIGHT | CATEGORYOWNER_RESULTSCLASS, methods);
}

} // namespace

void video_categoryowner_initclass(void)
{
    initclass<VIDEO>();
}

void image_categoryowner_initclass(void)
{
    initclass<IMAGE>();
}
