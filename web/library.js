// JavaScript the browser build links (--js-library).
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls two helpers from its inline JavaScript, which Debian's Emscripten 3.1.6 does
  // not bring in by itself ("autoResumeAudioContext is not defined"): this empty function depends on them
  // and is kept by the link, so they are there.
  qm_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  qm_web_keep_sdl_helpers: function() {},
});
