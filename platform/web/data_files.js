// The show's data files for the page: iroiro.data is a tar archive of them, gzip-compressed, which
// the browser's own DecompressionStream unpacks into the program's file system under /iroiro
// before main runs. The download is the page's loader's (Module.dataFilesResponse, fetched with
// its progress beside the program's) or, without it, starts as soon as this script runs. When the
// page has Module.dataFilesFailed, a download or an archive that fails is said there once (the
// error's showProblem: {file, kind: missing, empty, damaged, network or browser, status}) and the
// program does not start; without it a file that cannot be had is simply missing, and the show
// says which, as on the desktop.
function dataFilesProblem(kind, status) {
  var error = new Error('iroiro.data: ' + kind + (status ? ' (HTTP ' + status + ')' : ''));
  error.showProblem = {file: 'iroiro.data', kind: kind, status: status};
  return error;
}
var dataFilesBytes = 0; // the archive's compressed bytes that came
var dataFilesDownload = (typeof fetch === 'function' && typeof DecompressionStream === 'function')
  ? (Module['dataFilesResponse'] ||
     fetch(new URL('iroiro.data', (typeof document !== 'undefined' && document.currentScript && document.currentScript.src) ||
                                    location.href))).then(function (response) {
      if (!response.ok)
        throw dataFilesProblem('missing', response.status);
      var counted = new TransformStream({
        transform: function (chunk, controller) {
          dataFilesBytes += chunk.byteLength;
          controller.enqueue(chunk);
        },
      });
      return new Response(response.body.pipeThrough(counted).pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
        .catch(function () {
          throw dataFilesProblem(dataFilesBytes === 0 ? 'empty' : 'damaged');
        });
    })
  : Promise.reject(dataFilesProblem('browser'));
// Settled either way at once, so that no rejection is left unhandled: null when it failed, the
// failure kept for the page.
var dataFilesFailure = null;
dataFilesDownload = dataFilesDownload.then(function (buffer) {
  dataFilesMark('iroiro-data-inflated');
  return buffer;
}).catch(function (error) {
  dataFilesFailure = error.showProblem ? error : dataFilesProblem('network');
  console.warn(String(error && error.message || error));
  return null;
});

// The regular files of a POSIX tar archive: [{name, bytes}].
function dataFilesFromTar(buffer) {
  var bytes = new Uint8Array(buffer);
  var files = [];
  function text(start, length) {
    var end = start;
    while (end < start + length && bytes[end] !== 0)
      ++end;
    return new TextDecoder().decode(bytes.subarray(start, end));
  }
  for (var at = 0; at + 512 <= bytes.length;) {
    var name = text(at, 100);
    if (name === '')
      break; // the two empty blocks that end the archive
    var prefix = text(at + 345, 155);
    var size = parseInt(text(at + 124, 12).trim() || '0', 8);
    var type = String.fromCharCode(bytes[at + 156]);
    var start = at + 512;
    if (!(size >= 0) || start + size > bytes.length)
      throw dataFilesProblem('damaged');
    if (type === '0' || type === '\0')
      files.push({name: prefix ? prefix + '/' + name : name, bytes: bytes.subarray(start, start + size)});
    at = start + Math.ceil(size / 512) * 512;
  }
  return files;
}

// Marks on the page's performance timeline, for the first frame's benchmark.
function dataFilesMark(name) {
  if (typeof performance !== 'undefined' && performance.mark)
    performance.mark(name);
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  dataFilesMark('iroiro-program-ready');
  addRunDependency('iroiro.data');
  dataFilesDownload.then(function (buffer) {
    FS.mkdirTree('/iroiro');
    if (buffer === null)
      return;
    var files = dataFilesFromTar(buffer);
    if (files.length === 0)
      throw dataFilesProblem(dataFilesBytes === 0 ? 'empty' : 'damaged');
    files.forEach(function (file) {
      var name = file.name.split('/').pop();
      if (name && name !== '.' && name !== '..')
        FS.writeFile('/iroiro/' + name, file.bytes);
    });
  }).catch(function (error) {
    dataFilesFailure = error.showProblem ? error : dataFilesProblem('damaged');
    console.warn(String(error && error.message || error));
  }).then(function () {
    dataFilesMark('iroiro-data-unpacked');
    if (dataFilesFailure && Module['dataFilesFailed']) {
      Module['dataFilesFailed'](dataFilesFailure); // the program waits for good
      return;
    }
    removeRunDependency('iroiro.data');
  });
});
