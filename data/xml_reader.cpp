/*
 * Reading XML text into a tree.  The whole text goes to expat in one call
 * and the tree is built straight from its callbacks: elements and their
 * attributes, text, comments, CDATA sections, the declaration and the
 * processing instruction.  Runs of character data that expat splits are
 * gathered and stored once per text node, however long the run.
 *
 * expat hands every text over as UTF-8 whatever the document's encoding, so
 * nothing is converted a second time here.  No external entity is ever
 * loaded; references to entities declared in the document type are dropped
 * (the default handler receives them), expat's amplification limit stays on,
 * and a declaration that builds an entity out of other entities (the shape
 * of an entity bomb) ends the read with an error.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include <expat.h>

#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/sysfile.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/xml.h"
#include "xml_internal.h"

namespace {

constexpr size_t k_excerpt_max = 255;

struct Reader {
    t_xmltree_document *doc;
    XML_Parser parser;
    std::string pending;           /* character data not yet stored */
    std::set<std::string> entities; /* general and parameter entities declared so far */
    std::string refused;           /* entity whose declaration was refused */
};

Reader &reader_of(void *user)
{
    return *static_cast<Reader *>(user);
}

t_xmltree_node *current(Reader &r)
{
    return r.doc->currentnode ? r.doc->currentnode : &r.doc->node;
}

void append_to_current(Reader &r, void *node)
{
    if (node)
        vyl::xml::append_fresh_child(current(r), static_cast<t_xmltree_node *>(node));
}

bool is_text(const t_xmltree_node *x)
{
    return x && x->nodetype == vyl::xml::sym().text && vyl::xml::is_charnode(x);
}

// Stores the gathered character data: into the CDATA section being read,
// else at the end of a text node that closes the current node, else in a
// new text node.
void flush_text(Reader &r)
{
    if (r.pending.empty())
        return;
    t_xmltree_node *node = current(r);
    t_xmltree_node *last = node->lastchild;
    if (node->nodetype == vyl::xml::sym().cdata && vyl::xml::is_charnode(node))
        xmltree_charnode_appenddata(reinterpret_cast<t_xmltree_charnode *>(node), r.pending.c_str());
    else if (is_text(last))
        xmltree_charnode_appenddata(reinterpret_cast<t_xmltree_charnode *>(last), r.pending.c_str());
    else
        append_to_current(r, xmltree_document_createtextnode(r.doc, r.pending.c_str()));
    r.pending.clear();
}

void enter(Reader &r, t_xmltree_node *node)
{
    if (!node)
        return;
    append_to_current(r, node);
    r.doc->currentnode = node;
    ++r.doc->depth;
}

void leave(Reader &r)
{
    flush_text(r);
    --r.doc->depth;
    t_xmltree_node *parent = current(r)->parentnode;
    r.doc->currentnode = parent ? parent : &r.doc->node;
}

t_xmltree_attribute *read_attribute(Reader &r, const char *name, const char *value)
{
    t_xmltree_attribute *attr = xmltree_document_createattribute(r.doc, gensym(name));
    if (!attr)
        return nullptr;
    xmltree_node_setnodevalasstring(&attr->node, value);
    attr->specified = 1;
    return attr;
}

void XMLCALL on_xmldecl(void *user, const XML_Char *, const XML_Char *encoding, int)
{
    vyl::xml::set_declaration(reader_of(user).doc, encoding ? gensym(encoding) : nullptr);
}

void XMLCALL on_element_start(void *user, const XML_Char *name, const XML_Char **pairs)
{
    Reader &r = reader_of(user);
    flush_text(r);
    t_xmltree_element *element = xmltree_document_createelement(r.doc, gensym(name));
    if (!element)
        return;
    for (const XML_Char **p = pairs; p && p[0] && p[1]; p += 2)
        if (t_xmltree_attribute *attr = read_attribute(r, p[0], p[1]))
            vyl::xml::append_fresh_attribute(element, attr);
    enter(r, &element->node);
}

void XMLCALL on_element_end(void *user, const XML_Char *)
{
    leave(reader_of(user));
}

void XMLCALL on_characters(void *user, const XML_Char *text, int length)
{
    if (length > 0)
        reader_of(user).pending.append(text, static_cast<size_t>(length));
}

void XMLCALL on_comment(void *user, const XML_Char *text)
{
    Reader &r = reader_of(user);
    flush_text(r);
    append_to_current(r, xmltree_document_createcomment(r.doc, text));
}

void XMLCALL on_cdata_start(void *user)
{
    Reader &r = reader_of(user);
    flush_text(r);
    t_xmltree_cdata *cdata = xmltree_document_createcdatasection(r.doc, nullptr);
    if (cdata)
        enter(r, &cdata->node);
}

void XMLCALL on_cdata_end(void *user)
{
    leave(reader_of(user));
}

void XMLCALL on_instruction(void *user, const XML_Char *target, const XML_Char *data)
{
    Reader &r = reader_of(user);
    xmltree_document_createprocessinginstruction(r.doc, gensym(target ? target : ""), gensym(data ? data : ""));
}

void XMLCALL on_default(void *, const XML_Char *, int) {}

void XMLCALL on_doctype_start(void *, const XML_Char *, const XML_Char *, const XML_Char *, int) {}

void XMLCALL on_doctype_end(void *) {}

// True when the text holds a reference ("&name;" or "%name;") to an entity
// of the set.
bool refers_to(const std::string &text, const std::set<std::string> &names)
{
    for (size_t at = text.find_first_of("&%"); at != std::string::npos; at = text.find_first_of("&%", at + 1)) {
        const size_t end = text.find(';', at + 1);
        if (end != std::string::npos && names.count(text.substr(at + 1, end - at - 1)))
            return true;
    }
    return false;
}

void XMLCALL on_entity_declaration(void *user, const XML_Char *name, int, const XML_Char *value, int length,
                                   const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
{
    Reader &r = reader_of(user);
    if (value && refers_to(std::string(value, static_cast<size_t>(std::max(length, 0))), r.entities)) {
        r.refused = name ? name : "";
        XML_StopParser(r.parser, XML_FALSE);
        return;
    }
    if (name)
        r.entities.insert(name);
}

void install_handlers(Reader &r)
{
    XML_SetUserData(r.parser, &r);
    XML_SetXmlDeclHandler(r.parser, on_xmldecl);
    XML_SetElementHandler(r.parser, on_element_start, on_element_end);
    XML_SetDefaultHandler(r.parser, on_default);
    XML_SetCharacterDataHandler(r.parser, on_characters);
    XML_SetCommentHandler(r.parser, on_comment);
    XML_SetDoctypeDeclHandler(r.parser, on_doctype_start, on_doctype_end);
    XML_SetCdataSectionHandler(r.parser, on_cdata_start, on_cdata_end);
    XML_SetProcessingInstructionHandler(r.parser, on_instruction);
    XML_SetEntityDeclHandler(r.parser, on_entity_declaration);
    XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// expat takes an int length; longer texts go in slices, the last one final.
bool parse_all(XML_Parser parser, const char *text, t_atom_long length)
{
    constexpr t_atom_long slice = INT_MAX / 2;
    t_atom_long done = 0;
    do {
        const t_atom_long part = std::min(slice, length - done);
        const bool last = done + part >= length;
        if (XML_Parse(parser, text + done, static_cast<int>(part), last) != XML_STATUS_OK)
            return false;
        done += part;
    } while (done < length);
    return true;
}

void report_failure(const Reader &r, const char *text, t_atom_long length, const char *name)
{
    if (!r.refused.empty())
        object_error(nullptr, "xmltree_document: refused the entity \"%s\": it is built from other entities",
                     r.refused.c_str());
    const t_atom_long at = std::clamp<t_atom_long>(XML_GetCurrentByteIndex(r.parser), 0, length);
    const char *message = XML_ErrorString(XML_GetErrorCode(r.parser));
    if (!message)
        message = "unknown error";
    if (name)
        object_error(nullptr, "xmltree_document: error reading file %s at byte offset %lld / %s", name,
                     static_cast<long long>(at), message);
    else
        object_error(nullptr, "xmltree_document: error reading buffer at byte offset %lld / %s",
                     static_cast<long long>(at), message);
    const long long line = 1 + std::count(text, text + at, '\n');
    size_t excerpt = 0;
    while (at + static_cast<t_atom_long>(excerpt) < length && excerpt < k_excerpt_max &&
           !std::strchr("\n\r", text[at + excerpt]) && text[at + excerpt] != '\0')
        ++excerpt;
    object_error(nullptr, "line (%lld): %.*s", line, static_cast<int>(excerpt), text + at);
}

} // namespace

t_kernel_err xmltree_document_parse(t_xmltree_document *x, const char *text, t_atom_long length, const char *name)
{
    if (!x || (!text && length > 0) || length < 0)
        return -1;
    x->currentnode = &x->node;
    x->depth = 0;
    Reader r{x, XML_ParserCreate(nullptr), {}, {}, {}};
    if (!r.parser) {
        object_error(nullptr, "xmltree_document: could not allocate memory for parser");
        return KERNEL_ERR_OUT_OF_MEM;
    }
    install_handlers(r);
    const bool parsed = parse_all(r.parser, text ? text : "", length);
    flush_text(r);
    if (!parsed)
        report_failure(r, text ? text : "", length, name);
    XML_ParserFree(r.parser);
    x->currentnode = &x->node;
    x->depth = 0;
    return parsed ? 0 : -1;
}

t_kernel_err xmltree_document_read_frombuffer(t_xmltree_document *x, const char *text, t_atom_long length)
{
    return xmltree_document_parse(x, text, length, nullptr);
}

t_kernel_err xmltree_document_readfile(const char *name, short path, t_xmltree_document **document)
{
    if (!name || !document)
        return -1;
    t_filehandle file = nullptr;
    if (path_opensysfile(name, path, &file, PATH_READ_PERM) != 0 || !file)
        return -1;
    if (!*document)
        *document = xmltree_document_new(nullptr, 0, nullptr);
    t_xmltree_document *x = *document;
    if (!x) {
        sysfile_close(file);
        return -1;
    }
    x->filename = gensym(name);
    x->path = path;
    std::string pathname;
    if (!vyl::files::resolve(path, name, pathname))
        pathname = name;
    xmltree_node_removeallchildren(&x->node);
    t_handle contents = nullptr;
    if (sysfile_readtohandle(file, &contents) != 0 || !contents) {
        object_error(nullptr, "xmltree_document: could not allocate buffer for reading file");
        sysfile_close(file);
        return -1;
    }
    const t_kernel_err err = xmltree_document_parse(x, *contents, sysmem_handlesize(contents), pathname.c_str());
    sysmem_freehandle(contents);
    sysfile_close(file);
    return err;
}

t_kernel_err xmltree_document_read(t_xmltree_document *x, t_symbol *, long argc, t_atom *argv)
{
    if (!x)
        return -1;
    // Files are found by name in the default folder; the search path and
    // the open dialog are not there yet, so without a name nothing is read.
    if (argc < 1 || !argv || argv[0].a_type != ATOMTYPE_SYM || !argv[0].a_w.w_sym)
        return -1;
    return xmltree_document_readfile(argv[0].a_w.w_sym->s_name, 0, &x);
}
