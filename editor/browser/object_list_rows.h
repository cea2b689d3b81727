/*
 * What the object lists' rows share: the icon of a kind (the pictures of
 * the two abstraction kinds are the patcher's), the application's
 * look-and-feel that paints rows and headers, and the drag of one entry.
 */
#ifndef VYL_EDITOR_BROWSER_OBJECT_LIST_ROWS_H
#define VYL_EDITOR_BROWSER_OBJECT_LIST_ROWS_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/hierarchical_list_box.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/objectinfo.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/dictionary.h"
#include "vyl/jgraphics.h"
#include "vyl/refpage.h"
#include "vyl/symbol.h"

namespace vyl::editor {

inline juce::Image object_list_icon(t_symbol *kind)
{
    if (kind == gensym("pfft_patcher") || kind == gensym("poly_patcher"))
        kind = gensym("patcher");
    t_jsurface *surface = kind && kind->s_name[0] ? filekind_nametoicon(kind) : nullptr;
    if (!surface)
        return {};
    juce::Image icon = jgraphics_image_from_surface(surface).createCopy();
    jgraphics_surface_destroy(surface); // the caller's reference
    return icon;
}

/* Null when the list shows another look: the list then paints itself. */
inline VylLookAndFeel *object_list_look(HierarchicalListBox *list)
{
    auto &feel = list ? list->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    return dynamic_cast<VylLookAndFeel *>(&feel);
}

/* An entry's texts: its name, and its digest, which the reference pages
   are asked for (again at the next paint) while the entry has none. */
inline void object_list_texts(t_objectinfo *entry, juce::String &text, juce::String &secondText)
{
    text = juce::String::fromUTF8(entry->name->s_name);
    if (!entry->digest) {
        t_dictionary *page = object_refpage_get_class_info_fromclassname(entry->name);
        t_symbol *digest = nullptr;
        if (page && dictionary_getsym(page, gensym("digest"), &digest) == 0 && digest) {
            entry->digest = digest;
            objectinfo_setdictionary(entry, page);
        }
    }
    secondText = entry->digest ? juce::String::fromUTF8(entry->digest->s_name) : juce::String();
}

/* A row painted by the application's look (false under another look). */
inline bool object_list_paint_row(HierarchicalListBoxModel &model, HierarchicalListBox *list, void *section, int row,
                                  juce::Graphics &g, int width, int height, bool selected)
{
    VylLookAndFeel *look = object_list_look(list);
    if (!look)
        return false;
    juce::Image icon;
    juce::String text, digest;
    model.getSectionItem(section, row, icon, nullptr, text, digest);
    look->paintRowItem(g, width, height, selected, row % 2 != 0, model.getSectionItemFont(section, row), icon,
                       juce::Image(), text, digest, true);
    return true;
}

/* The drag state's text with the entry as its one source, or empty. */
inline juce::String object_list_drag(t_objectinfo *entry)
{
    t_object *drag = entry ? jdrag_new() : nullptr;
    if (!drag)
        return {};
    jdrag_addsource(drag, &entry->ob, 0);
    return juce::String::fromUTF8(jdrag_tostring(drag));
}

} // namespace vyl::editor

#endif
