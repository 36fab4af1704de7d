#!/usr/bin/env bash
# Builds the `sq_bench` runner (`sq` with the natives of the native-call pair) in release mode
# without sanitizers and runs every program pair of bench/script/ (NAME.nut with it, NAME.lua with
# lua5.4) alternately; checks that both print the same output and ends with a table of median wall
# times, their ratio (and that of CPU times) and the peak memory (max RSS) of each process, also
# counted above the start-up pair's (the fixed cost of each process: shared libraries, interpreter
# set-up). Arguments: pair names to run (default: all). QZ_BENCH_RUNS sets the runs per program
# (default 5); QZ_BENCH_BUILD_DIR the build folder (default build/bench), where the native-call
# pair's Lua module (native_call.c) is built too.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
qz_install_packages
build=${QZ_BENCH_BUILD_DIR:-build/bench}
runs=${QZ_BENCH_RUNS:-5}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE=OFF -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target sq_bench >/dev/null
sq=$(realpath "$build/squirrel/sq_bench")
lua=/usr/bin/lua5.4
scripts=bench/script
# The C module of the native-call pair's Lua side, found through LUA_CPATH.
mkdir -p "$build/lua"
cc -O2 -shared -fPIC $(pkg-config --cflags lua5.4) "$scripts/native_call.c" -o "$build/lua/benchnative.so"
export LUA_CPATH="$(realpath "$build/lua")/?.so"

# The start-up pair runs first: its peak memory is the base the other rows are counted above.
pairs=(startup)
if [ $# -gt 0 ]; then
  for name in "$@"; do [ "$name" = startup ] || pairs+=("$name"); done
else
  for f in "$scripts"/*.nut; do
    name=$(basename "$f" .nut)
    [ "$name" = startup ] || pairs+=("$name")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_one ENGINE FILE TAG: runs one program (for at most QZ_BENCH_TIMEOUT seconds, default 300);
# appends "wall_us max_rss_kb cpu_us" (cpu = user + system) to $work/TAG.times and leaves its output
# in $work/TAG.out. Fails when the program does or runs too long.
run_one() {
  local engine=$1 file=$2 tag=$3 start end
  start=$(date +%s%N)
  if ! timeout "${QZ_BENCH_TIMEOUT:-300}" /usr/bin/time -f "%M %U %S" -o "$work/$tag.rss" \
      "$engine" "$file" >"$work/$tag.out" 2>"$work/$tag.err"; then
    return 1
  fi
  end=$(date +%s%N)
  tail -n 1 "$work/$tag.rss" |
    awk -v wall="$(( (end - start) / 1000 ))" '{ printf "%d %d %d\n", wall, $1, ($2 + $3) * 1e6 }' >>"$work/$tag.times"
}

# median COLUMN FILE: the median of one column of a times file.
median() {
  sort -n -k "$1,$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

status=0
rows=()
for name in "${pairs[@]}"; do
  nut="$scripts/$name.nut" luaf="$scripts/$name.lua"
  if [ ! -f "$nut" ] || [ ! -f "$luaf" ]; then
    echo "$name: needs both $nut and $luaf" >&2; status=1; continue
  fi
  echo "running $name ($runs runs each)" >&2
  note=""
  for ((i = 0; i < runs; i++)); do
    # Alternate which engine goes first so that neither always runs on a warmer machine.
    if (( i % 2 )); then order="sq lua"; else order="lua sq"; fi
    for engine in $order; do
      if [ "$engine" = sq ]; then cmd=$sq file=$nut; else cmd=$lua file=$luaf; fi
      if ! run_one "$cmd" "$file" "$name.$engine"; then
        note="$engine failed or timed out: $(cat "$work/$name.$engine.err" "$work/$name.$engine.out" | tr '\n' ' ' | head -c 200)"
        break 2
      fi
    done
    if ! grep -q '^checksum ' "$work/$name.lua.out"; then
      note="lua printed no checksum line"
      break
    fi
    if ! cmp -s "$work/$name.lua.out" "$work/$name.sq.out"; then
      note="outputs differ: lua '$(head -c 100 "$work/$name.lua.out")' sq '$(head -c 100 "$work/$name.sq.out")'"
      break
    fi
  done
  if [ -n "$note" ]; then
    echo "$name: $note" >&2
    rows+=("$(printf '%-12s %s' "$name" "FAILED ($note)")")
    status=1
    continue
  fi
  lua_us=$(median 1 "$work/$name.lua.times") sq_us=$(median 1 "$work/$name.sq.times")
  lua_kb=$(median 2 "$work/$name.lua.times") sq_kb=$(median 2 "$work/$name.sq.times")
  lua_cpu=$(median 3 "$work/$name.lua.times") sq_cpu=$(median 3 "$work/$name.sq.times")
  if [ "$name" = startup ]; then lua_base=$lua_kb sq_base=$sq_kb; fi
  rows+=("$(awk -v n="$name" -v lt="$lua_us" -v st="$sq_us" -v lm="$lua_kb" -v sm="$sq_kb" -v lc="$lua_cpu" -v sc="$sq_cpu" \
    -v lb="${lua_base:-0}" -v sb="${sq_base:-0}" 'BEGIN {
    lg = lm > lb ? lm - lb : 0; sg = sm > sb ? sm - sb : 0
    growth = lg >= 256 ? sprintf("%7.2f", sg / lg) : sprintf("%7s", "-")
    cpu = lc > 0 ? sprintf("%7.2f", sc / lc) : sprintf("%7s", "-")
    printf "%-12s %8.3f %8.3f %7.2f %s %8.1f %8.1f %9.2f %9.2f %s", n, lt / 1e6, st / 1e6, st / lt, cpu,
      lm / 1024, sm / 1024, lg / 1024, sg / 1024, growth }')")
done

echo
if revision=$(git rev-parse --short HEAD 2>/dev/null); then
  git diff --quiet HEAD -- squirrel 2>/dev/null || revision+=" with uncommitted changes in squirrel/"
  echo "sq built from $revision; $("$lua" -v 2>&1 | awk 'NR == 1 { print $1, $2 }')"
fi
echo "median of $runs runs each: wall time and peak memory (max RSS) of the whole process;"
echo "'cpu' is the ratio sq/lua of user + system time; '+MiB' is the peak above the start-up pair's,"
echo "'mem+' its ratio sq/lua (shown where lua's is at least 0.25 MiB)"
printf '%-12s %8s %8s %7s %7s %8s %8s %9s %9s %7s\n' pair "lua s" "sq s" "sq/lua" "cpu" "lua MiB" "sq MiB" \
  "lua +MiB" "sq +MiB" "mem+"
for row in "${rows[@]}"; do echo "$row"; done
exit $status
