/*
 * The "clipboard" class: the patcher model's view of the system clipboard.
 * It tells what the clipboard text holds (plain text, a patcher in the old
 * text form, a patcher as plain or compressed JSON, copied attributes),
 * counts the objects of a copied patcher, converts the text to and from
 * message text and dictionaries, takes JSON text as it is or compressed,
 * and makes a window from it.  Its objects hold no state: the editor
 * makes one, sends it one message and frees it.
 * The kinds and the count are kept while the clipboard's change numbers
 * stay the same, because the menus ask for them on every update.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "jpatcher_vis.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/types.h"
#include "vyl/readatom.h"

namespace {

// The kinds are single bits so that an answer can join several: a copied JSON patcher gives 1 | 4
// = 5, and an image beside it makes 13. TYPE_OTHERTEXT is different: kind_of() returns it for text
// of no special form, and types_of() turns it into plain TYPE_TEXT, so 256 does not appear in the
// mask.
enum : long {
    TYPE_TEXT = 1,
    TYPE_OLDFORM = 2,
    TYPE_PATCHER = 4,
    TYPE_IMAGE = 8,
    TYPE_ATTRIBUTES = 16,
    TYPE_OTHERTEXT = 256
};

struct t_clipboard {
    t_object ob;
};

// Null until clipboard_initclass() has registered the class; clipboard_new() gives null before
// that.
t_class *s_class = nullptr;
// Opens a text window under the given title. Null means that "newfrom" does nothing with plain
// text.
void (*s_open_text)(t_symbol *title) = nullptr;

/* A cached answer, good while both change numbers are those it was made
   with.  A clipboard that counts no changes (number 0) is read afresh
   every time. */
struct Cached {
    // False until the first keep(), so that the zeros below are not taken for an answer.
    bool valid = false;
    long value = 0;
    long change = 0;
    long privatechange = 0;

    // Both numbers must match. An answer kept at change 7 and private change 3 is dropped as soon
    // as either number moves, and a change number of 0 makes it stale at once.
    bool current() const
    {
        const long now = systemclip_changenumber();
        return valid && now != 0 && change == now && privatechange == systemclip_privatechangenumber();
    }
    // Stores an answer with the change numbers of this moment and hands it back, so that a message
    // can keep and return it in one statement.
    long keep(long v)
    {
        valid = true;
        value = v;
        change = systemclip_changenumber();
        privatechange = systemclip_privatechangenumber();
        return v;
    }
};

// Shared by the clipboard objects, since each lives for one message. The two answers are kept
// apart because each message works out just its own: asking for the kinds does not count the
// objects.
Cached s_types;
Cached s_count;

/* The clipboard's text in a handle of its own, read where it lies; the
   text is empty when there is none, and err() is the system layer's
   result. */
class ClipText {
public:
    // A handle that could not be made leaves err() at -1. After a failed read or a negative length
    // the length is forced to 0, so text() does not look into a handle whose contents mean
    // nothing.
    ClipText() : h_(sysmem_newhandle(0))
    {
        err_ = h_ ? systemclip_gettext(&length_, h_) : -1;
        if (err_ != 0 || length_ < 0)
            length_ = 0;
    }
    ~ClipText()
    {
        if (h_)
            sysmem_freehandle(h_);
    }
    // Not copyable: two copies would free the same handle.
    ClipText(const ClipText &) = delete;
    ClipText &operator=(const ClipText &) = delete;

    long err() const
    {
        return err_;
    }
    /* NUL-terminated, like every text the reader is handed. */
    std::string_view text() const
    {
        // The view points into the handle and dies with this ClipText. The empty case uses a
        // literal, so that data() is a real NUL-terminated string and not null.
        return length_ > 0 ? std::string_view(*h_, static_cast<size_t>(length_)) : std::string_view("", 0);
    }

private:
    t_handle h_;
    long length_ = 0;
    long err_ = -1;
};

/* The clipboard's text; false with the system layer's result in *err when
   there is none. */
bool read_text(std::string &out, long *err = nullptr)
{
    const ClipText clip;
    // Replaces whatever was in out, with empty text when the read failed. Callers that ignore the
    // result rely on this.
    out.assign(clip.text());
    if (err)
        *err = clip.err();
    return clip.err() == 0;
}

// Gives text.size() when the text is blank throughout, so a caller must compare the result with
// the size before indexing.
size_t first_nonblank(std::string_view text)
{
    size_t k = 0;
    // The cast matters: isspace() is undefined for the negative values that bytes above 127 have
    // where char is signed.
    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
        ++k;
    return k;
}

bool is_oldform(const std::string &text)
{
    const size_t k = first_nonblank(text);
    // The tokens must come first after the blanks; a "#P" later in ordinary text does not count.
    // compare() accepts a position equal to the size, so blank or empty text is simply no match.
    return text.compare(k, 7, "vyl v2;") == 0 || text.compare(k, 2, "#P") == 0 || text.compare(k, 2, "#N") == 0;
}

/* 1 for a patcher, 2 for copied attributes, else 0. */
long json_kind(const std::string &text)
{
    const size_t k = first_nonblank(text);
    if (k < text.size() && text[k] == '{') {
        // The keys are searched for in the raw text, without parsing. "boxes" is tried first, so a
        // patcher that also has an "attributes" key somewhere is still a patcher.
        if (text.find("\"boxes\"") != std::string::npos)
            return 1;
        if (text.find("\"attributes\"") != std::string::npos)
            return 2;
    }
    // Compressed text counts as a patcher without being unpacked, which keeps this test cheap.
    return compression_istextcompressedjson(text.data(), static_cast<long>(text.size())) ? 1 : 0;
}

// JSON and compressed text are tried before the old form, and what fits none of them is
// TYPE_OTHERTEXT. Exactly one kind comes back, never a mask; types_of() and count_of() switch on
// it.
long kind_of(const std::string &text)
{
    const long json = json_kind(text);
    if (json == 1)
        return TYPE_PATCHER;
    if (json == 2)
        return TYPE_ATTRIBUTES;
    return is_oldform(text) ? TYPE_OLDFORM : TYPE_OTHERTEXT;
}

// Text that is not empty has TYPE_TEXT whatever else it is: attributes give 1 | 16 = 17. Empty
// text has no type at all.
long types_of(const std::string &text)
{
    if (text.empty())
        return 0;
    switch (kind_of(text)) {
    case TYPE_OLDFORM: return TYPE_TEXT | TYPE_OLDFORM;
    case TYPE_PATCHER: return TYPE_TEXT | TYPE_PATCHER;
    case TYPE_ATTRIBUTES: return TYPE_TEXT | TYPE_ATTRIBUTES;
    default: return TYPE_TEXT;
    }
}

/* The copy count after the marker, read with a bound so that a long
   number cannot overflow; capped at 2. */
long copycount_after(const std::string &text, size_t at)
{
    long n = 0;
    size_t k = at;
    bool negative = k < text.size() && text[k] == '-';
    if (negative || (k < text.size() && text[k] == '+'))
        ++k;
    // The loop stops once n is over 2, so n cannot pass 2 * 10 + 9 = 29. "12" goes 1, 12 and
    // stops, giving 2; "1;" gives 1; no digits give 0.
    for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) && n <= 2; ++k)
        n = n * 10 + (text[k] - '0');
    return negative ? 0 : std::min(n, 2L);
}

/* "#P" lines that make no object. */
bool names_object(const std::string &rest)
{
    static const char *const others[] = {" window setfont", " connect",    " pop",
                                         " fasten",         " objectname", " window linecount"};
    for (const char *word : others) {
        // The shorter length is compared, so a line cut off by the end of the text, such as "
        // conn", still matches " connect", and a bare "#P" at the very end names no object.
        const size_t n = std::min(std::strlen(word), rest.size());
        if (rest.compare(0, n, word, n) == 0)
            return false;
    }
    return true;
}

// Counts up to 2, which stands for two or more. A count written by the copy itself is preferred;
// without one the "#P" lines are counted, so a line that makes an object followed by "#P connect"
// and "#P pop" gives 1.
long oldform_count(const std::string &text)
{
    static const std::string marker = "window clipboard copycount";
    const size_t at = text.find(marker);
    // The extra 1 steps over the character between the marker and its number.
    if (at != std::string::npos)
        return copycount_after(text, at + marker.size() + 1);
    long count = 0;
    // Twenty characters are enough for names_object(), whose longest word, " window linecount",
    // has 17.
    for (size_t p = text.find("#P"); p != std::string::npos && count < 2; p = text.find("#P", p + 2))
        if (names_object(text.substr(p + 2, 20)))
            ++count;
    return count;
}

/* The next "box" key: quoted, then a blank and a colon. */
size_t next_box_key(const std::string &text, size_t from)
{
    for (size_t p = text.find("\"box\"", from); p != std::string::npos; p = text.find("\"box\"", p + 5)) {
        size_t k = p + 5;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t'))
            ++k;
        // Gives the place of the colon. At least one blank is required, so "box" directly followed
        // by a colon is passed over and the search goes on behind it.
        if (k > p + 5 && k < text.size() && text[k] == ':')
            return k;
    }
    return std::string::npos;
}

// Tells none, one and more than one box apart. The first box's whole object is skipped before the
// next key is looked for, because a box that holds a subpatcher has "box" keys of its own: one
// such box with five inside counts 1, and a second box beside it makes 2.
long json_count(const std::string &text)
{
    const size_t key = next_box_key(text, 0);
    if (key == std::string::npos)
        return 0;
    const size_t brace = text.find('{', key);
    if (brace == std::string::npos)
        return 1;
    const char *end = json_skipobject(text.c_str() + brace);
    // The first key has been seen, so an object that cannot be skipped to its end still counts as
    // one.
    if (!end)
        return 1;
    return next_box_key(text, static_cast<size_t>(end - text.c_str())) != std::string::npos ? 2 : 1;
}

// Copied attributes and ordinary text hold no objects and count 0.
long count_of(const std::string &text)
{
    if (text.empty())
        return 0;
    switch (kind_of(text)) {
    case TYPE_OLDFORM: return oldform_count(text);
    case TYPE_PATCHER: return json_count(text);
    default: return 0;
    }
}

// ---- Messages ----

long msg_datatypes(t_clipboard *)
{
    if (s_types.current())
        return s_types.value;
    // Asks only whether there is an image: a result of 0 sets the bit, and no surface is taken.
    const long mask = systemclip_getimage(nullptr) == 0 ? long(TYPE_IMAGE) : 0L;
    std::string text;
    // The result is not needed, as a failed read leaves the text empty and adds no bits.
    read_text(text);
    return s_types.keep(mask | types_of(text));
}

long msg_hasdatatype(t_clipboard *x, long bits)
{
    // True when at least one of the bits is present, so 2 | 4 asks for a patcher in either form.
    return (msg_datatypes(x) & bits) ? 1 : 0;
}

// The answer is 0, 1 or 2, with 2 for two or more. It goes into rv, when there is one, and is also
// returned.
t_atom_long msg_objectcount(t_clipboard *, t_symbol *, long, t_atom *, t_atom *rv)
{
    long count = s_count.value;
    if (!s_count.current()) {
        std::string text;
        read_text(text);
        count = s_count.keep(count_of(text));
    }
    if (rv)
        atom_setlong(rv, count);
    return count;
}

// The flag works both ways. On entry a nonzero flag asks for text that is no old-form patcher to
// be wrapped as one; on return it tells whether the text already was one. A failed read leaves it
// untouched.
long msg_tobinbuf(t_clipboard *, t_binbuf *b, long *flag)
{
    std::string text;
    long err = 0;
    if (!read_text(text, &err))
        return err;
    const bool patcher = text.find("vyl v2;") != std::string::npos;
    if (!patcher && flag && *flag) {
        char header[80];
        // The window rectangle comes out as 100 100 700 500, left, top, right and bottom. The "#P
        // pop" added behind the text closes the patcher opened here.
        std::snprintf(header, sizeof header, "vyl v2;\r#N vpatcher %d %d %d %d;\r", 100, 100, 100 + 600, 100 + 400);
        text = header + text + "#P pop;\r";
    }
    if (flag)
        *flag = patcher ? 1 : 0;
    // Checked after the flag is written, so a caller without a binbuf still learns what the text
    // is.
    if (!b)
        return -1;
    t_handle h = sysmem_newhandle(static_cast<long>(text.size()));
    if (!h)
        return -1;
    std::memcpy(*h, text.data(), text.size());
    // The old way of reading atoms is switched on just for this conversion; the previous setting
    // must be put back, or later readers would inherit it.
    const long previous = cmdlex_setoldreadatom(1);
    const short result = binbuf_text(b, h, static_cast<long>(text.size()));
    cmdlex_setoldreadatom(previous);
    sysmem_freehandle(h);
    return result;
}

long msg_frombinbuf(t_clipboard *, t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    long result = -1;
    // The length counts only once binbuf_totext() has succeeded. On failure the clipboard keeps
    // what it had and -1 is returned.
    if (h && b && binbuf_totext(b, h, &length) == 0)
        result = systemclip_puttext(*h, static_cast<long>(length));
    if (h)
        sysmem_freehandle(h);
    return result;
}

/* The JSON the clipboard's text holds: the text itself, or what its
   compressed block holds (empty when that cannot be read).  JSON text is
   never taken as compressed: a copied comment may hold a compressed
   patcher in one of its strings, which is text, not the copy. */
std::string_view json_in(std::string_view text, std::string &unpacked)
{
    const size_t k = first_nonblank(text);
    if ((k < text.size() && text[k] == '{') ||
        !compression_istextcompressedjson(text.data(), static_cast<long>(text.size())))
        return text;
    t_handle h = sysmem_newhandle(0);
    // The unpacked JSON is taken as a C string. When unpacking fails, unpacked keeps the caller's
    // empty string.
    if (h && compression_decompressjson(text.data(), static_cast<long>(text.size()), h) == 0 && *h)
        unpacked = *h;
    if (h)
        sysmem_freehandle(h);
    // The view points into the caller's string, which must outlive it, just as the clipboard text
    // must when that was returned above.
    return unpacked;
}

// On success the caller gets the dictionary and owns it from then on; on failure *out stays null.
// clip and unpacked must last until the error text is made, since json points into one of them.
long msg_todictionary(t_clipboard *, t_dictionary **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    const ClipText clip;
    if (clip.err() != 0)
        return clip.err();
    std::string unpacked;
    const std::string_view json = json_in(clip.text(), unpacked);
    t_jsonreader *reader = jsonreader_new();
    if (!reader)
        return -1;
    t_atom result;
    // Gives the atom a defined type, so that the dictionary test below is meaningful even if the
    // parser stores nothing.
    result.a_type = ATOMTYPE_NOTHING;
    const t_kernel_err parsed =
        jsonreader_parse_len(reader, json.data(), static_cast<t_atom_long>(json.size()), &result);
    char why[JSONREADER_ERRORSTRING_SIZE] = "";
    // The error text comes from the reader, so it must be fetched before the reader is freed.
    if (parsed != KERNEL_ERR_NONE)
        jsonreader_errorstring_sized(reader, json.data(), why, sizeof why);
    object_free(reader);
    if (parsed != KERNEL_ERR_NONE) {
        error("clipboard JSON conversion: %s", why);
        return parsed;
    }
    // Valid JSON need not be a dictionary: [1, 2] parses to something else, which is freed here
    // because nobody receives it.
    if (!atomisdictionary(&result)) {
        json_freeatoms(1, &result);
        return -1;
    }
    *out = static_cast<t_dictionary *>(atom_getobj(&result));
    return 0;
}

// Empty when there is no dictionary or no writer; msg_fromjson() then refuses it with -1. The
// output is copied before the writer is freed.
std::string json_text(t_dictionary *d)
{
    std::string text;
    t_jsonwriter *writer = d ? jsonwriter_new() : nullptr;
    if (!writer)
        return text;
    jsonwriter_writedictionary(writer, &d->d_ob);
    t_handle out = nullptr;
    jsonwriter_getoutput(writer, &out);
    if (out && *out)
        text = *out;
    object_free(writer);
    return text;
}

std::string compressed(const char *json, long length)
{
    t_handle h = sysmem_newhandle(0);
    std::string out;
    if (h && compression_compressjson(json, length, h) == 0 && *h)
        out = *h;
    if (h)
        sysmem_freehandle(h);
    return out;
}

/* JSON text onto the clipboard as it is or compressed; -1 for none. */
long msg_fromjson(t_clipboard *, const char *json, long length, long compress)
{
    if (!json || length <= 0)
        return -1;
    if (!compress)
        return systemclip_puttext(json, length);
    const std::string packed = compressed(json, length);
    // Nothing has been put yet, so a failed compression leaves the clipboard as it was.
    if (packed.empty())
        return -1;
    return systemclip_puttext(packed.data(), static_cast<long>(packed.size()));
}

long msg_fromdictionary_compress(t_clipboard *x, t_dictionary *d, long compress)
{
    const std::string text = json_text(d);
    return msg_fromjson(x, text.data(), static_cast<long>(text.size()), compress);
}

long msg_fromdictionary(t_clipboard *x, t_dictionary *d)
{
    return msg_fromdictionary_compress(x, d, 0);
}

// Takes the quoted text between the copytext marker and "#E" in an old-form copy. From window
// clipboard copytext "abc";#E the text starts at 26 and "#E" lies at 32, so five characters are
// cut out, and without their quotes abc remains.
long msg_getcopytext(t_clipboard *, t_handle out)
{
    std::string text;
    if (!out || !read_text(text) || !is_oldform(text))
        return -1;
    static const std::string marker = "window clipboard copytext";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return -1;
    const size_t from = at + marker.size() + 1;
    const size_t end = text.find("#E", from);
    // These tests keep the unsigned length below from wrapping when "#E" follows the marker too
    // closely.
    if (end == std::string::npos || end == 0 || end - 1 < from)
        return -1;
    std::string copy = text.substr(from, end - 1 - from);
    if (!copy.empty() && copy.front() == '"')
        copy.erase(0, 1);
    if (!copy.empty() && copy.back() == '"')
        copy.pop_back();
    // One byte more than the text, for the closing NUL.
    if (sysmem_resizehandle(out, static_cast<long>(copy.size()) + 1) != 0)
        return -1;
    std::memcpy(*out, copy.c_str(), copy.size() + 1);
    return 0;
}

long msg_clear(t_clipboard *)
{
    return systemclip_clear();
}

// The size of the text in bytes, without a NUL. An image has no size here and gives 0.
long msg_getdatasize(t_clipboard *, long type)
{
    if (type == TYPE_IMAGE)
        return 0;
    std::string text;
    read_text(text);
    return static_cast<long>(text.size());
}

long msg_getimage(t_clipboard *, void **surface)
{
    if (!surface)
        return -1;
    *surface = nullptr;
    return systemclip_getimage(surface);
}

// What out points to depends on the type: for TYPE_IMAGE a place for a surface pointer, otherwise
// a handle that receives the text. The length is not passed on.
long msg_getdata(t_clipboard *x, void *out, long type)
{
    if (type == TYPE_IMAGE)
        return msg_getimage(x, static_cast<void **>(out));
    auto h = static_cast<t_handle>(out);
    if (!h)
        return -1;
    long length = 0;
    return systemclip_gettext(&length, h);
}

// Images cannot be set. Any other type is put as text, and null data is sent with size 0 whatever
// size says.
long msg_setdata(t_clipboard *, long size, long type, const char *data)
{
    if (type == TYPE_IMAGE)
        return -1;
    return systemclip_puttext(data, data ? size : 0);
}

t_symbol *untitled()
{
    const auto &hooks = vyl::patcher::showing_hooks();
    return hooks.nextuntitled ? hooks.nextuntitled() : gensym("Untitled");
}

/* A patcher pasted into a new window; plain text into a text window. */
void msg_newfrom(t_clipboard *x)
{
    if (msg_datatypes(x) & (TYPE_OLDFORM | TYPE_PATCHER)) {
        auto *patcher = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatcher), 0, nullptr));
        if (!patcher)
            return;
        t_object *controller = jpatcher_get_controller(patcher);
        jpatchercontroller_begintransaction(controller, "New From Clipboard");
        const t_atom_long pasted = jpatchercontroller_paste(controller);
        // Ended before the result is looked at, so the transaction is closed on both paths and
        // before the patcher may be freed.
        jpatchercontroller_endtransaction(controller);
        if (pasted < 0) {
            object_free(patcher);
            return;
        }
        // The name and the unlocked state are set before "vis", so the window appears with them.
        // The load bang follows once the patcher is shown, and the dirty mark comes last.
        object_attr_setsym(patcher, _sym_(name), untitled());
        object_attr_setlong(patcher, _sym_(locked), 0);
        object_method(patcher, _sym_(vis));
        jpatcher_loadbang(patcher);
        jpatcher_set_dirty(patcher, 1);
        return;
    }
    std::string text;
    // The text is read just to see that there is some; the hook gets a title and not the text.
    if (read_text(text) && !text.empty() && s_open_text)
        s_open_text(untitled());
}

void *clipboard_new()
{
    return s_class ? object_alloc(s_class) : nullptr;
}

} // namespace

// May be called again: a registered class is left alone. Apart from "objectcount", the messages
// are ATOMTYPE_CANT and take raw C arguments, so senders must match the function signatures here
// exactly.
void clipboard_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("clipboard", as_method(clipboard_new), nullptr, sizeof(t_clipboard), nullptr, 0);
    class_addmethod(c, as_method(msg_newfrom), "newfrom", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_tobinbuf), "tobinbuf", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_frombinbuf), "frombinbuf", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_todictionary), "todictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_fromdictionary), "fromdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_fromdictionary_compress), "fromdictionary_compress", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_fromjson), "fromjson", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getcopytext), "getcopytext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_objectcount), "objectcount", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(msg_clear), "clear", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_hasdatatype), "hasdatatype", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_datatypes), "datatypes", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getdatasize), "getdatasize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getdata), "getdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_setdata), "setdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getimage), "getimage", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

// Replaces an earlier hook; null switches text windows off.
void clipboard_set_texteditor_hook(void (*open)(t_symbol *title))
{
    s_open_text = open;
}
