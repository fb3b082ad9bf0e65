// The page-side services the game calls (src/platform/web): keeping the data folder in IndexedDB,
// opening addresses, offering files (share or download), and the end of a run. Linked into
// lanternfall.js with --js-library.
mergeInto(LibraryManager.library, {
  $lfWeb: {
    syncing: false,
    again: false,
    // One write-back at a time; changes made while one runs are written by the next.
    persist: function () {
      if (lfWeb.syncing) {
        lfWeb.again = true;
        return;
      }
      lfWeb.syncing = true;
      FS.syncfs(false, function (error) {
        lfWeb.syncing = false;
        if (error) console.error('Lanternfall: the settings could not be kept in this browser (' + error + ').');
        if (Module.onPersisted) Module.onPersisted(!error);
        if (lfWeb.again) {
          lfWeb.again = false;
          lfWeb.persist();
        }
      });
    },
    typeOf: function (name) {
      var ext = name.slice(name.lastIndexOf('.') + 1).toLowerCase();
      return {png: 'image/png', html: 'text/html', txt: 'text/plain', json: 'application/json'}[ext] ||
             'application/octet-stream';
    },
    download: function (blob, name) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
    },
    offered: function (name, how) {
      Module.lastOffer = {name: name, how: how};
      if (Module.onOffer) Module.onOffer(name, how);
    }
  },

  lf_web_persist__deps: ['$lfWeb'],
  lf_web_persist: function () { lfWeb.persist(); },

  lf_web_open_address: function (address) {
    // A new tab that cannot reach back into the game's page (window.open gives null then).
    window.open(UTF8ToString(address), '_blank', 'noopener');
    return 1;
  },

  // A picture goes to the share sheet where the browser has one (a phone), else it is downloaded;
  // any other file opens in a new tab.
  lf_web_offer_file__deps: ['$lfWeb'],
  lf_web_offer_file: function (pathPointer) {
    var path = UTF8ToString(pathPointer);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return 0;
    }
    var name = path.slice(path.lastIndexOf('/') + 1);
    var type = lfWeb.typeOf(name);
    var blob = new Blob([bytes], {type: type});
    if (type.indexOf('image/') === 0) {
      var file = new File([blob], name, {type: type});
      if (navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
        navigator.share({files: [file], title: 'Lanternfall'}).then(function () {
          lfWeb.offered(name, 'share');
        }, function (error) {
          // The player closing the share sheet is an answer; anything else falls back.
          if (error && error.name === 'AbortError') return;
          lfWeb.download(blob, name);
          lfWeb.offered(name, 'download');
        });
        return 1;
      }
      lfWeb.download(blob, name);
      lfWeb.offered(name, 'download');
      return 1;
    }
    var url = URL.createObjectURL(blob);
    var opened = window.open(url, '_blank');
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    lfWeb.offered(name, 'tab');
    return opened ? 1 : 0;
  },

  // SDL's audio resumes the browser's audio at the first input and calls back through these two
  // helpers, which emscripten's own SDL port would have linked in: the game's first frame, always
  // linked, brings them.
  lf_web_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  lf_web_first_frame: function () {
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  lf_web_game_exit: function (code) {
    if (Module.onGameExit) Module.onGameExit(code);
  }
});
