/*
 * The console store's record and the helpers its files share.  The store
 * is a kernel object of the class "vylwindow"; everything after the header
 * is main-thread state, except the queue, the non-post counter and the
 * overflow fields, which posting threads touch.  The row list may begin
 * with the notice of rows dropped past the row limit.
 */
#ifndef VYL_CONSOLE_VYLWINDOW_INTERNAL_H
#define VYL_CONSOLE_VYLWINDOW_INTERNAL_H

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "postqueue.h"
#include "vyl/internal/console.h"
#include "vyl/qelem.h"
#include "vyl/sysqelem.h"

struct vylwindow {
    t_object ob;
    std::vector<Postrow *> rows;
    vyl::console::Postqueue queue;
    t_sysqelem *sysqelem = nullptr;
    t_qelem *drain = nullptr;
    t_qelem *notifier = nullptr;
    std::atomic<bool> overflow_pending{false};
    std::atomic<t_object *> overflow_object{nullptr};
    std::atomic<t_object *> loop{nullptr};
    Postrow *open_row = nullptr;
    std::unordered_map<t_symbol *, long> class_index;
    std::unordered_set<t_object *> patcher_index;
    std::unordered_set<t_object *> object_index;
    std::atomic<int64_t> nonpost_count{0};
    int64_t appended = 0; /* rows appended since the last clear */
    int64_t seen_rows = 0;
    int64_t seen_count = 0;
    Postrow *dropped_notice = nullptr; /* the first row, when rows were dropped */
    int64_t dropped_count = 0;
};

namespace vyl::console {

/* The symbols the post path compares and looks up.  They are made once
   with the classes, so that posting never makes a symbol: the kernel posts
   while holding its own locks, the symbol table's among them.  Null until
   the classes exist. */
struct Symbols {
    t_symbol *postname, *info, *newobj, *jpatcher, *patcher, *patcher_key, *plugdevice, *name, *free;
};
const Symbols *symbols();
void make_symbols();

/* A row for a post, credited as its kind says (kind 4 asks the poster's
   "info"); kinds other than post count in *nonpost. */
Postrow *make_post_row(t_object *x, long kind, long flags, const char *text, t_object *loop,
                       std::atomic<int64_t> *nonpost, t_object **credited);

/* Hands a row of the global store to the echo, if one is set, before any
   queue can refuse it. */
void echo_row(const Postrow *row);

/* Posts that come before the global store exists wait here; the store
   takes them over when it is made. */
void post_early(t_object *x, long kind, long flags, const char *text);
void adopt_early_rows(t_vylwindow *store);

/* Destroys the row list and the open row. */
void destroy_rows(t_vylwindow *store);
/* Appends a row to the list and indexes it. */
void store_append(t_vylwindow *store, Postrow *row);
/* Drops the oldest rows past the row limit, says so in the first row and
   tells the clients "drop". */
void keep_row_limit(t_vylwindow *store);
/* A row leaving the list that may be the notice of dropped rows. */
void forget_notice(t_vylwindow *store, const Postrow *row);
/* Index upkeep as rows enter and leave the list. */
void index_row(t_vylwindow *store, const Postrow *row);
void unindex_row(t_vylwindow *store, const Postrow *row);
void forget_in(t_vylwindow *store, t_object *x);
/* An object went: drop it from every store's indexes and from the
   referent table. */
void forget_everywhere(t_object *x);

/* Notifies the store's clients with a message and its data. */
void notify_clients(t_vylwindow *store, const char *message, void *data);
void notify_empty_rowlist(t_vylwindow *store, const char *message);

/* The text export of a set of rows, in a new block. */
char *export_text(Postrow *const *rows, long count);

/* True for a non-null pointer whose header carries the object magic. */
bool is_valid_object(const t_object *x);

} // namespace vyl::console

#endif
