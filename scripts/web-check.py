#!/usr/bin/python3
"""The browser build in a real browser: serves build/web/ on 127.0.0.1 and drives headless Chromium over its
remote debugging protocol, by touch, through the game as a player on a phone would go:

  the main menu appears (the log's "scene: MainScene" on the console), the sound is switched off, Play ->
  the level map -> level 1-1 -> its guide card closed by a touch -> tiles tapped until a match clears;
  then a reload keeps the save (the sound is still off, datos.dat is there); the rewarded video's still and
  countdown, a save damaged in IndexedDB set aside, the page's save file download and upload, a second tab
  that will not save, and browsers without WebGL, WebAssembly or storage; nothing on the console is an error
  or repeats frame after frame.

Screenshots of the menu, the map and the level at 915x412 (a phone held sideways), 412x915 (upright: the
"turn your phone" picture) and 1280x720 go into the build folder (check-SCENE-WxH.png).

    /usr/bin/python3 scripts/web-check.py [--site build/web] [--chromium chromium] [--bot quillmoor-bot]

Exits 0 when every check passes, 1 otherwise (the failures are listed); its last line says "N passed, N failed".
"""
import argparse
import collections
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_browser import Browser, Site  # noqa: E402

PHONE = (915, 412)
UPRIGHT = (412, 915)
DESKTOP = (1280, 720)
DATA_FOLDER = '/save/Quillmoor/Quillmoor'


class Check:
    def __init__(self, site, chromium, bot=None):
        self.site_dir = site
        self.site = Site(site)
        self.chromium = chromium
        self.browser = Browser(chromium)
        self.page = self.browser.first
        self.passed = []
        self.failed = []
        self.view = PHONE
        self.bot = bot

    def close(self):
        self.browser.close()
        self.site.close()

    def expect(self, ok, what):
        (self.passed if ok else self.failed).append(what)
        print(('ok    ' if ok else 'FAIL  ') + what, flush=True)
        return ok

    # --- helpers
    def size(self, view):
        self.view = view
        self.page.size(view[0], view[1], mobile=view != DESKTOP)
        self.page.pump(0.8)  # the resize reaches the game, which lays out and draws again

    def shot(self, scene):
        for view in (PHONE, DESKTOP, UPRIGHT):
            self.size(view)
            path = os.path.join(self.site_dir, 'check-%s-%dx%d.png' % (scene, view[0], view[1]))
            self.page.screenshot(path)
        self.size(PHONE)

    def visible(self, kind):
        w, h = self.view
        return [o for o in self.page.objects()
                if o['kind'] == kind and o['ready'] and 0 <= o['px'] < w and 0 <= o['py'] < h]

    def button(self, name, timeout=8.0):
        end = time.time() + timeout
        while time.time() < end:
            for o in self.visible('button'):
                if o['name'] == name:
                    return o
            self.page.pump(0.2)
        return None

    def tap_button(self, name, timeout=8.0):
        b = self.button(name, timeout)
        if not self.expect(b is not None, 'the button %s is there to tap' % name):
            return False
        self.page.tap(b['px'], b['py'])
        return True

    def scene(self, name, since, timeout=20.0):
        return self.expect(self.page.wait_for_console('scene: ' + name, timeout, since) is not None,
                           'the scene %s opens' % name)

    def save_bytes(self):
        return self.page.evaluate(
            "(() => { try { return Array.from(Module.FS.readFile('%s/datos.dat')); } catch (e) { return null; } })()"
            % DATA_FOLDER)

    # --- the run
    def run(self):
        p = self.page
        self.size(PHONE)
        p.open(self.site.url)
        if not self.scene('MainScene', 0, 60):
            return
        p.pump(1.5)  # the menu's art, drawn in slices between frames
        self.shot('menu')

        # The sound switched off: a setting kept in the save. Browsers start sound only from a gesture: the
        # first touch starts it.
        audio = "(() => { const c = Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none'; })()"
        silent = p.evaluate(audio)
        if self.tap_button('SfxButtonOn'):
            p.pump(0.3)
            self.expect(p.evaluate(audio) == 'running', 'the first touch starts the sound (%s before it)' % silent)
            self.expect(self.button('SfxButtonOff') is not None, 'a touch switches the sound off')
        p.pump(0.5)

        n = len(p.console)
        if not self.tap_button('PlayButton') or not self.scene('LevelSelection', n):
            return
        p.pump(1.5)
        self.shot('map')

        n = len(p.console)
        if not self.tap_button('LevelButton1') or not self.tap_button('PlayButton') or not self.scene('GameScene', n):
            return
        p.pump(1.5)
        self.expect(self.button('GuideCloseButton') is not None, 'level 1-1 opens on its guide card')
        self.size(PHONE)
        p.screenshot(os.path.join(self.site_dir, 'check-guide-%dx%d.png' % PHONE))
        if not self.tap_button('GuideCloseButton'):
            return
        p.pump(1.0)
        self.expect(self.button('GuideCloseButton', 0.5) is None, 'a touch closes the guide card')
        self.expect(self.match(), 'tiles tapped by touch clear a match')
        p.pump(0.5)
        self.shot('level')
        # The phone held upright hid the level under the turn picture: it paused, as when the window is left.
        if self.expect(self.button('ResumeButton', 3) is not None, 'turning the phone upright pauses the level'):
            self.tap_button('ResumeButton')
            p.pump(0.5)

        before = self.save_bytes()
        self.expect(before is not None and len(before) > 0, 'the save is written (datos.dat, %d bytes)'
                    % (len(before) if before else 0))
        n = len(p.console)
        p.reload()
        if not self.scene('MainScene', n, 60):
            return
        p.pump(1.0)
        after = self.save_bytes()
        self.expect(after is not None and len(after) > 0, 'after a reload the save is read back from IndexedDB')
        self.expect(self.button('SfxButtonOff', 3) is not None, 'after a reload the sound is still off')
        if before and after:
            print('      datos.dat %d bytes before, %d after (sha1 %s)' % (
                len(before), len(after), hashlib.sha1(bytes(after)).hexdigest()[:12]))

        self.damaged_save()
        self.save_file(before)
        self.rewarded_still()
        self.offline()
        self.second_tab()

        # Nothing the page said is an error, and no line comes back frame after frame.
        self.expect(not p.errors, 'no console error' + ('' if not p.errors else ': ' + '; '.join(p.errors[:5])))
        counts = collections.Counter(text for _, _, text in p.console)
        repeated = [(t, c) for t, c in counts.items() if c > 20]
        self.expect(not repeated, 'no console line repeats' +
                    ('' if not repeated else ': %r x%d' % repeated[0]))

    def rewarded_still(self):
        """The menu's ticket video (offered a few levels in: a save with progress, played by the desktop's
        level bot, is loaded first): in the browser a still picture with the countdown, paid at its end."""
        p = self.page
        if not self.bot:
            print('skip  the rewarded video (no desktop quillmoor-bot to play a few levels with)')
            return
        folder = tempfile.mkdtemp(prefix='qm-web-progress-')
        try:
            played = subprocess.run([self.bot, '--campaign', '--levels', '6', '--data', folder],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            path = os.path.join(folder, 'datos.dat')
            if not self.expect(played.returncode == 0 and os.path.exists(path),
                               'the level bot plays six levels for a save with progress'):
                return
            with open(path, 'rb') as f:
                progress = list(f.read())
            if not self.load_save_file(progress, folder):
                return
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        n = len(p.console)
        if not self.tap_button('TicketVideoButton'):
            return
        close = self.button('AdCloseButton', 5)
        if not self.expect(close is not None, 'the rewarded video comes up (its still and countdown)'):
            return
        p.pump(1.0)
        p.screenshot(os.path.join(self.site_dir, 'check-video-%dx%d.png' % PHONE))
        p.pump(8.0)  # the reel's length
        close = self.button('AdCloseButton', 2)
        if close:
            p.tap(close['px'], close['py'])
        self.expect(p.wait_for_console('ads: video finished', 5, n) is not None,
                    'watched to the end of its countdown, it is paid')
        p.pump(1.0)
        for name in ('TicketCloseButton',):
            b = self.button(name, 0.2)
            if b:
                p.tap(b['px'], b['py'])
        p.pump(0.8)

    def damaged_save(self):
        """A save damaged in IndexedDB is set aside, as on the desktop, and the game starts afresh."""
        p = self.page
        p.evaluate("(() => { Module.FS.writeFile('%s/datos.dat', new Uint8Array([0, 1, 0, 0, 0, 255, 255]));"
                   " return new Promise(done => Module.FS.syncfs(false, done)); })()" % DATA_FOLDER)
        n = len(p.console)
        p.reload()
        if not self.scene('MainScene', n, 60):
            return
        p.wait_for_console('kept as', 5, n)
        line = next((t for _, _, t in p.console[n:] if 'could not be loaded' in t), '')
        self.expect('kept as' in line, 'a damaged save is set aside (%s)' % (line or 'no log line'))
        p.pump(1.0)
        kept = line.rsplit('kept as ', 1)[-1].strip() if 'kept as' in line else None
        names = p.evaluate("Module.FS.readdir('%s')" % DATA_FOLDER) or []
        self.expect(kept in names, 'the damaged file is kept beside the save (%s)' % ', '.join(sorted(names)))

    def save_file(self, saved):
        """The page's save file buttons: the download is the game's datos.dat, and a file loaded there is the
        save the game starts on."""
        p = self.page
        folder = tempfile.mkdtemp(prefix='qm-web-save-')
        try:
            p.call('Page.setDownloadBehavior', behavior='allow', downloadPath=folder)
            current = self.save_bytes()
            p.evaluate("document.getElementById('savebutton').click(), document.getElementById('export').click()")
            got = os.path.join(folder, 'datos.dat')
            end = time.time() + 10
            while time.time() < end and not os.path.exists(got):
                p.pump(0.2)
            self.expect(os.path.exists(got) and open(got, 'rb').read() == bytes(current or []),
                        'the save file button downloads the game\'s datos.dat')
            if not saved:
                return
            if self.load_save_file(saved, folder):
                self.expect(self.save_bytes() == saved and self.button('SfxButtonOff', 3) is not None,
                            'a save file loaded on the page is the save the game goes on from')
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def load_save_file(self, saved, folder):
        """Loads `saved` through the page's save file button; true once the game is back on its menu."""
        p = self.page
        upload = os.path.join(folder, 'upload', 'datos.dat')
        os.makedirs(os.path.dirname(upload), exist_ok=True)
        with open(upload, 'wb') as f:
            f.write(bytes(saved))
        root = p.call('DOM.getDocument')['root']['nodeId']
        node = p.call('DOM.querySelector', nodeId=root, selector='#import-file')['nodeId']
        n = len(p.console)
        p.call('DOM.setFileInputFiles', files=[upload], nodeId=node)
        if not self.scene('MainScene', n, 60):
            return False
        p.pump(1.0)
        return True

    def offline(self):
        """Once the service worker has kept the game's files, the game starts without a network."""
        p = self.page
        kept = p.evaluate("navigator.serviceWorker.ready.then(() => caches.keys()).then(names => Promise.all("
                          "names.map(n => caches.open(n).then(c => c.keys())))).then(lists => "
                          "[].concat(...lists).map(r => r.url.split('/').pop()))")
        self.expect(kept and 'quillmoor.wasm' in kept and 'quillmoor.data' in kept,
                    'the service worker keeps the game\'s files (%s)' % ', '.join(sorted(kept or [])))
        p.call('Network.enable')
        p.call('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1,
               uploadThroughput=-1)
        try:
            n = len(p.console)
            p.reload()
            self.expect(p.wait_for_console('scene: MainScene', 60, n) is not None,
                        'offline, the game starts from the service worker\'s copy')
        finally:
            p.call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1,
                   uploadThroughput=-1)
        p.pump(0.5)

    def second_tab(self):
        """A second tab on the same save plays but refuses to save, and says so."""
        tab = self.browser.new_tab()
        tab.size(*PHONE)
        tab.open(self.site.url)
        if not self.expect(tab.wait_for_console('scene: MainScene', 60) is not None,
                           'a second tab opens the game too'):
            return
        self.expect(tab.wait_for_console('another copy of the game holds the save lock', 5) is not None,
                    'the second tab does not save (the log says another copy holds the save)')
        tab.pump(1.5)
        shown = [o for o in tab.objects() if o['kind'] == 'button' and o['name'] == 'SecondCopyOkButton' and o['ready']]
        self.expect(bool(shown), 'the second tab tells the player it will not save')
        tab.screenshot(os.path.join(self.site_dir, 'check-second-tab-%dx%d.png' % PHONE))
        self.page.errors.extend(tab.errors)

    def match(self):
        """Taps three tiles of one kind, as a player would; true once they leave the board."""
        for _ in range(12):
            tiles = self.visible('body')
            kinds = collections.defaultdict(list)
            for t in tiles:
                kinds[t['name']].append(t)
            three = next((group[:3] for group in kinds.values() if len(group) >= 3), None)
            if not three:
                self.page.pump(0.5)  # more tiles rise
                continue
            ids = [t['id'] for t in three]
            for tile_id in ids:
                now = {o['id']: o for o in self.visible('body')}
                if tile_id not in now:
                    break
                self.page.tap(now[tile_id]['px'], now[tile_id]['py'])
                self.page.pump(0.1)
            self.page.pump(0.6)
            now = {o['id']: o for o in self.page.objects() if o['kind'] == 'body'}
            first = {t['id']: t for t in three}
            gone = [i for i in ids if i not in now or abs(now[i]['py'] - first[i]['py']) > 100]
            if len(gone) == 3:
                return True
        return False


def bad_browsers(site, chromium, check):
    """Browsers without WebGL or WebAssembly get a plain message; one that refuses storage plays and says
    that progress will not be kept."""
    cases = [
        ('without WebGL', ['--disable-webgl', '--disable-3d-apis'], None, 'needs WebGL'),
        ('without WebAssembly', [], 'delete window.WebAssembly;', 'needs WebAssembly'),
        ('refusing storage', [], "Object.defineProperty(window, 'indexedDB', { get() { throw new "
                                 "DOMException('refused', 'SecurityError'); } });", None),
    ]
    for name, flags, script, message in cases:
        browser = Browser(chromium, flags)
        try:
            tab = browser.first
            tab.size(*PHONE)
            if script:
                tab.before_scripts(script)
            tab.open(site.url)
            if message:
                end = time.time() + 20
                text = ''
                while time.time() < end and message not in (text or ''):
                    tab.pump(0.2)
                    text = tab.evaluate("document.getElementById('message').classList.contains('hidden') ? '' :"
                                        " document.getElementById('message').innerText")
                check.expect(message in (text or ''), 'a browser %s gets a plain message' % name)
            else:
                played = tab.wait_for_console('scene: MainScene', 60) is not None
                tab.pump(0.5)
                text = tab.evaluate("document.getElementById('notice').classList.contains('hidden') ? '' :"
                                    " document.getElementById('notice-text').innerText")
                check.expect(played and 'will not be kept' in (text or ''),
                             'a browser %s plays and says progress will not be kept' % name)
            tab.screenshot(os.path.join(check.site_dir, 'check-%s.png' % name.replace(' ', '-')))
        finally:
            browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument('--site', default=os.path.join(here, 'build', 'web'))
    parser.add_argument('--chromium', default='chromium')
    parser.add_argument('--bot', help='a desktop quillmoor-bot (default: the release or sanitize build\'s)')
    args = parser.parse_args()
    bot = args.bot or next((b for b in (os.path.join(here, 'build', d, 'src', 'quillmoor-bot')
                                        for d in ('release', 'sanitize')) if os.access(b, os.X_OK)), None)
    if not os.path.exists(os.path.join(args.site, 'quillmoor.wasm')):
        print('web-check: %s has no browser build (bash scripts/web-build.sh)' % args.site)
        return 1
    check = Check(args.site, args.chromium, bot)
    try:
        check.run()
        bad_browsers(check.site, args.chromium, check)
    except Exception as e:  # a broken protocol exchange is a failed check, not a traceback
        check.expect(False, 'the run went through (%s: %s)' % (type(e).__name__, e))
    finally:
        check.close()
    print('web-check: %d passed, %d failed' % (len(check.passed), len(check.failed)))
    return 0 if not check.failed else 1


if __name__ == '__main__':
    sys.exit(main())
