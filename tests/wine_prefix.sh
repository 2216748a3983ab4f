#!/bin/sh
# Starts and stops the private wine the Windows tests run in: its prefix is
# made once, its server kept running while the tests run so that each run
# starts at once, and drive Y: is a private root for the manual's places.
set -eu
action=$1
prefix=$2
root=$3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
case $action in
start)
  if [ ! -f "$prefix/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
  fi
  mkdir -p "$root"
  ln -sfn "$root" "$prefix/dosdevices/y:"
  # Ends by itself a while after the last run, should the stop never come;
  # fails when a server is running already, which serves as well. Neither
  # it nor wine's services may hold this script's output open, or the test
  # lasts until they end.
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
  # wine's services start here, outside any test's pipes.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ;;
stop)
  wineserver -k || true
  ;;
*)
  echo "usage: $0 start|stop PREFIX ROOT" >&2
  exit 2
  ;;
esac
