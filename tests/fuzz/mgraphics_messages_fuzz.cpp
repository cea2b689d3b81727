// Fuzzes the message-driven drawing object with arbitrary messages, as a
// script sends them: any of its selectors (and some it does not know), any
// count of arguments of any type (special floats, integers, words, short
// texts, the wrappers and lists it answered earlier), to the object or to
// the wrappers it handed out.  A malformed message must post an error or
// do nothing, never crash; every answer is freed at the end of the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/mgraphics.h"
#include "vyl/internal/object.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/symbol.h"

namespace {

const char *const k_selectors[] = {
    "new_path", "close_path", "path_roundcorners", "arc", "ovalarc", "arc_negative", "curve_to", "rel_curve_to",
    "line_to", "rel_line_to", "move_to", "rel_move_to", "rectangle", "rectangle_rounded", "ellipse", "set_font_size",
    "show_text", "text_path", "translate", "scale", "rotate", "transform", "set_matrix", "identity_matrix", "save",
    "restore", "push_group", "pop_group_to_source", "set_source_rgba", "set_source_rgb", "set_source",
    "set_source_surface", "scale_source_rgba", "translate_source_rgba", "set_line_cap", "set_line_join",
    "set_line_width", "fill", "fill_preserve", "fill_with_alpha", "fill_preserve_with_alpha", "paint",
    "paint_with_alpha", "stroke", "stroke_preserve", "stroke_with_alpha", "stroke_preserve_with_alpha", "set_dash",
    "copy_path", "append_path", "get_current_point", "select_font_face", "font_extents", "text_measure",
    "pattern_create_rgba", "pattern_create_linear", "pattern_create_radial", "pattern_create_for_surface", "get_matrix",
    "user_to_device", "device_to_user", "pop_group", "get_line_cap", "get_line_join", "get_line_width",
    "image_surface_draw", "image_surface_draw_fast", "svg_render", "in_fill", "fill_extents", "init", "redraw",
    "parentpaint", "clear_surface", "attr_setfill", "no_such_message",
    // the wrappers' own
    "add_color_stop_rgba", "get_type", "set_extend", "get_extend", "setsvg", "get_surface_private", "getfontlist"};

const char *const k_words[] = {"butt",
                               "round",
                               "square",
                               "miter",
                               "bevel",
                               "bold",
                               "italic",
                               "repeat",
                               "reflect",
                               "pad",
                               "qiv_matrix",
                               "</",
                               "<svg></svg>",
                               "<svg width=\"4\" height=\"4\"/>",
                               "",
                               "Arial",
                               "no_such_file.png",
                               "bgcolor"};

class Program {
public:
    Program(const uint8_t *bytes, size_t length) : at(bytes), end(bytes + length) {}
    bool done() const
    {
        return at >= end;
    }
    int op()
    {
        return done() ? 0 : *at++;
    }
    double number()
    {
        static const double specials[] = {NAN,    INFINITY, -INFINITY, 0,   -0.0, 1e300, -1e300,
                                          1e-300, 0x1p1023, -0x1p1023, 1e7, 0.5,  2,     64};
        const int tag = op();
        if (tag % 2)
            return specials[op() % (sizeof specials / sizeof *specials)];
        return static_cast<int8_t>(op()) / 4.0;
    }
    std::string text()
    {
        const size_t n = std::min<size_t>(static_cast<size_t>(op() % 12), static_cast<size_t>(end - at));
        std::string t(reinterpret_cast<const char *>(at), n);
        at += n;
        return t.substr(0, t.find('\0'));
    }

private:
    const uint8_t *at, *end;
};

struct Session {
    void *drawing = nullptr;
    void *image = nullptr;
    std::vector<void *> answers; // wrappers and lists handed out

    t_atom argument(Program &in)
    {
        t_atom a;
        switch (in.op() % 6) {
        case 0: atom_setlong(&a, static_cast<int8_t>(in.op())); break;
        case 1: atom_setsym(&a, gensym(k_words[in.op() % (sizeof k_words / sizeof *k_words)])); break;
        case 2: atom_setsym(&a, gensym(in.text().c_str())); break;
        case 3:
            if (!answers.empty()) {
                atom_setobj(&a, answers[static_cast<size_t>(in.op()) % answers.size()]);
                break;
            }
            [[fallthrough]];
        case 4: atom_setobj(&a, in.op() % 2 ? image : drawing); break;
        default: atom_setfloat(&a, in.number());
        }
        return a;
    }

    void run(Program &in)
    {
        while (!in.done()) {
            t_symbol *s = gensym(k_selectors[in.op() % (sizeof k_selectors / sizeof *k_selectors)]);
            void *target = drawing;
            if (in.op() % 4 == 0 && !answers.empty())
                target = answers[static_cast<size_t>(in.op()) % answers.size()];
            std::vector<t_atom> args(static_cast<size_t>(in.op() % 11));
            for (t_atom &a : args)
                a = argument(in);
            if (!object_getmethod(target, s))
                continue;
            t_atom rv;
            atom_setlong(&rv, 0);
            object_method_typed(target, s, static_cast<long>(args.size()), args.data(), &rv);
            if (atom_gettype(&rv) == ATOMTYPE_OBJ && atom_getobj(&rv) && s != gensym("get_surface_private"))
                answers.push_back(atom_getobj(&rv));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Program in(data, size);
    Session session;
    t_atom dims[2];
    atom_setlong(dims, 24);
    atom_setlong(dims + 1, 16);
    session.drawing = object_new_typed(_sym_(nobox), gensym("mgraphics"), 2, dims);
    session.image = object_new_typed(_sym_(nobox), gensym("sketch_image"), 2, dims);
    vyl::fuzz::require(session.drawing && session.image);
    session.run(in);
    for (void *o : session.answers)
        object_free(o);
    object_free(session.image);
    object_free(session.drawing);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("mgraphics-fuzz");
    mgraphics_initclass();
    sketch_image_init();
    return 0;
}

// Fontconfig keeps what it learns of each font asked for (its pattern and
// match caches) in blocks that the leak checker cannot see referenced: the
// system library's own caching, which we take as it is.  Only that
// library's allocations are silenced.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
