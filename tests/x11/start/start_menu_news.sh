#!/usr/bin/env bash
# The start menu's news: the feed (news.xml) comes from a loopback HTTPS
# server with the online tests' throwaway authority, and a click on a
# headline hands its address to the desktop's opener, here a stand-in that
# writes it down.
. "$(dirname "$0")/../lib.sh" "$@"
mkdir -p "$tmp/www"
cp "$X_HERE/news.xml" "$tmp/www/rss.xml"
/usr/bin/python3 tests/online/make_certs.py "$tmp/certs"
/usr/bin/python3 tests/online/test_server.py --root "$tmp/www" --port-file "$tmp/port" \
    --log "$tmp/server.log" --cert "$tmp/certs/good.pem" --key "$tmp/certs/good.key" &
X_PIDS+=("$!")
x_file "$tmp/port" || x_fail "the news server did not start"
# A returning user: no first-run question, the start menu and the news on.
x_regset "$home" ENVObject AutoUpdate=dword:0 ShowTopMenu=dword:1 RssEnable=dword:1 \
    "RssUrl=https://127.0.0.1:$(cat "$tmp/port")/rss.xml"
export PATH=$X11_DIR/bin:$PATH X_OPENED=$tmp/opened.txt SSL_CERT_FILE=$tmp/certs/ca.pem
x_start
x_lumora_start "$home"
menu=$(find_window '^トップメニュー$' "$pid")
check "${menu:+shown}" "shown" "the start menu comes up with the news on"
if [ -n "$menu" ]; then
    # The list (29,504 - 627,569 of the face) says it is loading on its
    # first line until the news thread has fetched the feed; then it shows
    # the two headlines: ink on its second line.
    listed() {
        x_grab "$menu" "$tmp/menu.png" &&
            [ "$(convert "$tmp/menu.png" -crop 598x16+29+522 +repage -colorspace gray \
                -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:)" -gt 20 ]
    }
    x_wait listed || echo "note: the news list shows no second headline"
    x_settled "$menu"
    # Its first line is the newest.
    xdotool mousemove --window "$menu" 120 512 click 1
    x_file "$tmp/opened.txt"
    xdotool mousemove --window "$menu" 660 395 click 1
fi
x_reap "$pid"
check "$(grep -c '"/rss.xml"' "$tmp/server.log" 2>/dev/null || echo 0)" "1" "the news thread fetched the feed over HTTPS"
check "$(head -1 "$tmp/opened.txt" 2>/dev/null)" "https://example.test/news/1?a=1&b=2" "a click on the newest headline hands its link to xdg-open"
check "$status" "0" "the menu's quit ends the program with status 0"
x_done
