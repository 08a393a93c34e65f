#!/bin/bash
# Takes docs/port_mapping.png: corvane_prog --simulate on a virtual display with the port-mapping
# dialog open, Com5 set by the environment, Com2 and Com6 by the settings, Com6 held by a batch
# run. Needs xvfb, xdotool and ImageMagick; run from the source tree after a build:
#   xvfb-run -a -s "-screen 0 1280x900x24" tools/screenshot_port_mapping.sh build
set -u
build=$(realpath "${1:-build}")
out=$(realpath docs)/port_mapping.png
work=$(mktemp -d)
mkdir -p "$work/Corvane"
cat > "$work/Corvane/Corvane仿真编程器KRT520.conf" <<CONF
[Ports]
Com2=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
Com6=$work/bench-b
[SysInfo]
ComPortSetting=1
DeviceID=0
CONF
export XDG_CONFIG_HOME=$work HOME=$work
"$build/corvane_emu" --link "$work/bench-a" > /dev/null & emulator=$!
"$build/corvane_emu" --silent --link "$work/bench-b" > /dev/null & silent=$!
sleep 0.5
"$build/corvane_prog" --batch --port "$work/bench-b" online > /dev/null 2>&1 & holder=$!
CORVANE_COM5=$work/bench-a "$build/corvane_prog" --simulate 2> /dev/null & program=$!
sleep 3
window=$(xdotool search --onlyvisible --pid $program | head -1)
xdotool windowfocus --sync "$window"
xdotool key alt+s; sleep 0.5
xdotool key Right; sleep 0.3   # 设置
xdotool key Down; sleep 0.3    # 端口映射...
xdotool key Return; sleep 1.5
xdotool key Down Down Down Down; sleep 0.5  # Com5, to show the environment's note
dialog=$(xdotool search --onlyvisible --pid $program | grep -v "^$window$" | tail -1)
import -window "$dialog" "$out"
kill $program $holder $emulator $silent 2> /dev/null
wait 2> /dev/null
# The batch run ended by the signal leaves its lock file behind.
for lock in /var/lock/LCK..pts_* /run/lock/LCK..pts_*; do
  [ -f "$lock" ] && [ "$(head -1 "$lock" | tr -d ' ')" = "$holder" ] && rm -f "$lock"
done
rm -rf "$work"
echo "$out"
