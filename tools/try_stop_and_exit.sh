#!/bin/bash
# Tries the stop path in the real window against the paced emulator on a pseudo-terminal, as a
# user would: 读出 of a 512 KiB chip, Esc after two seconds (docs/stopped_transfer.png), then 读出
# again and 退出 during it; prints how long each took. Needs xvfb, xdotool,
# openbox and ImageMagick; run from the source tree after a build:
#   xvfb-run -a -s "-screen 0 1280x900x24" tools/try_stop_and_exit.sh build
set -u
build=$(realpath "${1:-build}")
out=$(realpath docs)/stopped_transfer.png
work=$(mktemp -d)
mkdir -p "$work/Corvane"
# ST27C4001 (512 KiB) on Com1.
cat > "$work/Corvane/Corvane仿真编程器KRT520.conf" <<CONF
[SysInfo]
ComPortSetting=1
DeviceID=7
CONF
export XDG_CONFIG_HOME=$work HOME=$work CORVANE_COM1=$work/programmer
openbox > /dev/null 2>&1 & wm=$!
"$build/corvane_emu" --pace --link "$work/programmer" > /dev/null & emulator=$!
sleep 0.5
"$build/corvane_prog" 2> "$work/stderr" & program=$!
sleep 3
window=$(xdotool search --onlyvisible --pid $program | head -1)
xdotool windowactivate --sync "$window"
xdotool key F8; sleep 2
before=$(date +%s%N)
xdotool key Escape; sleep 0.3
import -window "$window" "$out"
echo "Esc: screenshot $out taken 0.3 s after the key"
xdotool key F8; sleep 2
before=$(date +%s%N)
xdotool mousemove --window "$window" 658 47 click 1   # 退出
while kill -0 $program 2> /dev/null; do
  sleep 0.01
  [ $(( ($(date +%s%N) - before) / 1000000 )) -gt 15000 ] && break
done
echo "退出 during a read: the process ended after $(( ($(date +%s%N) - before) / 1000000 )) ms"
kill -0 $program 2> /dev/null && echo "STILL RUNNING" && kill $program
"$build/corvane_prog" --batch --port "$work/programmer" --device ST27C4001 signature; echo "next run: exit $?"
kill $emulator $wm 2> /dev/null
wait 2> /dev/null
rm -rf "$work"
