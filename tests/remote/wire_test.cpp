// The wire format over an in-memory connection: the exact bytes a request
// is written as, and what the reader makes of good and bad frames.
#include <gtest/gtest.h>

#include <string>

#include "memory_connection.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/memory.h"
#include "vyl/vylremote.h"

namespace {

using vyl::tests::memory_connection;
using vyl::tests::MemoryConnection;

// Checks the writer and the reader of the wire format without a socket, through a MemoryConnection
// that keeps the bytes sent and the read position. This helper returns the bytes one request is
// written as, and read() turns incoming bytes into a Read that is easy to compare. Both copy what
// they need out of the connection before freeing it. The tables test each direction alone, and the
// last test feeds the output of one into the other.
std::string sent(const char *selector, const char *atoms, t_atom_long flags, const std::string &content)
{
    MemoryConnection *c = memory_connection();
    long argc = 0;
    t_atom *argv = nullptr;
    // Null atoms leave argc at 0, which gives the form without arguments and without the zero byte
    // that otherwise ends them.
    if (atoms)
        atom_setparse(&argc, &argv, atoms);
    EXPECT_EQ(vylremote_sendmessage(&c->ob, gensym(selector), argc, argv, flags, static_cast<long>(content.size()),
                                    content.empty() ? nullptr : const_cast<char *>(content.data())),
              0);
    std::string out = *c->sent;
    sysmem_freeptr(argv);
    object_free(c);
    return out;
}

TEST(WireFormat, RequestsAreWrittenExactly)
{
    using namespace std::string_literals;
    struct Case {
        const char *name, *selector, *atoms;
        t_atom_long flags;
        // Frames with a zero byte need the s suffix on their literals, or the string would end at
        // that byte. In the "content" case the length 3 counts only "abc", not the CR LF after it.
        std::string content, bytes;
    } cases[] = {
        {"no arguments", "object_get", nullptr, 0, "", "remote message object_get\r\n"},
        {"a name", "object_get", "vyl", 0, "", "remote message object_get \"vyl\"\0\r\n"s},
        {"flags 1", "object_get", "vyl", 1, "", "remote flags 1 message object_get \"vyl\"\0\r\n"s},
        {"content", "x", "7 a", 0, "abc", "remote content-length 3 message x 7 \"a\"\0\r\nabc\r\n"s},
        {"a symbol with a blank", "x", "\"a b\"", 0, "", "remote message x \"a b\"\0\r\n"s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sent(c.selector, c.atoms, c.flags, c.content), c.bytes) << c.name;
}

struct Read {
    t_kernel_err err;
    std::string selector, atoms;
    t_atom_long flags;
    std::string content;
    size_t consumed;
};

Read read(const std::string &incoming)
{
    MemoryConnection *c = memory_connection(incoming);
    // Starts from zeros, so a field the reader leaves alone on failure compares as 0 or empty.
    Read out{};
    t_symbol *s = nullptr;
    long argc = 0, length = 0;
    t_atom *argv = nullptr;
    char *content = nullptr;
    out.err = vylremote_readmessage(&c->ob, &s, &argc, &argv, &out.flags, &length, &content);
    out.selector = s ? s->s_name : "";
    char *text = nullptr;
    long size = 0;
    // Without atoms there is nothing to format, and out.atoms stays empty.
    if (argc) {
        atom_gettext(argc, argv, &size, &text, 0);
        out.atoms = text;
    }
    // Relies on the reader reporting length 0 whenever it gives no content, since the count is
    // applied to the empty literal too.
    out.content.assign(content ? content : "", static_cast<size_t>(length));
    out.consumed = *c->at;
    sysmem_freeptr(text);
    sysmem_freeptr(argv);
    sysmem_freeptr(content);
    object_free(c);
    return out;
}

TEST(WireFormat, FramesReadAsTheyShould)
{
    using namespace std::string_literals;
    // 2u << 20 is 2,097,152, so the line is well formed but for its size.
    const std::string big_line = "remote message x " + std::string(2u << 20, 'y') + "\r\n";
    struct Case {
        const char *name;
        std::string incoming;
        t_kernel_err err;
        const char *selector, *atoms;
        t_atom_long flags;
        const char *content;
    } cases[] = {
        {"a get", "remote message object_get \"vyl\"\0\r\n"s, 0, "object_get", "vyl", 0, ""},
        {"empty lines first", "\r\n\r\nremote message a\r\n", 0, "a", "", 0, ""},
        {"flags and content", "remote flags 1 content-length 3 message m 1 2\0\r\nabc\r\n"s, 0, "m", "1 2", 1,
         "abc"},
        {"a quoted blank", "remote message m \"a b\"\0\r\n"s, 0, "m", "\"a b\"", 0, ""},
        {"no introducer", "message a\r\n", -1, "", "", 0, ""},
        {"flags without blank", "remote flags 1", -1, "", "", 0, ""},
        {"flags not decimal", "remote flags x message a\r\n", -1, "", "", 0, ""},
        {"length 2^40", "remote content-length 1099511627776 message a\r\n", -1, "", "", 0, ""},
        {"length not decimal", "remote content-length 0x10 message a\r\n", -1, "", "", 0, ""},
        {"content cut short", "remote content-length 10 message a\r\nabc", -1, "", "", 0, ""},
        {"no message", "remote content-length 2 a\r\nxy\r\n", -1, "", "", 0, "xy"},
        {"close mid-line", "remote message a", -1, "", "", 0, ""},
        {"nothing", "", -1, "", "", 0, ""},
        {"a line over the limit", big_line, -1, "", "", 0, ""},
    };
    for (const Case &c : cases) {
        Read r = read(c.incoming);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.selector, c.selector) << c.name;
        EXPECT_EQ(r.atoms, c.atoms) << c.name;
        EXPECT_EQ(r.flags, c.flags) << c.name;
        // Content can come back with an error: the "no message" case returns "xy" along with -1,
        // whereas content cut short comes back empty.
        EXPECT_EQ(r.content, c.content) << c.name;
    }
}

TEST(WireFormat, ALineOverTheLimitIsNotReadToItsEnd)
{
    std::string incoming = "remote message x " + std::string(2u << 20, 'y') + "\r\n";
    // The reader may take one byte beyond the limit. One that ran to the end of the line would
    // report 2,097,171 bytes: 17 before the letters, 2,097,152 letters and the CR LF.
    EXPECT_LE(read(incoming).consumed, static_cast<size_t>(vyl::remote::k_line_limit) + 1);
}

TEST(WireFormat, WhatIsSentReadsBack)
{
    // Mixes whole, negative and fractional numbers with symbols with and without a blank. The word
    // set travels in quotes but reads back without them, as only a symbol that needs quotes gets
    // them in the text form.
    std::string frame = sent("object_method_typed", "3 set \"a b\" 1.5 -7", 5, "{\"x\":1}");
    Read r = read(frame);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.selector, "object_method_typed");
    EXPECT_EQ(r.atoms, "3 set \"a b\" 1.5 -7");
    EXPECT_EQ(r.flags, 5);
    EXPECT_EQ(r.content, "{\"x\":1}");
}

} // namespace
