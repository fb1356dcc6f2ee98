/*
 * Turns an autopilot run into a line-based text file and back, refusing input that is malformed or
 * cut short. Saving passes through Write, which prints a fixed header order, one numbered line per
 * frame and a closing end line. Loading passes the whole file to Read, which expects exactly that
 * order, so a header field must be added to both in the same place. Read builds a local recording
 * and hands it over only after the end line, so a failure never yields a partial one.
 */
#include "game/autopilot/autopilot_recording.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace game {

namespace {

constexpr const char* kMagic = "drivegame-recording 1";
constexpr std::size_t kMaxFrames = 100'000'000;  // beyond any run; a corrupt count cannot exhaust memory

std::string Hex(float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(v));
    return text;
}

bool ParseFloat(const std::string& token, float& out) {
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    // The whole token must be consumed, so 1.5x fails, and so does an empty one. Infinities, NaN
    // and magnitudes above a million are refused too, and out then keeps its old value.
    if (end == token.c_str() || *end != '\0' || !std::isfinite(v) || std::abs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

std::string AutopilotRecording::Write() const {
    std::ostringstream out;
    // Minutes is a double but is narrowed to float here, so it comes back with float precision.
    out << kMagic << "\nseed " << Seed << "\nminutes " << Hex(static_cast<float>(Minutes)) << "\nmap " << Map
        << "\nfirst_pause " << Hex(FirstPause) << "\nstart_fuel " << Hex(StartFuel) << "\n";
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        const AutopilotFrame& f = Frames[i];
        out << i << ' ' << Hex(f.Turn) << ' ' << Hex(f.Acceleration);
        for (int p : f.Presses) out << ' ' << p;
        out << '\n';
    }
    out << "end\n";
    return out.str();
}

std::optional<AutopilotRecording> AutopilotRecording::Read(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Each header step raises number before it reads, so a missing line is reported under the
    // number it would have had.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    AutopilotRecording rec;
    ++number;
    if (!std::getline(in, line) || line != kMagic) return fail("not a drivegame recording");
    ++number;
    unsigned long seed = 0;
    // The explicit bound matters where unsigned long has 64 bits: a larger value would otherwise
    // be cut down silently by the cast below.
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "seed %lu", &seed) != 1 || seed > 0xFFFFFFFFul)
        return fail("no seed");
    rec.Seed = static_cast<std::uint32_t>(seed);
    ++number;
    {
        if (!std::getline(in, line)) return fail("no minutes");
        std::istringstream fields(line);
        std::string key, value;
        float minutes = 0.0f;
        if (!(fields >> key >> value) || key != "minutes" || !ParseFloat(value, minutes) || minutes < 0.0f)
            return fail("no minutes");
        rec.Minutes = minutes;
    }
    // Named values, one a line, in this order.
    auto value = [&](const char* name, float& out) {
        ++number;
        std::string key, text;
        if (!std::getline(in, line)) return false;
        std::istringstream fields(line);
        return (fields >> key >> text) && key == name && ParseFloat(text, out);
    };
    float map = 0.0f;
    // The map goes through the float parser, so it is compared with exactly 0 and 1 before the
    // cast; 0.5 is refused instead of becoming 0.
    if (!value("map", map) || (map != 0.0f && map != 1.0f)) return fail("no map (0 or 1)");
    rec.Map = static_cast<int>(map);
    if (!value("first_pause", rec.FirstPause) || rec.FirstPause < 0.0f) return fail("no first_pause");
    // No sign check here, unlike first_pause, because a negative start_fuel has a meaning of its
    // own.
    if (!value("start_fuel", rec.StartFuel)) return fail("no start_fuel");
    bool ended = false;
    while (std::getline(in, line)) {
        ++number;
        if (line == "end") {
            ended = true;
            break;
        }
        std::istringstream fields(line);
        std::string index, turn, accel;
        if (!(fields >> index >> turn >> accel)) return fail("a frame needs its number, turn and throttle");
        // Compared as text with the count so far: after frames 0 and 1 only "2" fits, so a lost,
        // repeated or zero-padded line is caught.
        if (index != std::to_string(rec.Frames.size())) return fail("frames out of order");
        if (rec.Frames.size() >= kMaxFrames) return fail("too many frames");
        AutopilotFrame f;
        if (!ParseFloat(turn, f.Turn) || !ParseFloat(accel, f.Acceleration)) return fail("not a number");
        std::string press;
        while (fields >> press) {
            char* end = nullptr;
            const long v = std::strtol(press.c_str(), &end, 10);
            if (end == press.c_str() || *end != '\0' || v < 0 || v > 1000) return fail("not a button action");
            f.Presses.push_back(static_cast<int>(v));
        }
        rec.Frames.push_back(std::move(f));
    }
    if (!ended) return fail("the recording is cut short (no end line)");
    return rec;
}

bool AutopilotRecording::SaveTo(const std::string& path, std::string& error) const {
    // Binary mode keeps bare newlines on every platform. Read compares whole lines, so a carriage
    // return before the newline would spoil the magic and end lines.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << Write();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<AutopilotRecording> AutopilotRecording::LoadFrom(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Read(text.str(), error);
}

}  // namespace game
