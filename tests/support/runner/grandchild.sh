#!/bin/sh
# Exits at once, leaving a background process that holds both output pipes open.
sleep 3 &
echo done
exit 0
