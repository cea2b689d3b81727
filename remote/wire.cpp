/*
 * The wire format of remote calls: a header line ("remote ", optional
 * "flags N ", optional "content-length N ", "message " and the selector,
 * then the atoms as quoted message text with its terminating zero byte,
 * then CR LF), followed by the announced content bytes and CR LF.  The
 * reader refuses, before allocating, what passes the limits of a line or
 * of content, and numbers that are not plain decimal.
 */
#include <atomic>
#include <cstring>
#include <string>

#include "remote_internal.h"
#include "transport.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"

namespace {

// Turns a message into a header line with optional content, and back, using only the connection's
// "write", "readline" and "read" methods, so it does not depend on the kind of transport. Sending
// writes header, atoms and content in turn and stops at the first short write. Receiving takes the
// next non-empty line, parses it and reads the announced content. On the main thread
// vylremote_readmessage leaves the reading to a helper thread and serves the local server
// meanwhile; on other threads it reads directly.
long write_bytes(t_object *connection, const char *bytes, long count)
{
    // object_method carries pointer-sized arguments and results, hence the casts of the count on
    // the way in and of the bytes written on the way out.
    return static_cast<long>(reinterpret_cast<t_ptr_int>(
        object_method(connection, gensym("write"), const_cast<char *>(bytes), reinterpret_cast<void *>(count))));
}

const char *thread_name()
{
    return systhread_ismainthread() ? "main" : "secondary";
}

/* A plain decimal number (an optional minus, then digits) at text, no
   larger than limit in size; end receives the first character after it. */
bool read_decimal(const char *text, long long limit, long long *value, const char **end)
{
    const char *at = text;
    bool negative = *at == '-';
    if (negative)
        ++at;
    if (*at < '0' || *at > '9')
        return false;
    long long n = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        n = n * 10 + (*at - '0');
        // Checked after each digit, so an overlong number is refused as soon as it passes limit.
        // On failure value and end are left as they were.
        if (n > limit)
            return false;
    }
    *value = negative ? -n : n;
    *end = at;
    return true;
}

/* The next non-empty line, or the transport's failure. */
t_kernel_err next_line(t_object *connection, char **line)
{
    for (;;) {
        char *text = nullptr;
        long length = 0;
        long err = static_cast<long>(reinterpret_cast<t_ptr_int>(
            object_method(connection, gensym("readline"), &text, &length)));
        if (err) {
            // A transport may hand back a partial line along with its error, and that block has to
            // be freed here.
            sysmem_freeptr(text);
            return static_cast<t_kernel_err>(err);
        }
        if (!text)
            return KERNEL_ERR_GENERIC;
        if (length > 0) {
            *line = text;
            return KERNEL_ERR_NONE;
        }
        // Empty lines are expected: the CR LF sent after content is not read along with it, so it
        // turns up as an empty line before the next header.
        sysmem_freeptr(text);
    }
}

/* What the header line says. */
struct Header {
    bool valid = false;
    t_atom_long flags = 0;
    long contentlength = 0;
    // selector and arguments point into the parsed line, so the line must outlive the Header.
    const char *selector = nullptr;
    size_t selector_length = 0;
    const char *arguments = nullptr;
};

// Walks the line from left to right, so flags must come before content-length. For "remote flags 2
// content-length 5 message ping 1 2" it reads flags 2, steps past the space, reads length 5, then
// finds "message "; the selector is the 4 characters "ping" and arguments starts at "1 2".
Header parse_header(const char *line)
{
    Header h;
    const char *at = std::strstr(line, "remote ");
    if (!at)
        return h;
    at += 7;
    long long n = 0;
    const char *end = nullptr;
    if (std::strncmp(at, "flags ", 6) == 0) {
        if (!read_decimal(at + 6, INT64_MAX / 10, &n, &end) || *end != ' ')
            return h;
        h.flags = static_cast<t_atom_long>(n);
        at = end + 1;
    }
    if (std::strncmp(at, "content-length ", 15) == 0) {
        // read_decimal admits a minus sign, so negative lengths are refused here. 67108864 bytes
        // pass, 67108865 do not.
        if (!read_decimal(at + 15, vyl::remote::k_content_limit, &n, &end) || n < 0 || *end != ' ') {
            h.contentlength = -1;
            return h;
        }
        h.contentlength = static_cast<long>(n);
    }
    const char *message = std::strstr(at, "message ");
    // A line without a message is still valid, so that its content gets read off the stream;
    // vylremote_doreadmessage then returns an error for want of a selector.
    if (!message) {
        h.valid = true;
        return h;
    }
    h.selector = message + 8;
    h.selector_length = std::strcspn(h.selector, " ");
    if (h.selector[h.selector_length] == ' ')
        h.arguments = h.selector + h.selector_length + 1;
    h.valid = true;
    return h;
}

} // namespace

extern "C" t_kernel_err vylremote_sendmessage(t_object *connection, t_symbol *s, long argc, t_atom *argv,
                                              t_atom_long flags, long contentlength, char *content)
{
    if (!connection || !s)
        return KERNEL_ERR_GENERIC;
    std::string header = "remote ";
    if (flags)
        header += "flags " + std::to_string(flags) + " ";
    // A length without a content pointer is not announced, or the reader would wait for bytes that
    // are never sent.
    bool has_content = contentlength > 0 && content;
    if (has_content)
        header += "content-length " + std::to_string(contentlength) + " ";
    header += "message ";
    header += s->s_name;
    char *text = nullptr;
    long textsize = 0;
    // Quoting lets a symbol with spaces come back as one atom when the other side parses the text.
    if (argc > 0 && argv)
        atom_gettext(argc, argv, &textsize, &text, ATOM_GETTEXT_QUOTE_SYMBOLS);
    bool has_text = text && text[0];
    if (has_text)
        header += " ";
    vylremote_cpost(0, "vylremote_sendmessage: (%s thread) [%s%s]\n", thread_name(), header.c_str(),
                    has_text ? text : "");
    long count = static_cast<long>(header.size());
    bool ok = write_bytes(connection, header.c_str(), count) == count;
    if (ok && has_text) {
        // The zero byte is sent too, so "1 2" takes 4 bytes. tcp_readline keeps it in the line,
        // where it ends the argument text.
        long size = static_cast<long>(std::strlen(text)) + 1;
        ok = write_bytes(connection, text, size) == size;
    }
    ok = ok && write_bytes(connection, "\r\n", 2) == 2;
    if (ok && has_content)
        ok = write_bytes(connection, content, contentlength) == contentlength &&
             write_bytes(connection, "\r\n", 2) == 2;
    sysmem_freeptr(text);
    t_kernel_err err = ok ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
    vylremote_cpost(0, "vylremote_sendmessage: out err=%d\n", static_cast<int>(err));
    return err;
}

t_kernel_err vylremote_doreadmessage(t_object *connection, t_symbol **s, long *argc, t_atom **argv,
                                     t_atom_long *flags, long *contentlength, char **content)
{
    // The outputs are reset before anything can fail, so an early return leaves no stale values.
    // Only s is required; the others may be null.
    if (s)
        *s = nullptr;
    if (argc)
        *argc = 0;
    if (argv)
        *argv = nullptr;
    if (flags)
        *flags = 0;
    if (contentlength)
        *contentlength = 0;
    if (content)
        *content = nullptr;
    if (!connection || !s)
        return KERNEL_ERR_GENERIC;
    char *line = nullptr;
    t_kernel_err err = next_line(connection, &line);
    if (err)
        return err;
    Header h = parse_header(line);
    if (!h.valid || h.contentlength < 0) {
        sysmem_freeptr(line);
        return KERNEL_ERR_GENERIC;
    }
    if (flags)
        *flags = h.flags;
    err = KERNEL_ERR_GENERIC;
    if (h.selector) {
        // Selectors are cut to 2047 characters. The copy is needed because the selector in the
        // line ends at a space, not at a zero byte.
        std::string name(h.selector, h.selector_length < 2047 ? h.selector_length : 2047);
        *s = gensym(name.c_str());
        if (h.arguments && argc && argv)
            atom_setparse(argc, argv, h.arguments);
        err = KERNEL_ERR_NONE;
    }
    // Past this point h.selector and h.arguments dangle; only the plain values in h may still be
    // used.
    sysmem_freeptr(line);
    if (h.contentlength > 0) {
        char *bytes = sysmem_newptr(h.contentlength);
        // When the block cannot be had or the read falls short, the selector and atoms are taken
        // back, so a caller that sees the error has no atoms to free.
        if (!bytes || static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(
                          connection, gensym("read"), bytes, reinterpret_cast<void *>(h.contentlength)))) !=
                          h.contentlength) {
            sysmem_freeptr(bytes);
            sysmem_freeptr(argv ? *argv : nullptr);
            if (argv)
                *argv = nullptr;
            if (argc)
                *argc = 0;
            *s = nullptr;
            return KERNEL_ERR_GENERIC;
        }
        if (contentlength)
            *contentlength = h.contentlength;
        // The block passes to the caller. Without a place for it the bytes have still been read,
        // which keeps the stream in step for the next header.
        if (content)
            *content = bytes;
        else
            sysmem_freeptr(bytes);
    }
    return err;
}

namespace {

/* One read handed to a thread of its own while the main thread serves. */
struct ClientContext {
    // The pointers are the caller's own output places, written by the reading thread; read_serving
    // returns to the caller only after joining it.
    t_object *connection;
    t_symbol **s;
    long *argc;
    t_atom **argv;
    t_atom_long *flags;
    long *contentlength;
    char **content;
    t_kernel_err result = KERNEL_ERR_GENERIC;
    std::atomic<bool> done{false};
};

void *read_thread(void *arg)
{
    auto *x = static_cast<ClientContext *>(arg);
    x->result = vylremote_doreadmessage(x->connection, x->s, x->argc, x->argv, x->flags, x->contentlength,
                                        x->content);
    // done is raised under the lock that read_serving takes around its wait, so the signal cannot
    // slip in between its check and its wait. If the lock is not to be had, the flag is set all
    // the same and the loop finds it on its next turn.
    bool locked = vylserver_readmessage_lock() == 0;
    x->done.store(true);
    if (locked) {
        vylserver_readmessage_signal();
        vylserver_readmessage_unlock();
    }
    return nullptr;
}

/* The main thread keeps serving the local server until the read is done,
   so that the peer may call back into this process meanwhile. */
t_kernel_err read_serving(t_object *connection, t_symbol **s, long *argc, t_atom **argv, t_atom_long *flags,
                          long *contentlength, char **content)
{
    // The reading thread writes into this stack record, so once it has started, no path may return
    // before the join.
    ClientContext x{connection, s, argc, argv, flags, contentlength, content};
    t_systhread thread = nullptr;
    if (systhread_create(read_thread, &x, 0, 0, 0, &thread) != 0)
        return KERNEL_ERR_GENERIC;
    // When no server exists the loop ends at once, and the join alone waits for the read.
    while (!x.done.load() && vyl::remote::server_exists()) {
        vyl::remote::server_service_nested();
        if (vylserver_readmessage_lock() == 0) {
            vyl::remote::server_wait_unless(x.done);
            vylserver_readmessage_unlock();
        }
    }
    systhread_join(thread, nullptr);
    return x.result;
}

std::atomic<int> s_read_number{0};

} // namespace

extern "C" t_kernel_err vylremote_readmessage(t_object *connection, t_symbol **s, long *argc, t_atom **argv,
                                              t_atom_long *flags, long *contentlength, char **content)
{
    // The number pairs the in and out trace lines when several threads read at once.
    int number = ++s_read_number;
    bool main = systhread_ismainthread() != 0;
    vylremote_cpost(0, main ? "vylremote_readmessage in(%d): called on main thread\n"
                            : "vylremote_readmessage in(%d): called on secondary thread\n",
                    number);
    t_atom_long flags_read = 0;
    long count = 0;
    long length = 0;
    // Local places for omitted outputs let the closing trace line print all the values without
    // testing each pointer.
    t_atom_long *flags_place = flags ? flags : &flags_read;
    long *count_place = argc ? argc : &count;
    long *length_place = contentlength ? contentlength : &length;
    t_kernel_err err = main ? read_serving(connection, s, count_place, argv, flags_place, length_place, content)
                            : vylremote_doreadmessage(connection, s, count_place, argv, flags_place, length_place,
                                                      content);
    vylremote_cpost(0, "vylremote_readmessage out(%d): err=%d s=%s argc=%d flags=%d contentlength=%d\n", number,
                    static_cast<int>(err), s && *s ? (*s)->s_name : "(null)", static_cast<int>(*count_place),
                    static_cast<int>(*flags_place), static_cast<int>(*length_place));
    return err;
}
