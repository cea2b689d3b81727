/*
 * The stroke settings of the current state: line width, cap, join, fill
 * rule and dashes.  Dash arrays that could never advance along a line are
 * refused when they are set.
 */
#include "graphics_internal.h"

void jgraphics_set_line_width(t_jgraphics *g, double width)
{
    if (g && std::isfinite(width) && width >= 0)
        g->state->line_width = width;
}

double jgraphics_get_line_width(t_jgraphics *g)
{
    return g ? g->state->line_width : 0;
}

void jgraphics_set_line_cap(t_jgraphics *g, t_jgraphics_line_cap cap)
{
    if (g)
        g->state->line_cap = cap;
}

t_jgraphics_line_cap jgraphics_get_line_cap(t_jgraphics *g)
{
    return g ? static_cast<t_jgraphics_line_cap>(g->state->line_cap) : JGRAPHICS_LINE_CAP_BUTT;
}

void jgraphics_set_line_join(t_jgraphics *g, t_jgraphics_line_join join)
{
    if (g)
        g->state->line_join = join;
}

t_jgraphics_line_join jgraphics_get_line_join(t_jgraphics *g)
{
    return g ? static_cast<t_jgraphics_line_join>(g->state->line_join) : JGRAPHICS_LINE_JOIN_MITER;
}

void jgraphics_set_fill_rule(t_jgraphics *g, t_jgraphics_fill_rule rule)
{
    if (g)
        g->state->fill_rule = rule;
}

t_jgraphics_fill_rule jgraphics_get_fill_rule(t_jgraphics *g)
{
    return g ? static_cast<t_jgraphics_fill_rule>(g->state->fill_rule) : JGRAPHICS_FILL_RULE_WINDING;
}

void jgraphics_set_dash(t_jgraphics *g, const double *lengths, int count, double offset)
{
    if (!g)
        return;
    std::vector<float> dashes;
    if (count > 0) {
        if (!lengths)
            return;
        double total = 0;
        for (int i = 0; i < count; i++) {
            const float length = static_cast<float>(lengths[i]);
            if (!std::isfinite(length) || length < 0)
                return;
            dashes.push_back(length);
            total += length;
        }
        // The toolkit steps through the lengths forever when none is positive.
        if (!(total > 0))
            return;
    }
    g->state->dashes = std::move(dashes);
    g->state->dash_offset = offset;
}
