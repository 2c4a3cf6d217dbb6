#!/bin/sh
# Ignores the polite termination request; only SIGKILL ends it early.
trap '' TERM
exec sleep "$1"
