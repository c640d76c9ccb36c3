// The command line that the Linux and the Windows front ends share: the steps from the
// arguments to the exit status, over the few things that each system does its own way
// (reading and writing files, its standard streams).
#pragma once

#include <stdint.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "format/container.h"
#include "options.h"
#include "paths.h"

namespace builder {

class System {
public:
    virtual ~System() = default;
    // The program's name in messages and in --help.
    virtual std::string programName() const = 0;
    virtual PathStyle pathStyle() const = 0;
    // What is made when neither --target nor the output's name says: this system's reader.
    virtual Target defaultTarget() const = 0;
    // The whole input ("-": standard input) into text, reading one byte past limit at most;
    // false with cause set (the system's words) when it cannot be read, or with tooLarge
    // set when it holds more than limit bytes.
    virtual bool readInput(const std::string& path, size_t limit, std::string& text, std::string& cause,
                           bool& tooLarge) = 0;
    // Opens the regular file at path and hands it to use; false with error set
    // (format::CANNOT_READ_FILE and the cause, or format::NOT_A_REGULAR_FILE) when it cannot.
    virtual bool useFile(const std::string& path, const std::function<void(const format::FileBytes&)>& use,
                         std::string& error) = 0;
    virtual bool sameFile(const std::string& a, const std::string& b) = 0;
    virtual bool standardOutputIsTerminal() = 0;
    // The document written whole or not at all; false with error set (naming path) when it
    // could not be.
    virtual bool writeOutput(const std::string& path, std::span<const uint8_t> bytes, bool runBit,
                             std::string& error) = 0;
    // Every byte to standard output; false when one could not be written (error says why,
    // or is left empty).
    virtual bool writeStandardOutput(std::span<const uint8_t> bytes, std::string& error) = 0;
    virtual void writeStandardError(const std::string& text) = 0;
};

// Runs pagepak with these arguments (after the program's name); returns the exit status.
int runCommandLine(const std::vector<std::string>& arguments, System& system);

}  // namespace builder
