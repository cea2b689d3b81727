/*
 * The record of the "dict.view" box, which its tree components read.
 */
#ifndef VYL_EDITOR_DICT_VIEW_RECORD_H
#define VYL_EDITOR_DICT_VIEW_RECORD_H

#include <map>
#include <mutex>

#include "vyl/jbox.h"
#include "vyl/jgraphics_types.h"
#include "vyl/qelem.h"

namespace vyl::editor::dictview {

class DictionaryViewComponent;
class BranchItem;

struct DictView {
    t_jbox box;
    BranchItem *last_root;
    std::map<t_object *, DictionaryViewComponent *> *views;
    struct dictionary *dictionary;
    t_symbol *name;
    t_jrgba bgcolor, stripecolor, textcolor;
    t_qelem *qelem;
    std::mutex *lock;
};

/* The name of the dictionary the box shows, read under its lock. */
t_symbol *shown_name(t_object *owner);

} // namespace vyl::editor::dictview

#endif
