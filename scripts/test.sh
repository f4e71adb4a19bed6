#!/usr/bin/env bash
# The same set-up as run.sh, then every test through CTest. A local Firebird
# server is started (when possible) so the network path is tested too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
setup

start_firebird_server() {
  if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then return 0; fi
  as_root mkdir -p /run/firebird3.0
  as_root chown firebird:firebird /run/firebird3.0
  as_root su -s /bin/sh firebird -c '/usr/sbin/fbguard -daemon -forever' || return 1
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}

if start_firebird_server; then
  pw_file=/etc/firebird/3.0/SYSDBA.password
  if as_root test -r "$pw_file"; then
    export SOLVARTA_TEST_FB_PASSWORD="$(as_root sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$pw_file")"
    export SOLVARTA_TEST_FB_HOST=127.0.0.1
    export SOLVARTA_TEST_FB_DIR=/var/lib/firebird/3.0/data
    echo "== server Firebird su 127.0.0.1:3050"
  fi
fi
if [ -z "${SOLVARTA_TEST_FB_HOST:-}" ]; then
  # On CI a skipped network test would read as a pass.
  if [ "${CI:-}" = "true" ]; then
    echo "== ERRORE: server Firebird non disponibile su 127.0.0.1:3050 (o password SYSDBA non leggibile): i test di rete non possono girare" >&2
    exit 1
  fi
  echo "== server Firebird non avviato: i test di rete saranno saltati"
fi

export QT_QPA_PLATFORM=offscreen
# The embedded browser cannot start its sandbox as root.
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$BUILD"
run_ctest "$@"
