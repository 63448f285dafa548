// Appended to the module's JavaScript (--post-js). embind functions take
// exactly their declared arguments; these let the optional ones be left out.
// (Module.run is emscripten's own start function until here; it has run.)
Module['checkSettings'] = function (settings, intervention) {
  return Module['checkSettingsRaw'](settings || {}, intervention);
};
Module['run'] = function (request) {
  return Module['runRaw'](request || {});
};
