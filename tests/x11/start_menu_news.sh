#!/usr/bin/env bash
# The start menu's news: the feed comes from a loopback HTTPS server with the
# online tests' throwaway authority, and a click on a headline hands its
# address to the desktop's opener, here a stand-in that writes it down.
. "$(dirname "$0")/lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_start_menu_news() {
    local news=$tmp/news
    rm -rf "$news"; mkdir -p "$news/www" "$news/bin" "$news/home/.config/Lumora"
    /usr/bin/python3 tests/online/make_certs.py "$news/certs"
    cat > "$news/www/rss.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>news</title>
<item><title>新しい用紙を追加しました</title><link>https://example.test/news/1?a=1&amp;b=2</link><pubDate>Tue, 10 Jun 2025 20:00:00 GMT</pubDate></item>
<item><title>以前のお知らせ</title><link>https://example.test/news/0</link><pubDate>Mon, 02 Jun 2025 01:00:00 GMT</pubDate></item>
</channel></rss>
XML
    cat > "$news/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$*" >> "$news/opened.txt"
SH
    chmod +x "$news/bin/xdg-open"
    /usr/bin/python3 tests/online/test_server.py --root "$news/www" --port-file "$news/port" \
        --log "$news/server.log" --cert "$news/certs/good.pem" --key "$news/certs/good.key" &
    local server=$!
    x_file "$news/port"
    local port; port=$(cat "$news/port" 2>/dev/null || echo 0)
    # A returning user: no first-run question, the start menu and the news on.
    /usr/bin/python3 "$tmp/regset.py" "$news/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        AutoUpdate=dword:0 ShowTopMenu=dword:1 RssEnable=dword:1 "RssUrl=https://127.0.0.1:$port/rss.xml"
    cat > "$news/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; news=$2
export HOME=$news/home XDG_CONFIG_HOME=$news/home/.config XDG_DATA_HOME=$news/home/.local/share
export QT_QPA_PLATFORM=xcb PATH=$news/bin:$PATH SSL_CERT_FILE=$news/certs/ca.pem
# Only the stand-in opener may answer: no desktop session to ask instead.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
"$lumora" > "$news/lumora.txt" 2>&1 &
pid=$!
menu=""
menu=$(find_window '^トップメニュー$')
echo "MENU ${menu:-none}" > "$news/result.txt"
if [ -n "$menu" ]; then
    # The list sits at 29,504 - 627,569 of the face; its first line is the newest.
    sleep 3
    import -window "$menu" "$news/menu.png"
    xdotool mousemove --window "$menu" 120 512 click 1
    x_file "$news/opened.txt"
    xdotool mousemove --window "$menu" 660 395 click 1
fi
x_exit $pid
if kill -0 $pid 2>/dev/null; then echo "STILL RUNNING" >> "$news/result.txt"; kill $pid; fi
wait $pid; echo "EXIT $?" >> "$news/result.txt"
SH
    chmod +x "$news/run.sh"
    xvfb-run -a "$news/run.sh" "$lumora" "$news"
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    check "$(head -1 "$news/result.txt" | grep -c -v 'MENU none')" "1" "the start menu comes up with the news on"
    check "$(grep -c '"/rss.xml"' "$news/server.log" 2>/dev/null || echo 0)" "1" "the news thread fetched the feed over HTTPS"
    check "$(head -1 "$news/opened.txt" 2>/dev/null)" "https://example.test/news/1?a=1&b=2" "a click on the newest headline hands its link to xdg-open"
    check "$(tail -1 "$news/result.txt")" "EXIT 0" "the menu's quit ends the program with status 0"
}
check_start_menu_news
x_done
