/*
 * The document of a text window: setting and reading its text, its file
 * name, saving it (through the owner when it takes over, else into the
 * file, replaced whole), its syntax by owner or file suffix, its font, its
 * error annotations and the close permission.
 */
#include <cstring>
#include <string>

#include "jed_record.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/charset.h"
#include "vyl/charset_convert.h"
#include "vyl/dictionary.h"
#include "vyl/fileformat.h"
#include "vyl/class.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/linklist.h"

namespace vyl::text {
namespace {

// File suffixes and the syntax each gives, searched in order.
const struct {
    // Suffixes are compared whole and by case, so ".cp" does not catch "x.cpp", and "x.CPP" finds
    // no row. A new row needs its leading dot.
    const char *suffix, *syntax;
} k_syntaxes[] = {
    {".cp", ".cpp"}, {".cpp", ".cpp"}, {".js", ".js"}, {".lua", ".lua"}, {".zyvexpr", ".zyvexpr"},
};

t_symbol *empty()
{
    // gensym gives one symbol per string, so callers may compare with this result by pointer.
    return gensym("");
}

bool valid_utf8(const char *text, size_t size)
{
    // The call fills this count, which is dropped; only the verdict matters here.
    long ascii = 0;
    return charset_isvalidutf8(text, static_cast<long>(size), &ascii) != 0;
}

/* The text as UTF-8: converted from the encoding named, or guessed (UTF-8
   when valid, else the legacy encoding).  Answers the conversion's error. */
t_kernel_err to_utf8(const char *text, t_symbol *encoding, std::string &out)
{
    // The length comes from the terminating zero, so text with a zero byte inside ends there.
    const size_t size = std::strlen(text);
    // Plain ASCII is valid UTF-8 and stays as it is. The bytes 63 61 66 8E are not valid, since 8E
    // cannot start a character, so they are read as MacRoman "café"; 63 61 66 C3 A9 is taken as
    // UTF-8.
    if (!encoding || encoding == empty())
        encoding = gensym(valid_utf8(text, size) ? "utf-8" : "macroman");
    // Text named as UTF-8 is copied without a check; jed_settext checks the result itself.
    if (std::strcmp(encoding->s_name, "utf-8") == 0) {
        out.assign(text, size);
        return 0;
    }
    char *converted = nullptr;
    long length = 0;
    const t_kernel_err err =
        charset_convert(encoding, text, static_cast<long>(size), gensym("utf-8"), &converted, &length);
    // On an error, or when no buffer comes back, out keeps what it held, which is an empty string
    // for both callers.
    if (err == 0 && converted)
        out.assign(converted, static_cast<size_t>(length));
    // The converter's buffer belongs to this function and is released even when an error came with
    // it.
    if (converted)
        sysmem_freeptr(converted);
    return err;
}

// Replaces the whole document. Nothing is touched until the text has been converted and checked,
// so a failure leaves the old document in place.
t_kernel_err jed_settext(t_jed *x, const char *text, t_symbol *encoding)
{
    if (!text)
        return -1;
    std::string utf8;
    if (const t_kernel_err err = to_utf8(text, encoding, utf8))
        return err;
    if (!valid_utf8(utf8.data(), utf8.size())) {
        // The message is posted in the owner's name when there is one, otherwise in the window
        // object's.
        object_error(x->owner ? x->owner : &x->ob, "invalid text data, could not display in editor window");
        return -1;
    }
    // This also clears the dirty flag: text set from outside counts as the saved state, not as an
    // edit.
    jed_replace_text(x, utf8.c_str());
    return 0;
}

// Hands out a copy in a sysmem block that the caller must free. The block has one byte more than
// the text for the terminator: 4 bytes for "abc".
t_kernel_err jed_gettext(t_jed *x, char **text)
{
    if (!text)
        return -1;
    const std::string whole = jed_text(x);
    *text = static_cast<char *>(sysmem_newptr(static_cast<long>(whole.size() + 1)));
    if (!*text)
        return -1;
    std::memcpy(*text, whole.c_str(), whole.size() + 1);
    return 0;
}

t_kernel_err jed_inserttext(t_jed *x, const char *text, t_symbol *encoding)
{
    if (!text)
        return -1;
    std::string utf8;
    // With no encoding given the text is taken as UTF-8, not guessed as in jed_settext. An empty
    // symbol is not null, so it still leads to the guess in to_utf8.
    if (const t_kernel_err err = to_utf8(text, encoding ? encoding : gensym("utf-8"), utf8))
        return err;
    if (x->view && g_jed_hooks.view_inserttext) {
        g_jed_hooks.view_inserttext(x->view, utf8.c_str());
    } else {
        // Without a view there is no cursor to insert at, so the text goes to the end, and the
        // dirty flag is set here by hand.
        x->text->append(utf8);
        object_attr_setchar(&x->ob, gensym("dirty"), 1);
    }
    return 0;
}

t_kernel_err jed_filename(t_jed *x, const char *name, short path)
{
    // A null name becomes the empty symbol, which jed_getsyntax treats as having no file name.
    x->filename = gensym(name ? name : "");
    x->path = path;
    object_attr_setsym(&x->ob, gensym("title"), x->filename);
    return 0;
}

/* The save dialog's choices: the owner's answer (the owner first, as in
   every owner query), else plain text. */
void jed_gettypelist(t_jed *x, long *count, t_fourcc **types)
{
    // An owner with this method fills both results itself, and the defaults below are skipped.
    if (owner_handles(x, "gettypelist")) {
        object_method(x->owner, gensym("gettypelist"), count, types);
        return;
    }
    if (!count || !types)
        return;
    *count = 1;
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    // The caller receives a block of one type, or a count of 0 when there was no memory for it.
    if (*types)
        **types = vyl_fourcc("TEXT");
    else
        *count = 0;
}

// The buffer needs room for at least five bytes, ".txt" and its terminator.
void jed_getdefext(t_jed *x, char *ext)
{
    if (owner_handles(x, "getdefext"))
        object_method(x->owner, gensym("getdefext"), ext);
    else if (ext)
        std::strcpy(ext, ".txt");
}

void jed_getdeftype(t_jed *x, t_fourcc *type)
{
    if (owner_handles(x, "getdeftype"))
        object_method(x->owner, gensym("getdeftype"), type);
    else if (type)
        *type = vyl_fourcc("TEXT");
}

/* Writes the text into the file, replacing it whole; 0 or after posting. */
t_kernel_err write_file(const char *name, short path, t_handle text)
{
    char posix[MAX_PATH_CHARS] = "";
    t_filehandle file = nullptr;
    // A path that cannot be converted gives -1 and the open is never tried, so file stays null.
    t_kernel_err err = path_toposixfile(path, name, 0, posix) != 0 ? -1 : sysfile_openreplacing(posix, &file);
    // A null file without an error code also counts as a failure and is answered as -1.
    if (err != 0 || !file) {
        error("%s: error %d creating file", name, static_cast<int>(err ? err : -1));
        return err ? err : -1;
    }
    err = sysfile_writetextfile(file, text, TEXT_LB_NATIVE);
    if (err != 0) {
        // The mark must be set before the close below, which gives the file handle up.
        sysfile_setfailed(file);
        error("%s: error %d writing file", name, static_cast<int>(err));
    }
    // The file is closed whether or not the write succeeded. A close error is reported only after
    // a good write, so the first error is the one answered.
    const t_kernel_err closed = sysfile_close(file);
    if (err == 0 && closed != 0) {
        error("%s: error %d writing file", name, static_cast<int>(closed));
        err = closed;
    }
    return err;
}

/* Saves the text under the name: the owner may take the save over.  A
   failed write keeps the window dirty and answers the error, so that a
   close question's Save leaves the window (and the text) in place. */
t_kernel_err jed_saveto(t_jed *x, const char *name, short path)
{
    if (!name)
        return -1;
    const std::string text = jed_text(x);
    t_handle handle = sysmem_newhandle(static_cast<long>(text.size() + 1));
    if (!handle) {
        error("%s: error allocating memory to write file", name);
        return -1;
    }
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    // The extra byte let the terminator be copied along; the size is then cut back so that it is
    // not written to the file. For "abc", 4 bytes are allocated and copied, and the size becomes
    // 3.
    sysmem_resizehandle(handle, static_cast<long>(text.size()));
    t_kernel_err err = 0;
    // Having the method is not enough: the owner must also answer something other than null, or
    // the text is written to the file after all. Size and path travel as pointer-sized integers
    // because the call is untyped.
    const bool owner_saved =
        owner_handles(x, "edsave") && object_method(x->owner, gensym("edsave"), handle,
                                                    reinterpret_cast<void *>(t_ptr_int(text.size())), name,
                                                    reinterpret_cast<void *>(t_ptr_int(path))) != nullptr;
    if (!owner_saved)
        err = write_file(name, path, handle);
    // The handle ends here, so an owner cannot keep it after "edsave" returns.
    sysmem_freehandle(handle);
    const std::string kept = name; // the name may be the editor's own
    jed_storelocation(x, gensym(kept.c_str()));
    jed_filename(x, kept.c_str(), path);
    // These steps wait for success, whether the owner or write_file did the saving. The owner
    // receives the symbol's own string, which outlives this call, unlike kept.
    if (err == 0) {
        object_attr_setchar(&x->ob, gensym("dirty"), 0);
        if (x->view && g_jed_hooks.view_setsavepoint)
            g_jed_hooks.view_setsavepoint(x->view);
        if (owner_handles(x, "eddidsave"))
            object_method(x->owner, gensym("eddidsave"), gensym(kept.c_str())->s_name,
                          reinterpret_cast<void *>(t_ptr_int(path)));
    }
    // This comes after jed_filename because the new name may have another suffix: saving "a.js" as
    // "a.lua" changes the syntax.
    jed_checksyntax(x);
    return err;
}

// Turns CR LF pairs and lone CRs into LF.
void jed_normalize(t_jed *x)
{
    if (x->view && g_jed_hooks.view_normalize) {
        g_jed_hooks.view_normalize(x->view);
        return;
    }
    std::string out;
    const std::string &in = *x->text;
    // A CR before an LF is dropped and the LF kept; any other CR, also one at the very end,
    // becomes an LF. "a\r\nb\rc" gives "a\nb\nc".
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\r')
            out += in[i];
        else if (i + 1 >= in.size() || in[i + 1] != '\n')
            out += '\n';
    }
    // Text that had no CR leaves the dirty flag as it was.
    if (out != in) {
        *x->text = out;
        object_attr_setchar(&x->ob, gensym("dirty"), 1);
    }
}

} // namespace

/* Close permission: a scratch editor closes without asking; an owner may
   change the answer and the prompt. */
void jed_okclose(t_jed *x, char *prompt, short *answer)
{
    if (!prompt || !answer)
        return;
    *answer = x->scratch ? 3 : 0;
    // The default answer is already stored, so an owner that leaves it alone gets the scratch
    // rule: 3 for a scratch text, otherwise 0.
    if (!owner_handles(x, "okclose"))
        return;
    const t_class *c = object_class(x->owner);
    // For owners of a text editor class this hook runs before the owner is asked.
    if (c && (c->c_flags & CLASS_FLAG_TEXTEDITOR) && g_jed_hooks.clear_nosave_advice)
        g_jed_hooks.clear_nosave_advice();
    object_method(x->owner, gensym("okclose"), prompt, answer);
}

namespace {

// Copies the font attributes into the record. An empty name or a size of zero or less keeps the
// previous value, while the face is taken as it comes.
void jed_fontinfochanged(t_jed *x)
{
    t_symbol *name = object_attr_getsym(&x->ob, gensym("fontname"));
    if (name && name != empty())
        x->fontname = name;
    const double size = object_attr_getfloat(&x->ob, gensym("fontsize"));
    if (size > 0)
        x->fontsize = size;
    x->fontface = static_cast<char>(object_attr_getchar(&x->ob, gensym("fontface")));
    jed_applyfont(x);
}

void jed_errorstatuschanged(t_jed *x)
{
    if (x->view && g_jed_hooks.view_repaintstatus)
        g_jed_hooks.view_repaintstatus(x->view);
}

// Without an owner method the caller's status is left untouched, so the caller must preset it.
void jed_geterrorstatus(t_jed *x, char **status)
{
    if (status && owner_handles(x, "geterrorstatus"))
        object_method(x->owner, gensym("geterrorstatus"), status);
}

t_kernel_err jed_seterror(t_jed *x, t_symbol *, long argc, t_atom *argv, t_atom *)
{
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_OBJ)
        return -1;
    auto *given = static_cast<t_dictionary *>(atom_getobj(argv));
    if (!given || !object_classname_compare(&given->d_ob, gensym("dictionary")))
        return -1;
    // The clone lets the sender free or change its dictionary afterwards; the copy belongs to the
    // errors list.
    t_dictionary *d = dictionary_clone(given);
    if (!d)
        return -1;
    // The view gets the same dictionary that the list holds, not another copy.
    if (x->view && g_jed_hooks.view_annotate)
        g_jed_hooks.view_annotate(x->view, d);
    linklist_append(x->errors, d);
    return 0;
}

t_kernel_err jed_clearerrors(t_jed *x, t_symbol *, long, t_atom *, t_atom *)
{
    // A null dictionary clears the view's annotations. This is done before the list is freed,
    // because the view was given the list's own dictionaries.
    if (x->view && g_jed_hooks.view_annotate)
        g_jed_hooks.view_annotate(x->view, nullptr);
    object_free(x->errors);
    // A fresh list is needed at once: jed_seterror appends to it and jed_checksyntax walks it
    // without testing for null.
    x->errors = linklist_new();
    return 0;
}

} // namespace

std::string jed_text(t_jed *x)
{
    if (x->view && g_jed_hooks.view_gettext) {
        // With a view its editor holds the document and x->text is not consulted. The returned
        // buffer is freed here, and null counts as empty text.
        char *text = g_jed_hooks.view_gettext(x->view);
        std::string whole = text ? text : "";
        sysmem_freeptr(text);
        return whole;
    }
    return *x->text;
}

void jed_replace_text(t_jed *x, const char *utf8)
{
    if (x->view && g_jed_hooks.view_settext)
        g_jed_hooks.view_settext(x->view, utf8);
    else
        *x->text = utf8;
    object_attr_setchar(&x->ob, gensym("dirty"), 0);
}

t_symbol *jed_getsyntax(t_jed *x)
{
    // The owner may leave its answer null, and then the file name decides. "a.cp" gives ".cpp";
    // "a.txt" matches no row and gives the empty symbol.
    if (x->owner && owner_handles(x, "getsyntax")) {
        t_symbol *answer = nullptr;
        object_method(x->owner, gensym("getsyntax"), &answer, x);
        if (answer)
            return answer;
    }
    if (x->filename && x->filename != empty()) {
        char suffix[MAX_PATH_CHARS] = "";
        fileformat_suffix(x->filename->s_name, suffix);
        for (const auto &pair : k_syntaxes)
            if (std::strcmp(suffix, pair.suffix) == 0)
                return gensym(pair.syntax);
    }
    return empty();
}

/* A new syntax rebuilds the editor; the text stays, its history does not. */
void jed_checksyntax(t_jed *x)
{
    t_symbol *now = jed_getsyntax(x);
    if (now == x->syntax)
        return;
    // The syntax is recorded even when there is no view to rebuild.
    x->syntax = now;
    if (!x->view || !g_jed_hooks.view_rebuild)
        return;
    // The text must be fetched before the rebuild and put back after it, since the rebuilt editor
    // does not keep it.
    const std::string text = jed_text(x);
    g_jed_hooks.view_rebuild(x->view);
    jed_applyfont(x);
    jed_replace_text(x, text.c_str());
    // The annotations are shown again from the errors list, in the order they were added, once the
    // text they refer to is back.
    if (g_jed_hooks.view_annotate)
        for (t_atom_long i = 0; i < linklist_getsize(x->errors); ++i)
            g_jed_hooks.view_annotate(x->view, static_cast<t_dictionary *>(linklist_getindex(x->errors, i)));
}

void jed_document_methods(t_class *c)
{
    const struct {
        method fn;
        const char *name;
    } raw[] = {
        {as_method(jed_settext), "settext"},
        {as_method(jed_gettext), "gettext"},
        {as_method(jed_inserttext), "inserttext"},
        {as_method(jed_filename), "filename"},
        {as_method(jed_gettypelist), "gettypelist"},
        {as_method(jed_getdefext), "getdefext"},
        {as_method(jed_getdeftype), "getdeftype"},
        {as_method(jed_normalize), "normalize"},
        {as_method(jed_okclose), "okclose"},
        {as_method(jed_saveto), "saveto"},
        {as_method(jed_fontinfochanged), "fontinfochanged"},
        {as_method(jed_errorstatuschanged), "errorstatuschanged"},
        {as_method(jed_geterrorstatus), "geterrorstatus"},
    };
    // as_method drops the function's type, so the compiler cannot check callers: changing a
    // signature above means changing whoever sends that message. The CANT type marks methods for C
    // callers, not for messages from a patcher.
    for (const auto &m : raw)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    // These two take a list of atoms and a result atom, so their signatures must keep that shape
    // even though the result is not used.
    class_addmethod(c, as_method(jed_seterror), "seterror", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(jed_clearerrors), "clearerrors", ATOMTYPE_GIMMEBACK, 0);
}

} // namespace vyl::text
