#!/bin/sh
# Runs a command as a desktop with assistive technology would: under a session bus of its own
# (dbus-run-session), the accessibility bus started and Qt's bridge kept on. Qt's bridge waits
# for the accessibility bus to appear; a screen reader's start is what brings it.
set -eu
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"
