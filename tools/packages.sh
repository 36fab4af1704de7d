# Debian packages the build, the tests and the demo need. Sourced by the run scripts.
QZ_PACKAGES="build-essential cmake pkg-config git
  libsdl2-dev libx11-dev libglew-dev libgl1-mesa-dri libgl-dev libfaudio-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  nettle-dev libsnappy-dev libstb-dev libfreetype-dev
  googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core fonts-vlgothic
  libgloox-dev libenet-dev libopus-dev prosody ssl-cert openssl
  xvfb xauth ffmpeg lua5.4 liblua5.4-dev time
  vde2 nftables iproute2"
# Only the renderer benchmark (bench/run_render.sh) needs these.
QZ_BENCH_PACKAGES="love"

# qz_install_packages [LIST]: installs what is missing of LIST (default QZ_PACKAGES) as root, or
# prints the apt-get line and fails.
qz_install_packages() {
  local missing=()
  for p in ${1:-$QZ_PACKAGES}; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing. Install them as root (with su -c or sudo), then run this command again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# qz_start_xvfb [WxHxD]: starts a private X server for this run (screen 1920x1080x24 unless given)
# and exports DISPLAY; stopped on exit.
qz_start_xvfb() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1920x1080x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  QZ_XVFB_PID=$!
  local num; read -r num <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$num"
  trap 'kill $QZ_XVFB_PID 2>/dev/null' EXIT
}
