// Running a program as a test sees it: arguments, standard input, working directory and
// PATH in; exit status and both outputs back.
#pragma once

#include <string>
#include <vector>

namespace builder_tests {

struct Outcome {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};

struct RunSettings {
    std::string input;      // all of standard input
    std::string directory;  // working directory; empty: this process's
    std::string path;       // PATH for the program; empty: this process's
};

Outcome runProcess(const std::vector<std::string>& arguments, const RunSettings& settings = {});

}  // namespace builder_tests
