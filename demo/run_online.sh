#!/usr/bin/env bash
# The online demo: builds the engine and the demo data, starts a private LAN server (prosody, one
# account per player) and QZ_ONLINE_PLAYERS engines (2 to 4, default 2), each under an Xvfb of its
# own with its own working folder and account file; "alice" creates a lobby room for that many
# members, "bob" (then "carol" and "dave") search for it and join, and all play QZ_ONLINE_FRAMES
# (default 600) frames of the lockstep match. Then it leaves a screenshot of each screen while the
# match plays on, stops the engines, compares the engines' first QZ_ONLINE_FRAMES
# "lockstep <frame> <hash>" lines and removes the server and the folders. Everything is kept in build/demo/online-run/ (engine output, screenshots, server log).
# Exits 0 when every engine logged the same hashes at the same frames.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
build=${QZ_BUILD_DIR:-build/demo}
players=${QZ_ONLINE_PLAYERS:-2}
case "$players" in
  2 | 3 | 4) ;;
  *) echo "QZ_ONLINE_PLAYERS must be 2, 3 or 4, not '$players'" >&2; exit 2 ;;
esac
if [ -z "${QZ_ONLINE_NO_BUILD:-}" ]; then
  qz_install_packages
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF
  cmake --build "$build" -j "$(nproc)" --target tobimaru demo_data
fi
build=$(realpath "$build")
engine_binary=${QZ_ENGINE:-$build/game/tobimaru}
frames=${QZ_ONLINE_FRAMES:-600}
names=(alice bob carol dave)
names=("${names[@]:0:players}")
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

# The server: its own CA and certificate for lan.game, an account per player.
xmpp_port=$(free_port)
accounts=()
for name in "${names[@]}"; do accounts+=("$name:$name-demo-pass"); done
QZ_XMPP_PORT=$xmpp_port tools/lan-server.sh "$scratch/xmpp" lan.game "${accounts[@]}" >"$out/server.out" 2>&1 &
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
  printf '::OnlineRole <- "%s";\n::OnlineFrames <- %d;\n::OnlineMembers <- %d;\n' "$role" "$frames" "$players" \
    >"$folder/USRDIR/scripts/online_role.nut"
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

engines=()
places=""
for name in "${names[@]}"; do
  if [ "$name" = alice ]; then start_engine "$name" create; else start_engine "$name" join; fi
  engine_var=engine_$name display_var=display_$name
  engines+=("${!engine_var}")
  places+="$name on ${!display_var}, "
done
echo "Server on port $xmpp_port; $places$frames frames"

# all_printed TEXT: whether every engine printed TEXT.
all_printed() {
  for name in "${names[@]}"; do grep -q "$1" "$out/$name.out" || return 1; done
}

# wait_for TEXT: until every engine printed TEXT (false when one ended first or after 3 minutes).
wait_for() {
  for _ in $(seq 1800); do
    all_printed "$1" && return 0
    for pid in "${engines[@]}"; do
      kill -0 "$pid" 2>/dev/null || { all_printed "$1"; return; }
    done
    sleep 0.1
  done
  return 1
}

status=0
if wait_for "online done"; then
  for name in "${names[@]}"; do
    display_var=display_$name
    ffmpeg -loglevel error -y -f x11grab -video_size 1280x720 -i "${!display_var}" -frames:v 1 \
      "$out/$name.png" && echo "Screenshot: $out/$name.png"
  done
else
  echo "The engines did not all finish the match; see the .out files in $out" >&2
  status=1
fi
for pid in "${engines[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
for pid in "${engines[@]}"; do wait "$pid" || true; done
cp "$scratch/xmpp/prosody.log" "$out/server.log" 2>/dev/null || true
same=1
for name in "${names[@]}"; do
  grep '^lockstep ' "$out/$name.out" | head -n "$frames" >"$out/$name.hashes" || true
  cmp -s "$out/alice.hashes" "$out/$name.hashes" || same=0
done
if [ "$status" -eq 0 ] && [ "$(wc -l <"$out/alice.hashes")" -ge "$frames" ] && [ "$same" -eq 1 ]; then
  echo "The $players engines logged the same $(wc -l <"$out/alice.hashes") frame hashes."
else
  echo "The engines' frame hashes differ or fall short; see the .hashes files in $out" >&2
  status=1
fi
exit "$status"
