#!/bin/sh
# Runs a program on the virtual X server with openbox managing its windows,
# as a desktop does; openbox ends with the program.
openbox >/dev/null 2>&1 &
manager=$!
sleep 0.5
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
