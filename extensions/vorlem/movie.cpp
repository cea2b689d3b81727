/*
 * The movie players "qiv.movie" and "qiv.movie~": box classes each holding
 * a player object (the extension's inner object) over the movie decoder of
 * media/.  The player reads a movie ("read" PATH), plays and pauses it
 * ("toggleplay"), loops it ("loop" 1), tells its play state
 * ("getplaystate": the playing flag and the position as a fraction), and
 * gives a frame as a new image surface ("frameasjsurface" PATH TIME ...,
 * the first frame whatever the time) until "dispose" closes it.  The box
 * passes the player's messages on, and plays ("start") and pauses ("stop")
 * for the file browser's previews.  Sound is not played, so "qiv.movie~"
 * has no signal outlets.
 */
#include <memory>
#include <string>

#include "vorlem.h"
#include "vyl/internal/movie.h"

namespace vyl::vorlem {

namespace {

struct Player {
    t_object ob;
    void *obex;
    t_atom_long forceloadwithengine;
    t_atom_long loop;
    vyl::media::Movie *movie;
};

struct Box {
    t_object ob;
    void *obex;
    Player *player;
};

t_class *s_player = nullptr;
t_class *s_box = nullptr;
t_class *s_box_tilde = nullptr;

using vyl::media::Movie;

void close(Player *x)
{
    delete x->movie;
    x->movie = nullptr;
}

/* The movie of the path, paused on its first frame; posts why not. */
std::unique_ptr<Movie> open_paused(t_symbol *path)
{
    std::string why;
    std::unique_ptr<Movie> movie;
    if (path && path->s_name[0] == '/')
        movie = Movie::open(path->s_name, nullptr, why, false);
    else
        why = "not a full path";
    if (!movie)
        error("qiv.movie: can't open %s: %s", path ? path->s_name : "", why.c_str());
    return movie;
}

t_kernel_err player_read(Player *x, t_symbol *, long ac, t_atom *av)
{
    close(x);
    x->movie = open_paused(ac > 0 ? atom_getsym(av) : nullptr).release();
    return x->movie ? 0 : -1;
}

void player_toggleplay(Player *x)
{
    if (!x->movie)
        return;
    if (x->movie->playing())
        x->movie->pause();
    else
        x->movie->resume();
}

/* At its end a looping movie starts again. */
void player_getplaystate(Player *x, t_atom_long *playing, double *position, double *)
{
    if (x->movie && x->loop && x->movie->position() >= 1.0 && !x->movie->playing())
        x->movie->resume();
    if (playing)
        *playing = x->movie && x->movie->playing() ? 1 : 0;
    if (position)
        *position = x->movie ? x->movie->position() : 0;
}

/* The first frame, copied into a new surface whose address goes back in
   the pointer of a symbol atom. */
t_kernel_err player_frameasjsurface(Player *x, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    if (!rv)
        return -1;
    close(x);
    x->movie = open_paused(ac > 0 ? atom_getsym(av) : nullptr).release();
    if (!x->movie)
        return -1;
    const int width = x->movie->width(), height = x->movie->height();
    t_jsurface *made = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, width, height);
    int stride = 0, pixel = 0;
    unsigned char *pixels = made ? jgraphics_image_surface_lockpixels(made, 0, 0, width, height, &stride, &pixel)
                                 : nullptr;
    uint64_t serial = 0;
    const bool copied = pixels && x->movie->copy_frame(&serial, pixels, width, height, stride);
    if (pixels)
        jgraphics_image_surface_unlockpixels(made, pixels);
    if (!copied) {
        jgraphics_surface_destroy(made);
        return -1;
    }
    atom_setsym(rv, reinterpret_cast<t_symbol *>(made));
    return 0;
}

void player_dispose(Player *x)
{
    close(x);
}

void *player_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<Player *>(object_alloc(s_player));
    if (x) {
        x->forceloadwithengine = 0;
        x->loop = 0;
        x->movie = nullptr;
    }
    return x;
}

void player_free(Player *x)
{
    close(x);
}

void add_long(t_class *c, const char *name, long offset)
{
    class_addattr(c, attr_offset_new(name, gensym("long"), 0, nullptr, nullptr, offset));
}

void player_setup()
{
    t_class *c = class_new("qiv.movie.player", as_method(player_new), as_method(player_free), sizeof(Player),
                           nullptr, ATOMTYPE_GIMME, 0);
    class_obexoffset_set(c, offsetof(Player, obex));
    class_addmethod(c, as_method(player_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(player_toggleplay), "toggleplay", 0);
    class_addmethod(c, as_method(player_getplaystate), "getplaystate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(player_frameasjsurface), "frameasjsurface", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(player_dispose), "dispose", 0);
    add_long(c, "forceloadwithengine", offsetof(Player, forceloadwithengine));
    add_long(c, "loop", offsetof(Player, loop));
    class_register(gensym("nobox"), c);
    s_player = c;
}

// ---- The box: each message goes to its player ----

t_kernel_err box_read(Box *x, t_symbol *s, long ac, t_atom *av)
{
    return player_read(x->player, s, ac, av);
}

void box_toggleplay(Box *x)
{
    player_toggleplay(x->player);
}

void box_start(Box *x)
{
    if (x->player->movie)
        x->player->movie->resume();
}

void box_stop(Box *x)
{
    if (x->player->movie)
        x->player->movie->pause();
}

void box_dispose(Box *x)
{
    close(x->player);
}

void box_getplaystate(Box *x, t_atom_long *playing, double *position, double *unused)
{
    player_getplaystate(x->player, playing, position, unused);
}

t_kernel_err box_loop(Box *x, t_atom_long on)
{
    return object_attr_setlong(x->player, gensym("loop"), on);
}

/* A chooser's tick: the movie plays on by itself. */
void box_bang(Box *) {}

void *box_new(t_symbol *s, long, t_atom *)
{
    auto *x = static_cast<Box *>(object_alloc(s == gensym("qiv.movie~") ? s_box_tilde : s_box));
    if (!x)
        return nullptr;
    x->player = static_cast<Player *>(player_new(nullptr, 0, nullptr));
    if (!x->player) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void box_free(Box *x)
{
    if (x->player)
        object_free(x->player);
}

t_class *box_class(const char *name)
{
    t_class *c = class_new(name, as_method(box_new), as_method(box_free), sizeof(Box), nullptr, ATOMTYPE_GIMME, 0);
    class_obexoffset_set(c, offsetof(Box, obex));
    class_addmethod(c, as_method(box_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(box_toggleplay), "toggleplay", 0);
    class_addmethod(c, as_method(box_start), "start", 0);
    class_addmethod(c, as_method(box_stop), "stop", 0);
    class_addmethod(c, as_method(box_dispose), "dispose", 0);
    class_addmethod(c, as_method(box_getplaystate), "getplaystate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(box_loop), "loop", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(box_bang), "bang", 0);
    class_register(gensym("box"), c);
    return c;
}

} // namespace

void movie_setup()
{
    player_setup();
    s_box = box_class("qiv.movie");
    s_box_tilde = box_class("qiv.movie~");
}

t_object *movie_inner(t_object *wrapper)
{
    if (!wrapper)
        return nullptr;
    t_class *c = object_class(wrapper);
    return c && (c == s_box || c == s_box_tilde) ? &reinterpret_cast<Box *>(wrapper)->player->ob : nullptr;
}

} // namespace vyl::vorlem
