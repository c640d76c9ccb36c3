// The web container on its own: the page the builder writes from the real template, read
// back by --info's reader, and the damage that reader must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "format/block.h"
#include "format/block_damage.h"
#include "support/escaped_bytes.h"
#include "targets/web_page.h"
#include "carried/web_page_template.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes header(unsigned lineCount, const std::string& exportName = "MANUAL.TXT") {
    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(lineCount);
    fields.exportFileName = exportName;
    auto bytes = format::encodeHeader(fields);
    return Bytes(bytes.begin(), bytes.end());
}

std::string pageOf(const Bytes& head, const Bytes& records, const std::string& title = "Manual") {
    web_page::Built built = web_page::makePage(web_page::pageTemplate(), head, records, title, "en");
    EXPECT_EQ(built.error, "");
    return std::string(built.bytes.begin(), built.bytes.end());
}

web_page::ReadResult read(const std::string& page) {
    return web_page::readPage(std::span(reinterpret_cast<const uint8_t*>(page.data()), page.size()));
}

class WebPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (web_page::pageTemplate().empty()) GTEST_SKIP() << "built without the web target";
    }
};

// Every byte a record may hold comes back as it was, whatever HTML or the code page make of it.
TEST_F(WebPage, EveryByteValueSurvivesTheRoundTrip) {
    std::vector<std::string> lines;
    for (unsigned first = 0; first < 256; first += 64) {
        std::string line;
        for (unsigned byte = first; byte < first + 64; ++byte) line += static_cast<char>(byte);
        lines.push_back(line);
    }
    lines.push_back("</div><script>&amp;&lt;");  // text that would end the element if it were not escaped
    lines.push_back(" ");
    lines.push_back(std::string(80, '\xDB'));
    Bytes records = format::encodeRecords(lines);
    web_page::ReadResult back = read(pageOf(header(static_cast<unsigned>(lines.size())), records));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.document.records, records);
    EXPECT_EQ(back.document.exportFileName, "MANUAL.TXT");
}

// The title as given, as HTML text: a title cannot end the element or start another.
TEST_F(WebPage, TheTitleIsEscaped) {
    std::string page = pageOf(header(1), format::encodeRecords({"x"}), "Caf\xC3\xA9 & <script> \xE2\x80\xA6");
    EXPECT_NE(page.find("<title>Caf\xC3\xA9 &amp; &lt;script> \xE2\x80\xA6</title>"), std::string::npos);
}

TEST_F(WebPage, ThePageFetchesNothingAndCarriesAStrictPolicy) {
    std::string page = pageOf(header(1), format::encodeRecords({"x"}));
    EXPECT_NE(page.find("content=\"default-src 'none'; script-src 'sha256-"), std::string::npos);
    for (const char* fetching : {"src=\"http", "href=\"http", "src=\"//", "url(", "@import"})
        EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
    EXPECT_EQ(page.find("{{"), std::string::npos);
}

TEST_F(WebPage, DamageIsRefused) {
    const std::string good = pageOf(header(2), format::encodeRecords({"one", "two"}));
    const std::string LINES = "\">one\ntwo</div>";
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string page = good;
        size_t at = page.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? page : page.replace(at, from.size(), to);
    };
    struct Case {
        std::string name;
        std::string page;
        std::string message;
    };
    std::vector<Case> cases = {
        {"not HTML", "plain text", "holds no document element"},
        {"no document element", replaced("id=\"document\"", "id=\"other\""), "holds no document element"},
        {"cut inside the lines", good.substr(0, good.find(">one\ntwo") + 3), "cut short"},
        {"header not base64", replaced("data-header=\"", "data-header=\"*"), "header is not 21 bytes"},
        {"an empty line", replaced(LINES, "\">one\n\ntwo</div>"), "line 2 has length 0"},
        {"a line of 81", replaced(LINES, "\">" + std::string(81, 'x') + "\ntwo</div>"), "longer than 80"},
        {"a byte that is not UTF-8", replaced(LINES, "\">\xFF\ntwo</div>"), "not UTF-8"},
    };
    // Characters that no page of pagepak's holds, in the builder's words for them.
    const struct {
        const char* utf8;
        const char* codePoint;
    } outsideTheCodePage[] = {
        {"\xE4\xB8\xAD", "U+4E2D"}, {"\xC4\x80", "U+0100"}, {"\xEF\xBF\xBD", "U+FFFD"}, {"\xF0\x9F\x98\x80", "U+1F600"}};
    for (const auto& character : outsideTheCodePage)
        cases.push_back({std::string("a line holding ") + character.codePoint,
                         replaced(LINES, "\">one\ntw" + std::string(character.utf8) + "</div>"),
                         std::string(character.codePoint) + " at line 2 column 3 has no code page 437 form"});
    // What the page needs to run beside its block: the module as its digest says, the
    // script and style sheet as its policy's hashes say (no browser runs them otherwise),
    // and everything up to its last byte.
    const size_t module = good.find("data-module=\"") + 13, script = good.find("<script>") + 8;
    auto changedAt = [&](size_t at) {
        std::string page = good;
        page[at] = page[at] == 'A' ? 'B' : 'A';
        return page;
    };
    cases.push_back({"one base64 character of the module changed", changedAt(module + 1000),
                     "the viewer module does not match its digest"});
    cases.push_back({"the digest changed", changedAt(good.find("data-digest=\"") + 13),
                     "the viewer module does not match its digest"});
    cases.push_back({"one character of the script changed", changedAt(script + 100),
                     "its script does not match its Content-Security-Policy"});
    cases.push_back({"one character of the style sheet changed", changedAt(good.find("<style>") + 20),
                     "its style sheet does not match its Content-Security-Policy"});
    for (size_t cut : {good.find("</div>\n<script>") + 6, script - 1, script + 2000, good.find("</script>") + 8})
        cases.push_back({"cut after " + std::to_string(cut) + " of " + std::to_string(good.size()) + " bytes",
                         good.substr(0, cut), "cut short"});
    // What the page's script checks of its own parts, in its words: the policy must allow
    // the module to compile, and every element of the template must be there (its id
    // written in the title's text does not count).
    cases.push_back({"'wasm-unsafe-eval' damaged", replaced("'wasm-unsafe-eval'", "'wasm-unsafe-evaI'"),
                     "its Content-Security-Policy does not allow 'wasm-unsafe-eval'"});
    cases.push_back({"id=\"screen\" damaged", replaced("id=\"screen\"", "id=\"scrEen\""),
                     "its element \"screen\" is missing"});
    std::string titled = pageOf(header(2), format::encodeRecords({"one", "two"}), "x id=\"spoken\" x");
    cases.push_back({"id=\"spoken\" damaged, and in the title's text",
                     titled.replace(titled.find("<div id=\"spoken\""), 14, "<div id=\"sp0ken\""),
                     "its element \"spoken\" is missing"});
    cases.push_back({"text after the page's end", good + "<p>x</p>\n", "it holds more after its script"});
    // The shared damage table, where the damage is to the header (a page stores its
    // records as lines of text, which the record faults cannot be written as).
    for (const block_damage::Damage& damage : block_damage::DAMAGES) {
        Bytes head = header(2), records = format::encodeRecords({"one", "two"});
        Bytes before = records;
        damage.apply(head, records);
        if (records != before) continue;
        cases.push_back({damage.name, pageOf(head, before), damage.message});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_page::ReadResult result = read(c.page);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("not a sound web page of pagepak's"), std::string::npos) << result.error;
    }
}

// Changes that copies and transfers make and that a browser undoes, or that leave the
// script whole: the page runs all the same, so --info reads it.
TEST_F(WebPage, WhatABrowserRunsIsRead) {
    const std::string good = pageOf(header(2), format::encodeRecords({"one", "two"}));
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string lonelyCr = good;
    std::replace(lonelyCr.begin(), lonelyCr.end(), '\n', '\r');
    const struct {
        const char* name;
        std::string page;
    } cases[] = {
        {"line ends changed to CR LF", crlf},
        {"line ends changed to CR", lonelyCr},
        {"a byte order mark added", "\xEF\xBB\xBF" + good},
        {"a newline added at the end", good + "\n"},
        {"blanks and CR LF added at the end", good + " \r\n\t\r\n"},
        {"cut inside </body>", good.substr(0, good.size() - 12)},
        {"cut after </script>", good.substr(0, good.find("</script>") + 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web_page::ReadResult result = read(c.page);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.document.records, format::encodeRecords({"one", "two"}));
    }
}

}  // namespace
