// The binbuf container: the layout of its compact storage as it grows, the
// retyping of given atoms, the legacy message builder, cutting atoms out,
// and the head-and-numbers extraction of old table files.
#include <cstring>
#include <numeric>

#include "binbuf_support.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/console.h"

namespace {

using namespace binbuf_fixtures;

// Builds n longs counting up from first: longs(5, 100) gives 100 to 104. A wrong position then
// shows up as a wrong value.
std::vector<t_atom> longs(long n, t_atom_long first = 0)
{
    std::vector<t_atom> atoms(n);
    for (long i = 0; i < n; ++i)
        atom_setlong(&atoms[i], first + i);
    return atoms;
}

class BinbufContainer : public BinbufTest {};

// Storage begins with one byte per atom type, closed by a zero byte, and the values follow. An
// empty binbuf is just a type area of eight bytes with the zero in front.
TEST_F(BinbufContainer, NewBinbufIsEmptyEightByteStorage)
{
    t_binbuf *b = binbuf_new();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(binbuf_countatoms(b), 0);
    EXPECT_EQ(b->b_typesize, 8);
    EXPECT_EQ(b->b_size, 8);
    EXPECT_EQ(sysmem_handlesize(b->b_storage), 8);
    EXPECT_EQ((*b->b_storage)[0], 0);
    EXPECT_TRUE(object_classname_compare(b, gensym("binbuf")));
    freeobject(b);
}

TEST_F(BinbufContainer, TypeAreaGrowsInStepsOfEightWithAQuarterMoreWhenAsked)
{
    struct Case {
        long atoms;
        long grow;
        t_atom_long typesize;
    };
    // The type area holds one byte per atom plus the closing zero, rounded up to a multiple of 8:
    // 7 atoms need 8 bytes, 8 atoms need 9 and get 16. With grow set, 32 atoms need 33 bytes, a
    // quarter more makes about 41, and that rounds up to 48.
    for (const Case &c : {Case{7, 0, 8}, Case{8, 0, 16}, Case{8, 1, 16}, Case{31, 0, 32}, Case{32, 1, 48},
                          Case{100, 1, 128}}) {
        SCOPED_TRACE(testing::Message() << c.atoms << " atoms, grow " << c.grow);
        t_binbuf *b = binbuf_new();
        std::vector<t_atom> atoms = longs(c.atoms);
        ASSERT_EQ(binbuf_insq(b, c.atoms, atoms.data(), c.grow, 0), 0);
        EXPECT_EQ(b->b_typesize, c.typesize);
        // Each long takes eight bytes after the type area.
        EXPECT_EQ(b->b_size, c.typesize + 8 * c.atoms);
        EXPECT_EQ(sysmem_handlesize(b->b_storage), b->b_size);
        EXPECT_EQ((*b->b_storage)[c.atoms], 0);
        freeobject(b);
    }
}

TEST_F(BinbufContainer, ValuesSurviveTheTypeAreaMovingThemUp)
{
    t_binbuf *b = binbuf_new();
    std::vector<t_atom> first = longs(5, 100);
    binbuf_insq(b, 5, first.data(), 1, 0);
    // A comma takes a type byte but no value, so x lies at value offset 40 although it is atom 6.
    // A walk that counted eight bytes per atom would read the wrong value from here on.
    std::vector<t_atom> more = symbols({",", "x"});
    more[0].a_type = ATOMTYPE_COMMA;
    binbuf_insq(b, 2, more.data(), 1, 0);
    // Brings the count to 47, which needs 48 type bytes. The area has to grow, and the seven atoms
    // already stored must keep their values while these move up.
    std::vector<t_atom> rest = longs(40, 200);
    binbuf_insq(b, 40, rest.data(), 1, 1);
    std::vector<std::string> got = atoms_of(b);
    ASSERT_EQ(got.size(), 47u);
    EXPECT_EQ(got[0], "long:100");
    EXPECT_EQ(got[4], "long:104");
    EXPECT_EQ(got[5], "comma");
    EXPECT_EQ(got[6], "sym:x");
    EXPECT_EQ(got[46], "long:239");
    freeobject(b);
}

// The refused call returns -1, stores nothing and posts one error.
TEST_F(BinbufContainer, AtomsWithoutATypeAreRefused)
{
    t_binbuf *b = binbuf_new();
    t_atom bad{ATOMTYPE_NOTHING, {0}};
    EXPECT_EQ(binbuf_insq(b, 1, &bad, 1, 0), -1);
    EXPECT_EQ(binbuf_countatoms(b), 0);
    EXPECT_EQ(posted(POST_KIND_ERROR).size(), 1u);
    freeobject(b);
}

TEST_F(BinbufContainer, SetRetypesSeparatorAndDollarSymbols)
{
    t_binbuf *b = binbuf_new();
    // Only $1 to $9 are arguments here: $0 and $12 stay symbols. A leading separator decides the
    // whole atom, so ",x" becomes a plain comma. Backslashes are dropped, and "a\;b" isn't split
    // at its semicolon.
    std::vector<t_atom> given = symbols({"$1", "$1-x", "$0", ";", ",x", "$12", "a\\;b", "$9\\x"});
    binbuf_set(b, nullptr, static_cast<long>(given.size()), given.data());
    EXPECT_EQ(atoms_of(b), (std::vector<std::string>{"dollar:1", "dollsym:1-x", "sym:$0", "semi", "comma",
                                                     "sym:$12", "sym:a;b", "dollsym:9x"}));
    EXPECT_EQ(given[0].a_type, ATOMTYPE_SYM) << "the caller's atoms are left as they were";
    std::vector<t_atom> again = symbols({"only"});
    // A second set replaces the contents, while append adds to them.
    binbuf_set(b, nullptr, 1, again.data());
    EXPECT_EQ(atoms_of(b), (std::vector<std::string>{"sym:only"}));
    binbuf_append(b, nullptr, 1, again.data());
    EXPECT_EQ(binbuf_countatoms(b), 2);
    freeobject(b);
}

TEST_F(BinbufContainer, ClassAnswersSetAndAppendMessages)
{
    t_binbuf *b = binbuf_new();
    std::vector<t_atom> given = symbols({"a", ";", "b"});
    typedmess(&b->b_ob, gensym("set"), 3, given.data());
    // Takes only the first given atom, so a second "a" follows the three that set stored.
    typedmess(&b->b_ob, gensym("append"), 1, given.data());
    EXPECT_EQ(atoms_of(b), (std::vector<std::string>{"sym:a", "semi", "sym:b", "sym:a"}));
    freeobject(b);
}

TEST_F(BinbufContainer, InsertBuildsOneMessageWithPoundArguments)
{
    t_binbuf *b = binbuf_new();
    // The builder reads # where set reads $. So #0 and #1-x become arguments, $1 stays a symbol,
    // and the backslash is kept. A closing semicolon is added.
    std::vector<t_atom> given = symbols({"#0", "#1-x", "#12", "$1", "a\\;b"});
    binbuf_insert(b, nullptr, static_cast<long>(given.size()), given.data());
    EXPECT_EQ(atoms_of(b), (std::vector<std::string>{"dollar:0", "dollsym:1-x", "sym:#12", "sym:$1", "sym:a\\;b",
                                                     "semi"}));
    binbuf_insert(b, nullptr, 0, given.data());
    EXPECT_EQ(binbuf_countatoms(b), 6) << "an empty message appends nothing";
    freeobject(b);
}

TEST_F(BinbufContainer, InsertCutsLongMessagesWithAWarning)
{
    t_binbuf *b = binbuf_new();
    std::vector<t_atom> many = longs(5000);
    // The first 4096 atoms are kept and the semicolon still closes the message, which makes 4097.
    binbuf_insert(b, nullptr, 5000, many.data());
    EXPECT_EQ(posted(POST_KIND_WARNING), std::vector<std::string>{"message too long"});
    std::vector<std::string> got = atoms_of(b);
    ASSERT_EQ(got.size(), 4097u);
    EXPECT_EQ(got[4095], "long:4095");
    EXPECT_EQ(got[4096], "semi");
    freeobject(b);
}

TEST_F(BinbufContainer, InshandleAppendsEveryValueAsALong)
{
    t_binbuf *b = binbuf_new();
    t_handle values = sysmem_newhandle(300 * sizeof(t_atom_long));
    for (t_atom_long i = 0; i < 300; ++i)
        std::memcpy(*values + i * sizeof i, &i, sizeof i);
    binbuf_inshandle(b, values, 300);
    std::vector<std::string> got = atoms_of(b);
    ASSERT_EQ(got.size(), 300u);
    EXPECT_EQ(got[299], "long:299");
    // Asks for one value more than the handle holds. The 300 that exist are appended again, with
    // an error, and nothing past the end is read.
    binbuf_inshandle(b, values, 301);
    EXPECT_EQ(binbuf_countatoms(b), 600) << "a count beyond the handle is cut to it";
    EXPECT_EQ(posted(POST_KIND_ERROR).size(), 1u);
    sysmem_freehandle(values);
    freeobject(b);
}

TEST_F(BinbufContainer, StepReadersAdvanceBothPositionsAndStopAtTheEnd)
{
    t_binbuf *b = from_text("7 ; x");
    long typeindex = 0;
    long valueoffset = 0;
    int32_t value = 0;
    EXPECT_EQ(binbuf_getint32(b, &typeindex, &valueoffset, &value), 0);
    EXPECT_EQ(value, 7);
    // A semicolon moves the type index but not the value offset. After "7 ;" they stand at 2 and
    // 8.
    EXPECT_EQ(binbuf_getsemi(b, &typeindex, &valueoffset), 0);
    EXPECT_EQ(typeindex, 2);
    EXPECT_EQ(valueoffset, 8);
    // x is not a number, so this fails, but it still steps past x. That is why the next read finds
    // the end.
    EXPECT_NE(binbuf_getint32(b, &typeindex, &valueoffset, &value), 0);
    t_atom a;
    EXPECT_EQ(binbuf_getatom(b, &typeindex, &valueoffset, &a), 1);
    // 3 is the count itself, the first index past the last atom.
    for (long bad : {-1L, 3L, 1000L}) {
        long ti = bad;
        long vo = 0;
        EXPECT_EQ(binbuf_getatom(b, &ti, &vo, &a), 1) << bad;
    }
    long ti = 0;
    long vo = 4096;
    EXPECT_EQ(binbuf_getatom(b, &ti, &vo, &a), 1) << "a value offset beyond the storage";
    freeobject(b);
}

// Both ranges are half open, the first in atoms and the second in value bytes. In "a 1; c 2.5" the
// values start at 0, 8, 16 and 24, and the semicolon has none. Cutting atoms 1 and 2, the long and
// the semicolon, therefore removes bytes 8 to 16 only.
TEST_F(BinbufContainer, DeleteRemovesMatchingTypeAndValueRanges)
{
    struct Case {
        long from, to, vfrom, vto;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {1, 3, 8, 16, {"sym:a", "sym:c", "float:2.5"}},
        {0, 1, 0, 8, {"long:1", "semi", "sym:c", "float:2.5"}},
        {2, 5, 16, 32, {"sym:a", "long:1"}},
        {0, 5, 0, 32, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
        t_binbuf *b = from_text("a 1; c 2.5");
        binbuf_delete(b, c.from, c.to, c.vfrom, c.vto);
        EXPECT_EQ(atoms_of(b), c.left);
        EXPECT_EQ(b->b_count, static_cast<t_atom_long>(c.left.size()));
        // Room for the closing zero byte must remain after a cut.
        EXPECT_GE(b->b_typesize, b->b_count + 1);
        EXPECT_EQ(sysmem_handlesize(b->b_storage), b->b_size);
        std::vector<t_atom> more = longs(12, 50);
        // Twelve more atoms outgrow a small type area, so an offset left wrong by the cut would
        // show in the last value.
        binbuf_insq(b, 12, more.data(), 1, 0);
        std::vector<std::string> after = atoms_of(b);
        ASSERT_EQ(after.size(), c.left.size() + 12);
        EXPECT_EQ(after.back(), "long:61") << "appending after a cut keeps types and values in step";
        freeobject(b);
    }
}

TEST_F(BinbufContainer, DeleteRefusesRangesThatDoNotMatch)
{
    t_binbuf *b = from_text("a 1; c 2.5");
    // In order: too many bytes for the one value in atoms 1 and 2; the right length at the wrong
    // place; a reversed range; an end past the five atoms; a negative start. Each posts one error
    // and removes nothing.
    for (auto r : {std::vector<long>{1, 3, 8, 24}, {1, 3, 0, 8}, {3, 1, 0, 0}, {0, 6, 0, 32}, {-1, 1, 0, 8}}) {
        binbuf_delete(b, r[0], r[1], r[2], r[3]);
        EXPECT_EQ(binbuf_countatoms(b), 5);
    }
    EXPECT_EQ(posted(POST_KIND_ERROR).size(), 5u);
    freeobject(b);
}

TEST_F(BinbufContainer, GethandleTakesTheLongsAfterTheHead)
{
    struct Case {
        const char *text;
        long result;
        std::vector<t_atom_long> values;
        bool baggage;
    };
    // Collecting stops at the first atom that isn't a long. "table 4 x 5" gives 4 alone, and the
    // warning covers the rest. A bare "table" still succeeds with a count of 0 and a handle.
    for (const Case &c : {Case{"table 1 2 3", 0, {1, 2, 3}, false}, Case{"table 4 x 5", 0, {4}, true},
                          Case{"table", 0, {}, false}, Case{"other 1 2", 1, {}, false},
                          Case{"5 table", 1, {}, false}}) {
        SCOPED_TRACE(c.text);
        vyl::console::clear();
        t_binbuf *b = from_text(c.text);
        t_handle values = nullptr;
        long count = -1;
        EXPECT_EQ(binbuf_gethandle(b, &values, &count, gensym("table")), c.result);
        if (c.result == 0) {
            ASSERT_NE(values, nullptr);
            std::vector<t_atom_long> got(count);
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (count > 0)
                std::memcpy(got.data(), *values, count * sizeof(t_atom_long));
            EXPECT_EQ(got, c.values);
            // On success the handle belongs to the caller.
            sysmem_freehandle(values);
        }
        EXPECT_EQ(posted(POST_KIND_WARNING),
                  c.baggage ? std::vector<std::string>{"extra baggage after table"} : std::vector<std::string>{});
        freeobject(b);
    }
}

TEST_F(BinbufContainer, ChkloadKnowsTheHeadsOfLoadableFiles)
{
    // The first atom decides: "1 table" is not loadable although the word occurs later, and an
    // empty binbuf gives 0.
    for (auto [text, expected] : std::vector<std::pair<const char *, long>>{
             {"table 1", 1}, {"new x", 1}, {"#N vpatcher", 1}, {"vyl v2", 1}, {"other", 0}, {"1 table", 0}, {"", 0}}) {
        t_binbuf *b = from_text(text);
        EXPECT_EQ(binbuf_chkload(b), expected) << text;
        freeobject(b);
    }
}

} // namespace
