// The page around the web reader: the canvas the reader draws on, the browser's input queued
// for the reader's waits, the places kept in the browser's storage, downloads, print, and the
// book: the one carried in this page, or a file the reader drops or picks.
"use strict";
(function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const typing = document.getElementById("typing");
  const keyRow = document.getElementById("keys");
  const statusLine = document.getElementById("status");
  const picker = document.getElementById("picker");
  const bookFile = document.getElementById("book-file");
  const printout = document.getElementById("printout");
  const carried = document.getElementById("book");
  const screenText = document.getElementById("screen-text");

  const events = [];
  let wake = null;
  let storagePrefix = "";
  let lastInputTouch = false;
  let reading = false;

  function queue(event) {
    events.push(event);
    if (wake) wake();
  }

  // The picture in whole steps of its own pixels where the page holds it; smaller, the largest
  // 4:3 picture between borders, as a monitor showed it.
  function fit() {
    const width = window.innerWidth;
    const height = window.innerHeight - keyRow.offsetHeight - statusLine.offsetHeight - 8;
    const steps = Math.floor(Math.min(width / canvas.width, height / canvas.height));
    let shownWidth, shownHeight;
    if (steps >= 1) {
      shownWidth = canvas.width * steps;
      shownHeight = canvas.height * steps;
    } else {
      shownHeight = Math.max(1, Math.min(height, (width * 3) / 4));
      shownWidth = (shownHeight * 4) / 3;
    }
    canvas.style.width = shownWidth + "px";
    canvas.style.height = shownHeight + "px";
  }

  function modifiers(event) {
    const altGraph = event.getModifierState && event.getModifierState("AltGraph");
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey && !altGraph ? 4 : 0);
  }

  // Keys the browser keeps for itself whatever the page does, and those a reader needs from it.
  function browserKey(event) {
    if (event.metaKey || event.key === "F11") return true;
    return event.ctrlKey && !event.altKey && /^[rwtnqlRWTNQL+=0-]$|^Tab$/.test(event.key);
  }

  canvas.addEventListener("keydown", function (event) {
    if (browserKey(event)) return;
    event.preventDefault();
    lastInputTouch = false;
    queue({ kind: 1, key: event.key, code: event.code, modifiers: modifiers(event) });
  });

  function pointer(event, button, pressed) {
    queue({
      kind: 2, x: event.offsetX, y: event.offsetY, width: canvas.clientWidth,
      height: canvas.clientHeight, button: button, pressed: pressed ? 1 : 0,
    });
  }

  // A tap is a left click; a swipe scrolls, a notch for every 24 pixels.
  const swipeStep = 24;
  let touch = null;
  canvas.addEventListener("pointerdown", function (event) {
    canvas.focus();
    if (event.pointerType === "touch") {
      lastInputTouch = true;
      touch = { x: event.clientX, y: event.clientY, lastY: event.clientY, moved: false };
      return;
    }
    lastInputTouch = false;
    pointer(event, event.button, true);
  });
  canvas.addEventListener("pointermove", function (event) {
    if (event.pointerType !== "touch") {
      pointer(event, -1, false);
      return;
    }
    if (!touch) return;
    if (Math.abs(event.clientX - touch.x) > 10 || Math.abs(event.clientY - touch.y) > 10) {
      touch.moved = true;
    }
    const notches = Math.trunc((touch.lastY - event.clientY) / swipeStep);
    if (notches !== 0) {
      touch.lastY -= notches * swipeStep;
      queue({ kind: 3, notches: notches });
    }
  });
  canvas.addEventListener("pointerup", function (event) {
    if (event.pointerType !== "touch") {
      pointer(event, event.button, false);
      return;
    }
    if (touch && !touch.moved) {
      pointer(event, -1, false);
      pointer(event, 0, true);
      pointer(event, 0, false);
    }
    touch = null;
  });
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  canvas.addEventListener("wheel", function (event) {
    event.preventDefault();
    const lines = event.deltaMode === 0 ? event.deltaY / 100 : event.deltaY / 3;
    const notches = Math.sign(lines) * Math.max(1, Math.round(Math.abs(lines)));
    if (notches) queue({ kind: 3, notches: notches });
  }, { passive: false });

  // The row of keys a phone lacks; "abc" opens a text field whose keys go to the reader.
  let keyboardAsked = false;
  let questionShown = false;
  keyRow.addEventListener("click", function (event) {
    const button = event.target.closest("button");
    if (!button) return;
    lastInputTouch = true;
    if (button.dataset.action === "keyboard") {
      keyboardAsked = !keyboardAsked;
      showTyping();
      return;
    }
    queue({ kind: 1, key: button.dataset.key, code: "", modifiers: 0 });
    if (typing.hidden) canvas.focus();
  });

  // While a question takes a typed line (find, go to line, a file name) and the last input was a
  // touch, the text field brings up the phone's keyboard for it, and what is typed there goes to the
  // reader.
  typing.addEventListener("input", function () {
    if (typing.value) queue({ kind: 4, key: typing.value });
    typing.value = "";
  });
  typing.addEventListener("keydown", function (event) {
    if (event.key === "Enter" || event.key === "Escape" || event.key === "Backspace") {
      event.preventDefault();
      queue({ kind: 1, key: event.key, code: "", modifiers: 0 });
    }
  });
  function showTyping() {
    const wanted = keyboardAsked || (questionShown && lastInputTouch);
    if (wanted === !typing.hidden) {
      // A tap on the key row may have taken the focus from the field that stays.
      if (wanted && document.activeElement !== typing) typing.focus();
      return;
    }
    typing.hidden = !wanted;
    if (wanted) typing.focus();
    else canvas.focus();
  }

  function toBase64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text.trim());
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  function storedPlaces() {
    const places = [];
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (key.startsWith(storagePrefix)) {
          places.push([key.slice(storagePrefix.length), fromBase64(localStorage.getItem(key))]);
        }
      }
    } catch (error) {
      say("The browser keeps no places for this page: " + error.message);
    }
    return places;
  }

  function say(text) { statusLine.textContent = text; }

  globalThis.ebookPage = {
    frames: 0,
    firstFrameMs: null,
    rows: [],
    cells: null,
    showFrame: function (pixels, width, height, takingTypedLine, rows, cells) {
      context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset,
                                                               pixels.length), width, height), 0, 0);
      this.rows = rows.split("\n");
      this.cells = cells;
      screenText.textContent = rows;
      if (this.frames++ === 0) this.firstFrameMs = performance.now();
      questionShown = takingTypedLine;
      showTyping();
    },
    takeEvent: function () { return events.shift() || null; },
    // The reader waits for the reader's hand, with nothing of it left to take.
    idle: function () { return wake !== null && events.length === 0; },
    waitForEvent: function (timeoutMs) {
      if (events.length) return Promise.resolve();
      return new Promise(function (resolve) {
        const timer = timeoutMs >= 0 ? setTimeout(done, timeoutMs) : null;
        function done() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = done;
      });
    },
    deliverFile: function (name, bytes, place) {
      if (place) {
        try {
          localStorage.setItem(storagePrefix + name, toBase64(bytes));
        } catch (error) {
          say("The browser did not keep your place: " + error.message);
        }
        return;
      }
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    },
    print: function (text) {
      printout.textContent = text;
      setTimeout(function () { window.print(); }, 0);
    },
  };

  // A file's name on the reader's drive: letters, digits and a few signs, as DOS names go.
  function driveName(name) {
    const cleaned = name.replace(/[^A-Za-z0-9._~-]/g, "_").slice(-64);
    return cleaned.replace(/^\.+/, "") || "BOOK";
  }

  // The book this page carries: the viewer in front of its data, which a browser never runs,
  // left out as a gap of zeros behind its DOS header.
  function carriedBook(kept) {
    const at = Number(carried.dataset.gapAt || 0);
    const gap = Number(carried.dataset.gapBytes || 0);
    if (!gap) return kept;
    const file = new Uint8Array(kept.length + gap);
    file.set(kept.subarray(0, at));
    file.set(kept.subarray(at), at + gap);
    return file;
  }

  function stage(name, bytes) {
    const address = Module._malloc(Math.max(bytes.length, 1));
    Module.writeArrayToMemory(bytes, address);
    Module.ccall("ebook_stage_file", null, ["string", "number", "number"], [name, address, bytes.length]);
    Module._free(address);
  }

  async function read(fileName, bytes) {
    if (reading) return;
    reading = true;
    picker.hidden = true;
    say("");
    const name = driveName(fileName);
    document.title = fileName;
    stage(name, bytes);
    // Places are kept per book: by a digest of the book's bytes, so two books of one name keep
    // their own.
    storagePrefix = "ebook/" + Module.ccall("ebook_book_digest", "string", ["string"], [name]) + "/";
    for (const [placeName, placeBytes] of storedPlaces()) stage(placeName, placeBytes);
    canvas.focus();
    // The code page the page was made for (mkbook export --codepage); 0: the reader guesses.
    const codePage = Number(carried.dataset.codepage || 0);
    const code = await Module.ccall("ebook_read", "number", ["string", "number"], [name, codePage],
                                    { async: true });
    const refusal = Module.UTF8ToString(Module._ebook_refusal());
    reading = false;
    document.body.dataset.exitCode = code;
    if (refusal) {
      say("ebook: " + refusal);
    } else {
      say(carried.textContent.trim() ? "The book has ended. Reload the page to read it again."
                                     : "The book has ended.");
    }
    if (!carried.textContent.trim()) picker.hidden = false;
  }

  function readFile(file) {
    if (file) file.arrayBuffer().then(function (buffer) { read(file.name, new Uint8Array(buffer)); });
  }
  bookFile.addEventListener("change", function () { readFile(bookFile.files[0]); });
  document.addEventListener("dragover", function (event) { event.preventDefault(); });
  document.addEventListener("drop", function (event) {
    event.preventDefault();
    if (event.dataTransfer.files.length) readFile(event.dataTransfer.files[0]);
  });
  // Closing or reloading the page ends the reader as an end request does: the place is kept.
  window.addEventListener("pagehide", function () { queue({ kind: 5 }); });
  window.addEventListener("resize", fit);

  globalThis.Module = {
    wasmBinary: fromBase64(document.getElementById("reader-wasm").textContent),
    onRuntimeInitialized: function () {
      fit();
      const book = carried.textContent.trim();
      if (book) {
        read(carried.dataset.name || "BOOK", carriedBook(fromBase64(book)));
      } else {
        picker.hidden = false;
        say("");
      }
    },
  };
  fit();
})();
