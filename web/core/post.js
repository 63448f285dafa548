// Appended to the module's JavaScript (--post-js). embind functions take
// exactly their declared arguments; these let the optional ones be left out.
// (Module.run is emscripten's own start function until here; it has run.)
//
// The bound functions ("...Raw") never throw: a mistake comes back as an
// error value ({corvaneError: message}), so that no exception passes
// through the module's code (it would keep the handles it holds). Here it
// becomes the Error the page catches.
function corvaneResult(result) {
  if (result !== null && typeof result === 'object' && Object.prototype.hasOwnProperty.call(result, 'corvaneError')) {
    throw new Error(result.corvaneError);
  }
  return result;
}
for (const name of ['systems', 'inputTable', 'startFixes', 'checkInput', 'correctInput', 'seriesCsv',
  'restoreSession', 'resetSession', 'runFileStem', 'checkEvents']) {
  // Looked up when called: the bound functions are registered after this runs.
  Module[name] = function (...args) { return corvaneResult(Module[name + 'Raw'](...args)); };
}
Module['controlTable'] = function (stages, choices) {
  return corvaneResult(Module['controlTableRaw'](stages, choices || {}));
};
Module['simcSettings'] = function (model, tauc) {
  return corvaneResult(Module['simcSettingsRaw'](model || {}, tauc === undefined ? null : tauc));
};
Module['stepInputs'] = function (settings) {
  return corvaneResult(Module['stepInputsRaw'](settings === undefined ? null : settings));
};
Module['checkSettings'] = function (settings, intervention) {
  return corvaneResult(Module['checkSettingsRaw'](settings || {}, intervention));
};
// A progress callback that throws stops the run there; its error is then
// thrown from run() once the module has let go of the run.
Module['run'] = function (request) {
  request = request || {};
  let thrown = null;
  let given = request;
  if (typeof request.progress === 'function') {
    const progress = request.progress;
    given = Object.assign({}, request, {
      progress: function (t) {
        try {
          return progress(t);
        } catch (e) {
          thrown = e;
          return false;
        }
      },
    });
  }
  const result = Module['runRaw'](given);
  if (thrown !== null) throw thrown;
  return corvaneResult(result);
};
