/*
 * Two-pass filtered rescaling of four-channel byte buffers.  Each
 * destination column's (then row's) contributions are worked out once and
 * reused along the whole buffer; the rows are filtered into floats and the
 * columns from those, so each byte is rounded only once.  Indices outside
 * the source are reflected back into it, as often as it takes.
 */
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "vyl/bitwrap.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"

namespace {

constexpr double kSamplesPerUnit = 16384;

struct Builtin {
    t_bitwrap_filter filter;
    double support;
    double *table;
};

Builtin s_builtins[] = {
    {bitwrap_filter_filter, 1, nullptr},   {bitwrap_box_filter, 0.5, nullptr},
    {bitwrap_triangle_filter, 1, nullptr}, {bitwrap_bell_filter, 1.5, nullptr},
    {bitwrap_bspline_filter, 2, nullptr},  {bitwrap_mitchell_filter, 2, nullptr},
    {bitwrap_lanczos3_filter, 3, nullptr},
};

Builtin *builtin(t_bitwrap_filter filter)
{
    for (Builtin &b : s_builtins)
        if (b.filter == filter)
            return &b;
    return nullptr;
}

double sinc(double t)
{
    if (t == 0)
        return 1;
    t *= M_PI;
    return std::sin(t) / t;
}

/* An index reflected into 0 .. size - 1: -1 reads 1, size reads size - 1. */
int reflect(long j, int size)
{
    while (j < 0 || j >= size) {
        if (j < 0)
            j = -j;
        if (j >= size)
            j = 2L * size - 1 - j;
        if (size == 1)
            return 0;
    }
    return static_cast<int>(j);
}

struct Contribution {
    int index;
    double weight;
};

/* The source indices and weights of every destination index of one axis. */
std::vector<std::vector<Contribution>> contributions(int from, int to, t_bitwrap_filter filter, double support)
{
    std::vector<std::vector<Contribution>> lists(static_cast<size_t>(to));
    const double scale = static_cast<double>(to - 1) / (from - 1);
    const bool enlarging = scale >= 1;
    const double radius = enlarging ? support : support / scale;
    for (int i = 0; i < to; i++) {
        const double centre = i / scale;
        for (long j = static_cast<long>(std::ceil(centre - radius)); j <= static_cast<long>(std::floor(centre + radius)); j++) {
            const double weight = enlarging ? filter(centre - j) : filter((centre - j) * scale) * scale;
            lists[static_cast<size_t>(i)].push_back({reflect(j, from), weight});
        }
    }
    return lists;
}

unsigned char to_byte(double v)
{
    v += 0.5;
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : static_cast<unsigned char>(v);
}

bool qualifies(const t_bitwrap_image *b)
{
    return b->data && b->planecount == 4 && b->width >= 2 && b->height >= 2 && b->rowbytes >= b->width * 4;
}

void filter_rows(const t_bitwrap_image *src, int dw, const std::vector<std::vector<Contribution>> &columns,
                 float *rows)
{
    for (int y = 0; y < src->height; y++) {
        const unsigned char *line = src->data + static_cast<ptrdiff_t>(y) * src->rowbytes;
        float *out = rows + static_cast<size_t>(y) * dw * 4;
        for (int i = 0; i < dw; i++)
            for (int c = 0; c < 4; c++) {
                double sum = 0;
                for (const Contribution &k : columns[static_cast<size_t>(i)])
                    sum += line[k.index * 4 + c] * k.weight;
                out[i * 4 + c] = static_cast<float>(sum);
            }
    }
}

void filter_columns(const float *rows, int dw, const std::vector<std::vector<Contribution>> &lines,
                    t_bitwrap_image *dst)
{
    for (int y = 0; y < dst->height; y++) {
        unsigned char *out = dst->data + static_cast<ptrdiff_t>(y) * dst->rowbytes;
        const std::vector<Contribution> &list = lines[static_cast<size_t>(y)];
        for (int i = 0; i < dw; i++)
            for (int c = 0; c < 4; c++) {
                double sum = 0;
                for (const Contribution &k : list)
                    sum += rows[(static_cast<size_t>(k.index) * dw + i) * 4 + c] * k.weight;
                out[i * 4 + c] = to_byte(sum);
            }
    }
}

} // namespace

double bitwrap_filter_filter(double x)
{
    const double d = std::fabs(x);
    return d < 1 ? (2 * d - 3) * d * d + 1 : 0;
}

double bitwrap_box_filter(double x)
{
    return x > -0.5 && x <= 0.5 ? 1 : 0;
}

double bitwrap_triangle_filter(double x)
{
    const double d = std::fabs(x);
    return d < 1 ? 1 - d : 0;
}

double bitwrap_bell_filter(double x)
{
    const double d = std::fabs(x);
    if (d < 0.5)
        return 0.75 - d * d;
    return d < 1.5 ? (d - 1.5) * (d - 1.5) / 2 : 0;
}

double bitwrap_bspline_filter(double x)
{
    const double d = std::fabs(x);
    if (d < 1)
        return d * d * d / 2 - d * d + 2.0 / 3;
    return d < 2 ? (2 - d) * (2 - d) * (2 - d) / 6 : 0;
}

double bitwrap_mitchell_filter(double x)
{
    const double d = std::fabs(x);
    if (d < 1)
        return (7 * d * d * d - 12 * d * d + 16.0 / 3) / 6;
    return d < 2 ? (-7.0 / 3 * d * d * d + 12 * d * d - 20 * d + 32.0 / 3) / 6 : 0;
}

double bitwrap_lanczos3_filter(double x)
{
    const double d = std::fabs(x);
    return d < 3 ? sinc(d) * sinc(d / 3) : 0;
}

t_bitwrap_filter bitwrap_filter_default(const t_bitwrap_image *, const t_bitwrap_image *)
{
    return bitwrap_mitchell_filter;
}

double *bitwrap_kernelgen(t_bitwrap_filter filter, double support)
{
    if (!filter || !(support > 0) || support > 64)
        return nullptr;
    const long n = static_cast<long>(support * kSamplesPerUnit);
    auto *table = reinterpret_cast<double *>(sysmem_newptr(static_cast<t_ptr_size>((n + 1) * sizeof(double))));
    if (!table)
        return nullptr;
    for (long i = 0; i <= n; i++)
        table[i] = filter(static_cast<double>(i) * support / static_cast<double>(n));
    return table;
}

void bitwrap_filter_support(t_bitwrap_filter filter, double *support, double **table)
{
    if (!support || !table)
        return;
    if (Builtin *b = builtin(filter)) {
        if (!b->table) // before the start-up made the tables
            b->table = bitwrap_kernelgen(b->filter, b->support);
        *support = b->support;
        *table = b->table;
        return;
    }
    *table = bitwrap_kernelgen(filter, *support);
}

long bitwrap_interp(const t_bitwrap_image *src, t_bitwrap_image *dst, t_bitwrap_filter filter, double support)
{
    if (!src || !dst || !filter || src->planecount != dst->planecount || src->bitsperplane != dst->bitsperplane ||
        !qualifies(src) || !qualifies(dst))
        return -1;
    // The sampled table only shows that the filter can be used; the
    // weights come from the function itself.
    double *table = nullptr;
    bitwrap_filter_support(filter, &support, &table);
    if (!table)
        return -1;
    if (!builtin(filter))
        sysmem_freeptr(table);
    try {
        const int dw = dst->width;
        std::vector<float> rows(static_cast<size_t>(src->height) * dw * 4);
        filter_rows(src, dw, contributions(src->width, dw, filter, support), rows.data());
        filter_columns(rows.data(), dw, contributions(src->height, dst->height, filter, support), dst);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}

long bitwrap_wrap_gworld(void)
{
    object_bug(nullptr, "bitwrap_wrap_gworld: no longer supported");
    return 1;
}

void bitwrap_init(void)
{
    for (Builtin &b : s_builtins)
        if (!b.table)
            b.table = bitwrap_kernelgen(b.filter, b.support);
}

void bitwrap_quit(void)
{
    for (Builtin &b : s_builtins) {
        sysmem_freeptr(b.table);
        b.table = nullptr;
    }
}
