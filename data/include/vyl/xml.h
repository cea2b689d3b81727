/*
 * The XML tree: a document-object model made of kernel objects.  A document
 * owns element, text, comment and CDATA nodes in child lists; elements own
 * attribute nodes.  Every node is an object of a "nobox" class whose links
 * and value are kernel attributes and whose operations are methods, so a
 * tree can be walked and edited by message as well as by direct call.
 * Reading XML text into a tree (with expat) and writing a tree back as text
 * live here too, together with printing a tree to the console and gathering
 * the text of text nodes.
 */
#ifndef VYL_XML_H
#define VYL_XML_H

#include "vyl/linklist.h"
#include "vyl/path.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Value kinds of a node. */
enum { XMLTREE_VALUE_NONE = 0, XMLTREE_VALUE_ATOMS = 1, XMLTREE_VALUE_TEXT = 2 };

/* Layout flags of the writer: bit 1 and bit 2 pick the two sets of inline
   names of the documentation layout; a document takes 2 to select it. */
enum { XMLTREE_WRITE_NORMAL = 0, XMLTREE_WRITE_INLINE_STYLE = 1, XMLTREE_WRITE_INLINE_REFS = 2,
       XMLTREE_WRITE_REFPAGE = 3 };

/* The typed array setters and the reading of a text value as atoms work
   on at most this many atoms. */
enum { XMLTREE_MAX_ATOMS = 2048 };

/* The fields every node class starts with, in this order. */
typedef struct _xmltree_node {
    t_object ob;
    t_symbol *nodename;
    t_atom *v_atoms;       /* memory block of atoms, or null */
    t_atom_long v_count;
    char *v_text;          /* NUL-terminated memory block, or null */
    t_symbol *nodetype;
    struct _xmltree_node *parentnode;
    t_linklist *childnodes; /* made on the first insertion; owns the children */
    struct _xmltree_node *firstchild;
    struct _xmltree_node *lastchild;
    struct _xmltree_node *previoussibling;
    struct _xmltree_node *nextsibling;
    t_linklist *attributes; /* elements only; owns the attribute nodes */
    struct _xmltree_node *ownerdocument;
    t_atom_long v_kind;     /* XMLTREE_VALUE_... */
} t_xmltree_node;

typedef struct _xmltree_document {
    t_xmltree_node node;
    t_symbol *filename;
    short path;
    t_xmltree_node *currentnode; /* while parsing */
    t_atom_long depth;           /* while parsing */
    t_atom_long declaration;     /* 1: an XML declaration is written */
    t_symbol *encoding;
    t_atom_long instruction;     /* 1: a processing instruction is written */
    t_symbol *target;
    t_symbol *data;
    t_object *converter;         /* only while a text is written */
} t_xmltree_document;

typedef struct _xmltree_element {
    t_xmltree_node node;
} t_xmltree_element;

typedef struct _xmltree_attribute {
    t_xmltree_node node;
    t_atom_long specified; /* 1 when read from a file */
} t_xmltree_attribute;

typedef struct _xmltree_charnode {
    t_xmltree_node node;
    t_atom_long length; /* bytes of data */
    char *data;         /* NUL-terminated memory block of length bytes, or null */
} t_xmltree_charnode;

typedef t_xmltree_charnode t_xmltree_text;
typedef t_xmltree_charnode t_xmltree_comment;
typedef t_xmltree_charnode t_xmltree_cdata;

/* State of xml_textslurp: a buffer, its size and the bytes used. */
typedef struct _xml_textslurp_state {
    char *buffer;
    t_atom_long size;
    t_atom_long used;
} t_xml_textslurp_state;

/* ---- Start-up ---- */
VYL_EXPORT void xmltree_init(void);

/* ---- Constructors and free functions of the six classes ---- */
VYL_EXPORT t_xmltree_document *xmltree_document_new(t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_xmltree_element *xmltree_element_new(t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_xmltree_attribute *xmltree_attribute_new(t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_xmltree_text *xmltree_text_new(t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_xmltree_comment *xmltree_comment_new(t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_xmltree_cdata *xmltree_cdata_new(t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT void xmltree_document_free(t_xmltree_document *x);
VYL_EXPORT void xmltree_element_free(t_xmltree_element *x);
VYL_EXPORT void xmltree_attribute_free(t_xmltree_attribute *x);
VYL_EXPORT void xmltree_text_free(t_xmltree_text *x);
VYL_EXPORT void xmltree_comment_free(t_xmltree_comment *x);
VYL_EXPORT void xmltree_cdata_free(t_xmltree_cdata *x);

/* Filling and releasing records of a plug-in's own node classes. */
VYL_EXPORT void xmltree_node_new(t_xmltree_node *x, t_symbol *type);
VYL_EXPORT void xmltree_charnode_new(t_xmltree_charnode *x, t_symbol *type);
VYL_EXPORT void xmltree_node_free(t_xmltree_node *x);
VYL_EXPORT void xmltree_charnode_free(t_xmltree_charnode *x);

/* Adding the node interface (attributes and node methods) and the
   character interface to a class. */
VYL_EXPORT void xmltree_node_addinterface(t_class *c);
VYL_EXPORT void xmltree_charnode_addinterface(t_class *c);

/* ---- Document: creating nodes and searching ---- */
VYL_EXPORT t_xmltree_element *xmltree_document_createelement(t_xmltree_document *x, t_symbol *tagname);
VYL_EXPORT t_xmltree_text *xmltree_document_createtextnode(t_xmltree_document *x, const char *text);
VYL_EXPORT t_xmltree_comment *xmltree_document_createcomment(t_xmltree_document *x, const char *text);
VYL_EXPORT t_xmltree_cdata *xmltree_document_createcdatasection(t_xmltree_document *x, const char *text);
VYL_EXPORT t_xmltree_attribute *xmltree_document_createattribute(t_xmltree_document *x, t_symbol *name);
VYL_EXPORT void xmltree_document_createheader(t_xmltree_document *x, t_symbol *encoding);
VYL_EXPORT t_linklist *xmltree_document_getelementsbytagname(t_xmltree_document *x, t_symbol *name);
/* Setter of "filename": the symbol of the first atom, or the empty symbol. */
VYL_EXPORT t_kernel_err xmltree_document_filename(t_xmltree_document *x, void *attr, long argc, t_atom *argv);

/* ---- Elements and their attributes ---- */
VYL_EXPORT t_kernel_err xmltree_element_getattribute(t_xmltree_element *x, t_symbol *name, long *count,
                                                     t_atom **atoms);
VYL_EXPORT t_kernel_err xmltree_element_setattribute(t_xmltree_element *x, t_symbol *name, long count,
                                                     t_atom *atoms);
VYL_EXPORT t_kernel_err xmltree_element_removeattribute(t_xmltree_element *x, t_symbol *name);
VYL_EXPORT t_xmltree_attribute *xmltree_element_getattributenode(t_xmltree_element *x, t_symbol *name);
VYL_EXPORT t_xmltree_attribute *xmltree_element_setattributenode(t_xmltree_element *x,
                                                                 t_xmltree_attribute *attr);
VYL_EXPORT t_kernel_err xmltree_element_removeattributenode(t_xmltree_element *x, t_xmltree_attribute *attr);
VYL_EXPORT t_linklist *xmltree_element_getelementsbytagname(t_xmltree_element *x, t_symbol *name);
/* Search functions of the attribute lists: 1 when the node's name is the
   (non-null) name, else 0. */
VYL_EXPORT long xmltree_attr_symcompare(void *node, void *name);
VYL_EXPORT long xmltree_element_symcompare(void *node, void *name);

/* ---- Every node: child lists ---- */
VYL_EXPORT t_kernel_err xmltree_node_insertbefore(t_xmltree_node *x, t_xmltree_node *child,
                                                  t_xmltree_node *reference);
VYL_EXPORT t_kernel_err xmltree_node_replacechild(t_xmltree_node *x, t_xmltree_node *child,
                                                  t_xmltree_node *old);
VYL_EXPORT t_kernel_err xmltree_node_removechild(t_xmltree_node *x, t_xmltree_node *child);
VYL_EXPORT t_kernel_err xmltree_node_appendchild(t_xmltree_node *x, t_xmltree_node *child);
VYL_EXPORT long xmltree_node_haschildnodes(t_xmltree_node *x);
VYL_EXPORT t_xmltree_node *xmltree_node_clonenode(t_xmltree_node *x, long deep);
VYL_EXPORT t_kernel_err xmltree_node_removeallchildren(t_xmltree_node *x);
VYL_EXPORT t_kernel_err xmltree_node_sortchildlist(t_xmltree_node *x, t_cmpfn compare);
VYL_EXPORT t_linklist *xmltree_node_getelementsbytagname_helper(t_xmltree_node *x, t_symbol *name);

/* ---- Every node: the value ---- */
VYL_EXPORT t_kernel_err xmltree_node_nodevalue(t_xmltree_node *x, void *attr, long count, t_atom *atoms);
VYL_EXPORT t_kernel_err xmltree_node_getnodevalue(t_xmltree_node *x, void *attr, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err xmltree_node_setnodevalasstring(t_xmltree_node *x, const char *text);
VYL_EXPORT t_kernel_err xmltree_node_getnodevalasstring(t_xmltree_node *x, long *size, char **text);
/* Atoms as the text of a value; a new memory block the caller frees. */
VYL_EXPORT char *xmltree_atoms_totext(long count, const t_atom *atoms);

/* Typed accessors: getters answer the first value atom converted (or the
   empty symbol, 0, 0.0); setters store one atom (0, or -1 for a null node or
   name); array getters answer how many values the node holds. */
VYL_EXPORT t_symbol *xmltree_node_getnodevalue_sym(t_xmltree_node *x);
VYL_EXPORT t_atom_long xmltree_node_getnodevalue_long(t_xmltree_node *x);
VYL_EXPORT float xmltree_node_getnodevalue_float(t_xmltree_node *x);
VYL_EXPORT long xmltree_node_getnodevalue_sym_array(t_xmltree_node *x, long max, t_symbol **values);
VYL_EXPORT long xmltree_node_getnodevalue_long_array(t_xmltree_node *x, long max, t_atom_long *values);
VYL_EXPORT long xmltree_node_getnodevalue_float_array(t_xmltree_node *x, long max, float *values);
VYL_EXPORT t_kernel_err xmltree_node_nodevalue_sym(t_xmltree_node *x, t_symbol *value);
VYL_EXPORT t_kernel_err xmltree_node_nodevalue_long(t_xmltree_node *x, t_atom_long value);
VYL_EXPORT t_kernel_err xmltree_node_nodevalue_float(t_xmltree_node *x, float value);
VYL_EXPORT t_kernel_err xmltree_node_nodevalue_sym_array(t_xmltree_node *x, long count, t_symbol **values);
VYL_EXPORT t_kernel_err xmltree_node_nodevalue_long_array(t_xmltree_node *x, long count, t_atom_long *values);
VYL_EXPORT t_kernel_err xmltree_node_nodevalue_float_array(t_xmltree_node *x, long count, float *values);
VYL_EXPORT t_symbol *xmltree_element_getattribute_sym(t_xmltree_element *x, t_symbol *name);
VYL_EXPORT t_atom_long xmltree_element_getattribute_long(t_xmltree_element *x, t_symbol *name);
VYL_EXPORT float xmltree_element_getattribute_float(t_xmltree_element *x, t_symbol *name);
VYL_EXPORT long xmltree_element_getattribute_sym_array(t_xmltree_element *x, t_symbol *name, long max,
                                                       t_symbol **values);
VYL_EXPORT long xmltree_element_getattribute_long_array(t_xmltree_element *x, t_symbol *name, long max,
                                                        t_atom_long *values);
VYL_EXPORT long xmltree_element_getattribute_float_array(t_xmltree_element *x, t_symbol *name, long max,
                                                         float *values);
VYL_EXPORT t_kernel_err xmltree_element_setattribute_sym(t_xmltree_element *x, t_symbol *name, t_symbol *value);
VYL_EXPORT t_kernel_err xmltree_element_setattribute_long(t_xmltree_element *x, t_symbol *name,
                                                          t_atom_long value);
VYL_EXPORT t_kernel_err xmltree_element_setattribute_float(t_xmltree_element *x, t_symbol *name, float value);
VYL_EXPORT t_kernel_err xmltree_element_setattribute_sym_array(t_xmltree_element *x, t_symbol *name, long count,
                                                               t_symbol **values);
VYL_EXPORT t_kernel_err xmltree_element_setattribute_long_array(t_xmltree_element *x, t_symbol *name,
                                                                long count, t_atom_long *values);
VYL_EXPORT t_kernel_err xmltree_element_setattribute_float_array(t_xmltree_element *x, t_symbol *name,
                                                                 long count, float *values);

/* ---- Character nodes ---- */
VYL_EXPORT char *xmltree_charnode_substringdata(t_xmltree_charnode *x, long offset, long count);
VYL_EXPORT t_kernel_err xmltree_charnode_appenddata(t_xmltree_charnode *x, const char *text);
VYL_EXPORT t_kernel_err xmltree_charnode_insertdata(t_xmltree_charnode *x, long offset, const char *text);
VYL_EXPORT t_kernel_err xmltree_charnode_deletedata(t_xmltree_charnode *x, long offset, long count);
VYL_EXPORT t_kernel_err xmltree_charnode_replacedata(t_xmltree_charnode *x, long offset, long count,
                                                     const char *text);
VYL_EXPORT t_kernel_err xmltree_text_splittext(t_xmltree_text *x, long offset);
VYL_EXPORT t_kernel_err xmltree_cdata_splittext(t_xmltree_cdata *x, long offset);

/* ---- Reading ---- */
VYL_EXPORT t_kernel_err xmltree_document_read(t_xmltree_document *x, t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_kernel_err xmltree_document_readfile(const char *name, short path, t_xmltree_document **document);
VYL_EXPORT t_kernel_err xmltree_document_read_frombuffer(t_xmltree_document *x, const char *text,
                                                         t_atom_long length);
VYL_EXPORT t_kernel_err xmltree_document_parse(t_xmltree_document *x, const char *text, t_atom_long length,
                                               const char *name);

/* ---- Writing ---- */
VYL_EXPORT t_kernel_err xmltree_document_write(t_xmltree_document *x, t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT t_kernel_err xmltree_document_writefile(t_xmltree_document *x, const char *name, short path,
                                                   long flags);
VYL_EXPORT t_kernel_err xmltree_document_do_write_tofilehandle(t_xmltree_document *x, t_filehandle file,
                                                               long flags);
VYL_EXPORT t_kernel_err xmltree_node_write(t_xmltree_node *x, t_filehandle file, long depth);
VYL_EXPORT t_kernel_err xmltree_node_write_refpage(t_xmltree_node *x, t_filehandle file, long depth);
VYL_EXPORT t_kernel_err xml_tree_node_dowrite(t_xmltree_node *x, t_filehandle file, long depth, long flags);
/* A new block with the four markup characters written as entities (the
   length updated), or null when the text holds none of them. */
VYL_EXPORT char *xmltree_convert_entities(const char *text, long *length);
/* 1 when the node's name is one of the inline names of the flags. */
VYL_EXPORT long xml_tree_node_is_inline(t_xmltree_node *x, long flags);

/* ---- Printing and gathering text ---- */
VYL_EXPORT void xmltree_document_print(t_xmltree_document *x);
VYL_EXPORT void xmltree_node_print(t_xmltree_node *x, long depth);
VYL_EXPORT void xml_textslurp(t_xmltree_node *x, t_xml_textslurp_state *state);

/* ---- Class records, for tests and for building on the node classes ---- */
VYL_EXPORT t_class *xmltree_document_getclass(void);
VYL_EXPORT t_class *xmltree_element_getclass(void);
VYL_EXPORT t_class *xmltree_attribute_getclass(void);
VYL_EXPORT t_class *xmltree_text_getclass(void);
VYL_EXPORT t_class *xmltree_comment_getclass(void);
VYL_EXPORT t_class *xmltree_cdata_getclass(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_xmltree_node) == 144, "node record: header then fourteen words");
static_assert(offsetof(t_xmltree_node, v_kind) == 136, "value kind closes the node record");
#endif

#endif
