#include "app/replay.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"

namespace app {

bool RunRecorder::open(const std::string& file, const ReplayHeader& h, std::string& err) {
    out_.open(file, std::ios::trunc);
    if (!out_) {
        err = "cannot write " + file;
        return false;
    }
    eng::Json j = {{"replay", 1}, {"scene", h.scene}, {"seed", h.seed}, {"fighter", h.fighter}};
    out_ << j.dump() << "\n";
    return true;
}

void RunRecorder::attach() {
    eng::Runtime::get().service<eng::InputSystem>();  // the recorder hangs on the input module
    eng::InputFeed::setRecorder([this](uint64_t frameCount, const eng::InputEvent& e) {
        // Frame numbers count from 1 while a frame runs; the file counts frames from 0.
        eng::Json j = {{"f", static_cast<long>(frameCount) - 1}, {"e", e.toJson()}};
        out_ << j.dump() << "\n";
    });
}

void RunRecorder::frame(long index, float dt) {
    eng::Json j = {{"f", index}, {"dt", dt}};
    out_ << j.dump() << "\n";
}

RunRecorder::~RunRecorder() {
    if (out_.is_open()) eng::InputFeed::setRecorder({});
}

bool RunReplay::load(const std::string& file, std::string& err) {
    std::ifstream in(file);
    if (!in) {
        err = "cannot read " + file;
        return false;
    }
    std::string line;
    long lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::string where = file + ":" + std::to_string(lineNo) + ": ";
        eng::Json j = eng::Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            err = where + "not a JSON object";
            return false;
        }
        if (lineNo == 1) {
            if (!j.contains("replay") || !j["scene"].is_string()) {
                err = where + "not a replay header";
                return false;
            }
            header_.scene = j["scene"].get<std::string>();
            if (j.contains("seed") && j["seed"].is_number_unsigned()) header_.seed = j["seed"].get<uint64_t>();
            if (j.contains("fighter") && j["fighter"].is_string()) header_.fighter = j["fighter"].get<std::string>();
            continue;
        }
        if (!j.contains("f") || !j["f"].is_number_integer() || j["f"].get<long>() < 0) {
            err = where + "needs a frame number \"f\"";
            return false;
        }
        long f = j["f"].get<long>();
        if (j.contains("dt")) {
            if (!j["dt"].is_number() || !std::isfinite(j["dt"].get<float>()) || j["dt"].get<float>() < 0) {
                err = where + "bad frame time";
                return false;
            }
            dts_[f] = j["dt"].get<float>();
            frames_ = std::max(frames_, f + 1);
        } else if (j.contains("e")) {
            eng::InputEvent e;
            std::string why;
            if (!eng::InputEvent::fromJson(j["e"], e, why)) {
                err = where + why;
                return false;
            }
            events_[f].push_back(e);
            frames_ = std::max(frames_, f + 1);
        } else {
            err = where + "neither a frame time nor an event";
            return false;
        }
    }
    if (lineNo == 0) {
        err = file + ": empty";
        return false;
    }
    return true;
}

void RunReplay::frame(long index, float& dt) const {
    if (auto it = events_.find(index); it != events_.end())
        for (const auto& e : it->second) eng::InputFeed::push(e);
    if (auto it = dts_.find(index); it != dts_.end()) dt = it->second;
}

}  // namespace app
