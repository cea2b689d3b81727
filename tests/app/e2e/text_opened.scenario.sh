# A plain text file named on the command line, as if dropped on the
# application, opens in a text window titled with the file's name that
# shows the file's text on its first line; a file that opened, it lets
# the run end with status 0.
# Run by run_gui.sh, with its steps.
printf 'just some words\n' >"$home/words.txt"
start "$home/words.txt"
text=$(window_named "words.txt")
sleep 0.5
shot "$text" to_opened
[ "$(inked to_opened 35 26 60 14)" -gt 20 ] || fail "the window shows no text on its first line"
stop
