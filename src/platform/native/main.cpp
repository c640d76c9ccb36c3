// The native viewer: shows the document joined to this executable, or writes or prints it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/native/host.h"
#include "platform/native/model_pc.h"
#include "platform/native/terminal/front_end.h"

namespace {

// Descriptors 0 to 2 that the program was started without read and write /dev/null, as
// DOS's handles read and write NUL: otherwise the first file the program opens would take
// the place of standard input (and of its keys) or of an output.
void openMissingStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// While lp has the printout, signals and a Ctrl-C still end the program (and lp).
class PrintingWatch final : public host::SpoolerWatch {
public:
    explicit PrintingWatch(terminal::FrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    host::WatchedDescriptors starting() override { return {frontEnd_.printingStarts(), frontEnd_.keysFd()}; }
    bool endRequested() override { return frontEnd_.endingRequested(); }
    [[noreturn]] void end() override { frontEnd_.endAsSignalled(); }

private:
    terminal::FrontEnd& frontEnd_;
};

}  // namespace

int main(int argc, char** argv) {
    openMissingStandardDescriptors();  // before anything else opens a descriptor
    const char* programName = argc > 0 ? argv[0] : "pagepak-viewer";
    model::ModelPc pc;
    if (!host::loadOwnDocument(pc, programName)) return 1;
    host::setCommandTail(pc, argc, argv);
    host::Devices devices;
    host::connectDevices(pc, devices);
    terminal::FrontEnd frontEnd(pc, programName);  // the screen and keys on a terminal, when there is one
    PrintingWatch printingWatch(frontEnd);
    devices.printer.setWatch(&printingWatch);
    // A terminal without colours shows the screen as a monochrome display would.
    if (frontEnd.withoutColours()) pc.setAdapter(model::Adapter::VgaMono);
    host::runViewerCore(pc);
    frontEnd.finish();
    return host::finish(pc, devices, programName);
}
