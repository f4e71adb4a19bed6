#!/usr/bin/env bash
# Installs what is missing, builds, creates the demonstration databases and
# starts the program with its login window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# Only the program and the database tool: scripts/test.sh builds the rest.
setup solvarta solvarta-db
export SOLVARTA_CONFIG="$CONFIG_INI"
# Qt wants a private runtime folder; without one it prints a warning.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$BUILD/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
# The embedded browser of the plot outline cannot start its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
cd "$BUILD"
# The login window opens the account (demo / Vigna.2026); "--supervisor=7
# --account=100" opens it without the login.
args=("$@")
echo "== accesso all'installazione dimostrativa: utente demo, password Vigna.2026"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "== nessun display: avvio in un display virtuale (xvfb-run)"
  exec xvfb-run -a ./solvarta "${args[@]}"
fi
exec ./solvarta "${args[@]}"
