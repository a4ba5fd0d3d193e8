// The command-line build for node sees the environment node was given (RAGTAP_ASSETS,
// HOME, ...), as the desktop build sees its own.
Module['preRun'] = (Module['preRun'] || []).concat([() => Object.assign(ENV, process.env)]);
