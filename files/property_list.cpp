/*
 * The reader of bundle property lists, over expat.  Only the shapes a
 * bundle's description uses are kept: the top <dict>'s <string>, <integer>,
 * <real>, <true/> and <false/> values, and its <dict> values one level down
 * with theirs.  Anything deeper is read and passed over, so a list holding
 * arrays or nested dictionaries still gives its plain keys.
 */
#include "vyl/internal/property_list.h"

#include <expat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace vyl::files {
namespace {

constexpr size_t kLargestList = 16 * 1024 * 1024;

bool is_scalar(const std::string &tag)
{
    return tag == "string" || tag == "integer" || tag == "real" || tag == "true" || tag == "false";
}

class Reader {
public:
    explicit Reader(PropertyList &out) : out_(out) {}

    void start(const std::string &tag)
    {
        const bool under_dict = !stack_.empty() && stack_.back() == "dict";
        stack_.push_back(tag);
        text_.clear();
        if (tag == "true" || tag == "false")
            text_ = tag;
        if (tag == "dict") {
            ++dict_depth_;
            if (dict_depth_ == 1)
                saw_top_ = true;
            else if (dict_depth_ == 2)
                inner_key_ = under_dict ? key_[0] : std::string();
        }
    }

    void end(const std::string &tag)
    {
        stack_.pop_back();
        if (tag == "dict") {
            if (dict_depth_ == 2 && !inner_key_.empty())
                out_.dictionaries[inner_key_]; // an empty dictionary is still there
            --dict_depth_;
            forget_key();
            return;
        }
        if (tag == "key" && in_dict_body()) {
            key_[dict_depth_ - 1] = text_;
            return;
        }
        if (is_scalar(tag) && in_dict_body())
            store(text_);
        if (tag != "key")
            forget_key();
    }

    void characters(const char *s, int n)
    {
        if (!stack_.empty() && (stack_.back() == "key" || is_scalar(stack_.back())))
            text_.append(s, static_cast<size_t>(n));
    }

    bool saw_top() const { return saw_top_; }

private:
    /* A key or value directly inside the top dictionary or one below it. */
    bool in_dict_body() const
    {
        return (dict_depth_ == 1 || dict_depth_ == 2) && stack_.size() >= 1 && stack_.back() == "dict";
    }

    void store(const std::string &value)
    {
        const std::string &key = key_[dict_depth_ - 1];
        if (key.empty())
            return;
        if (dict_depth_ == 1)
            out_.texts[key] = value;
        else if (!inner_key_.empty())
            out_.dictionaries[inner_key_][key] = value;
    }

    /* A value consumes its key; a value of another kind passes it over. */
    void forget_key()
    {
        if (dict_depth_ >= 1 && dict_depth_ <= 2 && !stack_.empty() && stack_.back() == "dict")
            key_[dict_depth_ - 1].clear();
    }

    PropertyList &out_;
    std::vector<std::string> stack_;
    std::string text_;
    std::string key_[2];
    std::string inner_key_;
    int dict_depth_ = 0;
    bool saw_top_ = false;
};

} // namespace

bool parse_property_list(const char *text, size_t length, PropertyList &out, std::string &error)
{
    out = PropertyList{};
    if (length > kLargestList) {
        error = "property list too large";
        return false;
    }
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) {
        error = "out of memory";
        return false;
    }
    Reader reader(out);
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(
        parser.get(),
        [](void *data, const XML_Char *name, const XML_Char **) { static_cast<Reader *>(data)->start(name); },
        [](void *data, const XML_Char *name) { static_cast<Reader *>(data)->end(name); });
    XML_SetCharacterDataHandler(parser.get(), [](void *data, const XML_Char *s, int n) {
        static_cast<Reader *>(data)->characters(s, n);
    });
    if (XML_Parse(parser.get(), text, static_cast<int>(length), 1) == XML_STATUS_ERROR) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser.get()));
        out = PropertyList{};
        return false;
    }
    if (!reader.saw_top()) {
        error = "no dictionary";
        return false;
    }
    return true;
}

bool read_property_list(const std::string &file, PropertyList &out, std::string &error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out = PropertyList{};
        error = "cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse_property_list(text.data(), text.size(), out, error);
}

} // namespace vyl::files
