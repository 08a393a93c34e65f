#!/bin/bash
# Takes the English screenshots in docs/ (the Chinese ones' names with _en): corvane_prog
# --simulate --language en on a virtual display, after 打开 (examples/blink_p1_0.hex) and 自动;
# the same with the operation log shown; the 选项 menu with its language submenu open; 多机编程
# after a run on eight simulated stations. Needs xvfb, openbox, xdotool and ImageMagick; run from
# the source tree after a build:
#   xvfb-run -a -s "-screen 0 1280x900x24" tools/screenshots_en.sh build
set -u
build=$(realpath "${1:-build}")
docs=$(realpath docs)
image=$(realpath examples/blink_p1_0.hex)
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work HOME=$work
openbox > /dev/null 2>&1 & manager=$!
sleep 1
"$build/corvane_prog" --simulate --language en 2> /dev/null & program=$!
sleep 3
window=$(xdotool search --onlyvisible --pid $program | head -1)
focus() { xdotool windowactivate --sync "$window" 2> /dev/null; xdotool windowfocus --sync "$window"; }
# The window and what pops up over it: menus are windows of their own.
shoot() {
  local x y w h
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}
focus
xdotool key ctrl+o; sleep 1.5
xdotool type --delay 5 "$image"; xdotool key Return; sleep 1.5
focus
xdotool key F5; sleep 8
import -window "$window" "$docs/screenshot_en.png"

xdotool key alt+w; sleep 0.5
xdotool key Return; sleep 1      # Operation log
import -window "$window" "$docs/operation_log_after_auto_en.png"
xdotool key alt+w; sleep 0.5
xdotool key Return; sleep 0.5    # the log hidden again

focus
xdotool key alt+o; sleep 0.5
xdotool key Up; sleep 0.3        # Language, the last item
xdotool key Right; sleep 0.5
shoot "$docs/language_menu_en.png"
xdotool key Escape Escape; sleep 0.3

focus
xdotool key alt+d; sleep 0.5
xdotool key Up; sleep 0.3        # Gang programming, the last item
xdotool key Return; sleep 1.5
gang=$(xdotool search --onlyvisible --pid $program | grep -v "^$window$" | tail -1)
for station in 0 1 2 3 4 5 6 7; do
  # The ticks in the 端口 box, top to bottom.
  xdotool mousemove --window "$gang" 30 $((49 + 26 * station)) click 1; sleep 0.2
done
# 全部开始, left of 停止 and 关闭 in the bottom row of the dialog grown to eight panels.
eval "$(xdotool getwindowgeometry --shell "$gang")"
xdotool mousemove --window "$gang" $((WIDTH - 225)) $((HEIGHT - 23)) click 1
sleep 15
import -window "$gang" "$docs/gang_window_en.png"
kill $program $manager 2> /dev/null
wait 2> /dev/null
rm -rf "$work"
ls "$docs"/*_en.png
