// The tests' stand-in for the print: a headless browser prints nothing, so the test plays the printer driver
// (driver-sim) when it sees the job waiting for the printer. Loaded before the background in the tests' copy.
"use strict";

globalThis.folioprintTestHooks = {
  print: async () => {},
  finishWaitMs: 30000,
};
