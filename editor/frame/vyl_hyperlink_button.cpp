/*
 * The link button (vyl_hyperlink_button.h).  The toolkit's own opener runs
 * the address through a shell, where quotes and "$(...)" in an address
 * from a patcher would run commands: the address goes to xdg-open as its
 * one argument instead.
 */
#include "vyl_hyperlink_button.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vyl::editor {

namespace {

/* Openers still running; finished ones are reaped at the next start. */
std::vector<std::unique_ptr<juce::ChildProcess>> &openers()
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    return running;
}

} // namespace

VylHyperlinkButton::VylHyperlinkButton(const juce::String &linkText, const juce::URL &url)
    : juce::HyperlinkButton(linkText, url.toString(false).isEmpty() ? juce::URL(linkText) : url)
{
}

bool VylHyperlinkButton::isWebAddress(const juce::String &address)
{
    const int colon = address.indexOfChar(':');
    if (colon <= 0)
        return false;
    const juce::String scheme = address.substring(0, colon);
    return scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https");
}

bool VylHyperlinkButton::openWebAddress(const juce::String &address)
{
    if (!isWebAddress(address))
        return false;
    auto &running = openers();
    running.erase(std::remove_if(running.begin(), running.end(), [](const auto &p) { return !p->isRunning(); }),
                  running.end());
    auto opener = std::make_unique<juce::ChildProcess>();
    if (!opener->start(juce::StringArray{"xdg-open", address}, 0))
        return false;
    running.push_back(std::move(opener));
    return true;
}

void VylHyperlinkButton::clicked()
{
    // Addresses of the other platform's settings have no counterpart here:
    // they open nothing, like every other kind; the listeners still hear.
    openWebAddress(getURL().toString(true));
}

} // namespace vyl::editor
