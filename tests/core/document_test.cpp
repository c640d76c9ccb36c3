// Finding a line in the document image by walking its records.
#include <gtest/gtest.h>

#include "core/document/document_image.h"
#include "support/document_builder.h"

using namespace testing_support;

// Loads the manual into a model PC and checks findLine against addresses worked out by hand. Lines
// count from 1, and a record is a length byte followed by its text, so the next one starts 1 +
// length bytes on.
TEST(Document, FindLineWalksTheRecords) {
    model::ScriptedPc pc;
    loadDocument(pc, makeImage(manualLines()));
    pc.run([&] {
        const uint8_t* first = imageFirstRecord();
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(findLine(1)), first);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(findLine(2)), first + 1 + first[0]);
        const LineRecord* last = findLine(203);
        EXPECT_EQ(last->text + last->length, pc.records.data() + pc.records.size())
            << "the last record ends on the image's last byte";
        // Line 193, top of the last page, lies 192 steps on.
        const LineRecord* record = findLine(1);
        for (int i = 0; i < 192; ++i) record = nextRecord(record);
        EXPECT_EQ(findLine(193), record);
        // An empty line is stored as one blank, so the source text needs the same change before
        // comparing.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(findLine(193)->text), findLine(193)->length),
                  manualLines()[192].empty() ? " " : manualLines()[192]);
        dosExit(0);
    });
}
