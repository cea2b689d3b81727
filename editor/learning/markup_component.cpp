/*
 * The markup component (vyl/internal/hypertext_component.h): a markup
 * box's hypertext view, in a viewport of its own unless the box wants
 * none, over the box's background.
 */
#include "vyl/internal/hypertext_component.h"

#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

MarkupComponent::MarkupComponent(t_object *box, bool withViewport) : box_(box)
{
    if (withViewport) {
        viewport_ = std::make_unique<juce::Viewport>();
        viewport_->setWantsKeyboardFocus(false);
        addAndMakeVisible(*viewport_);
        view_ = new HypertextComponent(viewport_.get());
        viewport_->setViewedComponent(view_, false);
    } else {
        view_ = new HypertextComponent(nullptr);
        addAndMakeVisible(view_);
    }
    view_->addLinkListener(this);
}

MarkupComponent::~MarkupComponent()
{
    view_->removeLinkListener(this);
    if (viewport_)
        viewport_->setViewedComponent(nullptr, false);
    viewport_.reset();
    delete view_;
}

void MarkupComponent::setBorderSize(int border)
{
    border_ = border;
    view_->setBorder(border, border);
    resized();
    repaint();
}

void MarkupComponent::setBackgroundColor(juce::Colour colour)
{
    background_ = colour;
    repaint();
}

void MarkupComponent::paint(juce::Graphics &g)
{
    g.fillAll(background_);
}

void MarkupComponent::resized()
{
    if (viewport_)
        viewport_->setBounds(getLocalBounds());
    // With a viewport the view then sizes itself to its text.
    view_->setBounds(getLocalBounds());
    view_->relayout();
}

void MarkupComponent::linkClicked(HypertextComponent *, juce::String &href)
{
    object_method(box_, gensym("action"), const_cast<char *>(href.toRawUTF8()));
}
