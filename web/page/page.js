// The page around the program: it downloads the data package with a progress bar, asks the
// fullscreen question (its answer is also the gesture a browser wants before it plays sound),
// starts the program, and shows its messages and its end. ?at=MS draws one frame with the capture
// tool's fixed step and leaves it on the canvas; ?benchmark prints the capture tool's table (with
// from=, to= and fps= as the tool's --from, --to and --fps).
// Sound: a browser lets a page play sound only after a gesture, and Escape is not one. Whatever
// the answer, the show starts; while the browser holds the sound back the page says so in a small
// note, and the next click, tap or key lets it play, from where the show is (the program seats the
// music at the picture). In a hidden tab the page holds the sound and the browser the frames: the
// show and its music pause together and go on together. window.quorvanePage tells a test what the
// page is doing.
'use strict';

(function () {
    const params = new URLSearchParams(location.search);
    const $ = (id) => document.getElementById(id);
    const canvas = $('canvas');

    const page = {
        // loading, question, running, capturing, captured, ended, failed, lost
        state: 'loading',
        exitStatus: null,
        message: null,
        report: '',
        lastFrames: 0,
        frames() {
            if (page.exitStatus === null && Module._quorvaneFramesShown) {
                page.lastFrames = Module._quorvaneFramesShown();
            }
            return page.lastFrames;
        },
        audio() {
            const context = Module.SDL2 && Module.SDL2.audioContext;
            const running = page.exitStatus === null && Module._quorvaneMusicPlaying;
            return {
                context: context ? context.state : 'none',
                seconds: context ? context.currentTime : 0,
                playing: running ? Module._quorvaneMusicPlaying() === 1 : false,
            };
        },
        // The demo clock and the music's position (as the mixer reports it; -1 without music) at
        // the last frame, in seconds; whether the music led the clock then, and the largest gap
        // between the two at a frame where it did.
        clock() {
            if (page.exitStatus === null && Module._quorvaneClock) {
                page.lastClock = {
                    demo: Module._quorvaneClock(0) / 1000,
                    music: Module._quorvaneClock(1) / 1000,
                    leading: Module._quorvaneClock(2) === 1,
                    largestGap: Module._quorvaneClock(3) / 1000,
                };
            }
            return page.lastClock || { demo: 0, music: -1, leading: false, largestGap: 0 };
        },
        // What the sound note says now ('' when it is hidden).
        soundNote() {
            return $('sound-note').hidden ? '' : $('sound-note').textContent;
        },
        // The ?at= frame as the capture tool wrote it, base64 PNG.
        framePng() {
            const bytes = Module.FS.readFile('/frame.png');
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            }
            return btoa(text);
        },
    };
    window.quorvanePage = page;

    function show(id) {
        for (const panel of ['loading', 'question', 'message', 'ended']) {
            $(panel).hidden = panel !== id;
        }
    }

    // The program's messages (its fatal errors among them), and the page's own.
    function showMessage(caption, text) {
        page.message = caption + ': ' + text;
        $('message-caption').textContent = caption;
        $('message-text').textContent = text;
        show('message');
        $('message-buttons').hidden = true;
    }

    function fail(text, caption) {
        page.state = 'failed';
        showMessage(caption || 'Quorvane cannot start', text);
    }

    // Where the browser cannot draw the show: in a viewer's words, the technical reason after.
    const kNoWebGl2 = 'Quorvane draws with WebGL 2, and this browser cannot offer it here. ' +
        'Turning on hardware acceleration in the browser\'s settings may help, or try another ' +
        'browser (a recent Firefox, Chrome, Edge or Safari).';
    function cannotDraw(detail) {
        stopSoundWatch();
        fail(kNoWebGl2 + (detail ? '\n\n(' + detail + ')' : ''), 'This browser cannot show Quorvane');
    }

    function hasWebGl2() {
        try {
            return !!document.createElement('canvas').getContext('webgl2');
        } catch (error) {
            return false;
        }
    }

    window.Module = {
        canvas: canvas,
        // The program's standard output is a stream of diagnostics: in the console only with
        // ?stdout (it slows the page); standard error always.
        print: params.has('stdout') ? (text) => console.log(text) : () => {},
        printErr: (text) => console.warn(text),
        // The program's files, named with their content's hash so that the browser keeps them
        // until a build changes them.
        locateFile: (name) => versioned(name),
        getPreloadedPackage: () => page.data,
        // ?culling=off: no triangle left out of a draw (QVR_CULLING, as for the desktop programs).
        preRun: [() => {
            if (params.has('culling')) {
                Module.ENV.QVR_CULLING = params.get('culling');
            }
        }],
        onRuntimeInitialized: ready,
        quorvaneMessage(caption, text) {
            if (/Rendering Context/.test(text)) {
                return cannotDraw(text);
            }
            showMessage(caption, text);
        },
        quorvaneCaptureDone(status, text) {
            page.state = status === 0 ? 'captured' : 'failed';
            if (status !== 0) {
                showMessage('Quorvane capture', text);
            } else if (params.has('benchmark')) {
                page.report = text;
                $('report').textContent = text;
                $('report').hidden = false;
            }
        },
        onExit(status) {
            page.frames();
            page.clock();
            page.exitStatus = status;
            stopSoundWatch();
            if (page.lost) {
                return;
            }
            if (document.fullscreenElement) {
                document.exitFullscreen().catch(() => {});
            }
            if (status === 0) {
                page.state = 'ended';
                show('ended');
                $('again').focus();
            } else {
                page.state = 'failed';
                if (!page.message) {
                    showMessage('Quorvane', 'The program ended with status ' + status + '.');
                }
            }
        },
        onAbort(what) {
            stopSoundWatch();
            if (page.lost) {
                return;
            }
            page.state = 'failed';
            showMessage('Quorvane stopped', String(what));
        },
    };

    function versioned(name) {
        const hash = page.hashes && page.hashes[name];
        return hash ? name + '?v=' + hash : name;
    }

    async function download() {
        if (!params.has('benchmark') && !hasWebGl2()) {
            return cannotDraw('');
        }
        let manifest;
        try {
            // Asked of the server every time (it names the current build); the rest is kept.
            const response = await fetch('manifest.json', { cache: 'no-cache' });
            if (!response.ok) {
                throw new Error('HTTP ' + response.status);
            }
            manifest = await response.json();
        } catch (error) {
            return fail('manifest.json, which names the data package, could not be read (' + error.message + ').');
        }
        const name = manifest.data;
        const total = manifest.bytes;
        page.hashes = manifest.hashes || {};
        let response;
        try {
            response = await fetch(versioned(name));
        } catch (error) {
            return fail('The data package ' + name + ' could not be downloaded (' + error.message + ').');
        }
        if (!response.ok) {
            return fail('The data package ' + name + ' is missing (HTTP ' + response.status + ').');
        }
        const data = new Uint8Array(total);
        let received = 0;
        const reader = response.body.getReader();
        for (;;) {
            const { done, value } = await reader.read();
            if (done) {
                break;
            }
            if (received + value.length > total) {
                return fail('The data package ' + name + ' is longer than the ' + total + ' bytes it should have: it is damaged.');
            }
            data.set(value, received);
            received += value.length;
            $('progress').value = received / total;
            $('progress-text').textContent = received.toLocaleString('en') + ' of ' + total.toLocaleString('en') + ' bytes';
        }
        if (received !== total) {
            return fail('The data package ' + name + ' is cut short: ' + received + ' of ' + total + ' bytes.');
        }
        page.data = data.buffer;
        const script = document.createElement('script');
        script.src = versioned('quorvane.js');
        script.onerror = () => fail('The program quorvane.js could not be loaded.');
        document.body.appendChild(script);
    }

    function start(args) {
        show(null);
        canvas.focus();
        Module.callMain(args);
    }

    // byGesture: the answer itself was one (Return or a click), so sound may start with the show.
    function answer(yes, byGesture) {
        document.removeEventListener('keydown', onQuestionKey, true);
        if (byGesture) {
            gestureAt = performance.now();
        }
        if (yes && canvas.requestFullscreen) {
            canvas.requestFullscreen().catch(() => {});
        }
        page.state = 'running';
        startSoundWatch();
        start(['--gl', 'es3', yes ? '--fullscreen' : '--windowed']);
    }

    // The sound note, the gestures that let sound play, and the hidden tab.
    let soundTimer = null;
    let gestureAt = 0;
    let heldByPage = false;
    function audioContext() {
        return Module.SDL2 && Module.SDL2.audioContext;
    }
    let heldSince = 0;
    function updateSoundNote() {
        const context = audioContext();
        const held = page.state === 'running' && context && context.state !== 'running' &&
            !document.hidden && !heldByPage;
        const now = performance.now();
        heldSince = held ? heldSince || now : 0;
        // A context takes a moment to start after a gesture (and the show's start-up may come
        // between them): for two seconds from the later of the two the page waits quietly.
        const starting = gestureAt && now - Math.max(gestureAt, heldSince) <= 2000;
        // A gesture came and the sound still does not run: no device, or the browser refuses.
        $('sound-note').textContent = gestureAt ? 'Sound is off: this browser plays none for the page'
            : 'Sound is off: click or press a key';
        $('sound-note').hidden = !held || starting;
    }
    function onGesture(event) {
        if (event.type === 'keydown' && event.key === 'Escape') {
            return;  // no gesture to a browser (and it ends the show)
        }
        const context = audioContext();
        if (page.state === 'running' && context && context.state === 'suspended' && !document.hidden) {
            gestureAt = performance.now();
            context.resume().catch(() => {}).then(updateSoundNote);
        }
    }
    function onVisibility() {
        const context = audioContext();
        if (!context || page.state !== 'running') {
            return;
        }
        if (document.hidden && context.state === 'running') {
            heldByPage = true;
            context.suspend().catch(() => {});
        } else if (!document.hidden && heldByPage) {
            heldByPage = false;
            context.resume().catch(() => {}).then(updateSoundNote);
        }
        updateSoundNote();
    }
    const gestures = ['pointerdown', 'keydown', 'touchend'];
    function startSoundWatch() {
        for (const type of gestures) {
            document.addEventListener(type, onGesture, true);
        }
        document.addEventListener('visibilitychange', onVisibility);
        soundTimer = setInterval(updateSoundNote, 250);
    }
    function stopSoundWatch() {
        for (const type of gestures) {
            document.removeEventListener(type, onGesture, true);
        }
        document.removeEventListener('visibilitychange', onVisibility);
        clearInterval(soundTimer);
        $('sound-note').hidden = true;
    }

    // A lost drawing context (a GPU reset, a driver update, too many tabs): its objects are gone,
    // so the show ends and the page offers to start it again.
    canvas.addEventListener('webglcontextlost', () => {
        if (page.state !== 'running' || page.lost) {
            return;
        }
        page.lost = true;
        page.state = 'lost';
        // A lost canvas shows the browser's blank, not the page's black.
        canvas.style.visibility = 'hidden';
        stopSoundWatch();
        showMessage('The picture was lost', 'The browser took the show\'s graphics away (a graphics ' +
            'driver reset or update, or too many open tabs can do that).');
        $('message-buttons').hidden = false;
        $('message-again').focus();
        try {
            Module._quorvaneStop(0);
        } catch (error) {
            // The program's exit unwinds through here.
        }
    });

    function onQuestionKey(event) {
        if (event.key === 'Enter' || event.key === 'Escape') {
            event.preventDefault();
            event.stopImmediatePropagation();
            answer(event.key === 'Enter', event.key === 'Enter');
        }
    }

    function ready() {
        const at = params.get('at');
        if (at !== null) {
            page.state = 'capturing';
            return start(['--at', at, '-o', '/frame.png']);
        }
        if (params.has('benchmark')) {
            const args = ['--benchmark'];
            for (const name of ['from', 'to', 'fps']) {
                if (params.has(name)) {
                    args.push('--' + name, params.get(name));
                }
            }
            page.state = 'capturing';
            return start(args);
        }
        page.state = 'question';
        show('question');
        $('yes').focus();
        document.addEventListener('keydown', onQuestionKey, true);
        $('yes').onclick = () => answer(true, true);
        $('no').onclick = () => answer(false, true);
    }

    $('again').onclick = () => location.reload();
    $('message-again').onclick = () => location.reload();
    download();
})();
