#!/usr/bin/python3
"""Measures the browser build in headless Chromium and prints key: value lines at the end.

  sizes of quillmoor.wasm, .js and .data, raw and gzipped (level 9), and of everything a first visit
  downloads (the page, the game, its data, the manifest, the icons, the service worker), gzipped;
  the time from the page's start (performance.timeOrigin) to the main menu (the log's "scene: MainScene"),
  median and maximum over fresh browsers (a first visit each: empty cache, empty storage);
  in level 1-1, with tiles tapped by touch: the work of each pass of the game loop (the frames due and their
  drawing) and of the background art after it, median and maximum, and the passes a second.

    /usr/bin/python3 scripts/web-bench.py [--site build/web] [--loads 5] [--play-seconds 10]
"""
import argparse
import gzip
import importlib.util
import os
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from web_browser import Browser, Site  # noqa: E402

spec = importlib.util.spec_from_file_location('web_check', os.path.join(here, 'web-check.py'))
web_check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(web_check)

FIRST_VISIT = ['index.html', 'quillmoor.js', 'quillmoor.wasm', 'quillmoor.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'sw.js']


def gzipped(path):
    with open(path, 'rb') as f:
        return len(gzip.compress(f.read(), 9))


def sizes(site, out):
    for name in ('wasm', 'js', 'data'):
        path = os.path.join(site, 'quillmoor.' + name)
        out['%s_bytes' % name] = os.path.getsize(path)
        out['%s_gzip_bytes' % name] = gzipped(path)
    out['first_visit_gzip_bytes'] = sum(gzipped(os.path.join(site, f)) for f in FIRST_VISIT
                                        if os.path.exists(os.path.join(site, f)))


def menu_times(site, chromium, loads):
    times = []
    for _ in range(loads):
        browser = Browser(chromium)
        try:
            tab = browser.first
            tab.size(*web_check.PHONE)
            tab.pump(1.0)  # the browser's own start (its GPU process) is not the page's
            tab.open(site.url)
            stamp = tab.wait_for_console('scene: MainScene', 60)
            if stamp is None:
                raise RuntimeError('the main menu did not appear')
            times.append(stamp - tab.evaluate('performance.timeOrigin'))
        finally:
            browser.close()
    return times


def play(site_dir, site, chromium, seconds):
    """Frame work in level 1-1 while tiles are tapped."""
    check = web_check.Check(site_dir, chromium)
    check.site.close()
    check.site = site
    try:
        p = check.page
        check.size(web_check.PHONE)
        p.open(site.url)
        n = 0
        if p.wait_for_console('scene: MainScene', 60) is None:
            raise RuntimeError('the main menu did not appear')
        p.pump(1.0)
        for name in ('PlayButton', 'LevelButton1', 'PlayButton'):
            b = check.button(name)
            if b is None:
                raise RuntimeError('no %s to tap' % name)
            n = len(p.console)
            p.tap(b['px'], b['py'])
            p.pump(0.8)
        if p.wait_for_console('scene: GameScene', 20, n) is None:
            raise RuntimeError('level 1-1 did not open')
        b = check.button('GuideCloseButton')
        if b:
            p.tap(b['px'], b['py'])
        p.pump(1.0)
        p.evaluate('Module.qmFrameWork.length = 0, Module.qmPlayStart = performance.now(), 0')
        end = time.time() + seconds
        matches = 0
        while time.time() < end:
            matches += 1 if check.match() else 0
        count, elapsed = p.evaluate('[Module.qmFrameWork.length, performance.now() - Module.qmPlayStart]')
        work = p.evaluate('Module.qmFrameWork.slice()')
        return work, count / (elapsed / 1000.0), matches
    finally:
        check.browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--site', default=os.path.join(os.path.dirname(here), 'build', 'web'))
    parser.add_argument('--chromium', default='chromium')
    parser.add_argument('--loads', type=int, default=5)
    parser.add_argument('--play-seconds', type=float, default=10.0)
    args = parser.parse_args()
    out = {}
    sizes(args.site, out)
    site = Site(args.site)
    try:
        times = menu_times(site, args.chromium, args.loads)
        out['menu_after_load_ms_median'] = round(statistics.median(times), 1)
        out['menu_after_load_ms_max'] = round(max(times), 1)
        work, passes_per_sec, matches = play(args.site, site, args.chromium, args.play_seconds)
    finally:
        site.close()
    pass_ms = [w[0] for w in work]
    total_ms = [w[0] + w[1] for w in work]
    out['play_passes'] = len(work)
    out['play_passes_per_sec'] = round(passes_per_sec, 1)
    out['play_matches'] = matches
    out['play_frame_work_ms_median'] = round(statistics.median(pass_ms), 2)
    out['play_frame_work_ms_max'] = round(max(pass_ms), 2)
    out['play_frame_work_with_art_ms_median'] = round(statistics.median(total_ms), 2)
    out['play_frame_work_with_art_ms_max'] = round(max(total_ms), 2)
    out['play_passes_over_16ms'] = sum(1 for t in total_ms if t > 1000.0 / 60)
    for key, value in out.items():
        print('%s: %s' % (key, value))
    return 0


if __name__ == '__main__':
    sys.exit(main())
