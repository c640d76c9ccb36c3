// The Windows viewer as a file: its size, the DLLs it needs, and the resources a document
// carries (the version information with the document's title, the manifest, the icon), read
// back by mingw-w64's own windres and objdump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/terminal/tmux.h"
#include "targets/windows_resources.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The resources as windres writes them out in .rc form; empty when it cannot read them.
std::string resourcesOf(const std::string& path) {
    terminal_tests::ProcessResult listed = terminal_tests::runProcess({PAGEPAK_WINDRES, "-i", path, "-O", "rc"});
    return listed.status == 0 ? listed.out : std::string();
}

// One resource's data, by numeric type and name, from the .res file windres makes of the
// program's resources: entries of a data size, a header size, the header (the type and the
// name, each FFFFh and a number here) and the data, each on a 4-byte boundary.
std::string resourceData(const std::string& path, uint16_t type, uint16_t name, const std::string& scratch) {
    if (terminal_tests::runProcess({PAGEPAK_WINDRES, "-i", path, "-O", "res", "-o", scratch}).status != 0) return {};
    std::string res = readFile(scratch);
    auto u16 = [&res](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(res[at]) | static_cast<uint8_t>(res[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    for (size_t at = 0; at + 16 <= res.size();) {
        size_t dataSize = u32(at), headerSize = u32(at + 4);
        if (headerSize < 16 || at + headerSize + dataSize > res.size()) break;
        if (u16(at + 8) == 0xFFFF && u16(at + 10) == type && u16(at + 12) == 0xFFFF && u16(at + 14) == name)
            return res.substr(at + headerSize, dataSize);
        at += (headerSize + dataSize + 3) & ~size_t{3};
    }
    return {};
}

std::string versionInfoOf(const std::string& rc) {
    size_t at = rc.find("1 VERSIONINFO");
    return at == std::string::npos ? std::string() : rc.substr(at, rc.find("\nEND", at) - at);
}

// ---- the viewer file -------------------------------------------------------------------

// Every document carries the whole viewer: it stays at 64 KB or less, and it runs on any
// Windows 10 or 11 as it is, needing none of the C++ or threads libraries' DLLs. At start it
// loads the kernel and the C run time alone: the spooler (WINSPOOL.DRV, which brings user32,
// gdi32 and more, and under Wine the desktop process) only when /h prints.
TEST(WindowsViewerFile, FitsIn64KBAndImportsTheKernelAndTheCRunTimeAlone) {
    EXPECT_LE(std::filesystem::file_size(PAGEPAK_WINDOWS_VIEWER), 64u * 1024u);

    terminal_tests::ProcessResult headers = terminal_tests::runProcess({PAGEPAK_OBJDUMP, "-p", PAGEPAK_WINDOWS_VIEWER});
    ASSERT_EQ(headers.status, 0);
    std::set<std::string> dlls;
    // (No <regex> here: GCC 12's own headers for it warn under the sanitizers.)
    const std::string label = "DLL Name: ";
    for (size_t at = headers.out.find(label); at != std::string::npos; at = headers.out.find(label, at + 1)) {
        size_t from = at + label.size(), to = headers.out.find_first_of(" \t\r\n", from);
        std::string name = headers.out.substr(from, to == std::string::npos ? std::string::npos : to - from);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        dlls.insert(name);
    }
    EXPECT_TRUE(dlls.count("KERNEL32.DLL")) << headers.out;
    const std::set<std::string> atStart = {"KERNEL32.DLL", "MSVCRT.DLL", "UCRTBASE.DLL"};
    for (const std::string& name : dlls)
        EXPECT_TRUE(atStart.count(name) || name.rfind("API-MS-WIN-CRT-", 0) == 0)
            << name << " is loaded at every start: only the kernel and the C run time should be";
}

// ---- a document's resources ------------------------------------------------------------

class WindowsDocumentResources : public testing::Test {
protected:
    // A document whose first line with text, cut of its blanks, is the title.
    std::string makeDocument(const std::string& text, const std::string& name = "notes") {
        writeFile(work_.path() + "/" + name + ".txt", text);
        std::string path = work_.path() + "/" + name + ".win.exe";
        terminal_tests::ProcessResult made = terminal_tests::runProcess(
            {PAGEPAK_BUILDER, "--target", "windows", "-o", path, work_.path() + "/" + name + ".txt"});
        EXPECT_EQ(made.status, 0);
        return path;
    }
    TempDir work_;
};

TEST_F(WindowsDocumentResources, VersionInformationNamesTheProductAndTheDocumentsTitle) {
    std::string document = makeDocument("\n   \n  Caf\xC3\xA9 Notes & <Things>  \nThe second line.\n");
    std::string rc = resourcesOf(document);
    std::string version = versionInfoOf(rc);
    ASSERT_FALSE(version.empty()) << rc;
    std::string commas;
    for (char c : std::string(PAGEPAK_VERSION)) commas += c == '.' ? std::string(", ") : std::string(1, c);
    EXPECT_TRUE(contains(version, "FILEVERSION " + commas + ", 0")) << version;
    EXPECT_TRUE(contains(version, "PRODUCTVERSION " + commas + ", 0")) << version;
    EXPECT_TRUE(contains(version, "FILETYPE 0x1")) << version;  // an application
    EXPECT_TRUE(contains(version, R"(VALUE "ProductName", "pagepak")")) << version;
    EXPECT_TRUE(contains(version, R"(VALUE "ProductVersion", ")" PAGEPAK_VERSION "\"")) << version;
    EXPECT_TRUE(contains(version, R"(VALUE "FileVersion", ")" PAGEPAK_VERSION "\"")) << version;
    // windres writes a character outside ASCII in octal: é is \351.
    EXPECT_TRUE(contains(version, R"(VALUE "FileDescription", L"Caf\351 Notes & <Things>")")) << version;
    EXPECT_TRUE(contains(version, R"(VALUE "Translation", 0x409, 1200)")) << version;

    terminal_tests::ProcessResult info = terminal_tests::runProcess({PAGEPAK_BUILDER, "--info", document});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(contains(info.out, "description: Caf\xC3\xA9 Notes & <Things>\n")) << info.out;
}

// The manifest Windows reads when it starts the program (RT_MANIFEST, id 1), and the icon
// group Explorer shows.
TEST_F(WindowsDocumentResources, ManifestAndIconArePresent) {
    std::string document = makeDocument("Title\n");
    std::string manifest = resourceData(document, 24, 1, work_.path() + "/resources.res");
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(manifest.rfind("<?xml", 0), 0u) << manifest;
    EXPECT_TRUE(contains(manifest, "</assembly>")) << manifest;
    // Windows 10's id, which Windows 11 shares.
    EXPECT_TRUE(contains(manifest, R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)")) << manifest;
    // An element with its namespace and this text: <NAME xmlns="...">TEXT</NAME>.
    auto element = [&](const std::string& name, const std::string& text) {
        size_t open = manifest.find("<" + name + " xmlns=\"");
        if (open == std::string::npos) return false;
        size_t end = manifest.find("\">", open);
        return end != std::string::npos && manifest.compare(end, 2 + text.size() + name.size() + 3,
                                                            "\">" + text + "</" + name + ">") == 0;
    };
    EXPECT_TRUE(element("longPathAware", "true")) << manifest;
    EXPECT_TRUE(element("activeCodePage", "UTF-8")) << manifest;
    EXPECT_TRUE(contains(manifest, R"(<requestedExecutionLevel level="asInvoker")")) << manifest;

    std::string rc = resourcesOf(document);
    size_t group = rc.find("\n1 14 /* RT_GROUP_ICON */");
    ASSERT_NE(group, std::string::npos) << rc;
    std::string icons = rc.substr(group, rc.find("\nEND", group) - group);
    // Each size Explorer picks from, in 16 colours: the group's entry (a width and height of
    // 256 written as 0), and the image it names, a bitmap (its BITMAPINFOHEADER twice as
    // high, for the mask) or for 256 pixels a PNG.
    struct Size {
        const char* entry;
        uint16_t id;
        unsigned pixels;
    };
    const Size sizes[] = {
        {R"("\020\020\020\000", 1, 4,)", 1, 16},
        {R"("\040\040\020\000", 1, 4,)", 2, 32},
        {R"("\060\060\020\000", 1, 4,)", 3, 48},
        {R"("\000\000\020\000", 1, 4,)", 4, 256},
    };
    auto u32 = [](const std::string& bytes, size_t at, bool bigEndian) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t{static_cast<uint8_t>(bytes[at + (bigEndian ? 3 - i : i)])} << (8 * i);
        return value;
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.pixels) + " pixels");
        EXPECT_TRUE(contains(icons, size.entry)) << icons;
        std::string bits = resourceData(document, 3, size.id, work_.path() + "/resources.res");
        ASSERT_GE(bits.size(), 40u);
        if (size.pixels == 256) {
            EXPECT_EQ(bits.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
            EXPECT_EQ(u32(bits, 16, true), 256u);
            EXPECT_EQ(u32(bits, 20, true), 256u);
            EXPECT_EQ(bits.substr(24, 2), std::string("\x04\x03", 2));  // 4 bits, a palette
        } else {
            EXPECT_EQ(u32(bits, 0, false), 40u);
            EXPECT_EQ(u32(bits, 4, false), size.pixels);
            EXPECT_EQ(u32(bits, 8, false), 2 * size.pixels);
        }
    }
}

// A document whose every line is blank takes its export name as its title, as the web page
// does; an 80-character line is kept whole.
TEST_F(WindowsDocumentResources, TitleOfABlankDocumentAndOfAFullLine) {
    // The document's title: a line of 80 is cut to 60 characters and an ellipsis; with no
    // line that holds a letter or a digit, the input's name.
    std::string full(80, 'w');
    full[0] = 'A';
    std::string longTitled = makeDocument(full + "\n", "long");
    EXPECT_TRUE(contains(versionInfoOf(resourcesOf(longTitled)),
                         "\"FileDescription\", L\"" + full.substr(0, 60) + "\\x2026\""));  // windres's form of U+2026
    std::string blank = makeDocument("   \n\n", "empty");
    EXPECT_TRUE(contains(versionInfoOf(resourcesOf(blank)), R"("FileDescription", "empty.txt")"));
}

// pagepak.exe carries what every pagepak Windows program does: its version information,
// the manifest and the icon.
TEST(WindowsBuilderFile, CarriesTheVersionInformationManifestAndIcon) {
    std::string rc = resourcesOf(PAGEPAK_WINDOWS_BUILDER);
    std::string version = versionInfoOf(rc);
    EXPECT_TRUE(contains(version, R"("ProductName", "pagepak")")) << rc;
    EXPECT_TRUE(contains(version, R"("InternalName", "pagepak")")) << rc;
    EXPECT_TRUE(contains(rc, "RT_MANIFEST")) << rc;
    EXPECT_TRUE(contains(rc, "RT_GROUP_ICON")) << rc;
}

// ---- setting the description -----------------------------------------------------------

// Each length shifts what follows the string by a different amount (the nodes lie on 4-byte
// boundaries), so every length up to and past the field's room must leave a resource that
// windres reads whole, with the title and every other string as they were.
TEST(WindowsDescription, EveryLengthLeavesASoundResource) {
    const std::vector<uint8_t> viewer = bytesOf(readFile(PAGEPAK_WINDOWS_VIEWER));
    windows_resources::DescriptionField field = windows_resources::findDescription(viewer);
    ASSERT_EQ(field.error, "");
    ASSERT_EQ(field.units, 128u);  // the room the build gives it, its zero included
    const std::string bareVersion = versionInfoOf(resourcesOf(PAGEPAK_WINDOWS_VIEWER));
    const std::string others = bareVersion.substr(bareVersion.find("VALUE \"FileVersion\""));
    TempDir work;
    for (size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 126u, 127u, 128u, 300u}) {
        SCOPED_TRACE("a title of " + std::to_string(length) + " characters");
        std::string title;
        for (size_t i = 0; i < length; ++i) title += static_cast<char>('a' + i % 26);
        std::vector<uint8_t> filled = viewer;
        ASSERT_EQ(windows_resources::fillDescription(filled, std::u16string(title.begin(), title.end())), "");
        EXPECT_EQ(filled.size(), viewer.size());
        std::string kept = title.substr(0, 127);
        EXPECT_EQ(windows_resources::readDescription(filled).text, kept);

        writeFile(work.path() + "/filled.exe", std::string(filled.begin(), filled.end()));
        std::string version = versionInfoOf(resourcesOf(work.path() + "/filled.exe"));
        ASSERT_FALSE(version.empty()) << "windres cannot read the resources";
        EXPECT_TRUE(contains(version, "VALUE \"FileDescription\", \"" + kept + "\"\n")) << version;
        EXPECT_TRUE(contains(version, others)) << version;
    }
}

// Cut to the room, a character outside the Basic Multilingual Plane is not split.
TEST(WindowsDescription, ASurrogatePairIsNotSplit) {
    std::vector<uint8_t> viewer = bytesOf(readFile(PAGEPAK_WINDOWS_VIEWER));
    std::u16string title(126, u'x');
    title += u"\U0001F600";  // units 127 and 128: only the first would fit
    ASSERT_EQ(windows_resources::fillDescription(viewer, title), "");
    EXPECT_EQ(windows_resources::readDescription(viewer).text, std::string(126, 'x'));
    std::vector<uint8_t> roomy = bytesOf(readFile(PAGEPAK_WINDOWS_VIEWER));
    ASSERT_EQ(windows_resources::fillDescription(roomy, u"a\U0001F600b"), "");
    EXPECT_EQ(windows_resources::readDescription(roomy).text, "a\xF0\x9F\x98\x80" "b");
}

// What the builder and --info refuse: a file that is no PE program, one without
// resources, a description that is not one string.
TEST(WindowsDescription, AFileWithoutASoundDescriptionIsRefused) {
    const std::vector<uint8_t> viewer = bytesOf(readFile(PAGEPAK_WINDOWS_VIEWER));
    std::vector<uint8_t> notPe = viewer;
    notPe[0] = 'X';
    EXPECT_EQ(windows_resources::fillDescription(notPe, u"x"), "it is not a PE file");

    // The resource directory's entry in the PE32+ optional header, zeroed.
    std::vector<uint8_t> noResources = viewer;
    size_t pe = noResources[0x3C] | noResources[0x3D] << 8;
    std::fill_n(noResources.begin() + static_cast<ptrdiff_t>(pe + 24 + 112 + 16), 8, 0);
    EXPECT_EQ(windows_resources::fillDescription(noResources, u"x"), "it has no resources");
    EXPECT_EQ(windows_resources::readDescription(noResources).error, "it has no resources");

    std::vector<uint8_t> unended = viewer;
    ASSERT_EQ(windows_resources::fillDescription(unended, u"Title"), "");
    windows_resources::DescriptionField field = windows_resources::findDescription(unended);
    ASSERT_EQ(field.units, 6u);
    unended[field.offset + 10] = 'x';  // the zero
    EXPECT_NE(windows_resources::readDescription(unended).error, "");

    TempDir work;
    writeFile(work.path() + "/in.txt", "Title\n");
    const std::string document = work.path() + "/in.win.exe";
    ASSERT_EQ(terminal_tests::runProcess({PAGEPAK_BUILDER, "--target", "windows", work.path() + "/in.txt"}).status, 0);
    std::string bytes = readFile(document);
    std::vector<uint8_t> head(bytes.begin(), bytes.end());
    field = windows_resources::findDescription(head);
    ASSERT_EQ(field.error, "");
    bytes[field.offset + 2 * (field.units - 1)] = 'x';
    writeFile(document, bytes);
    terminal_tests::ProcessResult info =
        terminal_tests::runProcess({"sh", "-c", "\"$0\" --info \"$1\" 2>&1", PAGEPAK_BUILDER, document});
    EXPECT_EQ(info.status, 1);
    EXPECT_TRUE(contains(info.out, "FileDescription is not one string")) << info.out;
}

}  // namespace
