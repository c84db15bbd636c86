// The web system layer's side in JavaScript: ending the runtime that the frame loop keeps alive,
// and what SDL's Emscripten back end calls from its own JavaScript (its Web Audio output) without
// asking the linker for it.
'use strict';

mergeInto(LibraryManager.library, {
    quorvane_release_runtime__deps: ['$runtimeKeepalivePop', '$autoResumeAudioContext', '$dynCall'],
    quorvane_release_runtime: function () {
        runtimeKeepalivePop();
    },
});
