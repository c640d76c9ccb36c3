// A disk for the model PC's files: a temporary directory that can refuse a name (a
// read-only file), fill up after a number of bytes and fail to put a file in its place.
#pragma once

#include <algorithm>
#include <set>
#include <string>

#include "platform/native/model_pc.h"
#include "support/temp_dir.h"

namespace testing_support {

class TestDisk : public model::FileStore {
public:
    const std::string& path() const { return dir_.path(); }
    std::set<std::string> refusedNames;  // creates of these names fail
    long bytesFree = -1;                 // what the disk still takes; -1: no limit
    bool replaceFails = false;           // a file written whole cannot take its name's place

    int create(const char* name) override { return refusedNames.count(name) ? -1 : files_.create(name); }
    long write(int id, const uint8_t* bytes, size_t count) override {
        size_t room = bytesFree < 0 ? count : std::min<size_t>(count, static_cast<size_t>(bytesFree));
        if (room == 0 && count != 0) return 0;  // a full disk takes nothing and says so by the count
        long taken = files_.write(id, bytes, room);
        if (bytesFree >= 0 && taken > 0) bytesFree -= taken;
        return taken;
    }
    bool close(int id, bool keep) override {
        if (replaceFails && keep) return !files_.close(id, false);
        return files_.close(id, keep);
    }

private:
    TempDir dir_;
    model::DirectoryFiles files_{dir_.path()};
};

}  // namespace testing_support
