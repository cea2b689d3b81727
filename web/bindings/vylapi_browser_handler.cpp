/*
 * The application's answers to "VylAPI" queries (vylapi_browser_handler.h).
 */
#include "vylapi_browser_handler.h"

#include "value_atoms.h"
#include "vyl/dictobj.h"
#include "vyl/mess.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace vyl::web {

// The table maps the request name sent by the page to its method; a new request needs an entry
// here and a method of the Request form. The client is held as a plain pointer, never deleted
// here, and must outlive the handler.
VylAPIBrowserHandler::VylAPIBrowserHandler(PageClient *client)
    : client_(client),
      requests_{{"getDict", &VylAPIBrowserHandler::GetDict},
                {"outlet", &VylAPIBrowserHandler::Outlet},
                {"post", &VylAPIBrowserHandler::Post},
                {"setDict", &VylAPIBrowserHandler::SetDict}}
{
}

bool VylAPIBrowserHandler::OnProcessMessageReceived(const std::string &name, const ValueList &arguments)
{
    if (name != "sendQueryToBrowser")
        return false;
    // Arguments are query number, request name and argument list. A missing or mistyped number
    // becomes 0, a bad name an empty string and a bad list null, so a malformed query still
    // reaches the answer below.
    const std::int32_t number =
        !arguments.empty() && arguments[0].type() == Value::Type::integer ? arguments[0].as_integer() : 0;
    const std::string request =
        arguments.size() > 1 && arguments[1].type() == Value::Type::text ? arguments[1].as_text() : std::string();
    const ValueList *list =
        arguments.size() > 2 && arguments[2].type() == Value::Type::list ? &arguments[2].as_list() : nullptr;
    Value answer;
    bool success = false;
    auto found = requests_.find(request);
    // An unknown request leaves success false and the answer untouched, and is still answered.
    if (found != requests_.end())
        success = (this->*found->second)(list, answer);
    client_->SendToPage("sendQueryToRenderer", {Value::integer(number), Value::boolean(success), std::move(answer)});
    return true;
}

// Succeeds even when the page has no owner; only a missing or empty list fails.
bool VylAPIBrowserHandler::Outlet(const ValueList *arguments, Value &)
{
    if (!arguments || arguments->empty())
        return false;
    long count = 0;
    t_atom *atoms = nullptr;
    SetAtomsFromList(*arguments, &count, &atoms);
    // Dictionaries and atom arrays become "dictionary" plus a name, so count can grow: one
    // dictionary gives two atoms.
    ReplaceObjectsWithNamedReferences(&count, &atoms);
    t_object *owner = client_->GetClientDelegate();
    if (owner && count > 0)
        object_method(owner, gensym("v8_outlet"), reinterpret_cast<void *>(count), atoms);
    // The block goes as soon as the owner returns, so the owner has to copy within the call
    // whatever it needs later. A null block is accepted.
    FreeAtomsAndObjectsInAtoms(count, atoms);
    return true;
}

// The text goes out as it is, never read as a format.
bool VylAPIBrowserHandler::Post(const ValueList *arguments, Value &)
{
    static const ValueList none;
    const ValueList &list = arguments ? *arguments : none;
    // A single argument prints alone, 5 as 5; several print as a list, [5, 6], and none as [].
    const std::string text = list.size() == 1 ? CefValueToString(list[0]) : CefListValueToString(list);
    post("%s", text.c_str());
    return true;
}

bool VylAPIBrowserHandler::GetDict(const ValueList *arguments, Value &answer)
{
    if (!arguments || arguments->empty() || (*arguments)[0].type() != Value::Type::text) {
        answer = Value::text("getDict: bad argument");
        return false;
    }
    const std::string &name = (*arguments)[0].as_text();
    t_dictionary *d = dictobj_findregistered_retain(gensym(name.c_str()));
    if (!d) {
        answer = Value::text("unknown dictionary " + name);
        return false;
    }
    ValueDictionary contents;
    SetDictionaryFromVylDictionary(d, contents);
    // The retain from the lookup is given back once the contents are copied; the answer no longer
    // needs the dictionary.
    dictobj_release(d);
    answer = Value::dictionary(std::move(contents));
    return true;
}

bool VylAPIBrowserHandler::SetDict(const ValueList *arguments, Value &answer)
{
    if (!arguments || arguments->size() < 2 || (*arguments)[0].type() != Value::Type::text ||
        (*arguments)[1].type() != Value::Type::dictionary) {
        answer = Value::text("setDict: bad arguments, needs name and dictionary value");
        return false;
    }
    const std::string &name = (*arguments)[0].as_text();
    t_dictionary *d = dictobj_findregistered_retain(gensym(name.c_str()));
    if (!d) {
        answer = Value::text("unknown dictionary " + name);
        return false;
    }
    // This replaces the whole dictionary: keys that the page did not send are gone afterwards.
    SetVylDictionaryFromDictionary((*arguments)[1].as_dictionary(), d);
    ValueDictionary contents;
    // The answer is read back from the dictionary, so the page sees what was really stored and not
    // what it sent.
    SetDictionaryFromVylDictionary(d, contents);
    dictobj_release(d);
    answer = Value::dictionary(std::move(contents));
    return true;
}

} // namespace vyl::web
