// shell.js: the page around the game: drawing on the canvas, the sound, the folder kept in
// IndexedDB, adding pictures and saves from the computer, downloading them again, and the
// hands that have no mouse: touch gestures, zoom, the bar's keys, the "Keyboard only" switch.
'use strict';

(function () {
  const FOLDER = '/puzzles';  // the game's current directory (see web_main.cpp)
  const UPLOADS = '/uploads'; // pictures on their way through the converter
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const textScreen = document.getElementById('text');
  const statusLine = document.getElementById('status');
  const picker = document.getElementById('pick');
  const muteButton = document.getElementById('mute');
  const tall = document.getElementById('tall');
  const list = document.getElementById('list');
  const drop = document.getElementById('drop');
  const relist = document.getElementById('relist');

  // What the page did, for the player's status line and for tests.
  const page = window.jigsawPage = {
    frames: 0,            // canvas updates
    firstFrameMs: null,   // time from the page's start to the first picture on the canvas
    lines: 350,           // the screen's height in pixels
    textShown: false,
    exitCode: null,       // set once the program has ended
    tone: 0,              // the speaker's frequency, 0 for silence
    tones: [],            // the last changes of the speaker: [ms, Hz, heard]
    muted: localStorage.getItem('jigsaw16.muted') === '1',
    audio: 'off',         // 'off' until the first key or click, then the AudioContext's state
    saves: 0,             // finished writes of the folder to IndexedDB
    ready: false,         // the folder is read back and the program is running
    lastImport: null,     // names and errors of the last files added
    flush,                // a promise that the folder is in IndexedDB
    addFiles,             // the button's and the drop's way in: a list of File objects
  };

  function say(text, isError) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', !!isError);
  }

  // ------------------------------------------------------------ the screen

  let image = null;
  const shown = document.getElementById('shown');
  const shownContext = shown.getContext('2d');

  // --scale in the address's args, as on the desktop: sharp (default), fit or integer.
  const scaleArgs = (new URLSearchParams(location.search).get('args') || '').split(/\s+/);
  const scaleAt = scaleArgs.indexOf('--scale');
  const scaling = scaleAt >= 0 && ['fit', 'integer'].includes(scaleArgs[scaleAt + 1]) ? scaleArgs[scaleAt + 1] : 'sharp';
  page.scaling = scaling;
  if (scaling === 'sharp') {
    shown.hidden = false;
    document.getElementById('frame').classList.add('sharp');
  }

  // Sharp: the screen drawn at the largest whole multiple (each way) that the shown size in
  // device pixels holds, nearest pixel; the browser smooths it the rest of the way.
  function showSharp() {
    if (scaling !== 'sharp') return;
    // Zoomed in, the screen is drawn larger too (within a size any browser keeps).
    const ratio = (window.devicePixelRatio || 1) * (page.zoom ? page.zoom.scale : 1);
    const kx = Math.max(1, Math.min(Math.floor(4096 / canvas.width), Math.floor(parseFloat(canvas.style.width) * ratio / canvas.width)));
    const ky = Math.max(1, Math.min(Math.floor(4096 / canvas.height), Math.floor(parseFloat(canvas.style.height) * ratio / canvas.height)));
    if (shown.width !== canvas.width * kx || shown.height !== canvas.height * ky) {
      shown.width = canvas.width * kx;
      shown.height = canvas.height * ky;
    }
    shownContext.imageSmoothingEnabled = false;
    shownContext.drawImage(canvas, 0, 0, shown.width, shown.height);
  }

  // The screen is shown at 4:3 whatever its line count: 350 lines are stretched, as a monitor did.
  function fitScreen() {
    const stage = document.getElementById('stage');
    let w = Math.max(1, Math.min(stage.clientWidth, stage.clientHeight * 4 / 3));
    if (scaling === 'integer') {
      // The largest whole multiple of 640 x 480 in device pixels, when one fits.
      const ratio = window.devicePixelRatio || 1;
      const k = Math.floor(Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480));
      if (k >= 1) w = 640 * k / ratio;
    }
    const cssWidth = Math.floor(w);
    const cssHeight = Math.floor(cssWidth * 3 / 4);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    textScreen.style.fontSize = Math.max(6, cssHeight / 25 / 1.15 * 0.95) + 'px';
    if (page.zoom) setZoom(page.zoom.scale, page.zoom.x, page.zoom.y);  // kept inside the new size
    showSharp();
  }
  // The stage shrinks when the bar grows (the file list opened), not only when the window does.
  if (window.ResizeObserver) new ResizeObserver(fitScreen).observe(document.getElementById('stage'));
  else window.addEventListener('resize', fitScreen);
  fitScreen();

  function draw(bytes, width, height) {
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      page.lines = height;
    }
    image.data.set(bytes);
    context.putImageData(image, 0, 0);
    showSharp();
    textScreen.hidden = true;
    page.textShown = false;
    page.frames++;
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
  }

  function showText(text) {
    textScreen.textContent = text;
    textScreen.hidden = false;
    page.textShown = true;
  }

  // No context menu, no dragging of the picture: the right button belongs to the game.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('dragstart', (e) => e.preventDefault());

  // ------------------------------------------------------------ sound

  let audio = null, oscillator = null, gain = null;
  const VOLUME = 0.08;  // a square wave at full scale is painfully loud

  // Browsers start sound only after the player has done something on the page.
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) {
      audio = new Context();
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      gain = audio.createGain();
      gain.gain.value = 0;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      audio.onstatechange = () => { showAudioState(); showMute(); };
    }
    if (audio.state === 'suspended' && !resting) audio.resume();
    showAudioState();
    applyTone();
    showMute();
  }
  window.addEventListener('keydown', startAudio, true);
  window.addEventListener('mousedown', startAudio, true);
  window.addEventListener('touchstart', startAudio, true);
  window.addEventListener('touchend', startAudio, true);  // the gesture browsers count for sound

  function applyTone() {
    if (!audio) return;
    if (toneWhileResting()) return;
    const on = page.tone > 0 && !page.muted;
    const t = audio.currentTime;
    if (on) oscillator.frequency.setValueAtTime(Math.min(page.tone, audio.sampleRate / 2), t);
    gain.gain.setValueAtTime(on ? VOLUME : 0, t);
    restWhenSilent();
  }

  // ------------------------------------------------------------ sound at rest

  // A running AudioContext keeps the browser's audio thread busy even in silence (about 1.5 %
  // of a core): after a while without a tone it is suspended. The tones that come while it
  // wakes again are kept with their times and played once it runs, so a short chirp is heard
  // whole, only a little late.
  const REST_AFTER_MS = 2000;
  let restTimer = null, resting = false, waking = null;

  function showAudioState() {
    page.audio = resting && audio.state === 'suspended' ? 'resting' : audio.state;
  }

  function restWhenSilent() {
    clearTimeout(restTimer);
    if (page.tone > 0 && !page.muted) return;
    restTimer = setTimeout(() => {
      if (waking || (page.tone > 0 && !page.muted) || audio.state !== 'running') return;
      resting = true;
      audio.suspend().then(showAudioState);
    }, REST_AFTER_MS);
  }

  // True when the tone was taken care of here: the context rests or is waking up.
  function toneWhileResting() {
    if (!resting && !waking) return false;
    const change = [performance.now(), page.tone > 0 && !page.muted, page.tone];
    if (waking) { waking.push(change); return true; }
    if (!change[1]) return true;  // silence while at rest: nothing to do
    resting = false;
    waking = [change];
    audio.resume().then(() => {
      const changes = waking;
      waking = null;
      const start = audio.currentTime, first = changes[0][0];
      for (const [ms, on, hz] of changes) {
        const t = start + (ms - first) / 1000;
        if (on) oscillator.frequency.setValueAtTime(Math.min(hz, audio.sampleRate / 2), t);
        gain.gain.setValueAtTime(on ? VOLUME : 0, t);
      }
      showAudioState();
      restWhenSilent();
    });
    return true;
  }

  function tone(hz) {
    page.tone = hz > 0 ? hz : 0;
    applyTone();
    page.tones.push([Math.round(performance.now()), page.tone, page.tone > 0 && !page.muted && !!audio]);
    if (page.tones.length > 2000) page.tones.splice(0, 1000);
  }

  function showMute() {
    // Until the first key or tap the browser lets no sound out: the button says so.
    const waiting = !page.muted && page.audio === 'off';
    // All three words take the same place, so the page does not move under a finger.
    const shows = page.muted ? 'off' : waiting ? 'waiting' : 'on';
    for (const span of muteButton.children) span.classList.toggle('shown', span.dataset.shows === shows);
    muteButton.setAttribute('aria-pressed', String(page.muted));
  }
  // Converted pictures fit the 350-line screen unless the player asks for 480 lines; kept.
  tall.checked = localStorage.getItem('jigsaw16.tall') === '1';
  tall.addEventListener('change', () => localStorage.setItem('jigsaw16.tall', tall.checked ? '1' : '0'));

  muteButton.addEventListener('click', () => {
    page.muted = !page.muted;
    localStorage.setItem('jigsaw16.muted', page.muted ? '1' : '0');
    showMute();
    applyTone();
  });
  showMute();

  // A control clicked or tapped gives the focus back to the game, so its keys go on reaching
  // it; one worked from the keyboard keeps it, so Tab goes on from there.
  for (const b of document.querySelectorAll('#bar button, #bar summary, #bar input')) {
    b.addEventListener('click', (e) => { if (e.detail > 0) canvas.focus({ preventScroll: true }); });
  }
  // A press on the game gives it the keys (the press itself is kept from the browser).
  canvas.addEventListener('mousedown', () => canvas.focus({ preventScroll: true }));

  // ------------------------------------------------------------ the folder in IndexedDB

  // Every tab of the game holds the folder in its memory. A tab writes back only the files it
  // changed itself (written, renamed, removed) and tells the other tabs, which read those files
  // in: no tab ever writes its older view of the whole folder over files another tab wrote.
  const changed = new Set();  // paths changed here and not written back yet
  let syncing = false, again = false, waiting = [];
  let readingIn = false;      // files read in from another tab are not written back again
  const tabs = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('jigsaw16-folder') : null;
  page.filesFromOtherTabs = [];  // names another tab wrote or removed, as this tab read them in

  const absolute = (p) => (String(p).startsWith('/') ? String(p) : FS.cwd() + '/' + p).replace(/\/+/g, '/');
  function noteChange(p) {
    const path = absolute(p);
    if (readingIn || !path.startsWith(FOLDER + '/')) return;
    changed.add(path);
    persistSoon();
  }

  function idbStore(mode, callback) {
    const idbfs = typeof IDBFS !== 'undefined' ? IDBFS : FS.filesystems.IDBFS;
    idbfs.getDB(FOLDER, (err, db) => {
      if (err) { callback(err); return; }
      let transaction;
      try { transaction = db.transaction([idbfs.DB_STORE_NAME], mode); } catch (e) { callback(e); return; }
      callback(null, idbfs, transaction, transaction.objectStore(idbfs.DB_STORE_NAME));
    });
  }

  // Writes `paths` from memory to IndexedDB (or removes them there), in one transaction.
  function writeBack(paths, done) {
    idbStore('readwrite', (err, idbfs, transaction, store) => {
      if (err) { done(err); return; }
      let failed = null;
      transaction.oncomplete = () => done(failed);
      transaction.onabort = () => done(failed || transaction.error || 'the write was cut off');
      for (const path of paths) {
        const note = (e) => { if (e && !failed) failed = e; };
        if (exists(path)) idbfs.loadLocalEntry(path, (e, entry) => (e ? note(e) : idbfs.storeRemoteEntry(store, path, entry, note)));
        else idbfs.removeRemoteEntry(store, path, note);
      }
    });
  }

  // Another tab wrote `paths` back: take its files (or their removal) into this tab's folder,
  // unless this tab has changed one of them since, whose own write then follows.
  function readIn(paths) {
    idbStore('readonly', (err, idbfs, transaction, store) => {
      if (err) return;
      const taken = [];
      for (const path of paths) {
        if (changed.has(path) || !path.startsWith(FOLDER + '/')) continue;
        idbfs.loadRemoteEntry(store, path, (e, entry) => {
          if (e || changed.has(path)) return;
          readingIn = true;
          try {
            if (entry) idbfs.storeLocalEntry(path, entry, () => {});
            else if (exists(path)) idbfs.removeLocalEntry(path, () => {});
            taken.push(path.slice(FOLDER.length + 1));
          } finally {
            readingIn = false;
          }
        });
      }
      transaction.oncomplete = () => {
        page.filesFromOtherTabs.push(...taken);
        listFiles();
      };
    });
  }
  if (tabs) tabs.onmessage = (e) => { if (e.data && Array.isArray(e.data.paths)) readIn(e.data.paths); };

  function persist() {
    if (syncing) { again = true; return; }
    const paths = Array.from(changed);
    changed.clear();
    syncing = true;
    const finished = (err) => {
      syncing = false;
      if (err) {
        say('Your puzzles could not be kept in the browser: ' + err, true);
        paths.forEach((path) => changed.add(path));  // tried again with the next change
      } else {
        page.saves++;
        if (tabs && paths.length) tabs.postMessage({ paths });
      }
      if (again) { again = false; persist(); return; }
      const done = waiting; waiting = [];
      done.forEach((resolve) => resolve());
      listFiles();
    };
    if (paths.length) writeBack(paths, finished);
    else finished(null);
  }

  let timer = null;
  function persistSoon() {
    clearTimeout(timer);
    timer = setTimeout(() => { timer = null; persist(); }, 50);
  }

  function flush() {
    return new Promise((resolve) => {
      if (!syncing && timer === null) { resolve(); return; }
      waiting.push(resolve);
    });
  }

  // Every file the program (or the page) finishes writing, renames or deletes goes to IndexedDB.
  function watchWrites() {
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      const writing = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      const path = stream.path;
      const result = close.apply(this, arguments);
      if (writing && path) noteChange(path);
      return result;
    };
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      noteChange(from);
      noteChange(to);
      return r;
    };
    FS.unlink = function (path) { const r = unlink.apply(this, arguments); noteChange(path); return r; };
  }

  function mountFolder() {
    const idbfs = typeof IDBFS !== 'undefined' ? IDBFS : FS.filesystems.IDBFS;
    FS.mkdir(FOLDER);
    FS.mount(idbfs, {}, FOLDER);
    FS.mkdir(UPLOADS);
    Module.addRunDependency('folder');
    FS.syncfs(true, (err) => {
      if (err) say('Your saved puzzles could not be read back: ' + err, true);
      watchWrites();
      Module.removeRunDependency('folder');
    });
  }

  function listFiles() {
    if (typeof FS === 'undefined') return;
    let names = [];
    try { names = FS.readdir(FOLDER).filter((n) => n !== '.' && n !== '..').sort(); } catch (e) { return; }
    list.textContent = '';
    for (const name of names) {
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.href = '#';
      a.textContent = name;
      a.title = 'Download ' + name;
      a.addEventListener('click', (e) => { e.preventDefault(); download(name); });
      li.appendChild(a);
      const size = FS.stat(FOLDER + '/' + name).size;
      li.appendChild(document.createTextNode(' (' + size.toLocaleString() + ' bytes)'));
      list.appendChild(li);
    }
  }

  function download(name) {
    const bytes = FS.readFile(FOLDER + '/' + name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // ------------------------------------------------------------ bringing files in

  function exists(path) {
    try { FS.stat(path); return true; } catch (e) { return false; }
  }

  // A DOS name for a file from the computer: eight letters or digits at most, upper case.
  function dosBase(fileName) {
    const base = fileName.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '');
    return (base || 'PICTURE').slice(0, 8);
  }

  // A name no file in the folder has yet: a picture never replaces another (a save refers to it).
  function freeName(base, ext) {
    if (!exists(FOLDER + '/' + base + '.' + ext)) return base + '.' + ext;
    for (let n = 2; n < 1000; n++) {
      const suffix = String(n);
      const name = base.slice(0, 8 - suffix.length) + suffix + '.' + ext;
      if (!exists(FOLDER + '/' + name)) return name;
    }
    return null;
  }

  function kind(name, bytes) {
    const ext = (name.match(/\.([^.]*)$/) || ['', ''])[1].toLowerCase();
    if (ext === 'pzf') return 'save';
    if (ext === 'pcx' || bytes[0] === 0x0A) return 'pcx';
    return 'picture';  // PNG, JPEG, GIF, BMP: the converter tells what it cannot read
  }

  function convert(source, target) {
    // Not through ccall: while the program waits, ccall would wait for it too.
    const encoder = new TextEncoder();
    const strings = [source, target].map((s) => {
      const bytes = encoder.encode(s + '\0');
      const at = Module._malloc(bytes.length);
      Module.HEAPU8.set(bytes, at);
      return at;
    });
    const result = Module._web_import_picture(strings[0], strings[1], tall.checked ? 480 : 350);
    strings.forEach((at) => Module._free(at));
    let end = result;
    while (Module.HEAPU8[end] !== 0) end++;
    return new TextDecoder().decode(Module.HEAPU8.subarray(result, end));
  }

  // Resolves once the browser has painted what the page shows now (or after 100 ms, as in a
  // hidden tab, which paints nothing).
  const painted = () => new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });

  async function addFiles(files) {
    const added = [], errors = [];
    for (const [n, file] of files.entries()) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const k = kind(file.name, bytes);
      if (k === 'picture') {
        // A photo from a camera takes a second or more, and the page stands still meanwhile.
        say('Converting ' + file.name + (files.length > 1 ? ' (' + (n + 1) + ' of ' + files.length + ')' : '') + '\u2026');
        await painted();
      }
      try {
        if (k === 'save') {
          // A save belongs to the picture of its name; the player means to replace an older one.
          const name = dosBase(file.name) + '.PZF';
          FS.writeFile(FOLDER + '/' + name, bytes);
          added.push(name);
          continue;
        }
        const name = freeName(dosBase(file.name), 'PCX');
        if (!name) { errors.push(file.name + ': the folder has too many pictures of that name'); continue; }
        if (k === 'pcx') {
          FS.writeFile(FOLDER + '/' + name, bytes);
          added.push(name);
          continue;
        }
        const source = UPLOADS + '/picture';
        FS.writeFile(source, bytes);
        const error = convert(source, FOLDER + '/' + name);
        FS.unlink(source);
        if (error) errors.push(file.name + ': ' + error.split(source + ': ').join(''));
        else added.push(name);
      } catch (e) {
        errors.push(file.name + ': ' + (e && e.message ? e.message : e));
      }
    }
    page.lastImport = { added, errors };
    persistSoon();
    listFiles();
    const pictures = added.filter((name) => /\.PCX$/.test(name));
    const saves = added.filter((name) => /\.PZF$/.test(name));
    const told = [];
    // The game's file list reads the folder each time it opens: a picture needs no reload.
    if (pictures.length) told.push('Added ' + pictures.join(', ') + ': [L]oad lists ' + (pictures.length > 1 ? 'them.' : 'it.'));
    for (const save of saves) {
      const picture = save.replace(/PZF$/, 'PCX');
      told.push('Added ' + save + (exists(FOLDER + '/' + picture) ? ': [L]oad ' + picture + ' to resume it.'
        : ', the save of ' + picture + ', which is not in the folder: add the picture too.'));
    }
    if (errors.length) told.push(errors.join('; '));
    if (told.length) say(told.join(' '), errors.length > 0);
    return page.lastImport;
  }

  document.getElementById('add').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    const files = Array.from(picker.files);
    picker.value = '';
    if (files.length) addFiles(files);
  });

  let dragDepth = 0;
  const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
  window.addEventListener('dragenter', (e) => { if (!carriesFiles(e)) return; e.preventDefault(); dragDepth++; drop.hidden = false; });
  window.addEventListener('dragover', (e) => { if (!carriesFiles(e)) return; e.preventDefault(); e.dataTransfer.dropEffect = 'copy'; });
  window.addEventListener('dragleave', () => { if (--dragDepth <= 0) { dragDepth = 0; drop.hidden = true; } });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    dragDepth = 0;
    drop.hidden = true;
    addFiles(Array.from(e.dataTransfer.files));
  });

  // Closing or reloading the page would lose a changed puzzle that is not saved: the browser
  // asks first (in its own words), as the game's Quit asks "Save this puzzle?".
  function puzzleUnsaved() {
    const unsaved = window.Module && window.Module._web_puzzle_unsaved;
    return page.ready && page.exitCode === null && !!unsaved && !!unsaved();
  }
  window.addEventListener('beforeunload', (e) => {
    if (!puzzleUnsaved()) return;
    e.preventDefault();
    e.returnValue = '';
  });

  document.getElementById('again').addEventListener('click', () => location.reload());
  relist.addEventListener('click', () => flush().then(() => location.reload()));

  // ------------------------------------------------------------ playing with no network

  // A service worker keeps the page's files (sw.js); it is registered once the program runs, so
  // its fetches come after the page's own and the server can answer them "not modified".
  page.build = (document.querySelector('meta[name="jigsaw16-build"]') || {}).content || '';
  page.offlineReady = false;  // every file of this build is kept for playing with no network
  page.updateWaiting = false; // a newer build has taken over, and this page waits to reload into it
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const updating = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      page.offlineReady = true;
      if (!updating) return;  // the first visit: this page is the build the worker keeps
      // A new build took over: reload into it, unless that would lose a changed puzzle.
      if (puzzleUnsaved()) {
        page.updateWaiting = true;
        say('A new version of the game is ready: save your puzzle, then reload the page.');
        relist.hidden = false;
      } else {
        flush().then(() => location.reload());
      }
    });
    navigator.serviceWorker.register('sw.js').then((registration) => {
      if (registration.active && navigator.serviceWorker.controller) page.offlineReady = true;
    }, (e) => console.warn('no offline play: ' + e));
  }

  // ------------------------------------------------------------ every hand: keys, touch, zoom

  // A key for the game from the page's own buttons, as the keyboard would type it.
  function sendKey(code) {
    const key = code === 'Escape' ? 'Escape' : code;
    canvas.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true }));
    setTimeout(() => canvas.dispatchEvent(new KeyboardEvent('keyup', { code, key, bubbles: true, cancelable: true })), 40);
  }
  for (const b of document.querySelectorAll('#keys button')) b.addEventListener('click', () => sendKey(b.dataset.code));

  // The browser's own full screen; a phone on its side then gives the game its whole height.
  function fullScreenButton() {
    const button = document.getElementById('fullscreen');
    const root = document.documentElement;
    if (!document.fullscreenEnabled || !root.requestFullscreen) return;
    button.hidden = false;
    const show = () => { button.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen'; };
    button.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else root.requestFullscreen({ navigationUI: 'hide' }).catch((e) => say('No full screen: ' + e.message, true));
    });
    document.addEventListener('fullscreenchange', show);
    show();
  }
  fullScreenButton();

  // "Keyboard only": the game's /M, kept in the browser; the game starts again with it.
  function keyboardOnly() { return localStorage.getItem('jigsaw16.keyboardOnly') === '1'; }
  function keyboardOnlySwitch() {
    const box = document.getElementById('keyboard-only');
    box.checked = keyboardOnly();
    box.addEventListener('change', () => {
      localStorage.setItem('jigsaw16.keyboardOnly', box.checked ? '1' : '0');
      if (puzzleUnsaved()) {
        say('Keyboard only ' + (box.checked ? 'starts' : 'ends') + ' when the game starts again: save your puzzle, then reload the page.');
        relist.hidden = false;
      } else {
        flush().then(() => location.reload());
      }
    });
  }
  keyboardOnlySwitch();

  // Zoom: two fingers pinch the screen larger (up to 4 times) and carry it; one finger plays
  // on, through the transform. The whole screen again at 1, or with the button.
  const zoomed = document.getElementById('zoomed');
  const unzoom = document.getElementById('unzoom');
  const zoom = page.zoom = { scale: 1, x: 0, y: 0 };
  function setZoom(scale, x, y) {
    const w = canvas.offsetWidth, hgt = canvas.offsetHeight;
    zoom.scale = Math.min(4, Math.max(1, scale));
    if (zoom.scale < 1.02) zoom.scale = 1;
    // The screen always covers its frame: no black edge is pulled in.
    zoom.x = Math.min(0, Math.max(w * (1 - zoom.scale), x));
    zoom.y = Math.min(0, Math.max(hgt * (1 - zoom.scale), y));
    zoomed.style.transform = zoom.scale === 1 ? '' : `translate(${zoom.x}px, ${zoom.y}px) scale(${zoom.scale})`;
    unzoom.hidden = zoom.scale === 1;
    showSharp();
  }
  unzoom.addEventListener('click', () => setZoom(1, 0, 0));

  // Touch: a tap is a click where the finger lifts; a finger carried and lifted clicks where
  // it lifts; a finger held still is the right button at once (the menu, or a window picked
  // up, which follows the finger and is put down where it lifts); in Tiled play a finger drawn
  // from one piece to another exchanges them, as two clicks would. The game hears mouse events.
  const LONG_PRESS_MS = 500, SLOP_PX = 10;
  const touchHint = document.getElementById('touch-hint');
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  touchHint.hidden = !touchScreen || localStorage.getItem('jigsaw16.longPressed') === '1';
  page.longPresses = 0;

  function touchGestures() {
    let finger = null;  // the one finger playing: {id, x0, y0, x, y, moved, long, tiled, timer}
    let pinch = null;   // two fingers: {d0, mx0, my0, scale0, x0, y0}
    const touchState = () => (window.Module && Module._web_touch_state ? Module._web_touch_state() : 0);
    const mouse = (type, x, y, button = 0) => canvas.dispatchEvent(new MouseEvent(type, {
      clientX: x, clientY: y, button, buttons: type === 'mousedown' ? (button === 2 ? 2 : 1) : 0,
      bubbles: true, cancelable: true, view: window }));
    const clickAt = (x, y, button = 0) => { mouse('mousemove', x, y); mouse('mousedown', x, y, button); mouse('mouseup', x, y, button); };
    const two = (list) => {
      const [a, b] = [list[0], list[1]];
      return { d: Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY) || 1,
        mx: (a.clientX + b.clientX) / 2, my: (a.clientY + b.clientY) / 2 };
    };
    const frameBox = () => document.getElementById('frame').getBoundingClientRect();

    function longPress() {
      if (!finger || finger.moved) return;
      finger.long = true;
      clickAt(finger.x, finger.y, 2);
      page.longPresses++;
    }
    // The hint goes once a long press is over: hidden during one, the page could move under the finger.
    function longPressLearnt() {
      if (touchHint.hidden) return;
      touchHint.hidden = true;
      localStorage.setItem('jigsaw16.longPressed', '1');
    }

    canvas.addEventListener('touchstart', (e) => {
      e.preventDefault();
      canvas.focus({ preventScroll: true });
      if (e.touches.length >= 2) {
        // A second finger: whatever the first was doing is no click; the two zoom and carry.
        if (finger) clearTimeout(finger.timer);
        finger = null;
        const g = two(e.touches), box = frameBox();
        pinch = { d0: g.d, mx0: g.mx - box.left, my0: g.my - box.top, scale0: zoom.scale, x0: zoom.x, y0: zoom.y };
        return;
      }
      if (pinch) return;
      const t = e.changedTouches[0];
      finger = { id: t.identifier, x0: t.clientX, y0: t.clientY, x: t.clientX, y: t.clientY, moved: false, long: false,
        tiled: (touchState() & 2) !== 0 };
      finger.timer = setTimeout(longPress, LONG_PRESS_MS);
      mouse('mousemove', t.clientX, t.clientY);
    }, { passive: false });

    canvas.addEventListener('touchmove', (e) => {
      e.preventDefault();
      if (pinch && e.touches.length >= 2) {
        const g = two(e.touches), box = frameBox();
        const scale = Math.min(4, Math.max(1, pinch.scale0 * g.d / pinch.d0));
        // The point of the screen under the fingers' middle stays under it.
        const k = scale / pinch.scale0;
        setZoom(scale, g.mx - box.left - (pinch.mx0 - pinch.x0) * k, g.my - box.top - (pinch.my0 - pinch.y0) * k);
        return;
      }
      if (!finger) return;
      const t = Array.from(e.changedTouches).find((c) => c.identifier === finger.id);
      if (!t) return;
      finger.x = t.clientX;
      finger.y = t.clientY;
      if (Math.hypot(finger.x - finger.x0, finger.y - finger.y0) > SLOP_PX && !finger.moved) {
        finger.moved = true;
        clearTimeout(finger.timer);
      }
      mouse('mousemove', finger.x, finger.y);
    }, { passive: false });

    const end = (e, cancelled) => {
      e.preventDefault();
      if (pinch) {
        if (e.touches.length === 0) pinch = null;
        return;
      }
      if (!finger || !Array.from(e.changedTouches).some((c) => c.identifier === finger.id)) return;
      const f = finger;
      finger = null;
      clearTimeout(f.timer);
      if (cancelled) return;
      if (f.long) {
        // A window picked up by the long press is put down where the finger lifts.
        if (touchState() & 1) clickAt(f.x, f.y, 2);
        longPressLearnt();
      } else if (f.moved && f.tiled && (touchState() & 2)) {
        // The second click once the game has taken the first and waits again (it follows the
        // pointer only while it waits, so a click sent at once would land on the first piece).
        clickAt(f.x0, f.y0);
        let taken = false;
        const started = performance.now();
        const second = () => {
          const waiting = (touchState() & 2) !== 0;
          if (!waiting) taken = true;
          if ((taken && waiting) || performance.now() - started > 1000) clickAt(f.x, f.y);
          else setTimeout(second, 10);
        };
        setTimeout(second, 10);
      } else {
        clickAt(f.x, f.y);
      }
    };
    canvas.addEventListener('touchend', (e) => end(e, false), { passive: false });
    canvas.addEventListener('touchcancel', (e) => end(e, true), { passive: false });
  }
  touchGestures();

  // ------------------------------------------------------------ the program

  // Host options from the address, as on a command line: index.html?args=/N+--adapter+ega
  const args = (new URLSearchParams(location.search).get('args') || '').split(/\s+/).filter(Boolean);
  if (keyboardOnly() && !args.some((a) => /^[/-]m$/i.test(a))) args.unshift('/M');

  window.Module = {
    arguments: args,
    preRun: [mountFolder],
    onRuntimeInitialized() {
      page.ready = true;
      say('');
      listFiles();
      keepForOffline();
      canvas.focus({ preventScroll: true });
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => say('The program stopped: ' + what, true),
    jigsawDraw: draw,
    jigsawText: showText,
    jigsawTone: tone,
    jigsawEnded(code) {
      page.exitCode = code;
      tone(0);
      document.getElementById('ended').hidden = false;
      persist();
    },
  };
})();
