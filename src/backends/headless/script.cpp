// script.cpp: the input script language of test runs, compiled into host events.
#include <cctype>
#include <csignal>
#include <cstdint>
#include <initializer_list>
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

// Puts all the codes in one phase, which HeadlessHost queues together. Press and release therefore
// go into separate phases, so the program takes the first before the second is queued.
Phase Codes(const std::vector<uint8_t>& codes) {
    Phase p;
    for (uint8_t c : codes) p.events.push_back(Scan(c));
    return p;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes decimal digits with an optional leading minus; an empty text, a lone "-" or a "+" is
// refused, and `v` is then left alone.
bool ParseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    size_t i = 0;
    if (s[0] == '-') i = 1;
    if (i >= s.size()) return false;
    long long n = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        n = n * 10 + (s[i] - '0');
        // Checking after each digit keeps `n` far from overflow and makes the cast to int below
        // exact.
        if (n > 1000000000) return false;
    }
    v = static_cast<int>(s[0] == '-' ? -n : n);
    return true;
}

// The number is also the button's bit position in clearSeen and waitSeen: left is bit value 1,
// right is 2.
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

// A script line cut into its step word (in lower case), the rest of the line as it stands, and
// the rest's words.
struct Line {
    std::string verb;
    std::string rest;
    std::vector<std::string> words;
};

bool Key(const Line& l, ScriptStep& step) {
    std::vector<uint8_t> make, brk;
    // ParseLine has checked the word count, so words[0] exists; the other step functions rely on
    // this too.
    if (!KeyScanCodes(l.words[0], make, brk)) return false;
    step.phases = {Codes(make), Codes(brk)};
    return true;
}

bool Type(const Line& l, ScriptStep& step) {
    if (l.rest.empty()) return false;
    // Reads the rest of the line rather than its words, so blanks are typed as well. "Hi" becomes
    // four phases: 2A 23, A3 AA, 17, 97. One character without a key refuses the whole line.
    for (char c : l.rest) {
        std::vector<uint8_t> make, brk;
        if (!CharScanCodes(c, make, brk)) return false;
        step.phases.push_back(Codes(make));
        step.phases.push_back(Codes(brk));
    }
    return true;
}

// move, click and rclick: the pointer goes there, then a click presses and lets go its button.
bool Pointer(const Line& l, ScriptStep& step) {
    int x, y;
    if (!ParseInt(l.words[0], x) || !ParseInt(l.words[1], y)) return false;
    Phase m;
    m.events.push_back(Move(x, y));
    step.phases.push_back(m);
    if (l.verb != "move") {
        const int b = l.verb == "click" ? 0 : 1;
        Phase down;
        down.events.push_back(Button(b, true));
        // The press clears the button's mark and the release waits for a new one, so a program
        // that polls the button's level gets to see it down. For "rclick" both masks are 2.
        down.clearSeen = static_cast<uint8_t>(1 << b);
        Phase up;
        up.events.push_back(Button(b, false));
        up.waitSeen = static_cast<uint8_t>(1 << b);
        step.phases.push_back(down);
        step.phases.push_back(up);
    }
    return true;
}

// Unlike a click's release, this one sets no waitSeen: it goes as soon as the input before it has
// been taken, whether or not the program read the button.
bool PressOrRelease(const Line& l, ScriptStep& step) {
    int b;
    if (!ParseButton(l.words[0], b)) return false;
    const bool press = l.verb == "press";
    Phase p;
    p.events.push_back(Button(b, press));
    if (press) p.clearSeen = static_cast<uint8_t>(1 << b);
    step.phases.push_back(p);
    return true;
}

// The make code of `word` when it names one of the `allowed` modifier keys.
bool ModifierOf(const std::string& word, std::initializer_list<const char*> allowed, uint8_t& code) {
    // The list narrows what ModifierScanCode would accept, so "hold capslock" and "toggle shift"
    // are both refused.
    const std::string w = Lower(word);
    for (const char* name : allowed)
        if (w == name) return ModifierScanCode(w, code);
    return false;
}

bool HoldOrLet(const Line& l, ScriptStep& step) {
    uint8_t code;
    if (!ModifierOf(l.words[0], {"shift", "ctrl", "alt"}, code)) return false;
    // Sends one half of a key stroke: "hold ctrl" gives 1D and "let ctrl" gives 9D. The steps
    // between them run with the key down.
    step.phases.push_back(Codes({static_cast<uint8_t>(l.verb == "hold" ? code : code | 0x80)}));
    return true;
}

bool Toggle(const Line& l, ScriptStep& step) {
    uint8_t code;
    if (!ModifierOf(l.words[0], {"capslock", "numlock", "scrolllock"}, code)) return false;
    // A full tap, since a lock key changes state by being pressed: "toggle capslock" sends 3A,
    // then BA.
    step.phases = {Codes({code}), Codes({static_cast<uint8_t>(code | 0x80)})};
    return true;
}

// The window's close box, as a desktop player would click it.
bool Close(const Line&, ScriptStep& step) {
    Phase p;
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::CloseRequest;
    p.events.push_back(e);
    step.phases.push_back(p);
    return true;
}

// What Ctrl+C in the terminal, a logout or a closed terminal send.
bool Signal(const Line& l, ScriptStep& step) {
    const std::string w = Lower(l.words[0]);
    step.kind = ScriptStep::Kind::Signal;
    // An unknown name leaves 0, which makes the line fail. Nothing is raised here; that happens
    // when the step is played.
    step.signal = w == "int" ? SIGINT : w == "term" ? SIGTERM : w == "hup" ? SIGHUP : 0;
    return step.signal != 0;
}

bool Sleep(const Line& l, ScriptStep& step) {
    int ms;
    // A negative number must be refused before the cast to uint64_t, which would turn it into an
    // enormous sleep.
    if (!ParseInt(l.words[0], ms) || ms < 0) return false;
    step.kind = ScriptStep::Kind::Sleep;
    step.sleepMs = static_cast<uint64_t>(ms);
    return true;
}

bool Screenshot(const Line& l, ScriptStep& step) {
    // The name becomes part of a file path when the step is played, so a path separator is refused
    // and the picture lands directly in the capture folder. The ".png" is added there.
    for (char c : l.words[0])
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    step.kind = ScriptStep::Kind::Screenshot;
    step.name = l.words[0];
    return true;
}

constexpr size_t kAnyWords = SIZE_MAX;  // the step reads the rest of its line as text

// Each step word, the number of words after it, and what makes the step of them.
constexpr struct {
    const char* verb;
    // For kAnyWords the count is not checked, so such a step must test its own input, as Type does
    // for an empty rest.
    size_t words;
    bool (*parse)(const Line&, ScriptStep&);
} kSteps[] = {
    {"key", 1, Key},
    {"type", kAnyWords, Type},
    {"move", 2, Pointer},
    {"click", 2, Pointer},
    {"rclick", 2, Pointer},
    {"press", 1, PressOrRelease},
    {"release", 1, PressOrRelease},
    {"hold", 1, HoldOrLet},
    {"let", 1, HoldOrLet},
    {"toggle", 1, Toggle},
    {"close", 0, Close},
    {"signal", 1, Signal},
    {"sleep", 1, Sleep},
    {"screenshot", 1, Screenshot},
};

// The step word ends at the first space, and only that space is dropped: "type  a" types a blank
// and an "a". For steps that read words, further blanks between them do not matter.
bool ParseLine(const std::string& text, ScriptStep& step) {
    const size_t sp = text.find(' ');
    Line l;
    l.verb = Lower(text.substr(0, sp));
    l.rest = sp == std::string::npos ? "" : text.substr(sp + 1);
    std::istringstream in(l.rest);
    for (std::string w; in >> w;) l.words.push_back(w);
    // The count is compared before parse is called, which is what lets the step functions index
    // words without a test.
    for (const auto& s : kSteps)
        if (l.verb == s.verb) return (s.words == kAnyWords || l.words.size() == s.words) && s.parse(l, step);
    return false;
}

}  // namespace

// On failure `steps` still holds the steps before the bad line, so a caller must go by the result,
// as LoadScript does.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches the line an editor shows.
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        // A "#" starts a comment only as the first character after any indent: "type #1" types it,
        // and "key a # note" fails on its word count.
        if (first == line.size() || line[first] == '#') continue;
        std::string body = line.substr(first);
        // "type" keeps its trailing blanks; every other step ignores them.
        if (Lower(body.substr(0, 5)) != "type ")
            while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.pop_back();
        ScriptStep step;
        // Kept for messages while the script is played, long after its text is gone.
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
