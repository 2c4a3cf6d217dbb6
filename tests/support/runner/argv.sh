#!/bin/sh
# Echoes its arguments, each followed by a NUL byte.
printf '%s\0' "$@"
