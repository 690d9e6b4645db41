// The popup: lists the user's settings files, takes the job's options and shows the job as the background
// runs it. The document's data-phase ("listing", "ready", "running", "finished", "failed") is what it shows.
"use strict";

const extensionApi = globalThis.browser ?? globalThis.chrome;
const background = extensionApi.runtime.connect({ name: "folioprint-popup" });
const element = (id) => document.getElementById(id);

function show(phase, state, error) {
  document.body.dataset.phase = phase;
  element("state").textContent = state;
  element("error").textContent = error;
}

function showFiles(message) {
  const select = element("settings-file");
  select.replaceChildren();
  if (message.error) {
    select.append(new Option("(none)"));
    show("failed", "", message.error);
    return;
  }
  if (message.files.length === 0) {
    show("failed", "", `There are no settings files in your folder ${message.folder}.`);
    return;
  }
  for (const file of message.files) {
    select.append(new Option(file.name, file.path));
  }
  select.disabled = false;
  element("print").disabled = false;
  if (document.body.dataset.phase === "listing") {
    show("ready", "", "");
  }
}

background.onMessage.addListener((message) => {
  if (message.type === "list") {
    showFiles(message);
  } else if (message.type === "job" && message.job.phase !== "idle") {
    element("print").disabled = message.job.phase === "running";
    show(message.job.phase, message.job.state, message.job.error);
    element("note").textContent = message.job.note;
  }
});

element("job").addEventListener("submit", async (event) => {
  event.preventDefault();
  const [tab] = await extensionApi.tabs.query({ active: true, currentWindow: true });
  const jobName = element("job-name").value.trim() || tab?.title || "Folioprint job";
  element("print").disabled = true;
  background.postMessage({
    type: "print",
    tabId: tab?.id,
    options: {
      settingsFile: element("settings-file").value,
      jobName,
      openPdf: element("open-pdf").checked,
    },
  });
});

background.postMessage({ type: "list" });
