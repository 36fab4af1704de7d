#!/usr/bin/env bash
# Starts an XMPP server for online play on the local network: prosody with its configuration, a CA of
# its own and the server certificate in FOLDER, the project's room module, and the accounts given.
#   tools/lan-server.sh FOLDER DOMAIN [USER:PASSWORD ...]
# DOMAIN is the server's name in the accounts (user@DOMAIN); players connect to this machine's
# address and trust FOLDER/ca.crt (see "Online play" in the README). Stops with Ctrl-C.
# QZ_XMPP_PORT sets the client port (default 5222).
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,7p' "$0" >&2; exit 2; }
folder=$(realpath -m "$1"); domain=$2; shift 2
modules=$(realpath "$(dirname "$0")/../online/prosody")
mkdir -p "$folder/data"
if [ ! -f "$folder/ca.crt" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 365 -subj "/CN=$domain CA" \
    -keyout "$folder/ca.key" -out "$folder/ca.crt" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$domain" \
    -keyout "$folder/server.key" -out "$folder/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:%s,DNS:conference.%s\n' "$domain" "$domain" >"$folder/server.ext"
  openssl x509 -req -in "$folder/server.csr" -CA "$folder/ca.crt" -CAkey "$folder/ca.key" -CAcreateserial \
    -days 365 -extfile "$folder/server.ext" -out "$folder/server.crt" 2>/dev/null
fi
cat >"$folder/prosody.cfg.lua" <<CONFIG
pidfile = "$folder/prosody.pid"
data_path = "$folder/data"
log = { info = "$folder/prosody.log" }
c2s_ports = { ${QZ_XMPP_PORT:-5222} }
c2s_direct_tls_ports = {}
s2s_ports = {}
modules_enabled = { "roster", "saslauth", "tls", "disco", "private", "ping" }
modules_disabled = { "s2s", "offline" }
authentication = "internal_hashed"
c2s_require_encryption = true
allow_registration = false
plugin_paths = { "$modules" }
VirtualHost "$domain"
  ssl = { key = "$folder/server.key", certificate = "$folder/server.crt" }
Component "conference.$domain" "muc"
  modules_enabled = { "muc_game_rooms" }
  muc_room_default_public = true
CONFIG
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R prosody:prosody "$folder"
  as=(runuser -u prosody --)
  "${as[@]}" test -r "$folder/prosody.cfg.lua" ||
    { echo "The prosody user cannot reach $folder; choose a folder whose parents it may enter." >&2; exit 1; }
fi
for account in "$@"; do
  "${as[@]}" prosodyctl --config "$folder/prosody.cfg.lua" register "${account%%:*}" "$domain" "${account#*:}"
done
exec "${as[@]}" prosody --config "$folder/prosody.cfg.lua" -F
