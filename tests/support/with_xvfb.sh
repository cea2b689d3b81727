#!/bin/sh
# Runs a command on a virtual X server of its own, which picks a free
# display number itself (-displayfd), so any number of these run side by
# side; the server admits only clients that hold its cookie.  With
# --window-manager, openbox manages the windows (with_openbox.sh).
#   with_xvfb.sh [--window-manager] [--screen WxHxD] COMMAND [ARGUMENTS...]
here=$(cd "$(dirname "$0")" && pwd)
manager=
screen=1280x1024x24
while :; do
    case $1 in
    --window-manager) manager=1; shift ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
    esac
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/vyl-xvfb.XXXXXX") || exit 1
server=
finish() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server reads every cookie of its file whatever display it names; the
# clients find theirs under the display number once it is known.
cookie=$(mcookie)
: >"$dir/server"
: >"$dir/client"
xauth -f "$dir/server" add :0 . "$cookie"
mkfifo "$dir/ready"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -auth "$dir/server" 3>"$dir/ready" >"$dir/log" 2>&1 &
server=$!
read -r number <"$dir/ready"
if [ -z "$number" ]; then
    echo "with_xvfb.sh: the virtual X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
export XAUTHORITY="$dir/client" DISPLAY=":$number"
xauth add "$DISPLAY" . "$cookie"
unset WAYLAND_DISPLAY

if [ -n "$manager" ]; then
    sh "$here/with_openbox.sh" "$@"
else
    "$@"
fi
