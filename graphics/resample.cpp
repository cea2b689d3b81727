/*
 * Two-pass filtered rescaling of four-channel byte buffers.  Each
 * destination column's (then row's) contributions are worked out once and
 * reused along the whole buffer; the rows are filtered into floats and the
 * columns from those, so each byte is rounded only once.  The filtered
 * rows are kept only while destination rows still read them.  Indices outside
 * the source are reflected back into it, as often as it takes.
 */
#include <algorithm>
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

/* One source row filtered across into dw pixels of four floats. */
void filter_row(const unsigned char *line, int dw, const std::vector<std::vector<Contribution>> &columns, float *out)
{
    for (int i = 0; i < dw; i++) {
        double sum[4] = {0, 0, 0, 0};
        for (const Contribution &k : columns[static_cast<size_t>(i)]) {
            const unsigned char *p = line + k.index * 4;
            for (int c = 0; c < 4; c++)
                sum[c] += p[c] * k.weight;
        }
        for (int c = 0; c < 4; c++)
            out[i * 4 + c] = static_cast<float>(sum[c]);
    }
}

/* The rows of the first pass, each made when a destination row first
   needs it and kept in a ring as long as the rows after it may: the rows
   one destination row reads span less than the ring, so the first pass's
   result never has to be held whole and stays in the cache. */
class FilteredRows {
public:
    FilteredRows(const t_bitwrap_image *src, int dw, const std::vector<std::vector<Contribution>> &columns,
                 size_t span)
        : src_(src), dw_(dw), columns_(columns), count_(std::min<size_t>(span, static_cast<size_t>(src->height))),
          rows_(count_ * dw * 4), held_(count_, -1)
    {
    }
    const float *row(int index)
    {
        const size_t slot = static_cast<size_t>(index) % count_;
        float *at = rows_.data() + slot * dw_ * 4;
        if (held_[slot] != index) {
            filter_row(src_->data + static_cast<ptrdiff_t>(index) * src_->rowbytes, dw_, columns_, at);
            held_[slot] = index;
        }
        return at;
    }

private:
    const t_bitwrap_image *src_;
    int dw_;
    const std::vector<std::vector<Contribution>> &columns_;
    size_t count_;
    std::vector<float> rows_;
    std::vector<int> held_;
};

/* Each destination row sums whole filtered rows, so the reads run along
   memory; sums is one row of doubles. */
void filter_columns(FilteredRows &rows, int dw, const std::vector<std::vector<Contribution>> &lines,
                    std::vector<double> &sums, t_bitwrap_image *dst)
{
    const size_t width = static_cast<size_t>(dw) * 4;
    for (int y = 0; y < dst->height; y++) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (const Contribution &k : lines[static_cast<size_t>(y)]) {
            const float *row = rows.row(k.index);
            for (size_t j = 0; j < width; j++)
                sums[j] += row[j] * k.weight;
        }
        unsigned char *out = dst->data + static_cast<ptrdiff_t>(y) * dst->rowbytes;
        for (size_t j = 0; j < width; j++)
            out[j] = to_byte(sums[j]);
    }
}

/* Rows one destination row reads lie within this many of each other. */
size_t widest(const std::vector<std::vector<Contribution>> &lists)
{
    size_t most = 1;
    for (const auto &list : lists)
        most = std::max(most, list.size() + 1);
    return most;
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

namespace {

/* A built-in filter's table, made when first asked for: most runs never
   resample, and the finest table is the start-up's dearest step.  Threads
   asking at once may each make one; the first kept is everyone's. */
double *builtin_table(Builtin &b)
{
    double *kept = __atomic_load_n(&b.table, __ATOMIC_ACQUIRE);
    if (kept)
        return kept;
    double *made = bitwrap_kernelgen(b.filter, b.support);
    if (made && !__atomic_compare_exchange_n(&b.table, &kept, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        sysmem_freeptr(made);
        return kept;
    }
    return made;
}

} // namespace

void bitwrap_filter_support(t_bitwrap_filter filter, double *support, double **table)
{
    if (!support || !table)
        return;
    if (Builtin *b = builtin(filter)) {
        *support = b->support;
        *table = builtin_table(*b);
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
        const auto columns = contributions(src->width, dw, filter, support);
        const auto lines = contributions(src->height, dst->height, filter, support);
        // Everything is had before the destination is touched.
        FilteredRows rows(src, dw, columns, widest(lines));
        std::vector<double> sums(static_cast<size_t>(dw) * 4);
        filter_columns(rows, dw, lines, sums, dst);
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
        builtin_table(b);
}

void bitwrap_quit(void)
{
    for (Builtin &b : s_builtins) {
        sysmem_freeptr(b.table);
        b.table = nullptr;
    }
}
