"""Headless Chromium on the browser build, for scripts/web-check.py and scripts/web-bench.py.

Serves a folder on 127.0.0.1 (a port of its own), starts Chromium with a profile of its own and talks to one
page over Chromium's remote debugging protocol (python3-websocket). Only what it started is stopped.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                      '.webmanifest': 'application/manifest+json', '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


class Site:
    """A static server of `folder` on 127.0.0.1, on a free port."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """A headless Chromium of our own (its own profile, its own debugging port)."""

    def __init__(self, chromium='chromium', extra_args=()):
        self.profile = tempfile.mkdtemp(prefix='qm-web-check-')
        args = [chromium, '--headless=new', '--remote-debugging-port=0', '--user-data-dir=' + self.profile,
                '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--mute-audio',
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows', '--disable-dev-shm-usage', *extra_args, 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')  # Chromium refuses root with its sandbox
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.tabs = []
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError('chromium did not start its remote debugging port')
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen('http://127.0.0.1:%d/json/list' % self.port, timeout=10))
        self.first = Tab(next(t for t in targets if t.get('type') == 'page')['webSocketDebuggerUrl'])
        self.tabs.append(self.first)

    def new_tab(self):
        request = urllib.request.Request('http://127.0.0.1:%d/json/new?about:blank' % self.port, method='PUT')
        target = json.load(urllib.request.urlopen(request, timeout=10))
        tab = Tab(target['webSocketDebuggerUrl'])
        self.tabs.append(tab)
        return tab

    def close(self):
        for tab in self.tabs:
            tab.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Tab:
    """One page of the browser, driven over the remote debugging protocol."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.events = []   # every event seen, in order
        self.console = []  # (epoch ms, level, text)
        self.errors = []   # console errors and uncaught exceptions
        for domain in ('Page', 'Runtime', 'Log'):
            self.call(domain + '.enable')

    # --- protocol
    def _take(self, message):
        if message.get('method') == 'Runtime.consoleAPICalled':
            p = message['params']
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in p.get('args', []))
            self.console.append((p.get('timestamp', 0), p.get('type'), text))
            if p.get('type') in ('error', 'assert'):
                self.errors.append('console.%s: %s' % (p.get('type'), text))
        elif message.get('method') == 'Runtime.exceptionThrown':
            d = message['params']['exceptionDetails']
            self.errors.append('exception: %s %s' % (d.get('text', ''),
                                                     d.get('exception', {}).get('description', '')))
        elif message.get('method') == 'Log.entryAdded':
            e = message['params']['entry']
            if e.get('level') == 'error' and 'favicon' not in e.get('url', ''):
                self.errors.append('log: %s %s' % (e.get('text', ''), e.get('url', '')))
        self.events.append(message)

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({'id': wanted, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == wanted:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self._take(message)

    def pump(self, seconds):
        """Reads events for about `seconds`."""
        end = time.time() + seconds
        while time.time() < end:
            self.ws.settimeout(max(0.01, end - time.time()))
            try:
                self._take(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(30)

    def evaluate(self, expression):
        r = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in r:
            raise RuntimeError('evaluate %s: %s' % (expression, r['exceptionDetails'].get('text')))
        return r.get('result', {}).get('value')

    def wait_for_console(self, needle, timeout, since=0):
        """The epoch-ms stamp of the first console line from index `since` containing `needle`, or None."""
        end = time.time() + timeout
        while True:
            for stamp, _, text in self.console[since:]:
                if needle in text:
                    return stamp
            if time.time() > end:
                return None
            self.pump(0.1)

    # --- the page
    def size(self, width, height, mobile=True):
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                  mobile=mobile)
        self.call('Emulation.setTouchEmulationEnabled', enabled=mobile, maxTouchPoints=5 if mobile else 1)

    def open(self, url):
        self.call('Page.navigate', url=url)

    def reload(self):
        self.call('Page.reload', ignoreCache=False)

    def screenshot(self, path):
        data = self.call('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def tap(self, x, y, hold=0.06):
        point = [{'x': x, 'y': y, 'id': 1}]
        self.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=point)
        self.pump(hold)
        self.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)

    def objects(self):
        """The game's live buttons and bodies, with their place on the page in CSS pixels."""
        found = self.evaluate(
            "(() => { if (!window.Module || !Module.ccall) return '[]';"
            " try { return Module.ccall('qm_web_objects', 'string', [], []); } catch (e) { return '[]'; } })()")
        view = self.evaluate('[innerWidth, innerHeight]')
        width, height = view
        scale = min(width / 1920.0, height / 1080.0)
        left, top = (width - 1920 * scale) / 2, (height - 1080 * scale) / 2
        out = []
        for o in json.loads(found or '[]'):
            o['px'] = left + o['x'] * scale
            o['py'] = top + (1080 - o['y']) * scale
            out.append(o)
        return out

    def before_scripts(self, source):
        """Runs `source` in the page before its own scripts, at every load."""
        self.call('Page.addScriptToEvaluateOnNewDocument', source=source)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
