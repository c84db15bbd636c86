// Headless Chromium driven through its DevTools protocol: the system's chromium, WebGL 2 on its
// bundled software renderer, one page, console messages and exceptions collected.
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

// Starts the browser; resolves to { page, close }.
async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qvr-chromium-'));
    const child = spawn(process.env.QVR_CHROMIUM || 'chromium', [
        '--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
        '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required', '--mute-audio',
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
    return {
        page,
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
