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

VYL_EXTERN_C_END

#endif
