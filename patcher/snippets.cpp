/*
 * Snippets: the information a snippet carries (made from boxes), whether
 * a dragged snippet fits a patcher (the last answer kept for the same
 * patcher and file), dropping one into a patcher, finding one in the file
 * database, and saving boxes as a snippet file in the user's "snippets"
 * folder.
 */
#include "vyl/internal/snippets.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/db.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/post.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyldb.h"

namespace {

// The same code is used in both directions: read_snippet accepts only files of this type, and
// write_document stamps it on each file it creates. Changing it would stop files already saved
// under the old code from being found.
constexpr t_fourcc k_snippet_type = 0x6D536E70; // 'mSnp'

/* A one-pixel picture for a snippet whose boxes cannot be drawn. */
constexpr char k_placeholder_png[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// Returns the caller's boxes when a positive count comes with an array, otherwise the patcher's
// own boxes, so a count of 0 means "all". The vector holds plain pointers and owns none of the
// boxes.
std::vector<t_object *> boxes_or_all(t_object *patcher, long count, t_object **boxes)
{
    if (count > 0 && boxes)
        return std::vector<t_object *>(boxes, boxes + count);
    std::vector<t_object *> all;
    long n = 0;
    t_atom *atoms = nullptr;
    if (jpatcher_getboxes(patcher, &n, &atoms) == KERNEL_ERR_NONE)
        for (long k = 0; k < n; ++k)
            all.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    // The atom array from jpatcher_getboxes is released here, even if the call reported an error
    // after allocating it. The box pointers were copied out first.
    if (atoms)
        sysmem_freeptr(atoms);
    return all;
}

// A box that holds no separate object is itself the object, so its own class is used then.
t_symbol *class_name_of(t_object *box)
{
    t_object *object = jbox_get_object(box);
    return object_classname(object ? object : box);
}

bool begins(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// An unset or empty attribute counts as the default "box" space, so callers can compare the result
// without a null check.
t_symbol *name_space_of(t_object *patcher)
{
    t_symbol *space = object_attr_getsym(patcher, gensym("classnamespace"));
    return space && space->s_name[0] ? space : _sym_(box);
}

// Keeps a name already in the dictionary, which is how snippet_document gets the user's chosen
// name through. Otherwise the top patcher's file name is preferred over its patcher name: a file
// called "main" gives "Untitled Snippet (from main)", and with neither the text is "untitled
// patcher".
void put_name(t_object *patcher, t_dictionary *d)
{
    if (dictionary_hasentry(d, gensym("name")))
        return;
    t_object *top = jpatcher_get_toppatcher(patcher);
    t_symbol *file = top ? jpatcher_get_filename(top) : nullptr;
    t_symbol *name = top ? jpatcher_get_name(top) : nullptr;
    const char *from = file && file->s_name[0] ? file->s_name : name && name->s_name[0] ? name->s_name : nullptr;
    std::string text = from ? std::string("Untitled Snippet (from ") + from + ")" : "untitled patcher";
    dictionary_appendstring(d, gensym("name"), text.c_str());
}

void put_type(t_object *patcher, t_dictionary *d)
{
    t_symbol *space = name_space_of(patcher);
    const std::pair<const char *, const char *> types[] = {
        {"dsp.zyv", "zyvaudio"}, {"qiv.zyv", "zyvvorlem"}, {"quop", "quop"}};
    // Symbols are interned, so comparing pointers compares the names.
    for (const auto &[from, type] : types)
        if (space == gensym(from)) {
            dictionary_appendstring(d, gensym("type"), type);
            return;
        }
    // The default space is expressed by having no type at all, so an entry left over from earlier
    // use of the dictionary is removed. For an unknown space the entry stays as it was and an
    // error is posted.
    if (space == _sym_(box))
        dictionary_deleteentry(d, gensym("type"));
    else
        object_error(patcher, "unknown class name space %s", space->s_name);
}

// Lists each class once, in order of first appearance: boxes of class toggle, cycle~, toggle give
// "toggle, cycle~". An existing "objects" entry is not consulted, unlike for name, tags and
// description.
void put_objects(const std::vector<t_object *> &boxes, t_dictionary *d)
{
    std::vector<t_symbol *> seen;
    std::string text;
    for (t_object *box : boxes) {
        t_symbol *name = class_name_of(box);
        if (!name || std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        text += (text.empty() ? "" : ", ") + std::string(name->s_name);
    }
    dictionary_appendstring(d, gensym("objects"), text.c_str());
}

// The values index both the marks array and the words table in put_tags, so a new tag goes before
// TAG_COUNT and its word at the same position in that table.
enum Tag { MIDI, JAVASCRIPT, JAVA, AUDIO, VIDEO, OPENGL, V4S, ZYV, TAG_COUNT };

// Adds one box's marks to those gathered so far. Marks are only ever set, never cleared, so the
// result does not depend on the order of the boxes.
void mark_tags(t_object *box, bool *marks)
{
    t_object *object = jbox_get_object(box);
    t_object *target = object ? object : box;
    t_symbol *name = object_classname(target);
    if (!name || !name->s_name[0])
        return;
    const char *n = name->s_name;
    // An object counts as MIDI if it answers either of the two port messages or has "midi"
    // anywhere in its class name.
    marks[MIDI] |=
        zgetfn(target, gensym("inportdeleted")) || zgetfn(target, gensym("outportdeleted")) || std::strstr(n, "midi");
    // The longer prefix has to be tested first, because "qiv.gl." also begins with "qiv.". A class
    // named "qiv.gl.mesh" is marked opengl and not video, while "qiv.matrix" is marked video.
    if (begins(n, "qiv.gl."))
        marks[OPENGL] = true;
    else if (begins(n, "qiv."))
        marks[VIDEO] = true;
    marks[V4S] |= begins(n, "sorn.");
    marks[JAVASCRIPT] |= begins(n, "js");
    marks[JAVA] |= begins(n, "vyj");
    // A tilde anywhere in the name marks audio, not just one at the end.
    marks[AUDIO] |= std::strchr(n, '~') != nullptr;
    marks[ZYV] |= object_attr_get(target, gensym("zyv")) != nullptr;
}

// Leaves existing tags alone. The words come out in the order of the enum and not of the boxes: a
// cycle~ followed by a midiin gives "midi, audio" if nothing else is marked. The tag for the
// patcher's name space comes last.
void put_tags(t_object *patcher, const std::vector<t_object *> &boxes, t_dictionary *d)
{
    if (dictionary_hasentry(d, gensym("tags")))
        return;
    bool marks[TAG_COUNT] = {};
    for (t_object *box : boxes)
        mark_tags(box, marks);
    const char *const words[TAG_COUNT] = {"midi", "javascript", "java", "audio", "video", "opengl", "v4s", "zyv"};
    std::vector<std::string> tags;
    for (int k = 0; k < TAG_COUNT; ++k)
        if (marks[k])
            tags.push_back(words[k]);
    t_symbol *space = name_space_of(patcher);
    if (space == gensym("dsp.zyv"))
        tags.push_back("zyvaudio");
    else if (space == gensym("qiv.zyv"))
        tags.push_back("zyvvorlem");
    if (space == gensym("quop"))
        tags.push_back("quop");
    std::string text;
    for (const std::string &tag : tags)
        text += (text.empty() ? "" : ", ") + tag;
    dictionary_appendstring(d, gensym("tags"), text.c_str());
}

// Builds text such as "120 x 45, containing 1 object" from the rectangle the boxes span in the
// view. The casts drop fractions, so a width of 120.9 is shown as 120. A description already
// present is kept.
void put_description(t_object *patcher, t_object *view, std::vector<t_object *> &boxes, t_dictionary *d)
{
    if (dictionary_hasentry(d, gensym("description")))
        return;
    t_rect span{};
    jpatcher_boxspan(patcher, view, static_cast<long>(boxes.size()), boxes.data(), &span);
    char text[256];
    std::snprintf(text, sizeof text, "%d x %d, containing %ld %s", static_cast<int>(span.width),
                  static_cast<int>(span.height), static_cast<long>(boxes.size()),
                  boxes.size() == 1 ? "object" : "objects");
    dictionary_appendstring(d, gensym("description"), text);
}

/* The dictionary of a snippet file's "snippetinfo", or null. */
t_dictionary *read_snippet(const char *filename, t_dictionary **document)
{
    char name[512];
    // The name is copied into a writable buffer for the locate call, so it may have at most 511
    // characters plus the terminator. Longer names are refused and not cut, since a cut name could
    // match another file.
    if (std::strlen(filename) >= sizeof name)
        return nullptr;
    std::snprintf(name, sizeof name, "%s", filename);
    t_pathid folder = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {k_snippet_type};
    if (locatefile_extended(name, &folder, &type, types, 1) != 0)
        return nullptr;
    if (dictionary_read(name, static_cast<short>(folder), document) != KERNEL_ERR_NONE || !*document)
        return nullptr;
    t_object *inner = nullptr, *info = nullptr;
    // The info is nested inside the document's "patcher" dictionary and stays part of it. The
    // caller must free the document, not the info, and must do so even when null is returned here,
    // because the document may already have been read.
    if (dictionary_getdictionary(*document, _sym_(patcher), &inner) != KERNEL_ERR_NONE || !inner ||
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(inner), gensym("snippetinfo"), &info) !=
            KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(info);
}

// The two zyv spaces take only snippets of their own type, so a snippet without a type does not
// fit them. Any other space takes untyped snippets and types that do not begin with "zyv": "quop"
// fits a plain patcher, "zyvaudio" does not.
bool type_fits(t_symbol *space, const char *type)
{
    if (space == gensym("dsp.zyv"))
        return type && std::strcmp(type, "zyvaudio") == 0;
    if (space == gensym("qiv.zyv"))
        return type && std::strcmp(type, "zyvvorlem") == 0;
    return !type || !begins(type, "zyv");
}

// Holds one answer only. The default state has a null patcher, which jpatcher_snippet_fits rejects
// before looking here, so an empty cache can never match.
struct DragCache {
    t_object *patcher = nullptr;
    std::string name;
    long answer = 0;
};

DragCache &drag_cache()
{
    static DragCache cache;
    return cache;
}

/* The document a snippet of the boxes is saved as. */
t_dictionary *snippet_document(t_object *patcher, t_object *view, t_symbol *name, std::vector<t_object *> &boxes)
{
    // The controller takes the boxes as atoms, so the pointers are wrapped first, in the same
    // order.
    std::vector<t_atom> atoms(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k)
        atom_setobj(&atoms[k], boxes[k]);
    t_dictionary *inner = nullptr;
    if (jpatchercontroller_copytodictionary(jpatcher_get_controller(patcher), static_cast<long>(atoms.size()),
                                            atoms.data(), &inner) != 0 ||
        !inner)
        return nullptr;
    dictionary_appendlong(inner, gensym("fileversion"), 1);
    dictionary_appendsym(inner, gensym("classnamespace"), name_space_of(patcher));
    t_dictionary *info = dictionary_new();
    // The name must be set before jpatcher_getsnippetinfo runs, because put_name fills one in only
    // when it is missing.
    dictionary_appendstring(info, gensym("name"), name->s_name);
    jpatcher_getsnippetinfo(patcher, view, info, static_cast<long>(boxes.size()), boxes.data());
    dictionary_appenddictionary(inner, gensym("snippetinfo"), reinterpret_cast<t_object *>(info));
    // The finished nesting is document, then "patcher", then "snippetinfo", the same path
    // read_snippet follows. The caller frees just the returned document.
    t_dictionary *document = dictionary_new();
    dictionary_appenddictionary(document, _sym_(patcher), reinterpret_cast<t_object *>(inner));
    return document;
}

/* Writes the document as JSON through a handle that puts the file in
   place only when every write went. */
bool write_document(t_dictionary *document, const char *file, short folder)
{
    t_jsonwriter *writer = jsonwriter_new();
    t_handle text = nullptr;
    // The chain stops at the first failing step, so the file is not created unless there is text
    // to put in it.
    bool made = writer &&
                jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(document)) == KERNEL_ERR_NONE &&
                jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text;
    t_filehandle handle = nullptr;
    bool written = false;
    if (made && path_createsysfile(file, folder, k_snippet_type, &handle) == 0) {
        // The text is measured up to its terminator, and the terminator itself is not written.
        t_ptr_size size = std::strlen(*text);
        written = sysfile_write(handle, &size, *text) == KERNEL_ERR_NONE;
        // The close comes first in the condition so that it runs even after a failed write. Both
        // must succeed for the save to count.
        written = sysfile_close(handle) == KERNEL_ERR_NONE && written;
    }
    // The writer is freed only after the text has been written out.
    if (writer)
        object_free(writer);
    return written;
}

} // namespace

namespace {

// Null until snippet_set_preview is called. The string the function returns is released with
// sysmem_freeptr, so it must come from the matching allocator.
t_snippet_preview s_preview = nullptr;

/* The picture of the boxes as the view draws them; the placeholder
   without a view or when drawing fails. */
void put_image(t_object *view, std::vector<t_object *> &boxes, t_dictionary *d)
{
    char *drawn =
        view && s_preview && !boxes.empty() ? s_preview(view, static_cast<long>(boxes.size()), boxes.data()) : nullptr;
    // An empty string from the preview is treated like a failed drawing, but it is still freed
    // below.
    dictionary_appendstring(d, gensym("image"), drawn && *drawn ? drawn : k_placeholder_png);
    if (drawn)
        sysmem_freeptr(drawn);
}

} // namespace

// Passing null turns drawing off, and snippets then get the placeholder picture.
void snippet_set_preview(t_snippet_preview render)
{
    s_preview = render;
}

// Fills the caller's dictionary in place. Entries for name, tags and description that are already
// there survive, while objects and image are written anew. Returns -1 without touching anything
// when the patcher or the dictionary is null.
t_atom_long jpatcher_getsnippetinfo(t_object *patcher, t_object *view, t_dictionary *d, long count, t_object **boxes)
{
    if (!patcher || !d)
        return -1;
    // The first view is a fallback for callers that have none. It may be null too, which put_image
    // handles with the placeholder.
    if (!view)
        view = jpatcher_get_firstview(patcher);
    std::vector<t_object *> chosen = boxes_or_all(patcher, count, boxes);
    put_name(patcher, d);
    put_type(patcher, d);
    put_objects(chosen, d);
    put_tags(patcher, chosen, d);
    put_description(patcher, view, chosen, d);
    put_image(view, chosen, d);
    return 0;
}

long jpatcher_snippet_fits(t_object *patcher, const char *filename)
{
    DragCache &cache = drag_cache();
    if (!patcher || !filename)
        return 0;
    // The file name is compared exactly as passed in. Asking about the same file for another
    // patcher reads it again, since the fit depends on the patcher's name space.
    if (cache.patcher == patcher && cache.name == filename)
        return cache.answer;
    t_dictionary *document = nullptr;
    t_dictionary *info = read_snippet(filename, &document);
    if (!info) {
        if (document)
            object_free(document);
        // A file that could not be read leaves the cache empty, so the next question about it
        // tries the file again instead of repeating the 0.
        cache = DragCache{};
        return 0;
    }
    const char *type = nullptr;
    if (dictionary_hasentry(info, gensym("type")))
        dictionary_getstring(info, gensym("type"), &type);
    // The answer is worked out before the document is freed, because the type was read from the
    // info inside it.
    long answer = type_fits(name_space_of(patcher), type) ? 1 : 0;
    object_free(document);
    cache = DragCache{patcher, filename, answer};
    return answer;
}

// A missing drag, or one whose item string is null or empty, is answered with 0 without reading a
// file.
long jpatcher_wantsdrag_snippet(t_object *patcher, t_object *drag)
{
    const char *name = drag ? jdrag_getitemstring(drag, 0, 0, 512) : nullptr;
    return name && *name ? jpatcher_snippet_fits(patcher, name) : 0;
}

t_atom_long jpatcher_snippet_drop(t_object *patcher, t_object *view, t_object *drag, long, const char *filename)
{
    // Without a drag object the location stays at 0, 0.
    double x = 0, y = 0;
    if (drag)
        jdrag_getlocation(drag, nullptr, &x, &y);
    return jpatcher_snippet_drop_at(patcher, view, x, y, filename);
}

t_atom_long jpatcher_snippet_drop_at(t_object *patcher, t_object *view, double x, double y, const char *filename)
{
    // A name without a slash is refused: the drop needs a path, not a bare file name to be
    // searched for.
    if (!filename || !std::strchr(filename, '/'))
        return -1;
    char conformed[MAX_PATH_CHARS];
    if (path_nameconform(filename, conformed, PATH_STYLE_NATIVE, PATH_TYPE_ABSOLUTE) != 0)
        return -1;
    // The paste point is 10 up and to the left of the drop point, so a drop at 100, 60 pastes at
    // 90, 50.
    return jpatcher_snippet_do_drop(patcher, view, conformed, x - 10, y - 10);
}

t_atom_long jpatcher_snippet_do_drop(t_object *patcher, t_object *view, const char *pathname, double x, double y)
{
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    t_pathid folder = 0;
    char file[MAX_PATH_CHARS];
    // Resolving the path serves only as a check that it can be resolved. The paste itself is given
    // the full pathname.
    if (!controller || !pathname || path_frompathname(pathname, &folder, file) != 0)
        return -1;
    return jpatchercontroller_pastefileatforview(controller, view, pathname, "drag", x, y);
}

// Returns the folder's id, creating the folder when it is not there yet, or 0 when that fails.
// Callers test for 0.
short snippet_getuserfolder(void)
{
    t_pathid user = path_uservylfolder();
    if (!user)
        return 0;
    char full[MAX_PATH_CHARS], rest[MAX_PATH_CHARS];
    t_pathid folder = 0;
    // An empty remainder means the whole path resolved to a folder. Text left over means its last
    // part was not a folder, and the code goes on to create one.
    if (path_topathname(user, "snippets", full) == 0 && path_frompathname(full, &folder, rest) == 0 && !rest[0])
        return static_cast<short>(folder);
    return path_createfolder(user, "snippets", &folder) == 0 ? static_cast<short>(folder) : 0;
}

// Anything outside the user's snippets folder is read-only. If that folder cannot be had, every
// folder is reported read-only.
long snippet_pathisreadonly(short folder)
{
    short user = snippet_getuserfolder();
    return !user || !path_inpath(folder, user);
}

// A nonzero id takes precedence and the name is ignored. With an id of 0 the query goes by name,
// and a null name is searched as an empty one.
void snippet_locatequery(t_symbol *name, t_atom_long id, char *query, long size)
{
    std::string sql = "SELECT _filename, _path FROM _things WHERE _kind = 'snippetfile' AND _status = ''";
    if (id != 0) {
        sql += " AND _id = " + std::to_string(id);
    } else {
        std::string quoted;
        // Single quotes are doubled so that the name stays one SQL string: Bob's becomes 'Bob''s'
        // in the query.
        for (const char *c = name ? name->s_name : ""; *c; ++c)
            quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
        sql += " AND _name = '" + quoted + "'";
    }
    std::snprintf(query, static_cast<size_t>(size), "%s", sql.c_str());
}

// Looks a snippet up by the dictionary's "id", or by its "name" when the id is 0. Either output
// may be null; filename must otherwise have room for 512 characters. Returns 0 on success, the
// database's own error if the query failed, and -1 in the other cases.
t_atom_long snippet_locate(t_dictionary *d, char *filename, short *folder)
{
    // Both outputs are cleared first, so after any failure the caller sees an empty name and
    // folder 0.
    if (filename)
        filename[0] = 0;
    if (folder)
        *folder = 0;
    if (!d)
        return -1;
    t_atom_long id = 0;
    dictionary_getlong(d, gensym("id"), &id);
    t_symbol *name = nullptr;
    const char *text = nullptr;
    if (id == 0) {
        if (dictionary_getstring(d, gensym("name"), &text) != KERNEL_ERR_NONE || !text)
            return -1;
        name = gensym(text);
    }
    char query[4096];
    snippet_locatequery(name, id, query, sizeof query);
    t_object *result = nullptr;
    const t_atom_long err = vyldb_query_direct(&result, query);
    if (err != 0 || !result)
        return err != 0 ? err : -1;
    // Only the first row is used, even when several snippets share the name.
    const char *file = db_result_string(result, 0, 0);
    const char *place = db_result_string(result, 0, 1);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS] = "";
    // The row counts only if its folder still resolves completely: text left in rest would mean
    // that part of the path is not a folder.
    const bool resolved = file && place && path_frompathname(place, &path, rest) == 0 && !rest[0] && path;
    if (resolved) {
        if (filename)
            std::snprintf(filename, 512, "%s", file);
        if (folder)
            *folder = static_cast<short>(path);
    }
    // The file name has been copied out by now; the strings belong to the result and must not be
    // used after this.
    object_free(result);
    return resolved ? 0 : -1;
}

// Goes by a naming convention: for the class cycle~ it looks for a snippet named "cycle~ Example".
long snippet_exists_forobjectname(t_symbol *name)
{
    if (!name)
        return 0;
    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("name"), (std::string(name->s_name) + " Example").c_str());
    char file[512];
    short folder = 0;
    long found = snippet_locate(d, file, &folder) == 0 && folder != 0;
    object_free(d);
    return found;
}

t_object *snippet_showbrowserforname(t_symbol *name)
{
    if (!name || !gensym("##tessaline_file##")->s_thing)
        return nullptr; // no file browser to show it in
    // The name is appended to a fixed browse path, so "demo.vylsnip" gives
    // "#browse/false/kind/snippet/demo.vylsnip".
    const std::string query = std::string("#browse/false/kind/snippet/") + name->s_name;
    t_atom args[2];
    atom_setsym(args, gensym(query.c_str()));
    atom_setsym(args + 1, gensym("file"));
    return static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("unibrowser"), 2, args));
}

// The reverse of a lookup by id: finds the row for a file in a folder. Returns 0 when the path
// cannot be built, the query fails or no row matches, which fits the use of 0 as "no id" in
// snippet_locate.
t_atom_long snippet_file_to_dbid(const char *filename, short folder)
{
    char full[MAX_PATH_CHARS] = "", place[MAX_PATH_CHARS] = "";
    if (!filename || path_topathname(folder, "", full) != 0 || vyldb_pathname_conform(full, place) != 0)
        return 0;
    std::string where = place;
    // "/a/b/" becomes "/a/b", while the root "/" is kept because the loop stops at one character.
    while (where.size() > 1 && where.back() == '/') // as the rows' folders are written
        where.pop_back();
    // The arguments fill the question marks in order, the file name first and then the folder.
    // Being bound, they need no quote doubling.
    t_atom args[2];
    atom_setsym(args, gensym(filename));
    atom_setsym(args + 1, gensym(where.c_str()));
    t_object *result = nullptr;
    t_atom_long id = 0;
    if (vyldb_query_bound(&result,
                          "SELECT _id FROM _things WHERE _kind IS 'snippetfile' AND _status IS '' AND _filename IS ? "
                          "AND _path IS ?",
                          2, args) == 0 &&
        result && db_result_numrecords(result) > 0)
        id = db_result_long(result, 0, 0);
    if (result)
        object_free(result);
    return id;
}

t_object *snippet_showbrowserforid(t_atom_long id)
{
    t_atom arg;
    atom_setlong(&arg, id);
    t_object *result = nullptr;
    t_object *browser = nullptr;
    if (vyldb_query_bound(&result, "SELECT _filename FROM _things WHERE _id IS ?", 1, &arg) == 0 && result &&
        db_result_numrecords(result) > 0)
        if (const char *file = db_result_string(result, 0, 0))
            browser = snippet_showbrowserforname(gensym(file));
    if (result)
        object_free(result);
    return browser;
}

t_atom_long snippet_savewithname(t_object *patcher, t_object *view, t_symbol *name, long count, t_object **boxes)
{
    // Boxes must be given explicitly. A count of 0 is refused here, whereas
    // jpatcher_getsnippetinfo would take it to mean all boxes.
    if (!patcher || !name || !name->s_name[0] || count <= 0 || !boxes)
        return -1;
    std::string file = std::string(name->s_name) + ".vylsnip";
    // A slash would make the name a path instead of a file in the snippets folder. The limit
    // includes the 8 characters of ".vylsnip", so a name may have up to 503.
    if (name->s_name[0] == '.' || std::strchr(name->s_name, '/') || file.size() >= 512) {
        object_error(patcher, "can't save snippet named \"%s\": the name must not hold \"/\" or begin with \".\"",
                     name->s_name);
        return -1;
    }
    short folder = snippet_getuserfolder();
    if (!folder) {
        object_error(patcher, "%s: can't create snippets folder", name->s_name);
        return -1;
    }
    std::vector<t_object *> chosen(boxes, boxes + count);
    t_dictionary *document = snippet_document(patcher, view, name, chosen);
    // A null document skips the write and ends in the same "not saved" error as a failed write.
    bool written = document && write_document(document, file.c_str(), folder);
    if (document)
        object_free(document);
    if (!written)
        object_error(patcher, "%s: snippet not saved", name->s_name);
    return written ? 0 : -1;
}
