// The add-on's print job over the host, in the helper's order: list the user's settings files; store the job's
// options, select the product's printer, publish the options, print, wait for the driver, close the record.
"use strict";

const FOLIOPRINT_PRINTER = "Quorvane Folioprint 7.5";
// How long the printer driver may take over one job before the user is told; the state is polled meanwhile.
const FINISH_WAIT_MS = 120000;
const FINISH_POLL_MS = 500;

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The settings files of the user's folder: [{ path, name }], name being the display name the driver shows.
async function listSettingsFiles(host) {
  const { result: { folder } } = await host.call("UserPSDir");
  const files = [];
  if (!folder) {
    return { folder, files };
  }
  let found = await host.call("PSFindFirst", { folder });
  try {
    while (found.hr === 0) {
      files.push({ path: found.result.path, name: found.result.name });
      found = await host.call("PSFindNext");
    }
  } finally {
    if (!host.ended) {
      await host.call("PSFindClose");
    }
  }
  return { folder, files };
}

// options: { settingsFile, jobName, openPdf (true or false) }.
// steps.print(): makes the browser print (the printer driver then reads the published options).
// steps.onState(text): what the user sees meanwhile; steps.onNote(text): what stays shown beside it.
// Resolves when the driver has finished the job; rejects with a HostError (or the print's own error).
async function printJob(host, options, steps) {
  const finishWaitMs = steps.finishWaitMs ?? FINISH_WAIT_MS;
  steps.onState("Storing the job's options");
  await host.call("SetPSFN", { settingsFile: options.settingsFile });
  await host.call("SetOpenPDF", { choice: options.openPdf ? 1 : 0 });
  await host.call("SetAlternateJobName", { jobName: options.jobName });

  steps.onState(`Selecting the printer ${FOLIOPRINT_PRINTER}`);
  const selected = await host.call("SelectPrinter", { printer: FOLIOPRINT_PRINTER });
  if (selected.hr !== 0) {
    // The print dialog still offers every printer: the user can pick it there.
    steps.onNote(`${FOLIOPRINT_PRINTER} could not be preselected: choose it in the print dialog.`);
  }

  const started = await host.call("StartMMF");
  if (started.hr !== 0) {
    throw new HostError("error-reply",
      "The job's options could not be handed to the printer driver (StartMMF answered 1).");
  }
  try {
    steps.onState("Printing");
    await steps.print();
    const deadline = Date.now() + finishWaitMs;
    for (;;) {
      const { result: { state } } = await host.call("IsPrintFinished");
      if (state === 1) {
        break;
      }
      if (state !== 0) {
        throw new HostError("error-reply", `The job's record is gone (IsPrintFinished answered ${state}).`);
      }
      const left = Math.ceil((deadline - Date.now()) / 1000);
      if (left <= 0) {
        throw new HostError("timeout",
          `The printer did not finish the job within ${finishWaitMs / 1000} seconds.`);
      }
      steps.onState(`Waiting for the printer (${left} s left)`);
      await delay(FINISH_POLL_MS);
    }
    steps.onState("Finished");
  } finally {
    // Closes the record whatever happened; the host closes it too when the port goes.
    await host.call("EndMMF").catch(() => {});
  }
}
