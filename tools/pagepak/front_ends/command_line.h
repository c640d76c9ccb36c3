// The command line that the Linux and the Windows front ends share: the steps from the
// arguments to the exit status, over the few things that each system does its own way
// (reading and writing files, its standard streams).
#pragma once

#include <stdint.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/container.h"
#include "options.h"
#include "paths.h"

namespace builder {

// The input's bytes as a system holds them: what it read, or a file's mapping with what
// lets the mapping go. Let go once the text is in records, or at the end.
class InputText {
public:
    InputText() = default;
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;
    ~InputText() { letGo(); }

    std::string_view bytes() const { return kept_ ? keptBytes_ : std::string_view(read_); }
    // Where a system that reads the input puts what it reads.
    std::string& read() { return read_; }
    // Bytes that the system keeps elsewhere, and how it lets them go.
    void keep(std::string_view bytes, std::function<void()> letGo) {
        kept_ = true;
        keptBytes_ = bytes;
        letGo_ = std::move(letGo);
    }
    void letGo() {
        if (letGo_) std::exchange(letGo_, nullptr)();
        kept_ = false;
        keptBytes_ = {};
        std::string().swap(read_);
    }

private:
    std::string read_;
    bool kept_ = false;
    std::string_view keptBytes_;
    std::function<void()> letGo_;
};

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
    virtual bool readInput(const std::string& path, size_t limit, InputText& text, std::string& cause,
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
