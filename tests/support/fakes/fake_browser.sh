#!/bin/sh
# Stands in for a web browser: notes each address it is given in
# browser_calls.txt of the working directory. With FAKE_BROWSER_LINGER set it
# then keeps running for minutes, as a browser does, after writing its
# process id to browser_pids.txt.
printf '%s\n' "$*" >> browser_calls.txt
if [ -n "$FAKE_BROWSER_LINGER" ]; then
  echo $$ >> browser_pids.txt
  exec sleep 600
fi
