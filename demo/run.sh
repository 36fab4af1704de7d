#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo data, and runs the engine on the demo:
# on the desktop's display, or, with no display, under a private Xvfb for QZ_DEMO_FRAMES frames
# (default 300), leaving a screenshot of that screen in build/demo/demo/screenshot.png. The debug
# output (the scripts' print) goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
qz_install_packages
build=${QZ_BUILD_DIR:-build/demo}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target tobimaru demo_data
export SDL_VIDEODRIVER=x11
# A local display whose server is gone (a DISPLAY left over from an earlier session) counts as none.
display_number=${DISPLAY:-}
display_number=${display_number#:}
display_number=${display_number%%.*}
if [[ ${DISPLAY:-} == :* && ! -S /tmp/.X11-unix/X$display_number ]]; then
  unset DISPLAY
fi
if [ -z "${DISPLAY:-}" ]; then
  qz_start_xvfb
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export QZ_STEAM_SHUTDOWN_AFTER=${QZ_DEMO_FRAMES:-300}
  echo "No display: running ${QZ_STEAM_SHUTDOWN_AFTER} frames under Xvfb on $DISPLAY"
fi
cd "$build/demo"
if [ -n "${QZ_STEAM_SHUTDOWN_AFTER:-}" ]; then
  # Under Xvfb: a screenshot of the screen while the demo runs, then wait for its last frame.
  "../game/tobimaru" &
  engine=$!
  sleep "${QZ_DEMO_SHOT_DELAY:-3}"
  if ffmpeg -loglevel error -y -f x11grab -video_size 1920x1080 -i "$DISPLAY" -frames:v 1 screenshot.png; then
    echo "Screenshot: $PWD/screenshot.png"
  fi
  wait "$engine"
else
  "../game/tobimaru"
fi
