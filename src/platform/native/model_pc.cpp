// The model PC's devices: the key script, byte sinks, files in a directory, and the run
// that a long jump ends.
#include "platform/native/model_pc.h"

#include <fcntl.h>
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

int DirectoryFiles::create(const char* name) {
    char path[sizeof directory_ + 16];
    int length = std::snprintf(path, sizeof path, "%s/%s", directory_, name);
    // snprintf returns the length it wanted, so a result at or past the buffer's size means a cut
    // path, which would name a different file.
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        ((failure_ = "cannot create ") += name) += ": ";
        failure_ += std::strerror(ENAMETOOLONG);
        return -1;
    }
    // A symbolic link at the name is not followed: it could lead anywhere the user may
    // write, and DOS, which has none, creates the file itself.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        ((failure_ = "cannot create ") += name) += ": ";
        failure_ += errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return -1;
    }
    // A free slot has a negative id. When none is free the descriptor is still returned and works;
    // only messages lose the name, as nameOf then says "a file".
    for (OpenFile& file : open_)
        if (file.id < 0) {
            file.id = fd;
            std::snprintf(file.name, sizeof file.name, "%s", name);
            break;
        }
    return fd;
}

const char* DirectoryFiles::nameOf(int id) const {
    for (const OpenFile& file : open_)
        if (file.id == id) return file.name;
    return "a file";
}

// Repeats partial writes until all is taken or the system refuses. If 200 of 512 bytes go out
// before the disk fills, the result is 200 with failure_ set; -1 means that nothing was taken. A
// count of 0 gives 0 without a system call.
long DirectoryFiles::write(int id, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(id, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk takes what it can, and says why it took no more.
            const int error = n == 0 ? ENOSPC : errno;
            ((failure_ = "cannot write ") += nameOf(id)) += ": ";
            failure_ += std::strerror(error);
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done == 0 && count != 0 ? -1 : static_cast<long>(done);
}

void DirectoryFiles::close(int id) {
    ::close(id);
    for (OpenFile& file : open_)
        if (file.id == id) {
            // The system reuses descriptor numbers, so a slot left filled would give a later file
            // this one's name in messages.
            file.id = -1;
            break;
        }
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

void ModelPc::setDocument(std::vector<uint8_t> headerBlock, std::vector<uint8_t> recordBytes) {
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

bool ModelPc::writePrinter(const uint8_t* bytes, size_t count) {
    if (printer->write(bytes, count)) return true;
    writeFailure = printer->failure();
    return false;
}

pc::FileId ModelPc::newFile(const char* name) {
    int id = files->create(name);
    if (id >= 0) return id;
    writeFailure = files->failure();
    return pc::NO_FILE;
}

long ModelPc::writeFile(pc::FileId file, const uint8_t* bytes, size_t count) {
    long taken = files->write(static_cast<int>(file), bytes, count);
    // The cast keeps the comparison signed: against a size_t, -1 would turn into a huge value and
    // a failed write would leave no reason.
    if (taken < static_cast<long>(count)) writeFailure = files->failure();
    return taken;
}

void ModelPc::closeFile(pc::FileId file) { files->close(static_cast<int>(file)); }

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
