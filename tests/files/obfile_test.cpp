// File objects: opening from the attributes (a new file made for writing,
// a missing file for reading), numbers in a byte order, lines with CR LF
// and a read limit between CR and LF, attributes kept to their words, and
// closed objects answering nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obfile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

namespace {

// Drives file objects purely through messages and attributes, as a patch would. Each test makes an
// object with a path and an access word, sends it messages through send, and compares either the
// answers or the bytes left on disk. Reads and writes move one position per object, so the order
// of calls within a test decides what each one sees. Objects are collected in made and freed in
// TearDown, before the temporary home is destroyed.
class FileObject : public ::testing::Test {
protected:
    void SetUp() override { obfile_init(); }
    void TearDown() override
    {
        for (t_object *o : made)
            object_free(o);
    }

    // Always passes the path and then the access word. The object comes back even when its file
    // could not be opened, so tests look at "isopen" as well.
    t_object *make(const std::string &name, const char *access)
    {
        t_atom args[2];
        atom_setsym(args, gensym(name.c_str()));
        atom_setsym(args + 1, gensym(access));
        auto *o = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("obfile"), 2, args));
        if (o)
            made.push_back(o);
        return o;
    }
    // The answer starts out with the type ATOMTYPE_NOTHING. A method that sets no answer leaves it
    // so, which is how tests tell "no answer" from a zero or an empty text. The method's own
    // return value is dropped here.
    t_atom send(t_object *o, const char *msg, std::vector<t_atom> args = {})
    {
        t_atom rv;
        atom_setlong(&rv, -12345);
        rv.a_type = ATOMTYPE_NOTHING;
        object_method_typed(o, gensym(msg), static_cast<long>(args.size()), args.data(), &rv);
        return rv;
    }
    static t_atom num(t_atom_long v) { return long_atom(v); }
    static t_atom sym(const char *s) { return sym_atom(s); }
    static t_atom_long long_of(t_atom rv) { return atom_getlong(&rv); }
    static std::string text_of(t_atom rv)
    {
        t_symbol *s = atom_getsym(&rv);
        return s ? s->s_name : "(none)";
    }
    // Takes over the array in the answer and frees it once the values are copied, so an answer may
    // be passed in only once. An answer without an array gives an empty vector.
    std::vector<t_atom_long> longs_of(t_atom rv)
    {
        std::vector<t_atom_long> out;
        auto *array = reinterpret_cast<t_atomarray *>(atom_getobj(&rv));
        if (!array)
            return out;
        for (long i = 0; i < atomarray_getsize(array); ++i) {
            t_atom a;
            atomarray_getindex(array, i, &a);
            out.push_back(atom_getlong(&a));
        }
        object_free(array);
        return out;
    }
    // Reads through a plain stream in binary mode, so the check does not depend on the object
    // under test and line ends arrive unchanged.
    std::string file_bytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempHome home;
    std::vector<t_object *> made;
};

TEST_F(FileObject, WritesIntegersInTheByteOrder)
{
    // Only the folder is created. The file itself is made by opening it for writing.
    std::string path = home.folder("out") + "/numbers.bin";
    t_object *f = make(path, "write");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(object_attr_getlong(f, gensym("isopen")), 1);
    EXPECT_STREQ(object_attr_getsym(f, gensym("filename"))->s_name, "numbers.bin");
    EXPECT_STREQ(object_attr_getsym(f, gensym("filetype"))->s_name, "TEXT");

    object_attr_setsym(f, gensym("byteorder"), gensym("big"));
    EXPECT_EQ(long_of(send(f, "writeint16", {num(1)})), 1);
    // The byte order may change while the file is open and applies to the writes that follow.
    object_attr_setsym(f, gensym("byteorder"), gensym("little"));
    t_atom rv = send(f, "writeint32", {num(2), num(-1)});
    EXPECT_EQ(atom_getlong(&rv), 2);
    // One 16-bit value and two 32-bit values: 2 + 8 = 10 bytes.
    EXPECT_EQ(object_attr_getlong(f, gensym("position")), 10);
    send(f, "close");
    EXPECT_EQ(object_attr_getlong(f, gensym("position")), 0) << "closed";
    // Big-endian 1 is 00 01, little-endian 2 is 02 00 00 00, and -1 is four FF bytes. The length
    // is given because the literal holds zero bytes, at which a plain conversion would stop.
    EXPECT_EQ(file_bytes(path), std::string("\x00\x01\x02\x00\x00\x00\xff\xff\xff\xff", 10));

    t_object *r = make(path, "read");
    ASSERT_EQ(object_attr_getlong(r, gensym("isopen")), 1);
    EXPECT_EQ(object_attr_getlong(r, gensym("eof")), 10);
    object_attr_setsym(r, gensym("byteorder"), gensym("big"));
    EXPECT_EQ(longs_of(send(r, "readint16", {num(1)})), (std::vector<t_atom_long>{1}));
    // The bytes were written as little-endian, so reading them in "native" order gives 2 and -1
    // only on a little-endian machine.
    object_attr_setsym(r, gensym("byteorder"), gensym("native"));
    // Five values would need 20 bytes, but only 8 are left after the first read, so two come back.
    EXPECT_EQ(longs_of(send(r, "readint32", {num(5)})), (std::vector<t_atom_long>{2, -1})) << "only whole values";
}

TEST_F(FileObject, ReadsLinesEndedByCrLf)
{
    std::string path = home.file("lines.txt", "first\r\nsecond\r\n");
    t_object *f = make(path, "read");
    ASSERT_EQ(object_attr_getlong(f, gensym("isopen")), 1);
    EXPECT_EQ(text_of(send(f, "readline")), "first");
    EXPECT_EQ(text_of(send(f, "readline")), "second");
    // The type is checked, not the text, because an empty line is a real answer, as shown below.
    EXPECT_EQ(send(f, "readline").a_type, ATOMTYPE_NOTHING) << "at the end the answer stays empty";

    // A limit of 6 reads "first\r": the LF left over ends an empty line.
    object_attr_setlong(f, gensym("position"), 0);
    EXPECT_EQ(text_of(send(f, "readline", {num(6)})), "first");
    // Reading goes on at byte 6, the LF that the limit cut off from its CR.
    EXPECT_EQ(text_of(send(f, "readline")), "");
    EXPECT_EQ(text_of(send(f, "readline")), "second");
    // Without a line end in the bytes read, the whole read is the answer.
    object_attr_setlong(f, gensym("position"), 0);
    EXPECT_EQ(text_of(send(f, "readline", {num(3)})), "fir");
}

TEST_F(FileObject, TextCharactersBytesAndLineBreaks)
{
    std::string path = home.folder("out") + "/mixed.txt";
    t_object *f = make(path, "write");
    object_attr_setsym(f, gensym("linebreak"), gensym("dos"));
    // The answer counts the two characters of the text and not the CR LF written after them.
    EXPECT_EQ(long_of(send(f, "writeline", {sym("ab")})), 2);
    // Only the first character of each argument is written: "xyz" gives x and "q" gives q.
    send(f, "writechars", {sym("xyz"), sym("q")});
    // Only the low byte is kept, so 0x141 is written as 0x41, the letter A. The 10 goes out as a
    // bare LF, untouched by the "dos" line break.
    send(f, "writebytes", {num(0x141), num(10)});
    send(f, "writestring", {sym("end")});
    send(f, "close");
    EXPECT_EQ(file_bytes(path), "ab\r\nxqA\nend");

    // Opening for both reading and writing keeps what the file already holds.
    t_object *r = make(path, "readwrite");
    ASSERT_EQ(object_attr_getlong(r, gensym("isopen")), 1);
    EXPECT_EQ(text_of(send(r, "readstring", {num(2)})), "ab");
    EXPECT_EQ(longs_of(send(r, "readbytes", {num(2)})), (std::vector<t_atom_long>{13, 10}));
    // Reads from the current position, byte 4, to the end, not the file from its start.
    t_atom text = send(r, "readtext");
    auto *s = reinterpret_cast<t_string *>(atom_getobj(&text));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(string_getptr(s), "xqA\nend");
    // The string belongs to the receiver of the answer.
    object_free(s);
}

TEST_F(FileObject, TextOfDamagedUtf8SaysWhereItIsDamaged)
{
    // The bytes c, a, f, C3, A9 and a space fill places 0 to 5, so the stray FF is byte 6, counted
    // from zero and in bytes, not characters.
    const std::string path = home.file("damaged.txt", "caf\xC3\xA9 \xFF");
    t_object *r = make(path, "read");
    // Drops rows posted earlier, so that only this read can add to the count.
    vyl::console::clear();
    t_atom text = send(r, "readtext");
    object_free(reinterpret_cast<t_object *>(atom_getobj(&text)));
    int told = 0;
    // Each matching row adds one. The total must be exactly 1, so a message posted twice fails as
    // well.
    for (const auto &row : vyl::console::rows())
        told +=
            row.text.find("damaged.txt: not valid UTF-8 at byte 6; the file is read as Mac Roman") != std::string::npos;
    EXPECT_EQ(told, 1);
}

TEST_F(FileObject, AttributesKeepToTheirWords)
{
    t_object *f = make(home.path() + "/absent.txt", "read");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(object_attr_getlong(f, gensym("isopen")), 0) << "a missing file is not opened for reading";
    // An unknown word is ignored and the earlier value stays, as the three checks below show.
    for (const char *attr : {"access", "byteorder", "linebreak"})
        object_attr_setsym(f, gensym(attr), gensym("sideways"));
    EXPECT_STREQ(object_attr_getsym(f, gensym("access"))->s_name, "read");
    EXPECT_STREQ(object_attr_getsym(f, gensym("byteorder"))->s_name, "native");
    EXPECT_STREQ(object_attr_getsym(f, gensym("linebreak"))->s_name, "native");
    // A known word is still accepted afterwards, so the checks above do not pass merely because
    // the attribute cannot be set.
    object_attr_setsym(f, gensym("access"), gensym("readwrite"));
    EXPECT_STREQ(object_attr_getsym(f, gensym("access"))->s_name, "readwrite");

    EXPECT_EQ(send(f, "readbytes", {num(4)}).a_type, ATOMTYPE_NOTHING);
    EXPECT_EQ(send(f, "writebytes", {num(4)}).a_type, ATOMTYPE_NOTHING);
    // Called directly, because send would hide the -1. No place for an answer is passed, so the
    // call has to cope with a null one.
    EXPECT_EQ(object_method_typed(f, gensym("readtext"), 0, nullptr, nullptr), -1);
    EXPECT_EQ(object_attr_getlong(f, gensym("eof")), 0);
}

} // namespace
