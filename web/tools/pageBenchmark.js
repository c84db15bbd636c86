// The capture tool's benchmark run in the page, in headless Chromium or in Firefox ESR (which needs
// a display): prints the page's per-segment table (what ?benchmark shows). Arguments as the
// tool's: --from MS, --to MS, --fps N.
//   node web/tools/pageBenchmark.js [--browser chromium|firefox] [--from MS] [--to MS] [--fps N] [SITE_DIR]
'use strict';
const path = require('path');
const { launchBrowser } = require('./browser.js');
const { launchFirefox } = require('./firefox.js');
const { serve } = require('./serve.js');

(async () => {
    const args = process.argv.slice(2);
    const query = ['benchmark'];
    let site = path.resolve(__dirname, '../../build-web/site');
    let launch = launchBrowser;
    for (let i = 0; i < args.length; ++i) {
        if (args[i] === '--browser' && i + 1 < args.length) {
            launch = args[++i] === 'firefox' ? launchFirefox : launchBrowser;
            continue;
        }
        const match = /^--(from|to|fps)$/.exec(args[i]);
        if (match && i + 1 < args.length) {
            query.push(`${match[1]}=${encodeURIComponent(args[++i])}`);
        } else {
            site = path.resolve(args[i]);
        }
    }
    const server = await new Promise((resolve) => {
        const s = serve(site, 0, () => resolve(s));
    });
    const browser = await launch();
    let status = 0;
    try {
        const page = browser.page;
        await page.open(`http://127.0.0.1:${server.address().port}/?${query.join('&')}`);
        await page.waitFor('quorvanePage.state === "captured" || quorvanePage.state === "failed"', 3600 * 1000, 'the benchmark');
        const result = JSON.parse(await page.evaluate('JSON.stringify({ state: quorvanePage.state, report: quorvanePage.report, message: quorvanePage.message, agent: navigator.userAgent, renderer: (() => { const gl = document.createElement("canvas").getContext("webgl2"); const info = gl && gl.getExtension("WEBGL_debug_renderer_info"); return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown"; })() })'));
        if (result.state !== 'captured') {
            throw new Error(result.message);
        }
        console.log(`# ${result.agent}\n# WebGL: ${result.renderer}`);
        process.stdout.write(result.report);
    } catch (error) {
        console.error(`pageBenchmark: ${error.message}`);
        status = 1;
    } finally {
        await browser.close();
        server.close();
    }
    process.exit(status);
})();
