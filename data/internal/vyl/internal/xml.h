/*
 * The internal side of vyl/xml.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_XML_H
#define VYL_INTERNAL_XML_H

#include "vyl/xml.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Document: creating nodes and searching ---- */
void xmltree_document_createprocessinginstruction(t_xmltree_document *x, t_symbol *target,
                                                  t_symbol *data);

/* ---- Class records, for tests and for building on the node classes ---- */
t_class *xmltree_document_getclass(void);
t_class *xmltree_element_getclass(void);
t_class *xmltree_attribute_getclass(void);
t_class *xmltree_text_getclass(void);
t_class *xmltree_comment_getclass(void);
t_class *xmltree_cdata_getclass(void);

VYL_EXTERN_C_END

#endif
