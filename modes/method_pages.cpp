// The primer's panel pages of a teacher's method, made from its tableau in
// the style of the built-in pages: the tableau, one page per stage, and the
// result. Coefficients are written as the file gives them while the tableau
// fits the panel, else as short decimals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "modes/detail/screens.h"

namespace modes::detail {

namespace {

// The widest line the panel takes beside a plot window still worth seeing.
constexpr std::size_t panel_budget = 34;

std::string compact(Real v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, v);
    std::string s = buf;
    // 0.25 reads as .25 when room is short.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}

std::string centred(const std::string& s, std::size_t width) {
    const std::size_t pad = width > s.size() ? width - s.size() : 0;
    return std::string(pad / 2, ' ') + s + std::string(pad - pad / 2, ' ');
}

struct Cells {
    std::string c[numeric::max_stages];
    std::string a[numeric::max_stages][numeric::max_stages];
    std::string b[numeric::max_stages];
};

Cells cells_of(const numeric::UserMethod& m, int digits) {
    Cells cells;
    const numeric::Tableau& t = m.tableau;
    for (int i = 0; i < t.stages; ++i) {
        cells.c[i] = digits == 0 ? m.text.c[i] : compact(t.c[i], digits);
        cells.b[i] = digits == 0 ? m.text.b[i] : compact(t.b[i], digits);
        for (int j = 0; j < i; ++j) cells.a[i][j] = digits == 0 ? m.text.a[i][j] : compact(t.a[i][j], digits);
    }
    return cells;
}

// " c | a a a" rows, the rule and the weights, the columns centred.
Page tableau_lines(const Cells& cells, int s) {
    std::size_t c_width = 0;
    std::size_t widths[numeric::max_stages] = {};
    for (int i = 1; i < s; ++i) c_width = std::max(c_width, cells.c[i].size());
    for (int j = 0; j < s; ++j) {
        widths[j] = cells.b[j].size();
        for (int i = j + 1; i < s; ++i) widths[j] = std::max(widths[j], cells.a[i][j].size());
    }
    Page lines;
    const std::string lead = " " + std::string(c_width, ' ') + " |";
    for (int i = 1; i < s; ++i) {
        std::string row = " " + centred(cells.c[i], c_width) + " |";
        for (int j = 0; j < i; ++j) row += " " + centred(cells.a[i][j], widths[j]);
        lines.push_back(row);
    }
    std::string weights = lead;
    for (int j = 0; j < s; ++j) weights += " " + centred(cells.b[j], widths[j]);
    if (s > 1)
        lines.push_back(" " + std::string(c_width + 1, '-') + "|" + std::string(weights.size() - lead.size(), '-'));
    lines.push_back(weights);
    return lines;
}

bool is_zero(const std::string& text, Real v) { return v == 0 || text == "0"; }

// "1/2*K1", "- 3/2*K3", "K2": the nonzero terms of a weighted sum of slopes,
// each after the first with its sign in front.
std::vector<std::string> terms(const std::string* texts, const Real* values, int count) {
    std::vector<std::string> out;
    for (int j = 0; j < count; ++j) {
        if (is_zero(texts[j], values[j])) continue;
        const std::string k = "K" + std::to_string(j + 1);
        std::string text = texts[j];
        const bool negative = values[j] < 0 && !text.empty() && text[0] == '-';
        if (negative) text.erase(0, 1);
        std::string term = std::fabs(values[j]) == 1 && (text == "1" || text == "1.0") ? k : text.append("*").append(k);
        if (!out.empty())
            term.insert(0, negative ? "- " : "+ ");
        else if (negative)
            term.insert(0, "-");
        out.push_back(term);
    }
    return out;
}

// head followed by the terms, wrapped to the panel under the first one.
void add_sum(Page& page, const std::string& head, const std::vector<std::string>& parts) {
    if (parts.empty()) {
        page.push_back(head.substr(0, head.size() - 5));  // " + h*" of nothing: y alone
        return;
    }
    const bool single = parts.size() == 1;
    std::string line = head + (single ? "" : "(");
    const std::string indent(line.size(), ' ');
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string piece = parts[k] + (k + 1 < parts.size() || single ? "" : ")");
        if (line.size() > indent.size() && line.size() + 1 + piece.size() > panel_budget) {
            page.push_back(line);
            line = indent + piece;
        } else {
            line += (line.size() > indent.size() ? " " : "") + piece;
        }
    }
    page.push_back(line);
}

Page stage_page(const numeric::UserMethod& m, const Cells& cells, int i, bool compact) {
    Page page = {""};
    const std::string k = "K" + std::to_string(i + 1);
    if (i == 0) {
        page.push_back("     " + k + " = f(t,y)");
    } else {
        page.push_back("   " + k + " = f(argt,argy)");
        const Real c = m.tableau.c[i];
        page.push_back(c == 1 ? " argt = t + h" : " argt = t + " + cells.c[i] + "*h");
        add_sum(page, " argy = y + h*", terms(cells.a[i], m.tableau.a[i], i));
    }
    if (!compact) page.push_back("");
    page.push_back(std::string(lang::trc("doc page", "      Wartosci")));
    if (!compact) page.push_back("");
    return page;
}

Page result_page(const numeric::UserMethod& m, const Cells& cells, bool compact) {
    Page page = {"", std::string(lang::trc("doc page", "     Rozw. numeryczne"))};
    if (!compact) page.push_back("");
    page.push_back("        t := t + h");
    add_sum(page, " y := y + h*", terms(cells.b, m.tableau.b, m.tableau.stages));
    if (!compact) page.push_back("");
    page.push_back(std::string(lang::trc("doc page", "          Wyniki")));
    page.push_back("");
    return page;
}

std::size_t widest(const std::vector<Page>& pages) {
    std::size_t w = 0;
    for (const Page& p : pages)
        for (const std::string& line : p) w = std::max(w, line.size());
    return w;
}

std::vector<Page> pages_of(const numeric::UserMethod& m, bool compact) {
    const int s = m.tableau.stages;
    std::vector<Page> pages;
    // As written, then ever shorter decimals until the tableau fits.
    for (const int digits : {0, 3, 2, 1}) {
        const Cells cells = cells_of(m, digits);
        Page tableau = {"", std::string(lang::trc("doc page", "      Metoda"))};
        if (!compact) tableau.push_back("");
        for (const std::string& line : tableau_lines(cells, s)) tableau.push_back(line);
        pages = {tableau};
        for (int i = 0; i < s; ++i) pages.push_back(stage_page(m, cells, i, compact));
        pages.push_back(result_page(m, cells, compact));
        if (widest(pages) <= panel_budget) break;
    }
    return pages;
}

// The last panel row the primer writes with these pages: under the tableau
// the finished slopes, the stage's heading, its page and its three values;
// or the result page, the values and the error.
int last_row(const std::vector<Page>& pages, const MethodLayout& layout) {
    const int stages = static_cast<int>(pages.size()) - 2;
    const int start = static_cast<int>(pages.front().size()) + (layout.compact ? 0 : 1);
    int last = start + static_cast<int>(pages.back().size()) + 5;
    for (int i = 1; i <= stages; ++i) {
        const int listed = layout.pairs ? i / 2 : i - 1;
        last = std::max(last, start + listed + 4 + static_cast<int>(pages[std::size_t(i)].size()));
    }
    return last;
}

}  // namespace

MethodLayout user_method_layout(const numeric::UserMethod& m, int panel_rows) {
    // Blank lines while everything fits; without them for five and six
    // stages, or when long sums take extra lines; then the slopes in pairs.
    MethodLayout layout = {false, false};
    if (m.tableau.stages < 5 && last_row(pages_of(m, false), layout) < panel_rows) return layout;
    layout.compact = true;
    layout.pairs = m.tableau.stages >= 5 || last_row(pages_of(m, true), layout) >= panel_rows;
    return layout;
}

std::vector<Page> user_method_pages(const numeric::UserMethod& m, int panel_rows) {
    return pages_of(m, user_method_layout(m, panel_rows).compact);
}

}  // namespace modes::detail
