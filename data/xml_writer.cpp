/*
 * Writing a tree as XML text.  The normal layout puts every element on its
 * own tab-indented lines and reflows text line by line; the documentation
 * layout (selected by flags) lets inline elements and text flow together on
 * one line.  The markup characters of text and attribute values are written
 * as entities.  Output gathers in one buffer that goes to the file in large
 * writes; when the document declares another encoding, each piece is
 * converted from UTF-8 on its way in.
 *
 * The tree is walked with an explicit stack, so that a document nested many
 * thousands deep is written without exhausting the C stack, and the
 * indentation stops growing past 511 levels.  No exception leaves the
 * interface functions: running out of memory is an error result.
 */
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/sysfile.h"
#include "vyl/internal/sysfile.h"
#include "xml_internal.h"

namespace {

// The size at which the buffer is written out. It is tested after a piece has been added, so the
// buffer can exceed it by the length of that piece.
constexpr size_t k_flush_size = 1 << 16;
// Past this many levels the indentation stops growing, so that the text of
// a deeply nested tree stays in proportion to the tree.
constexpr long k_max_indent = 511;

// Clamps at both ends: a negative depth gives no tabs, 3 gives 3 and 600 gives 511.
size_t indent_of(long depth)
{
    return static_cast<size_t>(depth <= 0 ? 0 : depth < k_max_indent ? depth : k_max_indent);
}

// The set is fixed rather than taken from the locale. Bytes of multibyte UTF-8 characters are
// never in it, so trimming cannot cut into one.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Finds the converter for a node written on its own. The document holds one only while
// xmltree_document_do_write_tofilehandle runs; a null result means the text goes out as UTF-8.
t_object *converter_of(t_xmltree_node *x)
{
    t_xmltree_node *owner = x->ownerdocument ? x->ownerdocument : x;
    // A node without an owner stands in for its owner above and may be a plain element. The class
    // must be checked before the cast, or converter would be read from an object that has no such
    // field.
    if (object_classname(owner) != gensym("xmltree_document"))
        return nullptr;
    return reinterpret_cast<t_xmltree_document *>(owner)->converter;
}

// Holds neither the file nor the converter as its own: both must outlive it, and the caller closes
// or frees them. The destructor does not write what is still buffered, so a final flush is
// required.
class Output {
public:
    Output(t_filehandle file, t_object *converter) : file_(file), converter_(converter) {}
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // Each call is converted separately, so a piece must not end in the middle of a UTF-8
    // character.
    void put(const char *bytes, size_t length)
    {
        if (converter_)
            put_converted(bytes, length);
        else
            buffer_.append(bytes, length);
        if (buffer_.size() >= k_flush_size)
            flush();
    }
    void put(const std::string &text) { put(text.data(), text.size()); }
    void put(const char *text) { put(text, std::strlen(text)); }
    void tabs(long depth) { put(std::string(indent_of(depth), '\t')); }

    bool flush()
    {
        if (!buffer_.empty() && !failed_) {
            t_ptr_size count = buffer_.size();
            // A short write counts as a failure too, which is why the count is compared after the
            // call.
            failed_ = sysfile_write(file_, &count, buffer_.data()) != 0 || count != buffer_.size();
        }
        // The buffer is emptied even after a failure. The walk then runs on without gathering
        // memory, its output is dropped, and the last flush still reports the error.
        buffer_.clear();
        return !failed_;
    }

private:
    // A piece that cannot be converted is left out.
    void put_converted(const char *bytes, size_t length)
    {
        // The converter is given a modifiable, terminated copy, because the bytes passed in are
        // const and carry no promise of a terminator.
        std::string piece(bytes, length);
        char *out = nullptr;
        long outlength = 0;
        // The method's result arrives as a pointer and is read back as an integer error code, with
        // 0 for success.
        auto err = reinterpret_cast<intptr_t>(object_method(converter_, vyl::xml::sym().convert, piece.data(),
                                                            static_cast<long>(length), &out, &outlength));
        if (err == 0 && out && outlength > 0)
            buffer_.append(out, static_cast<size_t>(outlength));
        // The converted block belongs to this function once the method has returned, whether or
        // not it was used.
        sysmem_freeptr(out);
    }

    t_filehandle file_;
    t_object *converter_;
    std::string buffer_;
    // Once set it stays set, so no later flush can write a piece behind a gap or report success.
    bool failed_ = false;
};

// Lets the common text without markup skip the loop over its characters. The search goes by
// length, not by terminator.
bool has_markup(const char *text, size_t n)
{
    return std::memchr(text, '"', n) || std::memchr(text, '&', n) || std::memchr(text, '<', n) ||
           std::memchr(text, '>', n);
}

// The text with the four markup characters written as entities.
std::string escaped(const char *text, size_t n)
{
    if (!has_markup(text, n))
        return std::string(text, n);
    std::string out;
    // A guess that leaves room for some entities; the string still grows if there are more.
    out.reserve(n + n / 4);
    for (size_t i = 0; i < n; ++i) {
        switch (text[i]) {
        case '"': out += "&quot;"; break;
        // An ampersand is escaped even when it already starts an entity: "&lt;" in the data
        // becomes "&amp;lt;" and reads back as the same four characters.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

// The cast holds only for nodes that pass is_charnode, so callers must have checked that first.
// The text is taken by its stored length, and a null data pointer gives an empty string.
std::string char_data(const t_xmltree_node *x)
{
    auto *c = reinterpret_cast<const t_xmltree_charnode *>(x);
    return c->data ? std::string(c->data, static_cast<size_t>(c->length)) : std::string();
}

// The lines of a text with the white space around each one removed; the
// empty lines and the indentation of the input vanish.
std::vector<std::string> text_lines(const std::string &data)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // A zero byte ends the text, even when the stored length goes on.
    const size_t end = data.find('\0') == std::string::npos ? data.size() : data.find('\0');
    for (;;) {
        // Newlines are blank as well, so this one loop skips indentation, empty lines and the line
        // end at which the previous round stopped. The text "  a b \n\n\tc" gives the two lines "a
        // b" and "c".
        while (at < end && is_blank(data[at]))
            ++at;
        if (at >= end)
            return lines;
        size_t stop = at;
        while (stop < end && data[stop] != '\n' && data[stop] != '\r')
            ++stop;
        // The character at the start of the line is not blank, so trimming from the right leaves
        // at least that one.
        size_t last = stop;
        while (last > at && is_blank(data[last - 1]))
            --last;
        lines.push_back(data.substr(at, last - at));
        at = stop;
    }
}

// What the documentation layout needs to know about a text to choose the space or line break
// beside it. White space is ignored: " (see x " has first '(' and last 'x'. Without any other
// character both stay 0 and short_text is true.
struct Shape {
    bool empty = true;        /* nothing but white space */
    bool short_text = true;   /* at most one character that is not white space */
    char first = 0;
    char last = 0;
};

Shape shape_of(const t_xmltree_node *x)
{
    Shape s;
    const std::string data = char_data(x);
    size_t seen = 0;
    for (char c : data) {
        if (is_blank(c))
            continue;
        if (!seen++)
            s.first = c;
        s.last = c;
    }
    s.empty = seen == 0;
    s.short_text = seen <= 1;
    return s;
}

bool is_text_node(const t_xmltree_node *x)
{
    return x && x->nodetype == vyl::xml::sym().text && vyl::xml::is_charnode(x);
}

// The tag is returned without its end, because open still has to choose between " />" for an
// element without children and ">" for one with them.
std::string opening_tag(t_xmltree_node *x)
{
    std::string line = "<";
    line += x->nodename ? x->nodename->s_name : "";
    if (x->attributes) {
        std::vector<void *> attrs(static_cast<size_t>(linklist_getsize(x->attributes)));
        linklist_makearray(x->attributes, attrs.data(), static_cast<t_atom_long>(attrs.size()));
        for (void *item : attrs) {
            auto *attr = static_cast<t_xmltree_node *>(item);
            // The value may be held as atoms or as text; value_text gives the text form of either,
            // which is then escaped to fit between the double quotes.
            const std::string value = vyl::xml::value_text(attr);
            line += ' ';
            line += attr->nodename ? attr->nodename->s_name : "";
            line += "=\"";
            line += escaped(value.data(), value.size());
            line += '"';
        }
    }
    return line;
}

// A CDATA section cannot hold its own end marker; one in the data is split
// across two sections so that the text reads back unchanged.
std::string cdata_safe(const std::string &data)
{
    std::string out;
    size_t from = 0;
    // The cut falls between "]]" and ">", so neither section contains the whole marker. For
    // "a]]>b" the result is "a]]]]><![CDATA[>b", which the caller wraps in the outer markers.
    for (size_t at = data.find("]]>"); at != std::string::npos; at = data.find("]]>", from)) {
        out.append(data, from, at + 2 - from);
        out += "]]><![CDATA[";
        from = at + 2;
    }
    out.append(data, from, std::string::npos);
    return out;
}

// Walks a tree depth first with one Frame for each node still in progress. The stack is empty
// again after each write, so one writer can serve several roots in turn.
class TreeWriter {
public:
    TreeWriter(Output &out, long flags) : out_(out), flags_(flags), refpage_(flags & XMLTREE_WRITE_INLINE_REFS) {}

    void write(t_xmltree_node *root, long depth)
    {
        stack_.push_back({root, depth, nullptr, nullptr, false});
        while (!stack_.empty())
            step();
    }

private:
    struct Frame {
        t_xmltree_node *node;
        long depth;
        t_xmltree_node *next;     /* next child to write */
        // Children that were left out do not count here, so the spacing of the next child is
        // judged against what was really written.
        t_xmltree_node *previous; /* child written last */
        bool opened;
    };

    bool is_inline(t_xmltree_node *x) const { return refpage_ && xml_tree_node_is_inline(x, flags_); }

    // Does one unit of work: opens the top node, starts its next child, or closes it when no child
    // is left. For an element a holding an empty b, the steps are open a, push b, write b and drop
    // it, close a.
    void step()
    {
        Frame &f = stack_.back();
        if (!f.opened) {
            open(f);
            return;
        }
        if (f.next) {
            t_xmltree_node *child = f.next;
            f.next = child->nextsibling;
            // A refused child has already been passed by in f.next, so returning here simply goes
            // on to its sibling at the next step.
            if (refpage_ && !separate(f, child))
                return;
            f.previous = child;
            const long depth = f.depth + 1;
            // Growing the stack may move the frames, which leaves f dangling. All changes to the
            // frame therefore come before this line.
            stack_.push_back({child, depth, nullptr, nullptr, false});
            return;
        }
        close(f);
        stack_.pop_back();
    }

    void open(Frame &f)
    {
        t_xmltree_node *x = f.node;
        if (vyl::xml::is_charnode(x)) {
            write_charnode(x, f.depth);
            // The frame that f refers to is gone after this, so nothing may read f before the
            // return.
            stack_.pop_back();
            return;
        }
        const bool inline_element = is_inline(x);
        // Inline elements get neither tabs nor a newline here; in the documentation layout
        // separate has already written what belongs before them.
        if (!inline_element)
            out_.tabs(f.depth);
        std::string tag = opening_tag(x);
        if (!x->firstchild) {
            tag += " />";
            if (!inline_element)
                tag += '\n';
            out_.put(tag);
            stack_.pop_back();
            return;
        }
        tag += '>';
        if (!inline_element)
            tag += '\n';
        out_.put(tag);
        f.opened = true;
        f.next = x->firstchild;
    }

    void close(const Frame &f)
    {
        t_xmltree_node *x = f.node;
        std::string tag;
        const bool inline_element = is_inline(x);
        if (!inline_element) {
            // An inline last child did not end its line, so the closing tag has to start a new one
            // before its tabs.
            if (refpage_ && is_inline(x->lastchild))
                tag += '\n';
            tag.append(indent_of(f.depth), '\t');
        }
        tag += "</";
        tag += x->nodename ? x->nodename->s_name : "";
        tag += '>';
        if (!inline_element)
            tag += '\n';
        out_.put(tag);
    }

    void write_charnode(t_xmltree_node *x, long depth)
    {
        const t_symbol *type = x->nodetype;
        if (type == vyl::xml::sym().text)
            write_text(x, depth);
        else if (type == vyl::xml::sym().cdata)
            write_wrapped(depth, "<![CDATA[", cdata_safe(char_data(x)), "]]>");
        else
            write_wrapped(depth, "<!--", char_data(x), "-->");
    }

    void write_wrapped(long depth, const char *before, const std::string &data, const char *after)
    {
        std::string line(indent_of(depth), '\t');
        line += before;
        line += data;
        line += after;
        line += '\n';
        out_.put(line);
    }

    // In the normal layout each line gets its own tabs and newline. In the documentation layout
    // the lines are joined by single spaces, and separate has written what comes before the first.
    // A text of white space alone writes nothing.
    void write_text(t_xmltree_node *x, long depth)
    {
        const std::vector<std::string> lines = text_lines(char_data(x));
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string piece;
            if (refpage_) {
                if (i > 0)
                    piece += ' ';
            } else {
                piece.append(indent_of(depth), '\t');
            }
            piece += escaped(lines[i].data(), lines[i].size());
            if (!refpage_)
                piece += '\n';
            out_.put(piece);
        }
    }

    // What goes before a child in the documentation layout; false when the
    // child is left out.
    bool separate(const Frame &f, t_xmltree_node *child)
    {
        const t_xmltree_node *previous = f.previous;
        const bool parent_inline = is_inline(f.node);
        const long tabs = f.depth + 1;
        if (is_text_node(child)) {
            const Shape s = shape_of(child);
            // The first text inside an inline element follows its opening tag directly, so no
            // space appears that the input did not have.
            if (!previous && parent_inline)
                return true;
            if (previous && is_inline(const_cast<t_xmltree_node *>(previous))) {
                // A text that starts with punctuation stays attached to the inline element before
                // it, as with a comma after a link; an opening parenthesis still gets its space.
                // The cast is needed because ispunct is undefined for negative char values.
                if (!(std::ispunct(static_cast<unsigned char>(s.first)) && s.first != '('))
                    out_.put(" ");
                return true;
            }
            // Next to block content, a text with no more than one visible character is dropped
            // instead of getting a line to itself.
            if (s.short_text)
                return false;
            out_.tabs(tabs);
            return true;
        }
        const bool previous_text = is_text_node(previous);
        if (is_inline(child)) {
            if (!previous) {
                if (!parent_inline)
                    out_.tabs(tabs);
            } else if (previous_text) {
                const Shape s = shape_of(previous);
                // No space is put after a text that ends in an apostrophe or an opening
                // parenthesis, so "call (" is followed directly by the element. The exception does
                // not apply to a text of a single visible character.
                if (s.short_text || (s.last != '\'' && s.last != '('))
                    out_.put(" ");
            } else if (!is_inline(const_cast<t_xmltree_node *>(previous))) {
                // A block element has ended its line, so the inline child starts a fresh one.
                // After another inline element nothing is written and the two touch.
                out_.tabs(tabs);
            }
            return true;
        }
        // A block child writes its own tabs in open; here it only needs the unfinished line of a
        // text or inline element ended first.
        if (previous_text) {
            if (!shape_of(previous).short_text)
                out_.put("\n");
        } else if (previous && is_inline(const_cast<t_xmltree_node *>(previous))) {
            out_.put("\n");
        }
        return true;
    }

    Output &out_;
    long flags_;
    bool refpage_;
    std::vector<Frame> stack_;
};

// Null means that the output stays UTF-8, either because that is what the document asks for or
// because no converter could be made. Otherwise the caller owns the object and must free it.
t_object *make_encoder(t_xmltree_document *x)
{
    if (x->encoding == vyl::xml::sym().utf8 || !x->encoding)
        return nullptr;
    // The class is looked up first, so object_new is not asked for one that is not registered.
    if (!class_findbyname(vyl::xml::sym().nobox, gensym("charset_converter")))
        return nullptr;
    return static_cast<t_object *>(
        object_new(vyl::xml::sym().nobox, gensym("charset_converter"), vyl::xml::sym().utf8, x->encoding));
}

void write_header(t_xmltree_document *x, Output &out, bool declared)
{
    // When declared is true the encoding is known to be set, because a converter is only made for
    // a document that has one.
    if (declared) {
        std::string line = "<?xml version=\"1.0\" encoding=\"";
        line += x->encoding->s_name;
        line += "\" standalone=\"yes\"?>\n\n";
        out.put(line);
    }
    // The instruction does not depend on the declaration and is written even when that is left
    // out.
    if (x->instruction) {
        std::string line = "<?";
        line += x->target ? x->target->s_name : "";
        line += ' ';
        line += x->data ? x->data->s_name : "";
        line += "?>\n\n";
        out.put(line);
    }
}

} // namespace

// Null means there is no new block: the input was empty or had no markup, or memory ran out. The
// length changes only along with a returned block, which the caller owns; "a<b>c" goes from 5 to
// 11.
char *xmltree_convert_entities(const char *text, long *length)
{
    if (!text || !length || *length <= 0)
        return nullptr;
    const size_t n = static_cast<size_t>(*length);
    if (!has_markup(text, n))
        return nullptr;
    std::string out;
    try {
        out = escaped(text, n);
    } catch (const std::exception &) {
        return nullptr;
    }
    char *block = vyl::xml::block_copy(out.data(), out.size());
    if (block)
        *length = static_cast<long>(out.size());
    return block;
}

// Goes by the exact element name, including case, and by the flags: without either flag nothing is
// inline. A null node or name counts as not inline, so callers can pass a missing neighbour.
long xml_tree_node_is_inline(t_xmltree_node *x, long flags)
{
    if (!x || !x->nodename)
        return 0;
    static const char *const style[] = {"b", "i", "u", "text"};
    static const char *const refs[] = {"o", "m", "at", "ar", "link"};
    const char *name = x->nodename->s_name;
    if (flags & XMLTREE_WRITE_INLINE_STYLE)
        for (const char *n : style)
            if (!std::strcmp(name, n))
                return 1;
    if (flags & XMLTREE_WRITE_INLINE_REFS)
        for (const char *n : refs)
            if (!std::strcmp(name, n))
                return 1;
    return 0;
}

t_kernel_err xml_tree_node_dowrite(t_xmltree_node *x, t_filehandle file, long depth, long flags)
{
    if (!x || !file)
        return -1;
    try {
        Output out(file, converter_of(x));
        TreeWriter(out, flags).write(x, depth);
        // The last flush writes what is left in the buffer and also reports a failure of any
        // earlier write.
        return out.flush() ? 0 : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

t_kernel_err xmltree_node_write(t_xmltree_node *x, t_filehandle file, long depth)
{
    return xml_tree_node_dowrite(x, file, depth, XMLTREE_WRITE_NORMAL);
}

t_kernel_err xmltree_node_write_refpage(t_xmltree_node *x, t_filehandle file, long depth)
{
    return xml_tree_node_dowrite(x, file, depth, XMLTREE_WRITE_REFPAGE);
}

t_kernel_err xmltree_document_do_write_tofilehandle(t_xmltree_document *x, t_filehandle file, long flags)
{
    if (!x || !file)
        return -1;
    // Kept in the document for the length of this call, so that converter_of can find it for a
    // node written meanwhile.
    x->converter = make_encoder(x);
    // Without a converter the text stays UTF-8, so no other encoding is
    // declared for it.
    const bool declared = x->declaration && (x->converter || x->encoding == vyl::xml::sym().utf8);
    if (x->declaration && !declared)
        object_error(nullptr, "xmltree_document: no converter to %s; written as UTF-8 without a declaration",
                     x->encoding->s_name);
    bool written = false;
    try {
        Output out(file, x->converter);
        write_header(x, out, declared);
        TreeWriter writer(out, flags & XMLTREE_WRITE_INLINE_REFS);
        // The document node has no tag of its own; its children are written one after the other at
        // depth 0.
        for (t_xmltree_node *child = x->node.firstchild; child; child = child->nextsibling)
            writer.write(child, 0);
        written = out.flush();
    } catch (const std::exception &) {
        written = false;
    }
    // The Output that used the converter has already been destroyed with the try block. The field
    // is then cleared so that converter_of cannot return a freed object.
    if (x->converter)
        object_free(x->converter);
    x->converter = nullptr;
    return written ? 0 : -1;
}

t_kernel_err xmltree_document_writefile(t_xmltree_document *x, const char *name, short path, long flags)
{
    if (!x || !name)
        return -1;
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(name, path, vyl_fourcc("TEXT"), &file)) {
        if (err != PATH_ERR_READ_ONLY) // a read-only file was said already
            object_error(nullptr, "xmltree_document_write: could not open file %s", name);
        return -1;
    }
    // The document takes the new name and folder before anything is written, and keeps them if the
    // write fails.
    x->filename = gensym(name);
    x->path = path;
    const t_kernel_err err = xmltree_document_do_write_tofilehandle(x, file, flags);
    // The file must be marked before it is closed, because closing is what replaces the old file.
    if (err)
        sysfile_setfailed(file);
    const t_kernel_err closed = sysfile_close(file); // the new file takes the old one's place
    // An error in writing comes first, but a failed close is reported too, since the new file may
    // then not be in place.
    return err ? err : closed;
}

t_kernel_err xmltree_document_write(t_xmltree_document *x, t_symbol *, long argc, t_atom *argv)
{
    if (!x)
        return -1;
    // The save dialog is not there yet: without a name nothing is written,
    // as when the dialog is cancelled.
    if (argc < 1 || !argv || argv[0].a_type != ATOMTYPE_SYM || !argv[0].a_w.w_sym)
        return 0;
    return xmltree_document_writefile(x, argv[0].a_w.w_sym->s_name, 0, XMLTREE_WRITE_NORMAL);
}
