// The page's tests against the page as built (build-web/site), in headless Chromium and in Firefox
// ESR (with a window: it needs a display). Both keep a desktop browser's sound rule, and reading
// the page never grants it a gesture, so a show that waits for one it never asked for fails.
//   frames    the ?at= frame at each moment of the look check against the native capture tool's
//             frame of the same moment (PSNR; in Firefox at quarter size, box-averaged, since its
//             window lights differ pixel by pixel), with a review montage; in Chromium also the
//             frame on a 1920x1080 page and after a resize
//   escape    the question answered with Escape (no gesture): the show plays, the page says the
//             sound is off; a click lets it play from where the show is; a hidden tab pauses show
//             and music together; Escape ends it
//   whole     the question answered with Return (fullscreen): music at once, the canvas's size kept;
//             the whole show with the largest gap between the demo clock and the music; "Play it
//             again" downloads nothing; a click on No gives music too
//   words     no WebGL 2, a context that cannot be made, a lost context: said in a viewer's words
//   damaged   the data package missing or cut short, or a file in it: the page names it
// Usage: node pageTests.js [--browser chromium|firefox] [group...]   (without arguments: every
// group in Chromium, then frames, escape, whole and damaged in Firefox)
// Environment: QVR_ROOT (the source tree), QVR_WEB_PSNR_MIN (the frames' threshold, dB).
'use strict';
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser } = require('../../web/tools/browser.js');
const { launchFirefox } = require('../../web/tools/firefox.js');
const { serve } = require('../../web/tools/serve.js');

const root = process.env.QVR_ROOT || path.resolve(__dirname, '../..');
const site = path.join(root, 'build-web/site');
const work = path.join(root, 'build-web/tests');
// The PSNR a frame of the page must reach against the native one: 30 dB (measured with Chromium's
// software renderer against llvmpipe: 36.9 dB and more; the title city's blocks spin by an integer
// hash and read their glyphs from exact coordinates, so at 180000 ms too: 39.4 dB). Firefox's
// frame at 180000 ms, where the blocks have flown far apart, measures 24.7 dB at quarter size:
// there its floor is that less 2 dB.
const psnrMin = Number(process.env.QVR_WEB_PSNR_MIN || 30);
const psnrFloors = {
    firefox: { 180000: 22 },
};
const nativeFramesMade = new Set();
const failures = [];
let browserName = 'chromium';

function check(condition, what) {
    console.log(`${condition ? 'ok  ' : 'FAIL'} [${browserName}] ${what}`);
    if (!condition) {
        failures.push(`[${browserName}] ${what}`);
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function listen(dir) {
    return new Promise((resolve) => {
        const server = serve(dir, 0, () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
    });
}

function moments() {
    return fs.readFileSync(path.join(root, 'tests/look/moments.txt'), 'utf8').split('\n')
        .filter((line) => /^\d/.test(line)).map((line) => Number(line.split(/\s+/)[0]));
}

function ffmpeg(args) {
    return execFileSync('ffmpeg', ['-hide_banner', '-nostdin', '-y', ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// PSNR of two pictures over their RGB channels, from ffmpeg's report on standard error; with
// size, both box-averaged to it first; with crop (x:y:w:h), the second picture cut to it first.
function psnr(a, b, size = null, crop = null) {
    const scale = size ? `,scale=${size}:flags=area` : '';
    const cut = crop ? `crop=${crop},scale=800:600:flags=area,` : '';
    const run = spawnSync('ffmpeg', ['-hide_banner', '-nostdin', '-i', a, '-i', b, '-lavfi',
        `[0]format=rgb24${scale}[x];[1]${cut}format=rgb24${scale}[y];[x][y]psnr`, '-f', 'null', '-'], { encoding: 'utf8' });
    const match = /average:(\S+)/.exec(run.stderr);
    return match ? (match[1] === 'inf' ? Infinity : Number(match[1])) : NaN;
}

async function frames(page, url) {
    const dir = path.join(work, 'frames');
    const firefox = browserName === 'firefox';
    const webDir = path.join(dir, browserName);
    fs.mkdirSync(path.join(dir, 'native'), { recursive: true });
    fs.mkdirSync(webDir, { recursive: true });
    const rows = [];
    for (const ms of moments()) {
        const native = path.join(dir, 'native', `${ms}.png`);
        const web = path.join(webDir, `${ms}.png`);
        // Made anew by each run (the second browser reuses them): frames left by an earlier build
        // would compare the page with a program that is no longer there.
        if (!nativeFramesMade.has(ms)) {
            nativeFramesMade.add(ms);
            execFileSync(path.join(root, 'build/bin/quorvane-capture'), ['--run-dir', path.join(root, 'build/run'),
                '--at', String(ms), '-o', native], { stdio: ['ignore', 'ignore', 'inherit'] });
        }
        const start = Date.now();
        await page.open(`${url}?at=${ms}`);
        await page.waitFor('quorvanePage.state === "captured" || quorvanePage.state === "failed"', 300000, `the frame at ${ms} ms`);
        const state = await page.evaluate('quorvanePage.state');
        if (state !== 'captured') {
            check(false, `the page drew the frame at ${ms} ms (${await page.evaluate('quorvanePage.message')})`);
            continue;
        }
        fs.writeFileSync(web, Buffer.from(await page.evaluate('quorvanePage.framePng()'), 'base64'));
        rows.push({ ms, db: psnr(native, web, firefox ? '200:150' : null), seconds: (Date.now() - start) / 1000, native, web,
            exceptions: page.exceptions.length });
    }
    console.log(`moment (ms)   PSNR ${browserName} vs native${firefox ? ', quarter size' : ''} (dB)   page time (s)`);
    for (const row of rows) {
        console.log(`${String(row.ms).padStart(11)}   ${row.db.toFixed(2).padStart(23)}   ${row.seconds.toFixed(1).padStart(13)}`);
    }
    const worst = [...rows].sort((a, b) => a.db - b.db).slice(0, 3);
    console.log('worst: ' + worst.map((row) => `${row.ms} ms ${row.db.toFixed(2)} dB`).join(', '));
    // The review: native | web | difference (times 4), a row per moment, at half size.
    const inputs = [];
    const filters = [];
    rows.forEach((row, i) => {
        inputs.push('-i', row.native, '-i', row.web);
        filters.push(`[${2 * i}]format=gbrp,split[n${i}][m${i}];[${2 * i + 1}]format=gbrp,split[w${i}][v${i}];` +
            `[m${i}][v${i}]blend=all_mode=difference,lutrgb=r=val*4:g=val*4:b=val*4[d${i}];` +
            `[n${i}][w${i}][d${i}]hstack=3,scale=1200:300[r${i}]`);
    });
    const rowsOut = rows.map((_, i) => `[r${i}]`).join('');
    ffmpeg([...inputs, '-filter_complex', `${filters.join(';')};${rowsOut}vstack=${rows.length},format=rgb24`,
        path.join(root, `build-web/review-${browserName}.png`)]);
    console.log(`review: build-web/review-${browserName}.png (native | ${browserName} | difference x4)`);
    for (const row of rows) {
        const floor = Math.min(psnrMin, (psnrFloors[browserName] || {})[row.ms] || psnrMin);
        check(row.db >= floor, `the frame at ${row.ms} ms matches the native one (${row.db.toFixed(2)} dB >= ${floor})`);
    }
    check(rows.every((row) => row.exceptions === 0), 'no JavaScript exception while drawing the frames');
    // What the renderer leaves out of draws on a software rasteriser changes no pixel.
    const renderer = await page.evaluate(`(() => { const gl = document.createElement('canvas').getContext('webgl2');
        const info = gl && gl.getExtension('WEBGL_debug_renderer_info'); return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown'; })()`);
    const differing = [];
    for (const row of rows) {
        await page.open(`${url}?at=${row.ms}&culling=off`);
        await page.waitFor('quorvanePage.state === "captured" || quorvanePage.state === "failed"', 300000, `the frame at ${row.ms} ms without culling`);
        const whole = Buffer.from(await page.evaluate('quorvanePage.framePng()'), 'base64');
        if (!whole.equals(fs.readFileSync(row.web))) {
            differing.push(row.ms);
        }
    }
    console.log(`renderer: ${renderer}; frames that differ with culling off: ${differing.length ? differing.join(', ') : 'none'}`);
    check(differing.length === 0, 'every frame is byte-identical with culling off (QVR_CULLING=off)');
    if (!firefox) {
        await framesOnOtherSizes(page, url, path.join(dir, 'native', `${moments()[0]}.png`));
    }
}

// A frame on a 1920x1080 page and after the window shrinks: the canvas keeps its 800x600, shown as
// large as fits with its shape kept, and what it shows is the frame.
async function framesOnOtherSizes(page, url, native) {
    const ms = path.basename(native, '.png');
    for (const [width, height] of [[1920, 1080], [1000, 700]]) {
        await page.resize(1920, 1080);
        await page.open(`${url}?at=${ms}`);
        await page.waitFor('quorvanePage.state === "captured"', 300000, `the frame at ${ms} ms`);
        await page.resize(width, height);
        await sleep(500);
        const shot = path.join(work, `frame-${width}x${height}.png`);
        fs.writeFileSync(shot, await page.screenshot());
        const box = await page.evaluate(`JSON.stringify((() => { const c = document.getElementById('canvas');
            const r = c.getBoundingClientRect(); return { w: c.width, h: c.height, x: r.x, y: r.y, cw: r.width, ch: r.height }; })())`);
        const b = JSON.parse(box);
        const db = psnr(native, shot, null, `${Math.round(b.cw)}:${Math.round(b.ch)}:${Math.round(b.x)}:${Math.round(b.y)}`);
        console.log(`page ${width}x${height}: canvas ${b.w}x${b.h} shown at ${b.x},${b.y} ${b.cw}x${b.ch}; ${db.toFixed(2)} dB against the native frame`);
        check(b.w === 800 && b.h === 600 && Math.abs(b.ch - height) < 1 && Math.abs(b.cw - height * 4 / 3) < 1,
            `on a ${width}x${height} page the canvas stays 800x600, shown ${Math.round(height * 4 / 3)}x${height}`);
        check(db >= 25, `on a ${width}x${height} page the canvas shows the frame (${db.toFixed(2)} dB >= 25)`);
    }
    await page.resize(800, 600);
}

function glErrors(page) {
    return page.console.filter((entry) => /WebGL|GL_INVALID|GL error|glError/i.test(entry.text));
}

async function state(page) {
    return page.evaluate('({ state: quorvanePage.state, status: quorvanePage.exitStatus, frames: quorvanePage.frames(), ' +
        'audio: quorvanePage.audio(), clock: quorvanePage.clock(), note: quorvanePage.soundNote(), ' +
        'hidden: document.hidden, message: quorvanePage.message })');
}
const show = (s) => `frames ${s.frames}, demo ${s.clock.demo.toFixed(2)} s, music ${s.clock.music.toFixed(2)} s` +
    `${s.clock.leading ? ' (leading)' : ''}, audio ${s.audio.context}${s.note ? `, note "${s.note}"` : ''}`;
// Whether the browser gives the page sound once it may (Firefox needs the sound server its
// launcher starts).
let soundDevice = true;
const hasSound = () => soundDevice;

async function toQuestion(page, url) {
    await page.open(url);
    await page.waitFor('quorvanePage.state === "question"', 120000, 'the question');
}

async function endWithEscape(page) {
    await page.press('Escape', 'Escape', 27);
    await page.waitFor('quorvanePage.state !== "running"', 30000, 'the end after Escape');
    const end = await state(page);
    check(end.state === 'ended' && end.status === 0, 'Escape ends the show (status 0) and the page offers to play it again');
}

// Escape, which is no gesture: the show plays, the page says the sound is off; a click lets the
// music play from where the show is; a hidden tab pauses both together.
async function escape(page, url, browser) {
    await toQuestion(page, url);
    check(await page.evaluate('document.getElementById("question").textContent.includes("Do you want to fullscreen?")'),
        'the page asks "Do you want to fullscreen?"');
    await page.press('Escape', 'Escape', 27);
    await page.waitFor('quorvanePage.frames() > 0', 120000, 'the first frame');
    const first = await state(page);
    await sleep(5000);
    const silent = await state(page);
    console.log(`Escape: ${show(first)}; 5 s later: ${show(silent)}`);
    check(silent.state === 'running' && silent.frames - first.frames >= 10, `the show plays after Escape (${silent.frames - first.frames} frames in 5 s)`);
    check(silent.audio.context !== 'running' && silent.note === 'Sound is off: click or press a key',
        'without a gesture the sound is held and the page says so');
    check(silent.clock.demo - first.clock.demo > 3, 'the demo clock runs on frame times meanwhile');
    await page.click('#canvas');
    await sleep(3000);
    const clicked = await state(page);
    console.log(`after a click: ${show(clicked)}`);
    if (hasSound()) {
        check(clicked.audio.context === 'running' && clicked.audio.playing && clicked.clock.leading && clicked.note === '',
            'a click lets the music play and the note goes');
        check(clicked.clock.music > silent.clock.demo && Math.abs(clicked.clock.music - clicked.clock.demo) < 0.034,
            `the music plays from where the show is (demo ${clicked.clock.demo.toFixed(3)} s, music ${clicked.clock.music.toFixed(3)} s)`);
        if (browser.hide) {
            const back = await browser.hide();
            await sleep(4000);
            const hidden = await state(page);
            await back();
            await sleep(3000);
            const shown = await state(page);
            console.log(`hidden 4 s: ${show(hidden)}, hidden ${hidden.hidden}; shown again 3 s: ${show(shown)}`);
            check(hidden.hidden && hidden.clock.demo - clicked.clock.demo < 1.5 && hidden.clock.music - clicked.clock.music < 1.5,
                'in a hidden tab show and music pause together');
            check(!shown.hidden && shown.clock.demo - hidden.clock.demo > 1.5 && shown.audio.context === 'running' &&
                Math.abs(shown.clock.music - shown.clock.demo) < 0.034, 'shown again, they go on together');
        }
    } else {
        check(clicked.note === 'Sound is off: this browser plays none for the page',
            'without a sound device the page says the browser plays no sound');
    }
    check(page.exceptions.length === 0, `no JavaScript exception (${page.exceptions.join('; ')})`);
    const errors = glErrors(page);
    check(errors.length === 0, `no GL error in the console (${errors.map((e) => e.text).slice(0, 3).join('; ')})`);
    await endWithEscape(page);
}

// Return (Yes, fullscreen, a gesture): music from the start, the whole show with its clocks in
// step, the canvas's size kept, and "Play it again" from the browser's cache. Then No by a click.
async function whole(page, url) {
    await page.resize(1920, 1080);
    await toQuestion(page, url);
    await page.press('Enter', 'Enter', 13);
    await page.waitFor('quorvanePage.frames() > 2', 120000, 'the first frames');
    if (hasSound()) {
        // A browser starts its audio context a moment after it is made; the music leads from the
        // frame after that.
        await page.waitFor('quorvanePage.clock().leading', 10000, 'the sound after Return').catch(() => {});
    }
    const first = await state(page);
    console.log(`Return: ${show(first)}`);
    if (hasSound()) {
        check(first.audio.context === 'running' && first.clock.leading && first.note === '', 'after Return the music plays at once');
    }
    const started = Date.now();
    let samples = 0;
    let sizes = true;
    const misfits = [];
    let last = first;
    while (Date.now() - started < 240000) {
        const now = await state(page).catch(() => null);
        if (!now || now.state !== 'running') {
            break;
        }
        last = now;
        samples++;
        // 800x600 drawn; shown 4:3 as large as fits (in fullscreen the element fills the screen
        // and its picture is fitted inside it).
        const canvas = JSON.parse(await page.evaluate(`(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
            const fitted = document.fullscreenElement === c || (Math.abs(Math.min(innerWidth, innerHeight * 4 / 3) - r.width) < 1 &&
                Math.abs(r.width * 3 / 4 - r.height) < 1);
            return JSON.stringify({ ok: c.width === 800 && c.height === 600 && fitted,
                seen: c.width + 'x' + c.height + ' shown ' + r.width.toFixed(1) + 'x' + r.height.toFixed(1) + ' in ' + innerWidth + 'x' + innerHeight +
                    (document.fullscreenElement === c ? ', fullscreen' : '') }); })()`));
        sizes = sizes && canvas.ok;
        if (!canvas.ok) {
            misfits.push(`sample ${samples}: ${canvas.seen}`);
        }
        if (samples === 30) {
            // The new size reaches the page's layout some time after the browser is told; the
            // samples are of a settled page.
            await page.resize(1000, 700);
            await page.waitFor('innerWidth === 1000 && innerHeight === 700', 10000, 'the window at 1000x700')
                .catch(() => misfits.push('the window did not reach 1000x700 within 10 s'));
        }
        await sleep(1000);
    }
    const end = await state(page);
    const seconds = (Date.now() - started) / 1000;
    console.log(`the whole show: ${seconds.toFixed(1)} s; at its last frame ${show(last)}; ` +
        `largest gap between the demo clock and the music at a frame: ${(last.clock.largestGap * 1000).toFixed(1)} ms`);
    // Music the output asked for but the page's busy thread did not feed in time plays as silence
    // and leaves the music's position behind the audio context's clock.
    console.log(`from the first frame to the last sampled: the audio context's clock ${(last.audio.seconds - first.audio.seconds).toFixed(1)} s, ` +
        `the music ${(last.clock.music - first.clock.music).toFixed(1)} s`);
    check(end.state === 'ended' && end.status === 0, 'the show plays to its end (status 0)');
    if (hasSound()) {
        check(last.clock.leading && last.clock.largestGap <= 0.033, `the music and the demo clock agree within 33 ms at every frame (${(last.clock.largestGap * 1000).toFixed(1)} ms)`);
        check(last.clock.music > 170, `the music was played through (${last.clock.music.toFixed(1)} s at the last frame sampled)`);
    }
    if (misfits.length) {
        console.log(`the canvas did not fit at: ${misfits.join('; ')}`);
    }
    check(samples > 30 && sizes !== false, 'the canvas stays 800x600 in fullscreen on 1920x1080 and on a resized window');
    check(page.exceptions.length === 0, `no JavaScript exception (${page.exceptions.join('; ')})`);
    if (page.network) {
        page.network.clear();
        await page.click('#again');
        await page.waitFor('quorvanePage.state === "question"', 120000, 'the question again');
        const fetched = [...page.network.values()].filter((r) => /quorvane\.(data|js|wasm)/.test(r.url));
        const bytes = [...page.network.values()].reduce((sum, r) => sum + (r.cached ? 0 : r.bytes), 0);
        console.log(`"Play it again": ${fetched.map((r) => `${path.basename(new URL(r.url).pathname)} ${r.cached ? 'from the cache' : r.bytes + ' bytes'}`).join(', ')}; ${bytes} bytes downloaded in all`);
        check(fetched.length === 3 && fetched.every((r) => r.cached || r.bytes === 0) && bytes < 20000,
            '"Play it again" downloads nothing of the program or its data');
    } else {
        await toQuestion(page, url);
    }
    await page.resize(800, 600);
    await page.click('#no');
    await page.waitFor('quorvanePage.frames() > 2', 120000, 'the first frames after No');
    await sleep(2000);
    const no = await state(page);
    console.log(`No, clicked: ${show(no)}`);
    if (hasSound()) {
        check(no.audio.context === 'running' && no.clock.leading && no.note === '', 'a click on No gives music too');
    } else {
        check(no.state === 'running' && no.frames > 10 && no.note === 'Sound is off: this browser plays none for the page',
            'a click on No starts the show, and the page says the browser plays no sound');
    }
    await endWithEscape(page);
}

// What a viewer reads when the browser cannot draw the show.
async function words(page, url) {
    const cases = [
        ['no WebGL 2', 'HTMLCanvasElement.prototype.getContext = ((get) => function (kind, ...rest) { return kind === "webgl2" ? null : get.call(this, kind, ...rest); })(HTMLCanvasElement.prototype.getContext);'],
        ['a context that cannot be made', 'HTMLCanvasElement.prototype.getContext = ((get) => function (kind, ...rest) { return kind === "webgl2" && this.id === "canvas" ? null : get.call(this, kind, ...rest); })(HTMLCanvasElement.prototype.getContext);'],
    ];
    for (const [what, script] of cases) {
        const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
        await page.open(url);
        if (what !== 'no WebGL 2') {
            await page.waitFor('quorvanePage.state === "question"', 120000, 'the question');
            await page.press('Escape', 'Escape', 27);
        }
        await page.waitFor('quorvanePage.state === "failed"', 120000, `the page with ${what}`);
        const s = await state(page);
        console.log(`${what}: ${s.message}`);
        check(/^This browser cannot show Quorvane: Quorvane draws with WebGL 2/.test(s.message) && /hardware acceleration/.test(s.message) &&
            /another browser/.test(s.message), `${what}: the page says so in a viewer's words`);
        check(page.exceptions.length === 0, `${what}: no exception left uncaught`);
        await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    }
    await toQuestion(page, url);
    await page.press('Escape', 'Escape', 27);
    await page.waitFor('quorvanePage.frames() > 2', 120000, 'the first frames');
    await page.evaluate('document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context").loseContext(), true');
    await page.waitFor('quorvanePage.state === "lost"', 30000, 'the page after its context was lost');
    await sleep(1000);
    const lost = await state(page);
    const again = await page.evaluate('!document.getElementById("message").hidden && !document.getElementById("message-buttons").hidden');
    console.log(`a lost context: ${lost.message} (status ${lost.status})`);
    check(/^The picture was lost: /.test(lost.message) && again && lost.status === 0, 'a lost context: the page says so, the show ends and the page offers to play it again');
    check(page.exceptions.length === 0, `a lost context: no exception left uncaught (${page.exceptions.join('; ')})`);
}

async function damaged(page, url) {
    for (const [what, damage, expected] of [
        ['missing', (file) => fs.rmSync(file), /quorvane\.data is missing/],
        ['cut short', (file) => fs.truncateSync(file, Math.floor(fs.statSync(file).size / 2)), /quorvane\.data is cut short/],
    ]) {
        const copy = path.join(work, 'damaged');
        fs.rmSync(copy, { recursive: true, force: true });
        fs.mkdirSync(copy, { recursive: true });
        for (const name of fs.readdirSync(site)) {
            fs.copyFileSync(path.join(site, name), path.join(copy, name));
        }
        damage(path.join(copy, 'quorvane.data'));
        const { server, url } = await listen(copy);
        await page.open(url);
        await page.waitFor('quorvanePage.state === "failed"', 60000, `the page with its data ${what}`);
        const message = await page.evaluate('quorvanePage.message');
        const shown = await page.evaluate('!document.getElementById("message").hidden');
        console.log(`data ${what}: ${message}`);
        check(expected.test(message) && shown, `data package ${what}: the page names it`);
        check(page.exceptions.length === 0, `data package ${what}: no exception left uncaught`);
        server.close();
    }
    // A file inside the package missing or cut short: the program's own fatal error, in the page.
    for (const [what, damage, expected] of [
        ['missing', 'Module.FS.unlink("/Assets/wplane.QVS")', /Crash: .*Assets\/wplane\.QVS/],
        ['cut short', 'Module.FS.writeFile("/Assets/wplane.QVS", Module.FS.readFile("/Assets/wplane.QVS").subarray(0, 100))',
            /Crash: .*Assets\/wplane\.QVS/],
    ]) {
        if (browserName === 'firefox') {
            continue;  // the page's own check is the one in both; the program's, once is enough
        }
        await page.open(url);
        await page.waitFor('quorvanePage.state === "question"', 120000, 'the question');
        await page.evaluate(`${damage}; true`);
        await page.press('Escape', 'Escape', 27);
        await page.waitFor('quorvanePage.state === "failed"', 60000, `the show with a mesh ${what}`);
        const result = JSON.parse(await page.evaluate('JSON.stringify({ message: quorvanePage.message, status: quorvanePage.exitStatus, shown: !document.getElementById("message").hidden })'));
        console.log(`mesh ${what}: ${result.message} (status ${result.status})`);
        check(expected.test(result.message) && result.message.startsWith('Guru Meditation!') && result.shown && result.status === 1,
            `a mesh ${what}: the fatal error's message in the page, status 1`);
        check(page.exceptions.length === 0, `a mesh ${what}: no exception left uncaught`);
    }
}

(async () => {
    const args = process.argv.slice(2);
    let only = null;
    if (args[0] === '--browser') {
        only = args[1];
        args.splice(0, 2);
    }
    const runs = { frames, escape, whole, words, damaged };
    for (const name of args) {
        if (!runs[name]) {
            console.error(`pageTests: unknown test ${name} (${Object.keys(runs).join(', ')})`);
            process.exit(2);
        }
    }
    const plan = [
        ['chromium', launchBrowser, Object.keys(runs)],
        // Firefox: no ?at= screenshots on other sizes and no injected scripts over its protocol
        // here; those are the page's own, checked in Chromium.
        ['firefox', launchFirefox, ['frames', 'escape', 'whole', 'damaged']],
    ].filter(([name]) => !only || name === only);
    fs.mkdirSync(work, { recursive: true });
    const { server, url } = await listen(site);
    for (const [name, launch, groups] of plan) {
        browserName = name;
        let browser = null;
        try {
            browser = await launch();
            soundDevice = browser.sound !== false;
            console.log(`== ${name}${soundDevice ? '' : ' (no sound device: the page plays silently)'}`);
            for (const group of groups.filter((g) => !args.length || args.includes(g))) {
                console.log(`== page in ${name}: ${group}`);
                await runs[group](browser.page, url, browser);
            }
        } catch (error) {
            failures.push(`[${name}] ${error.message}`);
            console.log(`FAIL [${name}] ${error.message}`);
        } finally {
            if (browser) {
                await browser.close();
            }
        }
    }
    server.close();
    if (failures.length) {
        console.log(`${failures.length} page check(s) failed`);
        process.exit(1);
    }
    console.log('All page checks passed');
    process.exit(0);
})();
