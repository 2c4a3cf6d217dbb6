#!/bin/sh
# Answers like a login shell whose start-up files greet the user: lines of chatter, then $1
# surrounded by blanks; exits with $2 (default 0).
printf 'Welcome back!\n\nLast login: today\n  %s \t\n\n' "$1"
exit "${2:-0}"
