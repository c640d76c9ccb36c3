// The one place tests make document images and start the viewer on the model PC.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/native/model_pc.h"

namespace testing_support {

struct Image {
    std::vector<uint8_t> header;   // image offsets 0 to 20
    std::vector<uint8_t> records;  // the line records, back to back
};

// Each line becomes one record; an empty line becomes the one-blank record.
Image makeImage(const std::vector<std::string>& lines, uint8_t colourAttribute = 0x1F,
                const std::string& exportFileName = "MANUAL.TXT");

// Lines "Line 1" ... "Line n", each different, for navigation tests.
std::vector<std::string> numberedLines(unsigned count);

// The 203-line test manual in tests/fixtures, one line per CR LF.
const std::vector<std::string>& manualLines();

// A model PC on the given adapter, loaded with the image, its core state as at load.
void loadDocument(model::ScriptedPc& pc, const Image& image);

// Runs start-up and the main loop on pc with these keys until the process ends.
void runOnModelPc(model::ScriptedPc& pc, const std::string& keys = {});

// Runs with these keys and stops the run when the viewer asks for the next key, so the
// model shows the state at that moment.
void runUntilNextKey(model::ScriptedPc& pc, const std::string& keys);

// Extended key bytes as DOS delivers them.
inline std::string extended(uint8_t scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

}  // namespace testing_support

namespace testing_support {

// What the viewer had on screen each time it asked for a key.
struct KeyWait {
    std::string pageRows[24];  // rows 0 to 23
    std::string statusRow;
    std::string statusAttributes;  // of columns 0 to 78, as rowAttributes gives them
    uint16_t cursorShape;
    uint8_t cursorRow, cursorColumn;
    unsigned videoWrites;
};

// A key script that records the screen at every read.
class RecordingKeys : public model::KeySource {
public:
    RecordingKeys(model::ModelPc& pc, std::string bytes) : pc_(pc), script_(std::move(bytes)) {}
    uint8_t nextByte() override;
    std::vector<KeyWait> waits;

private:
    model::ModelPc& pc_;
    model::ScriptedKeys script_;
};

// As runOnModelPc, with the screen recorded at every key read.
std::vector<KeyWait> runRecorded(model::ScriptedPc& pc, const std::string& keys);

}  // namespace testing_support
