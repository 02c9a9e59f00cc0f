// The page's loader. It fetches the program (iroiro.js, iroiro.wasm) and its data (iroiro.data) at
// once, each with its progress, shows the bytes loaded under the show's name until the first
// frame is drawn, and says on the page, in one sentence, whatever keeps the show from starting:
// the browser without WebGL 2 or without a way to unpack the data, the page opened as a file, a
// file of the program or the data missing, empty or damaged, a start time the show does not have.
// Once the show plays, the address follows the moment while it is paused and after a jump, and a
// silent show says once why it is silent. Then the service worker keeps the page's files for the
// next visit, with or without a network.
var showPage = (function () {
  "use strict";
  const $ = document.getElementById.bind(document);
  const megabytes = function (bytes) { return (bytes / 1e6).toFixed(1); };

  // What the page says when it cannot go on: one sentence each, the cause and what to do.
  const server = "<code>python3 -m http.server --bind 127.0.0.1 -d dist/web</code>";
  const words = {
    file: "This page cannot load the show's files when opened as a file: open it through a web server, " +
          "for example " + server + " and then http://127.0.0.1:8000/.",
    webgl2: "This browser cannot draw WebGL 2, which the show needs: try a current Firefox, Chrome or Safari, " +
            "with hardware acceleration turned on.",
    browser: "This browser cannot unpack the show's data (it has no DecompressionStream): " +
             "try a current Firefox, Chrome or Safari.",
    missing: function (name, status) {
      return "The show's file " + name + " is not on the server (HTTP " + status + "): copy the whole of " +
             "dist/web there again, or build the page again, then reload.";
    },
    empty: function (name) {
      return "The show's file " + name + " is empty: copy the whole of dist/web to the server again, " +
             "or build the page again, then reload.";
    },
    damaged: function (name) {
      return "The show's file " + name + " is damaged: reload the page, and if it stays so, copy the whole " +
             "of dist/web to the server again or build the page again.";
    },
    network: function (name) {
      return "The show's file " + name + " could not be downloaded: check the connection, then reload the page.";
    },
    error: function (what) {
      return "The show stopped on an error in the page (" + what + "): reload the page.";
    },
  };
  const escaped = function (text) {
    return String(text).replace(/[&<>"]/g, function (c) { return {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}[c]; });
  };

  let failed = false;
  let started = false;
  let ended = false;

  // Says on the page what went wrong, in place of the loading and the Play button: the first
  // failure only (what follows from it would say less). `html` is the page's own words;
  // `action`, if given, {label, run} a button after them.
  function fail(html, action) {
    if (failed) return;
    failed = true;
    $("loading").hidden = true;
    $("play").hidden = true;
    $("replay").hidden = true;
    $("message-text").innerHTML = html;
    const button = $("message-action");
    if (action) {
      button.textContent = action.label;
      button.onclick = action.run;
      button.hidden = false;
    }
    $("message").hidden = false;
    document.body.dataset.failure = $("message-text").textContent;
    (action ? button : $("message")).focus();
  }

  // A failure of one of the page's files: {file, kind, status} on the error, read by failFile.
  function problem(file, kind, status) {
    const error = new Error(file + ": " + kind);
    error.showProblem = {file: file, kind: kind, status: status};
    return error;
  }
  function failFile(error, file) {
    const what = (error && error.showProblem) || {file: file, kind: "damaged"};
    if (what.kind === "missing") fail(words.missing(what.file, what.status));
    else if (what.kind === "empty") fail(words.empty(what.file));
    else if (what.kind === "network") fail(words.network(what.file));
    else if (what.kind === "browser") fail(words.browser);
    else fail(words.damaged(what.file));
  }

  // Anything thrown that nothing caught still ends on the page, not in the console alone.
  window.addEventListener("error", function (event) {
    fail(words.error(escaped(event.message || "an unknown error")));
  });
  window.addEventListener("unhandledrejection", function (event) {
    const reason = event.reason;
    fail(words.error(escaped(reason && reason.message || reason)));
  });

  // The progress: the bytes of each file as they arrive, against the sizes the server gives.
  const files = ["iroiro.js", "iroiro.wasm", "iroiro.data"];
  const loaded = {}, sizes = {};
  files.forEach(function (name) { loaded[name] = 0; sizes[name] = 0; });
  function showProgress() {
    let got = 0, all = 0, programGot = 0, programAll = 0;
    files.forEach(function (name) {
      got += loaded[name];
      all += Math.max(sizes[name], loaded[name]);
      if (name !== "iroiro.data") { programGot += loaded[name]; programAll += Math.max(sizes[name], loaded[name]); }
    });
    const bar = $("progress");
    bar.max = Math.max(all, 1);
    bar.value = got;
    const data = loaded["iroiro.data"], dataAll = Math.max(sizes["iroiro.data"], data);
    $("progress-text").textContent = got < all || all === 0
      ? "program " + megabytes(programGot) + " of " + megabytes(programAll) + " MB, data " +
        megabytes(data) + " of " + megabytes(dataAll) + " MB"
      : "starting (" + megabytes(all) + " MB loaded)";
    document.body.dataset.loaded = got;
    document.body.dataset.loadSize = all;
  }

  // The file fetched, as a Response whose body counts its bytes into the progress as they pass.
  function fetchCounted(name) {
    return fetch(name).catch(function () { throw problem(name, "network"); }).then(function (response) {
      if (!response.ok) throw problem(name, "missing", response.status);
      sizes[name] = Number(response.headers.get("Content-Length")) || 0;
      showProgress();
      const counter = new TransformStream({
        transform: function (chunk, controller) {
          loaded[name] += chunk.byteLength;
          showProgress();
          controller.enqueue(chunk);
        },
      });
      const headers = new Headers(response.headers);
      if (name.endsWith(".wasm")) headers.set("Content-Type", "application/wasm");
      return new Response(response.body.pipeThrough(counter), {status: response.status, headers: headers});
    });
  }

  function canDrawWebGL2() {
    try {
      const gl = document.createElement("canvas").getContext("webgl2");
      if (!gl) return false;
      const lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      return true;
    } catch (error) {
      return false;
    }
  }

  // The address with ?at= the moment (in ms; null: none), its other options as they were written.
  function addressAt(ms) {
    const options = window.location.search.replace(/^\?/, "").split("&").filter(function (option) {
      return option !== "" && option.split("=")[0] !== "at";
    });
    if (ms !== null && ms > 0) options.unshift("at=" + String(Math.round(ms) / 1000));
    return window.location.pathname + (options.length ? "?" + options.join("&") : "") + window.location.hash;
  }

  // While the show plays: the address holds the moment while paused (the show time standing
  // still) and after a jump (the show time moving other than the clock), so that copying it
  // shares the moment; a show just playing on leaves it as it is.
  function followMoment() {
    let last = null;
    setInterval(function () {
      if (ended) return;
      const show = Module._showTime(), now = performance.now();
      if (last !== null) {
        const moved = show - last.show, passed = now - last.now;
        if (moved === 0 || Math.abs(moved - passed) > 1000) {
          const address = addressAt(show);
          if (address !== window.location.pathname + window.location.search + window.location.hash)
            history.replaceState(history.state, "", address);
        }
      }
      last = {show: show, now: now};
    }, 250);
  }

  // The sound's absence, said once, for a while.
  let saidSilent = false;
  function silent(reason) {
    if (saidSilent) return;
    saidSilent = true;
    const line = $("silent");
    line.textContent = "The show plays without sound: " + reason + ".";
    line.hidden = false;
    document.body.dataset.silent = line.textContent;
    setTimeout(function () { line.hidden = true; }, 10000);
  }

  // The page's files kept by the service worker. A new build's worker, found while the show has
  // not started, takes over at once and the page loads again from it; once the show plays it
  // waits for the next visit. Either way one page's files all come from one build.
  function keepFiles() {
    if (!("serviceWorker" in navigator)) return;
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (hadWorker && !started) window.location.reload();
    });
    navigator.serviceWorker.register("service_worker.js").then(function (registration) {
      function takeOver(worker) {
        if (worker && hadWorker && !started) worker.postMessage("take-over");
      }
      takeOver(registration.waiting);
      registration.addEventListener("updatefound", function () {
        const worker = registration.installing;
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed") takeOver(worker);
        });
      });
    }).catch(function (error) {
      console.warn("the page's files are not kept for offline visits: " + (error && error.message || error));
    });
  }

  // The program's hooks into the page.
  Module.canvasBox = function () {
    const box = canvas.getBoundingClientRect();
    return [box.width, box.height];
  };
  Module.onAddressError = function (text) {
    fail(escaped(text) + ".", {
      label: "Start from 0 s",
      run: function () { window.location.replace(addressAt(null)); },
    });
  };
  Module.onSilent = silent;
  Module.dataFilesFailed = function (error) { failFile(error, "iroiro.data"); };

  function load() {
    showProgress();
    if (window.location.protocol === "file:") return fail(words.file);
    // The manifest (installing the page) only where it can be fetched: not from a file.
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.appendChild(manifest);
    if (!canDrawWebGL2()) return fail(words.webgl2);
    if (typeof DecompressionStream !== "function") return fail(words.browser);
    const program = fetchCounted("iroiro.js");
    const wasm = fetchCounted("iroiro.wasm");
    wasm.catch(function () {}); // said when the program asks for it
    // The data's loader (data_files.js, in the program) takes the download from here.
    Module.dataFilesResponse = fetchCounted("iroiro.data");
    Module.dataFilesResponse.catch(function () {}); // said when the program reads it
    Module.instantiateWasm = function (imports, done) {
      wasm.then(function (response) {
        return WebAssembly.instantiateStreaming(response, imports);
      }).then(function (result) {
        done(result.instance, result.module);
      }, function (error) {
        failFile(error.showProblem ? error : problem("iroiro.wasm", loaded["iroiro.wasm"] === 0 ? "empty" : "damaged"));
      });
      return {};
    };
    program.then(function (response) {
      return response.text();
    }).then(function (text) {
      if (text.length === 0) throw problem("iroiro.js", "empty");
      try {
        // In the page's global scope, as a script of its own would run.
        (0, eval)(text + "\n//# sourceURL=iroiro.js");
      } catch (error) {
        throw problem("iroiro.js", "damaged");
      }
    }).catch(function (error) {
      failFile(error, "iroiro.js");
    });
  }
  load();

  return {
    words: words,
    fail: fail,
    addressAt: addressAt,
    loaded: function () {
      $("loading").hidden = true;
      keepFiles();
    },
    started: function () {
      started = true;
      followMoment();
      if (!(window.AudioContext || window.webkitAudioContext)) silent("this browser has no Web Audio");
    },
    ended: function () { ended = true; },
  };
})();
