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

  let builder = null;   // the module's exports
  let choices = null;   // what the builder offers (pagepak_choices)
  let input = null;     // {name, bytes} of the author's file
  let made = null;      // the last answer for the chosen target, with its bytes

  function setState(state) { document.body.dataset.state = state; }

  // ---- the builder ----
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

  // The command line's arguments for these choices, the input's name last.
  function argumentsFor(target) {
    const list = ["--target", target, "--attribute", $("attribute").value, "--encoding", $("encoding").value,
      "--codepage", $("codepage").value];
    if ($("title").value !== "") list.push("--title", $("title").value);
    if ($("export-name").value !== "") list.push("--export-name", $("export-name").value);
    if (!$("wrap").checked) list.push("--no-wrap");
    list.push("--", input.name);
    return list;
  }

  function make(target) {
    const args = new TextEncoder().encode(argumentsFor(target).join("\0"));
    const argsAt = copyIn(args), textAt = copyIn(input.bytes);
    try {
      const answer = JSON.parse(cString(builder.pagepak_make(argsAt, args.length, textAt, input.bytes.length)));
      const count = builder.pagepak_byte_count();
      answer.bytes = new Uint8Array(builder.memory.buffer, builder.pagepak_bytes(), count).slice();
      return answer;
    } finally {
      builder.pagepak_release(argsAt);
      builder.pagepak_release(textAt);
    }
  }

  async function startBuilder() {
    const text = atob($("builder").dataset.module);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    const module = await WebAssembly.compile(bytes);
    // The C library's system calls: the builder makes none that matter (no files, no clock),
    // so each says "not supported", and an exit is an error.
    const imports = {};
    for (const wanted of WebAssembly.Module.imports(module)) {
      imports[wanted.module] = imports[wanted.module] || {};
      imports[wanted.module][wanted.name] = wanted.name === "proc_exit"
        ? (code) => { throw new Error("the builder exited with status " + code); }
        : () => 52;  // ENOSYS
    }
    const instance = await WebAssembly.instantiate(module, imports);
    builder = instance.exports;
    builder._initialize();
    choices = JSON.parse(cString(builder.pagepak_choices()));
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
      const {label} = radio("target", target, target === "native", TARGET_LABELS[target] || target);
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

  function showPreview() {
    const page = chosen("target") === "web" ? made : make("web");
    if (page.status === 0) {
      $("preview").srcdoc = new TextDecoder().decode(page.bytes);
    } else {
      $("preview").removeAttribute("srcdoc");
    }
  }

  function remake() {
    if (!builder || !input) return;
    made = make(chosen("target"));
    showMessages(made.messages);
    const download = $("download");
    if (made.status === 0) {
      download.disabled = false;
      download.textContent = "Download " + made.name;
      $("status").textContent = `${made.name}: ${made.size} bytes, ready to download.`;
    } else {
      download.disabled = true;
      download.textContent = "Download";
      $("status").textContent = `${input.name} cannot be made into a document: see the messages.`;
    }
    showPreview();
    // How many answers the page has shown, for whoever waits for the next (the tests).
    document.body.dataset.made = String(Number(document.body.dataset.made || 0) + 1);
    setState(made.status === 0 ? "made" : "refused");
  }

  let pending = 0;
  function remakeSoon() {
    clearTimeout(pending);
    pending = setTimeout(remake, 150);
  }

  async function readFile(file) {
    setState("reading");
    // One byte past what the builder takes at most, so that it sees a larger file is larger.
    const bytes = new Uint8Array(await file.slice(0, choices.readLimit).arrayBuffer());
    input = {name: file.name, bytes};
    $("file-name").textContent = `${file.name} (${file.size} bytes)`;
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
      if (file && builder) readFile(file);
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
