// The web container on its own: the page the builder writes from the real template, read
// back by --info's reader, and the damage that reader must refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/block.h"
#include "format/block_damage.h"
#include "support/escaped_bytes.h"
#include "web_page.h"
#include "web_page_template.h"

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
    web_page::Built built = web_page::makePage(web_page::pageTemplate(), head, records, title);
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
        {"a character outside the code page", replaced(LINES, "\">\xE4\xB8\xAD\ntwo</div>"), "code page 437 lacks"},
        {"a byte that is not UTF-8", replaced(LINES, "\">\xFF\ntwo</div>"), "not UTF-8"},
    };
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

}  // namespace
