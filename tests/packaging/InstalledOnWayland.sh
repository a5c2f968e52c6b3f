#!/bin/sh
# Starts the installed corvella as a Wayland session would, on a headless Weston with a socket
# of its own and no X display, with a browser that only notes the address it is handed. The
# window must come up on Wayland itself and the home-page button must reach the browser.
#   InstalledOnWayland.sh DRIVER EXPECTED_ADDRESS
# DRIVER is the module built from LinkOpeningDriver.cpp.
set -eu
driver=$1
expected=$2
for tool in weston corvella xdg-open; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -f "$driver" ] || { echo "no driver $driver" >&2; exit 1; }

work=$(mktemp -d)
weston_pid=
cleanup() {
  [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
socket=corvella-check
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
waited=0
while [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; do
  [ "$waited" -lt 100 ] || { cat "$work/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
  sleep 0.1
  waited=$((waited + 1))
done

cat >"$work/browser" <<BROWSER
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
BROWSER
chmod +x "$work/browser"

# The web engine runs without its sandbox only when it must: as root.
sandbox=
[ "$(id -u)" -ne 0 ] || sandbox=QTWEBENGINE_DISABLE_SANDBOX=1
status=0
env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
  -u GNOME_DESKTOP_SESSION_ID XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" BROWSER="$work/browser" \
  LD_PRELOAD="$driver" $sandbox timeout 120 corvella >"$work/seen" 2>"$work/errors" || status=$?
cat "$work/seen"
fail() {
  cat "$work/errors" >&2
  echo "$1" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "corvella ended with $status"
grep -qx 'platform wayland' "$work/seen" || fail "not on Wayland"
grep -q '^shown [0-9]*x[0-9]*$' "$work/seen" || fail "the window was not shown"
! grep -q '无法打开网址' "$work/seen" || fail "the program could not open the address"
waited=0
while ! grep -qxF "$expected" "$work/opened" 2>/dev/null; do
  [ "$waited" -lt 100 ] || fail "the browser was not handed $expected"
  sleep 0.1
  waited=$((waited + 1))
done
echo "opened $expected"
