#!/usr/bin/env bash
# The online demo: builds the engine and the demo data, starts a private LAN server (prosody, two
# accounts) and two engines, each under an Xvfb of its own with its own working folder and account
# file; "alice" creates a lobby room, "bob" searches for it and joins, and both play
# QZ_ONLINE_FRAMES (default 600) frames of the lockstep match. Then it leaves a screenshot of each
# screen while the match plays on, stops the engines, compares the two engines' first
# QZ_ONLINE_FRAMES "lockstep <frame> <hash>" lines and removes the server and the folders. Everything is kept in build/demo/online-run/ (engine output, screenshots, server log).
# Exits 0 when both engines logged the same hashes at the same frames.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
build=${QZ_BUILD_DIR:-build/demo}
if [ -z "${QZ_ONLINE_NO_BUILD:-}" ]; then
  qz_install_packages
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
  cmake --build "$build" -j "$(nproc)" --target tobimaru demo_data
fi
build=$(realpath "$build")
engine_binary=${QZ_ENGINE:-$build/game/tobimaru}
frames=${QZ_ONLINE_FRAMES:-600}
out=${QZ_ONLINE_OUT:-$build/online-run}
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tobimaru-online.XXXXXX")
chmod 755 "$scratch"  # the prosody user (when started as root) enters it

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap "exit 130" INT TERM  # so that a stopped run cleans up too

# A TCP or UDP port of the loopback that nothing listens on now.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 20000))
    if ! (ss -Htuln | awk '{print $5}' | grep -q ":$port\$"); then
      echo "$port"
      return
    fi
  done
}

# The server: its own CA and certificate for lan.game, two accounts.
xmpp_port=$(free_port)
QZ_XMPP_PORT=$xmpp_port tools/lan-server.sh "$scratch/xmpp" lan.game alice:alice-demo-pass bob:bob-demo-pass \
  >"$out/server.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$xmpp_port") 2>/dev/null && break
  sleep 0.1
done

# start_display NAME: a private Xvfb for the engine NAME; its display in display_NAME.
start_display() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  local num; read -r num <"$fifo"; rm -f "$fifo"
  printf -v "display_$1" ':%s' "$num"
}

# start_engine NAME ROLE: the engine's working folder (a copy of the demo data with the online
# archive and the role), its account file, and the engine on its own display.
start_engine() {
  local name=$1 role=$2 folder=$scratch/$1 display_var=display_$1
  mkdir -p "$folder/logs" "$folder/config/tobimaru"
  install -d -m 700 "$folder/runtime"
  cp -r "$build/demo/USRDIR" "$folder/USRDIR"
  cp "$build/demo/online/all.bnut.a" "$folder/USRDIR/scripts/all.bnut.a"
  printf '::OnlineRole <- "%s";\n::OnlineFrames <- %d;\n' "$role" "$frames" >"$folder/USRDIR/scripts/online_role.nut"
  (umask 077; cat >"$folder/config/tobimaru/online.conf" <<CONF
server = 127.0.0.1
port = $xmpp_port
account = $name@lan.game
password = $name-demo-pass
udp_port = $(free_port)
ca_file = $scratch/xmpp/ca.crt
CONF
  )
  start_display "$name"
  (cd "$folder" && DISPLAY=${!display_var} SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/config" exec "$engine_binary") \
    >"$out/$name.out" 2>&1 &
  pids+=($!)
  printf -v "engine_$name" '%s' "$!"
}

start_engine alice create
start_engine bob join
echo "Server on port $xmpp_port; alice on $display_alice, bob on $display_bob; $frames frames"

# wait_for TEXT: until both engines printed TEXT (false when one ended first or after 3 minutes).
wait_for() {
  for _ in $(seq 1800); do
    if grep -q "$1" "$out/alice.out" && grep -q "$1" "$out/bob.out"; then return 0; fi
    if ! kill -0 "$engine_alice" 2>/dev/null || ! kill -0 "$engine_bob" 2>/dev/null; then
      grep -q "$1" "$out/alice.out" && grep -q "$1" "$out/bob.out" && return 0
      return 1
    fi
    sleep 0.1
  done
  return 1
}

status=0
if wait_for "online done"; then
  for name in alice bob; do
    display_var=display_$name
    ffmpeg -loglevel error -y -f x11grab -video_size 1280x720 -i "${!display_var}" -frames:v 1 \
      "$out/$name.png" && echo "Screenshot: $out/$name.png"
  done
else
  echo "The engines did not both finish the match; see $out/alice.out and $out/bob.out" >&2
  status=1
fi
for pid in "$engine_alice" "$engine_bob"; do kill -TERM "$pid" 2>/dev/null || true; done
wait "$engine_alice" || true
wait "$engine_bob" || true
cp "$scratch/xmpp/prosody.log" "$out/server.log" 2>/dev/null || true
for name in alice bob; do
  grep '^lockstep ' "$out/$name.out" | head -n "$frames" >"$out/$name.hashes" || true
done
if [ "$status" -eq 0 ] && [ "$(wc -l <"$out/alice.hashes")" -ge "$frames" ] &&
   cmp -s "$out/alice.hashes" "$out/bob.hashes"; then
  echo "Both engines logged the same $(wc -l <"$out/alice.hashes") frame hashes."
else
  echo "The engines' frame hashes differ or fall short; see $out/alice.hashes and $out/bob.hashes" >&2
  status=1
fi
exit "$status"
