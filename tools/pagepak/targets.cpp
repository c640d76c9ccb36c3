// The target dispatch: the native container now; the DOS image joins here later.
#include "targets.h"

#include <cstdio>
#include <filesystem>

#include "embedded_viewer.h"
#include "platform/native/container.h"

namespace builder {

namespace {

constexpr unsigned PAGE_LINES = 24;

std::string describeBlock(const char* target, const container::DocumentBlock& document) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "target:          %s\n"
                  "lineCount:       %u\n"
                  "pages:           %u\n"
                  "colourAttribute: %02X\n"
                  "export name:     %s\n"
                  "document bytes:  %zu\n",
                  target, document.lineCount, (document.lineCount + PAGE_LINES - 1) / PAGE_LINES,
                  document.colourAttribute, document.exportFileName.c_str(),
                  document.header.size() + document.records.size());
    return text;
}

}  // namespace

Executable makeExecutable(Target target, std::span<const uint8_t> header, std::span<const uint8_t> records) {
    Executable executable;
    switch (target) {
    case Target::Native:
        executable.bytes = container::appendDocument(nativeViewer(), header, records);
        executable.runBit = true;
        break;
    case Target::Dos:
        executable.error = "the dos target is not available yet; use --target native";
        break;
    }
    return executable;
}

std::string defaultOutputPath(Target, const std::string& input) {
    return std::filesystem::path(input).replace_extension().string();
}

Description describeExecutable(const std::string& path) {
    Description description;
    container::CheckResult native = container::checkContainerFile(path);
    if (native.ok()) description.text = describeBlock("native", native.document);
    else description.error = native.error;
    return description;
}

}  // namespace builder
