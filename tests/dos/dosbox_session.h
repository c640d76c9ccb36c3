// One DOSBox session: a directory of DOS files, a batch of launcher runs, and what each
// run left behind, read back from the launcher's capture files.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "capture_layout.h"
#include "support/temp_dir.h"

namespace dosbox {

// True when a dosbox program is on PATH.
bool installed();

// One run of a program under the launcher. Standard input always comes from a key file,
// so a program that waits for a key never waits for the (absent) keyboard.
struct Run {
    std::string program;        // an executable in the session directory
    std::string tail;           // what follows the program name, without the first blank
    std::string keys;           // standard input
    uint16_t snapshotAt = 0;    // the key read to copy the screen at, counted from 1; 0: none
    bool capturePrinter = false;   // handle 4 made a file before the program starts
    bool captureOutput = false;    // standard output redirected to a file
};

struct Capture {
    bool present = false;       // the launcher wrote its capture file
    capture::Header header{};
    std::vector<uint8_t> colourText, monoText;          // all 16 KB of B800h and of B000h
    std::vector<uint8_t> colourSnapshot, monoSnapshot;  // the first screen of each
    std::string output;   // standard output, when captured
    std::string printer;  // what reached handle 4, when captured

    // A cell (character low, attribute high) of text memory or of a snapshot.
    static uint16_t cell(const std::vector<uint8_t>& memory, unsigned row, unsigned column);
};

class Session {
public:
    // machine as DOSBox names it: svga_s3, cga, hercules.
    explicit Session(std::string machine);

    // Puts a file in the session directory (an 8.3 name).
    void addFile(const std::string& name, const std::string& bytes);
    // Makes a directory there, which DOS cannot create a file over.
    void addDirectory(const std::string& name);
    // Adds a run; returns its number for capture().
    size_t add(const Run& run);

    // Runs every run in one DOSBox start, bounded in time. Returns false, with the reason in
    // problem(), when DOSBox could not be started or did not finish.
    bool runAll(unsigned timeoutSeconds);

    size_t runCount() const { return runs_.size(); }
    Capture capture(size_t run) const;
    // A file the runs left in the session directory; empty when there is none.
    std::string file(const std::string& name) const;
    const std::string& problem() const { return problem_; }
    const std::string& machine() const { return machine_; }

private:
    std::string machine_;
    testing_support::TempDir directory_;
    std::vector<Run> runs_;
    std::string problem_;
};

}  // namespace dosbox
