// Loads the game into the page: checks what the browser can do, downloads the
// WebAssembly with a progress bar, starts the game and shows what it tells the player.
// `alibi.command(line)` passes one automation request line to the game and returns the
// reply line; `alibi.status()` says what its loop is doing.
(function () {
  "use strict";

  var loading = document.getElementById("loading");
  var bar = document.querySelector("#bar div");
  var statusText = document.getElementById("status");
  var ready = {};
  ready.promise = new Promise(function (resolve, reject) { ready.resolve = resolve; ready.reject = reject; });

  function progress(fraction, text) {
    bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    if (text) statusText.textContent = text;
  }

  function fatal(text) {
    loading.style.display = "none";
    document.getElementById("message-text").textContent = text;
    document.getElementById("message").style.display = "flex";
    ready.reject(new Error(text));
  }

  function notice(text) {
    var box = document.createElement("div");
    box.className = "notice";
    var p = document.createElement("p");
    p.textContent = text;
    var ok = document.createElement("button");
    ok.type = "button";
    ok.textContent = "OK";
    ok.addEventListener("click", function () { box.remove(); });
    box.appendChild(p);
    box.appendChild(ok);
    document.getElementById("notices").appendChild(box);
  }

  function firstFrame() {
    window.alibi.firstFrameMs = performance.now();  // from the start of the navigation
    loading.style.display = "none";
    ready.resolve();
  }

  var full = document.getElementById("fullscreen");
  if (document.fullscreenEnabled) {
    full.style.display = "block";
    full.addEventListener("click", function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch(function () {});
    });
    document.addEventListener("fullscreenchange", function () {
      full.textContent = document.fullscreenElement ? "Exit full screen" : "Full screen";
    });
  }

  function missing() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
      return "This browser cannot run Alibi: it has no WebAssembly. A current Chrome, Firefox, Safari or Edge can.";
    var gl = null;
    try { gl = document.createElement("canvas").getContext("webgl2"); } catch (e) { gl = null; }
    if (!gl)
      return "This browser cannot draw Alibi: it has no WebGL 2 (or it is turned off). A current Chrome, " +
             "Firefox, Safari or Edge with hardware acceleration on can.";
    return "";
  }

  var params = new URLSearchParams(location.search);
  var args = [];
  if (params.has("automation")) args.push("--automation");
  if (params.get("speech")) args.push("--speech", params.get("speech"));
  if (params.get("seed")) args.push("--seed", params.get("seed"));

  // The download counts for most of the bar; building the scene for the rest.
  function download(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error("the file " + url + " could not be loaded (" + response.status + ")");
      var total = Number(response.headers.get("Content-Length")) || 0;
      if (!response.body || !total) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [], got = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(step.value);
          got += step.value.length;
          progress(0.85 * got / total, "Loading… " + Math.round(got / 1048576 * 10) / 10 + " of " +
                   Math.round(total / 1048576 * 10) / 10 + " MB");
          return pump();
        });
      }
      return pump();
    });
  }

  var Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    alibiPage: { notice: notice, fatal: fatal, firstFrame: firstFrame },
    onAbort: function (what) { fatal("Alibi stopped because of an error (" + what + "). Reload the page to play again."); },
    onRuntimeInitialized: function () {
      progress(0.9, "Building the scene…");
      // Let the page show that before the scene is built.
      requestAnimationFrame(function () {
        setTimeout(function () {
          try { Module.callMain(args); } catch (e) { if (e !== "unwind") fatal(String(e)); }
        }, 0);
      });
    },
  };
  window.Module = Module;

  window.alibi = {
    // Resolves when the first frame has been drawn.
    ready: ready.promise,
    command: function (line) {
      return Module.ccall("alibi_command", "string", ["string"], [typeof line === "string" ? line : JSON.stringify(line)]);
    },
    status: function () { return JSON.parse(Module.ccall("alibi_status", "string", [], [])); },
    // A file the game wrote (a screenshot), base64.
    file: function (path) {
      var bytes = Module.FS.readFile(path), text = "";
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
  };

  var why = missing();
  if (why) { fatal(why); return; }
  progress(0, "Loading…");
  download("alibi.wasm").then(function (binary) {
    Module.wasmBinary = binary;
    progress(0.87, "Starting…");
    var script = document.createElement("script");
    script.src = "alibi.js";
    script.onerror = function () { fatal("The game's files could not be loaded. Check the connection and reload the page."); };
    document.body.appendChild(script);
  }).catch(function (e) {
    fatal("The game's files could not be loaded (" + e.message + "). Check the connection and reload the page.");
  });
})();
