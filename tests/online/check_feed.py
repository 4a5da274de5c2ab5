#!/usr/bin/python3
"""Checks `onlineprobe feed` against Python's own reading of the feed: the
RFC 822 dates by email.utils, shown as month/day in local time, newest first,
items of one moment in file order."""
import email.utils
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

probe, feed = sys.argv[1], sys.argv[2]
items = []
for n, item in enumerate(ET.parse(feed).getroot().iter("item")):
    stamp = email.utils.parsedate_to_datetime(item.findtext("pubDate")).timestamp()
    text = time.strftime("%m/%d", time.localtime(stamp))
    items.append((-stamp, n, "%s %s\t%s" % (text, item.findtext("title"), item.findtext("link"))))
expected = ["1"] + [line for _, _, line in sorted(items)]
out = subprocess.run([probe, "feed", feed], capture_output=True, check=True).stdout
got = out.decode("utf-8").splitlines()
if got != expected:
    print("expected:\n  " + "\n  ".join(expected))
    print("got:\n  " + "\n  ".join(got))
    sys.exit(1)
print("ok: %d items" % len(items))
