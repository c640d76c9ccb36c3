// The native viewer's wiring: its own document, its arguments, and the process's standard
// output and print spooler as the model PC's devices. Keys come from the front end.
#pragma once

#include <stdint.h>

#include "platform/native/model_pc.h"
#include "platform/native/spooler.h"

namespace host {

// Checks the document in the .pagepak section of this program's own file (/proc/self/exe,
// or without /proc the name it was started by) and loads it into pc. A file that cannot be
// read, or a missing or damaged document, is reported on standard error in one line,
// naming what is wrong; then the result is false.
bool loadOwnDocument(model::ModelPc& pc, const char* programName);

// The command tail from the arguments, as COMMAND.COM builds it.
void setCommandTail(model::ModelPc& pc, int argc, char** argv);

// Writes to a file descriptor; a write that the system refuses fails.
class DescriptorSink : public model::ByteSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    bool write(const uint8_t* bytes, size_t count) override;

private:
    int fd_;
};

// The process's devices, standing in for DOS's.
struct Devices {
    DescriptorSink standardOutput{1};
    SpoolerSink printer;
};

// Standard output (handle 1) to fd 1 and the printer (handle 4) to lp; files stay in the
// current directory. A broken pipe makes a write fail rather than end the process.
void connectDevices(model::ModelPc& pc, Devices& devices);

// Runs the viewer core on pc until the process ends.
void runViewerCore(model::ModelPc& pc);

// Ends the printing, if any, and gives the exit status: the program's return code (1
// after "DOS Write Error.", whose cause is then said on standard error), 130 when Ctrl-C
// ended it as DOS's handler would, 1 when the spooler failed unnoticed.
int finish(model::ModelPc& pc, Devices& devices, const char* programName);

}  // namespace host
