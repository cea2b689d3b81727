/*
 * The application's side of a page's "vyl" object (browser_bindings.h).
 */
#include "browser_bindings.h"

#include <cstring>

#include "drag_list.h"
#include "value_atoms.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/dictobj.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/sysabout.h"
#include "vyl/jdialog.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"

namespace vyl::web {

namespace {

constexpr t_fourcc kFolder = 0x666f6c64; // 'fold'

bool is(const ValueList &list, size_t i, Value::Type type)
{
    return i < list.size() && list[i].type() == type;
}

void append_selection(std::string &text, bool &first, const t_jdialog_multi_selection *item)
{
    if (!item || item->path == 0)
        return;
    char path[MAX_PATH_CHARS] = "";
    char conformed[MAX_PATH_CHARS] = "";
    if (path_topathname(item->path, item->name, path) != 0 ||
        path_nameconform(path, conformed, PATH_STYLE_SYSTEM, PATH_TYPE_DATABASE) != 0)
        return;
    if (!first)
        text += ", ";
    first = false;
    const bool folder = item->type == kFolder;
    text += std::string("{ \"kind\" : ") + (folder ? "\"folder\"" : "\"file\"") + ",\"path\" : " + json_quoted(conformed) + "}";
}

} // namespace

void BrowserBindings::OnAnything(t_symbol *selector, long argc, t_atom *argv)
{
    if (!selector || !client_->HasPage())
        return;
    std::int32_t bound = 0;
    bool is_bound = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = inlets_.find(selector->s_name);
        if (found != inlets_.end()) {
            bound = found->second;
            is_bound = true;
        }
    }
    if (is_bound) {
        ValueList callback{Value::integer(bound), Value::boolean(false)};
        SetListFromAtoms(argc, argv, callback, 2);
        client_->SendToPage("vyl_v8_callback", std::move(callback));
    }
    long count = argc;
    t_atom *atoms = argv;
    ReplaceNamedDictReferencesWithObjects(&count, &atoms);
    ValueList message{Value::text(selector->s_name)};
    SetListFromAtoms(count, atoms, message, 1);
    FreeAtomsAndObjectsInAtoms(count, atoms);
    client_->SendToPage("OnAnything", std::move(message));
}

bool BrowserBindings::OnProcessMessageReceived(const std::string &name, const ValueList &request)
{
    if (api_.OnProcessMessageReceived(name, request))
        return true;
    const size_t n = request.size();
    if (name == "vyl_getDict_call") {
        if (n < 2 || !is(request, 0, Value::Type::integer) || !is(request, 1, Value::Type::text))
            return true;
        ValueDictionary contents;
        if (t_dictionary *d = dictobj_findregistered_retain(gensym(request[1].as_text().c_str()))) {
            SetDictionaryFromVylDictionary(d, contents);
            dictobj_release(d);
        }
        Answer(request, Value::dictionary(std::move(contents)));
        return true;
    }
    if (name == "vyl_setDict_call") {
        if (n < 2 || !is(request, 0, Value::Type::text) || !is(request, 1, Value::Type::dictionary))
            return true;
        if (t_dictionary *d = dictobj_findregistered_retain(gensym(request[0].as_text().c_str()))) {
            SetVylDictionaryFromDictionary(request[1].as_dictionary(), d);
            dictobj_release(d);
        }
        return true;
    }
    if (name == "vyl_outlet_call") {
        if (n >= 1)
            GiveToOwner(nullptr, 0, request, 0);
        return true;
    }
    if (name == "vyl_bindInlet_call") {
        if (n >= 2 && is(request, 0, Value::Type::integer) && is(request, 1, Value::Type::text)) {
            std::lock_guard<std::mutex> hold(lock_);
            inlets_[request[1].as_text()] = request[0].as_integer();
        }
        return true;
    }
    if (name == "vyl_getVylVersion_call") {
        if (n >= 1 && is(request, 0, Value::Type::integer)) {
            char version[512];
            std::memset(version, 0, sizeof version);
            sysabout_getversion(version);
            Answer(request, Value::text(version));
        }
        return true;
    }
    if (name == "vyl_getDraggedFiles_call" || name == "vyl_getDroppedFiles_call") {
        if (n != 1 || !is(request, 0, Value::Type::integer))
            return false;
        const std::string files = client_->GetDraggedFiles();
        if (name == "vyl_getDroppedFiles_call")
            client_->SetDraggedFiles("");
        Answer(request, Value::text(files));
        return true;
    }
    if (name == "vyl_openFileDialog_call" || name == "vyl_openFolderDialog_call") {
        if (n >= 1 && is(request, 0, Value::Type::integer))
            Answer(request, Value::text(FileDialogList()));
        return true;
    }
    if (name == "vyl_v8_message_return_value") {
        if (n >= 2 && is(request, 0, Value::Type::integer))
            GiveToOwner("retval", request[0].as_integer(), request, 1);
        return false;
    }
    if (name == "vyl_send_call") {
        if (n >= 1)
            GiveToOwner("send", 0, request, 0);
        return false;
    }
    if (name == "vyl_getTheme_call") {
        if (n == 1 && is(request, 0, Value::Type::integer))
            SendCurrentTheme(request[0].as_integer(), true);
        return true;
    }
    if (name == "vyl_onThemeChange_call") {
        std::int32_t earlier = 0;
        bool had = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            had = theme_registered_;
            earlier = theme_callback_;
            theme_registered_ = n >= 1 && is(request, 0, Value::Type::integer);
            if (theme_registered_)
                theme_callback_ = request[0].as_integer();
        }
        if (had)
            client_->SendToPage("vyl_remove_v8_callback", {Value::integer(earlier)});
        return false;
    }
    return false;
}

void BrowserBindings::Answer(const ValueList &request, Value value)
{
    client_->SendToPage("vyl_v8_callback", {request[0], Value::boolean(true), std::move(value)});
}

// "v8_outlet" of the delegate (no method given), or the method of the
// delegate's "owner" object, with the values from the offset on.
void BrowserBindings::GiveToOwner(const char *method, std::int32_t number, const ValueList &values, long offset)
{
    t_object *delegate = client_->GetClientDelegate();
    if (!delegate)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    SetAtomsFromListOffset(values, offset, &count, &atoms);
    if (count > 0) {
        if (!method) {
            object_method(delegate, gensym("v8_outlet"), reinterpret_cast<void *>(count), atoms);
        } else if (t_object *owner = object_attr_getobj(delegate, gensym("owner"))) {
            if (std::strcmp(method, "retval") == 0)
                object_method(owner, gensym("retval"), reinterpret_cast<void *>(static_cast<long>(number)),
                              reinterpret_cast<void *>(count), atoms);
            else
                object_method(owner, gensym(method), reinterpret_cast<void *>(count), atoms);
        }
    }
    // Objects made for this call alone; a "dictionary" pair is two plain
    // symbols here, holding no retain.
    FreeAtomsAndObjectsInAtoms(count, atoms);
}

std::string BrowserBindings::FileDialogList()
{
    std::string text = "[ ";
    t_linklist *chosen = nullptr;
    if (jdialog_choosefilesandfolders(&chosen, 0) == 0 && chosen) {
        bool first = true;
        for (t_atom_long i = 0; i < linklist_getsize(chosen); i++)
            append_selection(text, first, static_cast<t_jdialog_multi_selection *>(linklist_getindex(chosen, static_cast<long>(i))));
        object_free(chosen);
    }
    return text + " ]";
}

void BrowserBindings::SendCurrentTheme(std::int32_t number, bool remove)
{
    ValueDictionary theme;
    if (t_dictionary *d = jcolor_create_current_theme_dictionary(2)) {
        SetDictionaryFromVylDictionary(d, theme);
        object_free(d);
    }
    client_->SendToPage("vyl_v8_callback", {Value::integer(number), Value::boolean(remove), Value::dictionary(std::move(theme))});
}

void BrowserBindings::NotifyColorThemeChanged()
{
    std::int32_t number = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!theme_registered_)
            return;
        number = theme_callback_;
    }
    if (client_->HasPage())
        SendCurrentTheme(number, false);
}

} // namespace vyl::web
