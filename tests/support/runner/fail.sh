#!/bin/sh
# Fails the way the tool does: progress lines, then a one-line JSON error on standard error.
echo "working on it"
printf 'retrying\n{"apiCode":"FOCUS_NO_ACTIVE_BREAK","error":"진행 중인 휴식이 없어요.","status":409}\n' >&2
exit 3
