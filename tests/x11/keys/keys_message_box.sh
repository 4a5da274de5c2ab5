#!/usr/bin/env bash
# Keys in a message box act on the box alone: 環境設定 → キャッシュをクリア
# shows a notice; Return or Escape closes the notice and leaves 環境設定
# open behind it, whose own Escape then closes it.
. "$(dirname "$0")/../lib.sh" "$@"
x_lumora_home "$home"
x_start
x_lumora "$home"
[ -n "$frame" ] || { check "none" "frame" "the frame comes up"; x_done; }
for key in Return Escape; do
    x_focus "$frame"
    xdotool key ctrl+k
    env=$(find_window '^環境設定$' "$pid")
    check "${env:+shown}" "shown" "$key: Ctrl+K opens 環境設定"
    [ -n "$env" ] || continue
    x_focus "$env"
    xdotool key alt+c
    box=$(x_other_window "$frame" "$env")
    check "${box:+shown}" "shown" "$key: キャッシュをクリア shows its notice"
    [ -n "$box" ] || continue
    x_focus "$box"
    xdotool key "$key"
    check "$(x_gone "$box" && echo closed)" "closed" "$key closes the notice"
    # 環境設定 has had the time to go, if the key reached it: the notice is
    # gone and its picture has settled.
    x_settled "$env" "$tmp/env"
    check "$(x_window_now '^環境設定$' "$pid")" "$env" "$key in the notice leaves 環境設定 open"
    x_focus "$env" && xdotool key Escape
    check "$(x_gone "$env" && echo closed)" "closed" "$key: then Escape closes 環境設定"
done
check "$(kill -0 "$pid" 2>/dev/null && echo running)" "running" "the program is still running"
check "$(x_faults "$tmp/lumora.txt")" "" "no fault reported by the program"
x_done
