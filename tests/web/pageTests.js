// The page's tests in headless Chromium, against the page as built (build-web/site):
//   frames   the ?at= frame at each moment of the look check against the native capture tool's
//            frame of the same moment (PSNR), with a review montage
//   plays    the question answered with Escape, 10 s of the show (frames, music, no exception and
//            no GL error), Escape ends it
//   damaged  the data package missing or cut short, or a file in it: the page names it
// Usage: node pageTests.js [frames] [plays] [damaged]   (all without arguments)
// Environment: QVR_ROOT (the source tree), QVR_WEB_PSNR_MIN (the frames' threshold, dB).
'use strict';
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser } = require('../../web/tools/browser.js');
const { serve } = require('../../web/tools/serve.js');

const root = process.env.QVR_ROOT || path.resolve(__dirname, '../..');
const site = path.join(root, 'build-web/site');
const work = path.join(root, 'build-web/tests');
// The PSNR a frame of the page must reach against the native one: 30 dB (measured with Chromium's
// software renderer against llvmpipe: 36.9 dB and more), except where the picture hangs on
// arithmetic that GPUs round differently. At 180000 ms each block of the title city flies apart by
// a spin hashed from the sine of an argument near 135000 radians, which no two GPUs compute
// alike: there the floor is what was measured (23.7 dB) less 2 dB. With that spin held constant
// the same frame reaches 39.5 dB.
const psnrMin = Number(process.env.QVR_WEB_PSNR_MIN || 30);
const psnrFloors = {
    180000: 21,
};
const failures = [];

function check(condition, what) {
    console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
    if (!condition) {
        failures.push(what);
    }
}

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

// PSNR of two pictures over their RGB channels, from ffmpeg's report on standard error.
function psnr(a, b) {
    const run = spawnSync('ffmpeg', ['-hide_banner', '-nostdin', '-i', a, '-i', b, '-lavfi',
        '[0]format=rgb24[x];[1]format=rgb24[y];[x][y]psnr', '-f', 'null', '-'], { encoding: 'utf8' });
    const match = /average:(\S+)/.exec(run.stderr);
    return match ? (match[1] === 'inf' ? Infinity : Number(match[1])) : NaN;
}

async function frames(page, url) {
    const dir = path.join(work, 'frames');
    fs.mkdirSync(path.join(dir, 'native'), { recursive: true });
    fs.mkdirSync(path.join(dir, 'web'), { recursive: true });
    const rows = [];
    for (const ms of moments()) {
        const native = path.join(dir, 'native', `${ms}.png`);
        const web = path.join(dir, 'web', `${ms}.png`);
        execFileSync(path.join(root, 'build/bin/quorvane-capture'), ['--run-dir', path.join(root, 'build/run'),
            '--at', String(ms), '-o', native], { stdio: ['ignore', 'ignore', 'inherit'] });
        const start = Date.now();
        await page.open(`${url}?at=${ms}`);
        await page.waitFor('quorvanePage.state === "captured" || quorvanePage.state === "failed"', 300000, `the frame at ${ms} ms`);
        const state = await page.evaluate('quorvanePage.state');
        if (state !== 'captured') {
            check(false, `the page drew the frame at ${ms} ms (${await page.evaluate('quorvanePage.message')})`);
            continue;
        }
        fs.writeFileSync(web, Buffer.from(await page.evaluate('quorvanePage.framePng()'), 'base64'));
        rows.push({ ms, db: psnr(native, web), seconds: (Date.now() - start) / 1000, native, web,
            exceptions: page.exceptions.length });
    }
    console.log('moment (ms)   PSNR web vs native (dB)   page time (s)');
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
        path.join(root, 'build-web/review.png')]);
    console.log('review: build-web/review.png (native | web | difference x4)');
    for (const row of rows) {
        const floor = Math.min(psnrMin, psnrFloors[row.ms] || psnrMin);
        check(row.db >= floor, `the frame at ${row.ms} ms matches the native one (${row.db.toFixed(2)} dB >= ${floor})`);
    }
    check(rows.every((row) => row.exceptions === 0), 'no JavaScript exception while drawing the frames');
}

function glErrors(page) {
    return page.console.filter((entry) => /WebGL|GL_INVALID|GL error|glError/i.test(entry.text));
}

async function plays(page, url) {
    await page.open(url);
    await page.waitFor('quorvanePage.state === "question"', 120000, 'the question');
    check(await page.evaluate('document.getElementById("question").textContent.includes("Do you want to fullscreen?")'),
        'the page asks "Do you want to fullscreen?"');
    await page.press('Escape', 'Escape', 27);
    await page.waitFor('quorvanePage.frames() > 0', 120000, 'the first frame');
    const first = await page.evaluate('JSON.stringify({ frames: quorvanePage.frames(), audio: quorvanePage.audio() })');
    await new Promise((resolve) => setTimeout(resolve, 10000));
    const later = await page.evaluate('JSON.stringify({ frames: quorvanePage.frames(), audio: quorvanePage.audio(), state: quorvanePage.state })');
    const a = JSON.parse(first);
    const b = JSON.parse(later);
    console.log(`after the answer: ${first}; 10 s later: ${later}`);
    check(b.state === 'running', 'the show is running 10 s after the answer');
    check(b.frames - a.frames >= 10, `frames are drawn (${b.frames - a.frames} in 10 s)`);
    check(b.audio.playing && b.audio.context === 'running', 'the music plays');
    check(b.audio.seconds - a.audio.seconds > 5, `the audio clock advances (${(b.audio.seconds - a.audio.seconds).toFixed(1)} s in 10 s)`);
    check(page.exceptions.length === 0, `no JavaScript exception (${page.exceptions.join('; ')})`);
    const errors = glErrors(page);
    check(errors.length === 0, `no GL error in the console (${errors.map((e) => e.text).slice(0, 3).join('; ')})`);
    await page.press('Escape', 'Escape', 27);
    await page.waitFor('quorvanePage.state !== "running"', 30000, 'the end after Escape');
    const end = await page.evaluate('JSON.stringify({ state: quorvanePage.state, status: quorvanePage.exitStatus, audio: quorvanePage.audio() })');
    console.log(`after Escape: ${end}`);
    const ended = JSON.parse(end);
    check(ended.state === 'ended' && ended.status === 0, 'Escape ends the show (status 0) and the page offers to play it again');
    check(page.exceptions.length === 0, 'no JavaScript exception at the end');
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
    const chosen = process.argv.slice(2);
    const runs = { frames, plays, damaged };
    for (const name of chosen) {
        if (!runs[name]) {
            console.error(`pageTests: unknown test ${name} (frames, plays, damaged)`);
            process.exit(2);
        }
    }
    fs.mkdirSync(work, { recursive: true });
    const { server, url } = await listen(site);
    const browser = await launchBrowser();
    try {
        for (const name of chosen.length ? chosen : Object.keys(runs)) {
            console.log(`== page: ${name}`);
            await runs[name](browser.page, url);
        }
    } catch (error) {
        failures.push(error.message);
        console.log(`FAIL ${error.message}`);
    } finally {
        await browser.close();
        server.close();
    }
    if (failures.length) {
        console.log(`${failures.length} page check(s) failed`);
        process.exit(1);
    }
    console.log('All page checks passed');
    process.exit(0);
})();
