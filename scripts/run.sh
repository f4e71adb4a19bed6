#!/usr/bin/env bash
# Installs what is missing, builds, creates the demonstration databases and
# starts the program on the demonstration account.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
setup
export SOLVARTA_CONFIG="$CONFIG_INI"
cd "$BUILD"
args=(--supervisor=7 --account=100 "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "== nessun display: avvio in un display virtuale (xvfb-run)"
  exec xvfb-run -a ./solvarta "${args[@]}"
fi
exec ./solvarta "${args[@]}"
