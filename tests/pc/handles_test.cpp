// DOS's file handles on the PC (platform/pc): which handle a create gets, what a handle that is not
// open does, and that the end of the process closes what is still open, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/native/model_pc.h"
#include "core/services.h"

namespace {

// Files in memory that remember every close.
class MemoryFiles : public model::FileStore {
public:
    int create(const char* name) override {
        names[next] = name;
        return next++;
    }
    long write(int id, const uint8_t* bytes, size_t count) override {
        contents[id].append(reinterpret_cast<const char*>(bytes), count);
        return static_cast<long>(count);
    }
    void close(int id) override { closed.push_back(id); }

    std::map<int, std::string> names, contents;
    std::vector<int> closed;

private:
    int next = 100;
};

struct Created {
    bool carry;
    uint16_t handle;
};

Created create(const char* name) {
    Created result{false, 0};
    result.carry = dosCreateFile(name, result.handle);
    return result;
}

bool writeFails(uint16_t handle) {
    uint16_t written = 99;
    bool carry = dosWriteHandle(handle, "x", 1, written);
    EXPECT_EQ(written, 0) << "handle " << handle;
    return carry;
}

}  // namespace

TEST(FileHandles, LowestFreeHandleUpToTheTableEndAndEveryOpenFileClosedAtExit) {
    MemoryFiles files;
    model::ModelPc pc;
    pc.files = &files;
    pc.run([&] {
        for (uint16_t expected = 5; expected <= 19; ++expected) {
            Created made = create("A.TXT");
            ASSERT_FALSE(made.carry) << "create " << expected - 4;
            EXPECT_EQ(made.handle, expected);
        }
        EXPECT_TRUE(create("FULL.TXT").carry) << "DOS's twenty handles are all taken";
        EXPECT_EQ(files.names.size(), 15u) << "no host file is made for a create that fails";

        dosCloseHandle(7);
        dosCloseHandle(7);  // already closed: nothing to do
        EXPECT_TRUE(writeFails(7)) << "a closed handle";
        Created again = create("B.TXT");
        EXPECT_FALSE(again.carry);
        EXPECT_EQ(again.handle, 7) << "the lowest free handle, as DOS gives it";
        uint16_t written = 0;
        EXPECT_FALSE(dosWriteHandle(7, "text", 4, written));
        EXPECT_EQ(written, 4);

        for (uint16_t handle : std::initializer_list<uint16_t>{0, 2, 3, 20, 0xFFFF}) EXPECT_TRUE(writeFails(handle)) << "handle " << handle;
        dosExit(0);
    });
    EXPECT_EQ(pc.ending, model::Ending::Exited);
    EXPECT_EQ(files.contents[115], "text") << "handle 7's second file";
    ASSERT_EQ(files.closed.size(), 16u) << "each of the sixteen files closed once";
    EXPECT_EQ(files.closed[0], 102) << "handle 7's first file, closed by the program";
    std::vector<int> atExit(files.closed.begin() + 1, files.closed.end());
    std::sort(atExit.begin(), atExit.end());
    std::vector<int> expected;
    for (int id = 100; id <= 115; ++id)
        if (id != 102) expected.push_back(id);
    EXPECT_EQ(atExit, expected) << "the end of the process closes the rest";
}
