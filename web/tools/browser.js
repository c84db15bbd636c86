// Headless Chromium driven through its DevTools protocol: the system's chromium, WebGL 2 on its
// bundled software renderer, one page, console messages and exceptions collected. The browser
// keeps a desktop browser's sound rule (sound only after a gesture), and reading the page never
// counts as one: Runtime.evaluate runs without a user gesture, and keys and clicks go through the
// browser's own input as a viewer's do.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
// Debian's node-ws, wherever the node on the PATH comes from.
const WebSocket = (() => {
    try {
        return require('ws');
    } catch (error) {
        return require('/usr/share/nodejs/ws');
    }
})();

class cPage {
    constructor(socket) {
        this.socket = socket;
        this.nextId = 1;
        this.pending = new Map();
        this.console = [];
        this.exceptions = [];
        // Bytes received per address (Network.loadingFinished), and which came from the cache.
        this.network = new Map();
        this.requests = new Map();
        socket.on('message', (text) => this.receive(JSON.parse(text)));
    }

    receive(message) {
        if (message.id && this.pending.has(message.id)) {
            const { resolve, reject } = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.error) {
                reject(new Error(message.error.message));
            } else {
                resolve(message.result);
            }
        } else if (message.method === 'Runtime.consoleAPICalled') {
            const text = message.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' ');
            this.console.push({ type: message.params.type, text });
        } else if (message.method === 'Runtime.exceptionThrown') {
            const details = message.params.exceptionDetails;
            this.exceptions.push(details.exception ? details.exception.description : details.text);
        } else if (message.method === 'Network.responseReceived') {
            const { requestId, response } = message.params;
            this.requests.set(requestId, { url: response.url, status: response.status,
                cached: response.fromDiskCache || response.fromMemoryCache || response.status === 304 });
        } else if (message.method === 'Network.requestServedFromCache') {
            this.servedFromCache = this.servedFromCache || new Set();
            this.servedFromCache.add(message.params.requestId);
        } else if (message.method === 'Network.loadingFinished') {
            const request = this.requests.get(message.params.requestId);
            if (request) {
                const bytes = message.params.encodedDataLength;
                const cached = request.cached || bytes === 0 ||
                    (this.servedFromCache && this.servedFromCache.has(message.params.requestId));
                this.network.set(request.url, { ...request, cached, bytes });
            }
        } else if (message.method === 'Log.entryAdded') {
            this.console.push({ type: message.params.entry.level, text: message.params.entry.text });
        }
    }

    send(method, params = {}) {
        const id = this.nextId++;
        this.socket.send(JSON.stringify({ id, method, params }));
        return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
    }

    // The value of a page expression (awaited when it is a promise).
    async evaluate(expression) {
        const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
        if (result.exceptionDetails) {
            throw new Error('in the page: ' + (result.exceptionDetails.exception
                ? result.exceptionDetails.exception.description : result.exceptionDetails.text));
        }
        return result.result.value;
    }

    async open(url) {
        this.console = [];
        this.exceptions = [];
        this.network.clear();
        await this.send('Page.navigate', { url });
    }

    // Waits until the expression is true, polling; throws with what it saw after timeoutMs.
    async waitFor(expression, timeoutMs, what) {
        const start = Date.now();
        for (;;) {
            const value = await this.evaluate(expression).catch(() => false);
            if (value) {
                return value;
            }
            if (Date.now() - start > timeoutMs) {
                const state = await this.evaluate('window.quorvanePage ? quorvanePage.state + " " + quorvanePage.message : "no page"').catch((e) => e.message);
                throw new Error(`${what}: not within ${timeoutMs / 1000} s (page: ${state})`);
            }
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    }

    // A key pressed and released through the page's own handlers.
    async press(key, code, keyCode) {
        for (const type of ['keyDown', 'keyUp']) {
            await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
        }
    }
}

// A click at the middle of the element the selector names, as a viewer's (a user activation).
cPage.prototype.click = async function (selector) {
    const box = await this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
        await this.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
};

// The page's viewport (CSS pixels).
cPage.prototype.resize = async function (width, height) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
};

// A PNG of what the page shows now.
cPage.prototype.screenshot = async function () {
    return Buffer.from((await this.send('Page.captureScreenshot', { format: 'png' })).data, 'base64');
};

// Starts the browser; resolves to { page, close }.
async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qvr-chromium-'));
    const child = spawn(process.env.QVR_CHROMIUM || 'chromium', [
        '--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
        '--ignore-gpu-blocklist', '--autoplay-policy=document-user-activation-required', '--mute-audio',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
        '--disable-renderer-backgrounding', '--window-size=800,600', '--remote-debugging-port=0',
        '--user-data-dir=' + profile, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let log = '';
    const endpoint = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + log)), 30000);
        child.stderr.on('data', (chunk) => {
            log += chunk;
            const match = /DevTools listening on (ws:\/\/\S+)/.exec(log);
            if (match) {
                clearTimeout(timer);
                resolve(match[1]);
            }
        });
        child.on('exit', (code) => reject(new Error(`chromium exited with ${code}:\n${log}`)));
    });
    const port = new URL(endpoint).port;
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const target = targets.find((t) => t.type === 'page');
    const socket = new WebSocket(target.webSocketDebuggerUrl, { perMessageDeflate: false, maxPayload: 512 * 1024 * 1024 });
    await new Promise((resolve, reject) => { socket.on('open', resolve); socket.on('error', reject); });
    const page = new cPage(socket);
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    return {
        page,
        // Another tab brought to the front (the page's is hidden) or sent away again.
        async hide() {
            const other = await (await fetch(`http://127.0.0.1:${port}/json/new?about:blank`, { method: 'PUT' })).json();
            await (await fetch(`http://127.0.0.1:${port}/json/activate/${other.id}`)).text();
            return async () => {
                await (await fetch(`http://127.0.0.1:${port}/json/close/${other.id}`)).text();
                await (await fetch(`http://127.0.0.1:${port}/json/activate/${target.id}`)).text();
                await page.send('Page.bringToFront');
            };
        },
        async close() {
            socket.close();
            const exited = new Promise((resolve) => child.once('exit', resolve));
            process.kill(-child.pid, 'SIGKILL');
            await exited;
            fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
        },
    };
}

module.exports = { launchBrowser };
