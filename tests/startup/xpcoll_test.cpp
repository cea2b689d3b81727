// Collectives: the bytes the writer makes, the reader over written and
// hand-made files (unknown chunks, form C names, a window of a larger
// file) and over broken ones, which are refused with a message; then the
// mounted volumes: ids, lookups by name and flag, opening entries, the
// search path's view of them, references and the delayed close of named
// data, and the order in which a collective's patchers load.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/types.h"
#include "vyl/scheduler.h"
#include "vyl/vyl.h"

namespace {

// Byte-exact builders put the format together without the writer, so that reader and writer can
// each be checked against the same bytes. The application starts once for the suite, while each
// test gets a fresh folder, so volume ids and the search path outlive a single test. Files come
// from build, which drives the real writer, or from write, which stores raw bytes; open mounts
// them and keeps a reference that TearDown gives back. Entries are then read through the volume
// id, as other callers would do it. Tests that reset or use up state of the whole process do so in
// a child process.
constexpr t_fourcc kJson = vyl_fourcc("JSON");
constexpr t_fourcc kText = vyl_fourcc("TEXT");

// Most significant byte first, whatever the machine's own order: be32(23) gives 00 00 00 17.
std::string be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The size field counts its own 8 bytes of type and size as well as the body: an empty body gives
// 8, a 4-byte value 12.
std::string chunk(const std::string &type, const std::string &body)
{
    return type + be32(uint32_t(body.size() + 8)) + body;
}

std::string word(const std::string &type, uint32_t v)
{
    return chunk(type, be32(v));
}

// The terminator is added before the padding, and both count in the chunk's size. A string of 4
// bytes therefore grows to 5 and then to 8, while one of 3 bytes needs only its terminator to fill
// 4.
std::string text(const std::string &type, const std::string &s)
{
    std::string body = s + '\0';
    while (body.size() % 4)
        body += '\0';
    return chunk(type, body);
}

/* A collective of the given data followed by a directory of the given
   'dlst' children. */
std::string collective(const std::string &data, const std::string &children)
{
    // The header chunk takes 16 bytes: 8 of type and size, then the directory's position as a
    // 64-bit number, high half first. With 7 bytes of data the directory starts at 23.
    const uint64_t at = 16 + data.size();
    return chunk("vy@c", be32(uint32_t(at >> 32)) + be32(uint32_t(at))) + data + chunk("dlst", children);
}

// The offset counts from the start of the collective, so the first data byte is at 16. Nothing is
// checked against the data, which lets tests describe entries that reach past the end. What is
// passed as extra lands before the flags, so a reader has to step over it correctly to get the
// remaining fields.
std::string entry(const std::string &name, uint32_t type, uint32_t offset, uint32_t size, uint32_t flags = 0,
                  const std::string &extra = "")
{
    return chunk("dire", word("type", type) + text("fnam", name) + word("sz32", size) + word("of32", offset) +
                             word("vers", 0) + extra + word("flag", flags) + word("mdat", 0));
}

// Joins the console's rows, one per line, both to search for a message and to show what was
// printed when an expectation fails.
std::string rows_text()
{
    std::string all;
    for (const auto &row : vyl::console::rows())
        all += row.text + "\n";
    return all;
}

// A new object of this class is made for each test, so home, folder and mounted start fresh each
// time; only suite_home and the started application are shared.
class Collectives : public ::testing::Test {
protected:
    /* A home of the suite's own: the collectives folder lives in the
       temporary folder, which every test program emptied at its start. */
    static void SetUpTestSuite()
    {
        suite_home = new TempHome;
        startup_application();
    }
    static void TearDownTestSuite()
    {
        delete suite_home;
        suite_home = nullptr;
    }
    static TempHome *suite_home;
    void SetUp() override
    {
        // Messages of an earlier test would otherwise satisfy a search for one expected here.
        vyl::console::clear();
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, name), 0);
    }
    // Gives back the one reference hold took for each entry of the list. It also runs when an
    // assertion ended the test early, and before home is destroyed, so the files are still there
    // while the collectives go.
    void TearDown() override
    {
        for (t_xpcoll *x : mounted)
            xpcoll_dereference(x);
    }

    void write(const std::string &name, const std::string &bytes)
    {
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the caller opens it.
        std::ofstream(home.path() + "/" + name, std::ios::binary) << bytes;
    }
    /* Mounted and held by the test: closing the last file opened from a
       collective that nothing else holds would free it. */
    t_xpcoll *open(const std::string &name)
    {
        t_xpcoll *x = xpcoll_open(name.c_str(), folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
        hold(x);
        return x;
    }
    // A failed mount is passed over, so open can hand its null result on to tests that expect a
    // refusal. A collective held twice would be in the list twice and be let go twice, which keeps
    // the count even.
    void hold(t_xpcoll *x)
    {
        if (!x)
            return;
        xpcoll_reference(x);
        mounted.push_back(x);
    }
    /* A collective written by the writer from (name, type, flags, data). */
    struct Item {
        std::string name;
        t_fourcc type;
        uint64_t flags;
        std::string data;
    };
    // A failed assertion in here returns from build only; the calling test goes on and fails at
    // its next use of the file.
    void build(const std::string &file, const std::vector<Item> &items)
    {
        t_xpcoll *w = nullptr;
        ASSERT_EQ(xpcoll_beginwrite(file.c_str(), folder, &w), 0);
        for (const auto &item : items) {
            t_handle h = sysmem_newhandle(t_ptr_int(item.data.size()));
            std::memcpy(*h, item.data.data(), item.data.size());
            // The 7 is the entry's date, which tests find again in 'mdat' and e_date.
            ASSERT_NE(xpcoll_addhandle(w, h, item.name.c_str(), item.type, 0, 0, item.flags, 7), nullptr);
            // Freed before the write is finished: the writer has to be done with the caller's
            // handle once the entry is added.
            sysmem_freehandle(h);
        }
        ASSERT_EQ(xpcoll_endwrite(w), 0);
        // Ending the write does not free the writer; that stays with the caller, after a failed
        // end too.
        object_free(&w->c_ob);
    }
    std::string read_entry(t_xpcoll *x, const char *name)
    {
        t_filehandle f = nullptr;
        if (xpcoll_openfile(name, xpcoll_getvol(x), &f, PATH_READ_PERM) != 0)
            return "<none>";
        t_handle h = nullptr;
        sysfile_readtohandle(f, &h);
        std::string bytes(*h, size_t(sysmem_handlesize(h)));
        sysmem_freehandle(h);
        sysfile_close(f);
        return bytes;
    }

    TempHome home;
    short folder = 0;
    std::vector<t_xpcoll *> mounted;
};

TempHome *Collectives::suite_home = nullptr;

TEST_F(Collectives, TheWriterLaysOutHeaderDataAndDirectory)
{
    build("empty.vyf", {});
    // With no data the directory follows the header at once, at 16, and is a bare chunk of 8
    // bytes.
    EXPECT_EQ(file_contents(home.path() + "/empty.vyf"), chunk("vy@c", be32(0) + be32(16)) + chunk("dlst", ""));

    // The data is packed without padding: 5 bytes at 16, then 2 bytes at 21, which puts the
    // directory at 23. Only the strings inside the directory are filled up to 4 bytes.
    build("two.vyf", {{"abc", kJson, 0, "12345"}, {"abcd", kText, 0x11, "xy"}});
    const std::string expected =
        chunk("vy@c", be32(0) + be32(23)) + "12345" + "xy" +
        chunk("dlst", chunk("dire", word("type", kJson) + text("fnam", "abc") + word("sz32", 5) + word("of32", 16) +
                                        word("vers", 0) + word("flag", 0) + word("mdat", 7)) +
                          chunk("dire", word("type", kText) + text("fnam", "abcd") + word("sz32", 2) +
                                            word("of32", 21) + word("vers", 0) + word("flag", 0x11) + word("mdat", 7)));
    EXPECT_EQ(file_contents(home.path() + "/two.vyf"), expected);
    // The string sub-chunks: 3 bytes take 12, 4 bytes take 16.
    EXPECT_EQ(text("fnam", "abc").size(), 12u);
    EXPECT_EQ(text("fnam", "abcd").size(), 16u);
}

TEST_F(Collectives, WrittenEntriesReadBackAndOpen)
{
    build("c.vyf", {{"Main.vylpat", kJson, 0x11, "{\"patcher\":{}}"}, {"notes.txt", kText, 0, "hello"}});
    t_xpcoll *x = open("c.vyf");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->c_contents->entries.size(), 2u);
    const t_xpcentry &e = *x->c_contents->entries[0];
    EXPECT_STREQ(e.e_name->s_name, "Main.vylpat");
    // The key is the lower-case form of the name; the name itself keeps the case it was written
    // with.
    EXPECT_STREQ(e.e_key->s_name, "main.vylpat");
    EXPECT_EQ(e.e_type, kJson);
    EXPECT_EQ(e.e_flags, 0x11u);
    EXPECT_EQ(e.e_date, 7u);
    EXPECT_EQ(e.e_action, XPCENTRY_ACTION_USECOLLECTIVE);
    EXPECT_EQ(read_entry(x, "notes.txt"), "hello");
    EXPECT_EQ(read_entry(x, nullptr), "{\"patcher\":{}}"); // the main entry
    // Only the test's own reference is left: both files opened above gave theirs back on closing.
    EXPECT_EQ(x->c_references, 1);
}

TEST_F(Collectives, TheReaderSkipsWhatItDoesNotKnowAndComposesNames)
{
    const std::string unknown_sub = word("zzzz", 5);
    // One unknown chunk sits among an entry's fields and another between two entries, so both
    // levels of the directory have to skip by size. The second name mixes an "e" followed by a
    // combining accent with an already composed letter; both must end up as C3 A9.
    write("u.vyf", collective("abcdef", entry("one", kText, 16, 3, 0, unknown_sub) + chunk("junk", "12345678") +
                                            entry("e\xCC\x81t\xC3\xA9", kText, 19, 3)));
    t_xpcoll *x = open("u.vyf");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->c_contents->entries.size(), 2u);
    EXPECT_EQ(x->c_contents->entries[0]->e_flags, 0u);
    EXPECT_EQ(read_entry(x, "one"), "abc");
    EXPECT_STREQ(x->c_contents->entries[1]->e_name->s_name, "\xC3\xA9t\xC3\xA9"); // form C
    EXPECT_EQ(read_entry(x, "\xC3\xA9t\xC3\xA9"), "def");
}

TEST_F(Collectives, ACollectiveInAWindowOfALargerFileReads)
{
    const std::string inner = collective("inside", entry("f", kText, 16, 6, 0x10));
    write("outer.bin", std::string(100, 'x') + inner + std::string(50, 'y'));
    t_filehandle file = nullptr;
    ASSERT_EQ(path_opensysfile("outer.bin", folder, &file, PATH_READ_PERM), 0);
    // From here on positions count from byte 100 of the outer file, so the entry's offset 16 means
    // byte 116 there. A reader that ignored the window would meet the 'x' filling instead of a
    // header.
    ASSERT_EQ(sysfile_subfile(file, 100, inner.size()), 0);
    t_xpcoll *x = xpcoll_opensysfile("outer", vyl_fourcc("vy@c"), file, 0, 0, nullptr);
    ASSERT_NE(x, nullptr);
    hold(x);
    EXPECT_EQ(read_entry(x, nullptr), "inside");
}

TEST_F(Collectives, BrokenFilesAreRefusedWithAMessage)
{
    const std::string ok = entry("f", kText, 16, 2);
    // Two data bytes at 16 and 17, so the directory belongs at 18, where each case puts its broken
    // one.
    const std::string header16 = chunk("vy@c", be32(0) + be32(18)) + "ab";
    // Each case breaks one rule. A size under 8 cannot even cover its own type and size fields,
    // and a size beyond the enclosing chunk would lead the reader out of it. The 512-byte name is
    // one over the limit, and the three trailing bytes are too few to begin another chunk.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"empty", ""},
        {"short header", chunk("vy@c", be32(0))},
        {"header size under 8", "vy@c" + be32(4) + be32(0) + be32(16)},
        {"directory past the end", chunk("vy@c", be32(0) + be32(999))},
        {"not a directory", header16 + chunk("dlsx", ok)},
        {"directory larger than the file", header16 + "dlst" + be32(0x7fffffff) + ok},
        {"sub-chunk under 8", header16 + chunk("dlst", "dire" + be32(4) + word("type", kText))},
        {"sub-chunk past its parent", header16 + chunk("dlst", "dire" + be32(400) + word("type", kText))},
        {"field past its entry", header16 + chunk("dlst", chunk("dire", "type" + be32(200) + be32(1)))},
        {"short value", header16 + chunk("dlst", chunk("dire", chunk("sz32", "ab")))},
        {"string without its end", header16 + chunk("dlst", chunk("dire", chunk("fnam", "abcd")))},
        {"name over 511 bytes", header16 + chunk("dlst", chunk("dire", text("fnam", std::string(512, 'n'))))},
        {"entry past the end", header16 + chunk("dlst", entry("f", kText, 16, 2000))},
        {"trailing bytes in the directory", header16 + chunk("dlst", ok + "abc")},
    };
    for (const auto &[what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Cleared for each case, as the file name is the same throughout and an earlier case's
        // message would pass for this one's.
        vyl::console::clear();
        write("bad.vyf", bytes);
        EXPECT_EQ(open("bad.vyf"), nullptr);
        EXPECT_NE(rows_text().find("bad.vyf: error -1 making directory"), std::string::npos) << rows_text();
    }
    // The same header and entry, unbroken, do mount, so the refusals above come from the damage
    // and not from the parts shared by the cases.
    write("good.vyf", header16 + chunk("dlst", ok));
    EXPECT_NE(open("good.vyf"), nullptr);
}

// Mutations of a good collective held in memory: each one is either
// refused or describes only bytes inside it, and every entry it accepts
// opens and reads whole.  (Each mount makes and removes a temporary
// folder, so the rounds are few; the fuzz target goes further.)
TEST_F(Collectives, MutatedBytesAreReadOrRefusedNeverOverRead)
{
    const std::string good = collective("abcdefghij", entry("one", kText, 16, 4, 0x10, word("zzzz", 1)) +
                                                          chunk("junk", "1234") + entry("two", kJson, 20, 6));
    // A fixed seed gives the same mutations on each run, so a failing round can be repeated.
    std::mt19937 random(86);
    long accepted = 0;
    for (int round = 0; round < 600; ++round) {
        std::string bytes = good;
        for (int edits = 1 + int(random() % 4); edits > 0; --edits) {
            // Needs at least one byte, since a remainder by zero is undefined. Cutting at position
            // 0 empties the string, which is why a single byte is put back at the end of each
            // edit.
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes.resize(at); break;
            default: bytes.insert(at, 1, char(random())); break;
            }
            if (bytes.empty())
                bytes = "v";
        }
        t_handle block = sysmem_newhandle(t_ptr_int(bytes.size()));
        std::memcpy(*block, bytes.data(), bytes.size());
        t_filehandle file = nullptr;
        // The file takes over the block, so the test does not free it itself, not even on the path
        // where the mount is refused.
        ASSERT_EQ(sysfile_openhandle(block, SYSFILE_OWNED, &file), 0);
        t_xpcoll *x = xpcoll_opensysfile("m.vyf", vyl_fourcc("vy@c"), file, 0, 0, nullptr);
        if (!x) {
            // After a refusal the file still belongs to the caller; after a successful mount it
            // goes with the collective and must not be closed here.
            sysfile_close(file);
            continue;
        }
        ++accepted;
        // Without this reference, closing the first entry's file would free the collective in the
        // middle of the loop over its entries.
        xpcoll_reference(x);
        for (const auto &e : x->c_contents->entries) {
            // Added in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would wrap
            // to 0x10 and look as if they were in range.
            ASSERT_LE(uint64_t(e->e_offset) + e->e_size, bytes.size());
            t_filehandle f = nullptr;
            ASSERT_EQ(xpcoll_openentry(x, e.get(), &f), 0);
            t_handle read = nullptr;
            ASSERT_EQ(sysfile_readtohandle(f, &read), 0);
            EXPECT_EQ(std::string(*read, size_t(sysmem_handlesize(read))), bytes.substr(e->e_offset, e->e_size));
            sysmem_freehandle(read);
            sysfile_close(f);
        }
        xpcoll_dereference(x);
    }
    // If the reader refused every mutation, the checks in the loop would never run and the test
    // would pass without proving anything.
    EXPECT_GT(accepted, 0);
}

TEST_F(Collectives, AFailedWriteKeepsTheOldFile)
{
    build("keep.vyf", {{"a", kText, 0, "old"}});
    const std::string before = file_contents(home.path() + "/keep.vyf");
    t_xpcoll *w = nullptr;
    ASSERT_EQ(xpcoll_beginwrite("keep.vyf", folder, &w), 0);
    t_filehandle unreadable = nullptr;
    // The old file still opens while a write to the same name is under way, so beginning a write
    // leaves it in place.
    ASSERT_EQ(path_opensysfile("keep.vyf", folder, &unreadable, PATH_READ_PERM), 0);
    // The window is a mebibyte long over a file of well under a hundred bytes or so, which makes
    // reading it in full fail while the entry is added.
    ASSERT_EQ(sysfile_subfile(unreadable, 0, 1u << 20), 0); // claims more than it holds
    EXPECT_EQ(xpcoll_addfilehandle(w, "b", unreadable, kText, 0, 0), nullptr);
    sysfile_close(unreadable);
    // One entry that could not be added makes the whole write fail, even though the caller goes on
    // to end it in the usual way.
    EXPECT_NE(xpcoll_endwrite(w), 0);
    object_free(&w->c_ob);
    EXPECT_EQ(file_contents(home.path() + "/keep.vyf"), before);

    vyl::console::clear();
    t_xpcoll *none = nullptr;
    EXPECT_NE(xpcoll_beginwrite("keep.vyf", -12345, &none), 0);
    EXPECT_NE(rows_text().find("keep.vyf: can't create file error"), std::string::npos) << rows_text();
}

/* "dependency build" of a patcher, through the application's own writer:
   the declared file found beside the patcher goes into the collective the
   save panel names, the one not on disk stays out. */
TEST_F(Collectives, ADependencyBuildWritesThePatchersFilesIntoACollective)
{
    write("notes.txt", "hello");
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(patcher, nullptr);
    object_method(patcher, gensym("filename"), "p.vylpat", reinterpret_cast<void *>(static_cast<intptr_t>(folder)));
    for (const char *file : {"notes.txt", "gone.txt"}) {
        t_atom args[2];
        atom_setsym(args, gensym("add"));
        atom_setsym(args + 1, gensym(file));
        object_method_typed(patcher, gensym("dependency"), 2, args, nullptr);
    }
    // Static because the lambda below must convert to a plain function pointer and so cannot
    // capture; a static can be used in it without capturing.
    static short answer;
    answer = folder;
    auto saved_dialog = g_files_hooks.dialog_savefile;
    g_files_hooks.dialog_savefile = [](char *name, short *path, uint32_t *, const uint32_t *, short, short,
                                       const char *, const char *, const char *, long) -> long {
        std::strcpy(name, "deps.vyf");
        *path = answer;
        return 0;
    };
    t_atom build;
    atom_setsym(&build, gensym("build"));
    object_method_typed(patcher, gensym("dependency"), 1, &build, nullptr);
    // Put back before the first check that could end the test, so later tests do not get this
    // answer from the save panel.
    g_files_hooks.dialog_savefile = saved_dialog;
    object_free(patcher);

    t_xpcoll *x = open("deps.vyf");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->c_contents->entries.size(), 2u) << "the patcher, then the one file found";
    EXPECT_STREQ(x->c_contents->entries[0]->e_name->s_name, "p.vylpat");
    EXPECT_EQ(x->c_contents->entries[0]->e_type, 0x4A534F4Eu); // 'JSON'
    // The test never wrote p.vylpat to disk, so these bytes have to come from the patcher object
    // itself.
    EXPECT_NE(read_entry(x, "p.vylpat").find("\"patcher\""), std::string::npos);
    EXPECT_STREQ(x->c_contents->entries[1]->e_name->s_name, "notes.txt");
    EXPECT_EQ(x->c_contents->entries[1]->e_type, kText);
    EXPECT_EQ(read_entry(x, "notes.txt"), "hello");
}

TEST_F(Collectives, VolumeIdsCountUpAndAreNeverTakenByAWriter)
{
    build("a.vyf", {{"a", kText, 0, "1"}});
    t_xpcoll *first = open("a.vyf");
    t_xpcoll *w = nullptr;
    ASSERT_EQ(xpcoll_beginwrite("w.vyf", folder, &w), 0);
    EXPECT_EQ(xpcoll_getvol(w), 0);
    xpcoll_endwrite(w);
    object_free(&w->c_ob);
    t_xpcoll *second = open("a.vyf");
    ASSERT_TRUE(first && second);
    // The same file mounted twice gives two collectives with ids of their own. The writer made
    // between them has 0, and the ids follow each other directly, so it used none up.
    EXPECT_EQ(xpcoll_getvol(second), xpcoll_getvol(first) + 1);
    EXPECT_EQ(xpcoll_fromvolid(xpcoll_getvol(second)), second);
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(xpcoll_voltoname(xpcoll_getvol(first), name), 0);
    EXPECT_STREQ(name, "a.vyf");
    EXPECT_EQ(xpcoll_fromvolid(0), nullptr);
}

TEST_F(Collectives, TheFirstVolumeIs10AndIdsNeverWrap)
{
    // The statement runs in a child process, so resetting and emptying the counter does not touch
    // the ids of this one. Ids run from 10 to 32767, the largest 16-bit signed value; after that
    // the counter answers 0 again and again rather than going negative. This is also what ends the
    // loop in the second child. There the file is built after the ids ran out, which works because
    // a writer needs none.
    EXPECT_EXIT(
        {
            xpcoll_init();
            bool ok = xpcoll_nextvolume() == 10 && xpcoll_nextvolume() == 11;
            for (int i = 12; i <= 32767; ++i)
                ok = ok && xpcoll_nextvolume() == i;
            ok = ok && xpcoll_nextvolume() == 0 && xpcoll_nextvolume() == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Used up, a mount fails with the opening error.
    EXPECT_EXIT(
        {
            xpcoll_init();
            while (xpcoll_nextvolume())
                ;
            build("late.vyf", {});
            vyl::console::clear();
            const bool refused =
                open("late.vyf") == nullptr && rows_text().find("late.vyf: error opening file") != std::string::npos;
            std::exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Collectives, LookupsIgnoreCaseSkipHiddenAndFindTheMain)
{
    build("l.vyf", {{"foo.vylpat", kJson, 0, "a"},
                    {"secret", kText, XPCENTRY_HIDDEN, "b"},
                    {"top.vylpat", kJson, 0x11, "c"},
                    {"Foo.vylpat", kText, 0, "d"}});
    t_xpcoll *x = open("l.vyf");
    ASSERT_NE(x, nullptr);
    t_xpcentry *e = xpcoll_getnamedentry(x, gensym("FOO.vylpat"));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->e_name->s_name, "foo.vylpat"); // the first in list order, opened by its stored name
    // The type narrows the search beyond the first entry of that name: entry 0 is JSON, so entry 3
    // is the match.
    EXPECT_EQ(xpcoll_gettypenamedentry(x, gensym("FOO.VYLPAT"), kText), x->c_contents->entries[3].get());
    EXPECT_EQ(xpcoll_getnamedentry(x, gensym("secret")), nullptr);
    EXPECT_EQ(xpcoll_getnamedentry(x, nullptr), x->c_contents->entries[2].get());
    EXPECT_EQ(xpcoll_fromname(gensym("TOP.vylpat")), x);
    EXPECT_EQ(xpcoll_fromname(gensym("nothing")), nullptr);
    t_fourcc type = 0;
    // Unlike the typed lookup above, this one judges only the first entry of that name. Entry 3
    // has the wanted type, but entry 0 is found first and is JSON, so the answer is -1.
    EXPECT_EQ(xpcoll_gettype("foo.vylpat", xpcoll_getvol(x), &kText, 1, &type), -1);
    EXPECT_EQ(xpcoll_gettype("foo.vylpat", xpcoll_getvol(x), &kJson, 1, &type), 0);
    EXPECT_EQ(type, kJson);

    xpcoll_renameentry(x, gensym("foo.vylpat"), gensym("bar.vylpat"));
    // With entry 0 renamed, the old name falls through to entry 3, which it had been hiding.
    EXPECT_EQ(xpcoll_getnamedentry(x, gensym("foo.vylpat")), x->c_contents->entries[3].get());
    EXPECT_EQ(xpcoll_getnamedentry(x, gensym("bar.vylpat")), x->c_contents->entries[0].get());
    t_xpcentry **found = nullptr;
    long count = 0;
    xpcoll_getmatchingentries(x, gensym(".vylpat"), &found, &count);
    // The renamed entry, the main one and "Foo.vylpat" contain the text; "secret" does not. The
    // caller frees the returned array but not the entries, which stay the collective's.
    EXPECT_EQ(count, 3);
    sysmem_freeptr(found);
    EXPECT_EQ(object_method(&x->c_ob, gensym("haslowpriority")), nullptr);
    // 0x31 is the old 0x11 with 0x20 added. The low-priority answer was null before and is 1
    // afterwards, so it follows changes made after mounting. The number is widened to pointer size
    // because object_method passes its arguments untyped.
    object_method(&x->c_ob, gensym("setentryflags"), gensym("top.vylpat"), t_ptr_int(0x31));
    EXPECT_EQ(xpcoll_getentryflags(x, gensym("TOP.vylpat")), 0x31u);
    EXPECT_EQ(t_ptr_int(object_method(&x->c_ob, gensym("getentryflags"), gensym("top.vylpat"))), 0x31);
    EXPECT_EQ(xpcoll_haslowpriority(x), 1);
}

TEST_F(Collectives, TheSearchPathFindsEntriesAndPrefersItsFilesToLowPriorityOnes)
{
    build("s.vyf", {{"inside.txt", kText, 0, "in"}, {"shared.txt", kText, XPCENTRY_LOWPRIORITY, "coll"}});
    t_xpcoll *x = open("s.vyf");
    ASSERT_NE(x, nullptr);
    char name[MAX_PATH_CHARS] = "INSIDE.txt";
    t_pathid path = 0;
    t_fourcc type = 0;
    ASSERT_EQ(locatefile_extended(name, &path, &type, nullptr, 0), 0);
    // An entry's location is its collective's volume id in place of a folder id, and
    // path_opensysfile takes it just like a folder further down.
    EXPECT_EQ(path, xpcoll_getvol(x));
    EXPECT_EQ(type, kText);
    std::strcpy(name, "inside.txt");
    EXPECT_NE(locatefile_extended_flags(name, &path, &type, nullptr, 0, LOCATEFILE_NOCOLLECTIVES), 0);
    // Without a file elsewhere the low-priority entry is found ...
    std::strcpy(name, "shared.txt");
    ASSERT_EQ(locatefile_extended(name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(path, xpcoll_getvol(x));
    t_filehandle f = nullptr;
    ASSERT_EQ(path_opensysfile(name, path, &f, PATH_READ_PERM), 0);
    // One reference is the test's, the other the open file's.
    EXPECT_EQ(x->c_references, 2);
    sysfile_close(f);
    EXPECT_EQ(x->c_references, 1);
    // ... and a file of the search path wins over it.
    home.file("lib/shared.txt", "disk");
    char lib[MAX_PATH_CHARS];
    t_pathid libpath = 0;
    ASSERT_EQ(path_frompathname((home.path() + "/lib/").c_str(), &libpath, lib), 0);
    path_build(path_listhead(PATHLIST_SEARCH), libpath, 1);
    locatefile_setcompletesearching(1);
    std::strcpy(name, "shared.txt");
    ASSERT_EQ(locatefile_extended(name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(path, libpath);
    // The setting and the search path belong to the whole process, so both are put back for the
    // tests that follow.
    locatefile_setcompletesearching(0);
    path_remove(path_listhead(PATHLIST_SEARCH), libpath, 0);
}

// A collective's temporary folder and its id go when it does: mounted
// and let go a thousand times, the path table keeps its size and the
// mounts take a few ids given back again and again.
TEST_F(Collectives, MountingAgainAndAgainKeepsThePathTableAsItWas)
{
    build("again.vyf", {{"a", kText, 0, "1"}});
    // The id is read first, because the fclose drops the only reference and frees the collective.
    // The check is an EXPECT, as a fatal assertion cannot be used in a function that returns a
    // value.
    auto mount_once = [&] {
        t_xpcoll *x = xpcoll_open("again.vyf", folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
        EXPECT_NE(x, nullptr);
        const t_pathid temp = x ? xpcoll_gettemppath_forinstance(x) : 0;
        if (x) {
            object_method(&x->c_ob, gensym("fopen"));
            object_method(&x->c_ob, gensym("fclose"));
        }
        return temp;
    };
    ASSERT_NE(mount_once(), 0);
    // Measured after one full mount, so that slots the first use may add are not taken for growth.
    const long slots = vyl::files::path_table_slots();
    std::set<t_pathid> ids;
    for (int k = 0; k < 1000; ++k) {
        // A folder made between two mounts takes the number the file
        // system would give the next temporary folder again: each mount's
        // folder is a new one to the table.
        home.folder("between/" + std::to_string(k));
        ids.insert(mount_once());
    }
    EXPECT_LE(ids.size(), 3u);
    EXPECT_EQ(vyl::files::path_table_slots(), slots);
}

// Another instance starting beside this one keeps this one's collectives:
// the child here makes its own collectives folder and mounts and lets go
// a collective of its own while this one's stays mounted.
TEST_F(Collectives, AnotherInstanceLeavesThisOnesTemporaryFoldersAlone)
{
    build("mine.vyf", {{"a", kText, 0, "1"}});
    t_xpcoll *mine = open("mine.vyf");
    ASSERT_NE(mine, nullptr);
    char temp[MAX_PATH_CHARS] = {};
    ASSERT_EQ(path_toabsolutesystempath(xpcoll_gettemppath_forinstance(mine), "", temp), 0);
    ASSERT_TRUE(std::filesystem::is_directory(temp));
    // The child starts as a copy of this process, with the same collective mounted, and then takes
    // on the part of a second instance.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The settings folder this one's temporary folder lies in.
        std::filesystem::path settings = temp;
        for (int up = 0; up < 6; ++up)
            settings = settings.parent_path();
        // Both instances have to share one settings folder; with separate ones the child could not
        // reach the parent's temporary folder and the test would show nothing.
        setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
        vyl::files::special_folders_new_run();
        xpcoll_init();
        t_xpcoll *theirs = xpcoll_open("mine.vyf", folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
        if (theirs) {
            object_method(&theirs->c_ob, gensym("fopen"));
            object_method(&theirs->c_ob, gensym("fclose"));
        }
        // Leaves at once, without returning into the test runner and without exit handlers or
        // static destructors, which would clean up things the parent still uses.
        _exit(theirs ? 0 : 1);
    }
    int status = -1;
    // Waits for the child to end, so that whatever it removes is gone before the folder is
    // checked.
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::is_directory(temp)) << temp;
    EXPECT_EQ(read_entry(mine, "a"), "1");
}

TEST_F(Collectives, TheLastReferenceFreesAndNamedDataWaitsAMinute)
{
    build("r.vyf", {{"a", kText, 0, "1"}});
    t_xpcoll *x = xpcoll_open("r.vyf", folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
    ASSERT_NE(x, nullptr);
    // Copied now, since x must not be touched once its last reference is dropped.
    const short volume = xpcoll_getvol(x);
    // Each collective has a temporary folder of its own while it exists.
    char temp[MAX_PATH_CHARS] = {};
    ASSERT_EQ(path_toabsolutesystempath(xpcoll_gettemppath_forinstance(x), "", temp), 0);
    EXPECT_TRUE(std::filesystem::is_directory(temp)) << temp;
    // "fopen" and "fclose" count references: two taken and one given back leave the collective
    // mounted, and the second fclose frees it together with its folder.
    object_method(&x->c_ob, gensym("fopen"));
    object_method(&x->c_ob, gensym("fopen"));
    object_method(&x->c_ob, gensym("fclose"));
    EXPECT_EQ(xpcoll_fromvolid(volume), x);
    object_method(&x->c_ob, gensym("fclose"));
    EXPECT_EQ(xpcoll_fromvolid(volume), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp)) << temp;
    // Held by nothing, a collective goes when the last file opened from it closes.
    t_xpcoll *y = xpcoll_open("r.vyf", folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(read_entry(y, "a"), "1");
    EXPECT_EQ(xpcoll_fromvolid(volume + 1), nullptr);

    // The close clock runs on the main scheduler, driven here by hand;
    // its time may move on by itself meanwhile, so each step is measured
    // from the times read just before and after the dereference.
    t_scheduler *clock = scheduler_getglobal();
    auto now = [clock] {
        double t = 0;
        scheduler_gettime(clock, &t);
        return t;
    };
    t_handle data = sysmem_newhandle(4);
    std::memcpy(*data, "data", 4);
    t_xpcoll *named = xpcoll_fromnameddata(data, 1, gensym("thing.txt"));
    ASSERT_NE(named, nullptr);
    // The name is compared without regard to case and finds the collective already held, so no
    // data needs to be passed.
    EXPECT_EQ(xpcoll_fromnameddata(nullptr, 0, gensym("THING.txt")), named); // already held: no copy
    const short held = xpcoll_getvol(named);
    double before = now();
    EXPECT_EQ(read_entry(named, "thing.txt"), "data"); // its closing dereferences
    double after = now();
    // The minute starts somewhere between before and after. If they are 1000 and 1005, it ends
    // between 61000 and 61005: running to 60000 is surely too early, and running to 61006, as the
    // last step does, is surely late enough.
    scheduler_run(clock, before + 59000);
    EXPECT_EQ(xpcoll_fromvolid(held), named);
    xpcoll_reference(named); // taken again within the minute: kept
    scheduler_run(clock, after + 120000);
    EXPECT_EQ(xpcoll_fromvolid(held), named);
    // Letting go again starts a whole new minute; the time that passed before the collective was
    // taken again does not count.
    before = now();
    xpcoll_dereference(named);
    after = now();
    scheduler_run(clock, before + 59000);
    EXPECT_EQ(xpcoll_fromvolid(held), named);
    scheduler_run(clock, after + 60001);
    EXPECT_EQ(xpcoll_fromvolid(held), nullptr);
    sysmem_freehandle(data);
}

// Filled by a plain function that gets no pointer to the test, hence a global, which has to be
// cleared before each use.
std::vector<std::string> g_loaded;

// Called once for each load, with a null object when nothing came of it, which is recorded as
// "<nothing>" so that it shows in the comparison. The loaded object is the callback's to free, so
// its name is copied first.
void heard_load(t_object *, t_xpcoll *, t_object *loaded)
{
    t_symbol *file = loaded ? object_attr_getsym(loaded, gensym("filename")) : nullptr;
    g_loaded.push_back(file ? file->s_name : "<nothing>");
    if (loaded)
        object_free(loaded);
}

TEST_F(Collectives, InitEntriesLoadFirstThenTheMarkedPatchers)
{
    const std::string patcher = R"({"patcher":{"rect":[0,0,100,100],"boxes":[]}})";
    build("p.vyf", {{"main.vylpat", kJson, 0x11, patcher},
                    {"init", kText, 0, patcher},
                    {"other.vylpat", kJson, 0, patcher},
                    {"init*first.vylpat", kText, 0, patcher}});
    t_xpcoll *x = open("p.vyf");
    ASSERT_NE(x, nullptr);
    g_loaded.clear();
    xpcoll_setclientcallback(x, nullptr, as_method(heard_load));
    xpcoll_load(x, 0, nullptr);
    // The "init*" entry is last in the file and typed as text, yet it loads first. A plain "init"
    // does not count as one, and "other.vylpat" stays unloaded because its flags are 0. The exact
    // comparison also rules out further or failed loads.
    EXPECT_EQ(g_loaded, (std::vector<std::string>{"init*first.vylpat", "main.vylpat"})) << rows_text();
}

} // namespace
