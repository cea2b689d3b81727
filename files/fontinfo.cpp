/*
 * Legacy font numbers.  Old documents name fonts by the numbers of an older
 * platform; a built-in table turns them into names and back.  Rows are
 * added in order and a later row replaces an earlier one of the same key,
 * so a name maps to the number of its last row.  Without a platform
 * service for legacy numbers, a number the table lacks is "Arial".
 */
#include "vyl/internal/fontinfo.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// In bytes; a longer name is answered with -1 before any lower-casing or lookup.
constexpr size_t kLongestName = 1023;

// The two maps are not inverses of each other. Several numbers may share a name, while a name
// leads back to one number only: 4, 22 and 141 all give "Courier New", which itself gives 141.
struct Table {
    std::unordered_map<short, t_symbol *> names;
    std::unordered_map<std::string, short> numbers; // lower-cased names
};

// The names of 142 to 315, in number order.
const char *const kNamedFonts[] = {
    "@Arial Unicode MS", "@MS Mincho", "ADMUI3Lg", "ADMUI3Sm", "Agency FB", "Algerian", "Arial Black",
    "Arial Narrow", "Arial Rounded MT Bold", "Arial Unicode MS", "Baskerville Old Face", "Bauhaus 93", "Bell MT",
    "Berlin Sans FB", "Berlin Sans FB Demi", "Bernard MT Condensed", "Blackadder ITC", "Bodoni MT",
    "Bodoni MT Black", "Bodoni MT Condensed", "Bodoni MT Poster Compressed", "Book Antiqua", "Bookman Old Style",
    "Bookshelf Symbol 7", "Bradley Hand ITC", "Britannic Bold", "Broadway", "Brush Script MT", "Calibri",
    "Californian FB", "Calisto MT", "Cambria", "Cambria Math", "Candara", "Castellar", "Centaur", "Century",
    "Century Gothic", "Century Schoolbook", "Chiller", "Colonna MT", "Comic Sans MS", "Consolas", "Constantia",
    "Cooper Black", "Copperplate Gothic Bold", "Copperplate Gothic Light", "Corbel", "Curlz MT",
    "Edwardian Script ITC", "Elephant", "Engravers MT", "Eras Bold ITC", "Eras Demi ITC", "Eras Light ITC",
    "Eras Medium ITC", "Estrangelo Edessa", "Felix Titling", "Fixedsys", "Footlight MT Light", "Forte",
    "Franklin Gothic Book", "Franklin Gothic Demi", "Franklin Gothic Demi Cond", "Franklin Gothic Heavy",
    "Franklin Gothic Medium", "Franklin Gothic Medium Cond", "Freestyle Script", "French Script MT", "Garamond",
    "Gautami", "Georgia", "Gigi", "Gill Sans MT", "Gill Sans MT Condensed", "Gill Sans MT Ext Condensed Bold",
    "Gill Sans Ultra Bold", "Gill Sans Ultra Bold Condensed", "Gloucester MT Extra Condensed", "Goudy Old Style",
    "Goudy Stout", "Haettenschweiler", "Harlow Solid Italic", "Harrington", "High Tower Text", "Impact",
    "Imprint MT Shadow", "Informal Roman", "Jokerman", "Juice ITC", "Kartika", "Kristen ITC", "Kunstler Script",
    "Latha", "Lucida Bright", "Lucida Calligraphy", "Lucida Console", "Lucida Fax", "Lucida Handwriting",
    "Lucida Sans", "Lucida Sans Typewriter", "Lucida Sans Unicode", "Magneto", "Maiandra GD", "Mangal", "Marlett",
    "Matura MT Script Capitals", "Microsoft Sans Serif", "Mistral", "Modern No. 20", "Monotype Corsiva",
    "MS Mincho", "MS Outlook", "MS Reference Sans Serif", "MS Reference Specialty", "MT Extra", "MV Boli",
    "Myriad Condensed Web", "Myriad Web", "Myriad Web Pro", "Myriad Web Pro Condensed", "Niagara Engraved",
    "Niagara Solid", "OCR A Extended", "Old English Text MT", "Onyx", "Palace Script MT", "Palatino Linotype",
    "Papyrus", "Parchment", "Perpetua", "Perpetua Titling MT", "Playbill", "Poor Richard", "Pristina", "Raavi",
    "Rage Italic", "Ravie", "Rockwell", "Rockwell Condensed", "Rockwell Extra Bold", "Script MT Bold", "Segoe UI",
    "Showcard Gothic", "Shruti", "Small Fonts", "Snap ITC", "Stencil", "Sydnie", "Sylfaen", "System", "Tahoma",
    "Tempus Sans ITC", "Trebuchet MS", "Tunga", "Tw Cen MT", "Tw Cen MT Condensed",
    "Tw Cen MT Condensed Extra Bold", "Verdana", "Viner Hand ITC", "VisualUI", "Vivaldi", "Vladimir Script",
    "Vrinda", "Webdings", "Wide Latin", "Wingdings 2", "Wingdings 3", "WST_Czec", "WST_Engl", "WST_Fren",
    "WST_Germ", "WST_Ital", "WST_Span",
};
// The position in the list decides the number: "Agency FB" at index 4 is 146. Inserting or
// removing a name would shift the numbers of all names after it.
constexpr short kFirstNamedFont = 142;

// The name of each number below the named fonts.
const char *low_number_name(short n)
{
    // Numbers without a case of their own, such as 0, 1 or 139, become "Arial". Since 139 is the
    // highest of them, it is also the number that "Arial" maps back to.
    switch (n) {
    case 2: case 5: case 6: case 7: case 8: case 9: case 20: case 140:
        return "Times New Roman";
    case 4: case 22: case 141:
        return "Courier New";
    case 11: case 24:
        return "Wingdings";
    case 12: case 129:
        return "Baskerville Old Face";
    case 23:
        return "Symbol";
    case 128: case 130:
        return "MS Serif";
    case 131: case 132: case 133:
        return "MS Sans Serif";
    case 134:
        return "Courier";
    case 135:
        return "Modern";
    case 136:
        return "Roman";
    case 137:
        return "Script";
    case 138:
        return "Terminal";
    default:
        return "Arial";
    }
}

std::string lower(const char *name)
{
    std::string s(name);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 are where char is signed.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Built on first use and never deleted, so the reference that table() returns stays valid after
// its lock is released.
Table *s_table = nullptr;
// Guards both the building of the table and all later access to its maps.
std::mutex s_table_mutex;

void add_row(Table &t, short number, t_symbol *name)
{
    // Both maps are overwritten, but the name that held this number before keeps its entry. If 146
    // is given to another font, "Agency FB" still maps to 146 while 146 now yields the new name.
    t.names[number] = name;
    t.numbers[lower(name->s_name)] = number;
}

Table &table()
{
    // The lock is released on return, so callers take it again for their own access. They must
    // call this function before locking, because the mutex is not recursive and locking it twice
    // on one thread is not allowed.
    std::lock_guard<std::mutex> lock(s_table_mutex);
    if (!s_table) {
        auto *t = new Table;
        // The low numbers go in first so that the named fonts can replace them as the number of a
        // shared name: "Baskerville Old Face" gets 129 here and then 152 from the list.
        for (short n = 0; n < kFirstNamedFont; ++n)
            add_row(*t, n, gensym(low_number_name(n)));
        short n = kFirstNamedFont;
        for (const char *name : kNamedFonts)
            add_row(*t, n++, gensym(name));
        // These two rows must come last. "Arial Black" is already 148 from the list; afterwards
        // both numbers give the name, but the name gives 12077. Number 3 was "Arial" from the
        // default case and becomes "Geneva".
        add_row(*t, 12077, gensym("Arial Black"));
        add_row(*t, 3, gensym("Geneva"));
        // Published only once it is filled, so an exception while adding rows can't leave a
        // partial table in use.
        s_table = t;
    }
    return *s_table;
}

// At 1.0 imported sizes pass through unchanged.
double s_import_font_scale = 1.0;
char s_check_encoding = 1;

} // namespace

extern "C" {

void fontinfo_init(void)
{
    // Builds the table ahead of time. The other functions also build it on demand, so calling this
    // first is not a requirement.
    table();
}

void fontinfo_add(void *, short number, t_symbol *name)
{
    if (!name)
        return;
    Table &t = table();
    std::lock_guard<std::mutex> lock(s_table_mutex);
    add_row(t, number, name);
}

t_symbol *fontinfo_getname(short number)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(s_table_mutex);
    auto it = t.names.find(number);
    // An entry with an empty name is treated like a missing number; both give "Arial".
    return it != t.names.end() && *it->second->s_name ? it->second : gensym("Arial");
}

short fontinfo_getnumber(t_symbol *name)
{
    // A null name, an overlong one and an unknown one all give -1. Case is ignored: "TIMES NEW
    // ROMAN" gives 140, the last of the numbers with that name.
    if (!name || std::strlen(name->s_name) > kLongestName)
        return -1;
    Table &t = table();
    std::lock_guard<std::mutex> lock(s_table_mutex);
    auto it = t.numbers.find(lower(name->s_name));
    return it == t.numbers.end() ? -1 : it->second;
}

double fontinfo_getsize(double size)
{
    return size * s_import_font_scale;
}

long fontinfo_getencoding(short)
{
    // The same answer for each font number; as an encoding for fontinfo_convert, 0 selects
    // "MACINTOSH".
    return 0;
}

char fontinfo_prefcheckencoding(void)
{
    return s_check_encoding;
}

} // extern "C"
