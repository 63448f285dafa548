// Appended to the module's JavaScript (--post-js). embind functions take
// exactly their declared arguments; these let the optional ones be left out.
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
for (const name of ['systems', 'inputTable', 'startFixes', 'checkInput', 'correctInput', 'seriesCsv', 'runFileStem',
  'checkEvents']) {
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

// A session of runs, made and owned by the page: `new core.Session()`, let
// go with delete(). Its counter, steady profile and last settings move on
// run by run as the window's page's do; sessions are independent.
class Session {
  constructor() {
    this.raw = new Module['SessionRaw']();
  }

  checkSettings(settings) {
    return corvaneResult(this.raw.checkSettingsRaw(settings || {}));
  }

  // A progress callback that throws stops the run there; its error is then
  // thrown from run() once the module has let go of the run.
  run(request) {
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
    const result = this.raw.runRaw(given);
    if (thrown !== null) throw thrown;
    return corvaneResult(result);
  }

  lastSeriesCsv() {
    return this.raw.lastSeriesCsv();
  }

  state() {
    return this.raw.state();
  }

  restore(state) {
    corvaneResult(this.raw.restoreRaw(state));
  }

  reset() {
    corvaneResult(this.raw.resetRaw());
  }

  delete() {
    this.raw.delete();
  }
}
Module['Session'] = Session;

// The module's own session, made at its first use: the calls on the module
// itself (run(), checkSettings(), sessionState(), ...) are made in it.
let moduleSession = null;
const ownSession = () => (moduleSession ??= new Session());
Module['checkSettings'] = (settings) => ownSession().checkSettings(settings);
Module['run'] = (request) => ownSession().run(request);
Module['lastSeriesCsv'] = () => ownSession().lastSeriesCsv();
Module['sessionState'] = () => ownSession().state();
Module['restoreSession'] = (state) => ownSession().restore(state);
Module['resetSession'] = () => ownSession().reset();
