// The page around the game: turns the address into the game's command line, chooses the renderer,
// loads the kept data folder from IndexedDB before the game starts, shows loading and "Tap to start"
// covers, and registers the service worker that keeps the page playable offline.
//
// The address takes the game's options as parameters: ?bot&seed=3 runs `lanternfall --bot --seed 3`.
// The page's own parameter renderer=webgl|software picks the renderer instead of the measurement.
'use strict';

(function () {
  var query = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var status = document.getElementById('status');
  var tap = document.getElementById('tap');
  var ended = document.getElementById('ended');

  // The game's command line from the address. Only the page's own parameter is left out.
  function gameArguments() {
    var args = [];
    query.forEach(function (value, key) {
      if (key === 'renderer') return;
      args.push('--' + key.replace(/^-+/, ''));
      if (value !== '') args.push(value);
    });
    return args;
  }

  // SDL's WebGL renderer draws on the GPU. Where WebGL itself runs on the processor (no GPU, or a
  // browser that emulates it), the game's own software renderer is faster: measured in headless
  // Chromium at 1280x720, see scripts/web-measure. The emulated case is told by the renderer's
  // unmasked name, as on the desktop.
  function chooseRenderer() {
    var asked = query.get('renderer');
    if (asked === 'webgl') return {driver: 'opengles2', why: 'asked for'};
    if (asked === 'software') return {driver: 'software', why: 'asked for'};
    var probe = document.createElement('canvas');
    var gl = probe.getContext('webgl');
    if (!gl) return {driver: 'software', why: 'no WebGL'};
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    if (/SwiftShader|llvmpipe|softpipe|Software/i.test(name)) return {driver: 'software', why: 'emulated GPU: ' + name};
    return {driver: 'opengles2', why: name || 'GPU'};
  }

  function show(element, visible) {
    element.classList.toggle('hidden', !visible);
  }

  // Browsers start sound only after the player's first tap, click or key. SDL resumes its audio
  // then by itself; the cover says so when sound is waiting, and the tap on it goes no further.
  function audioWaiting() {
    var sdl = Module.SDL2;
    return !!(sdl && sdl.audioContext && sdl.audioContext.state === 'suspended');
  }
  function offerTapToStart() {
    if (!audioWaiting()) return;
    show(tap, true);
    var start = function (event) {
      event.preventDefault();
      event.stopPropagation();
      if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.resume();
      show(tap, false);
      ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
        tap.removeEventListener(type, start, true);
        window.removeEventListener('keydown', start, true);
      });
      canvas.focus();
    };
    ['pointerdown', 'touchstart'].forEach(function (type) { tap.addEventListener(type, start, true); });
    window.addEventListener('keydown', start, true);
  }

  var renderer = chooseRenderer();
  var Module = {
    canvas: canvas,
    arguments: gameArguments(),
    renderer: renderer,
    preRun: [function () {
      ENV.SDL_RENDER_DRIVER = renderer.driver;
      // The software renderer draws the page's pixels and the browser scales them to the screen's:
      // at a phone's pixel ratio it would draw six times as many, too slow to play.
      if (renderer.driver === 'software') ENV.SDL_VIDEO_HIGHDPI_DISABLED = '1';
      // The data folder (kBrowserDataDir in src/platform/web/browser_storage.h) lives in IndexedDB:
      // the game starts once what was kept there is loaded.
      FS.mkdir('/persistent');
      FS.mount(IDBFS, {}, '/persistent');
      Module.addRunDependency('persistent');
      FS.syncfs(true, function (error) {
        if (error) console.error('Lanternfall: the kept settings could not be read (' + error + '); starting from defaults.');
        Module.removeRunDependency('persistent');
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    setStatus: function (text) {
      if (text) status.textContent = text.replace(/\(([\d.]+)\/([\d.]+)\)/, function (_, a, b) {
        return '(' + Math.round(100 * a / b) + ' %)';
      });
    },
    onFirstFrame: function () {
      Module.firstFrameMs = performance.now();
      show(loading, false);
      canvas.focus();
      offerTapToStart();
    },
    onGameExit: function (code) {
      Module.exitCode = code;
      document.getElementById('ended-text').textContent =
          code === 0 ? 'The game has ended.' : 'The game stopped with an error (see the console).';
      show(ended, true);
    },
    onAbort: function (what) {
      Module.exitCode = -1;
      status.textContent = 'The game could not run in this browser: ' + what;
      show(loading, true);
    }
  };
  window.Module = Module;

  // Touch and the mouse wheel belong to the game, not to page scrolling or zooming.
  ['touchstart', 'touchmove', 'wheel', 'contextmenu'].forEach(function (type) {
    canvas.addEventListener(type, function (event) { event.preventDefault(); }, {passive: false});
  });
  document.getElementById('restart').addEventListener('click', function () { location.reload(); });

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch(function (error) {
      console.warn('Lanternfall: no offline play (' + error + ').');
    });
  }
})();
