#!/bin/sh
# Ten 1 MiB blocks on standard output interleaved with ten on standard error: a reader that does
# not drain both pipes while the child runs deadlocks here.
i=0
while [ "$i" -lt 10 ]; do
    yes abcdefghi | head -c 1048576
    yes ERR | head -c 1048576 >&2
    i=$((i + 1))
done
