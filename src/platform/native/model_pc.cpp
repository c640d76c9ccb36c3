// The model PC's devices: the key script, byte sinks, files in a directory, and the run
// that a long jump ends.
#include "platform/native/model_pc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace model {

namespace {
constexpr uint8_t CR = 0x0D;
}  // namespace

void fault(const char* what) {
#if defined(__cpp_exceptions)
    throw std::logic_error(what);
#else
    std::fprintf(stderr, "model PC: %s\n", what);
    std::abort();
#endif
}

// Bytes come out in order, and once the script is used up each read gives Esc without moving pos_,
// so consumed() never exceeds the script's length. The first 1000 such reads succeed and the next
// one faults.
uint8_t ScriptedKeys::nextByte() {
    if (pos_ < bytes_.size()) return static_cast<uint8_t>(bytes_[pos_++]);
    // A viewer that keeps reading Esc without ending is stuck; stop the test instead.
    if (++readsPastEnd_ > 1000) fault("viewer does not end on Esc");
    return 0x1B;
}

// All or nothing: a write that would pass the limit stores none of its bytes. With failAfter 10
// and 8 bytes held, 2 more are taken but 3 are refused, and a later write of 2 still succeeds.
bool StringSink::write(const uint8_t* data, size_t count) {
    if (failAfter >= 0 && bytes.size() + count > static_cast<size_t>(failAfter)) return false;
    bytes.append(reinterpret_cast<const char*>(data), count);
    return true;
}

DirectoryFiles::DirectoryFiles(std::string_view directory) {
    // A length equal to the array's size is refused too: the copy adds no terminator and relies on
    // the last zero of the zero-filled array.
    if (directory.size() >= sizeof directory_) model::fault("directory name too long");
    std::copy(directory.begin(), directory.end(), directory_);
}

[[gnu::noinline]] void DirectoryFiles::fail(const char* what, const char* name, const char* cause) {
    std::snprintf(failure_, sizeof failure_, "%s%s: %s", what, name, cause);
}

int DirectoryFiles::create(const char* name) {
    OpenFile* slot = nullptr;
    for (OpenFile& file : open_)
        if (!slot && file.id < 0) slot = &file;
    if (!slot) return -1;  // never: the machine has no more handles for files than this has places
    if (std::snprintf(slot->path, sizeof slot->path, "%s/%s", directory_, name) >= int{sizeof slot->path}) {
        fail("cannot create ", name, std::strerror(ENAMETOOLONG));
        return -1;
    }
    // What the name holds, without following a symbolic link: a link could lead anywhere
    // the user may write, and DOS, which has none, creates the file itself. A FIFO or a
    // device is no file to replace (a FIFO would wait for a reader).
    struct stat existing {};
    int probe = ::open(slot->path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const bool replacing = probe >= 0 && ::fstat(probe, &existing) == 0;
    if (probe >= 0) ::close(probe);
    if (replacing && !S_ISREG(existing.st_mode)) {
        fail("cannot create ", name,
             S_ISLNK(existing.st_mode)   ? "it is a symbolic link"
             : S_ISDIR(existing.st_mode) ? "Is a directory"
                                         : "it is not a regular file");
        return -1;
    }
    // The hidden name beside it that no other run is writing, with the permissions of the
    // file it replaces (as the umask allows): a private export stays private.
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::snprintf(slot->temporary, sizeof slot->temporary, "%s/.%s.%u", directory_, name, attempt);
        fd = ::open(slot->temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replacing ? existing.st_mode & 0777 : 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        fail("cannot create ", name, std::strerror(errno));
        return -1;
    }
    slot->id = fd;
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    return fd;
}

const char* DirectoryFiles::nameOf(int id) const {
    for (const OpenFile& file : open_)
        if (file.id == id) return file.name;
    return "a file";
}

long DirectoryFiles::write(int id, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(id, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk takes what it can, and says why it took no more.
            const int error = n == 0 ? ENOSPC : errno;
            fail("cannot write ", nameOf(id), std::strerror(error));
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done == 0 && count != 0 ? -1 : static_cast<long>(done);
}

bool DirectoryFiles::close(int id, bool keep) {
    OpenFile* open = nullptr;
    for (OpenFile& file : open_)
        if (file.id == id) open = &file;
    const bool closed = ::close(id) == 0;
    if (!open) return closed;
    open->id = -1;
    if (keep && closed && ::rename(open->temporary, open->path) == 0) return true;
    if (keep) fail("cannot replace ", open->name, std::strerror(errno));
    ::unlink(open->temporary);
    return !keep;
}

ModelPc::ModelPc() : pc::Machine(static_cast<pc::Host&>(*this)) {}

namespace {

// The command tail as COMMAND.COM joins it: a blank before each argument, at most 126
// characters in all.
class TailJoin {
public:
    void add(std::string_view argument) {
        if (size_ < sizeof bytes_) bytes_[size_++] = ' ';
        // size_ never passes 126, so the subtraction cannot wrap. Arguments "/f" and "a.txt" give
        // 9 bytes, blanks included; a single argument of 130 characters is cut to 125 behind its
        // blank.
        size_t taken = std::min(argument.size(), sizeof bytes_ - size_);
        std::copy_n(argument.begin(), taken, bytes_ + size_);
        size_ += taken;
    }
    std::string_view tail() const { return {bytes_, size_}; }

private:
    char bytes_[126];
    size_t size_ = 0;
};

}  // namespace

void ModelPc::setArguments(const std::vector<std::string>& arguments) {
    TailJoin join;
    for (const auto& argument : arguments) join.add(argument);
    setRawTail(join.tail());
}

void ModelPc::setArguments(int count, char* const* arguments) {
    TailJoin join;
    for (int i = 0; i < count; ++i) join.add(arguments[i]);
    setRawTail(join.tail());
}

void ModelPc::setRawTail(std::string_view tail) {
    // The longest tail fills 81h to FEh, which leaves FFh, the last byte cleared below, for the
    // CR.
    if (tail.size() > 126) model::fault("command tail longer than 126 bytes");
    std::fill(psp + 0x80, psp + 0x100, uint8_t{0});
    psp[0x80] = static_cast<uint8_t>(tail.size());
    std::copy(tail.begin(), tail.end(), psp + 0x81);
    psp[0x81 + tail.size()] = CR;
}

void ScriptedPc::setDocument(std::vector<uint8_t> headerBlock, std::vector<uint8_t> recordBytes) {
    header = std::move(headerBlock);
    records = std::move(recordBytes);
    setDocumentAt(header.data(), records.data(), records.size());
}

void ModelPc::runWith(void (*program)(void* context), void* context) {
    // The previous machine comes back however this run is left (a test's exception too).
    struct Restore {
        pc::Machine* previous;
        ~Restore() { pc::setRunning(previous); }
    } restore{pc::setRunning(this)};
    // Reset before each run, or the ending of an earlier run would hide a program that returns
    // without ending.
    ending = Ending::Running;
    // setjmp gives 0 at first, so the program runs; the jump from exitProcess arrives here with 1
    // and skips it. This frame is still live then, so Restore's destructor runs as usual on
    // return.
    if (setjmp(processEnd_) == 0) program(context);
    if (ending == Ending::Running) model::fault("the program returned without ending");
}

void ModelPc::takeScreen() {
    if (onScreenTakeover) onScreenTakeover->screenTakenOver();
}

bool ModelPc::writeStandardOutput(const uint8_t* bytes, size_t count) { return stdoutSink->write(bytes, count); }

void ModelPc::noteFailure(const char* why) { writeFailure = why; }

bool ModelPc::writePrinter(const uint8_t* bytes, size_t count) {
    if (printer->write(bytes, count)) return true;
    noteFailure(printer->failure());
    return false;
}

pc::FileId ModelPc::newFile(const char* name) {
    int id = files->create(name);
    if (id >= 0) return id;
    noteFailure(files->failure());
    return pc::NO_FILE;
}

long ModelPc::writeFile(pc::FileId file, const uint8_t* bytes, size_t count) {
    long taken = files->write(static_cast<int>(file), bytes, count);
    if (taken < static_cast<long>(count)) noteFailure(files->failure());
    return taken;
}

bool ModelPc::closeFile(pc::FileId file, bool keep) {
    if (files->close(static_cast<int>(file), keep)) return true;
    noteFailure(files->failure());
    return false;
}

uint8_t ModelPc::nextKey(bool) { return keys->nextByte(); }

// Valid only while runWith is active, since the jump needs its frame. Both results are stored
// first because nothing after the jump is reached.
void ModelPc::exitProcess(Ending how, uint8_t code) {
    ending = how;
    returnCode = code;
    longjmp(processEnd_, 1);
}

void ModelPc::badAccess(const char* what) { model::fault(what); }

}  // namespace model
