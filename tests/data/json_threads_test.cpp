// Readers and writers on several threads at once: they share only the
// symbol table and the class registry, so each thread reads and writes its
// own documents with the same results as alone, the first use of the
// classes included.  A dictionary that locks is written whole while
// another thread changes it.
#include "json_fixtures.h"

#include <atomic>
#include <thread>
#include <vector>
#include "vyl/internal/jsonwriter.h"

namespace {

using namespace jsontest;

// The variant goes into the text of all 200 boxes, so two threads with different variants can
// never produce equal documents. Box 3 of variant 2 has the id "obj-3", the text "metro 2" and the
// rect [1.5, 3].
std::string document_text(int variant)
{
    std::string text = "{\"patcher\": {\"boxes\": [";
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? ", " : "") + "{\"box\": {\"id\": \"obj-" + std::to_string(i) +
                "\", \"text\": \"metro " + std::to_string(variant) + "\", \"rect\": [1.5, " + std::to_string(i) +
                "]}}";
    return text + "]}}";
}

// A parse error comes back as the result in place of the written text, so the caller's comparisons
// and prefix check see it without a separate error path.
std::string rewritten(const std::string &text)
{
    Parsed p;
    parse_into(p, text);
    if (p.err)
        return p.error;
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writeatom(w, &p.result);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    // The handle belongs to the writer, so its text is copied before the writer is freed.
    std::string out = *h;
    object_free(w);
    return out;
}

TEST(JsonThreads, ReadAndWriteIndependently)
{
    constexpr int kThreads = 4;
    // Both vectors get their full size before a thread starts and each thread touches only its own
    // slot, so no lock is needed and no element moves.
    std::vector<std::string> expected(kThreads), failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &expected, &failures] {
            const std::string text = document_text(t);
            // The first result is computed inside the thread, so the threads may meet the classes
            // for the first time together. It then serves as the reference for the 20 rounds.
            expected[t] = rewritten(text);
            for (int round = 0; round < 20; ++round)
                if (rewritten(text) != expected[t])
                    failures[t] = "round " + std::to_string(round) + " differs";
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(failures[t], "");
        // Equal rounds could still be equally wrong, so the reference itself is checked: rfind
        // with position 0 matches only at the start of the text.
        EXPECT_EQ(expected[t].rfind("{\n\t\"patcher\" : \t{\n", 0), 0u) << expected[t].substr(0, 80);
        EXPECT_NE(expected[t].find("\"metro " + std::to_string(t) + "\""), std::string::npos);
    }
}

std::string written_dictionary(t_dictionary *d)
{
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writedictionary(w, reinterpret_cast<t_object *>(d));
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    // A missing handle becomes an empty text, which name_in turns into "(no name)" and the writer
    // thread records as a failure.
    std::string out = h ? *h : "";
    object_free(w);
    return out;
}

/* The text between "name" : " and the next quote. */
std::string name_in(const std::string &text)
{
    const std::string marker = "\"name\" : \"";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return "(no name)";
    const size_t start = at + marker.size();
    // Without a closing quote, find gives npos and the huge length is cut to the rest of the text,
    // so a torn value shows up whole.
    return text.substr(start, text.find('"', start) - start);
}

TEST(JsonThreads, ALockingDictionaryIsWrittenWholeWhileAnotherThreadReplacesItsValues)
{
    t_dictionary *d = dictionary_new();
    // The count is added before the name, and the writers expect it first in each text: replacing
    // a value must not move its entry.
    dictionary_appendlong(d, gensym("count"), 0);
    dictionary_appendstring(d, gensym("name"), "first");
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (long i = 1; !done.load(); ++i) {
            dictionary_appendlong(d, gensym("count"), i % 10);
            // Only "first", "odd" and "even" are ever stored, so another name means a half-changed
            // value was written. "first" stays valid because a writer may run before the first
            // replacement.
            dictionary_appendstring(d, gensym("name"), i % 2 ? "odd" : "even");
        }
    });
    constexpr int kWriters = 3;
    std::vector<std::string> failures(kWriters);
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([t, d, &failures] {
            for (int round = 0; round < 200 && failures[t].empty(); ++round) {
                const std::string text = written_dictionary(d);
                const std::string name = name_in(text);
                if (name != "first" && name != "odd" && name != "even")
                    failures[t] = text;
                else if (text.rfind("{\n\t\"count\" : ", 0) != 0)
                    failures[t] = text;
            }
        });
    }
    for (std::thread &t : writers)
        t.join();
    // The changer is stopped only after the writers are joined, so replacements go on during all
    // their rounds. The dictionary is freed once no thread can reach it.
    done.store(true);
    changer.join();
    for (int t = 0; t < kWriters; ++t)
        EXPECT_EQ(failures[t], "") << "writer " << t;
    object_free(d);
}

} // namespace
