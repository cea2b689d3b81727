// Anchor source of the toolkit library: the module sources come with the linked JUCE modules.
