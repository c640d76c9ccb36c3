// The web module's side of a page whose PC is pc::Machine: the host's hooks as imports from
// "host", which the page's JavaScript would implement (show text memory, queue keys, take
// the files, the printout and standard output). Built only by web_pc_in_module.sh.
#include "core/frame/frame.h"
#include "platform/pc/machine.h"
#define HOST_IMPORT(name) __attribute__((import_module("host"), import_name(#name)))
extern "C" {
HOST_IMPORT(takeScreen) void jsTakeScreen();
HOST_IMPORT(writeStandardOutput) bool jsWriteStandardOutput(const uint8_t*, size_t);
HOST_IMPORT(writePrinter) bool jsWritePrinter(const uint8_t*, size_t);
HOST_IMPORT(newFile) intptr_t jsNewFile(const char*);
HOST_IMPORT(writeFile) long jsWriteFile(intptr_t, const uint8_t*, size_t);
HOST_IMPORT(closeFile) void jsCloseFile(intptr_t);
HOST_IMPORT(nextKey) uint8_t jsNextKey(bool);
[[noreturn]] HOST_IMPORT(exitProcess) void jsExitProcess(int, uint8_t);
HOST_IMPORT(badAccess) void jsBadAccess(const char*);
void __cxa_pure_virtual() { __builtin_trap(); }
}
namespace {
class WebHost : public pc::Host {
    void takeScreen() override { jsTakeScreen(); }
    bool writeStandardOutput(const uint8_t* b, size_t n) override { return jsWriteStandardOutput(b, n); }
    bool writePrinter(const uint8_t* b, size_t n) override { return jsWritePrinter(b, n); }
    pc::FileId newFile(const char* name) override { return jsNewFile(name); }
    long writeFile(pc::FileId f, const uint8_t* b, size_t n) override { return jsWriteFile(f, b, n); }
    void closeFile(pc::FileId f) override { jsCloseFile(f); }
    uint8_t nextKey(bool c) override { return jsNextKey(c); }
    [[noreturn]] void exitProcess(pc::Ending how, uint8_t code) override { jsExitProcess(static_cast<int>(how), code); }
    void badAccess(const char* what) override { jsBadAccess(what); }
};
WebHost host;
pc::Machine machine(host);
}
extern "C" __attribute__((export_name("runProgram"))) void webRunProgram() {
    pc::setRunning(&machine);
    runProgram();
}
extern "C" __attribute__((export_name("topLine"))) int16_t webTopLine() { return shownTopLine(); }
extern "C" __attribute__((export_name("machine"))) pc::Machine* webMachine() { return &machine; }
