#!/bin/sh
# Runs a test program with openbox managing the windows of the display it
# is given (with_xvfb.sh --window-manager starts it so): windows get frames, focus and a
# stacking order as on a desktop.
#   with_openbox.sh PROGRAM [ARGUMENTS...]
openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || break
    sleep 0.05
done
"$@"
status=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $status
