// One connection to the Folioprint native messaging host: requests matched to their replies by id, every
// failure turned into a HostError whose text the user can act on.
"use strict";

const FOLIOPRINT_HOST = "com.quorvane.folioprint";
// A call's reply comes as soon as the helper has made it; this only catches a host that hangs.
const REPLY_WAIT_MS = 30000;

const extensionApi = globalThis.browser ?? globalThis.chrome;

// kind: "not-installed", "not-allowed", "ended", "error-reply" or "timeout".
class HostError extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

// What the browser said when it dropped the port, in the user's words. Chromium puts it in
// runtime.lastError, Firefox in port.error; neither is a stable interface, so only their gist is matched.
function disconnectError(browserText, repliesSeen) {
  const text = browserText || "";
  if (/no such native application/i.test(text)) {
    // Firefox says this also when the manifest does not name the extension.
    return new HostError("not-installed",
      "The Folioprint host is not installed for this browser, or not registered for this extension: no " +
      `native messaging host named ${FOLIOPRINT_HOST} that allows it.`);
  }
  if (/not found/i.test(text)) {
    return new HostError("not-installed",
      "The Folioprint host is not installed for this browser: no native messaging host named " +
      `${FOLIOPRINT_HOST} is registered.`);
  }
  if (/forbidden|does not have permission/i.test(text) || repliesSeen === 0) {
    // The host itself ends without a word when its manifests do not name the caller.
    return new HostError("not-allowed",
      "The Folioprint host does not allow this extension: it has to be registered for this extension's " +
      "id (folioprint-host.exe --register ID).");
  }
  return new HostError("ended",
    "The Folioprint host ended before the job was done" + (text ? ` (${text})` : "") + ".");
}

class HostPort {
  // log(direction, message): every message as it passes, "->" sent and "<-" received; "x" the port dropped
// by the host's side, with the browser's reason.
  constructor(log = () => {}) {
    this.log = log;
    this.nextId = 1;
    this.pending = new Map();
    this.replies = 0;
    this.ended = null;
    this.port = extensionApi.runtime.connectNative(FOLIOPRINT_HOST);
    this.port.onMessage.addListener((reply) => this.received(reply));
    this.port.onDisconnect.addListener((port) => {
      const browserText = extensionApi.runtime.lastError?.message ?? port?.error?.message;
      this.log("x", { disconnected: browserText ?? null });
      this.fail(disconnectError(browserText, this.replies));
    });
  }

  received(reply) {
    this.log("<-", reply);
    this.replies += 1;
    const waiting = this.pending.get(reply.id);
    if (!waiting) {
      return;
    }
    this.pending.delete(reply.id);
    clearTimeout(waiting.timer);
    if (reply.error) {
      waiting.reject(new HostError("error-reply",
        `The Folioprint host refused ${waiting.method}: ${reply.error.message}`));
    } else {
      waiting.resolve({ hr: reply.hr, result: reply.result });
    }
  }

  fail(error) {
    this.ended = this.ended ?? error;
    for (const waiting of this.pending.values()) {
      clearTimeout(waiting.timer);
      waiting.reject(this.ended);
    }
    this.pending.clear();
  }

  // Resolves with { hr, result }; rejects with a HostError.
  call(method, params) {
    if (this.ended) {
      return Promise.reject(this.ended);
    }
    const request = { id: this.nextId++, method };
    if (params !== undefined) {
      request.params = params;
    }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(request.id);
        reject(new HostError("timeout",
          `The Folioprint host did not answer ${method} within ${REPLY_WAIT_MS / 1000} seconds.`));
      }, REPLY_WAIT_MS);
      this.pending.set(request.id, { method, resolve, reject, timer });
      this.log("->", request);
      try {
        this.port.postMessage(request);
      } catch (error) {
        // The port was dropped before onDisconnect ran.
        this.fail(disconnectError(error.message, this.replies));
      }
    });
  }

  // Closing the port ends the host, which closes whatever the connection left open.
  close() {
    if (!this.ended) {
      this.ended = new HostError("ended", "The connection to the Folioprint host was closed.");
      this.port.disconnect();
    }
  }
}
