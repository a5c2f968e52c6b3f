#!/bin/sh
# Runs a test on a display of its own under openbox, which frames windows as desktops do; the
# shared display of the other tests has no window manager. Skipped (77) without openbox.
set -eu
command -v openbox >/dev/null || { echo "openbox is not installed"; exit 77; }
ready=$(mktemp -d)
trap 'rm -rf "$ready"' EXIT
openbox --sm-disable --startup "touch $ready/up" &
manager=$!
waited=0
while [ ! -e "$ready/up" ] && [ "$waited" -lt 100 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
status=0
"$@" || status=$?
kill "$manager"
wait "$manager" 2>/dev/null || true
exit "$status"
