#!/usr/bin/env bash
# Runs the bench programs (bench/render/) on the engine and on Debian's LOVE (love 11.4) under one
# private Xvfb of 1280 x 720: "rects" (N moving, coloured 32 x 32 rectangles) and "sprites" (N moving
# 32 x 32 sprites of one texture). For each program and scene it prints the largest N that still
# holds 60 frames per second, the CPU time per frame with N = 0 (all threads: the GL driver's too)
# and the main thread's time per item. Both programs pace themselves to 60 frames per second.
# QZ_BENCH_BUILD_DIR: the release build (default build/bench); QZ_BENCH_SECONDS: the measured span
# of each run (default 3); QZ_BENCH_PROGRAMS: "engine love" (default both); QZ_BENCH_SCENES: "rects
# sprites" (default both); QZ_BENCH_COUNTS: only measure these counts (for example "0 5000"),
# without the search.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
qz_install_packages
qz_install_packages "$QZ_BENCH_PACKAGES"
build=${QZ_BENCH_BUILD_DIR:-build/bench}
seconds=${QZ_BENCH_SECONDS:-3}
programs=${QZ_BENCH_PROGRAMS:-engine love}
scenes=${QZ_BENCH_SCENES:-rects sprites}
mkdir -p "$build"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE=OFF -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=ON &&
       cmake --build "$build" -j "$(nproc)" --target tobimaru scriptpack demo_data; } >"$build/render-bench-build.log" 2>&1; then
  cat "$build/render-bench-build.log" >&2
  exit 1
fi
engine=$(realpath "$build/game/tobimaru")
pack=$(realpath "$build/tools/packer/scriptpack")
data=$(realpath "$build/demo/USRDIR")
source_dir=$(realpath bench/render)

work=$(mktemp -d)
# The sprites' texture: 32 x 32, an 8-pixel checker of white and orange (TGA type 2, 32 bits, top
# row first).
texture=$work/bench_sprite.tga
write_texture() {
  local x y
  printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x20\x00\x20\x28'
  for ((y = 0; y < 32; y++)); do
    for ((x = 0; x < 32; x++)); do
      if (((x / 8 + y / 8) % 2)); then printf '\x20\x80\xff\xff'; else printf '\xff\xff\xff\xff'; fi
    done
  done
}
write_texture >"$texture"
cleanup() {
  [ -n "${run_pid:-}" ] && kill "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null
  [ -n "${QZ_XVFB_PID:-}" ] && kill "$QZ_XVFB_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
qz_start_xvfb 1280x720x24
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy vblank_mode=0

# cpu_ns PID: "all main": nanoseconds on a CPU so far of all the process's threads and of its main one.
cpu_ns() {
  local all=0 t ns
  for t in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$t" 2>/dev/null || continue
    all=$((all + ns))
  done
  read -r ns _ </proc/"$1"/task/"$1"/schedstat
  echo "$all $ns"
}

# frames_seen LOG: the last "bench frame <n>" number in the log (0 before the first).
frames_seen() {
  local n
  n=$(grep -ao 'bench frame [0-9]*' "$1" | tail -n 1 | awk '{ print $3 }')
  echo "${n:-0}"
}

# wait_frame LOG N: waits until the program has shown frame N; false when it ended or took too long.
wait_frame() {
  local limit=$((SECONDS + 60))
  while [ "$(frames_seen "$1")" -lt "$2" ]; do
    kill -0 "$run_pid" 2>/dev/null || return 1
    [ $SECONDS -lt $limit ] || return 1
    sleep 0.005
  done
}

# start_engine N LOG: the engine on a folder whose script archive draws N items of the scene.
start_engine() {
  local folder=$work/engine
  rm -rf "$folder"
  mkdir -p "$folder/USRDIR/scripts" "$folder/USRDIR/SAVEDATA" "$folder/logs" "$folder/runtime" "$work/src"
  chmod 700 "$folder/runtime"
  local entry
  for entry in "$data"/*; do
    [ "$(basename "$entry")" = scripts ] || ln -s "$entry" "$folder/USRDIR/"
  done
  ln -s "$texture" "$folder/USRDIR/bench_sprite.tga"
  rm -f "$work/src"/*.nut
  sed "s/@COUNT@/$1/" "$source_dir/$scene.nut.in" >"$work/src/$scene.nut"
  "$pack" "$work/src" "$folder/USRDIR/scripts/all.bnut.a" >/dev/null
  (cd "$folder" && exec env XDG_RUNTIME_DIR="$folder/runtime" "$engine" >"$2" 2>&1) &
  run_pid=$!
}

start_love() {
  QZ_BENCH_SCENE=$scene QZ_BENCH_COUNT=$1 QZ_BENCH_TEXTURE=$texture love "$source_dir/love" >"$2" 2>&1 &
  run_pid=$!
}

# measure PROGRAM N: "fps cpu_ms_per_frame main_ms_per_frame" over QZ_BENCH_SECONDS at 60 fps.
measure() {
  local log=$work/run.log first last t0 t1 c0 c1 f0 f1
  : >"$log"
  "start_$1" "$2" "$log"
  first=60
  last=$((first + 60 * seconds))
  if ! wait_frame "$log" "$first"; then
    echo "$1 with $2 $scene did not run; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
  f0=$(frames_seen "$log"); t0=$(date +%s%N); c0=$(cpu_ns "$run_pid")
  wait_frame "$log" "$last" || true
  f1=$(frames_seen "$log"); t1=$(date +%s%N); c1=$(cpu_ns "$run_pid")
  kill "$run_pid" 2>/dev/null; wait "$run_pid" 2>/dev/null || true
  run_pid=
  echo "$c0 $c1" | awk -v f="$((f1 - f0))" -v wall="$((t1 - t0))" '{
    printf "%.2f %.3f %.3f\n", f * 1e9 / wall, ($3 - $1) / f / 1e6, ($4 - $2) / f / 1e6 }'
}

# holds FPS: whether a measured rate counts as holding 60 frames per second.
holds() { awk -v fps="$1" 'BEGIN { exit !(fps >= 59.0) }'; }

# The searches for the largest item count (to about 3 %) whose run holds 60 fps, run in lock
# step: one run of each program in turn, so that both see the same load on a shared machine.
declare -A low high next idle at
search() {
  local p n r open
  for p in $programs; do low[$p]=0; high[$p]=0; next[$p]=1000; done
  open=1
  while [ "$open" -eq 1 ]; do
    open=0
    for p in $programs; do
      n=${next[$p]}
      [ "$n" -gt 0 ] || continue
      open=1
      r=$(measure "$p" "$n")
      echo "  $scene $p N=$n: fps, CPU ms/frame, main ms/frame = $r" >&2
      # A run that misses is run once more: a burst of load on the shared machine decides less.
      if ! holds "${r%% *}"; then
        r=$(measure "$p" "$n")
        echo "  $scene $p N=$n again: fps, CPU ms/frame, main ms/frame = $r" >&2
      fi
      if holds "${r%% *}"; then low[$p]=$n; else high[$p]=$n; fi
      if [ "${high[$p]}" -eq 0 ]; then
        next[$p]=$((n * 2))
        [ "$n" -le 1024000 ] || next[$p]=0
      elif [ $((high[$p] - low[$p])) -le $((high[$p] / 32 + 1)) ]; then
        next[$p]=0
      else
        next[$p]=$(((low[$p] + high[$p]) / 2))
      fi
    done
  done
}

if [ -n "${QZ_BENCH_COUNTS:-}" ]; then
  printf '%-8s %-8s %8s %8s %18s %19s\n' scene program N fps "CPU ms/frame" "main ms/frame"
  for scene in $scenes; do
    for n in $QZ_BENCH_COUNTS; do
      for p in $programs; do
        read -r fps cpu main <<<"$(measure "$p" "$n")"
        printf '%-8s %-8s %8s %8s %18s %19s\n' "$scene" "$p" "$n" "$fps" "$cpu" "$main"
      done
    done
  done
  exit 0
fi

echo "load average at the start: $(cut -d " " -f 1-3 /proc/loadavg)" >&2
rows=()
for scene in $scenes; do
  for p in $programs; do
    idle[$p]=$(measure "$p" 0)
    echo "  $scene $p N=0: fps, CPU ms/frame, main ms/frame = ${idle[$p]}" >&2
  done
  search
  for p in $programs; do
    at[$p]=$(measure "$p" "${low[$p]}")
    echo "  $scene $p N=${low[$p]}: fps, CPU ms/frame, main ms/frame = ${at[$p]}" >&2
  done
  for p in $programs; do
    per=$(echo "${idle[$p]} ${at[$p]}" | awk -v n="${low[$p]}" '{ if (n > 0) printf "%.3f", ($6 - $3) * 1000 / n; else print "-" }')
    cpu0=$(echo "${idle[$p]}" | awk '{ printf "%.2f", $2 }')
    rows+=("$(printf '%-8s %-8s %12s %18s %17s' "$scene" "$p" "${low[$p]}" "$cpu0" "$per")")
  done
done
printf '\n%-8s %-8s %12s %18s %17s\n' scene program "N at 60 fps" "CPU ms/frame N=0" "main us/item"
printf '%s\n' "${rows[@]}"
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
