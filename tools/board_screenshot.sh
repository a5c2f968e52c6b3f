#!/usr/bin/env bash
# Renews docs/seat-board.png: corvella-code --watch --board in tmux against a loopback service,
# its screen with colours (capture-pane -e) made a page by aha and photographed by headless
# Chromium. Needs tmux, aha, chromium and python3 (Debian's packages of those names).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target corvella-code -j "$(nproc)"
work=$(mktemp -d)
socket="$work/tmux"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; kill "$service" 2>/dev/null || true; rm -rf "$work"' EXIT

# Seats whose names end in 3 or 8 are offline, those in 9 give no answer, the others are online.
cat >"$work/service.py" <<'PY'
import http.server, socket, sys, urllib.parse
class Answer(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_GET(self):
        uid = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query).get("uid", [""])[0]
        if self.path.startswith("/badge/"):
            self.send_response(200)
            self.send_header("Content-Length", "6")
            self.end_headers()
            self.wfile.write(b"GIF89a")
        elif uid.endswith("9"):
            self.send_response(503)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_response(302)
            self.send_header("Location", "/badge/77-18.gif" if uid[-1:] in "38" else "/badge/77-19.gif")
            self.send_header("Content-Length", "0")
            self.end_headers()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$work/service.py" >"$work/port" &
service=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

printf '%s\n' seat01 seat02 seat03 seat04 seat05 seat06 seat07 seat08 seat09 seat10 \
  客服小王 客服小李 售后_张三丰的一个很长很长很长很长的名字 >"$work/seats.txt"
tmux -S "$socket" -u -f /dev/null new-session -d -x 96 -y 24 \
  "env LANG=C.UTF-8 TERM=tmux-256color build/corvella-code --watch --board --interval 10 --timeout 1 --base http://127.0.0.1:$port --names $work/seats.txt; sleep 60"
sleep 9
tmux -S "$socket" send-keys s
sleep 1
tmux -S "$socket" capture-pane -p -e | aha --black --title "corvella-code --watch --board" >"$work/board.html"
# A monospaced CJK font, so that wide characters take two columns as on the terminal; its … and
# — are wide too, where the terminal gives them one column.
sed -i -e 's#<head>#<head><style>pre{font-family:"Noto Sans Mono CJK SC",monospace;font-size:15px;line-height:1.2;margin:8px} span.narrow{display:inline-block;width:0.5em;font-family:"DejaVu Sans Mono";font-size:0.8em}</style>#' \
  -e 's#\([…—]\)#<span class="narrow">\1</span>#g' "$work/board.html"
mkdir -p docs
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,470 \
  --screenshot="$PWD/docs/seat-board.png" "file://$work/board.html" 2>/dev/null
echo "wrote docs/seat-board.png"
