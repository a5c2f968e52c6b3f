#!/usr/bin/env bash
# Renews docs/main-window.png from a fresh build, under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target corvella corvella-screenshot -j "$(nproc)"
mkdir -p docs
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")
"${display[@]}" build/corvella-screenshot docs/main-window.png
echo "wrote docs/main-window.png"
