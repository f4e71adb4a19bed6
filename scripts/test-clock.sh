#!/usr/bin/env bash
# The unit tests again under a faked clock (libfaketime): 00:20 on 1 January of
# a leap year and 23:55 on 31 December, Rome time. Run after scripts/test.sh
# (it uses its build). Arguments go to CTest and replace the default selection.
# Each test process starts its own clock at that instant: 23:55 leaves every
# shard minutes before midnight even on a loaded machine, since a test whose
# "today" turns mid-way (a licence valid until today, this year's list) would
# fail by chance, not by fault.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
LIB=$(dpkg -L libfaketime 2>/dev/null | grep -m1 'libfaketime.so.1$' || true)
if [ -z "$LIB" ]; then
  install_packages
  LIB=$(dpkg -L libfaketime | grep -m1 'libfaketime.so.1$')
fi
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 TZ=Europe/Rome
# Timeouts and elapsed-time checks keep the real monotonic clock.
export FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_NO_CACHE=1
selection=("$@")
[ ${#selection[@]} -gt 0 ] || selection=(-R 'test_(platform|land|register|treatments|monitoring|accounting|attendance|work|harvest):' -LE 'bench|server')
cd "$BUILD"
for at in "@2028-01-01 00:20:00" "@2027-12-31 23:55:00"; do
  echo "== test all'istante $at (Europe/Rome)"
  LD_PRELOAD="$LIB" FAKETIME="$at" run_ctest "${selection[@]}"
done
