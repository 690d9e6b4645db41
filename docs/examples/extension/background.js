// The extension's background: runs the listing and the print job for the popup, so that a job outlives the
// popup (which closes when the print dialog takes the focus) and a popup opened again shows where it is.
"use strict";

// Chromium runs this as a service worker, which loads the shared scripts itself; Firefox's manifest lists them.
if (typeof importScripts === "function") {
  importScripts("host.js", "job.js");
}

// Present only in the tests' copy of the extension (headless browsers print nothing).
const testHooks = globalThis.folioprintTestHooks ?? null;

// The last job: phase "idle", "running", "finished" or "failed"; its state, note and error texts; the
// messages exchanged.
let job = { phase: "idle", state: "", note: "", error: "", transcript: [] };
const popups = new Set();

function showJob(changes) {
  job = { ...job, ...changes };
  for (const popup of popups) {
    popup.postMessage({ type: "job", job });
  }
}

function transcriptOf(lines) {
  return (direction, message) => lines.push(`${direction} ${JSON.stringify(message)}`);
}

async function printTab(tabId) {
  if (testHooks) {
    return testHooks.print(tabId);
  }
  await extensionApi.scripting.executeScript({ target: { tabId }, func: () => window.print() });
}

async function list(popup) {
  const transcript = [];
  const host = new HostPort(transcriptOf(transcript));
  try {
    const { folder, files } = await listSettingsFiles(host);
    popup.postMessage({ type: "list", folder, files, transcript });
  } catch (error) {
    popup.postMessage({ type: "list", error: error.message, kind: error.kind, transcript });
  } finally {
    host.close();
  }
}

// One port per job, closed at its end whatever happened.
async function print(tabId, options) {
  if (job.phase === "running") {
    return;
  }
  const transcript = [];
  showJob({ phase: "running", state: "Connecting to the Folioprint host", note: "", error: "", kind: "",
    transcript });
  const host = new HostPort((direction, message) => {
    transcriptOf(transcript)(direction, message);
    showJob({});
  });
  try {
    await printJob(host, options, {
      print: () => printTab(tabId),
      onState: (state) => showJob({ state }),
      onNote: (note) => showJob({ note }),
      finishWaitMs: testHooks?.finishWaitMs,
    });
    showJob({ phase: "finished" });
  } catch (error) {
    showJob({ phase: "failed", error: error.message, kind: error.kind ?? "" });
  } finally {
    host.close();
  }
}

extensionApi.runtime.onConnect.addListener((popup) => {
  if (popup.name !== "folioprint-popup") {
    return;
  }
  popups.add(popup);
  popup.onDisconnect.addListener(() => popups.delete(popup));
  popup.onMessage.addListener((message) => {
    if (message.type === "list") {
      list(popup);
    } else if (message.type === "print") {
      print(message.tabId, message.options);
    }
  });
  popup.postMessage({ type: "job", job });
});
