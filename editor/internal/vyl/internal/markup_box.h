/*
 * The box class "markup": markup text with links in a patcher (its view is
 * the markup component of vyl/internal/hypertext_component.h).
 */
#ifndef VYL_INTERNAL_MARKUP_BOX_H
#define VYL_INTERNAL_MARKUP_BOX_H

/* Registers "markup" in the "box" namespace. */
void markup_initclass();

#endif
