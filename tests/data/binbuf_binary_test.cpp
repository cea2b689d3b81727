// The binary patcher format: the bytes written for each kind of atom, round
// trips through files, the header checks, damaged and cut files, loading
// and evaluating from files and from memory, and text files of messages.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "binbuf_support.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/binfile.h"
#include "vyl/internal/console.h"

namespace {

using namespace binbuf_fixtures;
using Bytes = std::vector<unsigned char>;

// Gives each test a fresh folder and makes it the current one, so plain names such as "out.pat"
// land there and a test can count the files it left.
class BinbufBinary : public BinbufTest {
protected:
    void SetUp() override
    {
        BinbufTest::SetUp();
        // A writable array, since mkdtemp replaces the XXXXXX in place with the name it chose.
        char pattern[] = "/tmp/vyl_binbuf_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Saved before the switch, because TearDown needs it to find the way back.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override
    {
        // Leave the folder before deleting it; otherwise the process would stand in a directory
        // that no longer exists, and the next current_path() would fail.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    static Bytes file_bytes(const char *name)
    {
        // Binary mode keeps bytes untouched on platforms that translate line ends. A file that
        // can't be opened reads as an empty vector.
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void put_file(const char *name, const Bytes &bytes)
    {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Puts the four header bytes, the word with its low byte first, before the atoms. The vector
    // comes by value, so the caller's copy stays as it was. The default 2 is what written()
    // expects of a new file.
    static Bytes with_header(Bytes atoms, unsigned char word = 2)
    {
        atoms.insert(atoms.begin(), {word, 0, 0, 0});
        return atoms;
    }
    /* The bytes written for the atoms, without the header. */
    static Bytes written(t_binbuf *b)
    {
        // Writes through a real file and checks the header here, so callers compare atom bytes
        // alone.
        EXPECT_EQ(binbuf_write(b, "out.pat", 0, 1), 0);
        Bytes bytes = file_bytes("out.pat");
        EXPECT_GE(bytes.size(), 4u);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{2, 0, 0, 0}));
        return Bytes(bytes.begin() + 4, bytes.end());
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(BinbufBinary, EachAtomTakesItsShortestCode)
{
    struct Case {
        const char *text;
        Bytes bytes;
    };
    // The high four bits give the kind and the low four a small value or a byte count. 7 fits the
    // low bits (0x57); 200 needs one more byte (0x11 0xC8); 300 is 0x012C, stored low byte first
    // as 2C 01. One-byte longs are unsigned, so -1 takes two. A symbol's name follows its index on
    // first use only: "x x" ends in a bare 0x70.
    const std::vector<Case> cases = {
        {"7", {0x57}},
        {"0 15", {0x50, 0x5F}},
        {"200", {0x11, 0xC8}},
        {"300", {0x12, 0x2C, 0x01}},
        {"-1", {0x12, 0xFF, 0xFF}},
        {"-32768", {0x12, 0x00, 0x80}},
        {"40000", {0x14, 0x40, 0x9C, 0x00, 0x00}},
        {"0.5", {0x24, 0x00, 0x00, 0x00, 0x3F}},
        {"x x", {0x70, 'x', 0x00, 0x70}},
        {"a, b;", {0x70, 'a', 0, 0xB0, 0x71, 'b', 0, 0xA0}},
        {"$1 $2-z $2-z", {0xC1, 0x90, '2', '-', 'z', 0, 0x90}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_binbuf *b = from_text(c.text);
        EXPECT_EQ(written(b), c.bytes);
        freeobject(b);
    }
}

// The letters a to q take indexes 0 to 16, and 16 no longer fits in four bits. So q is written as
// 0x31 with one index byte, 0x10.
TEST_F(BinbufBinary, TheSeventeenthSymbolTakesASizedIndex)
{
    std::string text;
    for (char c = 'a'; c <= 'q'; ++c)
        text += std::string(1, c) + " ";
    t_binbuf *b = from_text(text + "a q");
    Bytes bytes = written(b);
    // The last seven bytes are the definition of q with its name (four bytes), then a again as the
    // short 0x70, then q again as 0x31 0x10 without a name.
    Bytes tail(bytes.end() - 7, bytes.end());
    EXPECT_EQ(tail, (Bytes{0x31, 0x10, 'q', 0, 0x70, 0x31, 0x10}));
    freeobject(b);
}

TEST_F(BinbufBinary, RoundTripGivesTheSameAtoms)
{
    std::string text = "#N vpatcher 10 -20 300 40000 -70000;\r#P newex 1.5 \"a b\" $1 $1-x, c;\r";
    // With 3000 different names the symbol indexes outgrow one byte, so wider indexes are written
    // and read back too.
    for (int i = 0; i < 3000; ++i)
        text += "s" + std::to_string(i) + " ";
    t_binbuf *b = from_text(text);
    ASSERT_EQ(binbuf_write(b, "round.pat", 0, 1), 0);
    t_binbuf *back = binbuf_new();
    ASSERT_EQ(binbuf_read(back, "round.pat", 0, 1), 0);
    EXPECT_EQ(atoms_of(back), atoms_of(b));
    // The folder started empty, so round.pat must be its single entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary file is left";
    freeobject(b);
    freeobject(back);
}

TEST_F(BinbufBinary, LongsBeyondThirtyTwoBitsAreWrittenWithAWarning)
{
    t_binbuf *b = binbuf_new();
    t_atom big;
    // This is 2^32 + 5. Only the low 32 bits are written, and the 5 that remains still gets the
    // one-byte code 0x55.
    atom_setlong(&big, 0x100000005LL);
    binbuf_insq(b, 1, &big, 0, 0);
    EXPECT_EQ(written(b), (Bytes{0x55}));
    EXPECT_EQ(posted(POST_KIND_WARNING),
              std::vector<std::string>{"bf_putatom: atom contains value too big for binbuf!"});
    freeobject(b);
}

TEST_F(BinbufBinary, UnwritableAtomsAreInternalErrors)
{
    t_binbuf *b = binbuf_new();
    t_atom atoms[2];
    // Any object would do here; the binbuf is at hand. The object atom is left out of the file,
    // and the 3 after it is still written as 0x53.
    atom_setobj(atoms, b);
    atom_setlong(atoms + 1, 3);
    binbuf_insq(b, 2, atoms, 0, 0);
    EXPECT_EQ(written(b), (Bytes{0x53}));
    EXPECT_EQ(posted(POST_KIND_BUG), std::vector<std::string>{"bf_putatom"});
    freeobject(b);
}

TEST_F(BinbufBinary, BadHeadersAndOldFilesAreRefused)
{
    put_file("four.pat", with_header({0x57}, 4));
    // Starts with atoms in it, so the count of 0 below shows that a refused read empties the
    // binbuf.
    t_binbuf *b = from_text("left over");
    EXPECT_NE(binbuf_read(b, "four.pat", 0, 1), 0);
    EXPECT_EQ(binbuf_countatoms(b), 0);
    EXPECT_EQ(posted(POST_KIND_ERROR), std::vector<std::string>{"four.pat: bad magic number"});

    // Cleared before each step, since posted() would otherwise return the earlier errors as well.
    vyl::console::clear();
    EXPECT_EQ(bf_fastload("four.pat", 0, 1, 0, nullptr), nullptr);
    EXPECT_EQ(posted(POST_KIND_ERROR), std::vector<std::string>{"four.pat: can't open, bad header."});

    vyl::console::clear();
    put_file("old.pat", {0, 0, 0, 1, 0x57});
    EXPECT_NE(binbuf_read(b, "old.pat", 0, 1), 0);
    EXPECT_EQ(posted(POST_KIND_ERROR), std::vector<std::string>{"old.pat: can't read old format files"});
    // Starts at 1, so the 0 below can only have been set by the call.
    short newform = 1;
    EXPECT_EQ(bf_newformat("old.pat", 0, &newform), 0);
    EXPECT_EQ(newform, 0);

    vyl::console::clear();
    // Two bytes, less than the four of a header.
    put_file("short.pat", {2, 0});
    EXPECT_NE(binbuf_read(b, "short.pat", 0, 1), 0);
    EXPECT_EQ(posted(POST_KIND_ERROR).size(), 1u);

    // A header word of 3 is accepted just as 2 is; the 4 above was not.
    put_file("three.pat", with_header({0x57}, 3));
    EXPECT_EQ(binbuf_read(b, "three.pat", 0, 1), 0);
    EXPECT_EQ(atoms_of(b), std::vector<std::string>{"long:7"});
    freeobject(b);
}

TEST_F(BinbufBinary, DamagedFilesAreRefusedOrCutShort)
{
    struct Case {
        const char *what;
        Bytes atoms;
        short result;
        std::vector<std::string> atoms_left;
        std::vector<std::string> errors;
    };
    // Errors name the lead byte in decimal: 0x72 is 114, 0x14 is 20. With result 1 nothing is
    // kept, not even the good 0x57 before the cut long. An unknown lead byte gives result 0, keeps
    // what came before it and drops the rest. Size 3 yields a long 0 without using up any bytes,
    // so the following 0x57 is read as 7.
    const std::vector<Case> cases = {
        {"a symbol never defined", {0x70, 'a', 0, 0x72}, 1, {}, {"bad file byte 114"}},
        {"a first reference past the table", {0x31, 0x05, 'a', 0}, 1, {}, {"bad file byte 49"}},
        {"a negative index", {0x34, 0xFF, 0xFF, 0xFF, 0xFF}, 1, {}, {"bad file byte 52"}},
        {"a cut long", {0x57, 0x14, 0x01}, 1, {}, {"bad file byte 20"}},
        {"a cut float", {0x24, 0x00}, 1, {}, {"bad file byte 36"}},
        {"an unknown lead byte", {0x57, 0x40, 0x58}, 0, {"long:7"}, {"bad file byte 64"}},
        {"a bad size", {0x13, 0x57}, 0, {"long:0", "long:7"}, {"bf_getlong: data size error 3"}},
        {"a clean end", {0x70, 'a', 0, 0xA0}, 0, {"sym:a", "semi"}, {}},
        {"an unterminated last name", {0x70, 'a', 'b'}, 0, {"sym:ab"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vyl::console::clear();
        put_file("damaged.pat", with_header(c.atoms));
        t_binbuf *b = binbuf_new();
        EXPECT_EQ(binbuf_read(b, "damaged.pat", 0, 1), c.result);
        EXPECT_EQ(atoms_of(b), c.atoms_left);
        EXPECT_EQ(posted(POST_KIND_ERROR), c.errors);
        freeobject(b);
    }
}

TEST_F(BinbufBinary, FastloadEvaluatesTheFileWithItsArguments)
{
    BoundReceiver r1("r1");
    t_binbuf *b = from_text("r1 go $1 caf\xC3\xA9");
    ASSERT_EQ(binbuf_write(b, "load.pat", 0, 1), 0);
    t_atom arg;
    atom_setlong(&arg, 0);
    // Slot 0 is a filler that counts towards the 2 passed below; $1 reads args[1].
    t_atom args[2];
    atom_setlong(args, 0);
    atom_setsym(args + 1, gensym("given"));
    EXPECT_EQ(bf_fastload("load.pat", 0, 1, 2, args), ANSWER);
    // The two bytes above 127 in the last symbol must come through the file unchanged.
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "go", {"sym:given", "sym:caf\xC3\xA9"}}}));
    EXPECT_EQ(bf_fastload("missing.pat", 0, 1, 0, nullptr), nullptr);
    EXPECT_EQ(posted(POST_KIND_ERROR).size(), 1u);
    // rfind with position 0 tests for a prefix. The error number after it is left open, as it
    // depends on the system.
    EXPECT_EQ(posted(POST_KIND_ERROR)[0].rfind("missing.pat: can't open, error ", 0), 0u);
    freeobject(b);
}

TEST_F(BinbufBinary, SinglefastReadsAFileImageInMemory)
{
    BoundReceiver r1("r1");
    // The image of "r1 7;", header included, exactly as it would stand in a file.
    Bytes image = with_header({0x70, 'r', '1', 0, 0x57, 0xA0});
    t_handle h = sysmem_newhandle(static_cast<t_ptr_int>(image.size()));
    std::copy(image.begin(), image.end(), *h);
    EXPECT_EQ(bf_singlefast(h, static_cast<long>(image.size()), 0, nullptr), ANSWER);
    EXPECT_EQ(received(), (std::vector<Message>{{"r1", "int", {"long:7"}}}));

    received().clear();
    Bytes table = with_header({0x70, 't', 'a', 'b', 'l', 'e', 0, 0x51, 0x52});
    sysmem_resizehandle(h, static_cast<t_ptr_int>(table.size()));
    // *h is read again after the resize, since the storage may have moved.
    std::copy(table.begin(), table.end(), *h);
    EXPECT_EQ(bf_singlefast(h, static_cast<long>(table.size()), 0, nullptr), nullptr);
    EXPECT_TRUE(received().empty()) << "old table files go to the table loader";

    (*h)[0] = 9;
    // The same atoms behind a header word of 9 also give null.
    EXPECT_EQ(bf_singlefast(h, static_cast<long>(table.size()), 0, nullptr), nullptr);
    sysmem_freehandle(h);
}

TEST_F(BinbufBinary, TextFilesHoldLineFeedsAndReadBack)
{
    t_binbuf *b = from_text("a b, c; d");
    ASSERT_EQ(binbuf_write(b, "msgs.txt", 0, 0), 0);
    Bytes bytes = file_bytes("msgs.txt");
    // A line feed follows the semicolon. None follows d, because the text doesn't end in a
    // semicolon.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a b, c;\nd");
    t_binbuf *back = binbuf_new();
    ASSERT_EQ(binbuf_read(back, "msgs.txt", 0, 0), 0);
    EXPECT_EQ(atoms_of(back), atoms_of(b));
    // back still holds the atoms read above, so the count of 0 below shows that a missing file
    // also empties the binbuf.
    EXPECT_NE(binbuf_read(back, "none.txt", 0, 0), 0);
    EXPECT_EQ(posted(POST_KIND_ERROR).size(), 1u);
    EXPECT_EQ(posted(POST_KIND_ERROR)[0].rfind("none.txt: can't load, error ", 0), 0u);
    EXPECT_EQ(binbuf_countatoms(back), 0);
    freeobject(b);
    freeobject(back);
}

TEST_F(BinbufBinary, UnknownFoldersAndUnwritablePlacesAreErrors)
{
    t_binbuf *b = from_text("a");
    // Two ways to fail: a folder number that isn't known and a path whose folder doesn't exist.
    // Each returns 1 and posts one error.
    EXPECT_EQ(binbuf_write(b, "x.pat", -5, 1), 1);
    EXPECT_EQ(binbuf_write(b, "/nonexistent-folder/x.pat", 0, 1), 1);
    std::vector<std::string> errors = posted(POST_KIND_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("x.pat: error "), std::string::npos);
    EXPECT_NE(errors[0].find(" creating file"), std::string::npos);
    // With 0 as the last argument the call returns 1, and it must do so before it creates a file.
    EXPECT_EQ(bf_opentowrite("text.pat", 0, 0), 1);
    EXPECT_FALSE(std::filesystem::exists("text.pat"));
    freeobject(b);
}

} // namespace
