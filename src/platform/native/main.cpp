// The native viewer: shows the document joined to this executable, or writes or prints it.
#include "platform/native/host.h"
#include "platform/native/model_pc.h"
#include "platform/native/terminal/front_end.h"

int main(int argc, char** argv) {
    const char* programName = argc > 0 ? argv[0] : "pagepak-viewer";
    model::ModelPc pc;
    if (!host::loadOwnDocument(pc, programName)) return 1;
    host::setCommandTail(pc, argc, argv);
    host::Devices devices;
    host::connectDevices(pc, devices);
    terminal::FrontEnd frontEnd(pc);  // the screen and keys on a terminal, when there is one
    host::runViewerCore(pc);
    frontEnd.finish();
    return host::finish(pc, devices, programName);
}
