// Parts of emscripten's JavaScript that SDL's web code calls from its inline scripts, where the
// linker cannot see the calls: sound resumed by the first tap, and calls through function pointers.
mergeInto(LibraryManager.library, {
  kestrik_web_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  kestrik_web_keep: function () {},
});
