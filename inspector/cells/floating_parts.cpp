/*
 * The header captions, the info button and the click screen of a data
 * view's component (floating_parts.h).
 */
#include "floating_parts.h"

#include "data_view_component.h"
#include "vyl/internal/bubble_component.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

using vyl::editor::VylLookAndFeel;

namespace {

constexpr int k_caption_height = 26, k_caption_margin = 7;
constexpr int k_info_delay_ms = 200;
// Shared by the caption, the info button and its bubble. Ignoring key presses leaves the keyboard
// with the window the user is working in.
constexpr int k_floating_window = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses;

juce::Font caption_font()
{
    return VylLookAndFeel::systemFont(12.0f, juce::Font::bold);
}

} // namespace

// ---- Captions ----

void TableHeaderCaptionComponent::paint(juce::Graphics &g)
{
    g.fillAll(VylLookAndFeel::namedColour("toolbar_background_active"));
    g.setColour(VylLookAndFeel::namedColour("toolbar_enabled_off"));
    g.setFont(caption_font());
    g.drawText(text, k_caption_margin, 0, getWidth() - k_caption_margin, getHeight(),
               juce::Justification::centredLeft, false);
}

TableHeaderCaptionTracker::TableHeaderCaptionTracker(DataViewComponent &owner) : owner(owner)
{
    // Without a table the tracker stays idle: header remains null, and the methods that use it
    // test it first. The component listener is there to learn of the header's deletion, which can
    // come before the tracker's.
    if (owner.getTable()) {
        header = &owner.getTable()->getHeader();
        header->addMouseListener(this, true);
        header->addComponentListener(this);
    }
}

TableHeaderCaptionTracker::~TableHeaderCaptionTracker()
{
    if (header) {
        header->removeMouseListener(this);
        header->removeComponentListener(this);
    }
    hideCaption();
}

int TableHeaderCaptionTracker::columnAt(const juce::MouseEvent &e) const
{
    // 0 stands for no column, here and in columnId; the table header also returns it for an x
    // outside its columns.
    if (!header)
        return 0;
    auto &columns = static_cast<juce::TableHeaderComponent &>(*header.getComponent());
    return columns.getColumnIdAtX(e.getEventRelativeTo(header).x);
}

void TableHeaderCaptionTracker::mouseEnter(const juce::MouseEvent &e)
{
    columnId = columnAt(e);
    showCaption();
}

void TableHeaderCaptionTracker::mouseMove(const juce::MouseEvent &e)
{
    const int now = columnAt(e);
    // Moving within one column leaves the caption standing; only crossing into another column, or
    // off the last one, takes it down.
    if (now == columnId)
        return;
    if (columnId != 0)
        hideCaption();
    columnId = now;
    showCaption();
}

/* Crossing from the header onto one of its children is no exit. */
void TableHeaderCaptionTracker::mouseExit(const juce::MouseEvent &e)
{
    if (header && header->getLocalBounds().contains(e.getEventRelativeTo(header).getPosition()))
        return;
    if (columnId != 0) {
        columnId = 0;
        hideCaption();
    }
}

void TableHeaderCaptionTracker::componentBeingDeleted(juce::Component &)
{
    hideCaption();
    header = nullptr;
}

void TableHeaderCaptionTracker::hideCaption()
{
    if (!caption)
        return;
    caption->removeFromDesktop();
    caption.reset();
}

juce::Rectangle<int> TableHeaderCaptionTracker::determineCaptionPosition(juce::Rectangle<int> column,
                                                                         const juce::String &headline)
{
    // Centres the text on the column and sets the box directly above it. A column at x 200 and 80
    // wide with a text 50 wide gives x 200 + 40 - 25 - 7 = 208 and width 64, so both centres lie
    // at 240.
    const int textWidth = caption_font().getStringWidth(headline);
    return {column.getX() + column.getWidth() / 2 - textWidth / 2 - k_caption_margin,
            column.getY() - k_caption_height, textWidth + 2 * k_caption_margin, k_caption_height};
}

void TableHeaderCaptionTracker::showCaption()
{
    t_jdataview *dv = owner.getDataView();
    if (columnId == 0 || !dv || !dv->d_showcolumnheadercaptions || !header)
        return;
    t_jcolumn *column = jdataview_id2column(dv, columnId);
    char *headline = nullptr, *text = nullptr, named = 0;
    if (!column || jdataview_getcolumnheaderclue(dv, column, &headline, &text, &named) != 0 || !headline || !text)
        return;
    juce::String caption_text = juce::String::fromUTF8(headline);
    if (named) { // a clue of the table, by group and name
        t_symbol *title = nullptr, *body = nullptr;
        jclue_getmessage(gensym(headline), gensym(text), &title, &body);
        // A clue that has no title shows nothing, rather than its raw group name.
        if (!title)
            return;
        caption_text = juce::String::fromUTF8(title->s_name);
    }
    auto &columns = static_cast<juce::TableHeaderComponent &>(*header.getComponent());
    // A caption that would only repeat the title already in the header is not shown.
    if (caption_text == columns.getColumnName(columnId))
        return;
    // The true counts visible columns only, which is the index getColumnPosition expects; with
    // hidden columns the plain index would point at the wrong place. Adding the header's screen
    // position is needed because the caption is a desktop window of its own.
    const int index = columns.getIndexOfColumnId(columnId, true);
    const juce::Rectangle<int> place = columns.getColumnPosition(index) + columns.getScreenPosition();
    caption = std::make_unique<TableHeaderCaptionComponent>(caption_text);
    caption->setBounds(determineCaptionPosition(place, caption_text));
    // Together with the window flag below, this keeps the caption from taking the mouse away from
    // the header, which would end in a mouseExit and hide it again.
    caption->setInterceptsMouseClicks(false, false);
    caption->setVisible(true);
    caption->addToDesktop(k_floating_window | juce::ComponentPeer::windowIgnoresMouseClicks);
}

// ---- The info button ----

InfoButtonComponent::InfoButtonComponent(DataViewComponent &owner, juce::Rectangle<int> bounds,
                                         juce::Colour fillColour, juce::Colour letterColour)
    : owner(owner), fillColour(fillColour), letterColour(letterColour)
{
    setOpaque(false);
    setBounds(bounds);
    // The button is not on screen yet: the timer puts it there after the delay, and a button
    // deleted before then never appears.
    startTimer(k_info_delay_ms);
}

InfoButtonComponent::~InfoButtonComponent()
{
    stopTimer();
    bubble.reset();
}

void InfoButtonComponent::timerCallback()
{
    // The timer serves once; left running it would call again every 200 ms.
    stopTimer();
    if (isOnDesktop())
        return;
    addToDesktop(k_floating_window);
    setVisible(true);
}

void InfoButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    showBubble();
    repaint();
}

void InfoButtonComponent::mouseExit(const juce::MouseEvent &)
{
    bubble.reset();
    repaint();
}

void InfoButtonComponent::paint(juce::Graphics &g)
{
    // The shade depends on the pointer at the time of painting, which is why mouseEnter and
    // mouseExit both ask for a repaint.
    g.setColour(isMouseOver() ? fillColour.darker(0.3f) : fillColour);
    g.fillEllipse(getLocalBounds().toFloat());
    g.setColour(letterColour);
    g.setFont(VylLookAndFeel::systemFont(11.5f, juce::Font::bold | juce::Font::italic));
    g.drawText("i", 0, 1, getWidth(), getHeight() - 1, juce::Justification::centred, false);
}

void InfoButtonComponent::showBubble()
{
    // A cell without a clue gets no bubble, though the button itself still darkens under the
    // pointer.
    const juce::String text = owner.getCellClue(section, row, columnId);
    if (text.isEmpty())
        return;
    bubble = std::make_unique<vyl::editor::BubbleMessageComponent>();
    bubble->addToDesktop(k_floating_window | juce::ComponentPeer::windowIgnoresMouseClicks);
    bubble->setAlwaysOnTop(true);
    bubble->setFadeTimes(0, 0);
    bubble->setShowArrow(true);
    bubble->centreMode = true;
    const juce::Colour background = VylLookAndFeel::namedColour("assistance_background");
    bubble->setColours(background, background, background.darker(0.15f).withAlpha(1.0f));
    bubble->textColour = VylLookAndFeel::namedColour("assistance_text");
    bubble->setRound(4.0);
    // The bubble is a desktop window, so it is placed in screen coordinates: at the middle of the
    // button's lower edge, with the button's rectangle as the area it belongs to.
    const juce::Rectangle<int> screen = getScreenBounds();
    bubble->showAt(screen.getCentreX(), screen.getBottom(), screen, text);
}

// ---- The click screen ----

DataViewClickScreenComponent::DataViewClickScreenComponent(DataViewComponent &owner, t_object *target)
    : owner(owner), target(target)
{
    setInterceptsMouseClicks(true, false);
    // The screen covers the whole data view as it is now and is put in front of the other
    // children, so a press meant for a cell lands here instead. The false in toFront leaves the
    // keyboard focus where it is.
    setBounds(owner.getLocalBounds());
    owner.addAndMakeVisible(this);
    toFront(false);
}

DataViewClickScreenComponent::~DataViewClickScreenComponent()
{
    if (getParentComponent())
        getParentComponent()->removeChildComponent(this);
}

void DataViewClickScreenComponent::mouseDown(const juce::MouseEvent &)
{
    // The target may have this screen removed while it answers: the colour relay calls hidePopup,
    // which ends in removeClickScreen. No member may be used after this call.
    if (target)
        object_method(target, gensym("clickinscreen"));
}

} // namespace vyl::inspector
