// Fuzzes the loader by the structure of its documents rather than by their
// bytes: the mutator reads a seed patcher file as JSON and changes its
// shape (one entry gets a value of another kind or another value, a box or
// line is added, copied or removed, box ids are swapped or doubled), then
// writes JSON again, so almost every input is a well-formed document whose
// entries may have any type.  Each input is read into a patcher with the
// built-in classes, the way a file is opened; its load bangs and queued
// work run, it saves, and freeing it ends.  The memory checkers do the
// rest.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loadbang.h"
#include "vyl/loader.h"
#include "vyl/internal/startup.h"
#include "vyl/qelem.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;
using json = nlohmann::json;

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

namespace {

using Rng = std::mt19937;

size_t pick(Rng &rng, size_t n)
{
    return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

/* Box texts of the built-in classes, with arguments that size things. */
const char *const k_texts[] = {"print",        "t b b",       "loadbang", "grab 3",     "gate 2 1",  "switch 3",
                               "route a b",    "pack 0 0",    "unpack",   "expr $i1+1", "dict d",    "p",
                               "select 1 2",   "int",         "float",    "+ 1",        "send x",    "receive x",
                               "value v",      "bangbang 3",  "grab",     "swap",       "accum",     "change",
                               "if $i1 then 1", "t l l",      "random 4", "through x",  "nonesuch 1"};

/* A value of one of the kinds a hostile document may hold. */
json any_value(Rng &rng)
{
    switch (pick(rng, 11)) {
    case 0: return json(static_cast<int64_t>(rng()) - (1LL << 31));
    case 1: return json(1e300 * (pick(rng, 2) ? 1 : -1));
    case 2: return json(k_texts[pick(rng, std::size(k_texts))]);
    case 3: return json::array({0, "a", 1.5});
    case 4: return json::object({{"a", 1}, {"b", json::array()}});
    case 5: return json(nullptr);
    case 6: return json(true);
    case 7: return json::array();
    case 8: {
        json deep = json::array();
        for (int k = 0; k < 1000; ++k)
            deep = json::array({deep});
        return deep;
    }
    case 9: return json(std::string(pick(rng, 3000), 'x'));
    default: return json(static_cast<int64_t>(pick(rng, 4)));
    }
}

/* Every value of the document, found by a walk, as pointers to change. */
void collect(json &j, std::vector<json *> &all, std::vector<json *> &patchers, int depth)
{
    if (depth > 64)
        return;
    all.push_back(&j);
    if (j.is_object()) {
        if (j.contains("boxes") && j["boxes"].is_array())
            patchers.push_back(&j);
        for (auto &entry : j.items())
            collect(entry.value(), all, patchers, depth + 1);
    } else if (j.is_array()) {
        for (auto &entry : j)
            collect(entry, all, patchers, depth + 1);
    }
}

json *box_of(json &entry)
{
    return entry.is_object() && entry.contains("box") && entry["box"].is_object() ? &entry["box"] : nullptr;
}

void add_box(json &patcher, Rng &rng)
{
    json box = {{"id", "obj-" + std::to_string(pick(rng, 20))},
                {"vylclass", "newobj"},
                {"text", k_texts[pick(rng, std::size(k_texts))]}};
    patcher["boxes"].push_back({{"box", box}});
}

void add_line(json &patcher, Rng &rng)
{
    json &boxes = patcher["boxes"];
    auto id = [&]() -> json {
        json *b = boxes.empty() ? nullptr : box_of(boxes[pick(rng, boxes.size())]);
        return b && b->contains("id") ? (*b)["id"] : json("obj-" + std::to_string(pick(rng, 20)));
    };
    auto number = [&]() { return pick(rng, 8) ? static_cast<int64_t>(pick(rng, 3)) : int64_t(1) << 40; };
    if (!patcher.contains("lines") || !patcher["lines"].is_array())
        patcher["lines"] = json::array();
    patcher["lines"].push_back(
        {{"patchline", {{"source", json::array({id(), number()})}, {"destination", json::array({id(), number()})}}}});
}

void remove_one(json &array, Rng &rng)
{
    if (array.is_array() && !array.empty())
        array.erase(pick(rng, array.size()));
}

/* Two boxes trade ids, or the second takes the first's. */
void swap_ids(json &patcher, Rng &rng)
{
    json &boxes = patcher["boxes"];
    if (boxes.size() < 2)
        return;
    json *a = box_of(boxes[pick(rng, boxes.size())]), *b = box_of(boxes[pick(rng, boxes.size())]);
    if (!a || !b || !a->contains("id") || !b->contains("id"))
        return;
    json first = (*a)["id"];
    if (pick(rng, 2))
        (*a)["id"] = (*b)["id"];
    (*b)["id"] = first;
}

void mutate(json &doc, Rng &rng)
{
    std::vector<json *> all, patchers;
    collect(doc, all, patchers, 0);
    json *patcher = patchers.empty() ? nullptr : patchers[pick(rng, patchers.size())];
    switch (patcher ? pick(rng, 7) : 0) {
    case 0: *all[pick(rng, all.size())] = any_value(rng); break;
    case 1: add_box(*patcher, rng); break;
    case 2: add_line(*patcher, rng); break;
    case 3: remove_one((*patcher)["boxes"], rng); break;
    case 4: remove_one((*patcher)["lines"], rng); break;
    case 5: swap_ids(*patcher, rng); break;
    default: {
        // One entry of a box, a patcher or a line gets a value of another kind.
        json &boxes = (*patcher)["boxes"];
        json *b = boxes.empty() ? nullptr : box_of(boxes[pick(rng, boxes.size())]);
        if (b && !b->empty()) {
            auto it = b->begin();
            std::advance(it, static_cast<long>(pick(rng, b->size())));
            it.value() = any_value(rng);
        }
    }
    }
}

void run_queued_work()
{
    loadbang_dequeue();
    for (int pass = 0; pass < 4; ++pass)
        sched_dequeue();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-structure-fuzz");
    startup_application();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed)
{
    json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return LLVMFuzzerMutate(data, size, max_size);
    Rng rng(seed);
    mutate(doc, rng);
    const std::string text = doc.dump();
    if (text.size() > max_size)
        return LLVMFuzzerMutate(data, size, max_size);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_dictionary *d = dictionary_fromjson(text.c_str());
    if (!d)
        return 0;
    t_object *patcher = jpatcher_load_fromdictionary(nullptr, 0, d, 0, nullptr);
    object_free(d);
    if (patcher) {
        run_queued_work();
        t_dictionary *saved = dictionary_new();
        require(jpatcher_appendtodictionary(patcher, saved) == 0);
        object_free(saved);
        object_free(patcher);
    }
    run_queued_work();
    vyl::console::clear();
    return 0;
}
