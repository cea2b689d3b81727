// What the text field tests share: a field with a test owner, the drawing
// interface handed to the text layer as the application does, and a count
// of the text measurements the field asks for.
#ifndef VYL_TESTS_TEXT_FIXTURES_H
#define VYL_TESTS_TEXT_FIXTURES_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text_owner.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/text_hooks.h"
#include "vyl/internal/textfield.h"
#include "vyl/jgraphics.h"

namespace textfixtures {

// The static in an inline function is one count for the whole test program, handed out by
// reference so that a test can also reset it.
inline int &measurements()
{
    static int count = 0;
    return count;
}

// Counts the call, then passes the same arguments on, so the field still gets real measurements.
inline void counted_measure(t_jfont *font, const char *utf8, double wrapwidth, long includewhitespace, double *width,
                            double *height, long *numlines)
{
    ++measurements();
    jfont_text_measuretext_wrapped(font, utf8, wrapwidth, includewhitespace, width, height, numlines);
}

// Every event a field told its box's views about: "box event".
inline std::vector<std::string> &box_events()
{
    static std::vector<std::string> events;
    return events;
}

// Keeps the event's name alone; which objects it came with cannot be read from the list.
inline void record_boxnotify(t_object *, t_object *, t_symbol *event)
{
    box_events().push_back(event->s_name);
}

inline t_object *new_field(t_object *owner)
{
    t_atom a;
    atom_setobj(&a, owner);
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("textfield"), 1, &a));
}

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        textfield_initclass();
        editor_install_text_drawing();
        g_text_hooks.font_measuretext_wrapped = counted_measure;
        // Both records are static and outlive a test, so they are emptied here, before the field
        // is made: whatever its creation causes is counted too.
        measurements() = 0;
        box_events().clear();
        saved_hooks = g_text_hooks;
        g_text_hooks.boxnotify = record_boxnotify;
        // The owner must exist first, as the field takes it as its creation argument.
        owner = editorsupport::text_owner_new();
        field = new_field(&owner->ob);
        ASSERT_NE(field, nullptr);
    }
    void TearDown() override
    {
        // The field goes before its owner, with boxnotify still recording during both frees.
        object_free(field);
        object_free(owner);
        g_text_hooks = saved_hooks;
    }
    // The owner's record of what reached it.
    std::vector<std::string> heard() const
    {
        return *owner->heard;
    }

    struct Layout {
        double width, height;
        t_atom_long lines;
        double minwidth, minheight;
    };
    Layout measure(double width, double height = 0)
    {
        // Width and height carry the asked size in and the answer out; lines starts at -1, so a
        // count left unwritten shows.
        Layout l{width, height, -1, 0, 0};
        textfield_getlayoutinfo(field, 1, &l.width, &l.height, &l.lines, &l.minwidth, &l.minheight);
        return l;
    }
    double em_width()
    {
        t_jfont *f = textfield_createfont(field);
        double w = 0, h = 0;
        jfont_get_em_dimensions(f, &w, &h);
        jfont_destroy(f);
        // Rounds up to a whole number, forgiving a tiny excess: 12.3 gives 13, but 12.00005 gives
        // 12.
        return std::ceil(w - 0.0001);
    }
    double line_height()
    {
        // Made anew from the field at each call, and destroyed here once the extents are read.
        t_jfont *f = textfield_createfont(field);
        t_jgraphics_font_extents e{};
        jfont_extents(f, &e);
        jfont_destroy(f);
        return e.height;
    }

    t_text_hooks saved_hooks{};
    editorsupport::TextOwner *owner = nullptr;
    t_object *field = nullptr;
};

} // namespace textfixtures

#endif
