// Firefox ESR (Debian's firefox-esr) driven over WebDriver BiDi, its own remote protocol, with
// Debian's node-ws: nothing is downloaded. It runs with a window (headless it offers no WebGL 2),
// so it needs a display (the suite's Xvfb), and plays into a sound server of its own where
// pulseaudio is installed. The page object answers as the Chromium one does
// (open, evaluate, waitFor, press, click, console, exceptions); scripts run without a user
// activation, and keys and clicks go through the browser's input as a viewer's do.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const WebSocket = (() => {
    try {
        return require('ws');
    } catch (error) {
        return require('/usr/share/nodejs/ws');
    }
})();

// WebDriver's codes for the keys the tests press.
const kKeys = { Escape: '\uE00C', Enter: '\uE007', ' ': ' ' };

class cBidiPage {
    constructor(socket) {
        this.socket = socket;
        this.nextId = 1;
        this.pending = new Map();
        this.console = [];
        this.exceptions = [];
        this.context = null;
        // Bytes received per address, and which came from the cache (network.responseCompleted).
        this.network = new Map();
        socket.on('message', (text) => this.receive(JSON.parse(text)));
    }

    receive(message) {
        if (message.id && this.pending.has(message.id)) {
            const { resolve, reject } = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.type === 'error' || message.error) {
                reject(new Error(`${message.error}: ${message.message}`));
            } else {
                resolve(message.result);
            }
        } else if (message.method === 'network.responseCompleted') {
            const { response } = message.params;
            this.network.set(response.url, { url: response.url, status: response.status,
                cached: response.fromCache || response.status === 304, bytes: response.bytesReceived || 0 });
        } else if (message.method === 'log.entryAdded') {
            const entry = message.params;
            if (entry.type === 'javascript' && entry.level === 'error') {
                this.exceptions.push(entry.text);
            } else {
                this.console.push({ type: entry.level, text: entry.text });
            }
        }
    }

    send(method, params = {}) {
        const id = this.nextId++;
        this.socket.send(JSON.stringify({ id, method, params }));
        return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
    }

    // The value of a page expression (awaited when it is a promise), passed as JSON.
    async evaluate(expression) {
        const result = await this.send('script.evaluate', {
            expression: `(async () => { const value = await (${expression}); return value === undefined ? undefined : JSON.stringify(value); })()`,
            target: { context: this.context }, awaitPromise: true, resultOwnership: 'none', userActivation: false,
        });
        if (result.type === 'exception') {
            throw new Error('in the page: ' + result.exceptionDetails.text);
        }
        return result.result.type === 'string' ? JSON.parse(result.result.value) : undefined;
    }

    async open(url) {
        this.console = [];
        this.exceptions = [];
        this.network.clear();
        await this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
    }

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

    async press(key) {
        const value = kKeys[key] || key;
        await this.send('input.performActions', { context: this.context, actions: [{ type: 'key', id: 'keyboard',
            actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }] });
    }

    // The page's viewport (CSS pixels).
    async resize(width, height) {
        await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height } });
    }

    async click(selector) {
        const box = await this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
            return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) }; })()`);
        await this.send('input.performActions', { context: this.context, actions: [{ type: 'pointer', id: 'mouse',
            parameters: { pointerType: 'mouse' }, actions: [{ type: 'pointerMove', x: box.x, y: box.y },
                { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
    }
}

// Preferences of the test profile: no first-run pages, no updates, no network of its own.
const kPreferences = {
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'browser.aboutwelcome.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
};

// A sound server of the test's own for the browser to play into: PulseAudio with a null sink on a
// private socket (Firefox plays nothing without a sound device). Null without pulseaudio.
async function startSoundServer(dir) {
    const socket = path.join(dir, 'native');
    let child;
    try {
        child = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
            '--use-pid-file=no', '-L', 'module-null-sink sink_name=quorvane',
            '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
        { stdio: 'ignore', detached: true, env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir } });
    } catch (error) {
        return null;
    }
    const started = await new Promise((resolve) => {
        child.once('error', () => resolve(false));
        const start = Date.now();
        const poll = setInterval(() => {
            if (fs.existsSync(socket) || Date.now() - start > 10000) {
                clearInterval(poll);
                resolve(fs.existsSync(socket));
            }
        }, 100);
    });
    if (!started) {
        try {
            process.kill(-child.pid, 'SIGKILL');
        } catch (error) {
            // never started
        }
        return null;
    }
    return { server: `unix:${socket}`, stop: () => process.kill(-child.pid, 'SIGKILL') };
}

// Starts the browser; resolves to { page, close, sound } (sound: whether it has a sound device).
async function launchFirefox() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qvr-firefox-'));
    fs.writeFileSync(path.join(profile, 'user.js'), Object.entries(kPreferences)
        .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    const sound = await startSoundServer(profile);
    const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' };
    if (sound) {
        env.PULSE_SERVER = sound.server;
    }
    const child = spawn(process.env.QVR_FIREFOX || 'firefox-esr', ['--remote-debugging-port=0', '--no-remote',
        '--profile', profile, '--width=1024', '--height=768', 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env });
    let log = '';
    const endpoint = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('firefox did not start:\n' + log)), 60000);
        child.stderr.on('data', (chunk) => {
            log += chunk;
            const match = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(log);
            if (match) {
                clearTimeout(timer);
                resolve(match[1]);
            }
        });
        child.on('exit', (code) => reject(new Error(`firefox exited with ${code}:\n${log}`)));
    });
    const socket = new WebSocket(endpoint.replace(/\/$/, '') + '/session', { perMessageDeflate: false, maxPayload: 512 * 1024 * 1024 });
    await new Promise((resolve, reject) => { socket.on('open', resolve); socket.on('error', reject); });
    const page = new cBidiPage(socket);
    await page.send('session.new', { capabilities: {} });
    const tree = await page.send('browsingContext.getTree', {});
    page.context = tree.contexts[0].context;
    await page.send('session.subscribe', { events: ['log.entryAdded', 'network.responseCompleted'] });
    return {
        page,
        sound: !!sound,
        // Another tab brought to the front (the page's is hidden) or closed again.
        async hide() {
            const { context } = await page.send('browsingContext.create', { type: 'tab' });
            await page.send('browsingContext.activate', { context });
            return async () => {
                await page.send('browsingContext.close', { context });
                await page.send('browsingContext.activate', { context: page.context });
            };
        },
        async close() {
            await page.send('browser.close').catch(() => {});
            if (sound) {
                sound.stop();
            }
            socket.close();
            const exited = new Promise((resolve) => child.once('exit', resolve));
            const timer = setTimeout(() => process.kill(-child.pid, 'SIGKILL'), 10000);
            await exited;
            clearTimeout(timer);
            fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
        },
    };
}

module.exports = { launchFirefox };
