// Put before the module's JavaScript (--pre-js). In node, the ES module has
// no CommonJS `require` and `__dirname`, which emscripten's node loader uses
// to read the .wasm beside it: give it both, and read the .wasm by its path
// (not by its file: URL).
// (Node before 20.16 has no process.getBuiltinModule: there the importer
// sets globalThis.require = module.createRequire(import.meta.url) first.)
if (typeof process == 'object' && typeof process.versions == 'object' && process.versions.node) {
  var require = typeof process.getBuiltinModule == 'function'
    ? function (name) { return process.getBuiltinModule(name); }
    : globalThis['require'];
  var __dirname = decodeURIComponent(new URL('.', _scriptDir).pathname).replace(/\/$/, '');
  if (!Module['locateFile']) {
    Module['locateFile'] = function (path, prefix) { return prefix + path; };
  }
}
