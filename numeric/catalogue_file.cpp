// The reader of the teacher's catalogue file. One entry per block:
//
//   problem NAME      f, exact (optional), t0, T, y0, window (auto or 4 numbers),
//                     note, and parameters (k = 0.3) for the others to use
//   equation NAME     f, window and parameters: the family screen alone
//   method NAME       c (optional), a (rows below the diagonal), b, order (optional), note
//   compare = Euler, Ralston, Heun, Runge-Kutta
//
// Every error is one line "FILE:LINE:COLUMN: message" in the language in
// force; the first one stops the read.
#include "numeric/catalogue_file.h"
#include "numeric/detail/reference.h"
#include "numeric/detail/state.h"
#include "lang/lang.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>

#include "platform/small_file.h"

namespace numeric {

namespace {

// Parses a text catalogue of initial value problems, equations and Runge-Kutta methods and holds
// the one copy in use. The text goes line by line into a Block. The next header or the end of the
// text has that block checked, evaluated and appended to the caller's UserCatalogue. Names in a
// compare line stay plain text until finish_catalogue turns them into method numbers, so it must
// run after reading. set_user_catalogue then builds the display texts and moves the result into
// the variable below, which the lookups at the end read.
constinit UserCatalogue loaded{};

// What the file's own arithmetic may miss by: decimals typed by hand, roots.
constexpr Real tolerance = 1e-12L;
// Samples of the exact solution, or steps of the RK4 pass, for window = auto.
constexpr int auto_samples = 1024;
// Share of the height added both below and above: values from 0 to 2 give a window from -0.1 to
// 2.1.
constexpr Real auto_margin = 0.05L;

// none is the state before the first header. Pairs other than compare are refused there, and
// finishing such a block does nothing.
enum class BlockKind { none, problem, equation, method };

// One `name = value` of a block, where it stands in the file.
struct Pair {
    // Columns count from 1 in the line after its tabs are expanded, so messages can point at the
    // exact character.
    std::string name;
    std::string value;
    int line = 0;
    int column = 0;  // of the value's first character
    int name_column = 0;
};

// One row of a: its entries and where each starts.
struct Row {
    std::vector<std::string> items;
    std::vector<int> columns;
    int line = 0;
};

struct Block {
    BlockKind kind = BlockKind::none;
    std::string name;
    int line = 0;
    int name_column = 0;
    std::vector<Pair> pairs;
    std::vector<Row> a_rows;
    std::vector<std::string> definition;  // the lines as the screens show them, without the note
    std::size_t definition_used = 0;      // lines up to the last that is not blank
    std::vector<std::string> note;
    int note_line = 0;
};

// A message quotes the file's own words; a word too long for one line (a
// number of 500,000 digits) keeps its start, so that the reason after it is
// still read in the message window and on the terminal.
std::string cut_long_words(const std::string& message) {
    constexpr std::size_t longest = 24, kept = 16;
    std::string out;
    for (std::size_t start = 0; start <= message.size();) {
        std::size_t end = message.find(' ', start);
        if (end == std::string::npos) end = message.size();
        const std::string_view word(message.data() + start, end - start);
        out += word.size() > longest ? std::string(word.substr(0, kept)) + "..." : std::string(word);
        if (end < message.size()) out += ' ';
        start = end + 1;
    }
    return out;
}

std::string tr(std::string_view polish) { return std::string(lang::tr(polish)); }

struct Reader {
    std::string_view file;
    UserCatalogue* catalogue;
    std::string* error;

    bool fail(int line, const std::string& message) { return fail_at(line, 0, message); }
    bool fail_at(int line, int column, const std::string& message) {
        *error = std::string(file) + ":" + std::to_string(line) + (column > 0 ? ":" + std::to_string(column) : "") +
                 ": " + cut_long_words(message);
        return false;
    }
};

// Strips blanks and tabs only. The result is a copy, so it may outlive the line it was cut from.
std::string trimmed(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// Compares against ASCII ranges directly, so the locale has no say in what a name may hold.
bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool ascii_text(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Folds ASCII letters only; name_taken uses it to treat "Heun" and "HEUN" as one name.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A line of the file as the screens show it: ASCII, the Polish letters of
// comments and notes without their marks, control characters as '?'.
std::string shown_text(std::string_view s) {
    std::string out = lang::ascii_folded(s);
    for (char& c : out)
        if (c < 32 || c > 126) c = '?';
    return out;
}

// Four significant digits for display in a tableau: 2/3 becomes 0.6667.
std::string decimal_text(Real v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.4Lg", v);
    return buf;
}

// Fifteen digits for error messages, so that two values that differ by little more than the
// tolerance do not print alike near 1.
std::string number_text(Real v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.15Lg", v);
    return buf;
}

// Splits a value at the separators outside parentheses (the commas of a
// list; ';' too between the rows of a); columns follow.
void split_list(std::string_view value, int column, std::vector<std::string>& items, std::vector<int>& columns,
                char separator = ',') {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        const char c = i < value.size() ? value[i] : separator;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c != separator || depth > 0) continue;
        std::size_t b = start;
        while (b < i && (value[b] == ' ' || value[b] == '\t')) ++b;
        items.push_back(trimmed(value.substr(start, i - start)));
        columns.push_back(column + static_cast<int>(b));
        start = i + 1;
    }
}

// The rows of a in one value, "1/2; 0, 1/2" as on lines of their own.
void split_rows(std::string_view value, int column, int line, std::vector<Row>& rows) {
    std::vector<std::string> pieces;
    std::vector<int> columns;
    split_list(value, column, pieces, columns, ';');
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // A ';' at the end of a line leaves nothing after it.
        if (k > 0 && k + 1 == pieces.size() && pieces[k].empty()) break;
        Row row;
        row.line = line;
        split_list(pieces[k], columns[k], row.items, row.columns);
        rows.push_back(std::move(row));
    }
}

// y(0) = 1 is the textbook's way; the file writes the start as y0 and t0.
// True when the text before '=' is such a start, with the message given.
bool start_value_hint(Reader& r, std::string_view text, std::size_t close, int line) {
    int depth = 0;
    std::size_t open = close;
    for (;; --open) {
        if (text[open] == ')') ++depth;
        if (text[open] == '(' && --depth == 0) break;
        if (open == 0) return false;
    }
    std::size_t b = open;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (b == 0 || text[b - 1] != 'y' || (b > 1 && name_char(text[b - 2]))) return false;
    const std::string at = trimmed(text.substr(open + 1, close - open - 1));
    // The value runs to the name of the next pair, as split_pairs reads it.
    const std::size_t equals = text.find('=', close);
    std::size_t value_end = text.find('=', equals + 1);
    if (value_end == std::string_view::npos) {
        value_end = text.size();
    } else {
        while (value_end > equals + 1 && (text[value_end - 1] == ' ' || text[value_end - 1] == '\t')) --value_end;
        while (value_end > equals + 1 && name_char(text[value_end - 1])) --value_end;
    }
    std::string value = trimmed(text.substr(equals + 1, value_end - equals - 1));
    if (value.empty()) value = "...";
    r.fail_at(line, static_cast<int>(b),
              lang::fill(tr("napisz y0 = %s oraz t0 = %s"), {std::string_view(value), std::string_view(at)}));
    return true;
}

// The pairs of one line. A name is the word just before an '='; the value
// runs to the blanks before the next name.
bool split_pairs(Reader& r, std::string_view text, int line, std::vector<Pair>& pairs) {
    std::vector<std::size_t> name_starts, equals;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') continue;
        std::size_t e = i;
        while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
        std::size_t b = e;
        while (b > 0 && name_char(text[b - 1])) --b;
        if (b == e && e > 0 && text[e - 1] == ')' && start_value_hint(r, text, e - 1, line)) return false;
        if (b == e || (text[b] >= '0' && text[b] <= '9'))
            return r.fail_at(line, static_cast<int>(i) + 1, tr("blad skladni: przed '=' powinna stac nazwa"));
        if (b > 0 && text[b - 1] != ' ' && text[b - 1] != '\t')
            return r.fail_at(line, static_cast<int>(b) + 1, tr("blad skladni: przed nazwa powinien stac odstep"));
        name_starts.push_back(b);
        equals.push_back(i);
    }
    for (std::size_t k = 0; k < name_starts.size(); ++k) {
        const std::size_t b = name_starts[k];
        if (k == 0 && !trimmed(text.substr(0, b)).empty()) {
            std::size_t first = 0;
            while (text[first] == ' ' || text[first] == '\t') ++first;
            return r.fail_at(line, static_cast<int>(first) + 1, tr("blad skladni: oczekiwano nazwy i '='"));
        }
        const std::size_t value_from = equals[k] + 1;
        const std::size_t value_to = k + 1 < name_starts.size() ? name_starts[k + 1] : text.size();
        Pair p;
        p.name = trimmed(text.substr(b, equals[k] - b));
        const std::string_view raw = text.substr(value_from, value_to - value_from);
        std::size_t lead = 0;
        while (lead < raw.size() && (raw[lead] == ' ' || raw[lead] == '\t')) ++lead;
        p.value = trimmed(raw);
        p.line = line;
        p.column = static_cast<int>(value_from + lead) + 1;
        p.name_column = static_cast<int>(b) + 1;
        if (p.value.empty()) return r.fail_at(line, p.column, lang::fill(tr("nie podano wartosci %s"), p.name));
        pairs.push_back(std::move(p));
    }
    return true;
}

// Returns the first match, or null when the name is absent. The pointer goes into b.pairs and is
// good only while that vector is left alone.
const Pair* find(const Block& b, std::string_view name) {
    for (const Pair& p : b.pairs)
        if (p.name == name) return &p;
    return nullptr;
}

bool constant(Reader& r, std::string_view text, int line, int column, Real& v, std::span<const NamedValue> names = {}) {
    CompileError e;
    if (constant_value(text, v, e, names)) return true;
    return r.fail_at(line, column + e.column - 1, e.message);
}

// An entry of b, c or a row: two numbers with only blanks between them
// are a row written without its commas.
bool list_constant(Reader& r, std::string_view text, int line, int column, Real& v) {
    if (text.empty()) return r.fail_at(line, column, tr("brak tu liczby: przecinek stoi miedzy dwiema liczbami"));
    CompileError e;
    if (constant_value(text, v, e)) return true;
    return r.fail_at(line, column + e.column - 1, e.juxtaposed ? tr("oddziel liczby wiersza przecinkami") : e.message);
}

bool compile(Reader& r, const Pair& p, Expression& out, std::span<const NamedValue> names) {
    CompileError e;
    if (compile_expression(p.value, true, out, e, names)) return true;
    return r.fail_at(p.line, p.column + e.column - 1, e.message);
}

std::string fault_text(EvalFault f) {
    switch (f) {
        case EvalFault::division:
            return tr("dzielenie przez zero");
        case EvalFault::overflow:
            return tr("wartosc, ktora nie jest skonczona");
        default:
            return tr("wartosc, ktora nie jest liczba rzeczywista");
    }
}

// ---------------------------------------------------------------- problems

// y and t of the RK4 pass that sizes an auto window without an exact solution.
bool rk4_extremes(const UserProblem& p, Real& lo, Real& hi, EvalFault& fault, Real& t_fault) {
    // The interval is cut into 1024 equal steps, and the extremes are taken from the start value
    // and the end of each step.
    const Real h = (p.t_end - p.t0) / auto_samples;
    Real t = p.t0;
    Real y = p.y0;
    lo = hi = y;
    for (int i = 1; i <= auto_samples; ++i) {
        Real k1 = 0, k2 = 0, k3 = 0, k4 = 0;
        // Notes the start of the step before any evaluation. The fault may come at its middle or
        // end, which is why the message says "near".
        t_fault = t;
        if (!evaluate(p.f, t, y, k1, fault) || !evaluate(p.f, t + h / 2, y + h / 2 * k1, k2, fault) ||
            !evaluate(p.f, t + h / 2, y + h / 2 * k2, k3, fault) || !evaluate(p.f, t + h, y + h * k3, k4, fault))
            return false;
        y = y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
        // Computed from the step number and not by adding h repeatedly, so rounding errors do not
        // pile up over the steps.
        t = p.t0 + i * h;
        // Four finite slopes can still combine to an overflow. Stopping here keeps an infinity or
        // NaN out of lo and hi.
        if (!std::isfinite(y)) {
            fault = EvalFault::overflow;
            return false;
        }
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return true;
}

bool auto_window(Reader& r, UserProblem& p, int line, const Pair& values) {
    Real lo = 0, hi = 0, t_fault = 0;
    EvalFault fault = EvalFault::none;
    if (p.has_exact) {
        lo = hi = p.y0;
        for (int i = 0; i <= auto_samples; ++i) {
            const Real t = p.t0 + i * (p.t_end - p.t0) / auto_samples;
            Real y = 0;
            if (!evaluate(p.exact, t, 0, y, fault))
                return r.fail(line, lang::fill(tr("window = auto: exact daje %s dla t = %s"),
                                               {std::string_view(fault_text(fault)), number_text(t)}));
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    } else if (!rk4_extremes(p, lo, hi, fault, t_fault)) {
        return r.fail(line, lang::fill(tr("window = auto: f daje %s w poblizu t = %s"),
                                       {std::string_view(fault_text(fault)), number_text(t_fault)}));
    }
    // A constant solution still gets a window of some height.
    const Real spread = hi > lo ? hi - lo : std::max(std::fabs(hi), Real(1));
    p.window = PlotRange{p.t0, p.t_end, lo - spread * auto_margin, hi + spread * auto_margin};
    if (!drawable_range(p.window.y_min, p.window.y_max))
        return r.fail_at(values.line, values.column,
                         tr("window = auto: wartosci rozwiazania sa za duze, by je narysowac"));
    return true;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Where a comma stands between the digits of a whole number and more
// digits, as in "0,25"; npos when nowhere.
std::size_t decimal_comma_at(std::string_view v) {
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] != ',' || !digit(v[i - 1]) || !digit(v[i + 1])) continue;
        std::size_t from = i;
        while (from > 0 && digit(v[from - 1])) --from;
        if (from == 0 || (v[from - 1] != '.' && v[from - 1] != '/')) return i;
    }
    return std::string_view::npos;
}

// Four numbers, separated by blanks or by commas.
bool explicit_window(Reader& r, const Pair& w, PlotRange& out, std::span<const NamedValue> names) {
    std::vector<std::string> words;
    std::vector<int> columns;
    int depth = 0;
    for (std::size_t i = 0; i < w.value.size();) {
        while (i < w.value.size() && (w.value[i] == ' ' || w.value[i] == '\t' || w.value[i] == ',')) ++i;
        const std::size_t b = i;
        for (; i < w.value.size(); ++i) {
            const char c = w.value[i];
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (depth <= 0 && (c == ' ' || c == '\t' || c == ',')) break;
        }
        if (i > b) {
            words.push_back(w.value.substr(b, i - b));
            columns.push_back(w.column + static_cast<int>(b));
        }
    }
    if (words.size() != 4) {
        if (const std::size_t at = decimal_comma_at(w.value); words.size() > 4 && at != std::string::npos) {
            std::size_t from = at, to = at + 1;
            while (from > 0 && digit(w.value[from - 1])) --from;
            while (to < w.value.size() && digit(w.value[to])) ++to;
            std::string meant = w.value.substr(from, to - from);
            meant[at - from] = '.';
            return r.fail_at(w.line, w.column + static_cast<int>(at),
                             lang::fill(tr("napisz %s: przecinek oddziela liczby"), meant));
        }
        return r.fail_at(w.line, w.column, tr("window wymaga czterech liczb t_min t_max y_min y_max (lub auto)"));
    }
    Real v[4];
    for (int i = 0; i < 4; ++i)
        if (!constant(r, words[i], w.line, columns[i], v[i], names)) return false;
    if (!(v[0] < v[1])) return r.fail_at(w.line, columns[1], tr("window: t_max musi byc wieksze od t_min"));
    if (!(v[2] < v[3])) return r.fail_at(w.line, columns[3], tr("window: y_max musi byc wieksze od y_min"));
    if (!drawable_range(v[0], v[1]))
        return r.fail_at(w.line, columns[0], tr("window: zakres t jest za duzy lub za maly, by go narysowac"));
    if (!drawable_range(v[2], v[3]))
        return r.fail_at(w.line, columns[2], tr("window: zakres y jest za duzy lub za maly, by go narysowac"));
    out = PlotRange{v[0], v[1], v[2], v[3]};
    return true;
}

bool each_name_once(Reader& r, const Block& b) {
    for (std::size_t i = 0; i < b.pairs.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (b.pairs[j].name == b.pairs[i].name)
                return r.fail_at(b.pairs[i].line, b.pairs[i].name_column,
                                 lang::fill(tr("%s podano dwukrotnie"), b.pairs[i].name));
    return true;
}

// The entry a name was meant to be when only its case differs: F for f, Y0 for y0.
std::string_view same_but_case(std::string_view name, std::span<const std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (key == name || key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(key[i])) ==
                               std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return key;
    }
    return {};
}

bool case_fault(Reader& r, const Pair& p, std::string_view meant) {
    return r.fail_at(p.line, p.name_column,
                     lang::fill(tr("nieznana nazwa '%s': wielkosc liter ma znaczenie, napisz %s"), {p.name, meant}));
}

bool check_names(Reader& r, const Block& b, std::initializer_list<std::string_view> allowed) {
    for (const Pair& p : b.pairs) {
        if (std::find(allowed.begin(), allowed.end(), p.name) != allowed.end()) continue;
        const std::string_view meant = same_but_case(p.name, std::span(allowed.begin(), allowed.size()));
        if (!meant.empty()) return case_fault(r, p, meant);
        const std::string_view message =
            b.kind == BlockKind::method
                ? N_("nieznana nazwa '%s' w bloku method: metoda ma tylko c, a, b, order i note")
            : b.kind == BlockKind::problem ? N_("nieznana nazwa '%s' w bloku problem")
                                           : N_("nieznana nazwa '%s' w bloku equation");
        return r.fail_at(p.line, p.name_column, lang::fill(lang::tr(message), p.name));
    }
    return each_name_once(r, b);
}

constexpr std::string_view problem_keys[] = {"f", "exact", "t0", "T", "y0", "window"};

bool is_problem_key(std::string_view name) {
    return std::find(std::begin(problem_keys), std::end(problem_keys), name) != std::end(problem_keys);
}

// The block's own names, each a constant of those above it: k = 0.3,
// r = ln(2)/k. Anything that is not an entry of the block is one; an
// equation block takes f and window alone, and the problem's entries stay
// errors there.
bool read_parameters(Reader& r, const Block& b, UserProblem& p, std::vector<NamedValue>& names) {
    const bool family_only = b.kind == BlockKind::equation;
    std::vector<const Pair*> given;
    for (const Pair& q : b.pairs) {
        if (family_only && q.name != "f" && q.name != "window" && is_problem_key(q.name))
            return r.fail_at(q.line, q.name_column, lang::fill(tr("nieznana nazwa '%s' w bloku equation"), q.name));
        if (!is_problem_key(q.name)) given.push_back(&q);
        // F = -y where f is missing is f written with a capital, not a parameter.
        const std::string_view meant = same_but_case(q.name, problem_keys);
        if (!meant.empty() && find(b, meant) == nullptr && reserved_name_reason(q.name).empty())
            return case_fault(r, q, meant);
    }
    if (!each_name_once(r, b)) return false;
    names.clear();
    for (std::size_t k = 0; k < given.size(); ++k) {
        const Pair& q = *given[k];
        const std::string why = reserved_name_reason(q.name);
        if (!why.empty()) return r.fail_at(q.line, q.name_column, why);
        // The ones above are known; the ones below are named, so that using
        // one says where it stands.
        std::vector<NamedValue> visible = names;
        for (std::size_t j = k + 1; j < given.size(); ++j) visible.push_back({given[j]->name, 0, true});
        Real v = 0;
        if (!constant(r, q.value, q.line, q.column, v, visible)) return false;
        names.push_back({q.name, v, false});
        p.parameters.push_back({q.name, q.value, v});
    }
    return true;
}

bool finish_problem(Reader& r, Block& b) {
    const bool family_only = b.kind == BlockKind::equation;
    UserProblem p{};
    p.name = b.name;
    p.family_only = family_only;
    p.note = b.note;
    std::vector<NamedValue> names;
    if (!read_parameters(r, b, p, names)) return false;
    const Pair* f = find(b, "f");
    if (f == nullptr)
        return r.fail(b.line, lang::fill(family_only ? tr("rownanie %s nie ma f") : tr("problem %s nie ma f"), b.name));
    if (!compile(r, *f, p.f, names)) return false;
    p.f_text = f->value;

    const Pair* w = find(b, "window");
    if (family_only) {
        if (w == nullptr) return r.fail(b.line, lang::fill(tr("rownanie %s nie ma okna (window)"), b.name));
        if (w->value == "auto")
            return r.fail_at(w->line, w->column, tr("rownanie potrzebuje okna (window) z czterech liczb"));
        if (!explicit_window(r, *w, p.window, names)) return false;
        p.t0 = p.window.t_min;
        p.t_end = p.window.t_max;
    } else {
        const Pair* exact = find(b, "exact");
        const Pair* t0 = find(b, "t0");
        const Pair* t_end = find(b, "T");
        const Pair* y0 = find(b, "y0");
        if (t0 == nullptr) return r.fail(b.line, lang::fill(tr("problem %s nie ma t0"), b.name));
        if (t_end == nullptr) return r.fail(b.line, lang::fill(tr("problem %s nie ma T"), b.name));
        if (!constant(r, t0->value, t0->line, t0->column, p.t0, names)) return false;
        if (!constant(r, t_end->value, t_end->line, t_end->column, p.t_end, names)) return false;
        if (!(p.t_end > p.t0)) return r.fail_at(t_end->line, t_end->column, tr("T musi byc wieksze od t0"));
        if (!drawable_range(p.t0, p.t_end))
            return r.fail_at(t_end->line, t_end->column,
                             tr("przedzial od t0 do T jest za duzy lub za maly, by go narysowac"));
        if (exact != nullptr) {
            if (!compile(r, *exact, p.exact, names)) return false;
            if (p.exact.uses_y) return r.fail_at(exact->line, exact->column, tr("exact jest funkcja samego t"));
            p.has_exact = true;
            p.exact_text = exact->value;
        }
        Real at_t0 = 0;
        if (p.has_exact) {
            EvalFault fault = EvalFault::none;
            if (!evaluate(p.exact, p.t0, 0, at_t0, fault))
                return r.fail_at(exact->line, exact->column, lang::fill(tr("exact daje %s dla t0"), fault_text(fault)));
        }
        if (y0 == nullptr) {
            if (!p.has_exact)
                return r.fail(b.line, lang::fill(tr("problem %s nie ma y0 (ani rozwiazania dokladnego)"), b.name));
            p.y0 = at_t0;
        } else {
            if (!constant(r, y0->value, y0->line, y0->column, p.y0, names)) return false;
            if (p.has_exact) {
                const Real scale = std::max({Real(1), std::fabs(p.y0), std::fabs(at_t0)});
                if (std::fabs(at_t0 - p.y0) > tolerance * scale)
                    return r.fail_at(y0->line, y0->column,
                                     lang::fill(tr("y0 = %s, a exact daje %s dla t0"),
                                                {std::string_view(number_text(p.y0)), number_text(at_t0)}));
                // The start value of a problem with an exact solution is that
                // solution's value, as for the built-in problems.
                p.y0 = at_t0;
            }
        }
        if (w == nullptr || w->value == "auto") {
            p.auto_window = true;
            // Without a window line, the values come from exact or f.
            const Pair& values = w != nullptr ? *w : exact != nullptr ? *exact : *f;
            if (!auto_window(r, p, w == nullptr ? b.line : w->line, values)) return false;
        } else if (!explicit_window(r, *w, p.window, names)) {
            return false;
        }
    }

    std::vector<UserProblem>& list = family_only ? r.catalogue->equations : r.catalogue->problems;
    const int limit = family_only ? max_user_equations : max_user_problems;
    if (static_cast<int>(list.size()) >= limit)
        return r.fail(b.line, lang::fill(family_only ? tr("za duzo rownan: obok wbudowanych miesci sie %s")
                                                     : tr("za duzo problemow: obok wbudowanych miesci sie %s"),
                                         std::to_string(limit)));
    p.definition.assign(b.definition.begin(), b.definition.begin() + static_cast<long>(b.definition_used));
    list.push_back(std::move(p));
    return true;
}

// ---------------------------------------------------------------- methods

std::string rows_text(int n) { return lang::counted(n, N_("wiersz"), N_("wiersze"), N_("wierszy")); }
std::string entries_text(int n) { return lang::counted(n, N_("wpis"), N_("wpisy"), N_("wpisow")); }

// Weights that do not sum to 1; "0,25, 0,75" is four of them, and the
// teacher meant decimal points.
bool weights_sum_fault(Reader& r, const Pair& bp, Real sum) {
    const std::string& v = bp.value;
    const std::size_t i = decimal_comma_at(v);
    if (i == std::string::npos)
        return r.fail_at(bp.line, bp.column, lang::fill(tr("wagi b sumuja sie do %s, nie do 1"), number_text(sum)));
    std::size_t from = i, to = i + 1;
    while (from > 0 && digit(v[from - 1])) --from;
    while (to < v.size() && digit(v[to])) ++to;
    const std::string written = v.substr(from, to - from);
    std::string meant = written;
    meant[i - from] = '.';
    return r.fail_at(bp.line, bp.column + static_cast<int>(i),
                     lang::fill(tr("wagi b sumuja sie do %s, nie do 1: czy %s to %s? Przecinek oddziela liczby"),
                                {std::string_view(number_text(sum)), written, meant}));
}

// A list with more entries than it should have may hold a decimal comma:
// "0,5" splits into the entries 0 and 5 with nothing between them. True,
// with the message given, where one is found.
bool decimal_comma_hint(Reader& r, const std::vector<std::string>& items, const std::vector<int>& columns, int line) {
    for (std::size_t j = 0; j + 1 < items.size(); ++j) {
        const std::string& whole = items[j];
        const std::string& rest = items[j + 1];
        if (whole.empty() || rest.empty() || !std::all_of(whole.begin(), whole.end(), digit) || !digit(rest[0]))
            continue;
        const int comma = columns[j] + static_cast<int>(whole.size());
        if (columns[j + 1] != comma + 1) continue;
        std::size_t end = 0;
        while (end < rest.size() && digit(rest[end])) ++end;
        const std::string meant = whole + "." + rest.substr(0, end);
        r.fail_at(line, comma, lang::fill(tr("napisz %s: przecinek oddziela liczby"), meant));
        return true;
    }
    return false;
}

// b: the weights, one per stage, so the stage count is theirs; b_sum their
// sum.
bool read_weights(Reader& r, const Pair& bp, UserMethod& m, Real& b_sum) {
    Tableau& tab = m.tableau;
    std::vector<std::string> items;
    std::vector<int> columns;
    split_list(bp.value, bp.column, items, columns);
    const int s = static_cast<int>(items.size());
    if (s > max_stages)
        return r.fail_at(bp.line, columns[max_stages],
                         lang::fill(tr("za duzo wpisow: b ma %s, etapow moze byc najwyzej %s"),
                                    {std::string_view(std::to_string(s)), std::to_string(max_stages)}));
    tab.stages = static_cast<int16_t>(s);
    b_sum = 0;
    for (int i = 0; i < s; ++i) {
        if (!list_constant(r, items[i], bp.line, columns[i], tab.b[i])) return false;
        m.text.b[i] = items[i];
        b_sum += tab.b[i];
    }
    return true;
}

// a: the rows of stages 2..s below the diagonal, or the whole square with
// zeros on and above it.
bool read_a_rows(Reader& r, const Block& b, UserMethod& m) {
    Tableau& tab = m.tableau;
    const int s = tab.stages;
    const auto& rows = b.a_rows;
    const int row_count = static_cast<int>(rows.size());
    if (row_count == 0 && s > 1) return r.fail(b.line, lang::fill(tr("metoda %s nie ma a"), b.name));
    // A missing comma or number miscounts a row: it is named before the count.
    for (const Row& row : rows)
        for (std::size_t j = 0; j < row.items.size(); ++j)
            if (Real v = 0; !list_constant(r, row.items[j], row.line, row.columns[j], v)) return false;
    const bool square = row_count == s && std::all_of(rows.begin(), rows.end(), [&](const Row& row) {
                            return static_cast<int>(row.items.size()) == s;
                        });
    if (!square && row_count != s - 1) {
        const std::string has = rows_text(row_count);
        const std::string of = lang::counted(s, N_("etapie"), N_("etapach"), N_("etapach"));
        const std::string below = rows_text(s - 1);
        if (row_count > s - 1)
            return r.fail(rows[static_cast<std::size_t>(s > 1 ? s - 1 : 0)].line,
                          lang::fill(tr("za duzo wierszy: a ma %s, a metoda o %s ma pod przekatna %s"),
                                     {std::string_view(has), of, below}));
        return r.fail(rows.back().line,
                      lang::fill(tr("a ma %s, a metoda o %s ma pod przekatna %s"), {std::string_view(has), of, below}));
    }
    for (int k = 0; k < row_count; ++k) {
        const Row& row = rows[static_cast<std::size_t>(k)];
        const int stage = square ? k : k + 1;  // 0-based stage the row belongs to
        const int n = static_cast<int>(row.items.size());
        if (!square && n > stage) {
            if (decimal_comma_hint(r, row.items, row.columns, row.line)) return false;
            return r.fail_at(
                row.line, row.columns[static_cast<std::size_t>(stage)],
                lang::fill(tr("tablica nie jest jawna: wiersz etapu %s ma %s, pod przekatna miesci sie %s"),
                           {std::string_view(std::to_string(stage + 1)), entries_text(n), std::to_string(stage)}));
        }
        if (n < stage)
            return r.fail(row.line, lang::fill(tr("wiersz etapu %s ma %s, oczekiwano %s"),
                                               {std::string_view(std::to_string(stage + 1)), entries_text(n),
                                                std::to_string(stage)}));
        for (int j = 0; j < n; ++j) {
            Real v = 0;
            if (!list_constant(r, row.items[static_cast<std::size_t>(j)], row.line,
                               row.columns[static_cast<std::size_t>(j)], v))
                return false;
            if (j >= stage) {
                if (v != 0)
                    return r.fail_at(row.line, row.columns[static_cast<std::size_t>(j)],
                                     lang::fill(tr("tablica nie jest jawna: a(%s,%s) nie jest 0"),
                                                {std::string_view(std::to_string(stage + 1)), std::to_string(j + 1)}));
                continue;
            }
            tab.a[stage][j] = v;
            m.text.a[stage][j] = row.items[static_cast<std::size_t>(j)];
        }
    }
    return true;
}

// c: as the file gives it, each node its row's sum of a; or those sums.
bool read_nodes(Reader& r, const Block& b, UserMethod& m) {
    Tableau& tab = m.tableau;
    const int s = tab.stages;
    Real row_sums[max_stages] = {};
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < i; ++j) row_sums[i] += tab.a[i][j];
    const Pair* cp = find(b, "c");
    if (cp != nullptr) {
        std::vector<std::string> items;
        std::vector<int> columns;
        split_list(cp->value, cp->column, items, columns);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (Real v = 0; !list_constant(r, items[i], cp->line, columns[i], v)) return false;
        if (static_cast<int>(items.size()) > s && decimal_comma_hint(r, items, columns, cp->line)) return false;
        if (static_cast<int>(items.size()) != s)
            return r.fail_at(
                cp->line, cp->column,
                lang::fill(tr("c ma %s, b ma %s"),
                           {std::string_view(entries_text(static_cast<int>(items.size()))), entries_text(s)}));
        for (int i = 0; i < s; ++i) {
            if (!list_constant(r, items[i], cp->line, columns[i], tab.c[i])) return false;
            m.text.c[i] = items[i];
            if (std::fabs(tab.c[i] - row_sums[i]) > tolerance)
                return r.fail_at(cp->line, columns[i],
                                 lang::fill(tr("c etapu %s to %s, a suma jego wiersza a to %s"),
                                            {std::string_view(std::to_string(i + 1)), number_text(tab.c[i]),
                                             number_text(row_sums[i])}));
        }
        return true;
    }
    for (int i = 0; i < s; ++i) {
        tab.c[i] = row_sums[i];
        // A row of one entry reads as that entry ("2/3"), others as the sum.
        int entries = 0;
        for (int j = 0; j < i; ++j)
            if (tab.a[i][j] != 0) {
                ++entries;
                m.text.c[i] = m.text.a[i][j];
            }
        if (entries != 1) m.text.c[i] = decimal_text(row_sums[i]);
    }
    return true;
}

// "the conditions of order 4 hold only to 6.6e-09": coefficients that nearly
// reach an order the tolerance does not grant.
std::string near_order_text(const OrderCheck& check) {
    char residual[32];
    std::snprintf(residual, sizeof residual, "%.2Lg", check.residual);
    return lang::fill(tr("warunki rzedu %s sa spelnione tylko z dokladnoscia %s: wpisz dokladne ulamki lub sqrt(5)"),
                      {std::string_view(std::to_string(check.near_order)), std::string_view(residual)});
}

// The order the conditions give; a declared one must be the same. What the
// teacher should know of it besides goes into the method's order warning.
bool read_order(Reader& r, const Block& b, UserMethod& m) {
    const OrderCheck check = check_order(m.tableau);
    m.order = static_cast<int16_t>(check.order);
    const Pair* op = find(b, "order");
    if (check.near_order > check.order)
        m.order_warning = near_order_text(check);
    else if (op == nullptr && find(b, "c") == nullptr && m.order == 1 && m.tableau.stages > 1)
        // A stage that adds nothing to the order is more often a typo than meant.
        m.order_warning = tr("rzad 1 bez c i order: literowka w wierszu?");
    if (op == nullptr) return true;
    Real declared = 0;
    if (!constant(r, op->value, op->line, op->column, declared)) return false;
    if (declared != std::trunc(declared) || declared < 1)
        return r.fail_at(op->line, op->column, tr("order musi byc liczba calkowita od 1"));
    if (declared > max_checked_order && m.order == max_checked_order)
        return r.fail_at(op->line, op->column, tr("rzedow powyzej 5 nie da sie sprawdzic"));
    if (declared == check.near_order && declared != m.order)
        return r.fail_at(op->line, op->column,
                         lang::fill(tr("zadeklarowano order = %s, a warunki rzedu daja %s; %s"),
                                    {std::string_view(op->value), std::to_string(m.order), near_order_text(check)}));
    if (declared != m.order)
        return r.fail_at(op->line, op->column,
                         lang::fill(tr("zadeklarowano order = %s, a warunki rzedu daja %s"),
                                    {std::string_view(op->value), std::to_string(m.order)}));
    return true;
}

bool finish_method(Reader& r, Block& b) {
    if (!check_names(r, b, {"c", "a", "b", "order"})) return false;
    UserMethod m{};
    m.name = b.name;
    const Pair* bp = find(b, "b");
    if (bp == nullptr) return r.fail(b.line, lang::fill(tr("metoda %s nie ma b"), b.name));
    Real b_sum = 0;
    if (!read_weights(r, *bp, m, b_sum)) return false;
    // Decimal commas make more weights than stages: that is told first.
    if (std::fabs(b_sum - 1) > tolerance && decimal_comma_at(bp->value) != std::string::npos)
        return weights_sum_fault(r, *bp, b_sum);
    if (!read_a_rows(r, b, m) || !read_nodes(r, b, m)) return false;
    // After a and c: of several faults the file is told the first in this order.
    if (std::fabs(b_sum - 1) > tolerance) return weights_sum_fault(r, *bp, b_sum);
    if (!read_order(r, b, m)) return false;

    if (static_cast<int>(r.catalogue->methods.size()) >= max_user_methods)
        return r.fail(
            b.line, lang::fill(tr("za duzo metod: obok wbudowanych miesci sie %s"), std::to_string(max_user_methods)));
    m.definition.assign(b.definition.begin(), b.definition.begin() + static_cast<long>(b.definition_used));
    if (!m.order_warning.empty())
        r.catalogue->notices.push_back(std::string(r.file) + ":" + std::to_string(b.line) + ":" +
                                       std::to_string(b.name_column) + ": " + m.name + ": " + m.order_warning);
    r.catalogue->methods.push_back(std::move(m));
    return true;
}

// ---------------------------------------------------------------- blocks

// A name the lists and the tools already give to something else.
bool name_taken(const UserCatalogue& c, BlockKind kind, const std::string& name) {
    const std::string key = lower(name);
    if (kind == BlockKind::method) {
        if (key == "all") return true;
        for (int m = 1; m <= method_count; ++m)
            if (key == std::to_string(m)) return true;
        return std::any_of(c.methods.begin(), c.methods.end(),
                           [&](const UserMethod& m) { return lower(m.name) == key; });
    }
    for (int k = 1; k <= ivp_count; ++k)
        if (key == std::string(1, static_cast<char>('a' + k - 1)) || key == std::to_string(k)) return true;
    auto same = [&](const UserProblem& p) { return lower(p.name) == key; };
    return std::any_of(c.problems.begin(), c.problems.end(), same) ||
           std::any_of(c.equations.begin(), c.equations.end(), same);
}

int builtin_method_named(std::string_view name) {
    const std::string key = lower(name);
    for (int m = 1; m <= method_count; ++m)
        if (lower(method_list_name(m)) == key || lower(method_list_name(m, true)) == key) return m;
    return 0;
}

// A name that a built-in method shows in either language's list would make
// two lines of one name there; the teacher is offered the name with the
// stage count ("Heun 2").
bool own_method_name(Reader& r, const Block& b) {
    const int builtin = builtin_method_named(b.name);
    if (builtin == 0) return true;
    std::size_t stages = 1;
    if (const Pair* bp = find(b, "b")) {
        std::vector<std::string> items;
        std::vector<int> columns;
        split_list(bp->value, bp->column, items, columns);
        stages = items.size();
    }
    std::string offer;
    for (std::size_t k = stages; offer.empty(); ++k) {
        const std::string name = b.name + " " + std::to_string(k);
        if (name.size() <= max_name_length && builtin_method_named(name) == 0 &&
            !name_taken(*r.catalogue, BlockKind::method, name))
            offer = name;
        if (name.size() > max_name_length) offer = "...";
    }
    return r.fail_at(b.line, b.name_column,
                     lang::fill(tr("%s to nazwa metody wbudowanej (%s): nazwij te na przyklad %s"),
                                {std::string_view(b.name), lang::tr(method_name(builtin)), std::string_view(offer)}));
}

bool finish_block(Reader& r, Block& b) {
    switch (b.kind) {
        case BlockKind::problem:
        case BlockKind::equation:
            return finish_problem(r, b);
        case BlockKind::method:
            if (!own_method_name(r, b) || !finish_method(r, b)) return false;
            r.catalogue->methods.back().note = b.note;
            return true;
        default:
            return true;
    }
}

bool start_block(Reader& r, Block& b, BlockKind kind, std::string_view rest, int line, int rest_column) {
    const std::string name = trimmed(rest);
    if (name.empty()) return r.fail(line, tr("po slowie kluczowym powinna stac nazwa"));
    const int column = rest_column + static_cast<int>(rest.find_first_not_of(' '));
    if (!ascii_text(name)) {
        // The screens are ASCII: a Polish name is offered without its marks.
        std::string plain;
        for (const char c : lang::ascii_folded(name))
            if (c >= 32 && c <= 126 && c != '?') plain += c;
        plain = trimmed(plain);
        if (plain.empty()) return r.fail_at(line, column, tr("nazwa moze zawierac tylko znaki ASCII"));
        return r.fail_at(line, column, lang::fill(tr("nazwa moze zawierac tylko znaki ASCII: napisz %s"), plain));
    }
    if (static_cast<int>(name.size()) > max_name_length)
        return r.fail_at(line, column,
                         lang::fill(tr("nazwa jest za dluga: najwyzej %s znakow"), std::to_string(max_name_length)));
    if (name_taken(*r.catalogue, kind, name))
        return r.fail_at(line, column, lang::fill(tr("nazwa %s jest juz zajeta"), name));
    b = Block{};
    b.kind = kind;
    b.name = name;
    b.line = line;
    b.name_column = column;
    return true;
}

bool compare_line(Reader& r, const Pair& p) {
    if (!r.catalogue->compare_names.empty())
        return r.fail_at(p.line, p.name_column, lang::fill(tr("%s podano dwukrotnie"), p.name));
    std::vector<std::string> names;
    std::vector<int> columns;
    split_list(p.value, p.column, names, columns);
    if (names.size() != 4)
        return r.fail_at(
            p.line, p.column,
            lang::fill(tr("compare wymienia %s, potrzeba 4"),
                       lang::counted(static_cast<long>(names.size()), N_("metode"), N_("metody"), N_("metod"))));
    r.catalogue->compare_names = names;
    r.catalogue->compare_where.clear();
    for (const int column : columns)
        r.catalogue->compare_where.push_back(std::string(r.file) + ":" + std::to_string(p.line) + ":" +
                                             std::to_string(column));
    return true;
}

// Pads to the next multiple of 8: in "a", tab, "b" the b lands in column 9. At least one blank is
// added, so a tab still parts two words.
std::string expand_tabs(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '\t') do
                out += ' ';
            while (out.size() % 8 != 0);
        else
            out += c;
    }
    return out;
}

// A note's first line: "note = TEXT" at the start of the line's words;
// the whole rest of the line is the text, '=' and all.
bool note_start(std::string_view code, std::size_t first, std::size_t& text_from) {
    if (code.substr(first, 4) != "note") return false;
    std::size_t i = first + 4;
    while (i < code.size() && code[i] == ' ') ++i;
    if (i >= code.size() || code[i] != '=') return false;
    text_from = i + 1;
    return true;
}

// "compare = ...", at any indentation.
bool compare_start(std::string_view code, std::size_t first) {
    if (first == std::string::npos || code.substr(first, 7) != "compare") return false;
    const std::size_t i = code.find_first_not_of(' ', first + 7);
    return i != std::string_view::npos && code[i] == '=';
}

bool read_lines(Reader& r, std::string_view text) {
    Block block;
    bool a_open = false;  // the last pair was a: indented rows continue it
    // A note goes on over the lines indented deeper than its own first line.
    std::size_t note_indent = std::string::npos;
    int note_blanks = 0;  // blank lines inside the note, kept when it goes on
    int line_no = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        const std::string full = expand_tabs(raw);
        std::string_view line = full;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const bool blank = trimmed(line).empty();
        const std::size_t first = blank ? std::string::npos : line.find_first_not_of(' ');

        if (note_indent != std::string::npos) {
            if (blank) {
                ++note_blanks;
                continue;
            }
            if (first > note_indent) {
                for (; note_blanks > 0; --note_blanks) block.note.emplace_back();
                block.note.push_back(shown_text(trimmed(line)));
                continue;
            }
            note_indent = std::string::npos;
            note_blanks = 0;
        }
        if (std::size_t note_from = 0; !blank && note_start(line, first, note_from)) {
            if (block.kind == BlockKind::none)
                return r.fail_at(line_no, static_cast<int>(first) + 1,
                                 lang::fill(tr("%s stoi poza blokiem problem, equation lub method"), "note"));
            if (block.note_line != 0)
                return r.fail_at(line_no, static_cast<int>(first) + 1, lang::fill(tr("%s podano dwukrotnie"), "note"));
            block.note_line = line_no;
            const std::string first_line = trimmed(line.substr(note_from));
            if (!first_line.empty()) block.note.push_back(shown_text(first_line));
            note_indent = first;
            a_open = false;
            continue;
        }

        const bool indented = !blank && line[0] == ' ';
        const bool has_equals = line.find('=') != std::string_view::npos;
        // A header starts the next block: it is not part of this one; nor
        // is the compare line, which belongs to the whole file.
        if (block.kind != BlockKind::none && (blank || indented || has_equals) && !compare_start(line, first)) {
            block.definition.push_back(shown_text(full));
            if (!blank) block.definition_used = block.definition.size();
        }
        if (blank) continue;

        if (!indented && has_equals) {
            // "problem k=2": a header whose name holds '=' would read as an entry.
            for (const std::string_view keyword : {"problem ", "equation ", "method "})
                if (line.starts_with(keyword) && line.find_first_not_of(' ', keyword.size()) != line.find('='))
                    return r.fail_at(line_no, static_cast<int>(line.find('=')) + 1,
                                     tr("nazwa bloku nie moze zawierac '='"));
        }
        if (!indented && !has_equals) {
            std::size_t word_end = 0;
            while (word_end < line.size() && name_char(line[word_end])) ++word_end;
            const std::string_view word = line.substr(0, word_end);
            const BlockKind kind = word == "problem"    ? BlockKind::problem
                                   : word == "equation" ? BlockKind::equation
                                   : word == "method"   ? BlockKind::method
                                                        : BlockKind::none;
            if (kind != BlockKind::none && (word_end == line.size() || line[word_end] == ' ')) {
                if (!finish_block(r, block)) return false;
                if (!start_block(r, block, kind, line.substr(word_end), line_no, static_cast<int>(word_end) + 1))
                    return false;
                block.definition.push_back(shown_text(full));
                block.definition_used = 1;
                a_open = false;
                continue;
            }
        }
        for (std::size_t i = 0; i < line.size(); ++i)
            if (static_cast<unsigned char>(line[i]) < 32 || static_cast<unsigned char>(line[i]) > 126)
                return r.fail_at(line_no, static_cast<int>(i) + 1,
                                 tr("znak spoza ASCII (ogonki tylko w komentarzach i notatkach)"));

        if (!indented && !has_equals) {
            std::size_t word_end = 0;
            while (word_end < line.size() && name_char(line[word_end])) ++word_end;
            if (word_end == 0)
                return r.fail_at(line_no, 1,
                                 lang::fill(tr("blad skladni: nieoczekiwany znak '%s'"), std::string(1, line[0])));
            return r.fail_at(line_no, 1,
                             lang::fill(tr("nieznana nazwa '%s' (oczekiwano problem, equation lub method)"),
                                        line.substr(0, word_end)));
        }
        if (!has_equals) {
            if (!a_open)
                return r.fail_at(line_no, static_cast<int>(first) + 1,
                                 tr("blad skladni: w liniach bez '=' ciagna sie tylko wiersze a i notatka (note)"));
            split_rows(line.substr(first), static_cast<int>(first) + 1, line_no, block.a_rows);
            continue;
        }

        std::vector<Pair> pairs;
        if (!split_pairs(r, line, line_no, pairs)) return false;
        a_open = false;
        for (Pair& p : pairs) {
            if (p.name == "compare") {
                if (!compare_line(r, p)) return false;
                continue;
            }
            if (block.kind == BlockKind::none)
                return r.fail_at(p.line, p.name_column,
                                 lang::fill(tr("%s stoi poza blokiem problem, equation lub method"), p.name));
            if (p.name == "a" && block.kind == BlockKind::method) {
                if (find(block, "a") != nullptr)
                    return r.fail_at(p.line, p.name_column, lang::fill(tr("%s podano dwukrotnie"), p.name));
                split_rows(p.value, p.column, p.line, block.a_rows);
                a_open = &p == &pairs.back();
            }
            block.pairs.push_back(std::move(p));
        }
    }
    return finish_block(r, block);
}

// A catalogue is a small text file: a huge file or a device must not fill the memory.
constexpr std::size_t catalogue_max_bytes = 1 << 20;

// Why a file cannot be read, in the language in force; the system's own
// words where there is no text of the program's for them.
std::string unreadable_text(const std::string& why) {
    if (why == std::strerror(ENOENT)) return tr("nie ma takiego pliku");
    if (why == std::strerror(EACCES)) return tr("brak prawa do odczytu");
    if (why == "not a regular file") return tr("to nie jest zwykly plik");
    if (why.rfind("larger than ", 0) == 0)
        return lang::fill(tr("plik wiekszy niz %s"), platform::size_text(catalogue_max_bytes));
    return why;
}

}  // namespace

bool read_catalogue(std::string_view text, std::string_view file_name, UserCatalogue& catalogue, std::string& error) {
    // Folding a constant such as exp(1e6) must give a message, not a trap.
    std::fenv_t saved;
    std::feholdexcept(&saved);
    Reader r{file_name, &catalogue, &error};
    // Editors on Windows may start a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const bool ok = read_lines(r, text);
    std::fesetenv(&saved);
    return ok;
}

bool load_catalogue_file(const std::string& path, UserCatalogue& catalogue, std::string& error) {
    std::string text, why;
    if (!platform::read_small_file(path, catalogue_max_bytes, text, why)) {
        error = path + ": " + lang::fill(tr("nie mozna odczytac pliku (%s)"), unreadable_text(why));
        return false;
    }
    return read_catalogue(text, path, catalogue, error);
}

bool finish_catalogue(UserCatalogue& catalogue, std::string& error) {
    catalogue.has_compare = false;
    if (catalogue.compare_names.empty()) return true;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string& name = catalogue.compare_names[k];
        int16_t id = 0;
        for (int m = 1; m <= method_count && id == 0; ++m)
            if (is_method_list_name(m, name)) id = static_cast<int16_t>(m);
        for (std::size_t u = 0; u < catalogue.methods.size() && id == 0; ++u)
            if (lower(catalogue.methods[u].name) == lower(name)) id = static_cast<int16_t>(method_count + 1 + u);
        if (id == 0) {
            error = catalogue.compare_where[k] + ": " + lang::fill(tr("compare: zadna metoda nie nazywa sie %s"), name);
            return false;
        }
        catalogue.compare[k] = id;
    }
    catalogue.has_compare = true;
    return true;
}

// What the screens make of one axis of a range: an eighth of its span added on
// each side (the family), a little more for the labels, the product of its
// ends (where the other axis crosses) and its map onto a few hundred pixels.
constexpr Real widest_pixels = 2048;
bool drawable_range(Real lo, Real hi) {
    const Real span = hi - lo;
    const Real wide_lo = lo - span / 4;
    const Real wide_hi = hi + span / 4;
    return std::isfinite(span) && std::isfinite(wide_lo) && std::isfinite(wide_hi) &&
           std::isfinite((wide_hi - wide_lo) * widest_pixels) && std::isfinite(widest_pixels / span) &&
           std::isfinite(wide_lo * wide_hi);
}

const UserCatalogue& user_catalogue() { return loaded; }

namespace {

// What F1 shows of an entry: its note, its parameters with their values,
// then the block as the file gives it.
std::vector<std::string> help_of(const std::vector<std::string>& note, const std::vector<Parameter>& parameters,
                                 const std::vector<std::string>& definition) {
    std::vector<std::string> help = note;
    if (!note.empty()) help.emplace_back();
    if (!parameters.empty()) {
        std::string line = tr("Parametry:");
        for (const Parameter& q : parameters) {
            char value[48];
            std::snprintf(value, sizeof value, "%.7Lg", q.value);
            line += "  " + q.name + " = " + q.text;
            if (q.text != value) line += std::string(" = ") + value;
        }
        help.push_back(line);
        help.emplace_back();
    }
    help.insert(help.end(), definition.begin(), definition.end());
    return help;
}

}  // namespace

void set_user_catalogue(UserCatalogue catalogue) {
    forget_shared_values();  // the same numbers may now stand for other problems
    detail::forget_references();
    constexpr std::size_t list_width = 57;
    constexpr std::size_t bracket_column = 14;
    auto make_texts = [](UserProblem& p) {
        p.label = p.name + ":  y' = " + p.f_text;
        p.list_line = p.name + "  y' = " + p.f_text;
        // A row that does not fit ends with a mark that says so.
        if (p.list_line.size() > list_width) p.list_line = p.list_line.substr(0, list_width - 1) + "~";
        p.list_line.resize(list_width, ' ');
        p.exact_label = p.has_exact ? "y(t) = " + p.exact_text : "";
        p.help = help_of(p.note, p.parameters, p.definition);
    };
    for (UserProblem& p : catalogue.problems) make_texts(p);
    for (UserProblem& p : catalogue.equations) make_texts(p);
    for (UserMethod& m : catalogue.methods) {
        const std::string bracket = "(" + std::to_string(m.order) + "," + std::to_string(m.tableau.stages) + ")";
        m.title = m.name + " " + bracket;
        m.menu = m.name;
        m.menu.resize(std::max(bracket_column, m.name.size() + 1), ' ');
        m.menu += bracket;
        m.help = help_of(m.note, {}, m.definition);
        // The warning comes first, over the note: it is about what F1 shows.
        if (!m.order_warning.empty()) {
            m.help.insert(m.help.begin(), "");
            m.help.insert(m.help.begin(), "! " + m.order_warning);
        }
    }
    loaded = std::move(catalogue);
}

namespace detail {

// Numbers from first_user_entry run through the problems and then the equations: with 2 problems,
// first_user_entry + 2 is the first equation. Numbers outside both lists give null.
const UserProblem* user_entry(int k) {
    const std::size_t u = static_cast<std::size_t>(k - first_user_entry);
    // A smaller k has wrapped to a huge unsigned value above, so this test must come before u is
    // used.
    if (k < first_user_entry) return nullptr;
    if (u < loaded.problems.size()) return &loaded.problems[u];
    if (u - loaded.problems.size() < loaded.equations.size()) return &loaded.equations[u - loaded.problems.size()];
    return nullptr;
}

// Gives null for built-in numbers as well as those past the end, which lets method_list_name use
// it to tell the two kinds apart.
const UserMethod* user_method(int m) {
    const std::size_t u = static_cast<std::size_t>(m - first_user_method);
    if (m < first_user_method || u >= loaded.methods.size()) return nullptr;
    return &loaded.methods[u];
}

}  // namespace detail

// Counts built-in entries, problems and equations together, so it changes with set_user_catalogue.
int16_t equation_total() {
    return static_cast<int16_t>(equation_count + loaded.problems.size() + loaded.equations.size());
}

int16_t method_total() { return static_cast<int16_t>(method_count + loaded.methods.size()); }

// False for the equations of the file, although they share the same numbering, since they follow
// the problems.
bool is_user_problem(int k) {
    return k >= first_user_entry && static_cast<std::size_t>(k - first_user_entry) < loaded.problems.size();
}

namespace {

std::string name_of_list_line(std::string_view line) { return trimmed(line.substr(0, line.find('('))); }

}  // namespace

std::string method_list_name(int m, bool english) {
    if (const UserMethod* u = detail::user_method(m)) return u->name;
    const std::string_view polish = method_menu(m);
    const std::string_view line = english ? lang::english_of({}, polish) : polish;
    return name_of_list_line(line.empty() ? polish : line);
}

bool is_method_list_name(int m, std::string_view name) {
    const std::string key = lower(name);
    return lower(method_list_name(m)) == key || lower(method_list_name(m, true)) == key;
}

}  // namespace numeric
