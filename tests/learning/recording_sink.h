// A markup sink that keeps every run and link it is given, joined by the
// same blank rule as the hypertext view, for the markup tests and the
// markup fuzz target.
#ifndef VYL_TESTS_RECORDING_SINK_H
#define VYL_TESTS_RECORDING_SINK_H

#include <string>
#include <vector>

#include "vyl/internal/markup.h"

// Stores what a markup parser sends to its sink, so that tests can compare it run by run.
// appendText() and appendLink() both go through add(), which lets join_text() decide on blanks
// from the last character kept in last_. The results stay in runs until clear() empties them.
struct RecordedRun {
    std::string text;
    vyl::learning::RunFont font;
    t_jrgba colour;
    bool link = false;
    std::string href, title;
};

class RecordingSink : public vyl::learning::MarkupSink {
public:
    void clear() override
    {
        // The last character goes with the runs; otherwise the next text could get a blank for a
        // neighbour that is gone.
        runs.clear();
        last_ = 0;
        ++clears;
    }
    void appendText(const std::string &text, const vyl::learning::RunFont &font, const t_jrgba &colour) override
    {
        add(text, font, colour, false, "", "");
    }
    void appendLink(const std::string &text, const std::string &href, const std::string &title,
                    const vyl::learning::RunFont &font, const t_jrgba &colour) override
    {
        add(text, font, colour, true, href, title);
    }
    void setJustification(int flags) override { justification = flags; }

    /* The texts of the runs in order. */
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &r : runs)
            out.push_back(r.text);
        return out;
    }
    /* The whole text. */
    std::string whole() const
    {
        std::string out;
        for (const auto &r : runs)
            out += r.text;
        return out;
    }
    // Finds the first run with exactly this text, or null. The pointer goes into runs, so a later
    // append or clear() can leave it dangling.
    const RecordedRun *run(const std::string &text) const
    {
        for (const auto &r : runs)
            if (r.text == text)
                return &r;
        return nullptr;
    }

    std::vector<RecordedRun> runs;
    int justification = 0;
    int clears = 0;

private:
    void add(const std::string &text, const vyl::learning::RunFont &font, const t_jrgba &colour, bool link,
             const std::string &href, const std::string &title)
    {
        const vyl::learning::JoinedText joined = vyl::learning::join_text(last_, text);
        // The blank is a plain run in the new text's font and never part of a link: "b" after "a"
        // is stored as " " and "b".
        if (joined.blank_before)
            runs.push_back({" ", font, colour, false, "", ""});
        // A text with nothing left is dropped, but an empty link is kept so that its href can be
        // checked.
        if (joined.text.empty() && !link)
            return;
        runs.push_back({joined.text, font, colour, link, href, title});
        if (!joined.text.empty())
            last_ = vyl::learning::last_character(joined.text);
    }
    // 0 stands for no text yet.
    char32_t last_ = 0;
};

#endif
