// Fonts of old documents: legacy numbers and names, the font map through
// the application object's messages, the import size, and texts in legacy
// encodings converted to UTF-8.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/console.h"
#include "vyl/internal/fontinfo.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"

namespace {

TEST(LegacyFonts, NumbersAndNames)
{
    fontinfo_init();
    // Numbers are looked up with one name for each. The rows 0, 316 and -5 all give Arial, so for
    // these too the returned symbol can be used without a null check.
    struct {
        short number;
        const char *name;
    } names[] = {{3, "Geneva"}, {4, "Courier New"}, {200, "Fixedsys"}, {0, "Arial"}, {2, "Times New Roman"},
                 {142, "@Arial Unicode MS"}, {315, "WST_Span"}, {12077, "Arial Black"}, {316, "Arial"},
                 {-5, "Arial"}};
    for (const auto &c : names)
        EXPECT_STREQ(fontinfo_getname(c.number)->s_name, c.name) << c.number;
    // Names match without regard to case. The way back is not the reverse of the way there: 0
    // gives Arial, but Arial gives 139, and 4 gives Courier New, which gives 141.
    struct {
        const char *name;
        short number;
    } numbers[] = {{"ARIAL", 139}, {"times new roman", 140}, {"Courier New", 141}, {"Arial Black", 12077},
                   {"Baskerville Old Face", 152}, {"geneva", 3}, {"No Such Font", -1}};
    for (const auto &c : numbers)
        EXPECT_EQ(fontinfo_getnumber(gensym(c.name)), c.number) << c.name;
    // A name far longer than a font name is simply not found, like any unknown one.
    EXPECT_EQ(fontinfo_getnumber(gensym(std::string(2000, 'a').c_str())), -1);
    EXPECT_DOUBLE_EQ(fontinfo_getsize(9), 9.0);
    EXPECT_EQ(fontinfo_prefcheckencoding(), 1);
}

TEST(LegacyFonts, AddedRowsReplaceEarlierOnes)
{
    // Added rows stay for the rest of the process, so the numbers and the name are ones the other
    // tests do not use.
    fontinfo_add(nullptr, 4000, gensym("Vyl Test Face"));
    EXPECT_STREQ(fontinfo_getname(4000)->s_name, "Vyl Test Face");
    EXPECT_EQ(fontinfo_getnumber(gensym("vyl test face")), 4000);
    fontinfo_add(nullptr, 4001, gensym("Vyl Test Face"));
    EXPECT_EQ(fontinfo_getnumber(gensym("Vyl Test Face")), 4001);
}

TEST(FontMap, MessagesOfTheApplicationObjectSetTheActiveMap)
{
    // The class must be set up first: it binds the application object to the symbol that is read
    // below.
    vylapp_initclass();
    fontmap_init();
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(app, nullptr);
    auto send = [app](const char *msg, const char *from, const char *to) {
        t_atom args[2];
        atom_setsym(args, gensym(from));
        atom_setsym(args + 1, gensym(to));
        object_method_typed(app, gensym(msg), 2, args, nullptr);
    };
    // Neither valid answer, so both the 0 and the 1 must have been written by the call.
    char mapped = -1;
    EXPECT_STREQ(fontmap_getmapping(gensym("Helvetica"), &mapped)->s_name, "Helvetica");
    EXPECT_EQ(mapped, 0);
    send("fontmap", "Helvetica", "Arial");
    EXPECT_STREQ(fontmap_getmapping(gensym("Helvetica"), &mapped)->s_name, "Arial");
    EXPECT_EQ(mapped, 1);
    send("fontmap", "Helvetica", "Verdana");
    EXPECT_STREQ(fontmap_getmapping(gensym("Helvetica"), &mapped)->s_name, "Verdana");
    send("savefontmap", "Monaco", "Consolas");
    EXPECT_STREQ(fontmap_getmapping(gensym("Monaco"), &mapped)->s_name, "Monaco") << "the save list is not active";
    send("genericfontmap", "Monaco", "Consolas");
    EXPECT_STREQ(fontmap_getmapping(gensym("Monaco"), &mapped)->s_name, "Consolas");
    // Empties the map again, so that no replacement reaches a later test.
    fontmap_init();
}

TEST(LegacyText, ConvertsToUtf8)
{
    char *out = nullptr;
    // Byte 8E is an e with an acute accent in Mac Roman, which UTF-8 writes as C3 A9. The result
    // is zero-terminated and belongs to the caller, who frees it with sysmem_freeptr.
    ASSERT_EQ(fontinfo_convert(nullptr, "caf\x8e", 4, 0, &out), 0) << "Mac Roman";
    EXPECT_STREQ(out, "caf\xc3\xa9");
    sysmem_freeptr(out);
    // The two bytes 82 A0 form one Shift-JIS character, U+3042, which takes three bytes in UTF-8.
    ASSERT_EQ(fontinfo_convert(nullptr, "\x82\xa0", 2, 1, &out), 0) << "Japanese";
    EXPECT_STREQ(out, "\xe3\x81\x82");
    sysmem_freeptr(out);
}

TEST(LegacyText, FailuresPostTheirStatusAndLeaveTheOutputAlone)
{
    vyl::console::clear();
    char *out = nullptr;
    long status = fontinfo_convert(nullptr, "x", 1, 9999, &out);
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, nullptr);
    // In Shift-JIS 82 opens a two-byte character, so a text that ends there is incomplete.
    status = fontinfo_convert(nullptr, "\x82", 1, 1, &out) ;
    EXPECT_NE(status, 0) << "a lone lead byte";
    EXPECT_EQ(out, nullptr);
    // Counted before the next check, which calls the conversion once more to learn the status and
    // so posts a further row.
    ASSERT_EQ(vyl::console::rows().size(), 2u);
    EXPECT_EQ(vyl::console::rows()[0].text, "error " + std::to_string(fontinfo_convert(nullptr, "x", 1, 9999, &out)) +
                                                " converting text");
}

TEST(LegacyText, ReencodesTextReadAsMacRoman)
{
    // The Shift-JIS bytes 82 A0 read as Mac Roman became a C cedilla and a dagger.
    const char misread[] = "\xc3\x87\xe2\x80\xa0";
    char *out = nullptr;
    // The length is 5, two bytes for the cedilla and three for the dagger, without the terminator.
    // The text goes back to its Mac Roman bytes and is then read as Shift-JIS.
    ASSERT_EQ(fontinfo_reconvert(nullptr, misread, 5, 1, &out), 0);
    EXPECT_STREQ(out, "\xe3\x81\x82");
    sysmem_freeptr(out);

    t_handle h = sysmem_newhandle(sizeof misread);
    std::memcpy(*h, misread, sizeof misread);
    ASSERT_EQ(fontinfo_reconverthandle(nullptr, h, 1), 0);
    EXPECT_EQ(std::string(*h), "\xe3\x81\x82");
    // The handle shrinks in place from 6 bytes to 4: three for the character and one for the
    // terminator.
    EXPECT_EQ(sysmem_handlesize(h), 4);
    sysmem_freehandle(h);
}

} // namespace
