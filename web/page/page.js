// The page around the program: it downloads the data package with a progress bar, asks the
// fullscreen question (its answer is also the gesture a browser wants before it plays sound),
// starts the program, and shows its messages and its end. ?at=MS draws one frame with the capture
// tool's fixed step and leaves it on the canvas; ?benchmark prints the capture tool's table (with
// from=, to= and fps= as the tool's --from, --to and --fps).
// window.quorvanePage tells a test what the page is doing.
'use strict';

(function () {
    const params = new URLSearchParams(location.search);
    const $ = (id) => document.getElementById(id);
    const canvas = $('canvas');

    const page = {
        // loading, question, running, capturing, captured, ended, failed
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
    }

    function fail(text) {
        page.state = 'failed';
        showMessage('Quorvane cannot start', text);
    }

    window.Module = {
        canvas: canvas,
        // The program's standard output is a stream of diagnostics: in the console only with
        // ?stdout (it slows the page); standard error always.
        print: params.has('stdout') ? (text) => console.log(text) : () => {},
        printErr: (text) => console.warn(text),
        locateFile: (name) => name,
        getPreloadedPackage: () => page.data,
        onRuntimeInitialized: ready,
        quorvaneMessage: showMessage,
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
            page.exitStatus = status;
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
            page.state = 'failed';
            showMessage('Quorvane stopped', String(what));
        },
    };

    async function download() {
        let manifest;
        try {
            const response = await fetch('manifest.json', { cache: 'no-store' });
            if (!response.ok) {
                throw new Error('HTTP ' + response.status);
            }
            manifest = await response.json();
        } catch (error) {
            return fail('manifest.json, which names the data package, could not be read (' + error.message + ').');
        }
        const name = manifest.data;
        const total = manifest.bytes;
        let response;
        try {
            response = await fetch(name, { cache: 'no-store' });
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
        script.src = 'quorvane.js';
        script.onerror = () => fail('The program quorvane.js could not be loaded.');
        document.body.appendChild(script);
    }

    function start(args) {
        show(null);
        canvas.focus();
        Module.callMain(args);
    }

    function answer(yes) {
        document.removeEventListener('keydown', onQuestionKey, true);
        if (yes && canvas.requestFullscreen) {
            canvas.requestFullscreen().catch(() => {});
        }
        page.state = 'running';
        start(['--gl', 'es3', yes ? '--fullscreen' : '--windowed']);
    }

    function onQuestionKey(event) {
        if (event.key === 'Enter' || event.key === 'Escape') {
            event.preventDefault();
            event.stopImmediatePropagation();
            answer(event.key === 'Enter');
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
        $('yes').onclick = () => answer(true);
        $('no').onclick = () => answer(false);
    }

    $('again').onclick = () => location.reload();
    download();
})();
