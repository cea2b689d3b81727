// Fuzzes the path, shape, transform, stroke, clip and text calls of the
// drawing interface with arbitrary numbers (NaN, infinities, huge and tiny
// values among ordinary ones) and arbitrary bytes as text.  Each input is a program of calls on a context over a
// small surface.  Besides the memory checkers and the time limit (a call
// that never returns is a failure too), the current path must only ever
// hold points the rasteriser can take.  Calls that make a path grow
// exponentially are limited by the program, not by the interface.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/internal/jgraphics_path.h"

// The toolkit's edge-table clipping copies a table line onto itself with
// memcpy where the two runs can overlap: a fault in the toolkit, which we
// take from the system as it is.  The checker's report of it is silenced
// for that one function only.
extern "C" const char *__asan_default_suppressions()
{
    return "interceptor_via_fun:juce::EdgeTable::intersectWithEdgeTableLine\n";
}

namespace {

using vyl::fuzz::require;

class Program {
public:
    Program(const uint8_t *bytes, size_t length) : at(bytes), end(bytes + length) {}
    bool done() const { return at >= end; }
    int op() { return done() ? 0 : *at++; }
    // A number: raw bits, a special value, or a small coordinate.
    // Up to 24 bytes of the input as a NUL-terminated text (any bytes at all).
    std::string text()
    {
        const size_t n = std::min<size_t>(static_cast<size_t>(op() % 25), static_cast<size_t>(end - at));
        std::string t(reinterpret_cast<const char *>(at), n);
        at += n;
        return t.substr(0, t.find('\0'));
    }
    double number()
    {
        static const double specials[] = {NAN, INFINITY, -INFINITY, 0, -0.0, 1e300, -1e300, 1e-300, 1e7, -1e7,
                                          1048576, 1e30, 3.4e38, 1e-9, 6.283185307179586, 1e15};
        const int tag = op();
        if (tag % 4 == 0 && end - at >= 8) {
            double v;
            std::memcpy(&v, at, 8);
            at += 8;
            return v;
        }
        if (tag % 4 == 1)
            return specials[op() % (sizeof specials / sizeof *specials)];
        return static_cast<int8_t>(op()) / 4.0;
    }

private:
    const uint8_t *at;
    const uint8_t *end;
};

void check_current_path(t_jgraphics *g)
{
    t_jpath *p = jgraphics_copy_path(g);
    t_jgraphics_path_elem *e = nullptr;
    const long n = jgraphics_path_getpathelems(p, &e);
    for (long i = 0; i < n; i++)
        for (float v : {e[i].x1, e[i].y1, e[i].x2, e[i].y2, e[i].x3, e[i].y3})
            require(std::isfinite(v) && std::abs(v) <= JGRAPHICS_COORDINATE_LIMIT);
    sysmem_freeptr(e);
    jgraphics_path_destroy(p);
}

void path_object_calls(t_jgraphics *g, Program &in)
{
    t_jpath *p = jgraphics_copy_path(g);
    const double a = in.number(), b = in.number(), c = in.number(), d = in.number();
    t_jpath *stroked = jgraphics_path_createstroked(p, a, static_cast<t_jgraphics_line_join>(in.op() % 3),
                                                    static_cast<t_jgraphics_line_cap>(in.op() % 3));
    double x = 0, y = 0;
    jgraphics_path_getlength(stroked);
    jgraphics_path_getpointalongpath(p, b, &x, &y);
    jgraphics_path_getnearestpoint(p, c, d, &x, &y);
    jgraphics_path_intersectsline(p, a, b, c, d);
    jgraphics_append_path(g, stroked);
    jgraphics_path_destroy(stroked);
    jgraphics_path_destroy(p);
}

void run(t_jgraphics *g, Program &in)
{
    // Appending a path's own outline multiplies its length, and each
    // rounding of its corners copies the whole of it: a few of these calls
    // reach every branch, more only make the program slow.
    int copies_left = 2;
    for (int steps = 0; steps < 64 && !in.done(); steps++) {
        const int op = in.op() % 39;
        double v[9];
        for (double &x : v)
            x = in.number();
        switch (op) {
        case 0: jgraphics_move_to(g, v[0], v[1]); break;
        case 1: jgraphics_line_to(g, v[0], v[1]); break;
        case 2: jgraphics_curve_to(g, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case 3: jgraphics_rel_line_to(g, v[0], v[1]); break;
        case 4: jgraphics_close_path(g); break;
        case 5: jgraphics_rectangle(g, v[0], v[1], v[2], v[3]); break;
        case 6: jgraphics_rectangle_rounded(g, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case 7: jgraphics_ellipse(g, v[0], v[1], v[2], v[3]); break;
        case 8: jgraphics_oval(g, v[0], v[1], v[2], v[3]); break;
        case 9: jgraphics_arc(g, v[0], v[1], v[2], v[3], v[4]); break;
        case 10: jgraphics_arc_negative(g, v[0], v[1], v[2], v[3], v[4]); break;
        case 11: jgraphics_ovalarc(g, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case 12: jgraphics_piesegment(g, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case 13:
            jgraphics_bubble(g, v[0], v[1], v[2], v[3], v[4], v[5], v[6], static_cast<t_jgraphics_bubble_side>(in.op() % 4),
                             v[7], v[8]);
            break;
        case 14: jgraphics_triangle(g, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case 15: jgraphics_translate(g, v[0], v[1]); break;
        case 16: jgraphics_scale(g, v[0], v[1]); break;
        case 17: jgraphics_rotate(g, v[0]); break;
        case 18: {
            const t_jmatrix m = {v[0], v[1], v[2], v[3], v[4], v[5]};
            jgraphics_transform(g, &m);
            break;
        }
        case 19: jgraphics_set_line_width(g, v[0]); break;
        case 20: {
            const double dashes[] = {v[0], v[1], v[2]};
            jgraphics_set_dash(g, dashes, in.op() % 4, v[3]);
            break;
        }
        case 21: jgraphics_set_line_cap(g, static_cast<t_jgraphics_line_cap>(in.op() % 3)); break;
        case 22: jgraphics_set_line_join(g, static_cast<t_jgraphics_line_join>(in.op() % 3)); break;
        case 23: jgraphics_fill_preserve_with_alpha(g, v[0]); break;
        case 24: jgraphics_stroke_preserve_with_alpha(g, v[0]); break;
        case 25: jgraphics_clip(g, v[0], v[1], v[2], v[3]); break;
        case 26: jgraphics_rectangle_fill_fast(g, v[0], v[1], v[2], v[3]); break;
        case 27: jgraphics_rectangle_draw_fast(g, v[0], v[1], v[2], v[3], v[4]); break;
        case 28: jgraphics_line_draw_fast(g, v[0], v[1], v[2], v[3], v[4]); break;
        case 29: jgraphics_diagonal_line_fill(g, v[0], v[1], v[2], v[3], v[4]); break;
        case 30: jgraphics_save(g); break;
        case 31: jgraphics_restore(g); break;
        case 32:
            if (copies_left-- > 0)
                jgraphics_path_roundcorners(g, v[0]);
            break;
        case 33: {
            double x1, y1, x2, y2;
            jgraphics_fill_extents(g, &x1, &y1, &x2, &y2);
            jgraphics_in_fill(g, v[0], v[1]);
            jgraphics_path_intersects_line(g, v[0], v[1], v[2], v[3]);
            break;
        }
        case 34:
            if (copies_left-- > 0)
                path_object_calls(g, in);
            break;
        case 35: jgraphics_new_path(g); break;
        case 36: jgraphics_show_text(g, in.text().c_str()); break;
        case 37: jgraphics_text_path(g, in.text().c_str()); break;
        case 38: {
            // A text cut to fit must stay whole characters within its buffer.
            std::string t = in.text();
            const long size = in.op() % 32;
            std::vector<char> buffer(std::max<size_t>(t.size() + 1, static_cast<size_t>(size)));
            std::memcpy(buffer.data(), t.c_str(), t.size() + 1);
            t_jfont *f = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 12);
            jfont_ellipsifytext(f, buffer.data(), size, v[0]);
            jfont_destroy(f);
            const size_t length = std::strlen(buffer.data());
            if (t != buffer.data())
                require(static_cast<long>(length) < size &&
                        juce::CharPointer_UTF8::isValidString(buffer.data(), static_cast<int>(length)));
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length)
{
    Program in(bytes, length);
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 48, 32);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source_rgba(g, 0.2, 0.4, 0.6, 0.8);
    run(g, in);
    check_current_path(g);
    jgraphics_stroke(g);
    jgraphics_fill(g);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
    return 0;
}
