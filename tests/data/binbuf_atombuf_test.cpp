// Atom blocks: making and replacing them, retyping, walking, classification
// of box text, the text-safe form and reading and writing message text.
#include "binbuf_support.h"
#include "vyl/internal/atombuf.h"

namespace {

using namespace binbuf_fixtures;

// Makes atom blocks from text or from given atoms, changes them and compares the result as strings
// such as "sym:a" or "long:5", where the part before the colon shows the type. That type matters
// because ";" or "$1" may be a plain symbol or a retyped atom, and the functions differ in which
// they produce. Parsing and reading back go through two small helpers that also check return codes
// and sizes. Calls that make a new block take the address of the pointer, and each test frees what
// it ends up holding.
std::vector<std::string> atombuf_atoms(t_atombuf *x)
{
    return binbuf_fixtures::atoms_of(std::vector<t_atom>(x->a_argv, x->a_argv + x->a_argc));
}

// Parses text into a new block, which the caller frees. The parser takes the address of a char
// pointer, so it gets a writable copy with a closing zero, while the size passed leaves that zero
// out.
t_atombuf *block_from(const std::string &text)
{
    t_atombuf *x = nullptr;
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    char *p = bytes.data();
    EXPECT_EQ(atombuf_text(&x, &p, static_cast<long>(text.size())), 0);
    return x;
}

std::string atombuf_text(t_atombuf *x, long flags = 0)
{
    t_handle h = sysmem_newhandle(0);
    // Starts at a wrong value, so the length must be written even for an empty block. It equals
    // the handle's size, so no closing zero is counted.
    t_ptr_size length = 99;
    EXPECT_EQ(atombuf_totext_flags(x, h, &length, flags), 0);
    EXPECT_EQ(static_cast<t_ptr_int>(length), sysmem_handlesize(h));
    std::string text(*h, length);
    sysmem_freehandle(h);
    EXPECT_EQ(vyl::binbuf::text_of_atombuf(x, flags), text) << "the text without a handle is the same";
    return text;
}

class Atombuf : public BinbufTest {};

TEST_F(Atombuf, NewBlockCopiesAtomsAndAnEmptyOneHasRoomForOne)
{
    t_atombuf *empty = atombuf_new(0, nullptr);
    // Even with no atoms the block has space for one, which makes 24 bytes.
    EXPECT_EQ(sysmem_ptrsize(empty), 24u);
    EXPECT_EQ(atombuf_count(empty), 0);
    t_atom a;
    EXPECT_EQ(atombuf_firstatom(empty, &a), 1);
    atombuf_free(empty);

    std::vector<t_atom> given = symbols({"$1", ";"});
    t_atombuf *x = atombuf_new(2, given.data());
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"sym:$1", "sym:;"})) << "no retyping";
    long index = 0;
    EXPECT_EQ(atombuf_next(x, &index, &a), 0);
    EXPECT_EQ(atombuf_next(x, &index, &a), 0);
    // 1 means there is no further atom; the two calls before it moved index past both.
    EXPECT_EQ(atombuf_next(x, &index, &a), 1);
    t_atom other;
    atom_setlong(&other, 5);
    // 2 and -1 lie just outside a block of two atoms, and both calls must leave it unchanged.
    atombuf_subst(x, &other, 2);
    atombuf_subst(x, &other, -1);
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"sym:$1", "sym:;"}));
    atombuf_subst(x, &other, 1);
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"sym:$1", "long:5"}));
    atombuf_free(x);
}

TEST_F(Atombuf, SetRetypesARangeOrEverything)
{
    std::vector<t_atom> given = symbols({"$1", ";", ",", "$2-y"});
    t_atombuf *x = atombuf_new(4, given.data());
    // Start and count: only the ";" at 1 is retyped. The call with 0 and 0 below takes in the
    // whole block.
    atombuf_set(x, 1, 1);
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"sym:$1", "semi", "sym:,", "sym:$2-y"}));
    atombuf_set(x, 0, 0);
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"dollar:1", "semi", "comma", "dollsym:2-y"}));
    // Only one atom is left from 3 on, so a count of 100 must stop at the end of the block.
    atombuf_set(x, 3, 100);
    atombuf_free(x);
}

TEST_F(Atombuf, ReplacePrependAndAppendMakeNewBlocks)
{
    t_atombuf *x = nullptr;
    std::vector<t_atom> mid = symbols({"b", "$1"});
    // With a null pointer this makes the first block. Unlike atombuf_new, these calls retype the
    // atoms they take in, so "$1" becomes dollar:1.
    atombuf_replace(&x, nullptr, 2, mid.data());
    std::vector<t_atom> front = symbols({"a"});
    atombuf_prepend(&x, nullptr, 1, front.data());
    std::vector<t_atom> back = symbols({";", "c"});
    atombuf_append(&x, nullptr, 2, back.data());
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"sym:a", "sym:b", "dollar:1", "semi", "sym:c"}));
    // The atoms to add lie in the very block being replaced, so they have to be read before it
    // goes. 5 atoms become 10.
    atombuf_append(&x, nullptr, static_cast<long>(x->a_argc), x->a_argv);
    EXPECT_EQ(x->a_argc, 10) << "appending a block to itself";
    // Leaves an empty block, not a null pointer.
    atombuf_replace(&x, nullptr, 0, nullptr);
    EXPECT_EQ(x->a_argc, 0);
    atombuf_free(x);
}

TEST_F(Atombuf, MiscClassifiesBoxText)
{
    // Bit 1 is set when the first word is exactly "p" or "patcher", so "pp" gives 0. Bit 2 is set
    // when atoms follow a separator, so "a; b" has it and "a b;" does not. "p x, y" meets both and
    // gives 3.
    for (auto [text, bits] : std::vector<std::pair<const char *, long>>{
             {"p sub", 1}, {"patcher", 1}, {"a; b", 2}, {"a b;", 0}, {"p x, y", 3}, {"", 0}, {"pp", 0}}) {
        t_atombuf *x = block_from(text);
        EXPECT_EQ(atombuf_misc(x), bits) << text;
        atombuf_free(x);
    }
}

TEST_F(Atombuf, SaveGivesTheTextSafeForm)
{
    t_atombuf *x = block_from("a 1 2.5 ; , $1 $1-x");
    std::vector<t_atom> more = symbols({"a;b"});
    // Appending nothing must leave the seven atoms as they are.
    atombuf_append(&x, nullptr, 0, nullptr);
    // Puts a symbol that contains a semicolon first. It comes out with a backslash, while the real
    // separators become bare symbols, so the two stay apart.
    atombuf_subst(x, more.data(), 0);
    std::vector<t_atom> out(8);
    // Marks the slot after the seven that may be written; it must still hold 77 afterwards.
    atom_setlong(&out[7], 77);
    atombuf_save(x, out.data(), 7);
    EXPECT_EQ(binbuf_fixtures::atoms_of(out), (std::vector<std::string>{"sym:a\\;b", "long:1", "float:2.5", "sym:;",
                                                                        "sym:,", "sym:$1", "sym:$1-x", "long:77"}));
    atombuf_free(x);
}

TEST_F(Atombuf, TextRoundTripsWithQuotingFlags)
{
    t_atombuf *x = block_from("a 1, b; c $1 $2-z 0.25");
    // A semicolon is followed by a carriage return instead of a space, and separators stand
    // directly after the atom before them.
    EXPECT_EQ(atombuf_text(x), "a 1, b;\rc $1 $2-z 0.25");
    std::vector<t_atom> plain = symbols({"x;y", "p,q"});
    t_atombuf *y = atombuf_new(2, plain.data());
    EXPECT_EQ(atombuf_text(y), "x\\;y p\\,q");
    // Flags 3 leave out the backslashes before both semicolon and comma.
    EXPECT_EQ(atombuf_text(y, 3), "x;y p,q");
    t_atombuf *empty = atombuf_new(0, nullptr);
    EXPECT_EQ(atombuf_text(empty), "");
    EXPECT_EQ(vyl::binbuf::text_of_atombuf(nullptr, 0), "");
    atombuf_free(x);
    atombuf_free(y);
    atombuf_free(empty);
}

TEST_F(Atombuf, TextOfManyAtomsKeepsThemAllAndReportsTheSize)
{
    // Numbers 0 to 8999, so the count together with the last value shows that no atom was lost
    // between batches.
    std::string text;
    for (int i = 0; i < 9000; ++i)
        text += std::to_string(i) + " ";
    t_atombuf *x = block_from(text);
    ASSERT_EQ(x->a_argc, 9000);
    EXPECT_EQ(describe(x->a_argv[8999]), "long:8999");
    // The report is only a message: the block still holds the whole text.
    EXPECT_EQ(console_texts(POST_KIND_BUG), std::vector<std::string>{"atombuf_text"})
        << "once, when the second batch completes";
    atombuf_free(x);
}

TEST_F(Atombuf, ALongTextIsReportedOnceHoweverLong)
{
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "a ";
    t_atombuf *x = block_from(text);
    ASSERT_EQ(x->a_argc, 30000);
    EXPECT_EQ(console_texts(POST_KIND_BUG), std::vector<std::string>{"atombuf_text"}) << "one report per text";
    atombuf_free(x);
}

TEST_F(Atombuf, FromBinbufCopiesFromAPosition)
{
    t_binbuf *b = from_text("a 1; b 2.5");
    long typeindex = 0;
    long valueoffset = 0;
    t_atom skipped;
    // Two reads move the position past "a" and 1, and both index and offset are needed to go on
    // from there.
    binbuf_getatom(b, &typeindex, &valueoffset, &skipped);
    binbuf_getatom(b, &typeindex, &valueoffset, &skipped);
    // The last argument is the number of atoms already passed: of 5 atoms, 5 - 2 = 3 are copied.
    // Passing 6 asks for more than there are and gives null.
    t_atombuf *x = atombuf_frombinbuf(b, typeindex, valueoffset, 2);
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"semi", "sym:b", "float:2.5"}));
    EXPECT_EQ(atombuf_frombinbuf(b, 0, 0, 6), nullptr);
    atombuf_free(x);
    freeobject(b);
}

TEST_F(Atombuf, GethandleNamesTheHeadInItsWarning)
{
    t_atombuf *x = block_from("nums 3 4 end");
    t_handle values = nullptr;
    long count = 0;
    // The head must match the first atom. Numbers are gathered up to the first atom that is not
    // one, so 3 and 4 are kept and "end" only causes the warning.
    EXPECT_EQ(atombuf_gethandle(x->a_argc, x->a_argv, &values, &count, gensym("nums")), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(console_texts(POST_KIND_WARNING), std::vector<std::string>{"extra baggage after nums"});
    // Another head is refused with 1, and the handle from the first call is still there to be
    // freed.
    EXPECT_EQ(atombuf_gethandle(x->a_argc, x->a_argv, &values, &count, gensym("table")), 1);
    sysmem_freehandle(values);
    atombuf_free(x);
}

TEST_F(Atombuf, ReplacePoundArgsSubstitutesMarkedSymbols)
{
    t_atombuf *x = block_from("#1 keep #2");
    t_atom args[3];
    // The marks count from 1, so "#1" takes args[1] and this first slot goes unused.
    atom_setlong(args, 0);
    atom_setsym(args + 1, gensym("one"));
    atom_setlong(args + 2, 2);
    EXPECT_EQ(atombuf_replacepoundargs(x, 3, args), 1);
    EXPECT_EQ(atombuf_atoms(x), (std::vector<std::string>{"sym:one", "sym:keep", "long:2"}));
    // No marks are left after the first call, and the result 0 says nothing was replaced.
    EXPECT_EQ(atombuf_replacepoundargs(x, 3, args), 0);
    atombuf_free(x);
}

} // namespace
