#!/bin/sh
# Ignores the polite termination request and then succeeds.
trap '' TERM
sleep "$1"
printf finished
