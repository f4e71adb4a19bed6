#!/usr/bin/env bash
# Installs what is missing, builds, creates the demonstration databases and
# starts the program with its login window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
setup
export SOLVARTA_CONFIG="$CONFIG_INI"
# The embedded browser of the plot outline cannot start its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
cd "$BUILD"
# The login window opens the account (demo / Vigna.2026); "--supervisor=7
# --account=100" opens it without the login.
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "== nessun display: avvio in un display virtuale (xvfb-run)"
  exec xvfb-run -a ./solvarta "${args[@]}"
fi
exec ./solvarta "${args[@]}"
