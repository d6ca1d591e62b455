#!/bin/sh
# Stands in for a web browser: notes each address it is given in
# browser_calls.txt of the working directory. With FAKE_BROWSER_ENVIRONMENT
# set it first notes the environment it was started with in
# browser_environment.txt (one NAME=value a line, sorted), so that the
# environment is whole once the address is there. With FAKE_BROWSER_LINGER set to
# a number of seconds it then keeps running that long, as a browser does,
# and notes its process id in browser_pids.txt as it starts and in
# browser_ends.txt once that time is over; SIGTERM ends it at once.
if [ -n "$FAKE_BROWSER_ENVIRONMENT" ]; then
  env | LC_ALL=C sort > browser_environment.txt
fi
printf '%s\n' "$*" >> browser_calls.txt
if [ -n "$FAKE_BROWSER_LINGER" ]; then
  sleep "$FAKE_BROWSER_LINGER" &
  trap 'kill $! 2>/dev/null; exit 0' TERM
  echo $$ >> browser_pids.txt
  wait
  echo $$ >> browser_ends.txt
fi
