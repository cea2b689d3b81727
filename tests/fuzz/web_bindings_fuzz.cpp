// Fuzzes the application's side of page scripting: a message a page's
// process may send (the first byte picks its name, for a "VylAPI" query
// the second its request) with entries decoded from the bytes that follow,
// into the bindings of a test client, a delegate with an owner and two
// registered dictionaries.  Every query must be answered exactly once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "browser_bindings.h"
#include "fuzz_support.h"
#include "value_walk.h"
#include "vyl/dictobj.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

using vyl::web::Value;
using vyl::web::ValueList;

// The first input byte, modulo the 15 entries, is the index here, so reordering or inserting names
// changes what a saved input means.
const char *const kNames[] = {
    "sendQueryToBrowser",       "vyl_getDict_call",          "vyl_setDict_call",          "vyl_outlet_call",
    "vyl_bindInlet_call",       "vyl_getVylVersion_call",    "vyl_getDraggedFiles_call",  "vyl_getDroppedFiles_call",
    "vyl_openFileDialog_call",  "vyl_openFolderDialog_call", "vyl_v8_message_return_value", "vyl_send_call",
    "vyl_getTheme_call",        "vyl_onThemeChange_call",    "vyl_nosuch_call",
};
const char *const kRequests[] = {"outlet", "post", "getDict", "setDict", "updateDict", ""};
// The first two are the names LLVMFuzzerInitialize registers dictionaries under, so decoded texts
// often reach a real one.
const char *const kTexts[] = {"fuzz_d", "fuzz_e", "dictionary", "foo", "array", ""};

// A cursor over the input, which it does not own. Reads past the end give zeros, so decoding needs
// no error path.
struct Bytes {
    const uint8_t *at;
    size_t left;
    uint8_t take() { return left ? (left--, *at++) : 0; }
    template <typename T>
    T take_as()
    {
        // Zeroed first because a short read fills only the leading bytes: with two bytes left, an
        // int32_t keeps zeros in its other two.
        T value{};
        const size_t n = left < sizeof value ? left : sizeof value;
        std::memcpy(&value, at, n);
        at += n;
        left -= n;
        return value;
    }
};

// Texts come from a short list or from the bytes; a message's text is
// UTF-8 without NUL, as it leaves its variant.
std::string text_from(Bytes &in)
{
    const uint8_t pick = in.take();
    // Three quarters of the byte values pick a listed text; the rest spell one of at most 23
    // characters.
    if (pick < 0xc0)
        return kTexts[pick % (sizeof kTexts / sizeof *kTexts)];
    std::string text;
    // The remainder plus 32 lies between 32 and 126, printable ASCII, which keeps the text valid
    // UTF-8 and free of NUL.
    for (uint8_t n = in.take() % 24; n > 0 && in.left; n--)
        text += static_cast<char>(in.take() % 95 + 32);
    return text;
}

// Decodes one value, recursing for lists and dictionaries. Kind 0 is null, and since an exhausted
// input reads as zero, running out of bytes also ends in null.
Value value_from(Bytes &in, int depth)
{
    const uint8_t kind = in.take() % 8;
    switch (kind) {
    case 1:
        return Value::boolean(in.take() & 1);
    case 2:
        return Value::integer(in.take_as<int32_t>());
    case 3:
        return Value::real(in.take_as<double>());
    case 4:
        return Value::text(text_from(in));
    case 5:
    case 6: {
        // This check bounds the recursion, as containers are the only kinds that call back into
        // value_from.
        if (depth >= vyl::web::kValueMaxDepth) // deeper values arrive as null
            return Value();
        const bool list = kind == 5;
        ValueList items;
        vyl::web::ValueDictionary entries;
        // At most seven items. Dictionary keys are appended with no check for repeats, so the same
        // key can turn up twice.
        for (uint8_t n = in.take() % 8; n > 0 && in.left; n--) {
            if (list)
                items.push_back(value_from(in, depth + 1));
            else
                entries.emplace_back(text_from(in), value_from(in, depth + 1));
        }
        return list ? Value::list(std::move(items)) : Value::dictionary(std::move(entries));
    }
    case 7:
        return Value::bytes({in.take()});
    default:
        return Value();
    }
}

// Plays the page's side in memory: it always claims a page, and of the messages sent to it keeps
// only a count of the query replies.
class FuzzClient : public vyl::web::PageClient {
public:
    bool HasPage() const override { return true; }
    t_object *GetClientDelegate() const override { return delegate; }
    std::string GetDraggedFiles() const override { return dragged; }
    void SetDraggedFiles(const std::string &text) override { dragged = text; }
    void SendToPage(const std::string &name, ValueList) override
    {
        if (name == "sendQueryToRenderer")
            answers++;
    }
    t_object *delegate = nullptr;
    std::string dragged = "[ ]";
    int answers = 0;
};

// The object header comes first, so a pointer to the Delegate and one to its ob are the same
// address. The owner attribute reads the second field by its offset.
struct Delegate {
    t_object ob;
    t_object *owner;
};

// Empty handlers, there so that messages to the delegate or its owner find a method.
void heard(t_object *, long, t_atom *) {}
void heard_retval(t_object *, long, long, t_atom *) {}

// Made once and used for every input. Only the answer count is reset between inputs; the dragged
// text carries over.
FuzzClient *s_client = nullptr;
vyl::web::BrowserBindings *s_bindings = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-web-bindings-fuzz");
    t_class *c = class_new("webbindingsfuzzdelegate", nullptr, nullptr, sizeof(Delegate), nullptr, 0);
    class_addmethod(c, as_method(heard), "v8_outlet", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(heard), "send", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(heard_retval), "retval", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr, offsetof(Delegate, owner)));
    class_register(gensym("nobox"), c);
    auto *delegate = static_cast<Delegate *>(object_alloc(c));
    // The owner is a second object of the same class, so it has the same handlers.
    delegate->owner = static_cast<t_object *>(object_alloc(c));
    s_client = new FuzzClient;
    s_client->delegate = &delegate->ob;
    s_bindings = new vyl::web::BrowserBindings(s_client);
    for (const char *name : {"fuzz_d", "fuzz_e"}) {
        t_dictionary *d = dictionary_new();
        dictionary_appendlong(d, gensym("a"), 1);
        t_symbol *registered = gensym(name);
        dictobj_register(d, &registered);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in{data, size};
    const std::string name = kNames[in.take() % (sizeof kNames / sizeof *kNames)];
    ValueList entries;
    // The second byte is taken only for this name, as && stops early. An odd one builds a
    // well-formed query of number, request and argument; an even one falls through to arbitrary
    // entries.
    if (name == "sendQueryToBrowser" && in.take() & 1) {
        entries.push_back(Value::integer(in.take_as<int32_t>()));
        entries.push_back(Value::text(kRequests[in.take() % (sizeof kRequests / sizeof *kRequests)]));
        entries.push_back(value_from(in, 1));
    } else {
        for (uint8_t n = in.take() % 6; n > 0 && in.left; n--)
            entries.push_back(value_from(in, 1));
    }
    s_client->answers = 0;
    s_bindings->OnProcessMessageReceived(name, entries);
    // The count is read as soon as the call returns, so the reply must come within it. The name
    // alone decides, so a query with missing or mistyped entries is owed its one answer too.
    if (name == "sendQueryToBrowser")
        vyl::fuzz::require(s_client->answers == 1);
    // The registered dictionaries keep their names whatever was written.
    vyl::fuzz::require(object_findregistered(gensym("dictionary"), gensym("fuzz_d")) != nullptr);
    return 0;
}
