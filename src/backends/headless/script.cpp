// script.cpp: the input script language of test runs, compiled into host events.
#include <cctype>
#include <csignal>
#include <sstream>

#include "backends/headless/headless_host.h"
#include "backends/headless/keynames.h"

namespace headless {

namespace {

using Phase = ScriptStep::Phase;

pc::HostEvent Scan(uint8_t code) {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::ScanCode;
    e.code = code;
    return e;
}

pc::HostEvent Move(int x, int y) {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::PointerMove;
    e.x = x;
    e.y = y;
    return e;
}

pc::HostEvent Button(int button, bool down) {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::Button;
    e.button = static_cast<uint8_t>(button);
    e.down = down;
    return e;
}

Phase Codes(const std::vector<uint8_t>& codes) {
    Phase p;
    for (uint8_t c : codes) p.events.push_back(Scan(c));
    return p;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ParseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    size_t i = 0;
    if (s[0] == '-') i = 1;
    if (i >= s.size()) return false;
    long long n = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        n = n * 10 + (s[i] - '0');
        if (n > 1000000000) return false;
    }
    v = static_cast<int>(s[0] == '-' ? -n : n);
    return true;
}

bool ParseButton(const std::string& s, int& b) {
    const std::string l = Lower(s);
    if (l == "left")
        b = 0;
    else if (l == "right")
        b = 1;
    else
        return false;
    return true;
}

bool ParseLine(const std::string& line, ScriptStep& step) {
    const size_t sp = line.find(' ');
    const std::string verb = Lower(line.substr(0, sp));
    const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    std::istringstream in(rest);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);

    if (verb == "key" && words.size() == 1) {
        std::vector<uint8_t> make, brk;
        if (!KeyScanCodes(words[0], make, brk)) return false;
        step.phases = {Codes(make), Codes(brk)};
        return true;
    }
    if (verb == "type" && !rest.empty()) {
        for (char c : rest) {
            std::vector<uint8_t> make, brk;
            if (!CharScanCodes(c, make, brk)) return false;
            step.phases.push_back(Codes(make));
            step.phases.push_back(Codes(brk));
        }
        return true;
    }
    if ((verb == "move" || verb == "click" || verb == "rclick") && words.size() == 2) {
        int x, y;
        if (!ParseInt(words[0], x) || !ParseInt(words[1], y)) return false;
        Phase m;
        m.events.push_back(Move(x, y));
        step.phases.push_back(m);
        if (verb != "move") {
            const int b = verb == "click" ? 0 : 1;
            Phase down;
            down.events.push_back(Button(b, true));
            down.clearSeen = static_cast<uint8_t>(1 << b);
            Phase up;
            up.events.push_back(Button(b, false));
            up.waitSeen = static_cast<uint8_t>(1 << b);
            step.phases.push_back(down);
            step.phases.push_back(up);
        }
        return true;
    }
    if ((verb == "press" || verb == "release") && words.size() == 1) {
        int b;
        if (!ParseButton(words[0], b)) return false;
        Phase p;
        p.events.push_back(Button(b, verb == "press"));
        if (verb == "press") p.clearSeen = static_cast<uint8_t>(1 << b);
        step.phases.push_back(p);
        return true;
    }
    if ((verb == "hold" || verb == "let") && words.size() == 1) {
        uint8_t code;
        const std::string w = Lower(words[0]);
        if ((w != "shift" && w != "ctrl" && w != "alt") || !ModifierScanCode(w, code)) return false;
        step.phases.push_back(Codes({static_cast<uint8_t>(verb == "hold" ? code : code | 0x80)}));
        return true;
    }
    if (verb == "toggle" && words.size() == 1) {
        uint8_t code;
        const std::string w = Lower(words[0]);
        if ((w != "capslock" && w != "numlock" && w != "scrolllock") || !ModifierScanCode(w, code))
            return false;
        step.phases = {Codes({code}), Codes({static_cast<uint8_t>(code | 0x80)})};
        return true;
    }
    if (verb == "close" && words.empty()) {
        // the window's close box, as a desktop player would click it
        Phase p;
        pc::HostEvent e;
        e.type = pc::HostEvent::Type::CloseRequest;
        p.events.push_back(e);
        step.phases.push_back(p);
        return true;
    }
    if (verb == "signal" && words.size() == 1) {
        // what Ctrl+C in the terminal, a logout or a closed terminal send
        const std::string w = Lower(words[0]);
        step.kind = ScriptStep::Kind::Signal;
        step.signal = w == "int" ? SIGINT : w == "term" ? SIGTERM : w == "hup" ? SIGHUP : 0;
        return step.signal != 0;
    }
    if (verb == "sleep" && words.size() == 1) {
        int ms;
        if (!ParseInt(words[0], ms) || ms < 0) return false;
        step.kind = ScriptStep::Kind::Sleep;
        step.sleepMs = static_cast<uint64_t>(ms);
        return true;
    }
    if (verb == "screenshot" && words.size() == 1) {
        for (char c : words[0])
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
                return false;
        step.kind = ScriptStep::Kind::Screenshot;
        step.name = words[0];
        return true;
    }
    return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        if (first == line.size() || line[first] == '#') continue;
        std::string body = line.substr(first);
        // "type" keeps its trailing blanks; every other step ignores them.
        if (Lower(body.substr(0, 5)) != "type ")
            while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.pop_back();
        ScriptStep step;
        step.line = number;
        if (!ParseLine(body, step)) {
            error = "script line " + std::to_string(number) + ": unknown step: " + body;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

}  // namespace headless
