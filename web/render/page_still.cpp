/*
 * A picture of an on-screen page in a further view (page_still.h).
 */
#include "page_still.h"

namespace vyl::web {

namespace {

constexpr int kRetakeMs = 1000;

} // namespace

void paint_page_image(juce::Graphics &g, const juce::Image &image, juce::Rectangle<int> area,
                      juce::Colour background)
{
    if (image.getWidth() > 0 && image.getHeight() > 0) {
        g.drawImageTransformed(image,
                               juce::AffineTransform::scale(static_cast<float>(area.getWidth()) / image.getWidth(),
                                                            static_cast<float>(area.getHeight()) / image.getHeight()),
                               false);
        return;
    }
    if (!background.isTransparent())
        g.fillAll(background);
}

PageStill::PageStill(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer,
                     juce::Colour background, std::function<void()> clicked)
    : client_(std::move(client)), renderer_(std::move(renderer)), background_(background),
      clicked_(std::move(clicked))
{
    setOpaque(false);
    renderer_->add_listener(this);
    client_->take_snapshot();
    startTimer(kRetakeMs);
}

PageStill::~PageStill()
{
    renderer_->remove_listener(this);
}

void PageStill::paint(juce::Graphics &g)
{
    paint_page_image(g, renderer_->image(), getLocalBounds(), background_);
}

void PageStill::mouseDown(const juce::MouseEvent &)
{
    if (clicked_)
        clicked_(); // may delete this
}

void PageStill::painted(ImageRenderer &, const juce::RectangleList<int> &)
{
    repaint();
}

void PageStill::timerCallback()
{
    if (isShowing())
        client_->take_snapshot();
}

} // namespace vyl::web
