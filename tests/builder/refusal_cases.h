// The builder's refusals, one table for every front end: each a command line and the
// contents of in.txt in a folder of their own, the status, and a part of standard error
// (the whole of it where it ends in a line feed), for the program of the given name.
// Nothing is written in any of them.
#pragma once

#include <string>
#include <vector>

namespace builder_tests {

struct Refusal {
    std::vector<std::string> arguments;
    std::string input;  // the contents of in.txt
    int status;
    std::string message;
    bool posixOnly = false;  // names a file that only a POSIX system has
};

inline std::vector<Refusal> refusalCases(const std::string& program) {
    std::string tooLong = "ok\n" + std::string(81, 'y') + "\n";
    // One line, and then more blanks than any document's text can hold.
    std::string tooLarge = "x" + std::string(11 << 20, ' ') + "\n";
    std::string tooBigForDos;  // 800 records of 81 bytes: more than one 64 KB segment
    for (int i = 0; i < 800; ++i) tooBigForDos += std::string(80, 'y') + "\n";
    const std::string p = program + ": ";
    return {
        {{}, "x", 2, p + "no INPUT file given\nTry '" + program + " --help' for more information.\n"},
        {{"--frobnicate", "in.txt"}, "x", 2, "unknown option '--frobnicate'"},
        {{"--encoding", "ebcdic", "in.txt"}, "x", 2, "unknown encoding 'ebcdic' (choose auto, utf-8 (utf8), cp437 (ibm437, 437), cp1252 (windows-1252), latin1 (iso-8859-1, latin-1), utf-16, utf-16le or utf-16be; in any case, with or without hyphens)"},
        {{"-t", "amiga", "in.txt"}, "x", 2, "unknown target 'amiga'"},
        {{"in.txt", "-o"}, "x", 2, "option '-o' needs a value"},
#ifdef PAGEPAK_WITHOUT_DOS_VIEWER
        {{"-t", "dos", "in.txt"}, "x", 1, p + "this pagepak was built without the DOS viewer\n"},
#else
        {{"-t", "dos", "in.txt"}, tooBigForDos, 1, p + "in.txt: the document does not fit in a DOS executable"},
#endif
        {{"-a", "1G", "in.txt"}, "x", 2, p + "colour attribute '1G' is not two hexadecimal digits"},
        {{"-a", "123", "in.txt"}, "x", 2, "colour attribute '123'"},
        {{"-e", "a/b.txt", "in.txt"}, "x", 2, p + "export name 'a/b.txt' is not a bare DOS 8.3 name"},
        {{"-e", "toolongname.txt", "in.txt"}, "x", 2, "export name 'toolongname.txt'"},
        {{"-e", "CON", "in.txt"}, "x", 2, p + "export name 'CON' is a DOS device name"},
        {{"-e", "PRN.TXT", "in.txt"}, "x", 2, "export name 'PRN.TXT' is a DOS device name"},
        {{"-e", "lpt1", "in.txt"}, "x", 2, "export name 'lpt1' is a DOS device name"},
        {{"-e", "AUX.DOC", "in.txt"}, "x", 2, "export name 'AUX.DOC' is a DOS device name"},
        {{"-e", "CLOCK$", "in.txt"}, "x", 2, "export name 'CLOCK$' is a DOS device name"},
        {{"-e", "CONIN$", "in.txt"}, "x", 2, "export name 'CONIN$' is a DOS device name"},
        {{"-e", "lpt0.txt", "in.txt"}, "x", 2, "export name 'lpt0.txt' is a DOS device name"},
        {{"-t", "dos", "-o", "COM1.EXE", "in.txt"}, "x", 2, "output 'COM1.EXE' has a DOS device name"},
        // The devices of DOS's memory managers and of its start-up.
        {{"-e", "EMMXXXX0", "in.txt"}, "x", 2, "export name 'EMMXXXX0' is a DOS device name"},
        {{"-e", "xmsxxxx0.txt", "in.txt"}, "x", 2, "export name 'xmsxxxx0.txt' is a DOS device name"},
        {{"-e", "CONFIG$", "in.txt"}, "x", 2, "export name 'CONFIG$' is a DOS device name"},
        {{"-t", "dos", "-o", "EMMXXXX0.EXE", "in.txt"}, "x", 2, "output 'EMMXXXX0.EXE' has a DOS device name"},
        // /f must replace neither the input nor the program, where case is ignored too.
        {{"-e", "IN.txt", "in.txt"}, "x", 2,
         p + "export name 'IN.TXT' is the input's own name where case is ignored, and /f would replace it"},
        {{"-t", "dos", "-e", "in.exe", "in.txt"}, "x", 2, "export name 'IN.EXE' is the output's own name"},
        {{"-e", "out.bin", "-o", "sub/OUT.BIN", "in.txt"}, "x", 2, "export name 'OUT.BIN' is the output's own name"},
        // The output's name and the target.
        {{"-o", "in.exe", "in.txt"}, "x", 2,
         p + "output 'in.exe' is named like a DOS or a Windows program: choose --target dos or --target windows"},
        {{"-o", "IN.COM", "in.txt"}, "x", 2, "choose --target dos or --target windows"},
        {{"-t", "dos", "-o", "in.html", "in.txt"}, "x", 2,
         p + "--target dos does not fit output 'in.html', which is named like a web page: choose --target web"},
        {{"-t", "native", "-o", "in.exe", "in.txt"}, "x", 2, "choose --target dos or --target windows"},
        {{"--title", "", "in.txt"}, "x", 2, p + "the title is empty"},
        {{"--title", " ", "in.txt"}, "x", 2, p + "the title is blank"},
        {{"--title", std::string(150, 'x') + std::string(51, 'y'), "in.txt"}, "x", 2, p + "the title is 201 characters long"},
        {{"--lang", "en_GB", "-o", "in.html", "in.txt"}, "x", 2, p + "language tag 'en_GB' is not a BCP 47 tag"},
        {{"-"}, "x", 2, p + "reading standard input (-) needs -o FILE"},
        {{"missing.txt"}, "x", 1, p + "missing.txt: cannot read: No such file or directory\n"},
        {{"in.txt"}, "", 1, p + "in.txt: the text has no lines"},
        {{"in.txt"}, "\x1A" "after Ctrl-Z", 1, p + "in.txt: the text has no lines"},
        {{"--no-wrap", "in.txt"}, tooLong, 1, p + "in.txt:2: the line is 81 columns long"},
        {{"in.txt"}, tooLarge, 1, p + "in.txt: the text is larger than 10543571 bytes"},
        {{"-o", "out", "/dev/zero"}, "x", 1, p + "/dev/zero: the text is larger than 10543571 bytes", true},
        {{"in.txt"}, std::string(32745, '\n'), 1, p + "in.txt:32745: the document passes 32744 lines"},
        {{"--encoding", "utf-8", "in.txt"}, "ok\n\xFF", 1, p + "in.txt:2:1: byte FFh is not valid UTF-8"},
        {{"--encoding", "utf-16", "in.txt"}, "no mark", 1, p + "in.txt: UTF-16 text needs a byte-order mark"},
        // Characters that code page 437 lacks are errors with --strict, fallbacks and all.
        {{"--strict", "in.txt"}, "a \xE2\x80\x94 b\n", 1,
         p + "in.txt:1:3: U+2014 \xE2\x80\x94 is not in code page 437: written as \"--\" without --strict\n"},
        {{"--strict", "in.txt"}, "caf\xC3\xA9 \xC3\xA9 \xE9", 1, p + "in.txt:1:8: byte E9h is not UTF-8: read as Windows-1252"},
        // Not text: an executable's first bytes, mostly control bytes.
        {{"in.txt"}, std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), 1,
         p + "in.txt: this does not look like text: it holds NUL bytes (the first at offset 7)\n"},
        {{"--encoding", "cp437", "in.txt"}, "\x01\x02\x03\x04\x05\x06\x0E\x0F" "ab", 1,
         p + "in.txt: this does not look like text: 8 of its 10 bytes are control characters\n"},
        {{"-o", "in.txt", "in.txt"}, "x", 1, "in.txt is the input file"},
        {{"-o", "no/such/dir/out", "in.txt"}, "x", 1, "cannot create a file in no/such/dir"},
        // A file that exists where no new file can be made beside it (/proc takes none).
        {{"-o", "/proc/version", "in.txt"}, "x", 1,
         p + "cannot replace /proc/version: it is replaced by a new file written beside it in /proc, and none "
         "can be created there: ",
         true},
        {{"--info", "in.txt"}, "x", 1, p + "in.txt: no document attached"},
    };
}

}  // namespace builder_tests
