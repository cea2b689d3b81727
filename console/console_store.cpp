/*
 * The console entry point and the store of its rows.  Every post of the
 * system ends in `object_poststring`, which makes a row (kind, posting
 * object, names, time stamp, text without trailing line breaks) and keeps
 * it, in posting order, under one lock; any thread may post.  The console
 * window reads the store.
 */
#include <chrono>
#include <mutex>

#include "vyl/common_symbols.h"
#include "vyl/console.h"
#include "vyl/object.h"
#include "vyl/post.h"

namespace {

std::mutex store_lock;
std::vector<vyl::console::Row> store;

double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string without_trailing_breaks(const char *text)
{
    std::string s(text ? text : "");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

vyl::console::Row make_row(t_object *x, long kind, long flags, const char *text)
{
    t_symbol *classname = x ? object_classname(x) : nullptr;
    // Rows credited through "info" show as posts until objects can answer it.
    long shown_kind = kind == POST_KIND_INFO ? POST_KIND_POST : kind;
    return {x, classname ? classname : ps_, classname, shown_kind, flags, now_ms(), without_trailing_breaks(text)};
}

} // namespace

void object_poststring(t_object *x, long kind, long flags, const char *text)
{
    vyl::console::Row row = make_row(x, kind, flags, text);
    if (g_vyl_mirrortoconsole)
        cpost("%s\n", row.text.c_str());
    std::lock_guard<std::mutex> lock(store_lock);
    store.push_back(std::move(row));
}

void object_consolepurge(t_object *x)
{
}

namespace vyl::console {

std::vector<Row> rows()
{
    std::lock_guard<std::mutex> lock(store_lock);
    return store;
}

void clear()
{
    std::lock_guard<std::mutex> lock(store_lock);
    store.clear();
}

} // namespace vyl::console
