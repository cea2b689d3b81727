/*
 * Hover help for the operator boxes of a code-generation patcher: the
 * controller "helpover" (nobox), made with (owner view, class namespace,
 * operator box, operator name, description text), shows a speech bubble
 * ("helpoverui", box) below the box with the operator's name as a link to
 * its documentation; an operator with a help patcher opens that instead.
 */
#ifndef VYL_INTERNAL_HELPOVER_H
#define VYL_INTERNAL_HELPOVER_H

#include "vyl/types.h"

struct dictionary;

#ifdef __cplusplus
extern "C" {
#endif

/* Registers "helpover" and "helpoverui". */
void helpover_initclass(void);
/* The file name of an operator: "+" is "plus", ">=" is "gte" ...; any
   other name is its own. */
t_symbol *map_objectname_to_filename(t_symbol *name);
/* The first symbol of a class information's "module" entry, or the empty
   symbol. */
t_symbol *zyv_class_info_get_domain(struct dictionary *info);

#ifdef __cplusplus
}

#include <string>

namespace vyl::learning {

/* The popup's height for the description, written to the system log. */
double helpover_height(const std::string &description);
/* The markup the popup shows: the name as a link, then the description
   without its tags (as it is when it is no markup), escaped. */
std::string helpover_markup(t_symbol *name, const std::string &description);

} // namespace vyl::learning
#endif

#endif
