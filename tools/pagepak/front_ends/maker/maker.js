// The maker page's script: it reads the author's file and choices, hands them to the
// builder (the WebAssembly module, the library the command line uses), and shows what it
// answers: the messages, the first page (the web document itself, in a frame) and the
// download. Every rule of what is made or refused is the builder's; the page only asks.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const TARGET_LABELS = {
    native: "Linux terminal program", dos: "DOS program (.EXE)",
    windows: "Windows console program (.win.exe)", web: "Web page (.html)",
  };
  // The PC's 16 text colours, in attribute order.
  const PALETTE = [
    ["black", "#000"], ["blue", "#00a"], ["green", "#0a0"], ["cyan", "#0aa"],
    ["red", "#a00"], ["magenta", "#a0a"], ["brown", "#a50"], ["light grey", "#aaa"],
    ["dark grey", "#555"], ["light blue", "#55f"], ["light green", "#5f5"], ["light cyan", "#5ff"],
    ["light red", "#f55"], ["light magenta", "#f5f"], ["yellow", "#ff5"], ["white", "#fff"],
  ];
  const HEX = "0123456789ABCDEF";

  let worker = null;    // the builder, on a thread of its own
  let choices = null;   // what the builder offers (pagepak_choices)
  let input = null;     // {name} of the author's file, whose bytes the worker holds
  let made = null;      // the last answer shown, with its bytes

  function setState(state) { document.body.dataset.state = state; }

  // ---- the builder, in a worker ----
  // The worker's whole script, made from this function's text: it starts the module it is
  // sent and answers the page's requests one by one, each from a single run of the
  // builder that gives the document and the web page of the same choices (the preview).
  function builderWorker() {
    let builder = null;
    let text = new Uint8Array(0);  // the author's file, until the next
    let runs = 0;                  // how many times the builder has made a document

    function cString(pointer) {
      const memory = new Uint8Array(builder.memory.buffer);
      let end = pointer;
      while (memory[end] !== 0) end++;
      return new TextDecoder().decode(memory.subarray(pointer, end));
    }

    function copyIn(bytes) {
      const pointer = builder.pagepak_allocate(bytes.length);
      new Uint8Array(builder.memory.buffer, pointer, bytes.length).set(bytes);
      return pointer;
    }

    function bytesAt(pointer, count) { return new Uint8Array(builder.memory.buffer, pointer, count).slice(); }

    // Calls the builder with these bytes in its memory; answers its JSON, parsed.
    function call(exported, ...inputs) {
      const pointers = inputs.map(copyIn);
      try {
        return JSON.parse(cString(exported(...inputs.flatMap((bytes, i) => [pointers[i], bytes.length]))));
      } finally {
        pointers.forEach((pointer) => builder.pagepak_release(pointer));
      }
    }

    async function start(bytes) {
      const module = await WebAssembly.compile(bytes);
      // The C library's system calls: the builder makes none that matter (no files, no
      // clock), so each says "not supported", and an exit is an error.
      const imports = {};
      for (const wanted of WebAssembly.Module.imports(module)) {
        imports[wanted.module] = imports[wanted.module] || {};
        imports[wanted.module][wanted.name] = wanted.name === "proc_exit"
          ? (code) => { throw new Error("the builder exited with status " + code); }
          : () => 52;  // ENOSYS
      }
      builder = (await WebAssembly.instantiate(module, imports)).exports;
      builder._initialize();
      return JSON.parse(cString(builder.pagepak_choices()));
    }

    self.onmessage = async ({data}) => {
      if (data.module) {
        try {
          self.postMessage({choices: await start(data.module)});
        } catch (error) {
          self.postMessage({failed: error.message});
        }
        return;
      }
      if (data.text) {
        text = data.text;
        return;
      }
      const encoder = new TextEncoder();
      let answer;
      try {
        if (data.readFailed) {
          answer = call(builder.pagepak_read_failed, encoder.encode(data.readFailed.join("\0")));
          answer.unread = true;
        } else {
          runs++;
          answer = call(builder.pagepak_make, encoder.encode(data.args.join("\0")), text);
          answer.bytes = bytesAt(builder.pagepak_bytes(), builder.pagepak_byte_count());
          answer.preview = bytesAt(builder.pagepak_preview_bytes(), builder.pagepak_preview_byte_count());
        }
      } catch (error) {
        // A fault of the builder's own (it ran out of memory, say): the page says so.
        answer = {status: -1, failed: error.message, messages: []};
      }
      const moved = answer.bytes ? [answer.bytes.buffer, answer.preview.buffer] : [];
      self.postMessage({id: data.id, runs, answer}, moved);
    };
  }

  // Requests go to the worker one at a time; while one is being made, a newer one waits,
  // and takes the place of any older one that waits: only the newest is answered on the page.
  let asked = 0, busy = false, waiting = null;
  function ask(request) {
    request.id = ++asked;
    if (busy) waiting = request;
    else send(request);
  }

  function send(request) {
    busy = true;
    worker.postMessage(request);
  }

  function answered(data) {
    busy = false;
    if (waiting) {
      send(waiting);
      waiting = null;
    }
    if (data.id === asked) show(data.answer, data.runs);
  }

  // The command line's arguments for these choices, the input's name last.
  function argumentsFor(target) {
    const list = ["--target", target, "--attribute", $("attribute").value, "--encoding", $("encoding").value,
      "--codepage", $("codepage").value];
    if ($("title").value !== "") list.push("--title", $("title").value);
    if ($("export-name").value !== "") list.push("--export-name", $("export-name").value);
    if ($("lang").value !== "") list.push("--lang", $("lang").value);
    if ($("strict").checked) list.push("--strict");
    if (!$("wrap").checked) list.push("--no-wrap");
    list.push("--", input.name);
    return list;
  }

  function startBuilder() {
    const source = `(${builderWorker})()`;
    const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    const text = atob($("builder").dataset.module);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return new Promise((resolve, reject) => {
      worker.onerror = (event) => reject(new Error(event.message || "the worker failed"));
      worker.onmessage = ({data}) => {
        if (!data.choices) return reject(new Error(data.failed));
        choices = data.choices;
        worker.onmessage = ({data}) => answered(data);
        resolve();
      };
      worker.postMessage({module: bytes}, [bytes.buffer]);
    });
  }

  // ---- the controls ----
  function radio(name, value, checked, labelText) {
    const label = document.createElement("label");
    const box = document.createElement("input");
    box.type = "radio";
    box.name = name;
    box.value = value;
    box.checked = checked;
    label.append(box);
    if (labelText !== undefined) label.append(" " + labelText);
    return {label, box};
  }

  function buildControls() {
    for (const target of choices.targets) {
      const {label} = radio("target", target, target === choices.target, TARGET_LABELS[target] || target);
      $("targets").append(label);
    }
    for (const encoding of choices.encodings) {
      const option = document.createElement("option");
      option.value = encoding;
      option.textContent = encoding;
      $("encoding").append(option);
    }
    for (const codePage of choices.codePages) {
      const option = document.createElement("option");
      option.value = codePage;
      option.textContent = codePage;
      $("codepage").append(option);
    }
    $("wrap").checked = choices.wrap;
    const attribute = parseInt(choices.attribute, 16);
    for (const [group, shift, what] of [["background", 4, "background"], ["foreground", 0, "text"]]) {
      PALETTE.forEach(([colour, rgb], index) => {
        const {label, box} = radio(group, String(index), ((attribute >> shift) & 15) === index);
        box.setAttribute("aria-label", colour + " " + what);
        label.title = colour;
        const swatch = document.createElement("span");
        swatch.style.backgroundColor = rgb;
        label.append(swatch);
        $(group).append(label);
      });
    }
    showAttribute();
    $("file").disabled = false;
  }

  function chosen(name) { return document.querySelector(`input[name="${name}"]:checked`).value; }

  function showAttribute() {
    $("attribute").value = HEX[Number(chosen("background"))] + HEX[Number(chosen("foreground"))];
  }

  // ---- what the builder answered ----
  function showMessages(messages) {
    const list = $("messages");
    list.replaceChildren(...messages.map((message) => {
      const item = document.createElement("li");
      item.className = message.severity;
      item.textContent = message.shown;
      return item;
    }));
  }

  // How to run a download that its browser cannot make runnable by itself.
  function runHint(target, name) {
    const quoted = /^[\w.+-]+$/.test(name) ? name : "'" + name.replace(/'/g, "'\\''") + "'";
    if (target === "native") return `To run it in a Linux terminal: chmod +x ${name.startsWith("-") ? "./" : ""}${quoted} && ./${quoted}`;
    if (target === "dos") return `To run it, copy ${name} to the DOS PC or DOSBox, and type ${name.replace(/\.[^.]*$/, "")} there.`;
    return "";
  }

  function show(answer, runs) {
    made = answer;
    showMessages(made.messages);
    const download = $("download");
    const ok = made.status === 0;
    download.disabled = !ok;
    download.textContent = ok ? "Download " + made.name : "Download";
    $("run-hint").textContent = ok ? runHint(chosen("target"), made.name) : "";
    $("run-hint").hidden = !$("run-hint").textContent;
    $("status").textContent = ok ? `${made.name}: ${made.size} bytes, ready to download.`
      : made.failed ? `The builder failed: ${made.failed}`
        : made.unread ? `${input.name} could not be read: see the messages.`
          : `${input.name} cannot be made into a document: see the messages.`;
    if (made.preview && made.preview.length) $("preview").srcdoc = new TextDecoder().decode(made.preview);
    else $("preview").removeAttribute("srcdoc");
    // How many answers the page has shown, and how many times the builder has run, for
    // whoever waits for the next (the tests).
    document.body.dataset.made = String(Number(document.body.dataset.made || 0) + 1);
    document.body.dataset.runs = String(runs);
    setState(ok ? "made" : made.failed ? "failed" : made.unread ? "unread" : "refused");
  }

  function remake() {
    if (choices && input && !input.unread) ask({args: argumentsFor(chosen("target"))});
  }

  let pending = 0;
  function remakeSoon() {
    clearTimeout(pending);
    pending = setTimeout(remake, 150);
  }

  // The newest file picked or dropped is the one made, however long older ones take to read.
  let reads = 0;
  async function readFile(file) {
    const read = ++reads;
    setState("reading");
    asked++;  // no answer for the file before is shown from now on
    waiting = null;
    made = null;
    $("download").disabled = true;
    $("download").textContent = "Download";
    $("run-hint").hidden = true;
    $("file-name").textContent = `${file.name} (${file.size} bytes)`;
    $("status").textContent = `Reading ${file.name}…`;
    let bytes;
    try {
      // One byte past what the builder takes at most, so that it sees a larger file is larger.
      bytes = new Uint8Array(await file.slice(0, choices.readLimit).arrayBuffer());
    } catch (error) {
      if (read !== reads) return;
      input = {name: file.name, unread: true};
      ask({readFailed: [file.name, error.message || error.name]});
      return;
    }
    if (read !== reads) return;
    input = {name: file.name};
    worker.postMessage({text: bytes}, [bytes.buffer]);
    remake();
  }

  function download() {
    if (!made || made.status !== 0) return;
    // Typed as bytes: Chromium gives a download the extension of its type otherwise.
    const url = URL.createObjectURL(new Blob([made.bytes], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = made.name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function wire() {
    $("options").addEventListener("submit", (event) => event.preventDefault());
    $("options").addEventListener("input", (event) => {
      if (event.target.name === "background" || event.target.name === "foreground") showAttribute();
      if (event.target.type === "text") remakeSoon(); else remake();
    });
    $("file").addEventListener("change", () => { if ($("file").files[0]) readFile($("file").files[0]); });
    $("download").addEventListener("click", download);
    const drop = $("drop");
    for (const kind of ["dragenter", "dragover"]) {
      document.addEventListener(kind, (event) => {
        event.preventDefault();
        drop.classList.add("over");
      });
    }
    document.addEventListener("dragleave", (event) => { if (!event.relatedTarget) drop.classList.remove("over"); });
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      drop.classList.remove("over");
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file && choices) readFile(file);
    });
  }

  $("file").disabled = true;
  wire();
  startBuilder().then(() => {
    buildControls();
    $("status").textContent = "Choose or drop a text file.";
    setState("ready");
  }, (error) => {
    $("status").textContent = "The builder did not start: " + error.message;
    setState("failed");
  });
})();
