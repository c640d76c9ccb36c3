// Document images and program runs for the tests.
#include "support/document_builder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "format/block.h"
#include "core/frame/frame.h"
#include "support/screen_grid.h"
#include "core/screen/screen.h"
#include "core/viewer/viewer.h"

namespace testing_support {

// Header and records agree on the number of lines because each line, empty or not, adds exactly
// one entry to texts. A line over MAX_LINE_LENGTH or an export name that reaches EXPORT_NAME_SIZE
// throws std::invalid_argument, so no image comes back.
Image makeImage(const std::vector<std::string>& lines, uint8_t colourAttribute, const std::string& exportFileName) {
    if (exportFileName.size() >= layout::EXPORT_NAME_SIZE) throw std::invalid_argument("export name too long");
    format::HeaderFields fields;
    fields.lineCount = static_cast<uint16_t>(lines.size());
    fields.colourAttribute = colourAttribute;
    fields.exportFileName = exportFileName;
    auto header = format::encodeHeader(fields);
    Image image;
    image.header.assign(header.begin(), header.end());
    image.header[0] = 0xE9;  // where the DOS image has its entry jump
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        texts.push_back(line.empty() ? " " : line);
        if (texts.back().size() > layout::MAX_LINE_LENGTH) throw std::invalid_argument("line longer than 80: " + line);
    }
    image.records = format::encodeRecords(texts);
    return image;
}

std::vector<std::string> numberedLines(unsigned count) {
    std::vector<std::string> lines;
    for (unsigned i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

const std::vector<std::string>& manualLines() {
    // Read on the first call only; later calls return the same vector. If the reading throws, the
    // next call tries again.
    static const std::vector<std::string> lines = [] {
        std::ifstream in(PAGEPAK_FIXTURES "/manual203.txt", std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        std::vector<std::string> result;
        // Only text ended by CR LF counts: "a\r\nb" gives just "a", so the last line needs its
        // line end too.
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            result.push_back(text.substr(start, end - start));
        // A fixture that cannot be opened reads as empty text, gives 0 lines and is reported here
        // as well.
        if (result.size() != 203) throw std::runtime_error("manual203.txt does not hold 203 lines");
        return result;
    }();
    return lines;
}

void loadDocument(model::ScriptedPc& pc, const Image& image) {
    pc.setDocument(image.header, image.records);
}

namespace {
// The core's fixed storage as the program file holds it, taken before any run changes it
// (constant initialisation comes before this dynamic one).
const DisplayState displayAtLoad = display;
const ViewState viewAtLoad = view;

// display and view are globals that a run leaves changed, so each run first puts back the copies;
// otherwise a second run in the same test process would start from the first one's state.
void runLoaded(model::ModelPc& pc) {
    display = displayAtLoad;
    view = viewAtLoad;
    pc.run(::runProgram);
}
}  // namespace

void runOnModelPc(model::ScriptedPc& pc, const std::string& keys) {
    pc.scriptedKeys = model::ScriptedKeys(keys);
    pc.keys = &pc.scriptedKeys;
    runLoaded(pc);
}

// The read after the last byte throws Stop, which unwinds the run and is caught here; with empty
// keys that is the very first read. A run that ends sooner returns normally.
void runUntilNextKey(model::ScriptedPc& pc, const std::string& keys) {
    struct Stop {};
    class StopAtEnd : public model::KeySource {
    public:
        explicit StopAtEnd(std::string bytes) : bytes_(std::move(bytes)) {}
        uint8_t nextByte() override {
            if (pos_ == bytes_.size()) throw Stop{};
            return static_cast<uint8_t>(bytes_[pos_++]);
        }

    private:
        std::string bytes_;
        size_t pos_ = 0;
    } script(keys);
    pc.keys = &script;
    try {
        runLoaded(pc);
    } catch (const Stop&) {
    }
    // script dies with this function, so pc must not keep pointing at it.
    pc.keys = &pc.scriptedKeys;
}

// The screen is taken before the byte is handed out, so waits[0] shows it before any key has
// acted. Each byte read adds an entry, also the second byte of an extended key.
uint8_t RecordingKeys::nextByte() {
    KeyWait wait;
    for (unsigned row = 0; row < 24; ++row) wait.pageRows[row] = rowText(pc_, row);
    wait.statusRow = rowText(pc_, 24);
    wait.statusAttributes = rowAttributes(pc_, 24, 0, 78);
    wait.cursorShape = pc_.cursorShape;
    wait.cursorRow = pc_.cursorRow;
    wait.cursorColumn = pc_.cursorColumn;
    wait.videoWrites = pc_.videoWrites;
    waits.push_back(wait);
    return script_.nextByte();
}

std::vector<KeyWait> runRecorded(model::ScriptedPc& pc, const std::string& keys) {
    RecordingKeys recorder(pc, keys);
    pc.keys = &recorder;
    runLoaded(pc);
    // recorder is local too, so pc gets its own key source back before the return.
    pc.keys = &pc.scriptedKeys;
    return recorder.waits;
}

}  // namespace testing_support
