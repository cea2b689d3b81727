/*
 * The hypertext view: styled runs and links laid out in lines with the
 * toolkit's text layout, optionally inside a scrolling viewport; a click
 * on a link tells the listeners its href, and a link's title is its
 * tooltip.  It is the sink the markup parser writes to.  Beside it the
 * markup component, the view (in its viewport) of one markup box.
 */
#ifndef VYL_INTERNAL_HYPERTEXT_COMPONENT_H
#define VYL_INTERNAL_HYPERTEXT_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "vyl/internal/markup.h"
#include "vyl/types.h"

class HypertextComponent : public juce::Component,
                           public juce::SettableTooltipClient,
                           public vyl::learning::MarkupSink {
public:
    struct Link {
        juce::String text, href, title;
        int start = 0, end = 0; // the character range of the link's text in the whole text
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void linkClicked(HypertextComponent *view, juce::String &href) = 0;
        virtual void mouseOverLink(HypertextComponent *, juce::String &) {}
    };

    explicit HypertextComponent(juce::Viewport *viewport = nullptr);
    ~HypertextComponent() override;

    void addLinkListener(Listener *listener);
    void removeLinkListener(Listener *listener);

    void appendText(const juce::String &text, const juce::Font &font, juce::Colour colour);
    void appendLink(const juce::String &text, const juce::String &href, const juce::String &title,
                    const juce::Font &font, juce::Colour colour);
    void clear() override;

    void setJustification(juce::Justification justification);
    void setBorder(int x, int y);

    void relayout();
    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &) override {}
    void mouseExit(const juce::MouseEvent &) override {}
    void mouseDrag(const juce::MouseEvent &) override {}

    bool isMouseOverLink(const juce::MouseEvent &e, Link *&link);
    /* The link whose text holds the point (in the view's coordinates). */
    Link *linkAt(juce::Point<float> position);

    /* Every run appended, with its font and colour. */
    const juce::AttributedString &getText() const;
    const juce::TextLayout &getLayout() const { return layout_; }
    const juce::OwnedArray<Link> &getLinks() const { return links_; }

    // The sink the markup parser writes to.
    void appendText(const std::string &text, const vyl::learning::RunFont &font, const t_jrgba &colour) override;
    void appendLink(const std::string &text, const std::string &href, const std::string &title,
                    const vyl::learning::RunFont &font, const t_jrgba &colour) override;
    void setJustification(int flags) override;
    void scrollToTop() override;

    /* The font of a run: the face through the editor's typeface lookup
       ("Arial" and other common names land on installed fonts). */
    static juce::Font fontFor(const vyl::learning::RunFont &font);

private:
    /* Appends with the blank rule; the index in the whole text where the
       text itself starts, and its length in characters. */
    std::pair<int, int> appendJoined(const juce::String &text, const juce::Font &font, juce::Colour colour);
    juce::Array<int> glyphIndexes(const juce::TextLayout::Run &run) const;

    /* The runs as appended: the attributed text is made from them when it
       is read, at once (the toolkit merges neighbouring runs at each
       append, which over many runs costs their square). */
    struct Run {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
    };
    void addRun(const juce::String &text, const juce::Font &font, juce::Colour colour);
    void layOutParagraphs(float width);
    float paragraphWidth_ = 0;
    static juce::AttributedString joined(const std::vector<Run> &runs, size_t from, size_t to);
    std::vector<Run> runs_;
    mutable bool textStale_ = false;

    juce::OwnedArray<Link> links_;
    mutable juce::AttributedString text_;
    juce::TextLayout layout_;
    juce::Array<Listener *> listeners_;
    juce::Justification justification_{33};
    Link *pressed_ = nullptr;
    juce::Viewport *viewport_ = nullptr;
    int borderX_ = 0, borderY_ = 0;
    char32_t last_ = 0;
    int length_ = 0; // characters in the whole text
    bool layingOut_ = false;
};

/* The view of one markup box: the hypertext view, in a viewport unless
   the box has none, over the box's background colour; a click on a link
   goes to the box as "action". */
class MarkupComponent : public juce::Component, public HypertextComponent::Listener {
public:
    MarkupComponent(t_object *box, bool withViewport);
    ~MarkupComponent() override;

    void setBorderSize(int border);
    void setBackgroundColor(juce::Colour colour);
    HypertextComponent *getLayout() { return view_; }
    juce::Viewport *getViewport() { return viewport_.get(); }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void linkClicked(HypertextComponent *view, juce::String &href) override;

private:
    t_object *box_;
    HypertextComponent *view_;
    int border_ = 2;
    std::unique_ptr<juce::Viewport> viewport_;
    juce::Colour background_{juce::Colours::transparentBlack};
};

#endif
