// A document alone in an empty root: nothing but itself, /dev/null and /dev/tty (and, for
// arm64, the static qemu that runs it), no terminfo database, no locale data, no /proc. It
// shows its first page from the terminal description it carries, and Esc ends it with the
// terminal given back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format/cp437.h"
#include "format/utf8.h"
#include "tests/terminal/pane_shell.h"
#include "tests/terminal/tmux.h"

namespace {

using terminal_tests::PaneShell;
using terminal_tests::TempDir;

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out && ::chmod(to.c_str(), 0755) == 0;
}

// The fixture's first 24 lines as a UTF-8 terminal shows them, without trailing blanks.
std::vector<std::string> firstPage() {
    std::ifstream file(PAGEPAK_TERMINAL_FIXTURE, std::ios::binary);
    std::vector<std::string> rows;
    std::string line;
    while (rows.size() < 24 && std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string row;
        for (unsigned char c : line) row += format::utf8(cp437::toUnicode(c));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

bool firstPageShown(const std::string& capture) {
    static const std::vector<std::string> page = firstPage();
    std::istringstream lines(capture);
    std::string row;
    for (const std::string& expected : page) {
        if (!std::getline(lines, row)) return false;
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (row != expected) return false;
    }
    return capture.find("Esc:Exit") != std::string::npos;
}

TEST(ViewerInAnEmptyRoot, ShowsTheFirstPageAndEndsOnEsc) {
    if (::geteuid() != 0) GTEST_SKIP() << "making devices and changing the root need root";
    // It needs the static viewer, which needs the viewer's own terminal description reader
    // and its carried descriptions in place of the terminfo library.
    if (!PAGEPAK_TERMINAL_STATIC)
        GTEST_SKIP() << "this build's viewer is linked to the C library and libtinfo, which an empty root lacks";
    TempDir root;
    ASSERT_TRUE(copyFile(PAGEPAK_TERMINAL_FILE, root.file("doc")));
    ASSERT_EQ(::mkdir(root.file("dev").c_str(), 0755), 0);
    ASSERT_EQ(::mknod(root.file("dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(root.file("dev/tty").c_str(), S_IFCHR | 0666, makedev(5, 0)), 0);
    std::string runner = PAGEPAK_TERMINAL_RUNNER;
    std::string start = "/doc";
    if (!runner.empty()) {
        ASSERT_TRUE(copyFile(runner, root.file("qemu")));
        start = "/qemu /doc";
    }
    // Only the terminal's name and a UTF-8 locale's name: neither has anything behind it here.
    PaneShell run("env -i TERM=xterm-256color LANG=C.UTF-8 /usr/sbin/chroot " + root.path() + " " + start, 80, 25,
                  "xterm-256color");
    ASSERT_TRUE(run.tmux->started());
    ASSERT_TRUE(run.tmux->waitFor(firstPageShown)) << run.tmux->capture();
    run.tmux->keys({"Escape"});
    EXPECT_EQ(run.waitForStatus(), 0) << run.tmux->capture();
    EXPECT_TRUE(run.terminalRestored());
}

}  // namespace
